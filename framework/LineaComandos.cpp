#include "framework/LineaComandos.h"

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace {
QString TrimBlancos(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// First occurrence of the name without regard to case; "@Usuario" passes over the beginning of "@UsuarioLogeado".
int BuscarNombre(const QString& comando, const QString& nombre) {
    static const QString logeado = QStringLiteral("@UsuarioLogeado");
    const bool esUsuario = nombre.compare(QStringLiteral("@Usuario"), Qt::CaseInsensitive) == 0;
    int desde = 0;
    while (true) {
        int p = comando.indexOf(nombre, desde, Qt::CaseInsensitive);
        if (p < 0) return -1;
        if (esUsuario && comando.mid(p, logeado.size()).compare(logeado, Qt::CaseInsensitive) == 0) {
            desde = p + 1;
            continue;
        }
        return p;
    }
}
}  // namespace

QString LeerParametro(const QString& comando, const QString& nombre, const QString& porDefecto,
                      bool restoSinPuntoYComa) {
    int p = BuscarNombre(comando, nombre);
    if (p < 0) return porDefecto;
    int inicio = p + nombre.size();
    int fin = comando.indexOf(QLatin1Char(';'), p);
    QString valor;
    if (fin < 0) {
        if (!restoSinPuntoYComa) return QString();
        valor = comando.mid(inicio);
    } else {
        valor = comando.mid(inicio, fin - inicio);
    }
    valor.remove(QLatin1Char('='));
    return TrimBlancos(valor);
}

ParametrosInicio LeerLineaComandos(const QString& comando) {
    ParametrosInicio p;
    p.parametroAdicional = LeerParametro(comando, QStringLiteral("@ParametroAdicional"), QString(), true);
    p.menu = LeerParametro(comando, QStringLiteral("@Menu"), QString(), true);
    p.servidor = LeerParametro(comando, QStringLiteral("@Server"), QString(), false);
    p.baseDatos = LeerParametro(comando, QStringLiteral("@DbName"), QString(), false);
    p.usuario = LeerParametro(comando, QStringLiteral("@Usuario"), QString(), false);
    p.clave = LeerParametro(comando, QStringLiteral("@Password"), QString(), false);
    p.usuarioLogeado = LeerParametro(comando, QStringLiteral("@UsuarioLogeado"), QString(), false);
    p.caja = LeerParametro(comando, QStringLiteral("@Caja"), QStringLiteral("1"), false);
    return p;
}

bool NombraConexion(const ParametrosInicio& p) {
    QString servidor = p.servidor.trimmed();
    if (servidor.startsWith(QLatin1Char('#')))
        servidor = servidor.mid(1).trimmed();
    return !servidor.isEmpty() || !p.baseDatos.trimmed().isEmpty();
}

QString AvisoSinConexion() {
    return QStringLiteral(
        "La línea de comandos no indica el servidor ni la base de datos a la que conectarse.\n\n"
        "Debe tener la forma:\n"
        "relvanta \"@Server=SERVIDOR;@DbName=BASE;@Usuario=USUARIO;@Password=CLAVE;@UsuarioLogeado=USUARIO;@Caja=1;\"\n\n"
        "Para una base SQLite, @DbName es la ruta del archivo (terminada en .db o .sqlite).");
}

QString NombreServidor(const QString& servidor) {
    QString s = servidor;
    int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0) s = s.mid(barra + 1);
    int dos = s.indexOf(QLatin1Char(':'));
    if (dos >= 0) s = s.left(dos);
    return s;
}

void OcultarClaveEnArgumentos(int argc, char** argv) {
    if (!argv)
        return;
    // Every byte of the arguments with its place, the arguments joined by one blank (not a place).
    std::vector<char*> bytes;
    std::vector<char> texto;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (!texto.empty()) {
            bytes.push_back(nullptr);
            texto.push_back(' ');
        }
        for (char* c = argv[i]; *c; ++c) {
            bytes.push_back(c);
            texto.push_back(*c);
        }
    }
    // What each byte becomes: kept, dropped, or the mask's one character (the first byte of a value).
    enum Destino : char { Queda, Sale, Mascara };
    std::vector<Destino> destino(texto.size(), Queda);
    static const char nombre[] = "@password";
    const size_t largo = sizeof(nombre) - 1;
    bool hayValor = false;
    for (size_t p = 0; p + largo <= texto.size(); ++p) {
        size_t k = 0;
        while (k < largo && std::tolower(static_cast<unsigned char>(texto[p + k])) == nombre[k])
            ++k;
        if (k < largo)
            continue;
        size_t q = p + largo;
        while (q < texto.size() && (texto[q] == '=' || texto[q] == ' '))
            ++q;
        // The value: one mask character however long it is, so that its length does not show either.
        bool primero = true;
        for (; q < texto.size() && texto[q] != ';'; ++q) {
            if (!bytes[q])
                continue;
            destino[q] = primero ? Mascara : Sale;
            primero = false;
            hayValor = true;
        }
        p = q;
    }
    if (!hayValor)
        return;
    // Each argument rewritten in its own bytes: what stays moves up, the bytes freed at its end become
    // terminators, so every argument is still a valid string no longer than it was.
    size_t b = 0;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        while (b < bytes.size() && !bytes[b])
            ++b;
        char* escribir = argv[i];
        for (; b < bytes.size() && bytes[b]; ++b) {
            if (destino[b] == Sale)
                continue;
            *escribir++ = destino[b] == Mascara ? kMascaraClave : texto[b];
        }
        for (char* c = escribir; *c; ++c)
            *c = '\0';
    }
}

namespace {
std::pair<int, char**>& ArgumentosProceso() {
    static std::pair<int, char**> a{0, nullptr};
    return a;
}
}  // namespace

void RegistrarArgumentosProceso(int argc, char** argv) { ArgumentosProceso() = {argc, argv}; }

char** ProtegerArgumentosProceso(int& argc, char** argv) {
    if (!argv || argc <= 0)
        return argv;
    // Allocated once for the whole run and never freed: the application object keeps pointers into it.
    static std::vector<std::vector<char>> textos;
    static std::vector<char*> copia;
    textos.clear();
    copia.clear();
    textos.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i] ? argv[i] : "";
        textos.emplace_back(a, a + std::strlen(a) + 1);
    }
    for (auto& t : textos)
        copia.push_back(t.data());
    copia.push_back(nullptr);
    // The process's own arguments are what the process list shows: hidden now, before anything else runs.
    OcultarClaveEnArgumentos(argc, argv);
    RegistrarArgumentosProceso(argc, copia.data());
    return copia.data();
}

void OcultarClaveDelProceso() {
    const auto& [argc, argv] = ArgumentosProceso();
    OcultarClaveEnArgumentos(argc, argv);
}

#include "core/ArchivoIni.h"

#include "core/ArchivoComun.h"
#include "core/ArchivoPrivado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringConverter>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<ArchivoIni> gInstancia;

const QString kSubcarpeta = QStringLiteral("relvanta");

bool Igual(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool EsNombreSolo(const QString& archivo) {
    return !archivo.contains(u'/') && !archivo.contains(u'\\');
}

QString ConBarra(QString c) {
    if (!c.isEmpty() && !c.endsWith(u'/'))
        c += u'/';
    return c;
}

// The file of that name in a folder, matching the name without regard to case when needed.
std::optional<QString> BuscarEn(const QString& carpeta, const QString& archivo) {
    const QDir dir(carpeta);
    if (!dir.exists())
        return std::nullopt;
    const QString exacta = dir.filePath(archivo);
    if (QFileInfo(exacta).isFile())
        return exacta;
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nombres)
        if (Igual(n, archivo))
            return dir.filePath(n);
    return std::nullopt;
}

// The lines of the file `ruta`; none when it is missing; nothing when something stands under the name that
// cannot be read (logged). Only a plain file is read: a fifo or a link another user put under the name is
// passed over, never waited on or followed.
std::optional<QStringList> LeerLineas(const QString& ruta) {
    QByteArray datos;
    QString motivo;
    switch (archivo_comun::Leer(ruta, datos, &motivo)) {
    case archivo_comun::Lectura::Leido: break;
    case archivo_comun::Lectura::Falta: return QStringList();
    case archivo_comun::Lectura::NoEsArchivo:
        qWarning("No se lee \"%s\": en su lugar hay %s, no un archivo común", qUtf8Printable(ruta), qUtf8Printable(motivo));
        return std::nullopt;
    case archivo_comun::Lectura::Error:
        qWarning("No se lee \"%s\": %s", qUtf8Printable(ruta), qUtf8Printable(motivo));
        return std::nullopt;
    }
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(datos);
    if (utf8.hasError())
        texto = QString::fromLatin1(datos);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    QStringList lineas = texto.split(u'\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// The section name of a "[...]" line, or nothing for any other line.
std::optional<QString> Seccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype fin = t.lastIndexOf(u']');
    if (fin < 1)
        return std::nullopt;
    return t.mid(1, fin - 1).trimmed();
}

bool EsComentario(const QString& t) {
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Key and value of a "key=value" line.
bool ClaveValor(const QString& linea, QString& clave, QString& valor) {
    const QString t = linea.trimmed();
    if (t.isEmpty() || EsComentario(t))
        return false;
    const qsizetype igual = t.indexOf(u'=');
    if (igual < 0)
        return false;
    clave = t.left(igual).trimmed();
    valor = t.mid(igual + 1).trimmed();
    if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
        valor = valor.mid(1, valor.size() - 2);
    return !clave.isEmpty();
}

// `datos` put under `ruta` whole or not at all: written apart, checked on the disk and read back, and only then
// given the name; the file it replaces keeps its permissions. A failure is logged and leaves the old file.
bool Reemplazar(const QString& ruta, const QByteArray& datos) {
    const QString carpeta = QFileInfo(ruta).absolutePath();
    auto fallo = [&ruta](const QString& motivo) {
        qWarning("No se escribe \"%s\": %s", qUtf8Printable(ruta), qUtf8Printable(motivo));
        return false;
    };
    if (!QDir().mkpath(carpeta))
        return fallo(QStringLiteral("no se puede crear la carpeta \"%1\"").arg(carpeta));
    BarrerSobrantes(carpeta);
    struct stat antes {};
    const bool habia = ::stat(QFile::encodeName(ruta).constData(), &antes) == 0 && S_ISREG(antes.st_mode);
    ArchivoPrivado archivo(0666);
    if (!archivo.Crear(carpeta, QFileInfo(ruta).fileName()))
        return fallo(archivo.Error());
    if (habia && ::fchmod(archivo.Descriptor(), antes.st_mode & 0777) != 0)
        return fallo(QString::fromLocal8Bit(std::strerror(errno)));
    // The superuser writing another user's file (a program started with sudo keeps the user's home) leaves it
    // that user's, or they could never write their settings again.
    if (habia && ::geteuid() == 0 && (antes.st_uid != 0 || antes.st_gid != 0) &&
        ::fchown(archivo.Descriptor(), antes.st_uid, antes.st_gid) != 0)
        return fallo(QString::fromLocal8Bit(std::strerror(errno)));
    if (!archivo.EscribirEntero(datos) || !archivo.Colocar(ruta, true))
        return fallo(archivo.Error());
    return true;
}

// The folder's lock, held while one process reads a file in it, changes it and puts it back: two runs closing at
// once would each write back the file as it read it, and the entries of one would be lost. A run holds it only
// while it writes one file, so the wait is short and bounded (a process stopped while it holds it is not waited
// for: the write fails, logged); where the folder itself takes no lock (a network share locks only files opened
// for writing) it is written without, as before.
class CandadoDeCarpeta {
public:
    explicit CandadoDeCarpeta(const QString& carpeta)
        : fd_(::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (int intento = 0; fd_ >= 0 && intento < kIntentos; ++intento) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;   // no locks here
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ocupado_ = fd_ >= 0;
    }
    ~CandadoDeCarpeta() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CandadoDeCarpeta(const CandadoDeCarpeta&) = delete;
    CandadoDeCarpeta& operator=(const CandadoDeCarpeta&) = delete;
    // False only while another process holds it still.
    bool Tomado() const { return !ocupado_; }

private:
    static constexpr int kIntentos = 300;   // 3 s
    int fd_ = -1;
    bool ocupado_ = false;
};

}  // namespace

ArchivoIni& gIni() {
    if (!gInstancia)
        gInstancia = std::make_unique<ArchivoIni>();
    return *gInstancia;
}

void LiberarIni() {
    gInstancia.reset();
}

QString ArchivoIni::CarpetaConfiguracion() const {
    if (!carpeta_.isEmpty())
        return ConBarra(carpeta_);
    return ConBarra(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + kSubcarpeta + u'/';
}

void ArchivoIni::FijarCarpetaConfiguracion(const QString& carpeta) {
    carpeta_ = carpeta;
}

QString ArchivoIni::RutaLectura(const QString& archivo) const {
    if (!EsNombreSolo(archivo))
        return archivo;
    if (auto r = BuscarEn(CarpetaConfiguracion(), archivo))
        return *r;
    if (carpeta_.isEmpty()) {
        const QStringList sistema = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        for (const QString& c : sistema)
            if (auto r = BuscarEn(ConBarra(c) + kSubcarpeta, archivo))
                return *r;
    }
    return CarpetaConfiguracion() + archivo;
}

QString ArchivoIni::RutaEscritura(const QString& archivo) const {
    if (!EsNombreSolo(archivo))
        return archivo;
    if (auto r = BuscarEn(CarpetaConfiguracion(), archivo))
        return *r;
    return CarpetaConfiguracion() + archivo;
}

QString ArchivoIni::LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                              const QString& porDefecto) const {
    const QStringList lineas = LeerLineas(RutaLectura(archivo)).value_or(QStringList());
    const QString s = seccion.trimmed();
    const QString k = clave.trimmed();
    bool dentro = false;
    for (const QString& linea : lineas) {
        if (auto nombre = Seccion(linea)) {
            dentro = Igual(*nombre, s);
            continue;
        }
        QString c, v;
        if (dentro && ClaveValor(linea, c, v) && Igual(c, k))
            return v;
    }
    return porDefecto;
}

bool ArchivoIni::EscribirValor(const QString& archivo, const QString& seccion, const QString& clave,
                               const QString& valor) {
    const QString ruta = RutaEscritura(archivo);
    // Replacing what stands under the name when it is not a plain file would lose it (a link's target kept
    // its other entries): left as it is, and nothing is written.
    if (const QString hay = archivo_comun::QueHay(ruta); !hay.isEmpty()) {
        qWarning("No se escribe \"%s\": en su lugar hay %s, no un archivo común", qUtf8Printable(ruta), qUtf8Printable(hay));
        return false;
    }
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!QDir().mkpath(carpeta)) {
        qWarning("No se escribe \"%s\": no se puede crear la carpeta \"%s\"", qUtf8Printable(ruta), qUtf8Printable(carpeta));
        return false;
    }
    const CandadoDeCarpeta candado(carpeta);
    if (!candado.Tomado()) {
        qWarning("No se escribe \"%s\": otra corrida del programa escribe en su carpeta y no termina", qUtf8Printable(ruta));
        return false;
    }
    // A file made read-only is kept as it is (the file is replaced, which its own permissions would not stop).
    if (::faccessat(AT_FDCWD, QFile::encodeName(ruta).constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        qWarning("No se escribe \"%s\": %s", qUtf8Printable(ruta), qUtf8Printable(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // What cannot be read is not written over: its other entries would be lost.
    const std::optional<QStringList> leidas = LeerLineas(ruta);
    if (!leidas) {
        qWarning("No se escribe \"%s\": no se pudo leer, y escribirlo de nuevo perdería lo que guarda", qUtf8Printable(ruta));
        return false;
    }
    QStringList lineas = *leidas;
    const QString s = seccion.trimmed();
    const QString k = clave.trimmed();
    // A line break, or a key that would read back as something else, would change other entries.
    auto conSalto = [](const QString& t) { return t.contains(u'\n') || t.contains(u'\r'); };
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || EsComentario(k) || conSalto(k) ||
        s.isEmpty() || conSalto(s) || conSalto(valor))
        return false;
    // Quotes keep outer blanks and an own pair of quotes when read back.
    const bool citar = valor != valor.trimmed() || (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'));
    const QString escrito = citar ? u'"' + valor + u'"' : valor;
    const QString nueva = k + u'=' + escrito;

    qsizetype finSeccion = -1;   // index after the last line of the first section of that name
    bool dentro = false, hecho = false;
    for (qsizetype i = 0; i < lineas.size() && !hecho; ++i) {
        if (auto nombre = Seccion(lineas[i])) {
            if (dentro)
                break;
            dentro = Igual(*nombre, s);
            if (dentro)
                finSeccion = i + 1;
            continue;
        }
        if (!dentro)
            continue;
        QString c, v;
        if (ClaveValor(lineas[i], c, v) && Igual(c, k)) {
            lineas[i] = c + u'=' + escrito;   // the key keeps its spelling in the file
            hecho = true;
        } else if (!lineas[i].trimmed().isEmpty()) {
            finSeccion = i + 1;
        }
    }
    if (!hecho) {
        if (finSeccion >= 0) {
            lineas.insert(finSeccion, nueva);
        } else {
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty())
                lineas << QString();
            lineas << u'[' + s + u']' << nueva;
        }
    }
    return Reemplazar(ruta, (lineas.join(u'\n') + u'\n').toUtf8());
}

#include "core/AccesoDatos.h"
#include "core/AccesoDatos_Cambios.h"
#include "core/ArchivoComun.h"

#include "core/CacheSentencias.h"
#include "core/FuncionesSqlite.h"
#include "core/HiloAuxiliar.h"
#include "core/Moneda.h"
#include "core/SqlSqlite.h"
#include "core/Prompt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <future>
#include <memory>
#include <utility>

namespace {

std::atomic<int> contadorConexiones{0};

// The log and the journal may hold work already stored (the log, commits not yet in the file; a hot journal, what
// undoes a write left half done): what a person is told to do with one never removes it.
bool GuardaTrabajo(const char* sufijo) { return std::strcmp(sufijo, "-wal") == 0 || std::strcmp(sufijo, "-journal") == 0; }

// What stands under the name of the side file `lado` (of suffix `sufijo`) is not a plain file. A link there may lead
// to the log or journal itself, put elsewhere: the file it leads to is put in its place, never removed with it.
QString TextoEnLugarDeArchivo(const QString& lado, const char* sufijo, const QString& hay) {
    const QString queHacer =
        GuardaTrabajo(sufijo) && QFileInfo(lado).isSymLink()
            ? QStringLiteral("El archivo al que lleva puede guardar trabajo ya grabado: no lo borre, que ese trabajo se "
                             "perdería. Pida al administrador que, con el programa cerrado en todos los equipos, ponga ese "
                             "archivo en lugar del enlace si es el de esta base de datos, o que quite el enlace si no lo es.")
            : QStringLiteral("Pida al administrador que lo quite.");
    return QStringLiteral("En el lugar del archivo \"%1\" de la base de datos hay %2, que el programa no abre: no se "
                          "abre la base de datos. %3")
        .arg(lado, hay, queHacer);
}

// Whether two names lead to one file.
bool MismoArchivo(const QString& a, const QString& b) {
    struct stat x {}, y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The first file beside the database `ruta` (its journal, log, shared memory or run lock) that may not be taken
// beside it, named with why: its owner may not (named with the database's), or it has other names (a hard link to
// the database itself or to another file, which would be written or truncated as the side file). "" when none.
QString ArchivoAlLadoAjeno(const QString& ruta) {
    for (const char* sufijo : {"-journal", "-wal", "-shm", "-corridas"}) {
        const QString lado = ruta + QLatin1String(sufijo);
        if (const std::optional<uid_t> dueno = archivo_comun::DuenoAjeno(lado, ruta)) {
            const QString duenoBase = archivo_comun::NombreDeUsuario(QFileInfo(ruta).ownerId());
            const QString queHacer =
                GuardaTrabajo(sufijo)
                    ? QStringLiteral("Ese archivo puede guardar trabajo ya grabado: no lo borre, que ese trabajo se "
                                     "perdería. Pida al administrador que se lo dé al dueño de la base de datos (%1): al "
                                     "abrirla, lo que guarda vuelve a ella.")
                          .arg(duenoBase)
                    : QStringLiteral("Pida al administrador que se lo dé al dueño de la base de datos (%1), o que lo quite "
                                     "con el programa cerrado en todos los equipos.")
                          .arg(duenoBase);
            return QStringLiteral("El archivo \"%1\" junto a la base de datos es del usuario %2, no del dueño de la base de "
                                  "datos (%3) ni de quien usa el programa: no se abre la base de datos, que queda como "
                                  "estaba. %4")
                .arg(lado, archivo_comun::NombreDeUsuario(*dueno), duenoBase, queHacer);
        }
        if (const nlink_t nombres = archivo_comun::OtrosNombres(lado)) {
            // Another name of the log or journal (a copy kept by a link) leaves its work in it: the other names go,
            // not this one. One that is the company file itself holds nothing of its own.
            const QString queHacer =
                GuardaTrabajo(sufijo) && !MismoArchivo(lado, ruta)
                    ? QStringLiteral("Ese archivo puede guardar trabajo ya grabado: no lo borre, que ese trabajo se "
                                     "perdería. Pida al administrador que, con el programa cerrado en todos los equipos, "
                                     "le quite sus otros nombres si es el de esta base de datos, o que quite este si no lo es.")
                    : QStringLiteral("Pida al administrador que lo quite.");
            return QStringLiteral("El archivo \"%1\" junto a la base de datos tiene %2 nombres: es también otro archivo (un "
                                  "enlace duro), que el programa alteraría al usarlo: no se abre la base de datos, que "
                                  "queda como estaba. %3")
                .arg(lado)
                .arg(static_cast<qulonglong>(nombres))
                .arg(queHacer);
        }
    }
    return {};
}

QString TextoConOtrosNombres(const QString& ruta) {
    return QStringLiteral("\"%1\" tiene otros nombres (es un enlace duro a otro archivo): no se abre ni se modifica.").arg(ruta);
}

QString TextoNoEsArchivoComun(const QString& ruta) {
    return QStringLiteral("\"%1\" no es un archivo común (es un enlace u otra cosa): no se abre ni se modifica.").arg(ruta);
}

const char* const kDriverFreeTds = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";

// An ODBC attribute value, in braces when it holds anything the parser would read as syntax.
QString valorOdbc(const QString& v) {
    static const QRegularExpression especial(QStringLiteral(R"([;{}=\s])"));
    if (!v.contains(especial)) return v;
    QString r = v;
    r.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + r + u'}';
}

// key=value pairs of a connection text; values may be in braces ("}}" is a brace).
std::vector<std::pair<QString, QString>> leerPares(const QString& texto) {
    std::vector<std::pair<QString, QString>> r;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        qsizetype igual = texto.indexOf(u'=', i);
        qsizetype pyc = texto.indexOf(u';', i);
        if (igual < 0 || (pyc >= 0 && pyc < igual)) {
            if (pyc < 0) break;
            i = pyc + 1;
            continue;
        }
        QString clave = texto.mid(i, igual - i).trimmed();
        qsizetype j = igual + 1;
        while (j < n && texto[j] == u' ') ++j;
        QString valor;
        if (j < n && texto[j] == u'{') {
            ++j;
            while (j < n) {
                if (texto[j] == u'}') {
                    if (j + 1 < n && texto[j + 1] == u'}') { valor += u'}'; j += 2; continue; }
                    ++j;
                    break;
                }
                valor += texto[j++];
            }
            qsizetype fin = texto.indexOf(u';', j);
            i = fin < 0 ? n : fin + 1;
        } else {
            qsizetype fin = texto.indexOf(u';', j);
            valor = texto.mid(j, (fin < 0 ? n : fin) - j).trimmed();
            i = fin < 0 ? n : fin + 1;
        }
        r.emplace_back(clave, valor);
    }
    return r;
}

QString valorPar(const std::vector<std::pair<QString, QString>>& pares, std::initializer_list<const char*> claves) {
    for (const auto& [k, v] : pares)
        for (const char* c : claves)
            if (k.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return v;
    return {};
}

// The [ODBC] section of a file data source as key=value pairs; empty when it cannot be read.
std::vector<std::pair<QString, QString>> leerArchivoDsn(const QString& ruta) {
    std::vector<std::pair<QString, QString>> r;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
    bool enOdbc = false;
    for (const QByteArray& crudo : f.readAll().split('\n')) {
        const QString linea = QString::fromUtf8(crudo).trimmed();
        if (linea.startsWith(u'[')) {
            enOdbc = linea.compare(QStringLiteral("[ODBC]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linea.indexOf(u'=');
        if (enOdbc && igual > 0 && !linea.startsWith(u';') && !linea.startsWith(u'#'))
            r.emplace_back(linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed());
    }
    return r;
}

// Qt's ODBC driver puts "DSN=" before a text unless it holds "DRIVER=" or "SERVER=", and "FILEDSN=" before
// any text holding ".dsn"; a "DSN=name" text is handed over without its key, so the driver manager
// receives it as written. unixODBC's wide-character connect ignores FILEDSN: the file's attributes are
// read here, those of the text taking precedence, as the driver manager would.
QString textoParaQodbc(const QString& texto) {
    auto tiene = [](const QString& t, const char* s) { return t.contains(QLatin1String(s), Qt::CaseInsensitive); };
    auto pares = leerPares(texto);
    auto clave = [&](const char* nombre) {
        return std::find_if(pares.begin(), pares.end(), [&](const auto& par) {
            return par.first.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
        });
    };
    auto unir = [](const std::vector<std::pair<QString, QString>>& lista) {
        QStringList partes;
        for (const auto& [k, v] : lista) partes << k + u'=' + valorOdbc(v);
        return partes.join(u';');
    };
    if (auto archivo = clave("FILEDSN"); archivo != pares.end()) {
        auto combinados = leerArchivoDsn(archivo->second);
        if (combinados.empty()) return texto;   // the driver manager names the file in its refusal
        pares.erase(archivo);
        for (const auto& par : pares) {
            auto igual = std::find_if(combinados.begin(), combinados.end(), [&](const auto& c) {
                return c.first.compare(par.first, Qt::CaseInsensitive) == 0;
            });
            if (igual != combinados.end()) igual->second = par.second;
            else combinados.push_back(par);
        }
        return textoParaQodbc(unir(combinados));
    }
    if (tiene(texto, ".dsn") || tiene(texto, "DRIVER=") || tiene(texto, "SERVER=")) return texto;
    auto origen = clave("DSN");
    if (origen == pares.end()) return texto;
    const QString nombre = valorOdbc(origen->second);
    pares.erase(origen);
    return pares.empty() ? nombre : nombre + u';' + unir(pares);
}

// The data source a connection text names, for messages: its DSN, file DSN, server or driver.
QString origenOdbc(const QString& texto) {
    const auto pares = leerPares(texto);
    for (const char* clave : {"DSN", "FILEDSN", "SERVER", "DBQ", "DATABASE", "DRIVER"})
        for (const auto& [k, v] : pares)
            if (k.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0 && !v.isEmpty()) return v;
    return texto.trimmed();
}

bool contieneOracle(const QString& s) { return s.contains(QStringLiteral("oracle"), Qt::CaseInsensitive); }

QString rutaDeArchivoSqlite(const QString& base) {
    if (!base.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) return base;
    QString r = base.mid(5);
    qsizetype q = r.indexOf(u'?');
    if (q >= 0) r = r.left(q);
    if (r.startsWith(QStringLiteral("//"))) r = r.mid(2);   // file://host/path: only a local host is meaningful
    return QUrl::fromPercentEncoding(r.toUtf8());
}

struct Globales {
    std::unique_ptr<AccesoDatos> datos;
    std::unique_ptr<AccesoDatos> estadisticas;
    // Still here at static destruction means Qt may have unloaded its drivers already: closing now would
    // call into them, so the instances are left to the process's end (SQLite recovers its journal).
    ~Globales() {
        (void)datos.release();
        (void)estadisticas.release();
    }
};

Globales& globales() {
    static Globales g;
    return g;
}

void liberarTodo() {
    globales().datos.reset();
    globales().estadisticas.reset();
}

// The shared instances must close before Qt unloads its drivers at exit.
void asegurarCierreAlSalir() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    std::atexit(liberarTodo);
    if (QCoreApplication::instance()) qAddPostRoutine(liberarTodo);
}

}  // namespace

int progresoSqlite(void* p) {
    auto* d = static_cast<AccesoDatos*>(p);
    if (d->tope_ && d->tope_())
        return 1;
    return (d->enConsulta_ && d->tiempoEspera_ > 0 && d->reloj_.isValid() &&
            d->reloj_.elapsed() > qint64(d->tiempoEspera_) * 1000) ? 1 : 0;
}

const ErrorConexion& ErroresConexion::Item(int indice) const {
    if (indice < 0 || indice >= Count())
        throw ErrorVB(3265, QStringLiteral("No existe el error número %1 en la colección").arg(indice), 0,
                      QStringLiteral("AccesoDatos"));
    return lista_[static_cast<size_t>(indice)];
}

AccesoDatos::AccesoDatos() : nombreQt_(QStringLiteral("rv_datos_%1").arg(++contadorConexiones)) {}

AccesoDatos::~AccesoDatos() {
    anticipada_.reset();
    Desconectar();
    olvidarClave();
}

void AccesoDatos::setClave(const QString& c) {
    olvidarClave();
    clave_ = c;
}

void AccesoDatos::olvidarClave() {
    clave_.fill(u'\0');
    clave_.clear();
}

bool AccesoDatos::EsArchivoSqlite(const QString& baseDatos) {
    const QString b = baseDatos.trimmed();
    return b.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) ||
           b.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) ||
           b.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive);
}

MotorDatos AccesoDatos::MotorSegun(const QString& servidor, const QString& baseDatos, const QString& proveedor,
                                   const QString& cadena) {
    if (EsArchivoSqlite(baseDatos)) return MotorDatos::SQLite;
    if (proveedor.contains(QStringLiteral("SQLITE"), Qt::CaseInsensitive)) return MotorDatos::SQLite;
    if (servidor.trimmed().startsWith(u'#') || contieneOracle(proveedor) || contieneOracle(cadena))
        return MotorDatos::Oracle;
    return MotorDatos::SqlServer;
}

MotorDatos AccesoDatos::Motor() const {
    if (conectado_) return motor_;
    return MotorSegun(servidor_, baseDatos_, proveedor_, cadenaOdbcPropia_);
}

QString AccesoDatos::MotorBase() const {
    switch (Motor()) {
    case MotorDatos::SQLite: return QStringLiteral("SQLITE");
    case MotorDatos::Oracle: return QStringLiteral("ORACLE");
    case MotorDatos::SqlServer: break;
    }
    return QStringLiteral("SQLSERVER");
}

QString AccesoDatos::Enmascarar(const QString& texto) const {
    static const QRegularExpression re(QStringLiteral(R"(\b(PWD|Password)(\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.replace(re, QStringLiteral("\\1\\2****"));
    if (clave_.size() >= 3) r.replace(clave_, QStringLiteral("****"));
    return r;
}

QString AccesoDatos::CadenaConexion() const {
    if (conectado_) return cadenaMostrada_;
    switch (Motor()) {
    case MotorDatos::SQLite: return QStringLiteral("Driver=SQLITE;Data Source=%1").arg(baseDatos_);
    case MotorDatos::SqlServer:
    case MotorDatos::Oracle: return textoOdbc(Motor(), true);
    }
    return {};
}

// ODBC text of the parameters (or the caller's own ODBC text); the password only when not masked.
QString AccesoDatos::textoOdbc(MotorDatos motor, bool mascara) const {
    const QString clave = mascara ? (clave_.isEmpty() ? QString() : QStringLiteral("****")) : valorOdbc(clave_);
    if (!cadenaOdbcPropia_.isEmpty()) {
        QString t = cadenaOdbcPropia_;
        if (!clave_.isEmpty() && !t.contains(QRegularExpression(QStringLiteral(R"(\bPWD\s*=)"),
                                                                 QRegularExpression::CaseInsensitiveOption)))
            t += QStringLiteral(";PWD=") + clave;
        return mascara ? Enmascarar(t) : t;
    }
    QString driver;
    QStringList partes;
    if (motor == MotorDatos::Oracle) {
        driver = qEnvironmentVariable("RELVANTA_ODBC_ORACLE", QStringLiteral("Oracle"));
        partes << QStringLiteral("DRIVER={%1}").arg(driver) << QStringLiteral("DBQ=") + valorOdbc(baseDatos_);
    } else {
        driver = qEnvironmentVariable("RELVANTA_ODBC_SQLSERVER");
        if (driver.isEmpty())
            driver = QFileInfo::exists(QLatin1String(kDriverFreeTds)) ? QLatin1String(kDriverFreeTds) : QStringLiteral("FreeTDS");
        QString host = servidor_.trimmed(), puerto;
        qsizetype coma = host.lastIndexOf(u',');
        if (coma > 0) {
            puerto = host.mid(coma + 1).trimmed();
            host = host.left(coma).trimmed();
        }
        partes << QStringLiteral("DRIVER={%1}").arg(driver) << QStringLiteral("SERVER=") + valorOdbc(host);
        if (!puerto.isEmpty()) partes << QStringLiteral("PORT=") + valorOdbc(puerto);
        if (!baseDatos_.isEmpty()) partes << QStringLiteral("DATABASE=") + valorOdbc(baseDatos_);
        partes << QStringLiteral("ClientCharset=UTF-8");
    }
    if (!usuario_.isEmpty()) partes << QStringLiteral("UID=") + valorOdbc(usuario_);
    if (!clave_.isEmpty()) partes << QStringLiteral("PWD=") + clave;
    return partes.join(u';');
}

// A connection text given by the caller: an ODBC text is used as given; a provider text sets the
// parameters (its password included) and the connection is built from them.
void AccesoDatos::aplicarCadena(const QString& cadena) {
    const auto pares = leerPares(cadena);
    cadenaOdbcPropia_.clear();
    const QString driver = valorPar(pares, {"DRIVER", "DSN", "FILEDSN"});
    if (!driver.isEmpty()) {
        cadenaOdbcPropia_ = cadena.trimmed();
        const QString u = valorPar(pares, {"UID", "User Id", "User"});
        if (!u.isEmpty()) usuario_ = u;
        if (contieneOracle(cadena)) proveedor_ = QStringLiteral("ORACLE");
        return;
    }
    const QString proveedor = valorPar(pares, {"Provider"});
    const QString origen = valorPar(pares, {"Data Source", "Server", "DBQ"});
    const QString catalogo = valorPar(pares, {"Initial Catalog", "Database"});
    const QString usuario = valorPar(pares, {"User Id", "User ID", "UID", "User"});
    const QString clave = valorPar(pares, {"Password", "PWD"});
    if (!proveedor.isEmpty()) proveedor_ = proveedor;
    if (contieneOracle(proveedor) || EsArchivoSqlite(origen)) {
        if (!origen.isEmpty()) baseDatos_ = origen;   // Oracle: the data source is the database
    } else {
        if (!origen.isEmpty()) servidor_ = origen;
        if (!catalogo.isEmpty()) baseDatos_ = catalogo;
    }
    if (!usuario.isEmpty()) usuario_ = usuario;
    if (!clave.isEmpty()) setClave(clave);
}

bool AccesoDatos::Conectar(bool pedirLogin, int ubicacionCursor, const QString& cadenaConexion, bool reabrir,
                           bool mostrarError) {
    Q_UNUSED(ubicacionCursor);   // results are always read whole on the client
    if (conectado_ && !reabrir) return true;
    Desconectar();
    errores_.Clear();
    cadenaOdbcPropia_.clear();
    if (!cadenaConexion.trimmed().isEmpty()) aplicarCadena(cadenaConexion);

    QString error;
    long nativo = 0;
    bool ok = true;
    if (pedirLogin) {
        QString usuario = usuario_, clave = clave_;
        ok = ServicioMensajes::PedirLogin(usuario, clave,
                                          QStringLiteral("Conexión a %1").arg(baseDatos_.trimmed().isEmpty() ? servidor_ : baseDatos_));
        if (ok) {
            usuario_ = usuario;
            setClave(clave);
        } else {
            error = QStringLiteral("Conexión cancelada por el usuario");
        }
        clave.fill(u'\0');
    }
    if (ok) {
        const MotorDatos motor = MotorSegun(servidor_, baseDatos_, proveedor_, cadenaOdbcPropia_);
        if (motor == MotorDatos::SQLite)
            ok = abrirSqlite(error, nativo);
        else
            ok = abrirOdbc(motor, error, nativo);
        if (ok) motor_ = motor;
    }
    anticipada_.reset();   // opened ahead and not taken over
    if (!ok) error = Enmascarar(error);
    olvidarClave();
    if (!ok) {
        errores_.Agregar({nativo, error, QString()});
        if (mostrarError)
            ServicioMensajes::MsgBox(error, vb::vbCritical, QStringLiteral("Error de conexión"));
        return false;
    }
    conectado_ = true;
    nivelTransaccion_ = 0;
    asegurarCierreAlSalir();
    if (motor_ != MotorDatos::SQLite && lecturaSinConfirmar_) setLecturaSinConfirmar(true);
    if (motor_ == MotorDatos::SqlServer && !odbcSqlite_) {
        // Date literals are sent as 'yyyy-MM-dd'; a login whose language reads dates day first would take
        // the month for the day (or refuse it), so the session reads year, month, day whatever the login.
        try {
            Ejecutar(QStringLiteral("SET DATEFORMAT ymd"));
        } catch (const ErrorVB&) {
            errores_.Clear();
        }
    }
    return true;
}

namespace {

// The file's first 16 bytes read through the connection's own descriptor: a database's header, or an
// empty file beside its WAL (the pages are all still in the WAL).
bool cabeceraSqlite(sqlite3* db) {
    sqlite3_file* archivo = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &archivo) != SQLITE_OK || !archivo ||
        !archivo->pMethods)
        return false;
    char cabecera[16] = {};
    const int rc = archivo->pMethods->xRead(archivo, cabecera, sizeof cabecera, 0);
    if (rc == SQLITE_OK)
        return std::memcmp(cabecera, "SQLite format 3\0", sizeof cabecera) == 0;
    sqlite3_int64 tamano = -1;
    return rc == SQLITE_IOERR_SHORT_READ && archivo->pMethods->xFileSize(archivo, &tamano) == SQLITE_OK &&
           tamano == 0;
}

}  // namespace

// The SQLite file named by `base`, checked before SQLite sees it, and the URI it is opened by; false with
// `error` set.
bool AccesoDatos::archivoSqlite(const QString& base0, QString& ruta, QString& uri, bool& enMemoria, QString& error,
                                bool rehusarEnlaces) {
    const QString base = base0.trimmed();
    const bool esUri = base.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
    ruta = rutaDeArchivoSqlite(base);
    if (ruta.isEmpty()) {
        error = QStringLiteral("Falta el archivo de la base de datos");
        return false;
    }
    enMemoria = ruta == QStringLiteral(":memory:") || base.contains(QStringLiteral("mode=memory"));
    if (!enMemoria) {
        // Checked before SQLite sees the file: a missing file is never created, and a file that is
        // not a database is never written.
        QFileInfo info(ruta);
        if (rehusarEnlaces && (info.isSymLink() || (info.exists() && !FuncionesSqlite::EsArchivoComun(ruta)))) {
            error = TextoNoEsArchivoComun(ruta);
            return false;
        }
        // Nor through a hard link: another name of the company file would be written through a log of its own,
        // which the company file's connection never sees.
        if (rehusarEnlaces && archivo_comun::OtrosNombres(ruta)) {
            error = TextoConOtrosNombres(ruta);
            return false;
        }
        if (!info.exists()) {
            error = QStringLiteral("No existe la base de datos \"%1\"").arg(ruta);
            return false;
        }
        if (!info.isFile()) {
            error = QStringLiteral("\"%1\" no es un archivo de base de datos").arg(ruta);
            return false;
        }
        // SQLite opens its side files by their names as it needs them (the journal at the first read): one
        // that is not a plain file (a fifo another user made in the folder) is named now, before the file is
        // opened, instead of a connection that cannot read.
        for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
            const QString lado = ruta + QLatin1String(sufijo);
            if (const QString hay = archivo_comun::QueHay(lado); !hay.isEmpty()) {
                error = TextoEnLugarDeArchivo(lado, sufijo, hay);
                return false;
            }
        }
        // Another user's log or journal would be replayed or rolled back into the file at the first read, and
        // another user's run lock would tell which runs live; a side file that is also another file (the database
        // itself) would be written over: none is opened.
        error = ArchivoAlLadoAjeno(ruta);
        if (!error.isEmpty()) return false;
        // Never opened and closed here: closing any descriptor of the file drops every lock this process
        // holds on it, and a connection already open on it (another thread's) would lose its own; a peer
        // closing its connection could then take the WAL for unused and delete it. The header is read
        // through SQLite's own descriptor once open.
        if (info.size() == 0 && !QFileInfo::exists(ruta + QStringLiteral("-wal"))) {
            error = QStringLiteral("\"%1\" no es una base de datos SQLite").arg(ruta);
            return false;
        }
        if (!info.isWritable()) {
            error = QStringLiteral("La base de datos \"%1\" es de solo lectura").arg(ruta);
            return false;
        }
        // A side file left read-only beside a writable file (made while the file was read-only: SQLite gives
        // it the file's permissions) would make every write fail: it gets the file's permissions back. Changed
        // through a descriptor of the plain file looked at (O_PATH: closing it drops no lock of the connections
        // this process has open on it), never by its name: a link put under the name after the check above would
        // hand the file's permissions to whatever file it points to.
        struct stat principal {};
        const bool escribible = ::stat(QFile::encodeName(ruta).constData(), &principal) == 0 && (principal.st_mode & S_IWUSR);
        for (const char* sufijo : {"-shm", "-wal"}) {
            if (!escribible) break;
            const QString lado = ruta + QLatin1String(sufijo);
            const int fd = ::open(QFile::encodeName(lado).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            const bool soloLectura = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
            if (soloLectura && st.st_nlink == 1 && archivo_comun::AdmitidoJuntoA(st.st_uid, ruta))
                ::chmod((QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd)).constData(), principal.st_mode & 0777);
            if (fd >= 0) ::close(fd);
            if (!soloLectura) continue;
            // Put there after the check above: named as it would have been.
            error = ArchivoAlLadoAjeno(ruta);
            if (!error.isEmpty()) return false;
            if (!QFileInfo(lado).isWritable()) {
                error = GuardaTrabajo(sufijo)
                            ? QStringLiteral("El archivo \"%1\" de la base de datos es de solo lectura y puede guardar "
                                             "trabajo ya grabado: no lo borre, que ese trabajo se perdería. Pida al "
                                             "administrador que le dé permiso de escritura.")
                                  .arg(lado)
                            : QStringLiteral("El archivo \"%1\" de la base de datos es de solo lectura: pida al administrador "
                                             "que le dé permiso de escritura o lo borre con el programa cerrado en todos los "
                                             "equipos")
                                  .arg(lado);
                return false;
            }
        }
    }
    if (esUri) {
        uri = base;
        if (!uri.contains(QStringLiteral("mode="), Qt::CaseInsensitive))
            uri += (uri.contains(u'?') ? u'&' : u'?') + QStringLiteral("mode=rw");
    } else {
        uri = QStringLiteral("file:") +
              QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(ruta).absoluteFilePath(), "/")) +
              QStringLiteral("?mode=rw");
    }
    return true;
}

// Opens `uri` as the Qt connection `nombre`: "" or why not. On failure `db` may be left open: the caller
// closes it.
QString AccesoDatos::abrirConexionQtSqlite(QSqlDatabase& db, sqlite3*& h, const QString& nombre, const QString& uri,
                                          const QString& ruta, FuncionesSqlite::AperturaArchivo& apertura) {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    db.setDatabaseName(uri);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    FuncionesSqlite::EmpezarApertura();
    const bool abierta = db.open();
    const QVariant v = abierta ? db.driver()->handle() : QVariant();
    sqlite3* const manejador =
        v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
    apertura = FuncionesSqlite::UltimaApertura(manejador);
    // Nothing of it read: the file's log and shared memory under this name are not even opened.
    if (apertura.otroNombre) return FuncionesSqlite::TextoOtroNombre(ruta, apertura);
    if (!abierta) return QStringLiteral("No se pudo abrir la base de datos \"%1\": %2").arg(ruta, db.lastError().text());
    if (!manejador) return QStringLiteral("El controlador SQLite no entrega su conexión");
    h = manejador;
    return {};
}

namespace {

// Readies a connection just opened (its header, functions and settings): "" or why not. The schema is
// not read yet. Only SQLite's own calls on the handle: it may run on another thread than the one that
// opened it.
QString prepararManejadorSqlite(sqlite3* h, const QString& ruta, bool enMemoria, bool rehusarEnlaces,
                                const FuncionesSqlite::AperturaArchivo& apertura) {
    // The file opened is the plain file of that name, not one a link put there while it was being opened:
    // nothing of it has been read yet.
    if (rehusarEnlaces && !enMemoria && (!FuncionesSqlite::EsArchivoComun(ruta) || !FuncionesSqlite::ArchivoEnSuLugar(h)))
        return TextoNoEsArchivoComun(ruta);
    if (rehusarEnlaces && !enMemoria && archivo_comun::OtrosNombres(ruta)) return TextoConOtrosNombres(ruta);
    if (!enMemoria && !cabeceraSqlite(h)) return QStringLiteral("\"%1\" no es una base de datos SQLite").arg(ruta);
    if (sqlite3_db_readonly(h, "main") == 1) return QStringLiteral("La base de datos \"%1\" es de solo lectura").arg(ruta);
    QString e;
    // Until the file is taken (AccesoDatos::abrirSqlite), a lock another holds is waited for only briefly, and not at
    // all where the system takes none: what holds it is then named, instead of a wait that ends in "locked".
    if (!FuncionesSqlite::Registrar(h, &e) || !FuncionesSqlite::Configurar(h, apertura.sinBloqueos ? 0 : FuncionesSqlite::kEsperaAlAbrirMs, &e))
        return QStringLiteral("No se pudo preparar la base de datos \"%1\": %2").arg(ruta, e);
    return {};
}

// The first statement: SQLite reads the whole schema to prepare it, which proves the file is a database
// before anything is written to it.
const char* const kLecturaEsquema = "SELECT count(*) FROM sqlite_master";

// The first of `tablas` the file's schema lacks ("" when it holds them all).
QString TablaFaltante(sqlite3* h, const QStringList& tablas) {
    for (const QString& t : tablas) {
        sqlite3_stmt* st = nullptr;
        bool hay = false;
        if (sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray nombre = t.toUtf8();
            sqlite3_bind_text(st, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
            hay = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
        if (!hay)
            return t;
    }
    return {};
}

// The file could not be read for a lock that stands: the system takes none in its folder, or another program holds
// the file (named where it runs on this machine).
QString TextoBaseRetenida(const QString& ruta, const FuncionesSqlite::AperturaArchivo& apertura, bool sinBloqueos) {
    const pid_t quien = sinBloqueos ? -1 : FuncionesSqlite::QuienLaRetiene(apertura, &sinBloqueos);
    if (sinBloqueos)
        return QStringLiteral("La base de datos \"%1\" está en una carpeta que no admite bloqueos de archivos (como una "
                              "carpeta de red sin su servicio de bloqueos), y sin ellos dos equipos podrían grabarla a la vez "
                              "y perder lo grabado: no se abrió. La base de datos no está dañada. Pida al administrador que "
                              "active los bloqueos en esa carpeta o ponga la base de datos en otra que los admita.")
            .arg(ruta);
    QString programa;
    if (quien > 0) {
        QFile nombre(QStringLiteral("/proc/%1/comm").arg(quien));
        const QString comando = nombre.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(nombre.readAll()).trimmed() : QString();
        programa = comando.isEmpty() ? QStringLiteral(" (el proceso %1 de este equipo)").arg(quien)
                                     : QStringLiteral(" (\"%1\", proceso %2 de este equipo)").arg(comando).arg(quien);
    }
    return QStringLiteral("La base de datos \"%1\" está en uso por otro programa%2, que la tiene tomada sin compartirla: no "
                          "se abrió. La base de datos no está dañada. Cierre ese programa, o espere a que la suelte, y "
                          "vuelva a abrir este.")
        .arg(ruta, programa);
}

// What a failure to open or ready the file says: a lock that stands or a full disk (or quota) by name, else
// SQLite's own words.
QString MotivoApertura(sqlite3* h, int rc, const QString& ruta, const QString& comoSqlite,
                       const FuncionesSqlite::AperturaArchivo& apertura) {
    // A lock refused by the system (ENOLCK) is told so whatever SQLite made of it: busy, or an I/O error where it
    // only asked whether a lock stands.
    if (const bool sinBloqueos = FuncionesSqlite::FaltanBloqueos(h, rc); sinBloqueos || (rc & 0xff) == SQLITE_BUSY)
        return TextoBaseRetenida(ruta, apertura, sinBloqueos);
    // The file layer refused a side file another user (or another file's link) put there after the check before
    // the open.
    if ((rc & 0xff) == SQLITE_CANTOPEN)
        if (const QString ajeno = ArchivoAlLadoAjeno(ruta); !ajeno.isEmpty()) return ajeno;
    if (FuncionesSqlite::FaltaEspacio(h, rc))
        return QStringLiteral("No queda espacio libre en el disco de la base de datos \"%1\": libere espacio y vuelva "
                              "a abrir el programa.")
            .arg(ruta);
    return comoSqlite;
}

}  // namespace

// A connection opened by AnticiparApertura, which a job on the helper thread readies and whose schema it reads.
struct AccesoDatos::Anticipada {
    QString uri;
    QSqlDatabase db;
    sqlite3* h = nullptr;
    FuncionesSqlite::AperturaArchivo apertura;
    // What the job met, once it has run: why the connection could not be readied, or else the
    // schema read's result.
    QString error;
    int rc = SQLITE_OK;
    std::future<void> hecho;

    // Not taken over: its job awaited, the connection closed.
    ~Anticipada() {
        if (hecho.valid()) hecho.wait();
        if (!db.isValid()) return;
        const QString nombre = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }
};

void AccesoDatos::AnticiparApertura(const QString& base) {
    if (conectado_ || anticipada_ || !EsArchivoSqlite(base)) return;
    QString ruta, uri, error;
    bool enMemoria = false;
    if (!archivoSqlite(base, ruta, uri, enMemoria, error, rehusarEnlaces_) || enMemoria) return;
    auto a = std::make_unique<Anticipada>();
    a->uri = uri;
    // A failure here is left to Conectar, which meets it again and says so.
    if (!abrirConexionQtSqlite(a->db, a->h, nombreQt_ + QStringLiteral("_anticipada"), uri, ruta, a->apertura).isEmpty())
        return;
    asegurarCierreAlSalir();
    Anticipada* p = a.get();
    // Only the helper thread uses the handle until Conectar awaits the job.
    a->hecho = EncargarAlHiloAuxiliar([p, ruta, rehusar = rehusarEnlaces_] {
        p->error = prepararManejadorSqlite(p->h, ruta, false, rehusar, p->apertura);
        if (p->error.isEmpty()) p->rc = sqlite3_exec(p->h, kLecturaEsquema, nullptr, nullptr, nullptr);
    });
    anticipada_ = std::move(a);
}

bool AccesoDatos::abrirSqlite(QString& error, long& nativo) {
    nativo = 0;
    // A connection opened ahead is taken over if it is of this same file, and dropped otherwise.
    std::unique_ptr<Anticipada> previa = std::move(anticipada_);
    QString ruta, uri;
    bool enMemoria = false;
    if (!archivoSqlite(baseDatos_, ruta, uri, enMemoria, error, rehusarEnlaces_)) return false;
    auto cerrar = [&](const QString& e) {
        error = e;
        Desconectar();
        return false;
    };
    int rc = SQLITE_OK;
    FuncionesSqlite::AperturaArchivo apertura;
    if (previa && previa->uri == uri) {
        // Its job has done what the steps below would do here, and left the connection's error as
        // they would.
        previa->hecho.get();
        db_ = std::exchange(previa->db, QSqlDatabase());
        sqlite_ = previa->h;
        apertura = previa->apertura;
        if (!previa->error.isEmpty()) return cerrar(previa->error);
        rc = previa->rc;
    } else {
        previa.reset();
        QString e = abrirConexionQtSqlite(db_, sqlite_, nombreQt_, uri, ruta, apertura);
        if (e.isEmpty()) e = prepararManejadorSqlite(sqlite_, ruta, enMemoria, rehusarEnlaces_, apertura);
        if (!e.isEmpty()) return cerrar(e);
        rc = sqlite3_exec(sqlite_, kLecturaEsquema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        nativo = NativoDeSqlite(sqlite3_extended_errcode(sqlite_), QString::fromUtf8(sqlite3_errmsg(sqlite_)));
        return cerrar(MotivoApertura(sqlite_, rc, ruta,
                                     QStringLiteral("\"%1\" no es una base de datos utilizable: %2")
                                         .arg(ruta, QString::fromUtf8(sqlite3_errmsg(sqlite_))),
                                     apertura));
    }
    if (const QString falta = TablaFaltante(sqlite_, tablasExigidas_); !falta.isEmpty())
        return cerrar(QStringLiteral("\"%1\" no es %2 (no tiene la tabla %3): no se abre ni se modifica.")
                          .arg(ruta, queEsExigido_, falta));
    QString e;
    if (!enMemoria && !FuncionesSqlite::ActivarWal(sqlite_, &e))
        return cerrar(MotivoApertura(sqlite_, sqlite3_extended_errcode(sqlite_), ruta,
                                     QStringLiteral("No se pudo preparar la base de datos \"%1\": %2").arg(ruta, e),
                                     apertura));
    // Taken: from now on a lock another connection holds is waited for as long as one of its commits lasts.
    sqlite3_busy_timeout(sqlite_, FuncionesSqlite::kEsperaOcupadoMs);
    // Read in its place just now (exigirLecturaDeSuArchivo).
    sqlite3_file_control(sqlite_, "main", SQLITE_FCNTL_DATA_VERSION, &versionLeida_);
    sqlite3_progress_handler(sqlite_, 1000, progresoSqlite, this);
    seguirCambios(true);
    cadenaMostrada_ = QStringLiteral("Driver=SQLITE;Data Source=%1").arg(ruta);
    return true;
}

bool AccesoDatos::abrirOdbc(MotorDatos motor, QString& error, long& nativo) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombreQt_);
    if (!db_.isValid()) {
        error = QStringLiteral("El controlador ODBC no está disponible");
        Desconectar();
        return false;
    }
    QString texto = textoParaQodbc(textoOdbc(motor, false));
    db_.setDatabaseName(texto);
    texto.fill(u'\0');
    db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15"));
    // An SQLite file behind the driver is opened by the same library on this thread: a file open under another name
    // is refused there as here, and told so.
    FuncionesSqlite::EmpezarApertura();
    const bool ok = db_.open();
    // The driver keeps its own copy; ours is replaced by the masked text at once.
    cadenaMostrada_ = textoOdbc(motor, true);
    db_.setDatabaseName(cadenaMostrada_);
    if (!ok) {
        const QSqlError e = db_.lastError();
        nativo = e.nativeErrorCode().toLong();
        QString origen = motor == MotorDatos::Oracle ? baseDatos_ : servidor_;
        if (!cadenaOdbcPropia_.isEmpty()) origen = origenOdbc(cadenaOdbcPropia_);
        const FuncionesSqlite::AperturaArchivo apertura = FuncionesSqlite::UltimaApertura(nullptr);
        error = apertura.otroNombre ? FuncionesSqlite::TextoOtroNombre(origen, apertura)
                                    : QStringLiteral("No se pudo conectar con %1: %2").arg(origen, e.text());
        Desconectar();
        return false;
    }
    odbcSqlite_ = nombreMotorOdbc(db_).contains(QStringLiteral("SQLite"), Qt::CaseInsensitive);
    return true;
}

void AccesoDatos::Desconectar() {
    cache_.reset();   // its statements must go before the connection closes
    lecturaAbierta_ = false;
    if (sqlite_) {
        sqlite3_progress_handler(sqlite_, 0, nullptr, nullptr);
        seguirCambios(false);
        vaciarDiarioDeArchivoMovido();   // SQLite's own close leaves the log of a file moved away
        sqlite_ = nullptr;
    }
    // One taken over from AnticiparApertura has a name of its own.
    const QString nombre = db_.isValid() ? db_.connectionName() : nombreQt_;
    const bool habia = db_.isValid() || QSqlDatabase::contains(nombre);
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    if (habia) QSqlDatabase::removeDatabase(nombre);
    conectado_ = false;
    odbcSqlite_ = false;
    nivelTransaccion_ = 0;
    cadenaMostrada_.clear();
}

void AccesoDatos::setTiempoEsperaComando(int segundos) {
    tiempoEspera_ = std::max(0, segundos);
    // The SQLite ODBC driver keeps the lock wait of its connection text ("Timeout=" milliseconds): it
    // neither reads busy_timeout nor a query timeout.
    if (conectado_ && motor_ == MotorDatos::SqlServer && !odbcSqlite_) {
        // Qt gives no statement timeout over ODBC: the server bounds lock waits instead.
        Ejecutar(QStringLiteral("SET LOCK_TIMEOUT %1").arg(tiempoEspera_ == 0 ? -1 : qint64(tiempoEspera_) * 1000));
    }
}

void AccesoDatos::setLecturaSinConfirmar(bool valor) {
    lecturaSinConfirmar_ = valor;
    if (conectado_ && motor_ == MotorDatos::SqlServer && !odbcSqlite_)
        Ejecutar(valor ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")
                       : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

void AccesoDatos::EstablecerBaseDefecto(const QString& base) {
    if (!conectado_ || motor_ != MotorDatos::SqlServer || odbcSqlite_ || base.trimmed().isEmpty()) return;
    QString nombre = base.trimmed();
    nombre.replace(QStringLiteral("]"), QStringLiteral("]]"));
    Ejecutar(QStringLiteral("USE [%1]").arg(nombre));
}

QString AccesoDatos::PrepararSql(const QString& sql) const {
    switch (Motor()) {
    case MotorDatos::SQLite: return SqlSqlite::ReescribirTexto(sql, prefijoAdmin_);
    case MotorDatos::Oracle: return SqlSqlite::AdaptarOracle(sql, prefijoAdmin_);
    case MotorDatos::SqlServer: break;
    }
    return SqlSqlite::ResolverPrefijoAdmin(sql, prefijoAdmin_);
}

QString AccesoDatos::textoSegunMotor(const QString& sql) const {
    return Motor() == MotorDatos::Oracle ? SqlSqlite::AdaptarOracle(sql, prefijoAdmin_)
                                         : SqlSqlite::ResolverPrefijoAdmin(sql, prefijoAdmin_);
}

// ---- the literal formatter ----

namespace {

[[noreturn]] void errorTipo(const QString& que) {
    throw ErrorVB(ErrNum::TipoNoCoincide, QStringLiteral("No coinciden los tipos: %1").arg(que), 0,
                  QStringLiteral("AccesoDatos.ValorSql"));
}

QString numeroSql(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().ToString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) errorTipo(QStringLiteral("el número no es finito"));
        char buf[400];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QStringLiteral("NULL");
        static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
        const auto m = re.match(s);
        if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
            errorTipo(QStringLiteral("\"%1\" no es un número").arg(s));
        QString r = m.captured(1) == u"-" ? QStringLiteral("-") : QString();
        r += m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
        if (!m.captured(3).isEmpty()) r += u'.' + m.captured(3);
        return r;
    }
    default: errorTipo(QStringLiteral("el valor no es un número"));
    }
}

QString fechaSql(const QVariant& v) {
    auto iso = [](const QDateTime& f) {
        return u'\'' + f.toString(f.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    };
    if (v.typeId() == QMetaType::QDate) {
        if (!v.toDate().isValid()) errorTipo(QStringLiteral("fecha no válida"));
        return u'\'' + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    }
    if (v.typeId() == QMetaType::QDateTime) {
        if (!v.toDateTime().isValid()) errorTipo(QStringLiteral("fecha no válida"));
        return iso(v.toDateTime());
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QStringLiteral("NULL");
        static const QRegularExpression isoRe(
            QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
        static const QRegularExpression dmy(
            QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
        QDate d;
        QTime t(0, 0);
        if (auto m = isoRe.match(s); m.hasMatch()) {
            d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (!m.captured(4).isEmpty()) t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        } else if (auto m2 = dmy.match(s); m2.hasMatch()) {
            int y = m2.captured(3).toInt();
            if (m2.captured(3).size() == 2) y = FuncionesSqlite::AnioDeDosCifras(y);
            d = QDate(y, m2.captured(2).toInt(), m2.captured(1).toInt());
            if (!m2.captured(4).isEmpty())
                t = QTime(m2.captured(4).toInt(), m2.captured(5).toInt(), m2.captured(6).toInt());
        }
        if (!d.isValid() || !t.isValid()) errorTipo(QStringLiteral("\"%1\" no es una fecha").arg(s));
        return iso(QDateTime(d, t));
    }
    errorTipo(QStringLiteral("el valor no es una fecha"));
}

}  // namespace

QString AccesoDatos::MarcasParametros(qsizetype cantidad) {
    QString marcas;
    marcas.reserve(cantidad * 3);
    for (qsizetype i = 0; i < cantidad; ++i)
        marcas += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return marcas;
}

QString AccesoDatos::ValorSql(const QVariant& valor, const QString& marca) {
    const bool nulo = !valor.isValid() || valor.isNull();
    if (marca == MarcaSql::Texto) {
        if (nulo) return QStringLiteral("NULL");
        QString s = TextoDeValor(valor);
        s.replace(QStringLiteral("'"), QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    if (marca == MarcaSql::Numero) return nulo ? QStringLiteral("NULL") : numeroSql(valor);
    if (marca == MarcaSql::Fecha) return nulo ? QStringLiteral("NULL") : fechaSql(valor);
    throw ErrorVB(5, QStringLiteral("Marca de literal no válida: \"%1\"").arg(marca), 0,
                  QStringLiteral("AccesoDatos.ValorSql"));
}

int AccesoDatos::ManejarError(const ErrorVB& error, const QString& procedimiento) {
    QString texto = QStringLiteral("Error %1").arg(error.Numero);
    if (error.NumeroNativo != 0) texto += QStringLiteral(" (%1)").arg(error.NumeroNativo);
    texto += QStringLiteral(": ") + error.Descripcion;
    if (!procedimiento.isEmpty()) texto += QStringLiteral("\nen ") + procedimiento;
    const int r = ServicioMensajes::MsgBox(Enmascarar(texto), vb::vbAbortRetryIgnore | vb::vbCritical,
                                           QStringLiteral("Aviso al Operador"));
    if (r == vb::vbRetry) return RespuestaReintentar;
    if (r == vb::vbIgnore) return RespuestaContinuar;
    return r;   // Abort: leave
}

// ---- process-wide instances ----

AccesoDatos& gDatos() {
    auto& g = globales().datos;
    if (!g) g = std::make_unique<AccesoDatos>();
    return *g;
}

AccesoDatos& gDatosEstadisticas() {
    auto& g = globales().estadisticas;
    if (!g) {
        g = std::make_unique<AccesoDatos>();
        // Its SQLite file lies beside the company file, in a folder others may write.
        g->RehusarEnlaces(true);
    }
    return *g;
}

void LiberarDatos() { globales().datos.reset(); }
void LiberarDatosEstadisticas() { globales().estadisticas.reset(); }

TransaccionDatos::~TransaccionDatos() {
    if (cerrada_) return;
    // A destructor hands no error on: the error that unwound to here is the caller's to report, and a
    // rollback that fails as well is written to the log.
    EjecutarPasos({{[this] { datos_.DeshacerTransaccion(); }}}, SoloAlRegistro(QStringLiteral("TransaccionDatos")));
}

void TransaccionDatos::Confirmar() {
    datos_.ConfirmarTransaccion();
    cerrada_ = true;
}

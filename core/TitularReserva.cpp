#include "core/TitularReserva.h"

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/Recordset.h"
#include "core/Terminal.h"
#include "core/Vb.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace titular {

namespace {

// A holder text split into its workstation-and-user part and its run.
struct Dueno {
    QString base;
    QString corrida;        // the run part as written ("@123", "?123", an older "4711"); "" when none
    quint64 numero = 0;     // the run's number when the run part is one of ours
    bool conSenal = false;  // "@": the run held its lock when it wrote the row
};

Dueno LeerDueno(const QString& texto) {
    Dueno d;
    d.base = vb::RTrim(texto);
    const qsizetype corte = d.base.lastIndexOf(QLatin1Char('|'));
    // "equipo|usuario|corrida": the run is the last part when there are three.
    if (corte > 0 && d.base.left(corte).contains(QLatin1Char('|'))) {
        d.corrida = d.base.mid(corte + 1);
        d.base.truncate(corte);
        const QChar marca = d.corrida.isEmpty() ? QChar() : d.corrida.at(0);
        if (marca == QLatin1Char('@') || marca == QLatin1Char('?')) {
            bool ok = false;
            const quint64 n = d.corrida.mid(1).toULongLong(&ok);
            if (ok && n > 0 && d.corrida.mid(1) == QString::number(n)) {
                d.numero = n;
                d.conSenal = marca == QLatin1Char('@');
            }
        }
    }
    return d;
}

constexpr char kPrefijoAplicacion[] = "relvanta.corrida.";
// Lock bytes stay below 2^31: every lock protocol between workstations can name them.
constexpr quint64 kBytes = 0x7fffff00ULL;

off_t Byte(quint64 numero) { return static_cast<off_t>(1 + numero % kBytes); }

quint64 NumeroNuevo() {
    quint64 n = 0;
    while (n == 0) n = QRandomGenerator::system()->generate64() >> 2;
    return n;
}

// The SQLite file `datos` is connected to; "" for none (another engine, a database in memory).
QString ArchivoSqlite(AccesoDatos& datos) {
    if (!datos.Conectado() || datos.Motor() != MotorDatos::SQLite || !datos.ManejadorSqlite()) return {};
    const char* ruta = sqlite3_db_filename(datos.ManejadorSqlite(), "main");
    return ruta && *ruta ? QString::fromUtf8(ruta) : QString();
}

bool EnServidor(AccesoDatos& datos) { return datos.Conectado() && datos.Motor() == MotorDatos::SqlServer; }

QByteArray RutaSenales(const QString& base) { return QFile::encodeName(base + QStringLiteral("-corridas")); }

// The lock file opened as it stands, never through a link (O_NOFOLLOW), and never blocking on a pipe; -1 for
// anything but a plain file, and (EPERM) for a file of a user who could not write the database `base`: its
// locks would say which runs live; and for one with other names: a hard link to the database itself, whose
// locks this process would drop (every POSIX lock of the process on a file goes with any descriptor's close:
// neither is opened for reading or writing).
// Only to look at the locks, a file that cannot be written is read.
int AbrirArchivoSenalesExistente(const QString& base, const QByteArray& ruta, bool escribir) {
    const int fd = archivo_comun::AbrirAlLado(ruta.constData(), O_RDWR, 0, base);
    if (fd < 0 && !escribir && errno != ENOENT && errno != ELOOP && errno != EINVAL && errno != EPERM)
        return archivo_comun::AbrirAlLado(ruta.constData(), O_RDONLY, 0, base);
    return fd;
}

// The lock file of a database, beside it (in the database's folder, which others may write); `crear`: created,
// when missing, with the database's own permissions, so that every run that may write the database may take
// its lock. A link or anything but a plain file under its name is refused, never followed: a link planted
// there would choose which file is opened, locked or made. -1 when it cannot be opened.
int AbrirArchivoSenales(const QString& base, bool crear) {
    const QByteArray ruta = RutaSenales(base);
    int fd = AbrirArchivoSenalesExistente(base, ruta, crear);
    if (fd >= 0 || !crear || errno != ENOENT) {
        if (fd < 0 && crear && (errno == ELOOP || errno == EINVAL))
            qWarning("No se usa el archivo de corridas \"%s\": no es un archivo común", ruta.constData());
        if (fd < 0 && crear && errno == EPERM)
            qWarning("No se usa el archivo de corridas \"%s\": es de otro usuario o tiene otros nombres", ruta.constData());
        return fd;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(base).constData(), &st) != 0) return -1;
    const mode_t modo = st.st_mode & 0666;
    // Made only where nothing stands under the name, a dangling link included.
    fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
    if (fd >= 0) {
        ::fchmod(fd, modo);   // the creator's umask aside
        // Made by the superuser: the database's owner's, as SQLite hands over the journals it makes, or that
        // owner's runs could not write it.
        if (::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0)
            qWarning("El archivo de corridas \"%s\" queda del superusuario", ruta.constData());
        return fd;
    }
    // Another run made it first; anything else stands there: refused as above.
    return errno == EEXIST ? AbrirArchivoSenalesExistente(base, ruta, true) : -1;
}

struct flock Candado(short tipo, quint64 numero) {
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = Byte(numero);
    l.l_len = 1;
    return l;
}

QString NombreAplicacion(quint64 numero) {
    return QString::fromLatin1(kPrefijoAplicacion) + QString::number(numero);
}

// SQL Server: takes (again: a session may have been opened anew) the run's application lock. False when
// another session holds it or it cannot be asked for.
bool TomarEnServidor(AccesoDatos& datos, quint64 numero) {
    try {
        Recordset rs;
        datos.ObtenerRecordset(QStringLiteral("SET NOCOUNT ON; DECLARE @r int; EXEC @r = sp_getapplock @Resource = ") +
                                   AccesoDatos::ValorSql(NombreAplicacion(numero), MarcaSql::Texto) +
                                   QStringLiteral(", @LockMode = 'Exclusive', @LockOwner = 'Session', "
                                                  "@LockTimeout = 0; SELECT @r AS r"),
                               rs, 0, 1);
        return rs.HayFila() && vb::Val(rs.Texto(0)) >= 0;
    } catch (const ErrorVB&) {
        datos.Errores().Clear();   // a run without its lock: its numbers are never taken for abandoned
        return false;
    }
}

// This process's runs, one per database it reserves numbers on, held until the process ends (the system
// then drops every lock).
struct SenalDeBase {
    QString archivo;   // the SQLite file; "" for a server
    SenalDeVida* senal = nullptr;
};
QHash<QString, SenalDeBase>& Senales() {
    static auto* s = new QHash<QString, SenalDeBase>;
    return *s;
}

QString ClaveBase(AccesoDatos& datos, const QString& archivo) {
    if (!archivo.isEmpty()) return QStringLiteral("sqlite|") + archivo;
    return QStringLiteral("%1|%2|%3").arg(datos.MotorBase(), datos.Servidor(), datos.BaseDatos());
}

}  // namespace

SenalDeVida::SenalDeVida(AccesoDatos& datos, quint64 numero) : datos_(datos), numero_(numero) {
    const bool nuevo = numero_ == 0;
    if (nuevo) numero_ = NumeroNuevo();
    const QString archivo = ArchivoSqlite(datos);
    if (!archivo.isEmpty()) {
        base_ = archivo;
        archivo_ = AbrirArchivoSenales(archivo, true);
        if (archivo_ < 0) return;
        // A number some live run holds already is drawn again: two live runs never share one.
        for (int intento = 0; intento < 64; ++intento) {
            struct flock l = Candado(F_WRLCK, numero_);
            if (::fcntl(archivo_, F_OFD_SETLK, &l) == 0) {
                tomada_ = true;
                return;
            }
            if (!nuevo || (errno != EAGAIN && errno != EACCES)) return;
            numero_ = NumeroNuevo();
        }
        return;
    }
    if (EnServidor(datos)) {
        for (int intento = 0; intento < 64 && !tomada_; ++intento) {
            tomada_ = TomarEnServidor(datos, numero_);
            if (!tomada_ && !nuevo) return;
            if (!tomada_) numero_ = NumeroNuevo();
        }
    }
}

SenalDeVida::~SenalDeVida() {
    if (archivo_ >= 0) {
        ::close(archivo_);   // its lock goes with the descriptor
    } else if (tomada_ && EnServidor(datos_)) {
        try {
            datos_.Ejecutar(QStringLiteral("EXEC sp_releaseapplock @Resource = ") +
                            AccesoDatos::ValorSql(NombreAplicacion(numero_), MarcaSql::Texto) +
                            QStringLiteral(", @LockOwner = 'Session'"));
        } catch (const ErrorVB&) {
            datos_.Errores().Clear();   // the lock ends with the session in any case
        }
    }
}

bool SenalDeVida::Vigente() const {
    if (archivo_ < 0 || !tomada_) return true;
    struct stat abierto {}, enCarpeta {};
    return ::fstat(archivo_, &abierto) == 0 && ::lstat(RutaSenales(base_).constData(), &enCarpeta) == 0 &&
           abierto.st_dev == enCarpeta.st_dev && abierto.st_ino == enCarpeta.st_ino;
}

QString SenalDeVida::Corrida() const {
    return (tomada_ ? QStringLiteral("@") : QStringLiteral("?")) + QString::number(numero_);
}

std::optional<bool> SenalDeVida::Viva(AccesoDatos& datos, quint64 numero) {
    if (numero == 0) return std::nullopt;
    const QString archivo = ArchivoSqlite(datos);
    if (!archivo.isEmpty()) {
        // A descriptor of its own: the test sees every lock but its own, and this run holds none with it. A
        // missing file tells nothing: every run that wrote "@" had it.
        const int fd = AbrirArchivoSenales(archivo, false);
        if (fd < 0) return std::nullopt;
        struct flock l = Candado(F_WRLCK, numero);
        const bool ok = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
        ::close(fd);
        if (!ok) return std::nullopt;
        return l.l_type != F_UNLCK;
    }
    if (EnServidor(datos)) {
        try {
            Recordset rs;
            datos.ObtenerRecordset(QStringLiteral("SELECT APPLOCK_TEST('public', ") +
                                       AccesoDatos::ValorSql(NombreAplicacion(numero), MarcaSql::Texto) +
                                       QStringLiteral(", 'Exclusive', 'Session') AS libre"),
                                   rs, 0, 1);
            if (!rs.HayFila()) return std::nullopt;
            return vb::Val(rs.Texto(0)) == 0;
        } catch (const ErrorVB&) {
            datos.Errores().Clear();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString Propietario(const QString& equipo, const QString& usuario) { return equipo + QLatin1Char('|') + usuario; }

QString PropietarioCorrida(const QString& equipo, const QString& usuario, const QString& corrida) {
    return Propietario(equipo, usuario) + QLatin1Char('|') + corrida;
}

quint64 NumeroDeEsteProceso() {
    static const quint64 propio = NumeroNuevo();
    return propio;
}

QString Corrida(AccesoDatos& datos) {
    // Not connected, nothing can be written under it, and no lock can be taken.
    if (!datos.Conectado()) return QStringLiteral("?") + QString::number(NumeroDeEsteProceso());
    auto& senales = Senales();
    const QString archivo = ArchivoSqlite(datos);
    const QString clave = ClaveBase(datos, archivo);
    // A database file that is gone (a copy replaced, a test's) no longer needs its lock.
    for (auto i = senales.begin(); i != senales.end();) {
        if (i.key() != clave && !i->archivo.isEmpty() && !QFile::exists(i->archivo)) {
            delete i->senal;
            i = senales.erase(i);
        } else {
            ++i;
        }
    }
    auto it = senales.find(clave);
    if (it != senales.end() && !it->senal->Vigente()) {
        // Its lock file was replaced (deleted and made again): the lock is taken again on the one in place.
        const quint64 numero = it->senal->Numero();
        delete it->senal;
        it->senal = new SenalDeVida(datos, numero);
    }
    if (it == senales.end()) {
        // One number for the whole run, on every database it uses, unless a live run holds it there.
        auto* senal = new SenalDeVida(datos, NumeroDeEsteProceso());
        if (!senal->Tomada() && (!archivo.isEmpty() || EnServidor(datos))) {
            delete senal;
            senal = new SenalDeVida(datos);
        }
        it = senales.insert(clave, {archivo, senal});
    } else if (EnServidor(datos) && it->senal->Tomada()) {
        // A session opened anew has lost its application lock: it is taken again before a row names it.
        if (!TomarEnServidor(datos, it->senal->Numero()))
            return QStringLiteral("?") + QString::number(it->senal->Numero());
    }
    return it->senal->Corrida();
}

QString DeEsteProceso(const QString& usuario) {
    return PropietarioCorrida(gTerminal().NombreEquipo(), usuario, Corrida(gDatos()));
}

bool MismoTitular(const QString& a, const QString& b) {
    if (vb::IgualTexto(vb::RTrim(a), vb::RTrim(b))) return true;
    const Dueno da = LeerDueno(a), db = LeerDueno(b);
    return da.numero != 0 && da.numero == db.numero && vb::IgualTexto(da.base, db.base);
}

bool Abandonada(AccesoDatos& datos, const QString& titular, const QString& propietario) {
    if (vb::Trim(titular).isEmpty() || MismoTitular(titular, propietario)) return false;
    // Whoever it was: the lock lives on the database, so its absence proves the run gone for every run of
    // every workstation that shares the database.
    const Dueno t = LeerDueno(titular);
    if (!t.conSenal) return false;
    const std::optional<bool> viva = SenalDeVida::Viva(datos, t.numero);
    return viva.has_value() && !*viva;
}

QString ParaMostrar(const QString& titular) { return LeerDueno(titular).base; }

}  // namespace titular

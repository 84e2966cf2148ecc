#include "framework/Estadisticas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/ArchivoIni.h"
#include "core/FuncionesSqlite.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/CarpetaAplicacion.h"
#include "framework/Configuracion.h"
#include "framework/LineaComandos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bracketed SQL Server name ("]" doubled), for names that go into the administrator's script.
QString Corchetes(const QString& nombre) {
    QString n = nombre;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QString CarpetaPrograma() {
    const QString c = CarpetaAplicacion();
    return c.isEmpty() ? gUtil().CarpetaDeRuta(QCoreApplication::applicationDirPath()) : c;
}

// The timeout stored in the statistics database: its leading number, rounded half to even. Throws (error
// 6) for a number past 16 bits, which leaves the default.
int TiempoEsperaLeido() {
    const QString valor = CfgQV(QStringLiteral("TimeOut"));
    return vb::CInt(vb::Val(valor));
}

// True when the timeout's row already holds what a start with no usable timeout writes: every later
// start then skips a write (and its wait for the disk) that would change nothing. A failed read writes.
bool TiempoEsperaGuardadoEnCero() {
    // Another configuration table: written as always.
    if (!vb::Trim(gTablaConfiguracion).isEmpty() && gTablaConfiguracion != QLatin1String("TA_CONFIGURACION"))
        return false;
    try {
        AccesoDatos& est = gDatosEstadisticas();
        Recordset rs;
        est.ObtenerRecordset(QStringLiteral("SELECT CLAVE, VALOR, Grupo, PoliticaNegocio FROM TA_CONFIGURACION "
                                            "WHERE CLAVE = 'TIMEOUT'"),
                             rs, 0, 1);
        const QVariant politica = rs.HayFila() ? rs.Valor(QStringLiteral("PoliticaNegocio")) : QVariant();
        const bool igual = rs.HayFila() && rs.Valor(QStringLiteral("CLAVE")).toString() == QLatin1String("TIMEOUT") &&
                           rs.Valor(QStringLiteral("VALOR")).toString() == QLatin1String("0") &&
                           rs.Valor(QStringLiteral("Grupo")).toString() == QLatin1String("BaseDeDatos") &&
                           !politica.isNull() && politica.toString() == QLatin1String("0");
        est.CerrarRecordset(rs);
        return igual;
    } catch (...) {
        return false;   // not read: the row is written as on a first start, which loses nothing
    }
}

// Writes the file `ruta` of a folder others may write (the temporary folder): made under a name of its own,
// exclusively and readable by its owner only, and renamed into place whole, so that a link planted under the
// name is replaced, never followed. A link, folder or anything but a plain file standing under the name is left
// as it is and nothing is written. False (logged) when it was not written.
bool EscribirArchivoPrivado(const QString& ruta, const QByteArray& texto) {
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        qWarning("No se escribe \"%s\": no es un archivo común", nombre.constData());
        return false;
    }
    QByteArray temporal = nombre + ".XXXXXX";
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) {
        qWarning("No se escribe \"%s\": %s", nombre.constData(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (qsizetype hecho = 0; ok && hecho < texto.size();) {
        const ssize_t n = ::write(fd, texto.constData() + hecho, static_cast<size_t>(texto.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        hecho += n > 0 ? n : 0;
    }
    const int motivoEscritura = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporal.constData(), nombre.constData()) == 0) return true;
    const int motivo = ok ? errno : motivoEscritura;
    ::unlink(temporal.constData());
    qWarning("No se escribe \"%s\": %s", nombre.constData(), std::strerror(motivo));
    return false;
}

bool CrearBaseEstadisticasSqlite(const QString& ruta) {
    if (QFileInfo::exists(ruta)) return true;
    const QString script = ScriptEstadisticasSqlite();
    if (script.isEmpty()) return false;
    QString error;
    // Another workstation starting at the same moment may have put it in place first: that one is used.
    return FuncionesSqlite::CrearBaseSqlite(ruta, {script}, &error) || QFileInfo::exists(ruta);
}

}  // namespace

void NoHacerNada(const QString& ruta) { (void)ruta; }

QString RutaBaseEstadisticasSqlite(const QString& baseEmpresa) {
    if (!AccesoDatos::EsArchivoSqlite(baseEmpresa)) return QString();
    QString ruta = baseEmpresa.trimmed();
    if (ruta.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        ruta = ruta.mid(5);
        const int q = ruta.indexOf(QLatin1Char('?'));
        if (q >= 0) ruta.truncate(q);
        if (ruta.startsWith(QLatin1String("//"))) {   // file://host/path: the host part goes
            const int barra = ruta.indexOf(QLatin1Char('/'), 2);
            ruta = barra >= 0 ? ruta.mid(barra) : QString();
        }
    }
    if (ruta.isEmpty() || ruta == QLatin1String(":memory:")) return QString();
    const QFileInfo fi(ruta);
    QString nombre = fi.fileName();
    for (const char* ext : {".db", ".sqlite"})
        if (nombre.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
            nombre.chop(static_cast<int>(qstrlen(ext)));
            break;
        }
    return QDir(fi.path()).filePath(nombre + QStringLiteral(".estadisticas.db"));
}

QString ScriptEstadisticasSqlite() {
    const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QStringList candidatos;
    if (!app.isEmpty())
        candidatos << app + QStringLiteral("/estadisticas.sql") << app + QStringLiteral("/db/estadisticas.sql")
                   << app + QStringLiteral("/../share/relvanta/estadisticas.sql");
#ifdef RV_SOURCE_DIR
    candidatos << QStringLiteral(RV_SOURCE_DIR "/db/estadisticas.sql");
#endif
    for (const QString& c : candidatos)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
    return QString();
}

LoginEstadisticas LeerLoginEstadisticas() {
    LoginEstadisticas l;
    const QString seccion = QStringLiteral("Estadisticas");
    l.usuario = vb::Trim(gIni().LeerValor(QLatin1String(ArchivoIniPrograma), seccion, QStringLiteral("Usuario")));
    const QString codificada =
        vb::Trim(gIni().LeerValor(QLatin1String(ArchivoIniPrograma), seccion, QStringLiteral("UserPassWord")));
    if (!codificada.isEmpty()) l.clave = gUtil().Decodificar(codificada);
    return l;
}

QString TextoScriptCreacion(const QString& baseDatos, const QString& login) {
    const QString fin = QStringLiteral("\r\n");
    const QString finLargo = QStringLiteral("\r\r\n");
    const QString base = Corchetes(baseDatos);
    const QString usuario = login.trimmed().isEmpty() ? QStringLiteral("$(UsuarioEstadisticas)") : Corchetes(login);
    QString s;
    s += QStringLiteral("Create Database ") + base + QStringLiteral(" COLLATE Latin1_General_CI_AI ") + finLargo;
    s += QStringLiteral("GO") + finLargo;
    s += QStringLiteral("USE ") + base + finLargo;
    // The password is the administrator's: sqlcmd -v ClaveEstadisticas="..." -i CDB7.SQL
    s += QStringLiteral("CREATE LOGIN ") + usuario + QStringLiteral(" WITH PASSWORD = N'$(ClaveEstadisticas)', "
                                                                   "DEFAULT_DATABASE = ") +
         base + fin;
    s += QStringLiteral("CREATE USER ") + usuario + QStringLiteral(" FOR LOGIN ") + usuario + fin;
    s += QStringLiteral("ALTER ROLE db_datareader ADD MEMBER ") + usuario + fin;
    s += QStringLiteral("ALTER ROLE db_datawriter ADD MEMBER ") + usuario + fin;
    return s;
}

void CreaBaseDeDatos(const QString& servidor, const QString& login, const QString& clave, QString& baseDatos) {
    const QString esquema = CarpetaPrograma() + QStringLiteral("completoqve.sql");
    if (!QFileInfo::exists(esquema)) {
        ServicioMensajes::MsgBox(QStringLiteral("No se encuentra el archivo ") + esquema +
                                     QStringLiteral(", Por favor, ingrese la ruta donde se encuentra! "),
                                 vb::vbOKOnly, QCoreApplication::applicationName());
        return;
    }
    baseDatos = vb::Trim(baseDatos);

    QString carpeta = vb::Trim(qEnvironmentVariable("TEMP"));
    if (carpeta.isEmpty()) carpeta = gTerminal().CarpetaTemporal();
    const QString script = gUtil().CarpetaDeRuta(carpeta) + QStringLiteral("CDB7.SQL");
    if (EscribirArchivoPrivado(script, TextoScriptCreacion(baseDatos, login).toUtf8()))
        NoHacerNada(script);

    // The statistics connection is optional: what fails here is logged, and a connection that did not
    // open ends the procedure.
    const ServicioError alRegistro = SoloAlRegistro(QStringLiteral("CreaBaseDeDatos"));
    AccesoDatos& est = gDatosEstadisticas();
    EjecutarPasos({{[&] { est.Desconectar(); }}}, alRegistro);
    est.setUsuario(login);
    est.setBaseDatos(baseDatos);
    est.setClave(clave);
    est.setServidor(NombreServidor(servidor));
    EjecutarPasos({{[&] { est.Conectar(false, 3, QString(), false, true); }}}, alRegistro);
    if (!est.Conectado()) return;
    EjecutarPasos({{[&] { est.EstablecerBaseDefecto(baseDatos); }}}, alRegistro);
    NoHacerNada(esquema);
}

void CreaUsuarioBase(const QString& baseDatos, const QString& login, const QString& clave, AccesoDatos* instancia) {
    AccesoDatos& datos = instancia ? *instancia : gDatos();
    if (datos.Motor() != MotorDatos::SqlServer) return;
    // Only the database's presence is asked; no login, user or role is created by the program. A failure is
    // logged: the statistics connection tried next tells for itself whether there is a database.
    const bool hecho = EjecutarPasos({{[&] {
                                          Recordset rs;
                                          datos.ObtenerRecordset(QStringLiteral("SELECT DB_ID(") +
                                                                     AccesoDatos::ValorSql(baseDatos, MarcaSql::Texto) +
                                                                     QStringLiteral(") AS ID"),
                                                                 rs);
                                          const bool falta = !rs.HayFila() || rs.EsNulo(QStringLiteral("ID"));
                                          datos.CerrarRecordset(rs);
                                          if (falta) {
                                              QString base = baseDatos;
                                              CreaBaseDeDatos(datos.Servidor(), login, clave, base);
                                          }
                                      }}},
                                     SoloAlRegistro(QStringLiteral("CreaUsuarioBase"), vb::vbAbort));
    if (!hecho)
        datos.Errores().Clear();
}

void ConectarEstadisticas() { ConectarEstadisticas(QString()); }

void ConectarEstadisticas(const QString& claveEmpresa) {
    gTimeOut = TiempoEsperaPorDefecto;
    AccesoDatos& est = gDatosEstadisticas();
    AccesoDatos& datos = gDatos();
    // The statistics connection is optional: what fails here is logged, and a connection that did not
    // open ends the procedure.
    const ServicioError alRegistro = SoloAlRegistro(QStringLiteral("ConectarEstadisticas"));
    EjecutarPasos({{[&] { if (est.Conectado()) est.Desconectar(); }}}, alRegistro);

    LoginEstadisticas login = LeerLoginEstadisticas();
    const bool loginPropio = !login.usuario.isEmpty();
    EjecutarPasos({{[&] { CreaUsuarioBase(QLatin1String(NombreBaseEstadisticas), login.usuario, login.clave); }}},
                  alRegistro);

    EjecutarPasos({{[&] {
        est.setProveedorDatos(datos.MotorBase());
        est.setServidor(datos.Servidor());
        if (datos.Motor() == MotorDatos::SQLite) {
            const QString ruta = RutaBaseEstadisticasSqlite(datos.BaseDatos());
            if (ruta.isEmpty()) return;
            // What a run killed while it built the file left beside the company file goes first.
            FuncionesSqlite::LimpiarCreacionesAbandonadas(ruta);
            if (!CrearBaseEstadisticasSqlite(ruta)) return;
            // One another user made there before the program did (in a folder others may write) is theirs, not
            // the program's: it is left out, as without statistics.
            const char* empresa = datos.ManejadorSqlite() ? sqlite3_db_filename(datos.ManejadorSqlite(), "main") : nullptr;
            if (const auto dueno = archivo_comun::DuenoAjeno(ruta, empresa ? QString::fromUtf8(empresa) : datos.BaseDatos())) {
                qWarning("ConectarEstadisticas; el programa sigue sin estadísticas: \"%s\" es del usuario %s, que no "
                         "podría escribir la base de datos",
                         qUtf8Printable(ruta), qUtf8Printable(archivo_comun::NombreDeUsuario(*dueno)));
                return;
            }
            est.setBaseDatos(ruta);
            est.ExigirTablas({QStringLiteral("TA_CONFIGURACION")}, QStringLiteral("una base de estadísticas de este programa"));
        } else {
            est.setBaseDatos(QLatin1String(NombreBaseEstadisticas));
        }
        est.setUsuario(loginPropio ? login.usuario : datos.Usuario());
        est.setClave(loginPropio ? login.clave : claveEmpresa);
        login.clave.clear();
        est.Conectar(false, 3, QString(), true, false);
    }}}, alRegistro);
    if (!est.Conectado()) {
        // Optional, but the log says why it is left out (a fifo where its journal goes, ...).
        if (!est.Errores().Vacia())
            qWarning("ConectarEstadisticas; el programa sigue sin estadísticas: %s",
                     qUtf8Printable(est.Errores().Item(est.Errores().Count() - 1).Descripcion));
        return;
    }

    EjecutarPasos({{[&] {
        if (est.Motor() != MotorDatos::SQLite) est.EstablecerBaseDefecto(QLatin1String(NombreBaseEstadisticas));
    }}}, alRegistro);
    // A timeout that cannot be read or stored is logged, and the default stands.
    EjecutarPasos({{[&] {
                      const int leido = TiempoEsperaLeido();
                      gTimeOut = leido;
                      if (leido == 0 && !TiempoEsperaGuardadoEnCero())
                          GrabaCfgQV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
                  }}},
                  alRegistro);
    // A negative number of seconds means nothing: the default, as for 0.
    if (gTimeOut <= 0) gTimeOut = TiempoEsperaPorDefecto;
}

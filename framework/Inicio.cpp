#include "framework/Inicio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/AccesoDatos.h"
#include "components/Reportes.h"
#include "core/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/Busquedas.h"
#include "framework/ComprobacionBase.h"
#include "framework/Configuracion.h"
#include "framework/ControlAcceso.h"
#include "framework/Estadisticas.h"
#include "framework/LineaComandos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Salida.h"
#include "core/Vb.h"

namespace {

QString& Ayuda() {
    static QString a;
    return a;
}

// Tables every company database of the program holds (its configuration, access log and surveys).
QStringList TablasEmpresa() {
    return {QStringLiteral("TA_CONFIGURACION"), QStringLiteral("Control_Acceso"), QStringLiteral("V_MV_RELVANTA")};
}

// A step of the start-up that failed: what was being done and why.
struct PasoFallido {
    QString paso;
    QString motivo;
};

template <typename F>
void PasoInicio(const char* nombre, F&& accion) {
    try {
        accion();
    } catch (const ErrorVB& e) {
        throw PasoFallido{QString::fromUtf8(nombre), e.Descripcion};
    } catch (const std::exception& e) {
        throw PasoFallido{QString::fromUtf8(nombre), QString::fromUtf8(e.what())};
    }
}

// A start-up that goes on with defaults says so, instead of running as if all were set.
void AvisarPasoFallido(const PasoFallido& f) {
    ServicioMensajes::MsgBox(QStringLiteral("No se pudo completar el inicio del sistema (") + f.paso +
                                 QStringLiteral("): ") + f.motivo +
                                 QStringLiteral("\nEl programa sigue, pero puede faltar parte de la configuración."),
                             vb::vbExclamation, QStringLiteral("Aviso al Operador"));
}

QString SeccionIni(bool limitar) {
    QString s = vb::UCase(gTerminal().NombreEquipo()) + QLatin1Char('|') + vb::UCase(gTerminal().IdentificadorSesion());
    if (limitar && vb::Trim(s).size() > 50) s = s.left(50);
    return s;
}

// The INI variant: the connection read from the workstation's section "<...>BaseDeDatos".
QString ComandoDesdeIni() {
    const QString seccion = SeccionIni(false) + QStringLiteral("BaseDeDatos");
    const QString ini = QLatin1String(ArchivoIniPrograma);
    Utilidades& u = gUtil();
    const QString servidor = gIni().LeerValor(ini, seccion, QStringLiteral("Servidor"), QString());
    const QString base = gIni().LeerValor(ini, seccion, QStringLiteral("DbName"), QString());
    // No built-in login: the installation writes both, encoded.
    const QString usuario = u.Decodificar(gIni().LeerValor(ini, seccion, QStringLiteral("Usuario"), QString()));
    const QString clave = u.Decodificar(gIni().LeerValor(ini, seccion, QStringLiteral("UserPassWord"), QString()));
    auto limpio = [&](const QString& t) { return u.QuitarCaracteres(t, QStringLiteral("|")); };
    return QStringLiteral("@server=") + limpio(servidor) + QStringLiteral("; @dbname= ") + limpio(base) +
           QStringLiteral("; @usuario= ") + limpio(usuario) + QStringLiteral("; @Password= ") + limpio(clave) +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;tarvex@");
}

// Second half of the start-up; `recienConectado` when the connection was opened by this call.
void CompletarInicio(bool recienConectado, const QString& clave) {
    AccesoDatos& datos = gDatos();
    try {
        if (recienConectado) {
            // First, so that it runs while the rest of the start-up does.
            IniciarComprobacionBase(datos);
            PasoInicio("conexión de estadísticas", [&] { ConectarEstadisticas(clave); });
            gUsuario = datos.Usuario();
            PasoInicio("tiempo de espera", [&] {
                datos.setTiempoEsperaComando(gTimeOut);
                datos.setLecturaSinConfirmar(true);
            });
        }
        if (!datos.BaseDatos().isEmpty()) {
            // The report text never carries the password.
            gCadenaDsn = QStringLiteral("DSN=") + datos.BaseDatos() + QStringLiteral("; UID=") + datos.Usuario();
            PasoInicio("base de datos por omisión", [&] { datos.EstablecerBaseDefecto(datos.BaseDatos()); });
            PasoInicio("archivo de consultas", [&] {
                gConsultas().ModoDefiniciones = true;
                PrepararArchivoBusquedas(CarpetaAplicacion());
            });
            PasoInicio("configuración", [&] {
                if (!CargaConfiguracion(CarpetaAplicacion()))
                    throw ErrorVB(0, QStringLiteral("no se pudieron leer todas las claves de configuración"));
            });
        }
    } catch (const PasoFallido& f) {
        AvisarPasoFallido(f);
    }
    // Made whenever the start-up gets this far; a refusal ends the process from inside.
    ControlAcceso(QString());
}

}  // namespace

void AdelantarComprobacionArchivo() {
    QString texto = LineaComandosProceso();
    ParametrosInicio p = LeerLineaComandos(texto);
    texto.fill(QLatin1Char('\0'));
    p.clave.fill(QLatin1Char('\0'));
    const QString base = p.baseDatos.trimmed();
    // A plain path only: a URI's file is found by the connection itself.
    if (AccesoDatos::EsArchivoSqlite(base) && !base.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        AdelantarComprobacionBase(base);
}

void AnticiparConexiones(const QString& comando) {
    QString texto = comando.isEmpty() ? LineaComandosProceso() : comando;
    ParametrosInicio p = LeerLineaComandos(texto);
    texto.fill(QLatin1Char('\0'));
    p.clave.fill(QLatin1Char('\0'));
    if (!AccesoDatos::EsArchivoSqlite(p.baseDatos))
        return;
    gDatos().AnticiparApertura(p.baseDatos);
    const QString estadisticas = RutaBaseEstadisticasSqlite(p.baseDatos);
    // A missing one is made by the start-up first.
    if (!estadisticas.isEmpty() && QFileInfo(estadisticas).isFile())
        gDatosEstadisticas().AnticiparApertura(estadisticas);
}

QString ArchivoAyuda() { return Ayuda(); }

QString LineaComandosProceso() {
    if (QCoreApplication::instance()) return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    QFile f(QStringLiteral("/proc/self/cmdline"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QList<QByteArray> partes = f.readAll().split('\0');
    while (!partes.isEmpty() && partes.last().isEmpty()) partes.removeLast();
    QStringList r;
    for (int i = 1; i < partes.size(); ++i) r << QString::fromLocal8Bit(partes[i]);
    return r.join(QLatin1Char(' '));
}

QString TextoVersion() {
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d+)\.(\d+)\.(\d+))"));
    QString v = QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    QRegularExpressionMatch m = re.match(v);
    if (!m.hasMatch()) m = re.match(QLatin1String(VersionPrograma));
    return QStringLiteral("V.") + QString::number(m.captured(1).toLongLong()) + QLatin1Char('.') +
           QString::number(m.captured(2).toLongLong()) + QLatin1Char('.') + QString::number(m.captured(3).toLongLong());
}

void IniciaSistema(bool permitirIni, const QString& comando, QString& cadenaConexion, int ubicacionCursor) {
    AccesoDatos& datos = gDatos();
    QString texto;
    try {
        PasoInicio("carpeta del programa", [&] {
            TomarCarpetaAplicacion();
            Ayuda() = CarpetaAplicacion() + QStringLiteral("htmlhelp/tarvexion.chm");
        });
        gColorLetra = 0x000000;   // black
        gColorFondo = 0xFFFFFF;   // white

        texto = comando.isEmpty() ? LineaComandosProceso() : comando;
        if (vb::Trim(texto).isEmpty() && permitirIni) PasoInicio("archivo INI", [&] { texto = ComandoDesdeIni(); });

        PasoInicio("sección del archivo INI", [&] {
            gSeccionIni = SeccionIni(true);
            gFlatToolbars = vb::Val(gIni().LeerValor(QLatin1String(ArchivoIniPrograma), gSeccionIni,
                                                     QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        });
    } catch (const PasoFallido& f) {
        AvisarPasoFallido(f);
        return;
    }

    if (datos.Conectado()) {
        CompletarInicio(false, QString());
        return;
    }

    ParametrosInicio p = LeerLineaComandos(texto);
    texto.fill(QLatin1Char('\0'));
    OcultarClaveDelProceso();
    gParametroAdicional = p.parametroAdicional;
    gMenu = p.menu;
    gUsuario = p.usuarioLogeado;
    gCaja = p.caja;

    // Nothing to connect to: said so plainly, rather than a login for no database and the driver's own words.
    if (cadenaConexion.trimmed().isEmpty() && !NombraConexion(p)) {
        p.clave.fill(QLatin1Char('\0'));
        ServicioMensajes::MsgBox(AvisoSinConexion(), vb::vbCritical, QStringLiteral("Error de conexión"));
        TerminarProceso(1);
        return;
    }
    QString servidor = p.servidor;
    if (!vb::Trim(servidor).isEmpty() && servidor.startsWith(QLatin1Char('#'))) {
        servidor = servidor.mid(1);
        // The password goes to the connection through its property, never into a text that is kept.
        if (cadenaConexion.isEmpty())
            cadenaConexion = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + p.baseDatos +
                             QStringLiteral(";User Id=") + p.usuario + QLatin1Char(';');
    }
    // A file that is not one of this program's company databases is refused before anything is written to it.
    datos.ExigirTablas(TablasEmpresa(), QStringLiteral("una base de datos de empresa de este programa"));
    datos.setUsuario(p.usuario);
    datos.setBaseDatos(p.baseDatos);
    datos.setClave(p.clave);
    datos.setServidor(NombreServidor(servidor));

    const bool pedirLogin = vb::Trim(p.servidor).isEmpty() || vb::Trim(p.usuario).isEmpty();
    bool conectado = false;
    QString fallo;
    try {
        conectado = datos.Conectar(pedirLogin, ubicacionCursor, cadenaConexion, true, false);
        if (!conectado && !datos.Errores().Vacia())
            fallo = datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
    } catch (const ErrorVB& e) {
        fallo = e.Descripcion;
    } catch (const std::exception& e) {
        fallo = QString::fromUtf8(e.what());
    }
    if (!conectado || !datos.Conectado()) {
        p.clave.fill(QLatin1Char('\0'));
        // The statistics file opened ahead is closed before the reason is shown (the process then ends without
        // closing anything): its side files go with it, and a refused start leaves nothing behind.
        LiberarDatosEstadisticas();
        if (!fallo.isEmpty())
            ServicioMensajes::MsgBox(fallo, vb::vbCritical, QStringLiteral("Error de conexión"));
        TerminarProceso(1);
        return;
    }
    CompletarInicio(true, p.clave);
    p.clave.fill(QLatin1Char('\0'));
}

// Start-up to the window shown, on the demo database: the real survey window built and shown offscreen
// (its load runs the whole start-up from the process's command line: connection, statistics database,
// configuration, access check and entry row, lists and groups, next number), on a copy of the demo database
// made by relvanta-creardb from db/schema.sql and db/demo.sql. Beside it, in the same run: opening the
// same file and running the plain queries that read what the start-up reads.
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "components/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "framework/Inicio.h"
#include "framework/ModGlobal.h"
#include "framework/Senales.h"
#include "platform/Eventos.h"
#include "platform/Prompt.h"
#include "vouchers/totals/ClasesPrecio.h"
#include "survey/frmRelvanta.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using medicion::BaseCruda;
using medicion::Par;

struct Entorno {
    QTemporaryDir datos, programa, config;
    QString ruta;
};

Entorno& E() {
    static Entorno e;
    return e;
}

// The demo database as `make demo-db` makes it.
void CrearDemo() {
    E().ruta = E().datos.filePath(QStringLiteral("demo.db"));
    const int codigo = QProcess::execute(QStringLiteral(RV_CREARDB),
                                         {E().ruta, QStringLiteral(RV_SOURCE_DIR "/db/schema.sql"),
                                          QStringLiteral(RV_SOURCE_DIR "/db/demo.sql")});
    if (codigo != 0) {
        std::fprintf(stderr, "relvanta-creardb failed (%d)\n", codigo);
        std::abort();
    }
}

// Messages shown by the starts so far (none is expected).
size_t gAvisos = 0;

void Restablecer() {
    gAvisos += ServicioMensajes::Mostrados().size();
    CerrarAlRecibirSenal(nullptr);
    LiberarDatos();
    LiberarDatosEstadisticas();
    RestablecerValoresGlobales();
    OlvidarAvisosClasePrecio();
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    FijarCarpetaAplicacion(E().programa.path());
    gIni().FijarCarpetaConfiguracion(E().config.path());
    gConsultas().FijarArchivoDefiniciones(QString());
    ServicioMensajes::LimpiarMostrados();
}

void Cerrar(std::unique_ptr<frmRelvanta>& v) {
    if (v && !v->Descargada())
        v->close();
    v.reset();
    DoEvents();
}

// The window built and shown as main() shows it; false when the start-up did not reach a shown window.
bool Arrancar(std::unique_ptr<frmRelvanta>& v) {
    v = std::make_unique<frmRelvanta>();
    v->Show();
    DoEvents();
    return !v->Descargada() && gDatos().Conectado() && v->isVisible();
}

// What the start-up reads, read plainly: the configuration keys, the user's grant, the sale lists, the
// highest stored number and its reservation row.
void LecturasPlanas() {
    BaseCruda b(E().ruta);
    b.Leer(QStringLiteral("SELECT CLAVE, VALOR, valoraux FROM TA_CONFIGURACION"));
    b.Leer(QStringLiteral("SELECT TA_MENU.Nombre FROM TA_TAREAS JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                          "WHERE TA_TAREAS.USUARIO = 'demo' AND TA_MENU.Proceso LIKE '%relvanta%'"));
    b.Leer(QStringLiteral("SELECT IdLista, nombre, Grupo FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = 'V'"));
    const qint64 mayor = b.Numero(QStringLiteral("SELECT MAX(IdRelvanta) FROM V_MV_RELVANTA"));
    b.Leer(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND SUCURSAL = '0001' AND NUMERO = '%1'")
               .arg(mayor + 1, 8, 10, QLatin1Char('0')));
}

void BM_InicioHastaVentana(benchmark::State& state) {
    std::unique_ptr<frmRelvanta> ventana;
    // Once before timing: the statistics database beside the company one is made on the first start.
    Restablecer();
    if (!Arrancar(ventana)) {
        state.SkipWithError("the start-up did not show the window");
        return;
    }
    Par par;
    bool ok = true;
    for (auto _ : state) {
        medicion::Iteracion(
            state, par, [] { LecturasPlanas(); }, [&] { ok = Arrancar(ventana) && ok; },
            [&] {
                Cerrar(ventana);
                Restablecer();
            });
        if (!ok) {
            state.SkipWithError("the start-up did not show the window");
            break;
        }
    }
    Cerrar(ventana);
    Restablecer();
    if (gAvisos > 0)
        state.SkipWithError("the start-up showed a message");
    medicion::Informar(state, par, "inicio");
}
BENCHMARK(BM_InicioHastaVentana)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Settings, window places and pick-list definitions go to temporary folders, never the user's.
    qputenv("XDG_CONFIG_HOME", E().config.path().toLocal8Bit());
    CrearDemo();
    // The window's load takes its connection from the process's command line, as the program does.
    static QByteArray nombre("relvanta");
    static QByteArray linea = (QStringLiteral("@Server=local;@DbName=") + E().ruta +
                               QStringLiteral(";@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;"))
                                  .toLocal8Bit();
    static int qargc = 2;
    static char* qargv[] = {nombre.data(), linea.data(), nullptr};
    QApplication app(qargc, qargv);
    medicion::SilenciarAvisosQt();
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));
    ServicioMensajes::Guionizar();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LiberarDatos();
    LiberarDatosEstadisticas();
    medicion::ImprimirResumen("Start-up to the window shown (demo database)");
    return 0;
}

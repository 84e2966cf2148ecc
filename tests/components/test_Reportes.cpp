// The report component with a small layout of the test's own: formulas, the selection and its formula
// text, the messages of a report that cannot be made, the PDF file and the preview through the dialog runner.
#include <gtest/gtest.h>

#include "core/AccesoDatos.h"
#include "core/ArchivoPrivado.h"
#include "components/Reportes.h"
#include "platform/Dialogos.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "support/ArchivoAjeno.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/EscritoresMuertos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the layout saw when it was loaded, and how it fails on demand: selection 0 has no record,
// selection 13 fails in the database, selection 7 paints the file but fails painting the preview.
struct Visto {
    ParametrosReporte parametros;
    int cargas = 0;
};
Visto g_visto;

class ReportePrueba : public DefinicionReporte {
public:
    QString Cargar(AccesoDatos& datos, const ParametrosReporte& p) override {
        g_visto.parametros = p;
        ++g_visto.cargas;
        if (!p.seleccion)
            return QStringLiteral("Falta la selección.");
        if (p.seleccion->valor == 0)
            return QStringLiteral("No existe el registro 0.");
        if (p.seleccion->valor == 13)
            datos.Ejecutar(QStringLiteral("SELECT * FROM TablaQueNoExiste"));
        paginas_ = static_cast<int>(p.seleccion->valor);
        titulo_ = p.Formula(QStringLiteral("Titulo"));
        return QString();
    }
    QPageLayout Pagina() const override {
        return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
    QString Titulo() const override { return titulo_; }
    int Imprimir(QPainter& p, QPagedPaintDevice& d) override {
        if (paginas_ == 7 && dynamic_cast<QPrinter*>(&d))
            throw ErrorVB(ErrNum::SubindiceNoValido, QStringLiteral("Fila fuera de la grilla"));
        if (paginas_ == 8)
            throw ErrorVB(ErrNum::SubindiceNoValido, QStringLiteral("Columna fuera de la grilla"));
        for (int n = 0; n < paginas_; ++n) {
            if (n > 0)
                d.newPage();
            p.drawText(QPointF(100, 100), QStringLiteral("%1 - pagina %2").arg(titulo_).arg(n + 1));
        }
        return paginas_;
    }

private:
    int paginas_ = 1;
    QString titulo_;
};

bool EsPdf(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

class ReportesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AplicacionDePrueba();
        RegistrarReporte(QStringLiteral("RP_PRUEBA"), [] { return std::make_unique<ReportePrueba>(); });
    }
    void SetUp() override {
        ASSERT_TRUE(base.Valida()) << qPrintable(base.Error());
        ASSERT_TRUE(salida.isValid());
        datos = base.Abrir();
        ASSERT_TRUE(datos);
        reportes.setDatos(datos.get());
        reportes.setCarpetaSalida(salida.path());
        ServicioMensajes::Guionizar();
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
        g_visto = Visto();
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ServicioMensajes::DejarDeGuionizar();
    }
    QStringList Archivos() const { return QDir(salida.path()).entryList(QDir::Files); }

    BaseDePrueba base;
    QTemporaryDir salida;
    std::unique_ptr<AccesoDatos> datos;
    Reportes reportes;
};

TEST(ReportesSeleccion, SoloLaFormaCampoIgualNumero) {
    struct Caso {
        const char* formula;
        bool aceptada;
        const char* campo;
        qint64 valor;
    };
    const Caso casos[] = {
        {"{V_MV_RELVANTA.IDRELVANTA} =12", true, "V_MV_RELVANTA.IDRELVANTA", 12},
        {"  { IDRELVANTA }= 00000045 ", true, "IDRELVANTA", 45},
        {"{V_MV_RELVANTA.IDRELVANTA} = '12'", false, "", 0},
        {"{V_MV_RELVANTA.IDRELVANTA} = 12 or 1=1", false, "", 0},
        {"{V_MV_RELVANTA.IDRELVANTA} = 12; DELETE FROM V_MV_RELVANTA", false, "", 0},
        {"{V_MV_RELVANTA.IDRELVANTA} = -1", false, "", 0},
        {"{V_MV_RELVANTA.IDRELVANTA} = 1.5", false, "", 0},
        {"{V_MV_RELVANTA.ID RELVANTA} = 1", false, "", 0},
        {"V_MV_RELVANTA.IDRELVANTA = 1", false, "", 0},
        {"{V_MV_RELVANTA.IDRELVANTA} = 1234567890123456789", false, "", 0},
        {"", false, "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formula);
        Reportes r;
        r.SeleccionarRegistros(QStringLiteral("X"), 1);   // a refused formula also drops what was there
        EXPECT_EQ(r.FijarFormulaSeleccion(QString::fromUtf8(c.formula)), c.aceptada);
        ASSERT_EQ(r.Seleccion().has_value(), c.aceptada);
        if (c.aceptada) {
            EXPECT_EQ(r.Seleccion()->campo, QString::fromLatin1(c.campo));
            EXPECT_EQ(r.Seleccion()->valor, c.valor);
        }
    }
}

TEST_F(ReportesTest, FormulasPorNombreSinImportarMayusculasYValoresTalCual) {
    reportes.FijarFormula(QStringLiteral("Titulo"), QStringLiteral("O'Brien ]y[ \"socios\""));
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    EXPECT_EQ(reportes.Formula(QStringLiteral("TITULO")), QStringLiteral("O'Brien ]y[ \"socios\""));
    ASSERT_FALSE(reportes.ExportarPdf(QStringLiteral("rp_prueba")).isEmpty()) << qPrintable(reportes.UltimoError());
    EXPECT_EQ(g_visto.parametros.Formula(QStringLiteral("titulo")), QStringLiteral("O'Brien ]y[ \"socios\""));
    EXPECT_EQ(g_visto.parametros.nombre, QStringLiteral("RP_PRUEBA"));

    reportes.PrepararFormulas();
    EXPECT_EQ(reportes.Formula(QStringLiteral("Titulo")), QString());
    EXPECT_FALSE(reportes.Seleccion().has_value());
}

TEST_F(ReportesTest, PdfEnLaCarpetaDeSalidaConNombreNuevoCadaVez) {
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 3);
    const QString a = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"));
    const QString b = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b) << "a second report never overwrites the first";
    for (const QString& ruta : {a, b}) {
        EXPECT_EQ(QFileInfo(ruta).absolutePath(), QDir(salida.path()).absolutePath());
        EXPECT_TRUE(QFileInfo(ruta).fileName().startsWith(QStringLiteral("RP_PRUEBA_3_"))) << qPrintable(ruta);
        EXPECT_TRUE(ruta.endsWith(QStringLiteral(".pdf")));
        EXPECT_TRUE(EsPdf(ruta));
    }
    EXPECT_EQ(reportes.UltimasPaginas(), 3);
    EXPECT_TRUE(reportes.UltimoError().isEmpty());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(ReportesTest, PdfEnLaRutaDadaReemplazaElArchivoEntero) {
    const QString ruta = QDir(salida.path()).filePath(QStringLiteral("relvanta.pdf"));
    {
        QFile viejo(ruta);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write(QByteArray(200000, 'x'));
    }
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    ASSERT_EQ(reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"), ruta), ruta);
    EXPECT_TRUE(EsPdf(ruta));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("xxxxxxxxxx"));
    EXPECT_EQ(Archivos(), QStringList{QStringLiteral("relvanta.pdf")});
}

// A link planted under the copy's name in a folder others may write (to another user's file) is never
// written through: the other file keeps what it held.
TEST_F(ReportesTest, PdfEnLaRutaDadaNoSeEscribeAtravesDeUnEnlacePlantado) {
    ArchivoAjeno ajeno;
    ASSERT_TRUE(ajeno.Valido());
    const QString& objetivo = ajeno.Ruta();
    const QString ruta = QDir(salida.path()).filePath(QStringLiteral("relvanta.pdf"));
    ASSERT_TRUE(QFile::link(objetivo, ruta));
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"), ruta);
    EXPECT_EQ(ajeno.Leido(), ArchivoAjeno::Contenido());
}

// Every way a report cannot be made: a message with the component's title, "" back and no file left.
TEST_F(ReportesTest, LoQueNoSePuedeEmitirSeAvisaYNoDejaArchivo) {
    AccesoDatos sinConexion;
    struct Caso {
        const char* nombre;
        QString reporte;
        std::optional<qint64> seleccion;
        AccesoDatos* datos;
        QString ruta;
        QString mensaje;
    };
    const QString rutaImposible = QDir(salida.path()).filePath(QStringLiteral("no/existe/r.pdf"));
    const std::vector<Caso> casos = {
        {"unknown report", QStringLiteral("RP_NINGUNO"), 1, datos.get(), {}, QStringLiteral("No existe el reporte \"RP_NINGUNO\".")},
        {"empty name", QString(), 1, datos.get(), {}, QStringLiteral("No existe el reporte \"\".")},
        {"no connection", QStringLiteral("RP_PRUEBA"), 1, &sinConexion, {}, QStringLiteral("No hay conexión")},
        {"no selection", QStringLiteral("RP_PRUEBA"), std::nullopt, datos.get(), {}, QStringLiteral("Falta la selección.")},
        {"no record", QStringLiteral("RP_PRUEBA"), 0, datos.get(), {}, QStringLiteral("No existe el registro 0.")},
        {"database error", QStringLiteral("RP_PRUEBA"), 13, datos.get(), {}, QStringLiteral("TablaQueNoExiste")},
        {"painting fails", QStringLiteral("RP_PRUEBA"), 8, datos.get(), {}, QStringLiteral("Columna fuera de la grilla")},
        {"unwritable path", QStringLiteral("RP_PRUEBA"), 1, datos.get(), rutaImposible, QStringLiteral("no/existe/r.pdf")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::Guionizar();
        reportes.setDatos(c.datos);
        reportes.PrepararFormulas();
        if (c.seleccion)
            reportes.SeleccionarRegistros(QStringLiteral("T.C"), *c.seleccion);
        EXPECT_EQ(reportes.ExportarPdf(c.reporte, c.ruta), QString());
        EXPECT_TRUE(reportes.UltimoError().contains(c.mensaje)) << qPrintable(reportes.UltimoError());
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, reportes.UltimoError());
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, Reportes::TituloAviso);
        EXPECT_EQ(reportes.UltimasPaginas(), 0);
        EXPECT_TRUE(Archivos().isEmpty()) << qPrintable(Archivos().join(u' '));
    }

    // The same failure, silenced: the text stays for the caller.
    ServicioMensajes::Guionizar();
    reportes.setDatos(&sinConexion);
    reportes.setMostrarErrores(false);
    EXPECT_EQ(reportes.MostrarReporte(QStringLiteral("RP_PRUEBA")), QString());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_TRUE(reportes.UltimoError().contains(QStringLiteral("No hay conexión")));
    EXPECT_TRUE(DialogosEjecutados().empty());
}

TEST_F(ReportesTest, VistaPreviaPorElEjecutorDeDialogos) {
    reportes.FijarFormula(QStringLiteral("Titulo"), QStringLiteral("Prueba de vista"));
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 4);
    int paginasVistas = -1;
    QString titulo;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    EncolarGanchoDialogo([&](QDialog& d) {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(&d);
        ASSERT_NE(vista, nullptr);
        titulo = vista->windowTitle();
        orientacion = vista->printer()->pageLayout().orientation();
        auto* hoja = vista->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(hoja, nullptr);
        QApplication::processEvents();
        paginasVistas = hoja->pageCount();
    });
    const QString ruta = reportes.MostrarReporte(QStringLiteral("RP_PRUEBA"));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(EsPdf(ruta));
    EXPECT_EQ(DialogosEjecutados(), std::vector<QString>{QStringLiteral("RP_PRUEBA")});
    EXPECT_EQ(titulo, QStringLiteral("Prueba de vista"));
    EXPECT_EQ(orientacion, QPageLayout::Landscape);
    EXPECT_EQ(paginasVistas, 4);
    EXPECT_EQ(g_visto.cargas, 1) << "the data are read once for the file and the preview";
}

// A page the preview cannot paint is told once, with the reason and where the file is, while the blank preview
// is up or, when it closed first, right after it; the file itself is whole.
TEST_F(ReportesTest, UnaVistaPreviaQueNoSePuedeDibujarSeDice) {
    for (const bool esperar : {true, false}) {
        SCOPED_TRACE(esperar ? "told over the preview" : "told after it");
        ServicioMensajes::Guionizar();
        reportes.SeleccionarRegistros(QStringLiteral("T.C"), 7);
        size_t mientras = 0;
        EncolarGanchoDialogo([&](QDialog&) {
            QApplication::processEvents();   // the preview paints its pages
            if (esperar) {
                for (int i = 0; i < 100 && ServicioMensajes::Mostrados().empty(); ++i)
                    QApplication::processEvents();
                mientras = ServicioMensajes::Mostrados().size();
            }
        });
        const QString ruta = reportes.MostrarReporte(QStringLiteral("RP_PRUEBA"));
        ASSERT_FALSE(ruta.isEmpty());
        EXPECT_TRUE(EsPdf(ruta));
        EXPECT_EQ(reportes.UltimasPaginas(), 7);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        if (esperar) {
            EXPECT_EQ(mientras, 1u);
        }
        const QString texto = ServicioMensajes::Mostrados()[0].texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("vista previa del reporte RP_PRUEBA"))) << qPrintable(texto);
        EXPECT_TRUE(texto.contains(QStringLiteral("Fila fuera de la grilla"))) << qPrintable(texto);
        EXPECT_TRUE(texto.contains(ruta)) << qPrintable(texto);
        EXPECT_EQ(reportes.UltimoError(), texto);
    }
}

TEST_F(ReportesTest, SinPantallaNiGanchoLaVistaSeCierraSola) {
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    const QString ruta = reportes.MostrarReporte(QStringLiteral("RP_PRUEBA"));
    EXPECT_FALSE(ruta.isEmpty());
    EXPECT_EQ(DialogosEjecutados().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// What a report leaves on the disk.

const char* const kVariableMuerte = "RV_REPORTE_MUERTE";
const char* const kVariableLimite = "RV_REPORTE_LIMITE";

// A layout whose run is killed once its pages are painted, before the document is ended.
class ReporteQueMuere : public ReportePrueba {
public:
    int Imprimir(QPainter& p, QPagedPaintDevice& d) override {
        ReportePrueba::Imprimir(p, d);
        ::raise(SIGKILL);
        return 0;
    }
};

mode_t ModoDe(const QString& ruta) {
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

QStringList Todas(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A copy saved under a given name is a file the user saves: 0666 less the umask, never a fixed mode (0644 made
// it readable by everyone under umask 077); the unnamed copy in the temporary folder stays the user's alone,
// within that too. The umasks: the usual ones and some drawn from a fixed seed.
TEST_F(ReportesTest, ElReporteSigueElUmask) {
    std::vector<mode_t> mascaras{077, 022, 027, 007, 0};
    std::mt19937 azar(7821u);
    for (int i = 0; i < 3; ++i)
        mascaras.push_back(static_cast<mode_t>(azar() % 01000));
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    const QString ruta = QDir(salida.path()).filePath(QStringLiteral("relvanta.pdf"));
    for (const mode_t mascara : mascaras) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(uint(mascara), 3, 8, QLatin1Char('0')).toStdString());
        const mode_t antes = ::umask(mascara);
        const QString nombrado = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"), ruta);
        const QString suelto = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"));
        ::umask(antes);
        ASSERT_EQ(nombrado, ruta) << qPrintable(reportes.UltimoError());
        ASSERT_FALSE(suelto.isEmpty()) << qPrintable(reportes.UltimoError());
        EXPECT_EQ(ModoDe(ruta), 0666 & ~mascara);
        EXPECT_EQ(ModoDe(suelto) & ~(0600 & ~mascara), 0u) << std::oct << ModoDe(suelto);
        QFile::remove(suelto);
    }
}

// Run by the test below, in a process of its own: a report of 40 pages into the folder named, under a name given
// and under one of its own, each under a file-size limit of 8 KiB (as `ulimit -f` sets it); one line each:
// "REPORTE <path or nothing>|<the failure>".
TEST_F(ReportesTest, DISABLED_ReporteBajoUnLimite) {
    const QString carpeta = qEnvironmentVariable(kVariableLimite);
    if (carpeta.isEmpty())
        GTEST_SKIP();
    reportes.setCarpetaSalida(carpeta);
    reportes.setMostrarErrores(false);
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 40);
    const LimiteDeTamano limite(8 * 1024);
    ASSERT_TRUE(limite.Valido());
    for (const QString& ruta : {QDir(carpeta).filePath(QStringLiteral("relvanta.pdf")), QString()}) {
        const QString hecho = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"), ruta);
        std::printf("REPORTE %s|%s\n", qPrintable(hecho), qPrintable(reportes.UltimoError().replace(u'\n', u' ')));
    }
    std::fflush(stdout);
}

// A report that does not fit is never called written: both copies fail, saying why (the system's own words for
// the limit reached, as for a full disk), and leave nothing, named or hidden, in the folder.
TEST_F(ReportesTest, UnReporteQueNoCabeNoSeDaPorEscrito) {
    const std::unique_ptr<QProcess> p =
        OtraCorrida(QStringLiteral("ReportesTest.DISABLED_ReporteBajoUnLimite"), kVariableLimite, salida.path());
    ASSERT_TRUE(p->waitForFinished(120000));
    const QString todo = QString::fromUtf8(p->readAllStandardOutput());
    ASSERT_EQ(p->exitCode(), 0) << todo.toStdString();
    int lineas = 0;
    for (const QString& l : todo.split(u'\n')) {
        if (!l.startsWith(QStringLiteral("REPORTE ")))
            continue;
        ++lineas;
        EXPECT_TRUE(l.startsWith(QStringLiteral("REPORTE |No se pudo escribir el archivo del reporte"))) << l.toStdString();
        EXPECT_TRUE(l.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << l.toStdString();
    }
    EXPECT_EQ(lineas, 2) << todo.toStdString();
    EXPECT_TRUE(Todas(salida.path()).isEmpty()) << Todas(salida.path()).join(u' ').toStdString();
}

// Run by the test below, in a process of its own: a report of 40 pages into the folder named, the process
// killed before the document ends; as on a file system without nameless files (a network share), where the
// report has a hidden name while it is written.
TEST_F(ReportesTest, DISABLED_ReporteHastaMorir) {
    const QString carpeta = qEnvironmentVariable(kVariableMuerte);
    if (carpeta.isEmpty())
        GTEST_SKIP();
    ArchivoPrivado::SoloConNombre(true);
    RegistrarReporte(QStringLiteral("RP_MUERTE"), [] { return std::make_unique<ReporteQueMuere>(); });
    reportes.setCarpetaSalida(carpeta);
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 40);
    reportes.ExportarPdf(QStringLiteral("RP_MUERTE"));
}

// A report killed half way leaves no file under a report's name ("RP_*.pdf", which a user opens from the
// temporary folder), only, at most, a hidden file of its own; the next report in that folder sweeps it, and one
// a writer that died long ago left there, but not a live writer's (held locked here, as its run holds it).
TEST_F(ReportesTest, UnReporteMuertoNoDejaUnPdfAMedias) {
    const std::unique_ptr<QProcess> p =
        OtraCorrida(QStringLiteral("ReportesTest.DISABLED_ReporteHastaMorir"), kVariableMuerte, salida.path());
    ASSERT_TRUE(p->waitForFinished(120000));
    ASSERT_EQ(p->exitStatus(), QProcess::CrashExit) << p->readAll().toStdString();
    const QStringList dejadas = Todas(salida.path());
    ASSERT_EQ(dejadas.size(), 1) << "what the killed report left: " << dejadas.join(u' ').toStdString();
    EXPECT_TRUE(dejadas[0].startsWith(u'.')) << "left under a name: " << dejadas[0].toStdString();

    const SobrantesDeEscritores sobrantes(salida.path(), QStringLiteral("RP_PRUEBA_1_Ab12Cd.pdf"), "%PDF-1.4 parcial");
    ASSERT_TRUE(sobrantes.Valido());
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    const QString nuevo = reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"));
    ASSERT_FALSE(nuevo.isEmpty()) << qPrintable(reportes.UltimoError());
    EXPECT_TRUE(EsPdf(nuevo));
    QStringList esperadas{QFileInfo(nuevo).fileName(), QFileInfo(sobrantes.Vivo()).fileName()};
    esperadas.sort();
    QStringList quedan = Todas(salida.path());
    quedan.sort();
    EXPECT_EQ(quedan, esperadas);
}

// A share that gives neither nameless files nor locks: a named report and one under a name of its own both fail,
// saying the folder gives no locks, and leave nothing behind, try after try.
TEST_F(ReportesTest, UnaCarpetaSinBloqueosLoDiceYNoDejaNada) {
    const CarpetaSinBloqueos compartida;
    reportes.SeleccionarRegistros(QStringLiteral("T.C"), 1);
    const QString ruta = QDir(salida.path()).filePath(QStringLiteral("relvanta.pdf"));
    for (int intento = 0; intento < 3; ++intento) {
        for (const QString& nombre : {ruta, QString()}) {
            EXPECT_EQ(reportes.ExportarPdf(QStringLiteral("RP_PRUEBA"), nombre), QString());
            EXPECT_TRUE(reportes.UltimoError().contains(QStringLiteral("la carpeta no da bloqueos de archivos")))
                << qPrintable(reportes.UltimoError());
        }
    }
    EXPECT_TRUE(Todas(salida.path()).isEmpty()) << Todas(salida.path()).join(u' ').toStdString();
}

}  // namespace

// The relvanta's report RP_RELVANTA on the demo database and on a fixture relvanta long enough for
// several pages, with competitor names that a SQL text or a formula would break. The PDF's text is read
// back with pdftotext (poppler-utils).
#include "PruebaReporte.h"
#include "survey/DatosRelvanta.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "support/Omitir.h"

using namespace prueba_reporte;

namespace {

const QString kCompetidor1 = QStringLiteral("Autoservicio D'Amico ]Centro[");
const QString kCompetidor2 = QStringLiteral("Super X FROM Y");
const QString kEmpresa = QStringLiteral("Distribuidora O'Higgins [Sur] S.A.");
constexpr int kFilas = 70;

// Relvanta 50: 70 rows with descriptions "Artículo de prueba 001" ..., the third competitor unnamed, a
// comment on row 7; the company's name with an apostrophe and brackets.
QString Doblar(QString t) { return t.replace(u'\'', QStringLiteral("''")); }

QString Fixture() {
    return QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + Doblar(kEmpresa) +
           QStringLiteral("' WHERE CLAVE = 'NOMBRE';\n"
                          "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario,"
                          " Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista,"
                          " Grupo, Finalizado, Usuario, Competidor1, Competidor2, Competidor3, DatosOferta)\n"
                          "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < ") +
           QString::number(kFilas) +
           QStringLiteral(")\nSELECT printf('%25s', 9000 + k), printf('Artículo de prueba %03d', k), '1 u',"
                          " 'Marca Prueba', CASE WHEN k = 7 THEN 'Sin stock en góndola' END, 100 + k, 1234.5,"
                          " CASE WHEN k % 2 = 0 THEN 0 ELSE 99 END, 0, 50, '2025-03-09', 'Zona oeste', '0002', NULL,"
                          " 0, 'demo', '") +
           Doblar(kCompetidor1) + QStringLiteral("', '") + Doblar(kCompetidor2) + QStringLiteral("', '', NULL FROM s;");
}

bool HayPdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of the PDF (one page, or all when `pagina` is 0).
QString TextoPdf(const QString& ruta, int pagina = 0) {
    QStringList args;
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << ruta << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class RpRelvantaTest : public PruebaReporte {
protected:
    RpRelvantaTest() : PruebaReporte({Fixture()}) {}

    QStringList Archivos() const { return QDir(salida.path()).entryList(QDir::Files); }
};

TEST_F(RpRelvantaTest, RelvantaFinalizadaDeLaDemo) {
    const QString ruta = Pdf(1);
    EXPECT_EQ(gReportes().UltimasPaginas(), 1);
    if (!HayPdftotext())
        RV_OMITIR_SIN("pdftotext (poppler-utils) is not installed");
    const QString texto = TextoPdf(ruta);
    const QString fecha = QDate::currentDate().addDays(-40).toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString& esperado :
         {kEmpresa, QStringLiteral("Av. San Martín 1450 PB"),
          QStringLiteral("Rosario, Santa Fe"), QStringLiteral("Relvanta N° 00000001"),
          QStringLiteral("Fecha de carga: ") + fecha, QStringLiteral("*** Finalizada ***"),
          QStringLiteral("Lista de precios: 0001 - LISTA GENERAL MINORISTA"),
          QStringLiteral("Observaciones: Relevamiento mensual zona centro"),
          QStringLiteral("Competidor 1: Supermercado La Estrella"), QStringLiteral("Competidor 2: Mayorista El Trébol"),
          QStringLiteral("Competidor 3: Autoservicio Don Pepe"), QStringLiteral("Comentario: Faltante en góndola"),
          QStringLiteral("Total de artículos: 12"), QStringLiteral("Página 1 de 1")})
        EXPECT_TRUE(texto.contains(esperado)) << qPrintable(esperado);

    // Every stored row is there: its code and its description.
    auto d = base.Abrir();
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT IdArticulo, DescripcionArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = 1"), rs);
    ASSERT_EQ(rs.RecordCount(), 12);
    for (; !rs.Eof(); rs.MoveNext()) {
        EXPECT_TRUE(texto.contains(rs.Texto(0).trimmed())) << qPrintable(rs.Texto(0));
        EXPECT_TRUE(texto.contains(rs.Texto(1))) << qPrintable(rs.Texto(1));
    }
}

// A comment with emoji, as a clerk's phone types them: one the report's fonts draw is printed (a thumb only
// Symbola has: that font is embedded, and the emoji is not replaced); one none of them has is printed as
// "[U+XXXX]", never left out without a trace; a variation selector draws nothing and is not named. pdftotext
// does not give back the characters past the basic plane that Qt's PDF draws, so the drawn one is told by its
// font and by its not being replaced.
TEST_F(RpRelvantaTest, LosEmojiDeUnComentarioSeImprimenOSeNombran) {
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral(
        "UPDATE V_MV_RELVANTA SET Comentario = 'Ok' || char(0x1F44D) || char(0x2764, 0xFE0F) || char(0x1FAE0) "
        "WHERE IdRelvanta = 50 AND trim(IdArticulo) = '9007';")));
    const QString ruta = Pdf(50);
    if (!HayPdftotext())
        RV_OMITIR_SIN("pdftotext (poppler-utils) is not installed");
    const QString texto = TextoPdf(ruta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Comentario: Ok"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("[U+1F44D]"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUcs4(U"\u2764"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("[U+1FAE0]"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("[U+FE0F]"))) << texto.toStdString();
    QProcess fuentes;
    fuentes.start(QStringLiteral("pdffonts"), {ruta});
    ASSERT_TRUE(fuentes.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(fuentes.readAllStandardOutput()).contains(QStringLiteral("Symbola")));
}

TEST_F(RpRelvantaTest, RelvantaAbiertaDeUnGrupo) {
    const QString ruta = Pdf(2);
    if (!HayPdftotext())
        RV_OMITIR_SIN("pdftotext (poppler-utils) is not installed");
    const QString texto = TextoPdf(ruta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Grupo de listas: MAYORISTA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Lista de precios:")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Finalizada")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Competidor 3: (sin nombre)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Relvanta 3"))) << "the unnamed competitor's column caption";
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de artículos: 10")));
}

// Relvanta 50 runs over several pages: each page repeats the header and the captions and carries its
// number; every row is printed once; the names are printed exactly as typed.
TEST_F(RpRelvantaTest, VariasPaginasConEncabezadoYNombresTalCual) {
    const QString ruta = Pdf(50);
    const int paginas = gReportes().UltimasPaginas();
    ASSERT_GE(paginas, 2);
    if (!HayPdftotext())
        RV_OMITIR_SIN("pdftotext (poppler-utils) is not installed");

    QString todo;
    for (int n = 1; n <= paginas; ++n) {
        SCOPED_TRACE(n);
        const QString pagina = TextoPdf(ruta, n);
        for (const QString& esperado :
             {kEmpresa, QStringLiteral("Relvanta N° 00000050"), QStringLiteral("Fecha de carga: 09/03/2025"),
              QStringLiteral("Competidor 1: ") + kCompetidor1, QStringLiteral("Competidor 2: ") + kCompetidor2,
              QStringLiteral("Precio propio"), QStringLiteral("Página %1 de %2").arg(n).arg(paginas)})
            EXPECT_TRUE(pagina.contains(esperado)) << qPrintable(esperado);
        EXPECT_EQ(pagina.contains(QStringLiteral("Total de artículos: 70")), n == paginas);
        todo += pagina;
    }
    EXPECT_TRUE(TextoPdf(ruta, paginas + 1).isEmpty()) << "no page beyond the count";
    for (int k = 1; k <= kFilas; ++k) {
        const QString descripcion = QStringLiteral("Artículo de prueba %1").arg(k, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(todo.count(descripcion), 1) << qPrintable(descripcion);
    }
    EXPECT_TRUE(todo.contains(QStringLiteral("Comentario: Sin stock en góndola")));
    EXPECT_TRUE(todo.contains(RpRelvanta::TextoImporte(Moneda::DesdeTexto(QStringLiteral("1234.5")), false)));
    EXPECT_TRUE(todo.contains(RpRelvanta::TextoImporte(Moneda(170), false))) << "the own price of the last row";
}

TEST_F(RpRelvantaTest, ImportesDelReporte) {
    gCantidadDecimales = QStringLiteral("2");
    EXPECT_EQ(RpRelvanta::TextoImporte(Moneda(), true), QString()) << "a competitor without a price";
    EXPECT_FALSE(RpRelvanta::TextoImporte(Moneda(), false).isEmpty()) << "an own price of 0 is printed";
    // Never rounded: the stored price whole, as the grid shows it.
    const QString t = RpRelvanta::TextoImporte(Moneda::DesdeTexto(QStringLiteral("1234.565")), true);
    EXPECT_EQ(t, DatosRelvanta::TextoPrecio(Moneda::DesdeTexto(QStringLiteral("1234.565"))));
    EXPECT_TRUE(t == QStringLiteral("1234.565") || t == QStringLiteral("1234,565")) << qPrintable(t);
}

// The company's data come from the configuration as plain values: an apostrophe or a bracket passes as
// typed; missing address keys are left out without stray blanks.
TEST_F(RpRelvantaTest, DatosDeLaEmpresaDesdeLaConfiguracion) {
    struct Caso {
        const char* nombre;
        QString sql;
        EmpresaReporte esperado;
    };
    const std::vector<Caso> casos = {
        {"fixture", QString(), {kEmpresa, QStringLiteral("Av. San Martín 1450 PB"), QStringLiteral("Rosario, Santa Fe")}},
        {"no floor", QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PISO'"),
         {kEmpresa, QStringLiteral("Av. San Martín 1450"), QStringLiteral("Rosario, Santa Fe")}},
        {"blank number", QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '  ' WHERE CLAVE = 'NUMERO'"),
         {kEmpresa, QStringLiteral("Av. San Martín"), QStringLiteral("Rosario, Santa Fe")}},
        {"nothing", QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('NOMBRE','CALLE','LOCALIDAD')"),
         {QString(), QString(), QString()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!c.sql.isEmpty()) {
            ASSERT_TRUE(base.EjecutarSqlite(c.sql));
        }
        const EmpresaReporte e = EmpresaDesdeConfiguracion();
        EXPECT_EQ(e.nombre, c.esperado.nombre);
        EXPECT_EQ(e.direccion, c.esperado.direccion);
        EXPECT_EQ(e.localidad, c.esperado.localidad);
    }
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(RpRelvantaTest, NumeroDelCampo) {
    struct Caso {
        const char* texto;
        std::optional<qint32> numero;
    };
    const Caso casos[] = {{"00000012", 12},      {" 12 ", 12},        {"99999999", 99999999}, {"100000000", std::nullopt},
                          {"0", std::nullopt},   {"", std::nullopt},  {"-3", std::nullopt},   {"12.5", std::nullopt},
                          {"12 or 1=1", std::nullopt}, {"1e3", std::nullopt}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NumeroReporteRelvanta(QString::fromLatin1(c.texto)), c.numero);
    }
}

// What the window's REPORTE runs: the PDF copy and the preview, which shows the same pages.
TEST_F(RpRelvantaTest, ReporteDeLaVentanaMuestraLaVistaPrevia) {
    int paginasVistas = -1;
    QString titulo;
    EncolarGanchoDialogo([&](QDialog& d) {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(&d);
        ASSERT_NE(vista, nullptr);
        titulo = vista->windowTitle();
        auto* hoja = vista->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(hoja, nullptr);
        QApplication::processEvents();
        paginasVistas = hoja->pageCount();
    });
    const QString ruta = MostrarReporteRelvanta(QStringLiteral("00000050"));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_TRUE(EsPdf(ruta));
    EXPECT_TRUE(QFileInfo(ruta).fileName().startsWith(QStringLiteral("RP_RELVANTA_50_")));
    EXPECT_EQ(DialogosEjecutados(), std::vector<QString>{QStringLiteral("RP_RELVANTA")});
    EXPECT_EQ(titulo, QStringLiteral("Relvanta 00000050"));
    EXPECT_EQ(paginasVistas, gReportes().UltimasPaginas());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());

    // Offscreen with nobody to answer, the preview closes by itself.
    LimpiarDialogosEjecutados();
    EXPECT_FALSE(MostrarReporteRelvanta(QStringLiteral("1")).isEmpty());
    EXPECT_EQ(DialogosEjecutados().size(), 1u);
}

// A number that is not one, or a relvanta without rows (a new one included): one message, no preview,
// no file.
TEST_F(RpRelvantaTest, SinRelvantaUnAvisoYNadaMas) {
    struct Caso {
        const char* texto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"", "Debe ingresar un número de Relvanta válido."},
        {"abc", "Debe ingresar un número de Relvanta válido."},
        {"0", "Debe ingresar un número de Relvanta válido."},
        {"00000999", "No existe la Relvanta 00000999, o todavía no tiene artículos cargados."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ServicioMensajes::Guionizar();
        EXPECT_EQ(MostrarReporteRelvanta(QString::fromLatin1(c.texto)), QString());
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, Reportes::TituloAviso);
    }
    EXPECT_TRUE(DialogosEjecutados().empty());
    EXPECT_TRUE(Archivos().isEmpty());
}

// The report takes its relvanta only as a number: any other selection is refused with a message.
TEST_F(RpRelvantaTest, SoloSeleccionPorNumeroDeRelvanta) {
    RpRelvanta::Registrar();
    Reportes& r = gReportes();
    ASSERT_TRUE(r.FijarFormulaSeleccion(QStringLiteral("{V_MV_RELVANTA.IDRELVANTA} =1")));
    EXPECT_FALSE(r.ExportarPdf(RpRelvanta::Nombre).isEmpty());

    r.SeleccionarRegistros(QStringLiteral("V_MV_RELVANTA.USUARIO"), 1);
    EXPECT_EQ(r.ExportarPdf(RpRelvanta::Nombre), QString());
    EXPECT_TRUE(r.UltimoError().contains(QStringLiteral("V_MV_RELVANTA.USUARIO")));

    r.PrepararFormulas();
    EXPECT_EQ(r.ExportarPdf(RpRelvanta::Nombre), QString());
    EXPECT_EQ(r.UltimoError(), QStringLiteral("Falta el número de Relvanta del reporte RP_RELVANTA."));
}

}  // namespace

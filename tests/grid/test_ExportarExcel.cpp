// The spreadsheet export, read back from the .xlsx it writes: header, widths, titles, numbers as numbers,
// texts as shared strings; the save dialog, cancelling, failures and opening.
#include <gtest/gtest.h>

#include "core/AccesoDatos.h"
#include "core/ArchivoPrivado.h"
#include "components/VentanaProgreso.h"
#include "grid/ModExportarExcel.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "platform/PruebaVentanas.h"
#include "support/ArchivoAjeno.h"
#include "support/BaseDePrueba.h"
#include "support/EscritoresMuertos.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <clocale>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/Omitir.h"

namespace {

// An .xlsx is a zip of XML parts; Python's zipfile and ElementTree read it back into JSON: every cell with
// its type, value (shared strings resolved, "_xHHHH_" read as the character HHHH as a spreadsheet reads it)
// and resolved style, and the column widths.
const char* kLector = R"PY(
import sys, zipfile, json, re
import xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
ss = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M + 'si'):
        ss.append(re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)),
                         ''.join(t.text or '' for t in si.iter(M + 't'))))
st = ET.fromstring(z.read('xl/styles.xml'))
fmts = {n.get('numFmtId'): n.get('formatCode') for n in st.iter(M + 'numFmt')}
def color(e):
    return e.get('rgb') if e is not None else None
fonts = []
for f in st.find(M + 'fonts').findall(M + 'font'):
    sz = f.find(M + 'sz')
    fonts.append({'sz': float(sz.get('val')) if sz is not None else 0, 'b': f.find(M + 'b') is not None,
                  'color': color(f.find(M + 'color'))})
fills = []
for f in st.find(M + 'fills').findall(M + 'fill'):
    p = f.find(M + 'patternFill')
    fills.append(color(p.find(M + 'fgColor')) if p is not None else None)
borders = []
for b in st.find(M + 'borders').findall(M + 'border'):
    l = b.find(M + 'left')
    borders.append(l.get('style') if l is not None else None)
xfs = []
for x in st.find(M + 'cellXfs').findall(M + 'xf'):
    n = x.get('numFmtId', '0')
    xfs.append({'font': fonts[int(x.get('fontId', '0'))], 'fill': fills[int(x.get('fillId', '0'))],
                'border': borders[int(x.get('borderId', '0'))], 'numFmt': fmts.get(n, n)})
sh = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
cells = {}
for c in sh.iter(M + 'c'):
    t = c.get('t', 'n')
    v = c.find(M + 'v')
    val = v.text if v is not None else None
    if t == 's' and val is not None:
        val = ss[int(val)]
    if t == 'n' and val is not None:
        float(val)   # what a spreadsheet reader makes of a number: "1147,5" is refused
    cells[c.get('r')] = {'t': t, 'v': val, 'style': xfs[int(c.get('s', '0'))]}
cols = [{'min': int(c.get('min')), 'max': int(c.get('max')), 'width': float(c.get('width'))} for c in sh.iter(M + 'col')]
wb = ET.fromstring(z.read('xl/workbook.xml'))
print(json.dumps({'cells': cells, 'cols': cols, 'sheets': len(list(wb.iter(M + 'sheet')))}))
)PY";

QString Python() {
    QString p = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (p.isEmpty() && QFile::exists(QStringLiteral("/usr/bin/python3")))
        p = QStringLiteral("/usr/bin/python3");
    return p;
}

struct Libro {
    QJsonObject celdas;
    QJsonArray columnas;
    int hojas = 0;
    QString error;

    bool Hay(const QString& ref) const { return celdas.contains(ref); }
    QJsonObject Celda(const QString& ref) const { return celdas.value(ref).toObject(); }
    QString Tipo(const QString& ref) const { return Celda(ref).value(QStringLiteral("t")).toString(); }
    QString Valor(const QString& ref) const { return Celda(ref).value(QStringLiteral("v")).toString(); }
    QJsonObject Estilo(const QString& ref) const { return Celda(ref).value(QStringLiteral("style")).toObject(); }
    QJsonObject Fuente(const QString& ref) const { return Estilo(ref).value(QStringLiteral("font")).toObject(); }
    // The width stored for a sheet column (from 1); -1 when none is set.
    double Ancho(int columna) const {
        for (const auto& v : columnas) {
            const QJsonObject c = v.toObject();
            if (c.value(QStringLiteral("min")).toInt() <= columna && columna <= c.value(QStringLiteral("max")).toInt())
                return c.value(QStringLiteral("width")).toDouble();
        }
        return -1;
    }
};

Libro Leer(const QString& ruta) {
    Libro l;
    QProcess p;
    p.start(Python(), {QStringLiteral("-c"), QString::fromUtf8(kLector), ruta});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        l.error = QString::fromUtf8(p.readAllStandardError());
        return l;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    l.celdas = o.value(QStringLiteral("cells")).toObject();
    l.columnas = o.value(QStringLiteral("cols")).toArray();
    l.hojas = o.value(QStringLiteral("sheets")).toInt();
    return l;
}

// A sheet width as the file stores it for a width in characters: the library rounds to whole pixels
// and adds the cell padding.
void EsperarAncho(const Libro& l, int columna, double caracteres) {
    const double guardado = l.Ancho(columna);
    EXPECT_NEAR(guardado, caracteres + 0.71, 0.15) << "columna " << columna;
}

// A file's permission bits (07777 when it cannot be seen).
mode_t ModoDe(const QString& ruta) {
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The umask in force.
mode_t UmaskActual() {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

class ExportarExcel : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        if (Python().isEmpty())
            RV_OMITIR_SIN("python3 is needed to read the workbook back");
        ASSERT_TRUE(dir_.isValid());
        ServicioMensajes::Guionizar();
        LimpiarGanchosDialogo();
        abiertos_.clear();
        FijarAbridorArchivo([this](const QString& ruta) {
            abiertos_ << ruta;
            return abrirResponde_;
        });
        grilla_ = std::make_unique<FlexGrid>(nullptr, QStringLiteral("MsFlexGrid1"));
    }
    void TearDown() override {
        FijarAbridorArchivo({});
        LimpiarGanchosDialogo();
        ServicioMensajes::DejarDeGuionizar();
        gProgreso().Cerrar();
        grilla_.reset();
    }

    // A page as the paged grid shows it: the running number in column 0, a code column, a price column,
    // a column the host hid, and a description column left at the default width.
    void LlenarPagina() {
        FlexGrid& g = *grilla_;
        g.Cols(5);
        g.Rows(4);
        const QStringList encabezado{QString(), "Código", "Precio", "Oculta", "Descripción"};
        const QStringList filas[] = {
            {"1", "0001", "12.5", "x", "Texto, con coma"},
            {"2", "   25", "3", "y", "=SUM(A1)"},
            {"3", "A3", "-4.25", "z", "12,5"},
        };
        for (int c = 0; c < 5; ++c)
            g.TextMatrix(0, c, encabezado[c]);
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 5; ++c)
                g.TextMatrix(f + 1, c, filas[f][c]);
        g.ColWidth(0, 300);
        g.ColWidth(1, 1500);
        g.ColWidth(2, 1800);
        g.ColWidth(3, 0);
        g.ColWidth(4, -1);
    }

    QString Ruta(const QString& nombre = QStringLiteral("grilla.xlsx")) const { return dir_.filePath(nombre); }
    QStringList Archivos() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The save dialog answered with a file name, as the user would.
    static void ElegirArchivo(const QString& ruta) {
        EncolarGanchoDialogo([ruta](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            f.selectFile(ruta);
            static_cast<QDialog&>(f).accept();   // QFileDialog::accept, as the Save button
        });
    }

    QTemporaryDir dir_;
    std::unique_ptr<FlexGrid> grilla_;
    QStringList abiertos_;
    bool abrirResponde_ = true;
};

}  // namespace

TEST(ReglasExcel, ColumnasVisibles) {
    EXPECT_TRUE(ColumnaVisibleExcel(-1));
    EXPECT_FALSE(ColumnaVisibleExcel(0));
    EXPECT_FALSE(ColumnaVisibleExcel(50));
    EXPECT_TRUE(ColumnaVisibleExcel(51));
    EXPECT_DOUBLE_EQ(AnchoColumnaExcel(900), 10.0);
}

TEST(ReglasExcel, TextosQueSonNumeros) {
    const std::pair<const char*, bool> casos[] = {
        {"0", true},      {"12", true},     {"-3.5", true},   {"0.25", true},   {"123456789012345", true},
        {"12.50", true},  {"0001", false},  {"   25", false}, {"25 ", false},   {"1,5", false},
        {"1.000,5", false}, {"1,000", false}, {"+5", false},  {"1e5", false},   {".5", false},
        {"5.", false},    {"-0", false},    {"-0.00", false}, {"", false},      {"-", false},
        {"1234567890123456", false},        {"12.5A", false}, {"00.5", false},  {"٣", false},
    };
    for (const auto& [texto, numero] : casos)
        EXPECT_EQ(TextoNumericoExcel(QString::fromUtf8(texto)), numero) << texto;
}

TEST_F(ExportarExcel, EncabezadoAnchosYCeldas) {
    LlenarPagina();
    QString motivo;
    ASSERT_EQ(GuardarGrillaExcel(*grilla_, Ruta(), {}, {}, &motivo), ResultadoExportacion::Exportado)
        << motivo.toStdString();
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.hojas, 1);

    // Without titles the header is row 1: the visible columns only (the hidden one is left out).
    EXPECT_EQ(l.Valor("B1"), QStringLiteral("Código"));
    EXPECT_EQ(l.Valor("C1"), QStringLiteral("Precio"));
    EXPECT_EQ(l.Valor("D1"), QStringLiteral("Descripción"));
    EXPECT_FALSE(l.Hay("E1"));
    for (const char* ref : {"A1", "B1", "C1", "D1"}) {
        const QJsonObject e = l.Estilo(ref);
        EXPECT_EQ(e.value("border").toString(), QStringLiteral("thin")) << ref;
        EXPECT_EQ(e.value("fill").toString(), QStringLiteral("FFC0C0C0")) << ref;
        EXPECT_EQ(l.Fuente(ref).value("color").toString(), QStringLiteral("FF0000FF")) << ref;
        EXPECT_EQ(l.Fuente(ref).value("sz").toDouble(), 8.0) << ref;
    }
    EXPECT_EQ(l.Tipo("B1"), QStringLiteral("s"));

    EsperarAncho(l, 1, 300 / 90.0);
    EsperarAncho(l, 2, 1500 / 90.0);
    EsperarAncho(l, 3, 1800 / 90.0);
    EsperarAncho(l, 4, 8.43);   // the grid's default width: the sheet's default width
    EXPECT_EQ(l.Ancho(5), -1);

    // The running number and the prices are numbers; the prices show their two decimals.
    EXPECT_EQ(l.Tipo("A2"), QStringLiteral("n"));
    EXPECT_EQ(l.Valor("A4"), QStringLiteral("3"));
    EXPECT_EQ(l.Tipo("C2"), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(l.Valor("C2").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(l.Valor("C4").toDouble(), -4.25);
    EXPECT_EQ(l.Estilo("C3").value("numFmt").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(l.Fuente("C3").value("sz").toDouble(), 8.0);

    // Codes stay text (trimmed, as the cell shows them), and so does everything else, untouched.
    EXPECT_EQ(l.Tipo("B2"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor("B2"), QStringLiteral("0001"));
    EXPECT_EQ(l.Tipo("B3"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor("B3"), QStringLiteral("25"));
    EXPECT_EQ(l.Valor("D2"), QStringLiteral("Texto, con coma"));
    EXPECT_EQ(l.Tipo("D3"), QStringLiteral("s"));   // never a formula
    EXPECT_EQ(l.Valor("D3"), QStringLiteral("=SUM(A1)"));
    EXPECT_EQ(l.Tipo("D4"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor("D4"), QStringLiteral("12,5"));
    EXPECT_FALSE(l.Hay("A5"));
    EXPECT_EQ(Archivos(), QStringList{"grilla.xlsx"});
}

TEST_F(ExportarExcel, UnaColumnaConCodigosYNumerosQuedaTexto) {
    FlexGrid& g = *grilla_;
    g.Cols(2);
    g.Rows(4);
    g.TextMatrix(0, 1, "Cuenta");
    g.TextMatrix(1, 1, "12");
    g.TextMatrix(2, 1, "0012");
    g.TextMatrix(3, 1, QString());   // blank cells decide nothing and write nothing
    g.ColWidth(0, 0);
    g.ColWidth(1, 900);
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta()), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.Valor("A1"), QStringLiteral("Cuenta"));
    EXPECT_EQ(l.Tipo("A2"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor("A2"), QStringLiteral("12"));
    EXPECT_EQ(l.Valor("A3"), QStringLiteral("0012"));
    EXPECT_FALSE(l.Hay("A4"));
    EsperarAncho(l, 1, 10.0);
}

TEST_F(ExportarExcel, TitulosYFechaDelServidor) {
    LlenarPagina();
    const QDate hoy = QDate::currentDate();
    ASSERT_EQ(GuardarGrillaExcel(*grilla_, Ruta(), "Lista de precios", "Sucursal 1"), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();

    EXPECT_EQ(l.Valor("A1"), QStringLiteral("Lista de precios"));
    EXPECT_EQ(l.Valor("A2"), QStringLiteral("Sucursal 1"));
    for (const char* ref : {"A1", "A2", "D1"}) {
        EXPECT_EQ(l.Fuente(ref).value("color").toString(), QStringLiteral("FFFF0000")) << ref;
        EXPECT_EQ(l.Fuente(ref).value("sz").toDouble(), 16.0) << ref;
        EXPECT_TRUE(l.Fuente(ref).value("b").toBool()) << ref;
    }
    // The date in the last exported column of the first title's row, as a date.
    EXPECT_EQ(l.Tipo("D1"), QStringLiteral("n"));
    EXPECT_EQ(l.Estilo("D1").value("numFmt").toString(), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    const double serie = l.Valor("D1").toDouble();
    const double serieHoy = static_cast<double>(QDate(1899, 12, 30).daysTo(hoy));
    EXPECT_GE(serie, serieHoy - 1);
    EXPECT_LT(serie, serieHoy + 2);

    // With both titles the header is row 3 and the data follow it.
    EXPECT_EQ(l.Valor("B3"), QStringLiteral("Código"));
    EXPECT_EQ(l.Estilo("B3").value("fill").toString(), QStringLiteral("FFC0C0C0"));
    EXPECT_EQ(l.Valor("B4"), QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(l.Valor("C6").toDouble(), -4.25);
    EXPECT_FALSE(l.Hay("A7"));
}

TEST_F(ExportarExcel, UnaSolaColumnaConTituloConservaTituloYFecha) {
    FlexGrid& g = *grilla_;
    g.Rows(1);   // the header row alone
    g.Cols(2);
    g.TextMatrix(0, 1, "Nombre");
    g.ColWidth(0, 0);
    g.ColWidth(1, 2000);
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta(), "Resumen"), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.Valor("A1"), QStringLiteral("Resumen"));
    EXPECT_EQ(l.Tipo("B1"), QStringLiteral("n"));
    EXPECT_EQ(l.Valor("A2"), QStringLiteral("Nombre"));
    EXPECT_EQ(l.celdas.size(), 3);
}

// What a cell or title holds is what a spreadsheet reads back: a character XML cannot carry (a NUL too,
// which the library's C strings would cut at) and a text that looks like the workbook's own "_xHHHH_" form.
TEST_F(ExportarExcel, TextosQueNoCabenEnXml) {
    const QString textos[] = {
        QStringLiteral("a\x01" "b <c> & \"d\""),
        QStringLiteral("antes") + QChar(0) + QStringLiteral("después"),
        QString(QChar(0)),
        QStringLiteral("_x0041_"),
        QStringLiteral("_x005F_x0041_ y _x005f_"),
        QStringLiteral("__x00411_x0041__"),
        QStringLiteral("_x004_ _X0041_ _x0041 _xG041_ x0041_"),
        QStringLiteral("_x0003\x01_x0041\x0b_x00"),
        QStringLiteral("fila\r\nnueva\ttab\x1f"),
        QString::fromUtf16(u"\ufffe\uffff\ufffd", 3),
    };
    FlexGrid& g = *grilla_;
    g.Rows(1 + static_cast<int>(std::size(textos)));
    g.Cols(2);
    g.ColWidth(0, 0);
    g.TextMatrix(0, 1, textos[1]);
    for (size_t i = 0; i < std::size(textos); ++i)
        g.TextMatrix(1 + static_cast<int>(i), 1, textos[i]);
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta(), textos[4], textos[1]), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.Valor("A1"), textos[4]);
    EXPECT_EQ(l.Valor("A2"), textos[1]);
    EXPECT_EQ(l.Valor("A3"), textos[1]);
    for (size_t i = 0; i < std::size(textos); ++i) {
        const QString ref = QStringLiteral("A%1").arg(4 + i);
        EXPECT_EQ(l.Valor(ref), textos[i]) << ref.toStdString() << ": " << textos[i].toStdString();
    }

    // A text that fills a cell: its written form is cut where it reaches what a cell holds, never inside an
    // escape, so that the library takes it.
    QString largo(32767, u'a');
    largo[10] = QChar(0);
    largo[32760] = QChar(0);
    g.Rows(2);
    g.TextMatrix(1, 1, largo);
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta(QStringLiteral("largo.xlsx"))), ResultadoExportacion::Exportado);
    const Libro l2 = Leer(Ruta(QStringLiteral("largo.xlsx")));
    ASSERT_TRUE(l2.error.isEmpty()) << l2.error.toStdString();
    EXPECT_EQ(l2.Valor("A2"), largo.left(32760));   // the second NUL's escape no longer fits
}

TEST_F(ExportarExcel, CancelarNoDejaArchivoAMedias) {
    LlenarPagina();
    QFile viejo(Ruta());
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("libro anterior");
    viejo.close();

    // "Cancelar" pressed as soon as the progress window lets events run.
    QTimer::singleShot(0, [] { gProgreso().BotonCancelar()->click(); });
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, Ruta()), ResultadoExportacion::Cancelado);
    EXPECT_FALSE(gProgreso().Abierta());
    EXPECT_EQ(Archivos(), QStringList{"grilla.xlsx"});
    QFile f(Ruta());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("libro anterior"));
}

// While the rows are written the workbook has no name, or a hidden one of its own in the destination folder;
// another user of a folder everyone may write swaps whatever hidden entry is there for a link to one of their
// victim's files: the workbook never lands in that file, and the name gets the workbook itself.
TEST_F(ExportarExcel, ElArchivoOcultoCambiadoPorUnEnlaceNoSeEscribeAtraves) {
    LlenarPagina();
    ArchivoAjeno ajeno;
    ASSERT_TRUE(ajeno.Valido());
    const QString& objetivo = ajeno.Ruta();
    // What another user of the folder can do while the rows are written: replace any entry the folder holds
    // by a link.
    QTimer::singleShot(0, [&] {
        for (const QFileInfo& e : QDir(dir_.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot |
                                                                   QDir::System)) {
            if (e.fileName().startsWith(u'.')) {
                EXPECT_TRUE(QFile::remove(e.filePath()) && QFile::link(objetivo, e.filePath()));
            }
        }
    });
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, Ruta()), ResultadoExportacion::Exportado);
    EXPECT_EQ(ajeno.Leido(), ArchivoAjeno::Contenido());
    EXPECT_FALSE(QFileInfo(Ruta()).isSymLink());
    EXPECT_TRUE(Leer(Ruta()).error.isEmpty());
    EXPECT_EQ(ModoDe(Ruta()), 0666 & ~UmaskActual());
}

TEST_F(ExportarExcel, FallosConSuMotivo) {
    LlenarPagina();
    QString motivo;
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, dir_.filePath("no/existe/grilla.xlsx"), {}, {}, &motivo),
              ResultadoExportacion::Fallido);
    EXPECT_TRUE(motivo.contains(QStringLiteral("no existe"))) << motivo.toStdString();

    ASSERT_TRUE(QDir(dir_.path()).mkdir("carpeta.xlsx"));
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, dir_.filePath("carpeta.xlsx"), {}, {}, &motivo), ResultadoExportacion::Fallido);
    EXPECT_TRUE(motivo.contains(QStringLiteral("carpeta"))) << motivo.toStdString();

    for (int c = 0; c < grilla_->Cols(); ++c)
        grilla_->ColWidth(c, 0);
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, Ruta(), {}, {}, &motivo), ResultadoExportacion::Fallido);
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(Archivos().isEmpty()) << Archivos().join(", ").toStdString();
}

TEST_F(ExportarExcel, DesdeElBotonGuardaDondeSeEligeYAbre) {
    LlenarPagina();
    ElegirArchivo(Ruta("precios"));   // the extension is added
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, true), ResultadoExportacion::Exportado);
    EXPECT_EQ(DialogosEjecutados().back(), QStringLiteral("dlgExportarExcel"));
    ASSERT_EQ(abiertos_, QStringList{Ruta("precios.xlsx")});
    EXPECT_TRUE(Leer(abiertos_.first()).error.isEmpty());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_TRUE(gProgreso().PermiteCancelar());
    EXPECT_FALSE(gProgreso().Abierta());
}

TEST_F(ExportarExcel, DialogoDeArchivoCerradoNoHaceNada) {
    LlenarPagina();
    EncolarGanchoDialogo([](QDialog& d) { d.reject(); });
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, true), ResultadoExportacion::SinArchivo);
    EXPECT_TRUE(abiertos_.isEmpty());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(ExportarExcel, ReemplazarSoloSiElUsuarioLoPide) {
    LlenarPagina();
    QFile viejo(Ruta());
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("libro anterior");
    viejo.close();

    ServicioMensajes::Guionizar({vb::vbNo});
    ElegirArchivo(Ruta());
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, true), ResultadoExportacion::SinArchivo);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("ya existe")));
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo & vb::vbDefaultButton2, vb::vbDefaultButton2);
    EXPECT_EQ(QFileInfo(Ruta()).size(), 14);
    EXPECT_TRUE(abiertos_.isEmpty());

    ServicioMensajes::Guionizar({vb::vbYes});
    ElegirArchivo(Ruta());
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, true), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.Valor("B1"), QStringLiteral("Código"));
    EXPECT_EQ(abiertos_, QStringList{Ruta()});
}

TEST_F(ExportarExcel, UnFalloSeDiceConSuMotivo) {
    LlenarPagina();
    for (int c = 0; c < grilla_->Cols(); ++c)
        grilla_->ColWidth(c, 0);
    ElegirArchivo(Ruta());
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, true), ResultadoExportacion::Fallido);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("No se pudo exportar la grilla a Excel.")));
    EXPECT_TRUE(m.texto.contains(QStringLiteral("columnas visibles"))) << m.texto.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(m.estilo & 0x70, vb::vbExclamation);
    EXPECT_TRUE(abiertos_.isEmpty());
    EXPECT_FALSE(QFile::exists(Ruta()));
}

TEST_F(ExportarExcel, ElLibroQueNoSePuedeAbrirSeAvisa) {
    LlenarPagina();
    abrirResponde_ = false;
    ElegirArchivo(Ruta());
    EXPECT_EQ(ExportarGrillaExcel(*grilla_, false), ResultadoExportacion::Exportado);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("no se pudo abrir")));
    EXPECT_TRUE(QFile::exists(Ruta()));
}

// A page of the real grid, loaded from the database: what the grid makes of numbers, codes and dates.
TEST_F(ExportarExcel, PaginaDeLaGrillaLeidaDeLaBase) {
    BaseDePrueba base({}, {QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Precio, IdRelvanta, Fechacarga) VALUES "
        "(1, '   25', 'Yerba', 12.5, 7, '2024-05-01'), (2, '0001', 'Azucar', 3, 7, '2024-05-02'), "
        "(3, 'A3', 'Sal', NULL, 7, '2024-05-03'), (4, 'B1', 'Otra', 1, 8, '2024-05-03');")});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    LiberarDatos();
    ASSERT_TRUE(base.Conectar(gDatos()));
    {
        QvDbGrid grilla(nullptr);
        grilla.PrimaryKey(QStringLiteral("ID"));
        grilla.PageSize(20);
        grilla.SQL(QStringLiteral("SELECT IdArticulo, DescripcionArticulo, Precio, Fechacarga FROM V_MV_RELVANTA "
                                  "WHERE IdRelvanta = 7"));
        grilla.LoadQvDBGrid();
        FlexGrid& g = *grilla.MsFlexGrid;
        ASSERT_EQ(g.Rows(), 4);
        for (int c = 0; c < g.Cols(); ++c)
            if (g.TextMatrix(0, c) == QStringLiteral("DescripcionArticulo"))
                g.ColWidth(c, 0);   // hidden by the host, as the survey window hides its columns
        ASSERT_EQ(GuardarGrillaExcel(g, Ruta()), ResultadoExportacion::Exportado);
    }
    LiberarDatos();

    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    QMap<QString, QString> columna;   // header text -> sheet column letter
    for (char letra = 'A'; letra <= 'H'; ++letra) {
        const QString ref = QString(QLatin1Char(letra)) + QLatin1Char('1');
        if (l.Hay(ref))
            columna[l.Valor(ref)] = QString(QLatin1Char(letra));
    }
    EXPECT_FALSE(columna.contains(QStringLiteral("DescripcionArticulo")));
    ASSERT_TRUE(columna.contains(QStringLiteral("IdArticulo")));
    ASSERT_TRUE(columna.contains(QStringLiteral("Precio")));
    ASSERT_TRUE(columna.contains(QStringLiteral("Fechacarga")));
    const QString cod = columna[QStringLiteral("IdArticulo")];
    const QString pre = columna[QStringLiteral("Precio")];
    const QString fec = columna[QStringLiteral("Fechacarga")];

    EXPECT_EQ(l.Tipo("A2"), QStringLiteral("n"));   // the running number
    EXPECT_EQ(l.Valor("A4"), QStringLiteral("3"));
    EXPECT_EQ(l.Tipo(cod + "2"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor(cod + "2"), QStringLiteral("25"));
    EXPECT_EQ(l.Valor(cod + "3"), QStringLiteral("0001"));
    EXPECT_EQ(l.Tipo(pre + "2"), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(l.Valor(pre + "2").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(l.Valor(pre + "3").toDouble(), 3.0);
    EXPECT_FALSE(l.Hay(pre + "4"));   // a null price: an empty cell
    EXPECT_EQ(l.Tipo(fec + "2"), QStringLiteral("s"));
    EXPECT_FALSE(l.Hay("A5"));
}

// The process's LC_NUMERIC set to a workstation's locale while it lives (as QApplication sets it from the
// environment), put back afterwards.
class NumerosDeLaEstacion {
public:
    explicit NumerosDeLaEstacion(const char* locale) : antes_(std::setlocale(LC_NUMERIC, nullptr)) {
        puesto_ = std::setlocale(LC_NUMERIC, locale) != nullptr;
    }
    ~NumerosDeLaEstacion() { std::setlocale(LC_NUMERIC, antes_.c_str()); }
    bool Puesto() const { return puesto_; }

private:
    std::string antes_;
    bool puesto_ = false;
};

// On a decimal-comma workstation (the users' es_AR, de_DE) the C library writes "1147,5": every number of
// the file (cells, widths, font sizes) must still carry a decimal point, or no spreadsheet reads it.
TEST_F(ExportarExcel, UnaEstacionConComaDecimalDejaUnLibroValido) {
    for (const char* locale : {"es_AR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        LlenarPagina();
        grilla_->TextMatrix(1, 2, QStringLiteral("1147.5"));
        grilla_->ColWidth(1, 1000);   // 11.11 characters wide
        {
            NumerosDeLaEstacion estacion(locale);
            if (!estacion.Puesto())
                RV_OMITIR_SIN(std::string("the locale ") + locale + " (scripts/install-deps.sh generates it)");
            ASSERT_EQ(GuardarGrillaExcel(*grilla_, Ruta()), ResultadoExportacion::Exportado);
        }
        const Libro l = Leer(Ruta());
        ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
        EXPECT_EQ(l.Tipo("C2"), QStringLiteral("n"));
        EXPECT_EQ(l.Valor("C2"), QStringLiteral("1147.5"));
        EXPECT_EQ(l.Valor("C4"), QStringLiteral("-4.25"));
        EsperarAncho(l, 2, 1000 / 90.0);
        EXPECT_EQ(l.Fuente("C2").value("sz").toDouble(), 8.0);
    }
}

// A host that shows its numbers in the workstation's writing ("1147,50", "12,3450") hands the values behind
// them: they are exported as numbers, whatever the text says; a cell without a value goes by its text.
TEST_F(ExportarExcel, LosValoresDelAnfitrionSeExportanComoNumeros) {
    FlexGrid& g = *grilla_;
    g.Cols(4);
    g.Rows(5);
    const QStringList encabezado{QString(), "Precio", "Coto", "Nota"};
    const QStringList filas[] = {
        {"1", "1147,50", "12,3450", "a"},
        {"2", "5,25", "0,00", "b"},
        {"3", "", "", "c"},
        {"4", "7", "otro", "d"},
    };
    for (int c = 0; c < 4; ++c) {
        g.TextMatrix(0, c, encabezado[c]);
        g.ColWidth(c, 900);
        for (int f = 0; f < 4; ++f)
            g.TextMatrix(f + 1, c, filas[f][c]);
    }
    // Column 1 has a value in every row but the blank one; column 2 none in row 4, whose text is no number.
    const std::map<std::pair<int, int>, Moneda> valores{
        {{1, 1}, Moneda::DesdeDiezmilesimos(11475000)}, {{2, 1}, Moneda::DesdeDiezmilesimos(52500)},
        {{4, 1}, Moneda(7)},                            {{1, 2}, Moneda::DesdeDiezmilesimos(123450)},
        {{2, 2}, Moneda()},
    };
    FijarValoresExcel(g, [&](int f, int c) -> std::optional<Moneda> {
        const auto it = valores.find({f, c});
        return it == valores.end() ? std::nullopt : std::optional<Moneda>(it->second);
    });
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta()), ResultadoExportacion::Exportado);
    const Libro l = Leer(Ruta());
    ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    EXPECT_EQ(l.Tipo("B2"), QStringLiteral("n"));
    EXPECT_EQ(l.Valor("B2"), QStringLiteral("1147.5"));
    EXPECT_EQ(l.Valor("B3"), QStringLiteral("5.25"));
    EXPECT_FALSE(l.Hay("B4"));
    EXPECT_EQ(l.Valor("B5"), QStringLiteral("7"));
    EXPECT_EQ(l.Estilo("B2").value("numFmt").toString(), QStringLiteral("0.00"));
    // A column with a cell that is neither a value nor a number stays text, as the cells show it.
    EXPECT_EQ(l.Tipo("C2"), QStringLiteral("s"));
    EXPECT_EQ(l.Valor("C2"), QStringLiteral("12,3450"));
    EXPECT_EQ(l.Valor("C5"), QStringLiteral("otro"));

    // Taken back: the texts decide again ("1147,50" is no plain number).
    FijarValoresExcel(g, {});
    ASSERT_EQ(GuardarGrillaExcel(g, Ruta()), ResultadoExportacion::Exportado);
    EXPECT_EQ(Leer(Ruta()).Tipo("B2"), QStringLiteral("s"));
}

// ---------------------------------------------------------------------------------------------------
// What the export writes on the disk: whole or not at all, with the mode any file the user saves gets, and
// nothing left behind by an export killed half way.

namespace {

const char* const kVariableLimites = "RV_EXCEL_LIMITES";
const char* const kVariableMuerte = "RV_EXCEL_MUERTE";
const char* const kVariableLleno = "RV_EXCEL_LLENO";

// A page of `filas` rows: a code, a price and a description, all different from row to row.
QString CodigoGrande(int f) { return QStringLiteral("A%1").arg(f, 5, 10, QLatin1Char('0')); }
QString PrecioGrande(int f) { return QStringLiteral("%1.%2").arg(f % 1000 + 1).arg(f % 100, 2, 10, QLatin1Char('0')); }
QString DescripcionGrande(int f) { return QStringLiteral("Articulo numero %1 de la prueba de tamano").arg(f); }

void LlenarGrande(FlexGrid& g, int filas) {
    g.Clear();
    g.Cols(3);
    g.Rows(filas + 1);
    g.TextMatrix(0, 0, QStringLiteral("Código"));
    g.TextMatrix(0, 1, QStringLiteral("Precio"));
    g.TextMatrix(0, 2, QStringLiteral("Descripción"));
    for (int f = 1; f <= filas; ++f) {
        g.TextMatrix(f, 0, CodigoGrande(f));
        g.TextMatrix(f, 1, PrecioGrande(f));
        g.TextMatrix(f, 2, DescripcionGrande(f));
    }
    for (int c = 0; c < 3; ++c)
        g.ColWidth(c, 1200);
}

// Python's zipfile (every part's checksum) and XML reader: per workbook, its rows, its cells and the values of
// its last row, or why it cannot be read.
const char* kContador = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
for ruta in sys.argv[1:]:
    try:
        z = zipfile.ZipFile(ruta)
        mala = z.testzip()
        if mala: raise Exception('parte dañada ' + mala)
        ss = [''.join(t.text or '' for t in si.iter(M + 't'))
              for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall(M + 'si')]
        filas = ET.fromstring(z.read('xl/worksheets/sheet1.xml')).find(M + 'sheetData').findall(M + 'row')
        ultima = [ss[int(c.find(M + 'v').text)] if c.get('t') == 's' else c.find(M + 'v').text
                  for c in filas[-1].findall(M + 'c')]
        print('%d|%d|%s' % (len(filas), sum(len(f.findall(M + 'c')) for f in filas), '|'.join(ultima)))
    except Exception as e:
        print('ERROR|' + str(e).replace('\n', ' '))
)PY";

// Each workbook, read back: "" when it holds the whole page of `filas` rows (the header and every cell, the
// last row as the grid shows it), else what is wrong.
QStringList FaltasDeLibrosGrandes(const QStringList& rutas, const std::vector<int>& filas) {
    QProcess p;
    p.start(Python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(kContador)} + rutas);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return QStringList{QString::fromUtf8(p.readAllStandardError())};
    const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList r;
    for (qsizetype i = 0; i < rutas.size(); ++i) {
        const QStringList v = lineas.value(i).split(u'|');
        const int n = filas[static_cast<size_t>(i)];
        const bool entero = v.size() == 5 && v[0].toInt() == n + 1 && v[1].toInt() == 3 * (n + 1) &&
                            v[2] == CodigoGrande(n) && v[3].toDouble() == PrecioGrande(n).toDouble() &&
                            v[4] == DescripcionGrande(n);
        r << (entero ? QString() : QStringLiteral("%1: %2").arg(rutas[i], lineas.value(i)));
    }
    return r;
}

QStringList EntradasOcultas(const QString& carpeta) {
    QStringList r;
    for (const QString& n : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (n.startsWith(u'.'))
            r << n;
    return r;
}

}  // namespace

// The reading back on its own, on a workbook the library wrote whole and on copies of it damaged by Python as a
// full disk, a cut or a lost part would leave them: each is refused, with the reason.
TEST_F(ExportarExcel, UnLibroDanadoNoPasaLaLectura) {
    const QString bueno = Ruta(QStringLiteral("bueno.xlsx"));
    LibroExcel libro;
    ASSERT_TRUE(libro.AbrirExcel(bueno));
    const int h = libro.EncabezadoExcel({QStringLiteral("Código"), QStringLiteral("Precio")}, {900, 900}, QStringLiteral("Título"),
                                        {}, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    for (int f = 1; f <= 50; ++f) {
        libro.Texto(h + f, 1, CodigoGrande(f));
        libro.Numero(h + f, 2, PrecioGrande(f).toDouble(), 2);
    }
    ASSERT_TRUE(libro.Guardar()) << libro.Error().toStdString();
    const std::vector<std::pair<int, int>> celdas = libro.Celdas();
    ASSERT_EQ(celdas.size(), 2u + 2u + 100u);
    EXPECT_EQ(ComprobarLibroExcel(bueno, celdas), QString());

    const char* kDanar = R"PY(
import sys, zipfile, re, shutil
bueno, carpeta = sys.argv[1], sys.argv[2]
z = zipfile.ZipFile(bueno)
partes = [(i, z.read(i.filename)) for i in z.infolist()]
def escribir(nombre, cambiar, metodo=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(carpeta + '/' + nombre, 'w', metodo) as s:
        for i, d in partes:
            d = cambiar(i.filename, d)
            if d is not None: s.writestr(i.filename, d)
hoja = 'xl/worksheets/sheet1.xml'
escribir('sin_fila.xlsx', lambda n, d: re.sub(rb'<row r="52".*?</row>', b'', d) if n == hoja else d)
escribir('sin_celda.xlsx', lambda n, d: re.sub(rb'<c r="A52".*?</c>', b'', d) if n == hoja else d)
escribir('cortada.xlsx', lambda n, d: d[:len(d) // 2] if n == hoja else d, zipfile.ZIP_STORED)
escribir('vacia.xlsx', lambda n, d: b'' if n == hoja else d)
escribir('sin_textos.xlsx', lambda n, d: None if n == 'xl/sharedStrings.xml' else d)
datos = open(bueno, 'rb').read()
open(carpeta + '/truncado.xlsx', 'wb').write(datos[:-10])
i = datos.rfind(b'PK\x01\x02')
open(carpeta + '/suma.xlsx', 'wb').write(datos[:i + 16] + bytes([datos[i + 16] ^ 1]) + datos[i + 17:])
)PY";
    QProcess p;
    p.start(Python(), {QStringLiteral("-c"), QString::fromUtf8(kDanar), bueno, dir_.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const std::pair<const char*, const char*> casos[] = {
        {"sin_fila.xlsx", "51 de las 52 filas"},     {"sin_celda.xlsx", "103 celdas"},
        {"cortada.xlsx", "sheet1.xml está cortada"}, {"vacia.xlsx", "sheet1.xml está cortada"},
        {"sin_textos.xlsx", "falta la parte xl/sharedStrings.xml"},
        {"truncado.xlsx", "falta el índice"},        {"suma.xlsx", "está cortada"},
    };
    for (const auto& [nombre, motivo] : casos) {
        const QString falta = ComprobarLibroExcel(Ruta(QString::fromLatin1(nombre)), celdas);
        EXPECT_TRUE(falta.contains(QString::fromUtf8(motivo))) << nombre << ": " << falta.toStdString();
    }
}

// Run by the test below, in a process of its own: each case's page exported under its file-size limit (the
// soft RLIMIT_FSIZE, as `ulimit -f` sets it), one line each: "CASO <n>|<result>|<reason>".
TEST_F(ExportarExcel, DISABLED_BajoLimitesDeTamano) {
    const QString guion = qEnvironmentVariable(kVariableLimites);
    if (guion.isEmpty())
        GTEST_SKIP();
    const QString carpeta = guion.section(u'|', 0, 0);
    int i = 0;
    for (const QString& caso : guion.section(u'|', 1).split(u',')) {
        LlenarGrande(*grilla_, caso.section(u':', 0, 0).toInt());
        QString motivo;
        ResultadoExportacion r;
        {
            const LimiteDeTamano limite(caso.section(u':', 1).toULongLong());
            ASSERT_TRUE(limite.Valido());
            r = GuardarGrillaExcel(*grilla_, QDir(carpeta).filePath(QStringLiteral("caso%1.xlsx").arg(i)), {}, {}, &motivo);
        }
        std::printf("CASO %d|%d|%s\n", i, static_cast<int>(r), qPrintable(motivo.replace(u'\n', u' ')));
        ++i;
    }
    std::fflush(stdout);
}

// A page exported while the disk has less room than it needs (a file-size limit: the library's temporary
// files and the workbook alike are cut where it lies). The case that failed, 20,000 rows under 100 KiB, where the
// library's unchecked temporary sheet left a readable workbook of 208 rows; no limit; and cases drawn from a
// fixed seed. Whatever the limit: either the export says saved and the workbook read back holds every row and
// cell, or it says why not and nothing stands under the name, nor anything hidden beside it.
TEST_F(ExportarExcel, UnLibroQueNoCabeNoSeDaPorGuardado) {
    struct Caso {
        int filas;
        qint64 limite;   // bytes; 0: none
    };
    std::vector<Caso> casos{{20000, 100 * 1024}, {20000, 0}};
    std::mt19937 azar(7801u);
    for (int i = 0; i < 4; ++i)
        casos.push_back({std::uniform_int_distribution<int>(500, 20000)(azar),
                         std::uniform_int_distribution<qint64>(8 * 1024, 2 * 1024 * 1024)(azar)});
    QStringList guion;
    for (const Caso& c : casos)
        guion << QStringLiteral("%1:%2").arg(c.filas).arg(c.limite);

    const std::unique_ptr<QProcess> p = OtraCorrida(QStringLiteral("ExportarExcel.DISABLED_BajoLimitesDeTamano"), kVariableLimites,
                                                    dir_.path() + u'|' + guion.join(u','));
    ASSERT_TRUE(p->waitForFinished(300000));
    const QString salida = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
    ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << salida.toStdString();
    ASSERT_EQ(p->exitCode(), 0) << salida.toStdString();

    QStringList exportados;
    std::vector<int> filas;
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("case %1: %2 rows, limit %3").arg(i).arg(casos[i].filas).arg(casos[i].limite).toStdString());
        static const QRegularExpression forma(QStringLiteral("^CASO (\\d+)\\|(\\d+)\\|(.*)$"), QRegularExpression::MultilineOption);
        QString linea;
        for (auto it = forma.globalMatch(salida); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).toInt() == static_cast<int>(i))
                linea = m.captured(0);
        }
        ASSERT_FALSE(linea.isEmpty()) << salida.toStdString();
        const auto r = static_cast<ResultadoExportacion>(linea.section(u'|', 1, 1).toInt());
        const QString motivo = linea.section(u'|', 2);
        const QString ruta = Ruta(QStringLiteral("caso%1.xlsx").arg(i));
        if (r == ResultadoExportacion::Exportado) {
            exportados << ruta;
            filas.push_back(casos[i].filas);
        } else {
            EXPECT_EQ(r, ResultadoExportacion::Fallido);
            EXPECT_FALSE(motivo.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(ruta));
        }
        if (i == 0) {
            // What it depends on: the library wrote its parts cut and closed the package all the same.
            EXPECT_EQ(r, ResultadoExportacion::Fallido);
            EXPECT_TRUE(motivo.contains(QStringLiteral("no quedó completo"))) << motivo.toStdString();
        }
        if (i == 1) {
            EXPECT_EQ(r, ResultadoExportacion::Exportado) << motivo.toStdString();
        }
    }
    for (const QString& falta : FaltasDeLibrosGrandes(exportados, filas))
        EXPECT_TRUE(falta.isEmpty()) << falta.toStdString();
    QStringList nombres;
    for (const QString& e : exportados)
        nombres << QFileInfo(e).fileName();
    nombres.sort();
    QStringList hay = Archivos();
    hay.sort();
    EXPECT_EQ(hay, nombres);
    EXPECT_TRUE(EntradasOcultas(dir_.path()).isEmpty()) << EntradasOcultas(dir_.path()).join(u' ').toStdString();
}

// The workbook is a file the user saves: under any umask it gets 0666 less the umask, never a fixed mode
// (0644 made it readable by everyone under umask 077). The umasks: the usual ones and some drawn from a fixed
// seed; the owner's own bits are left, or no library could write the file it makes.
TEST_F(ExportarExcel, ElLibroSigueElUmask) {
    LlenarPagina();
    std::vector<mode_t> mascaras{077, 022, 027, 007, 0};
    std::mt19937 azar(7802u);
    for (int i = 0; i < 3; ++i)
        mascaras.push_back(static_cast<mode_t>(azar() % 0100));
    for (const mode_t mascara : mascaras) {
        SCOPED_TRACE(QStringLiteral("umask %1").arg(uint(mascara), 3, 8, QLatin1Char('0')).toStdString());
        const mode_t antes = ::umask(mascara);
        QString motivo;
        const ResultadoExportacion r = GuardarGrillaExcel(*grilla_, Ruta(), {}, {}, &motivo);
        ::umask(antes);
        ASSERT_EQ(r, ResultadoExportacion::Exportado) << motivo.toStdString();
        EXPECT_EQ(ModoDe(Ruta()), 0666 & ~mascara);
    }
}

// Run by the test below, in a process of its own: a page of 20,000 rows exported to the file named, the process
// killed by a thread of its own the given milliseconds after the rows are handed over (the progress window
// closes) and the workbook is being written; with "nombre", as on a file system without nameless files (a
// network share), where the workbook has a hidden name while it is written.
TEST_F(ExportarExcel, DISABLED_ExportarHastaMorir) {
    const QString guion = qEnvironmentVariable(kVariableMuerte);
    if (guion.isEmpty())
        GTEST_SKIP();
    LlenarGrande(*grilla_, 20000);
    ArchivoPrivado::SoloConNombre(guion.section(u'|', 2) == u"nombre");
    const int demora = guion.section(u'|', 1, 1).toInt();
    class AlCerrarse : public QObject {
    public:
        explicit AlCerrarse(int demora) : demora_(demora) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) {
                std::thread([d = demora_] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(d));
                    ::raise(SIGKILL);
                }).detach();
            }
            return false;
        }

    private:
        int demora_;
    } alCerrarse(demora);
    gProgreso().installEventFilter(&alCerrarse);
    GuardarGrillaExcel(*grilla_, guion.section(u'|', 0, 0));
    gProgreso().removeEventFilter(&alCerrarse);
    std::printf("TERMINADO\n");
}

// An export killed at moments drawn from a fixed seed, over a workbook saved before, on a file system with
// nameless files and on one without: the name holds the earlier workbook or the whole new one, never part of
// one. What a killed writer left hidden beside it, and what one that died long ago left there, goes with the
// next export into that folder; a live writer's file stays.
TEST_F(ExportarExcel, UnaExportacionMuertaNoDejaNadaAMedias) {
    const QString ruta = Ruta(QStringLiteral("final.xlsx"));
    std::mt19937 azar(7805u);
    int muertas = 0;
    for (int ronda = 0; ronda < 4; ++ronda) {
        {
            QFile viejo(ruta);
            ASSERT_TRUE(viejo.open(QIODevice::WriteOnly) && viejo.write("libro anterior") == 14);
        }
        const int demora = std::uniform_int_distribution<int>(0, 300)(azar);
        SCOPED_TRACE("killed after " + std::to_string(demora) + " ms");
        const std::unique_ptr<QProcess> p = OtraCorrida(QStringLiteral("ExportarExcel.DISABLED_ExportarHastaMorir"), kVariableMuerte,
                                                        ruta + u'|' + QString::number(demora) + (ronda % 2 ? "|nombre" : "|"));
        ASSERT_TRUE(p->waitForFinished(300000));
        const bool muerta = p->exitStatus() == QProcess::CrashExit;
        muertas += muerta ? 1 : 0;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (f.read(14) != QByteArray("libro anterior")) {
            EXPECT_EQ(FaltasDeLibrosGrandes({ruta}, {20000}), QStringList{QString()});
        } else {
            EXPECT_TRUE(muerta);
        }
    }
    EXPECT_GT(muertas, 0) << "no export was killed half way";

    const SobrantesDeEscritores sobrantes(dir_.path(), QStringLiteral("final.xlsx"), "PK parcial");
    ASSERT_TRUE(sobrantes.Valido());
    LlenarPagina();
    EXPECT_EQ(GuardarGrillaExcel(*grilla_, Ruta(QStringLiteral("otro.xlsx"))), ResultadoExportacion::Exportado);
    EXPECT_EQ(EntradasOcultas(dir_.path()), QStringList{QFileInfo(sobrantes.Vivo()).fileName()});
}

namespace {

// A share that gives neither nameless files nor locks: every export fails, saying the folder gives no locks, and
// leaves nothing behind, try after try (the sweep, needing the same lock, could never take a hidden file away).
TEST_F(ExportarExcel, UnaCarpetaSinBloqueosLoDiceYNoDejaNada) {
    LlenarPagina();
    const CarpetaSinBloqueos compartida;
    for (int intento = 0; intento < 3; ++intento) {
        QString motivo;
        EXPECT_EQ(GuardarGrillaExcel(*grilla_, Ruta(), {}, {}, &motivo), ResultadoExportacion::Fallido);
        EXPECT_TRUE(motivo.contains(QStringLiteral("la carpeta no da bloqueos de archivos"))) << motivo.toStdString();
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        << QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

// Run by the test below, in a process of its own: a page of 3,000 rows exported into the folder named (on a
// nearly full disk), then "LLENO <result>|<entries of the folder>|<reason>".
TEST_F(ExportarExcel, DISABLED_ExportarEnDiscoLleno) {
    const QString carpeta = qEnvironmentVariable(kVariableLleno);
    if (carpeta.isEmpty())
        GTEST_SKIP();
    LlenarGrande(*grilla_, 3000);
    QString motivo;
    const ResultadoExportacion r = GuardarGrillaExcel(*grilla_, QDir(carpeta).filePath(QStringLiteral("lleno.xlsx")), {}, {}, &motivo);
    const QStringList hay = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::printf("LLENO %d|%s|%s\n", static_cast<int>(r), qPrintable(hay.join(u' ')), qPrintable(motivo.replace(u'\n', u' ')));
    std::fflush(stdout);
}

// The destination's disk has 8 KB left (a memory file system of a mount namespace of its own; the temporary
// folder elsewhere has room): the refusal says, in the program's words, that the disk is full, with the system's
// reason, never the library's code name; nothing stays in the folder but what was there.
TEST_F(ExportarExcel, UnDestinoLlenoSeDiceEnPalabrasDelPrograma) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        RV_OMITIR_SIN("unshare (util-linux)");
    const QString montaje = dir_.filePath(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(montaje));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(v));
    env.insert(QString::fromLatin1(kVariableLleno), montaje);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RV_PROGRAMA"), QCoreApplication::applicationFilePath());
    p.setProcessEnvironment(env);
    p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"%1\" || exit 77; "
                                     "dd if=/dev/zero of=\"%1/relleno\" bs=4096 count=14 2>/dev/null || exit 78; "
                                     "exec \"$RV_PROGRAMA\" --gtest_also_run_disabled_tests "
                                     "--gtest_filter=ExportarExcel.DISABLED_ExportarEnDiscoLleno")
                          .arg(montaje)});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() == 77)
        RV_OMITIR_SIN("no mount namespace of its own with a memory file system here: " +
                      QString::fromUtf8(p.readAllStandardError()).toStdString());
    static const QRegularExpression forma(QStringLiteral("^LLENO (\\d+)\\|([^|]*)\\|(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = forma.match(salida);
    ASSERT_TRUE(m.hasMatch()) << salida.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_EQ(static_cast<ResultadoExportacion>(m.captured(1).toInt()), ResultadoExportacion::Fallido);
    EXPECT_EQ(m.captured(2), QStringLiteral("relleno"));
    const QString motivo = m.captured(3);
    EXPECT_TRUE(motivo.contains(QStringLiteral("el disco está lleno (%1)").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))))
        << motivo.toStdString();
    EXPECT_FALSE(motivo.contains(QStringLiteral("ZIP"), Qt::CaseInsensitive)) << motivo.toStdString();
}

}  // namespace

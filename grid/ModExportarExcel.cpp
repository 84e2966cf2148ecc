/*
 * Writes a FlexGrid to an .xlsx workbook through libxlsxwriter. ColumnasExcel picks the visible
 * columns and decides, for each, whether every non-blank cell is a number and how many decimals to
 * show. GuardarGrillaExcel writes into a private file in the target folder through LibroExcel:
 * AbrirExcel, then EncabezadoExcel, then Texto or Numero for each cell, then Guardar. It reads the
 * package back against the cells LibroExcel recorded, and only then gives the file its name.
 * ExportarGrillaExcel adds the save dialog, the question before replacing, the failure message and
 * opening the result. LibroExcel keeps only its first failure.
 */
#include "grid/ModExportarExcel.h"

#include "core/ArchivoPrivado.h"
#include "core/Terminal.h"
#include "components/VentanaProgreso.h"
#include "framework/Cotizacion.h"
#include "platform/Dialogos.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>

namespace {

const QString kTituloProgreso = QStringLiteral("Exportando a Excel");
// Font size in points, used for data cells and the header row.
constexpr double kTamanoCelda = 8;
constexpr double kTamanoTitulo = 16;
constexpr double kAltoFilaTitulo = 21;          // points: a 16-point line
constexpr lxw_color_t kRojo = 0xFF0000;         // the title's colour (255 as the platform writes red)
constexpr lxw_color_t kAzul = 0x0000FF;         // the header's font (16711680, blue)
constexpr lxw_color_t kGrisIndice15 = 0xC0C0C0; // fill colour 15 of the spreadsheet's standard palette
constexpr int kLargoMaximoTexto = 32767;        // characters a sheet cell holds

// When set, AbrirArchivo calls this instead of the desktop. FijarAbridorArchivo swaps it.
AbridorArchivo g_abridor;
// True while ExportarGrillaExcel runs, so a second export started from events during the first one
// returns at once.
bool g_exportando = false;

bool EsHexadecimal(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// A text as the workbook keeps it, for the library, which takes C strings. A character XML cannot carry (NUL
// and the other control characters but tab and line feed, U+FFFE, U+FFFF) is written "_xHHHH_", the form a
// spreadsheet reads back as that character; so is an "_" that starts such a form as written ("_x005F_"),
// or a reader would read "_x0041_" as "A". Cut where the written form reaches the characters
// a cell holds, never inside a "_xHHHH_".
QByteArray Utf8(const QString& texto) {
    auto noXml = [](QChar c) { return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() >= 0xFFFE; };
    // "_xHHHH" followed by an "_" as written: the text's own, or the one that starts the next character's form.
    auto escapar = [&](qsizetype i) {
        const QChar c = texto[i];
        if (noXml(c))
            return true;
        // For the text "_x0041_", the "_" is written "_x005F_", giving "_x005F_x0041_", which a
        // reader turns back into the original. When the character after the hex digits is one that
        // noXml rejects, that character will itself become "_xHHHH_", so the "_" before it is
        // escaped too.
        return c == u'_' && i + 6 < texto.size() && texto[i + 1] == u'x' && EsHexadecimal(texto[i + 2]) &&
               EsHexadecimal(texto[i + 3]) && EsHexadecimal(texto[i + 4]) && EsHexadecimal(texto[i + 5]) &&
               (texto[i + 6] == u'_' || noXml(texto[i + 6]));
    };
    qsizetype i = 0;
    // The fast path scans only as far as the cell limit. If nothing in that span needs escaping,
    // the text is simply cut there.
    const qsizetype n = std::min<qsizetype>(texto.size(), kLargoMaximoTexto);
    while (i < n && !escapar(i))
        ++i;
    if (i == n)
        return texto.left(n).toUtf8();
    // From the first character needing an escape, the text is rebuilt one written form at a time.
    // With 32765 characters already in r, a 7-character "_xHHHH_" does not fit, so the text ends
    // before it instead of being cut inside it.
    QString r = texto.left(i);
    for (; i < texto.size(); ++i) {
        // The UTF-16 unit is written in upper-case hex padded to four digits: U+0001 becomes
        // "_x0001_" and U+FFFE becomes "_xFFFE_".
        const QString escrito =
            escapar(i) ? QStringLiteral("_x%1_").arg(QString::number(texto[i].unicode(), 16).toUpper().rightJustified(4, u'0'))
                       : QString(texto[i]);
        if (r.size() + escrito.size() > kLargoMaximoTexto)
            break;
        r += escrito;
    }
    return r.toUtf8();
}

// Only whole seconds are carried, so milliseconds of the QDateTime are dropped.
lxw_datetime FechaLxw(const QDateTime& f) {
    lxw_datetime d{};
    d.year = f.date().year();
    d.month = f.date().month();
    d.day = f.date().day();
    d.hour = f.time().hour();
    d.min = f.time().minute();
    d.sec = f.time().second();
    return d;
}

// libxlsxwriter writes every number of the file (cells, widths, font sizes) with the C library's printf,
// which follows the process's LC_NUMERIC: under a decimal-comma locale it would write "1147,5" where the
// format needs "1147.5". While one lives, this thread formats numbers as the C locale does; the process's
// locale and the other threads' stay as they are.
class NumerosConPunto {
public:
    // Only LC_NUMERIC is taken from "C", and uselocale changes the calling thread alone. If
    // newlocale fails, nothing is switched and Activo reports false.
    NumerosConPunto() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_)
            antes_ = uselocale(c_);
    }
    ~NumerosConPunto() {
        if (!c_)
            return;
        // antes_ is whatever the thread used before, possibly the global locale, and it is
        // restored before the C locale is freed.
        uselocale(antes_);
        freelocale(c_);
    }
    NumerosConPunto(const NumerosConPunto&) = delete;
    NumerosConPunto& operator=(const NumerosConPunto&) = delete;
    bool Activo() const { return c_ != nullptr; }

private:
    locale_t c_;
    locale_t antes_ = nullptr;
};

// The values a grid's host gives, kept as a child of the grid so that they go with it.
class ValoresExcel : public QObject {
public:
    // Parented to the grid, so it is deleted with it. The object name is how ValoresDe finds it
    // among the grid's direct children.
    ValoresExcel(FlexGrid& grilla, ValorCeldaExcel valores) : QObject(&grilla), valores_(std::move(valores)) {
        setObjectName(QStringLiteral("ValoresExcel"));
    }
    const ValorCeldaExcel& Valores() const { return valores_; }
    void Valores(ValorCeldaExcel v) { valores_ = std::move(v); }

private:
    ValorCeldaExcel valores_;
};

ValoresExcel* ValoresDe(const FlexGrid& grilla) {
    return grilla.findChild<ValoresExcel*>(QStringLiteral("ValoresExcel"), Qt::FindDirectChildrenOnly);
}

int DecimalesNecesarios(const Moneda& m) {
    // Only the fractional part is looked at. Trailing zeros are stripped from the four places: a
    // remainder of 2500 goes to 250 (3), then to 25 (2), so 2 is returned. A remainder of 0
    // returns 0.
    int64_t v = m.Diezmilesimos() % Moneda::kEscala;
    int d = 4;
    while (d > 0 && v % 10 == 0) {
        v /= 10;
        --d;
    }
    return d;
}

// Closes the progress window on every way out.
struct ProgresoAbierto {
    explicit ProgresoAbierto(const QString& titulo) { gProgreso().Abrir(titulo, true); }
    ~ProgresoAbierto() { gProgreso().Cerrar(); }
    ProgresoAbierto(const ProgresoAbierto&) = delete;
    ProgresoAbierto& operator=(const ProgresoAbierto&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rules

bool ColumnaVisibleExcel(int anchoTwips) { return anchoTwips > 50 || anchoTwips == -1; }

// Accepts an optional "-", integer digits without a leading zero unless the integer part is a
// single "0", and an optional "." with at least one digit. There may be at most 15 digits in all
// and nothing else. So "0.5" passes, while "007", "1.", ".5", "+1", "1,5", "1e5" and "" stay text.
bool TextoNumericoExcel(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    const bool negativo = n > 0 && texto[0] == QLatin1Char('-');
    if (negativo)
        ++i;
    const qsizetype inicioEntero = i;
    while (i < n && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'))
        ++i;
    const qsizetype enteros = i - inicioEntero;
    if (enteros == 0 || (enteros > 1 && texto[inicioEntero] == QLatin1Char('0')))
        return false;
    qsizetype decimales = 0;
    if (i < n && texto[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype inicioFraccion = i;
        while (i < n && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'))
            ++i;
        decimales = i - inicioFraccion;
        if (decimales == 0)
            return false;
    }
    // The i != n check rejects anything left over, such as "12 " or "12a".
    if (i != n || enteros + decimales > 15)
        return false;
    if (negativo) {
        // "-0" and "-0.00" would lose their sign as numbers: they stay text.
        bool todoCero = true;
        // Only digits after the sign are scanned: "-0.00" has only zeros and points and stays
        // text, while "-0.01" passes.
        for (qsizetype j = inicioEntero; j < n && todoCero; ++j)
            todoCero = texto[j] == QLatin1Char('0') || texto[j] == QLatin1Char('.');
        if (todoCero)
            return false;
    }
    return true;
}

double AnchoColumnaExcel(int anchoTwips) {
    // -1 means the library's default width. Any other value is twips divided by 90, so 1440 twips
    // gives 16; negatives give 0.
    if (anchoTwips == -1)
        return LXW_DEF_COL_WIDTH;
    return std::max(0, anchoTwips) / 90.0;
}

void FijarValoresExcel(FlexGrid& grilla, ValorCeldaExcel valores) {
    // An empty function removes the holder. A non-empty one replaces the values, or creates a
    // holder that the grid then owns as its parent.
    if (ValoresExcel* v = ValoresDe(grilla)) {
        if (valores)
            v->Valores(std::move(valores));
        else
            delete v;
        return;
    }
    if (valores)
        new ValoresExcel(grilla, std::move(valores));
}

std::optional<NumeroExcel> NumeroDeCeldaExcel(const FlexGrid& grilla, int fila, int columna) {
    // The host's value wins. When the host gives nothing for a cell, the cell's text is parsed
    // instead.
    if (const ValoresExcel* v = ValoresDe(grilla); v && v->Valores())
        if (const std::optional<Moneda> m = v->Valores()(fila, columna))
            return NumeroExcel{m->ToDouble(), DecimalesNecesarios(*m)};
    const QString t = grilla.TextMatrix(fila, columna);
    if (!TextoNumericoExcel(t))
        return std::nullopt;
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    // Decimals are counted from the text as written: "12.50" gives the value 12.5 with 2 decimals.
    return NumeroExcel{t.toDouble(), punto >= 0 ? static_cast<int>(t.size() - punto - 1) : 0};
}

std::vector<ColumnaExcel> ColumnasExcel(const FlexGrid& grilla) {
    std::vector<ColumnaExcel> r;
    const int filas = grilla.Rows();
    // Row 0 is the header, and rows from 1 on are data.
    for (int c = 0; c < grilla.Cols(); ++c) {
        const int ancho = grilla.ColWidth(c);
        if (!ColumnaVisibleExcel(ancho))
            continue;
        ColumnaExcel col;
        col.columna = c;
        col.encabezado = filas > 0 ? grilla.TextMatrix(0, c) : QString();
        col.anchoTwips = ancho;
        bool hayValor = false;
        bool numerica = true;
        // The scan stops at the first non-blank cell that is not a number. Blank cells, after
        // trimming, neither make a column numeric nor break it.
        for (int f = 1; f < filas && numerica; ++f) {
            const std::optional<NumeroExcel> n = NumeroDeCeldaExcel(grilla, f, c);
            if (!n && vb::Trim(grilla.TextMatrix(f, c)).isEmpty())
                continue;
            hayValor = true;
            numerica = n.has_value();
            if (numerica)
                col.decimales = std::max(col.decimales, n->decimales);
        }
        // A column whose data cells are all blank stays text. Decimals are the most any cell
        // needs: "1.5" and "2.25" make every cell show 2.
        col.numerica = hayValor && numerica;
        if (!col.numerica)
            col.decimales = 0;
        r.push_back(col);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------------
// Workbook

struct LibroExcel::Datos {
    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;
    QByteArray ruta;
    QByteArray carpetaTemporal;
    lxw_format* base = nullptr;
    lxw_format* titulo = nullptr;
    lxw_format* fechaTitulo = nullptr;
    lxw_format* encabezado = nullptr;
    // One format per count of decimals, made the first time Numero needs it.
    std::map<int, lxw_format*> numeros;   // by decimals shown
};

LibroExcel::LibroExcel() : d_(std::make_unique<Datos>()) {}

LibroExcel::~LibroExcel() {
    // Never written: free it without creating the file.
    if (d_->libro)
        lxw_workbook_free(d_->libro);
}

namespace {

// Why the library failed, in the program's words: a failure of a file says what the system said of it (a full
// disk, a size limit), never the library's own code name.
QString MotivoDelLibro(int codigo, int sistema) {
    // Only the file and package codes are worded from errno. For example, ENOSPC while making a
    // temporary file gives "en la carpeta temporal: el disco está lleno (...)". Memory failure has
    // its own text, and other codes use lxw_strerror.
    const QString razon = sistema ? QString::fromLocal8Bit(std::strerror(sistema)) : QString();
    QString donde;
    switch (codigo) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("falta memoria");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: donde = QStringLiteral("en la carpeta temporal: "); break;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: break;
    default: return QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(codigo)));
    }
    if (sistema == ENOSPC || sistema == EDQUOT)
        return donde + QStringLiteral("el disco está lleno (%1)").arg(razon);
    if (sistema == EFBIG)
        return donde + QStringLiteral("el archivo pasa del tamaño que el sistema permite (%1)").arg(razon);
    if (sistema)
        return donde + QStringLiteral("el sistema no lo permitió (%1)").arg(razon);
    return donde + QStringLiteral("el sistema no dijo por qué");
}

}  // namespace

void LibroExcel::Fallo(const QString& que, int codigo, int sistema) {
    // Only the first failure is kept, so the message names the step or cell that failed first. A
    // codigo of 0 keeps que as it is.
    if (!error_.isEmpty())
        return;
    error_ = codigo ? QStringLiteral("%1: %2").arg(que, MotivoDelLibro(codigo, sistema)) : que;
}

bool LibroExcel::AbrirExcel(const QString& ruta) {
    // A second call frees the earlier unwritten workbook and forgets its formats and recorded
    // cells.
    if (d_->libro)
        lxw_workbook_free(d_->libro);
    d_->numeros.clear();
    celdas_.clear();
    d_->ruta = QFile::encodeName(ruta);
    // Held in Datos rather than in a local, so the pointer passed as tmpdir stays valid after this
    // call.
    d_->carpetaTemporal = QFile::encodeName(QDir::toNativeSeparators(gTerminal().CarpetaTemporal()));
    lxw_workbook_options opciones{};
    // With constant memory off, the library holds every cell, so the header and data need not be
    // written strictly row by row.
    opciones.constant_memory = LXW_FALSE;
    opciones.tmpdir = d_->carpetaTemporal.data();
    d_->libro = workbook_new_opt(d_->ruta.constData(), &opciones);
    if (!d_->libro) {
        Fallo(QStringLiteral("No se pudo crear el libro"), 0);
        return false;
    }
    d_->hoja = workbook_add_worksheet(d_->libro, nullptr);
    if (!d_->hoja) {
        Fallo(QStringLiteral("No se pudo crear la hoja"), 0);
        return false;
    }
    d_->base = workbook_add_format(d_->libro);
    format_set_font_size(d_->base, kTamanoCelda);

    d_->titulo = workbook_add_format(d_->libro);
    format_set_font_size(d_->titulo, kTamanoTitulo);
    format_set_bold(d_->titulo);
    format_set_font_color(d_->titulo, kRojo);

    d_->fechaTitulo = workbook_add_format(d_->libro);
    format_set_font_size(d_->fechaTitulo, kTamanoTitulo);
    format_set_bold(d_->fechaTitulo);
    format_set_font_color(d_->fechaTitulo, kRojo);
    format_set_num_format(d_->fechaTitulo, "dd/mm/yyyy hh:mm:ss");

    d_->encabezado = workbook_add_format(d_->libro);
    format_set_font_size(d_->encabezado, kTamanoCelda);
    format_set_font_color(d_->encabezado, kAzul);
    format_set_border(d_->encabezado, LXW_BORDER_THIN);
    format_set_pattern(d_->encabezado, LXW_PATTERN_SOLID);
    format_set_bg_color(d_->encabezado, kGrisIndice15);
    return true;
}

// Rows and columns here are 1-based, while the library's are 0-based, hence the -1. The row of the
// column headers is returned, and data row r goes at that row plus r. With both titles the headers
// sit at row 3; with none, at row 1. Without a sheet, 1 is returned.
int LibroExcel::EncabezadoExcel(const QStringList& encabezados, const std::vector<int>& anchosTwips,
                                const QString& titulo1, const QString& titulo2, const QDateTime& fecha) {
    if (!d_->hoja)
        return 1;
    const int n = static_cast<int>(encabezados.size());
    int h = 1;
    auto comprobar = [this](lxw_error e) {
        if (e != LXW_NO_ERROR)
            Fallo(QStringLiteral("No se pudo escribir el encabezado"), e);
    };
    // Every cell written without error is recorded in celdas_, and GuardarGrillaExcel later checks
    // the saved package against this list.
    auto celda = [&](lxw_error e, int fila, int columna) {
        comprobar(e);
        if (e == LXW_NO_ERROR)
            celdas_.emplace_back(fila, columna);
    };
    if (!titulo1.isEmpty()) {
        celda(worksheet_write_string(d_->hoja, h - 1, 0, Utf8(titulo1).constData(), d_->titulo), h, 1);
        if (fecha.isValid()) {
            // In the last column; with a single column beside the title, so both are kept.
            const int columnaFecha = std::max(n, 2);
            lxw_datetime f = FechaLxw(fecha);
            celda(worksheet_write_datetime(d_->hoja, h - 1, static_cast<lxw_col_t>(columnaFecha - 1), &f, d_->fechaTitulo), h,
                  columnaFecha);
        }
        comprobar(worksheet_set_row(d_->hoja, h - 1, kAltoFilaTitulo, nullptr));
        ++h;
    }
    if (!titulo2.isEmpty()) {
        celda(worksheet_write_string(d_->hoja, h - 1, 0, Utf8(titulo2).constData(), d_->titulo), h, 1);
        comprobar(worksheet_set_row(d_->hoja, h - 1, kAltoFilaTitulo, nullptr));
        ++h;
    }
    for (int k = 1; k <= n; ++k) {
        const auto col = static_cast<lxw_col_t>(k - 1);
        // An empty title is a blank cell that keeps the header's format.
        celda(worksheet_write_string(d_->hoja, h - 1, col, Utf8(encabezados[k - 1]).constData(), d_->encabezado), h, k);
        const int ancho = k - 1 < static_cast<int>(anchosTwips.size()) ? anchosTwips[k - 1] : -1;
        // Each column also gets its width and the base format, so cells with no format of their
        // own take the 8-point font.
        comprobar(worksheet_set_column(d_->hoja, col, col, AnchoColumnaExcel(ancho), d_->base));
    }
    return h;
}

void LibroExcel::Texto(int fila, int columna, const QString& texto) {
    // Empty text writes nothing and is not recorded, so the cell stays blank.
    if (!d_->hoja || texto.isEmpty())
        return;
    const lxw_error e = worksheet_write_string(d_->hoja, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                               Utf8(texto).constData(), d_->base);
    if (e != LXW_NO_ERROR)
        Fallo(QStringLiteral("No se pudo escribir la celda de la fila %1, columna %2").arg(fila).arg(columna), e);
    else
        celdas_.emplace_back(fila, columna);
}

void LibroExcel::Numero(int fila, int columna, double valor, int decimales) {
    if (!d_->hoja)
        return;
    lxw_format*& formato = d_->numeros[decimales];
    if (!formato) {
        formato = workbook_add_format(d_->libro);
        format_set_font_size(formato, kTamanoCelda);
        // 3 decimals give "0.000", and 0 decimals give "0".
        const QByteArray patron = decimales > 0 ? QByteArray("0.") + QByteArray(decimales, '0') : QByteArray("0");
        format_set_num_format(formato, patron.constData());
    }
    const lxw_error e = worksheet_write_number(d_->hoja, static_cast<lxw_row_t>(fila - 1),
                                               static_cast<lxw_col_t>(columna - 1), valor, formato);
    if (e != LXW_NO_ERROR)
        Fallo(QStringLiteral("No se pudo escribir la celda de la fila %1, columna %2").arg(fila).arg(columna), e);
    else
        celdas_.emplace_back(fila, columna);
}

bool LibroExcel::Guardar() {
    if (!d_->libro) {
        Fallo(QStringLiteral("El libro no está abierto"), 0);
        return false;
    }
    // workbook_close writes the file and frees the workbook, whatever it answers.
    const NumerosConPunto conPunto;
    if (!conPunto.Activo()) {
        Fallo(QStringLiteral("No se pudo escribir los números con punto decimal"), 0);
        // The workbook is freed without being written, and the pointer is cleared so the
        // destructor does not free it again.
        lxw_workbook_free(d_->libro);
        d_->libro = nullptr;
        d_->hoja = nullptr;
        return false;
    }
    // errno is cleared first, so any value left afterwards was set during workbook_close.
    errno = 0;
    const lxw_error e = workbook_close(d_->libro);
    const int sistema = errno;   // what the failed write of the package or a temporary file left
    d_->libro = nullptr;
    d_->hoja = nullptr;
    if (e != LXW_NO_ERROR) {
        Fallo(QStringLiteral("No se pudo escribir el libro"), e, sistema);
        return false;
    }
    // It also fails when an earlier write already recorded a failure.
    return error_.isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// The export

ResultadoExportacion GuardarGrillaExcel(const FlexGrid& grilla, const QString& ruta, const QString& titulo1,
                                        const QString& titulo2, QString* motivo) {
    // motivo is cleared at the start, so a successful result leaves it empty.
    auto fallar = [motivo](const QString& m) {
        if (motivo)
            *motivo = m;
        return ResultadoExportacion::Fallido;
    };
    if (motivo)
        motivo->clear();
    try {
        if (vb::Trim(ruta).isEmpty())
            return fallar(QStringLiteral("No se indicó el archivo."));
        const QFileInfo destino(ruta);
        if (destino.isDir())
            return fallar(QStringLiteral("\"%1\" es una carpeta.").arg(ruta));
        const QDir carpeta = destino.absoluteDir();
        if (!carpeta.exists())
            return fallar(QStringLiteral("La carpeta \"%1\" no existe.").arg(QDir::toNativeSeparators(carpeta.path())));
        const std::vector<ColumnaExcel> columnas = ColumnasExcel(grilla);
        if (columnas.empty())
            return fallar(QStringLiteral("La grilla no tiene columnas visibles."));

        // The workbook is written into a file of its own, reached by the library through its descriptor, read
        // back whole, and only then given the name. What killed writers left in the folder goes first.
        BarrerSobrantes(carpeta.path());
        // The workbook goes into this private file in the destination folder, and only after the
        // check does it take the chosen name.
        ArchivoPrivado archivo(0666);
        if (!archivo.Crear(carpeta.path(), destino.fileName()))
            return fallar(archivo.Error());
        const QString temporal = archivo.RutaAbierta();
        if (temporal.isEmpty())
            return fallar(QStringLiteral("No se puede escribir el libro: el sistema no da la ruta de un archivo abierto (/proc)."));

        LibroExcel libro;
        if (!libro.AbrirExcel(temporal))
            return fallar(libro.Error());
        QStringList encabezados;
        std::vector<int> anchos;
        for (const ColumnaExcel& c : columnas) {
            encabezados << c.encabezado;
            anchos.push_back(c.anchoTwips);
        }
        // The date is asked for only with a first title, because it is written on that title's
        // row.
        const QDateTime fecha = titulo1.isEmpty() ? QDateTime() : FechaServidor();
        const int h = libro.EncabezadoExcel(encabezados, anchos, titulo1, titulo2, fecha);
        if (!libro.Error().isEmpty())
            return fallar(libro.Error());

        {
            ProgresoAbierto progreso(kTituloProgreso);
            // Rows minus the header row: a grid with 11 rows exports 10.
            const int datos = grilla.Rows() - 1;
            for (int r = 1; r <= datos; ++r) {
                bool cancelado = false;
                gProgreso().Actualizar(cancelado, kTituloProgreso, QStringLiteral("Espere Por Favor"),
                                       QStringLiteral("%1 de %2").arg(r).arg(datos));
                if (cancelado)
                    return ResultadoExportacion::Cancelado;
                // Progress updates can run events that shrink the grid, so the row is checked
                // against the current count.
                if (r >= grilla.Rows())
                    break;   // the grid lost rows meanwhile
                int k = 1;
                for (const ColumnaExcel& c : columnas) {
                    // Taken again: the cell may have changed while the events ran.
                    const std::optional<NumeroExcel> n = c.numerica ? NumeroDeCeldaExcel(grilla, r, c.columna) : std::nullopt;
                    if (n)
                        libro.Numero(h + r, k, n->valor, c.decimales);
                    else
                        libro.Texto(h + r, k, vb::Trim(grilla.TextMatrix(r, c.columna)));
                    ++k;
                }
            }
        }
        // After a failed cell, Guardar is skipped and the destructor frees the workbook without
        // writing the file.
        if (!libro.Error().isEmpty() || !libro.Guardar())
            return fallar(libro.Error());
        // The library writes its parts through temporary files it does not check: the package is read back.
        const QString falta = archivo.Asentado() ? ComprobarLibroExcel(temporal, libro.Celdas()) : archivo.Error();
        if (!falta.isEmpty())
            return fallar(QStringLiteral("El libro no quedó completo al escribirlo (%1): puede faltar espacio en el disco "
                                         "o en la carpeta temporal.")
                              .arg(falta));
        // The file takes the chosen name only after the read-back check has passed.
        if (!archivo.Colocar(destino.absoluteFilePath(), true))
            return fallar(archivo.Error());
        return ResultadoExportacion::Exportado;
    } catch (const ErrorVB& e) {
        return fallar(e.Descripcion);
    } catch (const std::exception& e) {
        return fallar(QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// Suggests a timestamped name in the terminal's temporary folder. An empty string means the dialog
// was not accepted.
QString PedirArchivo(QWidget* padre) {
    const QString sugerido = QDir(gTerminal().CarpetaTemporal())
                                 .filePath(QStringLiteral("Grilla_%1.xlsx")
                                               .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    QFileDialog dialogo(padre, QStringLiteral("Exportar a Excel"), sugerido, QStringLiteral("Libro de Excel (*.xlsx)"));
    dialogo.setObjectName(QStringLiteral("dlgExportarExcel"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // Our own dialog (it runs through the dialog runner) and our own question before replacing a file.
    dialogo.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
    if (EjecutarDialogo(dialogo) != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

bool AbrirArchivo(const QString& ruta) {
    // The hook comes first. Without a display, the file counts as opened.
    if (g_abridor)
        return g_abridor(ruta);
    if (EntornoSinPantalla())
        return true;   // nobody to show it to
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace

ResultadoExportacion ExportarGrillaExcel(FlexGrid& grilla, bool vistaPrevia, const QString& titulo1,
                                         const QString& titulo2) {
    Q_UNUSED(vistaPrevia);   // the desktop opens the file; a print preview is the spreadsheet's own command
    if (g_exportando)
        return ResultadoExportacion::SinArchivo;
    g_exportando = true;
    // Fin clears the guard on every return.
    struct Fin {
        ~Fin() { g_exportando = false; }
    } fin;

    const QString ruta = PedirArchivo(grilla.window());
    if (vb::Trim(ruta).isEmpty())
        return ResultadoExportacion::SinArchivo;
    // The replace question defaults to its second button, so the file is replaced only on an
    // explicit yes.
    if (QFileInfo(ruta).isFile() &&
        ServicioMensajes::MsgBox(QStringLiteral("El archivo \"%1\" ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(ruta)),
                                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2,
                                 QStringLiteral("Aviso al Usuario")) != vb::vbYes)
        return ResultadoExportacion::SinArchivo;

    QString motivo;
    const ResultadoExportacion r = GuardarGrillaExcel(grilla, ruta, titulo1, titulo2, &motivo);
    // Only a failure shows a message. Cancelado and SinArchivo return silently, and a file that
    // cannot be opened still counts as Exportado.
    if (r == ResultadoExportacion::Fallido) {
        ServicioMensajes::MsgBox(QStringLiteral("No se pudo exportar la grilla a Excel.\n%1").arg(motivo), vb::vbExclamation,
                                 QStringLiteral("Aviso al Operador"));
    } else if (r == ResultadoExportacion::Exportado && !AbrirArchivo(ruta)) {
        ServicioMensajes::MsgBox(QStringLiteral("El libro se guardó en \"%1\", pero no se pudo abrir.").arg(QDir::toNativeSeparators(ruta)),
                                 vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    }
    return r;
}

// The previous opener is returned so a caller can put it back.
AbridorArchivo FijarAbridorArchivo(AbridorArchivo abridor) {
    AbridorArchivo anterior = std::move(g_abridor);
    g_abridor = std::move(abridor);
    return anterior;
}

#pragma once
// ModExportarExcel: the grid's visible columns copied into a new spreadsheet workbook (.xlsx): up to two
// title lines (the first with the server's date beside it), a formatted header row with the column titles
// and widths, then one cell per data cell. The user chooses where the file goes; it is then opened with the
// desktop's default application.
//
// Which columns: those whose width is above 50 twips or is the grid's default width (-1), in grid order.
// Which cells are numbers: a host that keeps the values behind its cells (FijarValoresExcel) gives them, and
// a cell with a value is that number whatever its text shows (a price written in the workstation's writing);
// any other cell is a number when its text is a plain decimal number (see TextoNumericoExcel). A column whose
// every non-blank data cell is a number is written as numbers, with as many decimals shown as its longest
// fraction; any other column is text, written as the cell shows it without the blanks around it. So codes
// such as "0001" or "   25", and any column that mixes codes and numbers, stay text.
//
// The file is valid whatever the workstation's locale: the numbers in it are written with a decimal point.
//
// The workbook is built in a file of its own (ArchivoPrivado) and takes its name only once it is read back
// whole (ComprobarLibroExcel): a cancelled or failed export, a full disk or a size limit included, leaves no
// partial file and an earlier file of that name as it was. The file follows the umask as any file the user saves.
#include "core/Moneda.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FlexGrid;
class QWidget;

enum class ResultadoExportacion {
    Exportado,    // the file is written (and, through ExportarGrillaExcel, opened)
    Cancelado,    // the user cancelled in the progress window: no file
    SinArchivo,   // the user chose no file (or did not want to replace one): nothing done
    Fallido       // the export failed; the reason is given (and shown by ExportarGrillaExcel)
};

// The whole export, as the grid's "Excel" button runs it: asks for the file (a save dialog through the
// dialog runner, in the temporary folder by default; an existing file is replaced only when the user says
// so), writes it with a cancellable progress window "Exportando a Excel", reports a failure with its reason
// in a message box, and opens the file. `vistaPrevia` asks for the spreadsheet's print preview, which a
// file handed to the desktop cannot give: the file is opened the same way either way.
ResultadoExportacion ExportarGrillaExcel(FlexGrid& grilla, bool vistaPrevia, const QString& titulo1 = {},
                                         const QString& titulo2 = {});

// The writing alone, to `ruta` (replaced when it exists): no dialog, no message, no opening. With a
// failure, `motivo` receives the reason.
ResultadoExportacion GuardarGrillaExcel(const FlexGrid& grilla, const QString& ruta, const QString& titulo1 = {},
                                        const QString& titulo2 = {}, QString* motivo = nullptr);

// The values behind a grid's cells, for a host that shows them as text of its own: the value of the cell at
// (row, column), or nothing for a cell the export takes by its text.
using ValorCeldaExcel = std::function<std::optional<Moneda>(int fila, int columna)>;
// Hands `grilla`'s values to every export of it while the grid lives; an empty function takes them back.
void FijarValoresExcel(FlexGrid& grilla, ValorCeldaExcel valores);

// ---- the rules, public so that they can be checked on their own ----

// A column is exported when its width in twips is above 50 or is the default width (-1).
bool ColumnaVisibleExcel(int anchoTwips);

struct ColumnaExcel {
    int columna = 0;        // grid column
    QString encabezado;     // its text in row 0
    int anchoTwips = -1;    // its grid width
    bool numerica = false;  // every non-blank data cell is a number (a value, or a plain number's text)
    int decimales = 0;      // the longest fraction among them
};
// The exported columns of the grid, in grid order, with their kind.
std::vector<ColumnaExcel> ColumnasExcel(const FlexGrid& grilla);
// The number a data cell is exported as: its value, when the grid's host gives one, else its text when that
// is a plain number; nothing for a cell written as text.
struct NumeroExcel {
    double valor = 0;
    int decimales = 0;   // the decimals it needs to be shown whole
};
std::optional<NumeroExcel> NumeroDeCeldaExcel(const FlexGrid& grilla, int fila, int columna);

// A plain decimal number as the grid shows values read from the database: an optional "-", digits without
// a leading zero (but "0" itself), an optional "." followed by digits, at most 15 digits in all (so the
// number is held exactly), nothing else: no blanks, thousands separators, decimal comma, "+" or exponent,
// and not a negative zero.
bool TextoNumericoExcel(const QString& texto);

// Width of a sheet column, in characters, for a grid width in twips (the default width for -1).
double AnchoColumnaExcel(int anchoTwips);

// The workbook of one export. AbrirExcel makes a new workbook of one sheet; EncabezadoExcel writes the
// titles and the header row and sets the widths; the cells follow; Guardar writes the file. A workbook that
// is destroyed without Guardar writes nothing. Rows and columns count from 1, as on the sheet.
class LibroExcel {
public:
    LibroExcel();
    ~LibroExcel();
    LibroExcel(const LibroExcel&) = delete;
    LibroExcel& operator=(const LibroExcel&) = delete;

    bool AbrirExcel(const QString& ruta);
    // Titles at the current row (the first title with `fecha` in the last column, in red, 16 points, bold),
    // then the header row: borders, grey fill, blue font, the texts, each column `anchos[k]` twips / 90
    // wide. Every cell is 8 points. Returns the header's row (1 without titles).
    int EncabezadoExcel(const QStringList& encabezados, const std::vector<int>& anchosTwips,
                        const QString& titulo1, const QString& titulo2, const QDateTime& fecha);
    void Texto(int fila, int columna, const QString& texto);
    void Numero(int fila, int columna, double valor, int decimales);
    bool Guardar();

    // The first failure, in words; "" while there is none.
    QString Error() const { return error_; }
    // Every cell written, as (row, column), titles and header included, in the order written.
    const std::vector<std::pair<int, int>>& Celdas() const { return celdas_; }

private:
    struct Datos;
    // `sistema`: the errno the system left when the library failed on a file (0: none known).
    void Fallo(const QString& que, int codigo, int sistema = 0);
    std::unique_ptr<Datos> d_;
    QString error_;
    std::vector<std::pair<int, int>> celdas_;
};

// Reads back the workbook at `ruta`: a whole package (every part as long as its directory says, its checksum
// right, every XML part complete and well formed, every part the content types name there) whose sheet holds
// exactly the cells `celdas` ((row, column) from 1). "" when it does; else what is wrong, in words.
QString ComprobarLibroExcel(const QString& ruta, std::vector<std::pair<int, int>> celdas);

// How the saved file is opened: by default with the desktop's application (QDesktopServices), skipped on a
// platform without a display. Tests put their own in place. Returns the previous one; an empty function
// restores the default.
using AbridorArchivo = std::function<bool(const QString& ruta)>;
AbridorArchivo FijarAbridorArchivo(AbridorArchivo abridor);

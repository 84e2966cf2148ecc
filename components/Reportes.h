#pragma once
// The family's report component. A report is a layout compiled into the program (a DefinicionReporte
// registered under its name, "RP_RELVANTA" for instance) that reads its rows on the program's OPEN
// connection, gets named values (formulas) and a record selection (a field equal to a checked whole
// number), and paints its pages with QPainter: into a PDF file, or into a print preview shown through the
// dialog runner. The component never receives a password or a connection text.
#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class AccesoDatos;
class QPagedPaintDevice;
class QPainter;
class QWidget;

// The record selection: rows whose `campo` ("TABLE.COLUMN" or "COLUMN") equals `valor`.
struct SeleccionReporte {
    QString campo;
    qint64 valor = 0;
};

// What a report gets when it loads: formulas by name (names compare without regard to case; the map's
// keys are upper-cased) and the selection, when one was given.
struct ParametrosReporte {
    QString nombre;
    QMap<QString, QString> formulas;
    std::optional<SeleccionReporte> seleccion;

    // The value of a formula, "" when it was not given.
    QString Formula(const QString& nombreFormula) const;
};

// One report layout.
class DefinicionReporte {
public:
    virtual ~DefinicionReporte() = default;
    // Reads the report's data on the open connection. Returns "" when there is something to print, or
    // the message for the user (a missing record, a selection the report does not take). Database
    // failures may be thrown as ErrorVB.
    virtual QString Cargar(AccesoDatos& datos, const ParametrosReporte& parametros) = 0;
    // Page size, orientation and margins.
    virtual QPageLayout Pagina() const;
    // Window title of the preview.
    virtual QString Titulo() const = 0;
    // Paints every page of the loaded data on the device (which the painter is open on), calling
    // newPage() between pages. Returns the number of pages painted.
    virtual int Imprimir(QPainter& pintor, QPagedPaintDevice& dispositivo) = 0;
};

using FabricaReporte = std::function<std::unique_ptr<DefinicionReporte>()>;

// The reports the program knows, by name (without regard to case). Registering a name again replaces it.
void RegistrarReporte(const QString& nombre, FabricaReporte fabrica);

class Reportes {
public:
    // Title of the component's message boxes.
    static inline const QString TituloAviso = QStringLiteral("Aviso al Operador");

    // The connection the reports read on; nullptr (the default) means gDatos() at the time of the call.
    void setDatos(AccesoDatos* datos) { datos_ = datos; }

    // Where a shown report's PDF copy is written; "" (the default) means the workstation's temporary folder.
    QString CarpetaSalida() const;
    void setCarpetaSalida(const QString& carpeta) { carpetaSalida_ = carpeta; }

    // Forgets the formulas and the selection of the last report.
    void PrepararFormulas();
    // A named value for the report (company name, address ...), passed as it is: never formula code.
    void FijarFormula(const QString& nombre, const QString& valor);
    QString Formula(const QString& nombre) const;

    // Record selection: `campo` equal to the number `valor`.
    void SeleccionarRegistros(const QString& campo, qint64 valor);
    // The same from a selection formula of the one form "{TABLE.COLUMN} = <whole number>" (blanks around
    // allowed). Anything else (text values, "or", a second condition) is refused: false, and the
    // selection is left unset.
    bool FijarFormulaSeleccion(const QString& formula);
    std::optional<SeleccionReporte> Seleccion() const { return seleccion_; }

    // Writes the report into a PDF file: `ruta` when given, else a new file "<report>_<selection>_XXXXXX.pdf" of
    // CarpetaSalida(). Either way it is written apart and takes the name only once whole (a killed run leaves no
    // partial file under it; the next report in that folder sweeps what it left). Returns the file's path, "" on
    // failure.
    QString ExportarPdf(const QString& reporte, const QString& ruta = QString());
    // Writes the PDF copy as ExportarPdf does, then shows the report in a print preview (through the dialog
    // runner; where nobody can answer it closes at once). Returns the PDF copy's path, "" on failure.
    QString MostrarReporte(const QString& reporte, QWidget* padre = nullptr);

    // Failures are shown in a message box (title TituloAviso) unless this is off; either way the last
    // failure's text stays in UltimoError() ("" after a success).
    void setMostrarErrores(bool mostrar) { mostrarErrores_ = mostrar; }
    QString UltimoError() const { return ultimoError_; }
    // Pages of the last report written.
    int UltimasPaginas() const { return ultimasPaginas_; }

private:
    std::unique_ptr<DefinicionReporte> cargar(const QString& reporte);
    QString escribirPdf(DefinicionReporte& definicion, const QString& reporte, const QString& ruta);
    void fallar(const QString& texto, int icono);

    AccesoDatos* datos_ = nullptr;
    QString carpetaSalida_;
    QMap<QString, QString> formulas_;
    std::optional<SeleccionReporte> seleccion_;
    bool mostrarErrores_ = true;
    QString ultimoError_;
    int ultimasPaginas_ = 0;
};

// The shared instance, made on first use; LiberarReportes releases it (a later use makes a new one).
Reportes& gReportes();
void LiberarReportes();

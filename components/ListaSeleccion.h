#pragma once
// The pick list: a modal dialog that lists the rows of a table or of a SELECT, narrows them with a filter
// box and hands back the key value of the row chosen (or the key values of the rows checked in multiple
// choice). One shared instance, gConsultas(), lives for the whole run.
//
// The definition file ("consultas.qvl") holds fixed records of 1202 bytes, one byte per character
// (Latin-1), each field left-aligned and filled with blanks:
//   caption (100) | table or view (100) | "|"-separated field list (500) | filter (500) | CR LF (2)
// A list asked for by a table name uses the record of that table: its caption and its fields. Names read
// from the file are accepted only when they are plain SQL names; a record's filter is not used (the file
// lies in a folder that other people may write, so no SQL text is taken from it).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QDialog;

// One record of the definition file.
struct DefinicionLista {
    QString titulo;
    QString tabla;
    QString campos;   // "|A|B|"
    QString filtro;
};

class ListaSeleccion {
public:
    static constexpr int LargoRegistro = 1202;
    static constexpr int LargoTitulo = 100, LargoTabla = 100, LargoCampos = 500, LargoFiltro = 500;

    // The record's bytes as the file stores them (always LargoRegistro bytes).
    static QByteArray ArmarRegistro(const DefinicionLista& d);
    // Every whole record of the plain file `ruta` (core/ArchivoComun.h: never a link's target, never a fifo
    // waited on); a missing or unreadable file, or anything else under the name, gives none (logged).
    static std::vector<DefinicionLista> LeerDefiniciones(const QString& ruta);

    // A plain SQL name: letters, digits, "_", "@", "#", "$" (not first digit), or a bracketed name, and
    // parts of those joined by ".". Table and column names are checked with it before they reach SQL.
    static bool EsNombreSql(const QString& nombre);

    // --- Settings made by the start-up ---
    // Rows are read through the company connection, gDatos(); the component keeps no connection text
    // of its own (such a text may carry a password).
    bool ModoDefiniciones = false;   // use the definition file for lists asked for by a table name
    void FijarArchivoDefiniciones(const QString& ruta) { archivo_ = ruta; }
    QString ArchivoDefiniciones() const { return archivo_; }

    // --- Per list ---
    QString CampoClave;              // column whose value is handed back; the first column when blank
    bool MultiSeleccion = false;     // rows get check boxes; stays so until set back
    QStringList Coleccion;           // extra columns whose values Seleccionados gets in single choice

    // Shows the list modally and returns when the person has chosen or cancelled.
    //   consulta   a table or view name, or a SELECT text (it begins with "select", any case)
    //   coleccion  extra columns (single choice): Seleccionados() receives their values of the row chosen
    //   titulo     caption; blank: the definition's caption, else the table name
    //   campos     "|A|B|" field list for a table name; blank: the definition's, else every column
    //   filtro     text placed after the table name when the list is built from a name (trusted SQL
    //              from the program itself, never typed text)
    //   sql        a SELECT to run instead of the one built from the name
    //   bandera    not used by this component (kept for the callers' argument lists)
    //   texto      starting text: in multiple choice the comma-separated keys checked at first,
    //              in single choice the row whose key equals it is made current
    // An SQL failure raises ErrorVB to the caller (no dialog is shown then).
    void Mostrar(const QString& consulta, const QStringList* coleccion = nullptr, const QString& titulo = {},
                 const QString& campos = {}, const QString& filtro = {}, const QString& sql = {}, int bandera = 0,
                 const QString& texto = {});

    // The key value of the row chosen ("" when nothing was chosen); in multiple choice the first checked.
    QString ValorElegido() const { return valorElegido_; }
    // Multiple choice: the key values checked, in list order; nothing when the list was cancelled.
    // Single choice with a collection: the values of its columns for the row chosen.
    const std::optional<QStringList>& Seleccionados() const { return seleccionados_; }

    // The SELECT that Mostrar runs for these arguments (also used by tests).
    QString ArmarSql(const QString& consulta, const QString& campos, const QString& filtro, const QString& sql,
                     QString* titulo = nullptr) const;

    // The dialog while it is shown (tests drive it through the dialog runner); null otherwise.
    QDialog* Dialogo() const { return dialogo_; }

private:
    QString archivo_;
    QString valorElegido_;
    std::optional<QStringList> seleccionados_;
    QDialog* dialogo_ = nullptr;
};

// The shared instance, made on first use; never released before the process ends.
ListaSeleccion& gConsultas();

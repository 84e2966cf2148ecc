#pragma once
// FrmCargaLotesySeries: the modal dialog in which one article line of a voucher gets its serials, lots or
// size-colour-sex values. Two modes, chosen by EsConsultaDeSerieLote:
//   entry (false), for an incoming line: one grid row per unit of Cantidad, one typed value per row;
//     the values come back as one list (Series, or Lotes for an article with lots only);
//   choose (true), for an outgoing line: the lots and serials with stock in Deposito, with a proposal of
//     how Cantidad is taken from them; the pairs come back in Lotes (lot, CHR(255), serial) with the
//     quantities parallel in Series. Run unseen (MostrarForm false), the proposal is accepted at once.
//
// Use: a fresh instance; set the members; CargaDatos (it loads the form); optionally lblArticulo's text;
// Show(vb::vbModal), or Cargar and cmdAceptar_Click for the unseen run; then read Aceptado, Series and
// Lotes (choose mode: also Cantidad). Accepting and cancelling only hide the dialog; after a cancel or a
// refused accept every member is as the caller left it.
//
// The grid's cell editor (TxtEdit over the current cell, its keys and checks, the toolbar) lives in
// FrmCargaLotesySeries_Editor.cpp.
#include "core/Moneda.h"
#include "vouchers/lots/DialogoLotes.h"

class FrmCargaLotesySeries : public DialogoLotes {
    Q_OBJECT
public:
    explicit FrmCargaLotesySeries(QWidget* padre = nullptr);
    ~FrmCargaLotesySeries() override;

    // ---- public members, in the order the callers know them ----
    QString Deposito;                    // warehouse (choose mode: right-aligned to 4), part of the caption
    bool MostrarForm = false;            // choose mode: shown (true) or accepted unseen (false)
    bool EsConsultaDeSerieLote = false;  // choose mode
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;           // computed by CargaDatos
    bool EsTalle = false;
    double Cantidad = 0;                 // requested quantity; an accepted adjustment replaces it
    QString IdDeposito;                  // written by the quantity check
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;            // entry mode: the line's earlier lists
    QString LotesAnteriores;
    QString Series;                      // result (choose mode: on entry the earlier quantities)
    QString Lotes;                       // result (choose mode: on entry the earlier pairs)
    QString SeriesExistentes;            // choose mode: quantities the voucher's lines already take
    QString LotesExistentes;             // choose mode: the pairs they take, parallel

    // Grid columns of the choose mode.
    enum ColumnaElegir { kColLote = 0, kColSerie = 1, kColStock = 2, kColCantidad = 3 };
    // The value column of the entry mode.
    static constexpr int kColValor = 1;

    // ---- operations ----
    void cmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    void CompletaTodoIgual();
    void CompletaCantidades();
    Moneda SumaFilas(int MenosCual) const;   // column 3 over the data rows but MenosCual (-1: none)

    // Cell editor (FrmCargaLotesySeries_Editor.cpp).
    void Text_Propiedades(TextBox& Texto, int Columna);
    void MsflexGridEdt(FlexGrid& Grilla, TextBox& Texto, int& KeyAscii) override;
    void EditKeyCode(FlexGrid& Grilla, TextBox& Texto, int KeyCode, int Shift) override;
    void CampoValida(TextBox& Texto) override;
    void Toolbar1_ButtonClick(int Index) override;
    // Rows of the entry grid for a quantity: the rounded absolute quantity (halves to even); 0 for a
    // quantity that is no number, lotes::kFilasMaximas + 1 for any above that bound (never built).
    static int FilasDeEntrada(double cantidad);
    // Why Cantidad cannot be taken in this mode (see lotes::MotivoCantidadPedida); "" when it can. Such a
    // dialog builds no rows, proposes nothing and refuses its accept with this message.
    QString MotivoCantidad() const;

private:
    void Form_Load() override;
    void Form_KeyDown(int& KeyCode, int Shift);
    void ProponeCantidades();
    void AjustaAnchoColumnas();
    // The entry grid's value cells that cannot go into a list: the message of the first, "" when none.
    QString ValoresNoValidos() const;
    // The result list of a column: "|", then each data row's item and "|".
    QString ListaDeColumna(int columna) const;
    QString ListaDePares() const;

    bool mFormatoSerieAsterisco = false;
};

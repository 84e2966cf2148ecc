#pragma once
// FrmLoteyPosicion: the modal dialog in which the quantity of one article line is spread over the storage
// positions of a deposit (and over the lots stored in each position) that hold stock, with the balances
// converted into the line's unit. It proposes a spread on its own, lets the user correct the quantities
// cell by cell, and on accept returns two parallel lists: the positions with their quantities
// (|pos*cant|...) and the lots of the same rows. With earlier lists (consultation mode) it shows them
// instead of proposing.
//
// Use: a fresh instance; set the members; CargaDatos; optionally lblArticulo's text; Show(vb::vbModal);
// then read Aceptado, Posiciones and Lotes (and Cantidad1). An article not stored by positions has no
// balance rows here: the dialog then shows an empty grid and refuses to accept.
#include "core/Moneda.h"
#include "vouchers/lots/DialogoLotes.h"

class FrmLoteyPosicion : public DialogoLotes {
    Q_OBJECT
public:
    explicit FrmLoteyPosicion(QWidget* padre = nullptr);
    ~FrmLoteyPosicion() override;

    // ---- public members, in their order of declaration ----
    QString Deposito;
    QString IUNIDAD;                         // unit of the requested quantity; every balance is shown in it
    bool MostrarForm = false;                // a total below the request may be accepted after a question
    bool EsConsultaDePosicionLote = false;   // the line has earlier lists: show them, propose nothing
    bool EsPosicion = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;            // computed by CargaDatos
    double Cantidad1 = 0;                    // requested quantity; an accepted adjustment replaces it
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;                      // result: |pos*cant|...
    QString Lotes;                           // result: the lots of the same rows

    // Said when the article is not stored by positions (there is nothing to choose here).
    static inline const QString kSinPosiciones =
        QStringLiteral("El Artículo no se almacena por Posiciones: sus lotes no pueden elegirse en este formulario");

    enum Columna { kColPosicion = 0, kColLote = 1, kColUnidad = 2, kColDisponible = 3, kColCantidad = 4 };

    // ---- operations ----
    void cmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void ProponeAutomaticamente();
    Moneda SumaFilas(int MenosCual) const;   // column 4 over the data rows but MenosCual (-1: none)
    void Text_Propiedades(TextBox& Texto, int Columna);
    void MsflexGridEdt(FlexGrid& Grilla, TextBox& Texto, int& KeyAscii) override;
    void CampoValida(TextBox& Texto) override;
    void EditKeyCode(FlexGrid& Grilla, TextBox& Texto, int KeyCode, int Shift) override;
    void Toolbar1_ButtonClick(int Index) override;
    // The row of the deposit's stock without position; -1 when the deposit has none.

private:
    void AjustaAnchoColumnas();
    void AgregarFila(const QString& posicion, const QString& lote, const QString& unidad, const QString& disponible);

    int mFilaDeposito = -1;
};

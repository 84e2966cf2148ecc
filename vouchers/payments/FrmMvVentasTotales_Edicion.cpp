// The payment grid's in-cell editing: which cells open the editor box, its binding to the column, writing
// it back, the keys of the editor and of the grid; and the checks of the payment cells (the MP_ fields of
// CampoValida).
//
// The editor's key handling lets no window events run: Enter, Up and Down write the editor back into its
// cell directly, so keys typed ahead (a scanner, a fast typist) stay queued for the cell they were meant
// for. Escape in an open editor closes only the editor (its text dropped); Escape on the grid cancels the
// dialog.
//
// Every way out of the open editor runs its cell's check before its text reaches the cell: a forward key,
// Tab or a click on another control (the editor's Validate), a click on the grid (seen before the grid
// moves), the grid taking the focus, a move of the current cell, and the accept. A refused text never
// reaches its cell.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ExisteRegistro.h"
#include "framework/ModGlobal.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/payments/ast_MediosPago.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QDate>
#include <QDebug>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

constexpr int kColCuenta = 0, kColDescripcion = 1, kColBanco = 2, kColNombreBanco = 3, kColSerie = 4,
              kColNumero = 5, kColVencimiento = 6, kColImporte = 7, kColClearing = 8, kColSocio = 9,
              kColObservaciones = 13, kColMedioDePago = 15, kColMoneda = 16, kColCotizacion = 17;
constexpr int kUltimaColumnaPagos = 8;
constexpr int kDigitosNumero = 12;   // a cheque or document number: more would not be read exactly

const QString kTotalFueraDeRango = QStringLiteral("el total de los medios de pago excede el máximo admitido");
const QString kImporteFueraDeRango = QStringLiteral("Campo Importe: con este importe ") + kTotalFueraDeRango;

bool Es(const QString& a, const char* b) { return vb::IgualTexto(a, QString::fromLatin1(b)); }

bool EsGrillaPagos(const FlexGrid& g) { return Es(vb::Trim(g.Name()), "msflexgrid2"); }

// A number under a payment cell's check: by the typed rule when the editor holds what a person typed,
// otherwise (a cell's own text, put back in the editor by code) as written.
NumeroLeido LeerCeldaPago(const TextBox& editor, const QString& texto, const CampoNumerico& campo) {
    const bool tecleado = editor.Tecleado() && vb::Trim(editor.Text()) == vb::Trim(texto);
    return tecleado ? LeerNumeroTecleado(texto, campo) : LeerNumeroEscrito(texto, campo);
}

bool EnLista(int columna, std::initializer_list<int> columnas) {
    for (int c : columnas)
        if (c == columna)
            return true;
    return false;
}

// The whole text of the account cell is one of the codes with rules of their own.
bool EsCodigo(const QString& cuenta, std::initializer_list<const char*> codigos) {
    for (const char* c : codigos)
        if (Es(cuenta, c))
            return true;
    return false;
}

struct Enlace {
    const char* campo;
    const char* tag;
    int largo;
};

Enlace EnlaceDeColumna(long columna) {
    switch (columna) {
    case kColCuenta: return {"MP_Cuenta", "", 4};
    case kColDescripcion: return {"MP_Descripcion", "", 0};
    case kColBanco: return {"MP_Banco", "V_TA_BANCOS", 4};
    case kColSerie: return {"MP_Serie", "Serie", 8};
    case kColNumero: return {"MP_Comprobante", "", 0};
    case kColVencimiento: return {"MP_Vencimiento", "FECHA", 10};
    case kColImporte: return {"MP_Importe", "", 0};
    case kColClearing: return {"MP_CLEARING", "", 0};
    default: return {"", "", 0};
    }
}

bool EsEfectivo(const QString& cuenta) {
    QString d;
    return ValidaCuentaEfectivo(cuenta, d, QString());
}
bool EsTarjeta(const QString& cuenta) {
    QString d;
    return ValidaCuentaTarjeta(cuenta, d, QString());
}
bool EsCheque(const QString& cuenta) {
    QString d;
    return ValidaCuentaCheque(cuenta, d, QString());
}
bool EsBanco(const QString& cuenta) {
    QString c, d;
    return ValidaCuentaBanco(cuenta, c, QString(), d);
}

// The flag up while the guard lives, back as it was afterwards.
class Bandera {
public:
    Bandera(bool& b, bool valor) : b_(b), antes_(b) { b_ = valor; }
    ~Bandera() { b_ = antes_; }
    Bandera(const Bandera&) = delete;
    Bandera& operator=(const Bandera&) = delete;

private:
    bool& b_;
    bool antes_;
};

// Mouse presses on the grid (cells and headers), seen before the grid acts on them: `antes` answers
// whether the grid may go on with the press.
class AntesDelRaton : public QObject {
public:
    AntesDelRaton(QObject* padre, std::function<bool()> antes) : QObject(padre), antes_(std::move(antes)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
            return !antes_();
        return false;
    }

private:
    std::function<bool()> antes_;
};

// Every key pressed and every mouse button released in the application, seen before anything acts on
// them: the start of a key's action, the end of a click's.
class EntreAcciones : public QObject {
public:
    EntreAcciones(QObject* padre, std::function<void()> f) : QObject(padre), f_(std::move(f)) {
        AgregarFiltroAplicacion(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::KeyPress || t == QEvent::MouseButtonRelease)
            f_();
        return false;
    }

private:
    std::function<void()> f_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Events of the grid and of its editor

void FrmMvVentasTotales::ConectarPagos() {
    FlexGrid& g = *MSFlexGrid2;
    TextBox& e = *txtEdit2;
    g.EnterCell = [this] { AtraparEnPagos(QStringLiteral("MSFlexGrid2_EnterCell"), [this] { EnlazarEditor(); }); };
    g.LeaveCell = [this, &g, &e] {
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_LeaveCell"), [&] {
            if (!e.Visible())
                return;
            // A move the check itself makes: the text it is checking goes into its cell.
            if (mChequeandoCelda) {
                EscribirEditor(g, e);
                return;
            }
            // Any other move: checked as every way out is. The move cannot be undone, so a refused text
            // is dropped and the cell keeps what it held (the check has said why).
            if (!DejarEditor())
                e.Visible(false);
        });
    };
    g.GotFocus = [this, &g, &e] {
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_GotFocus"), [&] {
            EnlazarEditor();
            // Taken by a click: the press itself comes next and is checked before the grid moves.
            if (QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            if (e.Visible() && !DejarEditor())
                Enfocar(&e);
        });
    };
    // A click on the grid while the editor is open: the editor's cell is checked first, and a refusal
    // keeps the click from moving anywhere.
    auto* raton = new AntesDelRaton(this, [this, &e] {
        bool sigue = true;
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_MouseDown"), [&] { sigue = !e.Visible() || DejarEditor(); });
        if (!sigue)
            Enfocar(&e);
        return sigue;
    });
    g.Vista()->viewport()->installEventFilter(raton);
    g.Vista()->horizontalHeader()->viewport()->installEventFilter(raton);
    g.Vista()->verticalHeader()->viewport()->installEventFilter(raton);
    // A new key, or the end of a click: a refusal is told again.
    new EntreAcciones(this, [this] { mRechazoReciente = false; });
    // The focus leaving the editor for another control (Tab, a click, a mnemonic): the same check, and a
    // refusal keeps the focus in the editor. Into the grid the grid's own events check it.
    e.Validate = [this, &g, &e](bool& Cancel) {
        AtraparEnPagos(QStringLiteral("txtEdit2_Validate"), [&] {
            // Into the grid its own events check it; the cancel button and a cancelled dialog keep nothing.
            QWidget* foco = QApplication::focusWidget();
            if (foco && (foco == &e || g.isAncestorOf(foco) || foco == cmdCancelar))
                return;
            if (mCancelado || !isVisible())
                return;
            if (e.Visible() && !DejarEditor())
                Cancel = true;
        });
    };
    // The discounts granted: checked when the box is left and at the accept; the totals follow them, and so
    // does a cash row proposed and not typed into (the open balance).
    TextBox& descuentos = *TxtTot_Descuentos;
    descuentos.Validate = [this](bool& Cancel) {
        AtraparEnPagos(QStringLiteral("TxtTot_Descuentos_Validate"), [&] {
            if (QApplication::focusWidget() == cmdCancelar || mCancelado || !isVisible())
                return;
            if (DescuentosOtorgadosValidos()) {
                ObtieneTotales();
                SeguirSaldo();
            } else {
                Cancel = true;
            }
        });
    };
    descuentos.KeyDown = [this](int& KeyCode, int) {
        if (KeyCode != vb::vbKeyReturn && KeyCode != vb::vbKeyUp && KeyCode != vb::vbKeyDown)
            return;
        const int tecla = KeyCode;
        KeyCode = 0;
        AtraparEnPagos(QStringLiteral("TxtTot_Descuentos_KeyDown"), [&] {
            if (!DescuentosOtorgadosValidos())
                return;
            ObtieneTotales();
            SeguirSaldo();
            gFormularios().AvanzarFoco(tecla);
        });
    };
    g.KeyPress = [this, &g, &e](int& KeyAscii) {
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_KeyPress"), [&] {
            EnlazarEditor();
            MsflexGridEdt(g, e, KeyAscii);
            gFormularios().FiltrarTecla(e, KeyAscii);
        });
    };
    g.DblClick = [this, &g, &e] {
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_DblClick"), [&] {
            MsflexGridEdt(g, e, vb::vbKeySpace);
            EnlazarEditor();
        });
    };
    g.KeyDown = [this, &g, &e](int& KeyCode, int /*Shift*/) {
        AtraparEnPagos(QStringLiteral("MSFlexGrid2_KeyDown"), [&] {
            MsflexKey(g, KeyCode);
            EnlazarEditor();
            e.Text(vb::Trim(e.Text()));
        });
    };
    e.GotFocus = [this, &e] {
        AtraparEnPagos(QStringLiteral("txtEdit2_GotFocus"), [&] {
            e.BackColor(gColorFondo);
            e.ForeColor(gColorLetra);
            EnlazarEditor();
        });
    };
    e.LostFocus = [this, &e] {
        AtraparEnPagos(QStringLiteral("txtEdit2_LostFocus"), [&] {
            e.BackColor(vb::vbWhite);
            e.ForeColor(vb::vbBlack);
        });
    };
    e.KeyPress = [this, &e](int& KeyAscii) {
        AtraparEnPagos(QStringLiteral("txtEdit2_KeyPress"), [&] {
            EnlazarEditor();
            gFormularios().FiltrarTecla(e, KeyAscii);
        });
    };
    e.KeyDown = [this](int& KeyCode, int Shift) {
        AtraparEnPagos(QStringLiteral("txtEdit2_KeyDown"), [&] { txtEdit2_KeyDown(KeyCode, Shift); });
    };
    // Whatever the user edits in the open editor (a key, a paste) is typed into the row it covers.
    connect(&e, &QLineEdit::textEdited, this, [this, &e] {
        if (e.Visible())
            TecleadoEnFila(mFilaEditor);
    });
}

void FrmMvVentasTotales::EnlazarEditor() {
    mControlActivo = txtEdit2;
    TextPropiedades(*txtEdit2, MSFlexGrid2->Col());
}

void FrmMvVentasTotales::txtEdit2_KeyDown(int& KeyCode, int /*Shift*/) {
    FlexGrid& g = *MSFlexGrid2;
    TextBox& e = *txtEdit2;
    if (!gFormularios().EsTeclaAvance(KeyCode))
        return;
    const int tecla = KeyCode;
    KeyCode = 0;   // handled here: no other handler takes it as its own
    if (tecla == vb::vbKeyEscape) {
        // The text is dropped: nothing to check.
        EditKeyCode(g, e, tecla, 0);
        return;
    }
    {
        const Bandera chequeando(mChequeandoCelda, true);
        CampoValida(e);
    }
    const QString campo = vb::Trim(e.DataField());
    // A refused text stays in the open editor, on its cell: nothing changed that a proposal could follow,
    // and a proposal would move the cell away from it.
    if (mErrorValidacion)
        return;
    EditKeyCode(g, e, tecla, 0);
    if (Es(campo, "MP_IMPORTE"))
        MediosPagoDefault();
}

// ---------------------------------------------------------------------------------------------------
// The editor over a cell

void FrmMvVentasTotales::TextPropiedades(TextBox& Texto, long Columna) {
    if (!Es(vb::Trim(Texto.Name()), "TxtEdit2"))
        return;
    Texto.DataField(QString());
    Texto.Tag(QString());
    Texto.MaxLength(0);
    const Enlace en = EnlaceDeColumna(Columna);
    Texto.DataField(QString::fromLatin1(en.campo));
    Texto.Tag(QString::fromLatin1(en.tag));
    Texto.MaxLength(en.largo);
}

void FrmMvVentasTotales::EscribirEditor(FlexGrid& MsFlexGrid, TextBox& Edt) {
    if (!Edt.Visible())
        return;
    // Into the cell it was opened over, wherever a check moved the current cell meanwhile.
    if (&MsFlexGrid == MSFlexGrid2 && mFilaEditor >= MsFlexGrid.FixedRows() && mFilaEditor < MsFlexGrid.Rows() &&
        mColEditor < MsFlexGrid.Cols())
        MsFlexGrid.TextMatrix(mFilaEditor, mColEditor, Edt.Text());
    else
        MsFlexGrid.Text(Edt.Text());
    Edt.Visible(false);
}

bool FrmMvVentasTotales::DejarEditor() {
    FlexGrid& g = *MSFlexGrid2;
    TextBox& e = *txtEdit2;
    if (!e.Visible() || mChequeandoCelda)
        return true;
    // One click can reach here twice (a button taking the focus, then its Click): a refusal is told once
    // per key or click.
    if (mRechazoReciente)
        return false;
    if (mFilaEditor < g.FixedRows() || mFilaEditor >= g.Rows()) {
        e.Visible(false);   // its row is gone
        return true;
    }
    // The cell's own text, not changed: no new value to check (the accept checks every row with an
    // account as it stands).
    if (e.Text() == g.TextMatrix(mFilaEditor, mColEditor)) {
        e.Visible(false);
        return true;
    }
    // The check works on the current cell, which is the editor's while the editor is open.
    TextPropiedades(e, mColEditor);
    {
        const Bandera chequeando(mChequeandoCelda, true);
        CampoValida(e);
    }
    if (mErrorValidacion) {
        mRechazoReciente = true;   // until the user's next key, or the end of this click
        return false;
    }
    EscribirEditor(g, e);
    ObtieneTotales();
    return true;
}

void FrmMvVentasTotales::SiguienteFila(FlexGrid& MsFlexGrid) {
    if (MsFlexGrid.Row() < MsFlexGrid.Rows() - 1) {
        MsFlexGrid.Row(MsFlexGrid.Row() + 1);
    } else {
        MsFlexGrid.Rows(MsFlexGrid.Rows() + 1);
        MsFlexGrid.Row(MsFlexGrid.Rows() - 1);
    }
    MsFlexGrid.Col(0);
}

namespace {
// The current cell kept in view: the grid scrolls down one row when the cell's bottom is out of it.
void MantenerALaVista(FlexGrid& g) {
    // One property, set again by the next move.
    EjecutarPasos({{[&] {
                      if (g.Height() < g.CellTop() + g.CellHeight() && g.TopRow() + 1 < g.Rows())
                          g.TopRow(g.TopRow() + 1);
                  }}},
                  PasarDeLargo);
}
}  // namespace

void FrmMvVentasTotales::AbrirEditor(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyAscii) {
    FlexGrid& g = MsFlexGrid;
    Edt.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
    mFilaEditor = g.Row();
    mColEditor = g.Col();
    Edt.Visible(true);
    TextPropiedades(Edt, g.Col());
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt.Text(g.TextMatrix(g.Row(), g.Col()));
        Edt.SelStart(static_cast<int>(Edt.Text().size()));
    } else {
        // A character typed opens it: the row is typed into.
        TecleadoEnFila(mFilaEditor);
        Edt.Text(QString(QChar(KeyAscii)));
        Edt.SelStart(1);
    }
    MantenerALaVista(g);
    // Opened while the dialog loads (not shown yet): the editor is the window's focus once it is shown.
    if (!Enfocar(&Edt) && Edt.isVisibleTo(Edt.window()))
        Edt.setFocus();
}

void FrmMvVentasTotales::MsflexGridEdt(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyAscii) {
    FlexGrid& g = MsFlexGrid;
    AtraparEnPagos(QStringLiteral("MSFLEXGRIDEDT"), [&] {
        if (g.Row() < g.FixedRows())
            return;
        if (EsGrillaPagos(g)) {
            const int col = g.Col();
            // The hidden carriers (card data, origin, type, currency and rate) are never typed.
            if (col > kUltimaColumnaPagos)
                return;
            const QString cuenta = g.TextMatrix(g.Row(), kColCuenta);
            const auto efectivoOTarjeta = [&] { return EsEfectivo(cuenta) || EsTarjeta(cuenta); };
            const bool extranjera = MonedaExtranjera(g.TextMatrix(g.Row(), kColMoneda));
            if (mRegistro.pEsProveedores) {
                if (EnLista(col, {1, 3, 15}))
                    return;
                if (EnLista(col, {8, 5, 4, 6, 2}) && efectivoOTarjeta())
                    return;
                if (EnLista(col, {7, 6, 8}) && EsCheque(cuenta) && !EsBanco(cuenta))
                    return;
                if (EnLista(col, {8, 4}) && EsCodigo(cuenta, {"PG", "NCC"}))
                    return;
                if (col == kColImporte && extranjera) {
                    SiguienteFila(g);
                    return;
                }
            } else {
                if (EnLista(col, {1, 3}))
                    return;
                if (EnLista(col, {8, 5, 4, 6, 2}) && efectivoOTarjeta())
                    return;
                if (EnLista(col, {8, 4}) && EsCodigo(cuenta, {"CB", "NC"}))
                    return;
                if (col == kColImporte && extranjera) {
                    SiguienteFila(g);
                    if (mRegistro.pEsFacturaContado)
                        MediosPagoDefault();
                    return;
                }
            }
        }
        AbrirEditor(g, Edt, KeyAscii);
    });
}

void FrmMvVentasTotales::EditKeyCode(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyCode, int /*Shift*/) {
    FlexGrid& g = MsFlexGrid;
    AtraparEnPagos(QStringLiteral("EditKeyCode"), [&] {
        switch (KeyCode) {
        case vb::vbKeyReturn: {
            // Written back here, not by the grid's focus event: no window events run in a key's handling.
            if (Edt.Visible()) {
                EscribirEditor(g, Edt);
                ObtieneTotales();
            }
            Enfocar(&g);
            const bool pagos = EsGrillaPagos(g);
            const int ultima = pagos ? kUltimaColumnaPagos : 0;
            const int col = g.Col();
            if (col == ultima) {
                SiguienteFila(g);
                break;
            }
            if (!pagos)
                break;
            const QString cuenta = g.TextMatrix(g.Row(), kColCuenta);
            const bool especial = EsCodigo(cuenta, {"NC", "CB"});
            switch (col) {
            case kColCuenta:
                g.Col(EsEfectivo(cuenta) || EsTarjeta(cuenta) ? kColImporte : kColBanco);
                break;
            case kColBanco: g.Col(kColSerie); break;
            case kColNumero: g.Col(especial ? kColImporte : kColVencimiento); break;
            case kColImporte:
                if (EsEfectivo(cuenta) || EsTarjeta(cuenta) || especial)
                    SiguienteFila(g);
                else
                    g.Col(kColClearing);
                break;
            default:
                if (col + 1 < g.Cols())
                    g.Col(col + 1);
                break;
            }
            break;
        }
        case vb::vbKeyEscape:
            Edt.Visible(false);
            Enfocar(&g);
            break;
        case vb::vbKeyUp:
            if (Edt.Visible()) {
                EscribirEditor(g, Edt);
                ObtieneTotales();
            }
            Enfocar(&g);
            if (g.Row() > g.FixedRows())
                g.Row(g.Row() - 1);
            break;
        case vb::vbKeyDown:
            if (Edt.Visible()) {
                EscribirEditor(g, Edt);
                ObtieneTotales();
            }
            Enfocar(&g);
            if (g.Row() < g.Rows() - 1) {
                g.Row(g.Row() + 1);
                g.Col(0);
            }
            break;
        default: break;
        }
        MantenerALaVista(g);
    });
}

void FrmMvVentasTotales::MsflexKey(FlexGrid& MsFlexGrid, int& KeyCode) {
    FlexGrid& g = MsFlexGrid;
    AtraparEnPagos(QStringLiteral("MSFlexGrid1_KeyDown"), [&] {
        if (g.Row() < g.FixedRows())
            return;
        if (KeyCode == vb::vbKeyDelete) {
            if (EsGrillaPagos(g))
                PagoCpteMPVaciaLinea(g.Row());
            else if (g.Rows() > 2)
                g.RemoveItem(g.Row());
        } else if (KeyCode == vb::vbKeyInsert) {
            g.AddItem(QString(), g.Row() + 1);
        }
    });
}

// ---------------------------------------------------------------------------------------------------
// The checks of the payment cells

void FrmMvVentasTotales::RechazarPago(const QString& mensaje) {
    // While accepting the rows are checked one after the other: the message says which one.
    Rechazar(mAceptando ? QStringLiteral("Fila %1: ").arg(MSFlexGrid2->Row()) + mensaje : mensaje);
}

void FrmMvVentasTotales::ValidarCampoPago(const QString& campo, const QString& texto) {
    // A failure on the way (the database, a lookup) refuses the value with a fixed text; the detail goes to
    // the program's log only.
    try {
        // A card number in any cell (a card reader sends only the number, wherever the editor is): refused,
        // and nothing of it stays, in the editor or in the cell.
        const bool importe = Es(campo, "MP_Importe");
        const auto tarjeta = [&](const QString& t) {
            return importe ? EsTarjetaEnImporte(t) : TieneNumeroDeTarjeta(t);
        };
        if (tarjeta(texto)) {
            FlexGrid& g = *MSFlexGrid2;
            txtEdit2->Text(QString());
            for (int c = 0; c <= kUltimaColumnaPagos; ++c)
                if (Es(QString::fromLatin1(EnlaceDeColumna(c).campo), campo.toLatin1().constData()) &&
                    tarjeta(g.TextMatrix(g.Row(), c)))
                    g.TextMatrix(g.Row(), c, QString());
            return RechazarPago(importe ? QStringLiteral("Campo Importe: ") + kTarjetaNoEsImporte
                                                         : QStringLiteral("Un número de tarjeta no se guarda en esta celda"));
        }
        if (Es(campo, "MP_Cuenta"))
            return ValidarCuentaPago(texto);
        if (Es(campo, "MP_Importe"))
            return ValidarImportePago(texto);
        if (Es(campo, "MP_Comprobante"))
            return ValidarNumeroPago(texto);
        if (Es(campo, "MP_Banco"))
            return ValidarBancoPago(texto);
        if (Es(campo, "MP_CLEARING"))
            return ValidarClearingPago(texto);
        FlexGrid& g = *MSFlexGrid2;
        const int fila = g.Row();
        if (Es(campo, "MP_Vencimiento")) {
            if (texto.isEmpty()) {
                if (EsCheque(g.TextMatrix(fila, kColCuenta)))
                    return RechazarPago(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
                return;
            }
            const auto fecha = vb::CDate(texto);
            if (!fecha)
                return RechazarPago(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
            const QString cpte = vb::Trim(mRegistro.pFechaCpte);
            if (!cpte.isEmpty()) {
                if (const auto fc = vb::CDate(cpte); fc && fc->date() > fecha->date())
                    return RechazarPago(
                        QStringLiteral("Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (") +
                        mRegistro.pFechaCpte + QStringLiteral(")"));
            }
            return;
        }
        // MP_Serie, MP_Descripcion: no rule.
    } catch (const std::exception& e) {
        qWarning().noquote() << "Validación de" << campo << "fallida:"
                             << (dynamic_cast<const ErrorVB*>(&e) ? dynamic_cast<const ErrorVB*>(&e)->Descripcion
                                                                  : QString::fromLocal8Bit(e.what()));
        RechazarPago(QStringLiteral("No se pudo verificar el dato. Reintente, o avise al administrador del sistema."));
    }
}

void FrmMvVentasTotales::ValidarClearingPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    if (texto.isEmpty()) {
        if (!vb::Trim(g.TextMatrix(fila, kColBanco)).isEmpty())
            g.TextMatrix(fila, kColClearing, QStringLiteral("48"));
        return;
    }
    // Read as every typed number is, then compared exactly.
    const NumeroLeido leido = LeerCeldaPago(*txtEdit2, texto, CampoClearing());
    if (leido.Rechazado())
        return RechazarPago(AvisoNumero(leido, CampoClearing(), QStringLiteral("Campo Clearing: Se requiere un valor numerico")));
    for (int horas : {24, 48, 72, 96, 120, 144, 168})
        if (leido.EsNumero() && leido.valor == Moneda(horas)) {
            // Kept as the cell is read back ("48,0" is 48).
            g.TextMatrix(fila, kColClearing, leido.escrito);
            txtEdit2->Text(leido.escrito);
            return;
        }
    RechazarPago(QStringLiteral("Campo Clearing: Valor incorrecto"));
}

void FrmMvVentasTotales::ValidarCuentaPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    QString lineas, codigos;
    if (texto.isEmpty()) {
        ListaCuentasMedioDePago(lineas, codigos);
        return RechazarPago(QStringLiteral("Debe informar el Medio de Pago\r") + lineas);
    }
    Recordset rs;
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), texto, QStringLiteral("CodigoOpcional"), &rs) || !rs.HayFila()) {
        const QString cortos = ListaCuentasMedioDePago(lineas, codigos);
        if (!vb::Trim(cortos).isEmpty())
            return RechazarPago(QStringLiteral("Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r") + lineas);
        return RechazarPago(QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
    }
    if (mAceptando)
        return;

    // What the row held, put back if the currency window is cancelled.
    QStringList antes;
    for (int c = 0; c < g.Cols(); ++c) antes << g.TextMatrix(fila, c);
    // A new account takes nothing of the old one's (bank, cheque, card, type, currency). A row that had
    // none keeps what was typed into it (its amount).
    const QString anterior = vb::Trim(g.TextMatrix(fila, kColCuenta));
    if (!anterior.isEmpty() && !vb::IgualTexto(anterior, texto))
        BlanqueaFila(g, fila, kColDescripcion);
    // The row is this account's from now on: a proposal made below must not take it for an empty one.
    g.TextMatrix(fila, kColCuenta, texto);
    const auto deshacer = [&] {
        for (int c = 0; c < antes.size() && c < g.Cols(); ++c) g.TextMatrix(fila, c, antes[c]);
    };

    g.TextMatrix(fila, kColDescripcion, rs.Texto(QStringLiteral("Descripcion")));
    g.TextMatrix(fila, kColMedioDePago, rs.Texto(QStringLiteral("MedioDePago")));
    const QString vista = vb::Trim(rs.Texto(QStringLiteral("TipoVista")));
    if (vb::IgualTexto(vista, QStringLiteral("BC"))) {
        g.TextMatrix(fila, kColBanco,
                     BancoDeCuenta(rs.Texto(QStringLiteral("Codigo")), QStringLiteral("NOENVIADA"), false));
    } else if (vista.isEmpty() && vb::IgualTexto(vb::Trim(rs.Texto(QStringLiteral("MedioDePago"))), QStringLiteral("TJ")) &&
               !rs.EsNulo(QStringLiteral("NoPideDatosTarjeta")) &&
               gUtil().TextoADoble(rs.Texto(QStringLiteral("NoPideDatosTarjeta"))) != 0) {
        for (int c = kColSocio; c <= kColObservaciones; ++c) g.TextMatrix(fila, c, QStringLiteral("1"));
    }
    g.TextMatrix(fila, kColCotizacion, QStringLiteral("1"));
    g.TextMatrix(fila, kColMoneda, gUtil().ValorCampo(rs.Valor(QStringLiteral("Moneda"))));
    if (!rs.EsNulo(QStringLiteral("Moneda")) && MonedaExtranjera(rs.Texto(QStringLiteral("Moneda")))) {
        QString moneda = rs.Texto(QStringLiteral("Moneda")), cotizacion, cantidad, importe;
        QString fecha = vb::FechaCorta(QDate::currentDate());
        if (!PideCotizacion(moneda, cotizacion, cantidad, importe, fecha)) {
            // Cancelled (or no such currency): the row stays as it was and the account is not taken.
            deshacer();
            return RechazarPago(QStringLiteral("Debe informar la cotización de la moneda de la cuenta"));
        }
        const std::optional<Moneda> monto = ImporteDeCeldaPago(importe);
        if (monto && FilaFueraDeRango(fila, &*monto) != 0) {
            deshacer();
            return RechazarPago(kImporteFueraDeRango);
        }
        g.TextMatrix(fila, kColMoneda, moneda);
        g.TextMatrix(fila, kColCotizacion, cotizacion);
        g.TextMatrix(fila, kColImporte, importe);
        MediosPagoDefault();
    }
}

void FrmMvVentasTotales::ValidarImportePago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    // Read as every typed number is (more decimals than an amount keeps refused, never cut); kept in one plain
    // form the totals read back. A card number was refused before, by every cell's rule.
    const NumeroLeido leido = LeerCeldaPago(*txtEdit2, texto, CampoImportePago());
    if (leido.estado == NumeroLeido::Vacio)
        return RechazarPago(QStringLiteral("Debe informar el Importe"));
    if (leido.Rechazado())
        return RechazarPago(AvisoNumero(leido, CampoImportePago(), QStringLiteral("Campo Importe: Se requiere un valor numerico")));
    // A row with an account pays something: 0 is no amount.
    if (leido.valor.EsCero())
        return RechazarPago(QStringLiteral("Debe informar el Importe"));
    // While accepting, the sums are checked once all rows are, naming the row where they leave the range.
    if (!mAceptando && FilaFueraDeRango(fila, &leido.valor) != 0)
        return RechazarPago(kImporteFueraDeRango);
    const QString normal = leido.valor.ToString();
    g.TextMatrix(fila, kColImporte, normal);
    txtEdit2->Text(normal);

    const QString cuenta = g.TextMatrix(fila, kColCuenta);
    if (EsTarjeta(cuenta) && !mAceptando) {
        Recordset rs;
        gDatos().ObtenerRecordset(
            QStringLiteral("SELECT CODIGO, Descripcion FROM MA_CUENTAS WHERE CODIGOOPCIONAL = ? ORDER BY CODIGO"),
            QVariantList{cuenta}, rs);
        const QString codigo = rs.HayFila() ? rs.Texto(QStringLiteral("CODIGO")) : QString();
        const QString descripcion = rs.HayFila() ? rs.Texto(QStringLiteral("Descripcion")) : QString();
        QString datos[5];
        for (int k = 0; k < 5; ++k) datos[k] = vb::Trim(g.TextMatrix(fila, kColSocio + k));
        const QString pide = gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("MA_CUENTAS"), cuenta,
                                                                      QStringLiteral("NoPideDatosTarjeta"),
                                                                      QStringLiteral("CodigoOpcional")));
        if (Es(pide, "Falso") || Es(pide, "False") || Es(pide, "0")) {
            QString c = codigo, d = descripcion;
            PideDatosTarjetaCredito(c, d, datos[0], datos[1], datos[2], datos[3], datos[4]);
        } else {
            for (QString& t : datos) t = QStringLiteral("1");
        }
        // No card number whole in any card cell, whatever came back.
        datos[0] = NumeroTarjetaSeguro(datos[0]);
        for (int k = 1; k < 5; ++k) datos[k] = SinNumeroDeTarjeta(datos[k]);
        for (int k = 0; k < 5; ++k) g.TextMatrix(fila, kColSocio + k, vb::Trim(datos[k]));
    }
    PintarImportes();
}

void FrmMvVentasTotales::ValidarNumeroPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    const QString cuenta = g.TextMatrix(fila, kColCuenta);
    if (texto.isEmpty()) {
        if (EsCheque(cuenta))
            return RechazarPago(QStringLiteral("Numero Comprobante: Se requiere un valor"));
        return;
    }
    // Digits only, kept and compared in one form: "020001" is the cheque 20001, and "+20001", "20001.0" or
    // "2.0001e4" are no cheque number.
    const QString numero = NumeroChequeNormal(texto);
    if (numero.isEmpty())
        return RechazarPago(QStringLiteral("Numero Comprobante: Se requiere un valor numerico (solo dígitos)"));
    if (numero.size() > kDigitosNumero)
        return RechazarPago(QStringLiteral("Numero Comprobante: el número tiene más de %1 dígitos").arg(kDigitosNumero));
    // Accepted: the number in its one form, in the editor and in its cell (never before every check).
    const auto tomar = [&] {
        g.TextMatrix(fila, kColNumero, numero);
        txtEdit2->Text(numero);
    };
    Recordset rs;
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), vb::Trim(cuenta), QStringLiteral("CodigoOpcional"), &rs) ||
        !rs.HayFila())
        return tomar();
    const QString medio = vb::Trim(rs.Texto(QStringLiteral("MedioDePago")));
    if (!Es(medio, "CH") && !Es(medio, "DB"))
        return tomar();
    const QString banco = vb::Trim(g.TextMatrix(fila, kColBanco));
    const QString serie = vb::Trim(g.TextMatrix(fila, kColSerie));
    const QString serieNumero = serie + QStringLiteral("-") + numero;
    // One cheque pays once on a voucher, a sale's too. While accepting, the later of two equal rows is the
    // one refused.
    const auto duplicado = [&] {
        int enFila = 0;
        if (!FilaConCheque(banco, serie, numero, enFila) || (mAceptando && enFila > fila))
            return false;
        RechazarPago(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(enFila));
        return true;
    };
    if (!mRegistro.pEsProveedores) {
        if (!duplicado())
            tomar();
        return;
    }
    if (Es(vb::Trim(rs.Texto(QStringLiteral("TipoVista"))), "BC")) {
        if (!ValidaChequera(banco, serie, numero.toDouble(), true))
            return RechazarPago(QStringLiteral("El Numero informado no es valido, verifique el control de Chequeras"));
        // One checkbook serves both accounts of the bank: a number issued from either is issued.
        for (const bool diferido : {true, false}) {
            const QString cuentaBanco = CuentasDeBanco(banco, diferido, false);
            if (!vb::Trim(cuentaBanco).isEmpty() && ExisteChequeFirmado(cuentaBanco, serieNumero))
                return RechazarPago(QStringLiteral("El Numero de Cheque ya se encuentra registrado"));
        }
        if (!duplicado())
            tomar();
        return;
    }
    Recordset cartera;
    if (!ExisteChequeEnCartera(banco, serieNumero, cartera))
        return RechazarPago(QStringLiteral("El Cheque Informado es Inexistente!!"));
    tomar();
    // While accepting the row holds the cheque already: it is not filled (nor a row added) again.
    if (!mAceptando)
        AgregaCheque(banco, serieNumero);
}

void FrmMvVentasTotales::ValidarBancoPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    const QString cuenta = g.TextMatrix(fila, kColCuenta);
    if (texto.isEmpty()) {
        if (EsCheque(cuenta))
            return RechazarPago(QStringLiteral("Codigo de Banco: Se requiere un valor"));
        return;
    }
    g.TextMatrix(fila, kColNombreBanco,
                 gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("V_TA_BANCOS"), texto,
                                                         QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"))));
    if (vb::Trim(g.TextMatrix(fila, kColNombreBanco)).isEmpty())
        return RechazarPago(QStringLiteral("Codigo de Banco Inexistente!!1"));
    if (!mRegistro.pEsProveedores)
        return;
    if (EsBanco(cuenta)) {
        const QString cuentaBanco = CuentasDeBanco(texto, false, false);
        if (vb::Trim(cuentaBanco).isEmpty() ||
            !ExisteRegistro(QStringLiteral("ma_cuentas"), cuentaBanco, QStringLiteral("Codigo")))
            return RechazarPago(QStringLiteral("El Banco Informado no es correcto!!"));
    }
}

// ---------------------------------------------------------------------------------------------------
// The payment tab's part of the accept

QString FrmMvVentasTotales::FilaSinSuCuenta(int fila) {
    FlexGrid& g = *MSFlexGrid2;
    const QString codigo = vb::Trim(g.TextMatrix(fila, kColCuenta));
    Recordset rs;
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), codigo, QStringLiteral("CodigoOpcional"), &rs) || !rs.HayFila())
        return QString();   // the account check refuses it
    const QString descripcion = vb::Trim(rs.Texto(QStringLiteral("Descripcion")));
    const QString medio = vb::Trim(rs.Texto(QStringLiteral("MedioDePago")));
    const QString moneda = vb::Trim(gUtil().ValorCampo(rs.Valor(QStringLiteral("Moneda"))));
    const bool extranjera = MonedaExtranjera(moneda);
    // What a row put together without its account's check leaves empty is taken from the account; a
    // foreign currency's rate can only come from its window.
    const auto completar = [&](int col, const QString& valor) {
        if (vb::Trim(g.TextMatrix(fila, col)).isEmpty())
            g.TextMatrix(fila, col, valor);
    };
    completar(kColDescripcion, rs.Texto(QStringLiteral("Descripcion")));
    completar(kColMedioDePago, rs.Texto(QStringLiteral("MedioDePago")));
    if (!extranjera) {
        completar(kColMoneda, moneda);
        completar(kColCotizacion, QStringLiteral("1"));
    }
    const NumeroLeido tasa = LeerNumeroEscrito(g.TextMatrix(fila, kColCotizacion), CampoCotizacion());
    const bool tasaValida = extranjera ? tasa.EsNumero() && tasa.valor > Moneda() : tasa.EsNumero() && tasa.valor == Moneda(1);
    if (vb::IgualTexto(vb::Trim(g.TextMatrix(fila, kColDescripcion)), descripcion) &&
        vb::IgualTexto(vb::Trim(g.TextMatrix(fila, kColMedioDePago)), medio) &&
        vb::IgualTexto(vb::Trim(g.TextMatrix(fila, kColMoneda)), moneda) && tasaValida)
        return QString();
    return QStringLiteral("La fila no tiene los datos de la cuenta %1 (%2): vuelva a ingresar la cuenta")
        .arg(codigo, descripcion);
}

bool FrmMvVentasTotales::PagosValidos() {
    FlexGrid& g = *MSFlexGrid2;
    TextBox& e = *txtEdit2;
    // The open editor is left as Enter leaves it: its cell's whole check (a new account fills its row and
    // may ask for its currency or card data) before its text counts.
    if (e.Visible()) {
        const Bandera noAceptando(mAceptando, false);
        if (!DejarEditor())
            return false;
    }
    // The cash proposal nobody typed into, before the checks below put its cells in their plain form.
    const int propuesta = FilaPropuesta();
    for (int f = 1; f < g.Rows() && !mErrorValidacion; ++f) {
        if (vb::Trim(g.TextMatrix(f, kColCuenta)).isEmpty()) {
            // An amount with no account pays nothing: counted by no total, and refused here.
            const QString texto = g.TextMatrix(f, kColImporte);
            const std::optional<Moneda> importe = ImporteDeCeldaPago(texto);
            if (!vb::Trim(texto).isEmpty() && !(importe && importe->EsCero())) {
                g.Row(f);
                g.Col(kColCuenta);
                RechazarPago(QStringLiteral("Debe informar el Medio de Pago"));
            }
            continue;
        }
        g.Row(f);
        g.Col(kColCuenta);
        // The account, its columns, the number, the amount (as its cell holds it) and the due date.
        for (const int col : {kColCuenta, -1, kColNumero, kColImporte, kColVencimiento}) {
            if (col < 0) {
                if (const QString m = FilaSinSuCuenta(f); !m.isEmpty())
                    RechazarPago(m);
            } else {
                TextPropiedades(e, col);
                e.Text(g.TextMatrix(f, col));
                CampoValida(e);
            }
            if (mErrorValidacion) {
                g.Col(col < 0 ? kColCuenta : col);
                break;
            }
        }
    }
    // The discounts granted once the rows stand: the balance they may not exceed is the rows'.
    if (!mErrorValidacion && !DescuentosOtorgadosValidos(propuesta)) {
        ObtieneTotales();   // the amounts as they look when typed (the proposal recognised as such again)
        Enfocar(TxtTot_Descuentos);
        return false;
    }
    if (!mErrorValidacion) {
        if (const int f = FilaFueraDeRango(); f > 0) {
            g.Row(f);
            RechazarPago(kTotalFueraDeRango);
        } else if (f < 0) {
            Rechazar(QStringLiteral("Importe Descuentos Otorgados: ") + kTotalFueraDeRango);
        }
    }
    if (!mErrorValidacion) {
        ObtieneTotales();
        if (const QString motivo = MotivoContado(); !motivo.isEmpty())
            Rechazar(motivo);
    }
    // The amounts as they look when typed, whatever the checks wrote.
    ObtieneTotales();
    return !mErrorValidacion;
}

// The payment grid's in-cell editing: which cells open the editor box, its binding to the column, writing
// it back, the keys of the editor and of the grid; and the checks of the payment cells (the MP_ fields of
// CampoValida).
//
// The editor's key handling lets no window events run: Enter, Up and Down write the editor back into its
// cell directly, so keys typed ahead (a scanner, a fast typist) stay queued for the cell they were meant
// for. Escape in an open editor closes only the editor (its text dropped); Escape on the grid cancels the
// dialog.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ExisteRegistro.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/numbering/ast.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QDate>
#include <QDebug>
#include <QRegularExpression>

namespace {

constexpr int kColCuenta = 0, kColDescripcion = 1, kColBanco = 2, kColNombreBanco = 3, kColSerie = 4,
              kColNumero = 5, kColVencimiento = 6, kColImporte = 7, kColClearing = 8, kColSocio = 9,
              kColObservaciones = 13, kColMedioDePago = 15, kColMoneda = 16, kColCotizacion = 17;
constexpr int kUltimaColumnaPagos = 8;

bool Es(const QString& a, const char* b) { return vb::IgualTexto(a, QString::fromLatin1(b)); }

bool EsGrillaPagos(const FlexGrid& g) { return Es(vb::Trim(g.Name()), "msflexgrid2"); }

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

// An amount as typed: digits with at most one decimal sign ("." or ","), a minus only in front, nothing
// else; more than fifteen whole digits is no amount either.
bool EsImporteTecleado(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(R"(^-?(\d{1,15}([.,]\d*)?|[.,]\d+)$)"));
    return re.match(texto).hasMatch();
}

// Runs a handler's body: nothing escapes it. A failure is told with a fixed text (a database's own words
// go to the program's log only) and the dialog goes on.
void Proteger(const QString& procedimiento, const std::function<void()>& cuerpo) {
    try {
        cuerpo();
    } catch (const std::exception& e) {
        const auto* ev = dynamic_cast<const ErrorVB*>(&e);
        qWarning().noquote() << procedimiento << "error" << (ev ? ev->Descripcion : QString::fromLocal8Bit(e.what()));
        ServicioMensajes::MsgBox(QStringLiteral("No se pudo completar la operación (%1). Reintente, o avise al "
                                                "administrador del sistema.")
                                     .arg(procedimiento),
                                 vb::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Events of the grid and of its editor

void FrmMvVentasTotales::ConectarPagos() {
    FlexGrid& g = *MSFlexGrid2;
    TextBox& e = *txtEdit2;
    g.EnterCell = [this] { Proteger(QStringLiteral("MSFlexGrid2_EnterCell"), [this] { EnlazarEditor(); }); };
    g.LeaveCell = [this, &g, &e] {
        Proteger(QStringLiteral("MSFlexGrid2_LeaveCell"), [&] {
            if (e.Visible()) {
                g.Text(e.Text());
                e.Visible(false);
            }
        });
    };
    g.GotFocus = [this, &g, &e] {
        Proteger(QStringLiteral("MSFlexGrid2_GotFocus"), [&] {
            EnlazarEditor();
            if (e.Visible()) {
                EscribirEditor(g, e);
                ObtieneTotales();
            }
        });
    };
    g.KeyPress = [this, &g, &e](int& KeyAscii) {
        Proteger(QStringLiteral("MSFlexGrid2_KeyPress"), [&] {
            EnlazarEditor();
            MsflexGridEdt(g, e, KeyAscii);
            gFormularios().FiltrarTecla(e, KeyAscii);
        });
    };
    g.DblClick = [this, &g, &e] {
        Proteger(QStringLiteral("MSFlexGrid2_DblClick"), [&] {
            MsflexGridEdt(g, e, vb::vbKeySpace);
            EnlazarEditor();
        });
    };
    g.KeyDown = [this, &g, &e](int& KeyCode, int /*Shift*/) {
        Proteger(QStringLiteral("MSFlexGrid2_KeyDown"), [&] {
            MsflexKey(g, KeyCode);
            EnlazarEditor();
            e.Text(vb::Trim(e.Text()));
        });
    };
    e.GotFocus = [this, &e] {
        Proteger(QStringLiteral("txtEdit2_GotFocus"), [&] {
            e.BackColor(gColorFondo);
            e.ForeColor(gColorLetra);
            EnlazarEditor();
        });
    };
    e.LostFocus = [this, &e] {
        Proteger(QStringLiteral("txtEdit2_LostFocus"), [&] {
            e.BackColor(vb::vbWhite);
            e.ForeColor(vb::vbBlack);
        });
    };
    e.KeyPress = [this, &e](int& KeyAscii) {
        Proteger(QStringLiteral("txtEdit2_KeyPress"), [&] {
            EnlazarEditor();
            gFormularios().FiltrarTecla(e, KeyAscii);
        });
    };
    e.KeyDown = [this](int& KeyCode, int Shift) {
        Proteger(QStringLiteral("txtEdit2_KeyDown"), [&] { txtEdit2_KeyDown(KeyCode, Shift); });
    };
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
    CampoValida(e);
    const QString campo = vb::Trim(e.DataField());
    if (!mErrorValidacion)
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
    MsFlexGrid.Text(Edt.Text());
    Edt.Visible(false);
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
    try {
        if (g.Height() < g.CellTop() + g.CellHeight() && g.TopRow() + 1 < g.Rows())
            g.TopRow(g.TopRow() + 1);
    } catch (const ErrorVB&) {
    }
}
}  // namespace

void FrmMvVentasTotales::AbrirEditor(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyAscii) {
    FlexGrid& g = MsFlexGrid;
    Edt.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
    Edt.Visible(true);
    TextPropiedades(Edt, g.Col());
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt.Text(g.TextMatrix(g.Row(), g.Col()));
        Edt.SelStart(static_cast<int>(Edt.Text().size()));
    } else {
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
    Proteger(QStringLiteral("MSFLEXGRIDEDT"), [&] {
        if (g.Row() < g.FixedRows())
            return;
        if (EsGrillaPagos(g)) {
            const int col = g.Col();
            // The hidden carriers (card data, origin, type, currency and rate) are never typed.
            if (col > kUltimaColumnaPagos)
                return;
            const QString cuenta = g.TextMatrix(g.Row(), kColCuenta);
            const auto efectivoOTarjeta = [&] { return EsEfectivo(cuenta) || EsTarjeta(cuenta); };
            const bool extranjera = vb::Val(g.TextMatrix(g.Row(), kColMoneda)) > 1;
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
    Proteger(QStringLiteral("EditKeyCode"), [&] {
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
    Proteger(QStringLiteral("MSFlexGrid1_KeyDown"), [&] {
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

void FrmMvVentasTotales::ValidarCampoPago(const QString& campo, const QString& texto) {
    // A failure on the way (the database, a lookup) refuses the value with a fixed text; the detail goes to
    // the program's log only.
    try {
        if (Es(campo, "MP_Cuenta"))
            return ValidarCuentaPago(texto);
        if (Es(campo, "MP_Importe"))
            return ValidarImportePago(texto);
        if (Es(campo, "MP_Comprobante"))
            return ValidarNumeroPago(texto);
        if (Es(campo, "MP_Banco"))
            return ValidarBancoPago(texto);
        FlexGrid& g = *MSFlexGrid2;
        const int fila = g.Row();
        if (Es(campo, "MP_CLEARING")) {
            if (!texto.isEmpty()) {
                if (!gUtil().EsNumerico(texto))
                    return Rechazar(QStringLiteral("Campo Clearing: Se requiere un valor numerico"));
                const double v = vb::Val(texto);
                if (!EnLista(static_cast<int>(v), {24, 48, 72, 96, 120, 144, 168}) || v != static_cast<int>(v))
                    return Rechazar(QStringLiteral("Campo Clearing: Valor incorrecto"));
            } else if (!vb::Trim(g.TextMatrix(fila, kColBanco)).isEmpty()) {
                g.TextMatrix(fila, kColClearing, QStringLiteral("48"));
            }
            return;
        }
        if (Es(campo, "MP_Vencimiento")) {
            if (texto.isEmpty()) {
                if (EsCheque(g.TextMatrix(fila, kColCuenta)))
                    return Rechazar(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
                return;
            }
            const auto fecha = vb::CDate(texto);
            if (!fecha)
                return Rechazar(QStringLiteral("Campo Vencimiento: Se requiere una Fecha"));
            const QString cpte = vb::Trim(mRegistro.pFechaCpte);
            if (!cpte.isEmpty()) {
                if (const auto fc = vb::CDate(cpte); fc && fc->date() > fecha->date())
                    return Rechazar(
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
        Rechazar(QStringLiteral("No se pudo verificar el dato. Reintente, o avise al administrador del sistema."));
    }
}

void FrmMvVentasTotales::ValidarCuentaPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    QString lineas, codigos;
    if (texto.isEmpty()) {
        ListaCuentasMedioDePago(lineas, codigos);
        return Rechazar(QStringLiteral("Debe informar el Medio de Pago\r") + lineas);
    }
    Recordset rs;
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), texto, QStringLiteral("CodigoOpcional"), &rs) || !rs.HayFila()) {
        const QString cortos = ListaCuentasMedioDePago(lineas, codigos);
        if (!vb::Trim(cortos).isEmpty())
            return Rechazar(QStringLiteral("Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r") + lineas);
        return Rechazar(QStringLiteral("No se ha definido las cuentas a utilizar para medios de Pago"));
    }
    if (mAceptando)
        return;

    // What the row held, put back if the currency window is cancelled.
    QStringList antes;
    for (int c = 0; c < g.Cols(); ++c) antes << g.TextMatrix(fila, c);
    // A new account takes nothing of the old one's (bank, cheque, card, type, currency).
    if (!vb::IgualTexto(vb::Trim(g.TextMatrix(fila, kColCuenta)), texto))
        BlanqueaFila(g, fila, kColDescripcion);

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
    if (!rs.EsNulo(QStringLiteral("Moneda")) && vb::Val(rs.Texto(QStringLiteral("Moneda"))) > 1) {
        QString moneda = rs.Texto(QStringLiteral("Moneda")), cotizacion, cantidad, importe;
        QString fecha = vb::FechaCorta(QDate::currentDate());
        if (!PideCotizacion(moneda, cotizacion, cantidad, importe, fecha)) {
            // Cancelled (or no such currency): the row stays as it was and the account is not taken.
            for (int c = 0; c < antes.size() && c < g.Cols(); ++c) g.TextMatrix(fila, c, antes[c]);
            return Rechazar(QStringLiteral("Debe informar la cotización de la moneda de la cuenta"));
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
    if (texto.isEmpty())
        return Rechazar(QStringLiteral("Debe informar el Importe"));
    // Only a leading minus, and the amount kept in one plain form that the totals read back the same.
    if (!EsImporteTecleado(texto))
        return Rechazar(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    Moneda importe;
    try {
        importe = gUtil().TextoAImporte(texto);
    } catch (const ErrorVB&) {
        return Rechazar(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    }
    const QString normal = importe.ToString();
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
        // The card number only in its safe form, whatever came back.
        datos[0] = NumeroTarjetaSeguro(datos[0]);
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
            return Rechazar(QStringLiteral("Numero Comprobante: Se requiere un valor"));
        return;
    }
    if (!gUtil().EsNumerico(texto))
        return Rechazar(QStringLiteral("Numero Comprobante: Se requiere un valor numerico"));
    if (!mRegistro.pEsProveedores)
        return;
    Recordset rs;
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), vb::Trim(cuenta), QStringLiteral("CodigoOpcional"), &rs) ||
        !rs.HayFila())
        return;
    const QString medio = vb::Trim(rs.Texto(QStringLiteral("MedioDePago")));
    if (!Es(medio, "CH") && !Es(medio, "DB"))
        return;
    const QString banco = vb::Trim(g.TextMatrix(fila, kColBanco));
    const QString serie = vb::Trim(g.TextMatrix(fila, kColSerie));
    const QString serieNumero = serie + QStringLiteral("-") + texto;
    if (Es(vb::Trim(rs.Texto(QStringLiteral("TipoVista"))), "BC")) {
        if (!ValidaChequera(banco, serie, gUtil().TextoADoble(texto), true))
            return Rechazar(QStringLiteral("El Numero informado no es valido, verifique el control de Chequeras"));
        if (ExisteChequeFirmado(CuentasDeBanco(banco, true, false), serieNumero))
            return Rechazar(QStringLiteral("El Numero de Cheque ya se encuentra registrado"));
        int enFila = 0;
        if (FilaConCheque(banco, serie, texto, enFila))
            return Rechazar(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(enFila));
        return;
    }
    Recordset cartera;
    if (!ExisteChequeEnCartera(banco, serieNumero, cartera))
        return Rechazar(QStringLiteral("El Cheque Informado es Inexistente!!"));
    AgregaCheque(banco, serieNumero);
}

void FrmMvVentasTotales::ValidarBancoPago(const QString& texto) {
    FlexGrid& g = *MSFlexGrid2;
    const int fila = g.Row();
    const QString cuenta = g.TextMatrix(fila, kColCuenta);
    if (texto.isEmpty()) {
        if (EsCheque(cuenta))
            return Rechazar(QStringLiteral("Codigo de Banco: Se requiere un valor"));
        return;
    }
    g.TextMatrix(fila, kColNombreBanco,
                 gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("V_TA_BANCOS"), texto,
                                                         QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"))));
    if (vb::Trim(g.TextMatrix(fila, kColNombreBanco)).isEmpty())
        return Rechazar(QStringLiteral("Codigo de Banco Inexistente!!1"));
    if (!mRegistro.pEsProveedores)
        return;
    if (EsBanco(cuenta)) {
        const QString cuentaBanco = CuentasDeBanco(texto, false, false);
        if (vb::Trim(cuentaBanco).isEmpty() ||
            !ExisteRegistro(QStringLiteral("ma_cuentas"), cuentaBanco, QStringLiteral("Codigo")))
            return Rechazar(QStringLiteral("El Banco Informado no es correcto!!"));
    }
}

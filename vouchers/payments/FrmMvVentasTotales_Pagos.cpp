// The payment rows as whole rows: the totals of the payment tab and the withholdings, the cash row
// proposed for the open balance, the search for a cheque already loaded, removing a row, whether any
// payment was loaded, and the painting of negative amounts.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ExisteRegistro.h"
#include "framework/Formatos.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/payments/ast_MediosPago.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <algorithm>

namespace {

constexpr int kColCuenta = 0, kColDescripcion = 1, kColBanco = 2, kColSerie = 4, kColNumero = 5, kColImporte = 7,
              kColMedioDePago = 15, kColMoneda = 16, kColCotizacion = 17;

// A row pays only with its account: an amount in a row without one counts in no total (the accept
// refuses it, naming the row).
bool ConCuenta(const FlexGrid& g, int r) { return !vb::Trim(g.TextMatrix(r, kColCuenta)).isEmpty(); }

// The amount of a payment cell (ImporteDeCeldaPago): an empty text is 0; none for a text that is no amount,
// or one beyond the range.
std::optional<Moneda> ImporteDeCelda(const QString& texto) { return ImporteDeCeldaPago(texto); }


std::vector<QString> CeldasDeFila(const FlexGrid& g, int fila) {
    std::vector<QString> celdas;
    for (int c = 0; c < g.Cols(); ++c) celdas.push_back(g.TextMatrix(fila, c));
    return celdas;
}

}  // namespace

void FrmMvVentasTotales::ObtieneTotales() {
    FlexGrid& g = *MSFlexGrid2;
    Utilidades& u = gUtil();
    // A sum beyond what an amount holds is not passed over: the boxes show no total, and the accept
    // refuses, naming the row.
    mFilaFueraDeRango = FilaFueraDeRango();
    Moneda cobrado, creditos;
    for (int r = 1; r < g.Rows(); ++r) {
        // A cell that is no amount (put there other than by typing) is neither counted nor rewritten as
        // one: the accept refuses it, naming its row.
        const std::optional<Moneda> importe = ImporteDeCelda(g.TextMatrix(r, kColImporte));
        if (!importe)
            continue;
        if (mFilaFueraDeRango == 0 && ConCuenta(g, r))
            cobrado += *importe;
        g.TextMatrix(r, kColImporte, FmtMoneda(*importe, DecimalesMoneda::Configurados));
    }
    const ServicioError servicio = ServicioMediosDePago(QStringLiteral("ObtieneTotales"));
    // The record holds what the boxes show, amount by amount: the caller reads the payment totals there.
    RegistroTotales& reg = mRegistro;
    reg.mTotalDebitos = ImporteMostrado(u.TextoAImporte(TxtTot_Debitos->Text()));
    reg.mTotalCreditos = ImporteMostrado(creditos);
    reg.mTotalCobrado = reg.mTotalDescuentos = reg.mTotalAnticipo = Moneda();
    if (mFilaFueraDeRango != 0) {
        EjecutarPasos({{[&] { TxtTot_Cobrado->Text(QString()); }},
                       {[&] { TxtAnticipo->Text(QString()); }},
                       {[&] { TxtTot_Creditos->Text(FmtMoneda(creditos, DecimalesMoneda::Configurados)); }}},
                      servicio);
        return;
    }
    EjecutarPasos(
        {
            // Only discounts that can be granted count: a refused text in the box is not taken.
            {[&] {
                if (const std::optional<Moneda> d = DescuentosOtorgados()) {
                    cobrado += *d;
                    reg.mTotalDescuentos = ImporteMostrado(*d);
                }
            }},
            {[&] {
                TxtTot_Cobrado->Text(FmtMoneda(cobrado, DecimalesMoneda::Configurados));
                reg.mTotalCobrado = ImporteMostrado(cobrado);
            }},
            {[&] { TxtTot_Creditos->Text(FmtMoneda(creditos, DecimalesMoneda::Configurados)); }},
            {[&] {
                Moneda anticipo = cobrado + creditos - u.TextoAImporte(TxtTot_Debitos->Text());
                if (anticipo < Moneda())
                    anticipo = Moneda();
                TxtAnticipo->Text(FmtMoneda(anticipo, DecimalesMoneda::Configurados));
                reg.mTotalAnticipo = ImporteMostrado(anticipo);
            }},
            {[&] { Tot_Retenciones(); }},
        },
        servicio);
}

int FrmMvVentasTotales::FilaFueraDeRango(int fila, const Moneda* importe) const {
    const FlexGrid& g = *MSFlexGrid2;
    Moneda cobrado, iva, brutos, ganancias;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!ConCuenta(g, r))
            continue;
        std::optional<Moneda> m = r == fila && importe ? std::optional<Moneda>(*importe)
                                                       : ImporteDeCelda(g.TextMatrix(r, kColImporte));
        if (!m)
            continue;
        const QString tipo = vb::Trim(g.TextMatrix(r, kColMedioDePago)).toUpper();
        Moneda* retencion = tipo == QLatin1String("RI")   ? &iva
                            : tipo == QLatin1String("RB") ? &brutos
                            : tipo == QLatin1String("RG") ? &ganancias
                                                          : nullptr;
        try {
            cobrado += *m;
            if (retencion)
                *retencion += *m;
        } catch (const ErrorVB&) {
            return r;
        }
    }
    try {
        if (const std::optional<Moneda> d = DescuentosOtorgados())
            cobrado += *d;
        (void)(cobrado - gUtil().TextoAImporte(TxtTot_Debitos->Text()));
    } catch (const ErrorVB&) {
        return -1;
    }
    return 0;
}

void FrmMvVentasTotales::Tot_Retenciones() {
    const FlexGrid& g = *MSFlexGrid2;
    Moneda iva, brutos, ganancias;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString tipo = vb::Trim(g.TextMatrix(r, kColMedioDePago)).toUpper();
        Moneda* suma = tipo == QLatin1String("RI")   ? &iva
                       : tipo == QLatin1String("RB") ? &brutos
                       : tipo == QLatin1String("RG") ? &ganancias
                                                     : nullptr;
        // Read as the payment totals read it: a cell that is no amount, or a row without its account,
        // counts in neither.
        if (suma && ConCuenta(g, r))
            if (const std::optional<Moneda> m = ImporteDeCelda(g.TextMatrix(r, kColImporte)))
                *suma += *m;
    }
    // Only the withholdings of the payment rows: the perceptions keep their own members.
    mRegistro.mTotalRetGan = ganancias;
    mRegistro.mTotalRetIB = brutos;
    mRegistro.mTotalRetIVA = iva;
}

void FrmMvVentasTotales::MediosPagoDefault() {
    if (mAceptando)
        return;
    FlexGrid& g = *MSFlexGrid2;
    Utilidades& u = gUtil();
    RegistroTotales& r = mRegistro;
    const ServicioError servicio = ServicioMediosDePago(QStringLiteral("MediosPagoDefault"));
    ObtieneTotales();
    // Payments beyond the range show no total: there is no balance to propose.
    if (mFilaFueraDeRango != 0)
        return;
    // A proposal nobody typed into is the open balance: it follows it, and no second row is proposed.
    if (FilaPropuesta() > 0) {
        SeguirSaldo();
        return;
    }
    mFilaPropuesta.reset();
    Moneda saldo;
    if (!EjecutarPasos({{[&] { saldo = u.TextoAImporte(TxtTot_Debitos->Text()) - u.TextoAImporte(TxtTot_Cobrado->Text()); }}},
                       servicio))
        return;
    if (r.pTotalCobrarComanda > Moneda() && !r.YaPaso) {
        saldo = r.pTotalCobrarComanda;
        TxtTot_Debitos->Text(ImportePlano(r.pTotalCobrarComanda));
    }
    if (saldo.EsCero() || r.pEsProveedores || vb::Trim(mCuentaContado).isEmpty())
        return;

    // The row: the current one when it is free, else the next one when that is free, else (the current
    // row being the last) a new row at the end. A row is free only when nothing was typed in it: an amount
    // typed without its account stays, and the balance goes to a row of its own.
    const auto libre = [&](int f) {
        for (int c = 0; c < g.Cols(); ++c) {
            const QString t = vb::Trim(g.TextMatrix(f, c));
            if (t.isEmpty())
                continue;
            const std::optional<Moneda> m = c == kColImporte ? ImporteDeCelda(t) : std::nullopt;
            if (!m || !m->EsCero())
                return false;
        }
        return true;
    };
    const int actual = g.Row();
    int fila = actual;
    if (!libre(actual)) {
        if (actual < g.Rows() - 1) {
            if (!libre(actual + 1))
                return;
            fila = actual + 1;
        } else {
            g.Rows(g.Rows() + 1);
            fila = g.Rows() - 1;
        }
        g.Row(fila);
    }

    BlanqueaFila(g, fila, 0);
    g.TextMatrix(fila, kColCuenta, mCuentaContado);
    Recordset rs;
    // ExisteRegistro tells the user of a read that fails.
    if (!ExisteRegistro(QStringLiteral("ma_cuentas"), vb::Trim(mCuentaContado), QStringLiteral("CodigoOpcional"), &rs) ||
        !rs.HayFila())
        return;
    EjecutarPasos(
        {
            {[&] { g.TextMatrix(fila, kColDescripcion, rs.Texto(QStringLiteral("Descripcion"))); }},
            {[&] { g.TextMatrix(fila, kColMedioDePago, rs.Texto(QStringLiteral("MedioDePago"))); }},
            {[&] {
                g.TextMatrix(fila, kColMoneda, rs.Texto(QStringLiteral("Moneda")));
                g.TextMatrix(fila, kColCotizacion, QStringLiteral("1"));
            }},
            {[&] {
                if (vb::IgualTexto(vb::Trim(rs.Texto(QStringLiteral("TipoVista"))), QStringLiteral("BC")))
                    g.TextMatrix(fila, kColBanco,
                                 BancoDeCuenta(rs.Texto(QStringLiteral("Codigo")), QStringLiteral("NOENVIADA"), false));
            }},
            {[&] { g.TextMatrix(fila, kColImporte, ImportePlano(saldo)); }},
            {[&] { PintarImportes(); }},
            {[&] {
                ObtieneTotales();
                mFilaPropuesta = CeldasDeFila(g, fila);
            }},
            {[&] { g.Col(kColCuenta); }},
            // The grid is not shown yet while the dialog loads: the focus goes there once it is.
            {[&] { Enfocar(&g); }},
        },
        servicio);
}

bool FrmMvVentasTotales::PagoCpteMPDuplicado(const QString& /*Tco*/, const QString& Banco, const QString& Cheque,
                                             int& Enfila) {
    // `Cheque` is the series, "-" and the number, as the portfolio writes them.
    const qsizetype guion = Cheque.indexOf(QLatin1Char('-'));
    const QString serie = guion < 0 ? QString() : Cheque.left(guion);
    const QString numero = guion < 0 ? Cheque : Cheque.mid(guion + 1);
    return FilaConCheque(Banco, serie, numero, Enfila);
}

bool FrmMvVentasTotales::FilaConCheque(const QString& Banco, const QString& Serie, const QString& Numero,
                                       int& Enfila) const {
    // Bank, series and number each compared on its own: bank "1" series "23" is not bank "12" series "3";
    // the number in its one form, "010001" being 10001.
    const FlexGrid& g = *MSFlexGrid2;
    const QString banco = vb::Trim(Banco), serie = vb::Trim(Serie), numero = vb::Trim(Numero);
    const auto mismoNumero = [](const QString& a, const QString& b) {
        const QString na = NumeroChequeNormal(a), nb = NumeroChequeNormal(b);
        return na.isEmpty() || nb.isEmpty() ? vb::IgualTexto(vb::Trim(a), vb::Trim(b)) : na == nb;
    };
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        if (r == g.Row())
            continue;
        if (vb::IgualTexto(vb::Trim(g.TextMatrix(r, kColBanco)), banco) &&
            vb::IgualTexto(vb::Trim(g.TextMatrix(r, kColSerie)), serie) && mismoNumero(g.TextMatrix(r, kColNumero), numero)) {
            Enfila = r;
            return true;
        }
    }
    return false;
}

void FrmMvVentasTotales::PagoCpteMPVaciaLinea(int Enfila) {
    FlexGrid& g = *MSFlexGrid2;
    if (g.Rows() > 2) {
        g.RemoveItem(Enfila);
    } else {
        for (int c = 0; c < g.Cols(); ++c)
            g.TextMatrix(Enfila, c, QString());
    }
    ObtieneTotales();
}

bool FrmMvVentasTotales::CargoMediosDePago() {
    bool cargo = false;
    const FlexGrid& g = *MSFlexGrid2;
    std::vector<Paso> pasos;
    pasos.push_back({[&] {
        for (int r = 1; r < g.Rows() && !cargo; ++r)
            cargo = !vb::Trim(g.TextMatrix(r, kColCuenta)).isEmpty();
    }});
    EjecutarPasosCpte(QStringLiteral("CargoMediosDePago"), pasos);
    return cargo;
}

bool FrmMvVentasTotales::CobroCargado() {
    if (CargoMediosDePago())
        return true;
    const std::optional<Moneda> descuentos = DescuentosOtorgados();
    return descuentos && *descuentos > Moneda();
}

void FrmMvVentasTotales::PintarImportes() {
    FlexGrid& g = *MSFlexGrid2;
    // The current cell is put back afterwards, so that the key that led here moves on from the row being
    // edited and not from the last one; an open editor is written into its cell when the cell first moves.
    const int fila = g.Row(), columna = g.Col();
    for (int r = 1; r < g.Rows(); ++r) {
        bool negativo = false;
        if (const std::optional<Moneda> m = ImporteDeCelda(g.TextMatrix(r, kColImporte)))
            negativo = *m < Moneda();
        // Colours only, painted again by the next repaint of the amounts.
        EjecutarPasos({{[&] {
                          g.Col(kColImporte);
                          g.Row(r);
                          g.CellBackColor(negativo ? vb::vbRed : vb::vbWhite);
                          g.CellForeColor(negativo ? vb::vbWhite : vb::vbBlack);
                      }}},
                      PasarDeLargo);
    }
    EjecutarPasos({{[&] {
                      if (fila >= 1 && fila < g.Rows()) {
                          g.Row(fila);
                          g.Col(columna);
                      }
                  }}},
                  ServicioMediosDePago(QStringLiteral("PintarImportes")));
}

namespace {


// Why the discounts granted cannot be taken ("" when they can): an amount, not below 0, not above the
// balance still open (the vouchers less what the rows with an account pay): a discount is never an
// advance. The cash row proposed and not typed into (`propuesta`, 0: none) is that open balance, not a
// payment: it gives way to the discounts.
QString MotivoDescuentos(const TextBox& descuentos, const QString& comprobantesTexto, const FlexGrid& g, int propuesta) {
    if (EsTarjetaEnImporte(descuentos.Text()))
        return QStringLiteral("Importe Descuentos Otorgados: ") + kTarjetaNoEsImporte;
    const NumeroLeido d = LeerNumero(descuentos, CampoDescuentosOtorgados());
    if (d.estado == NumeroLeido::Vacio)
        return QString();   // none granted
    if (d.Rechazado())
        return AvisoNumero(d, CampoDescuentosOtorgados(), QStringLiteral("El Campo debe ser numerico"));
    const QString caja = QStringLiteral("Importe Descuentos Otorgados: ");
    if (d.valor < Moneda())
        return caja + QStringLiteral("el importe no puede ser negativo");
    Moneda saldo;
    // A sum of the rows beyond what an amount holds leaves no balance (the accept names that row).
    EjecutarPasos({{[&] {
                      Moneda pagado;
                      for (int r = 1; r < g.Rows(); ++r)
                          if (r != propuesta && ConCuenta(g, r))
                              if (const std::optional<Moneda> m = ImporteDeCelda(g.TextMatrix(r, kColImporte)))
                                  pagado += *m;
                      saldo = gUtil().TextoAImporte(comprobantesTexto) - pagado;
                  }}},
                  [](const ErrorVB& e) { return e.Numero == 6 ? 0 : ServicioMediosDePago(QStringLiteral("DescuentosOtorgados"))(e); });
    saldo = std::max(saldo, Moneda());
    if (d.valor > saldo)
        return caja + QStringLiteral("el importe no puede superar el saldo a cobrar (") +
               FmtMoneda(saldo, DecimalesMoneda::Configurados) + QStringLiteral(")");
    return QString();
}

}  // namespace

std::optional<Moneda> FrmMvVentasTotales::DescuentosOtorgados() const {
    if (!MotivoDescuentos(*TxtTot_Descuentos, TxtTot_Debitos->Text(), *MSFlexGrid2, FilaPropuesta()).isEmpty())
        return std::nullopt;
    return LeerNumero(*TxtTot_Descuentos, CampoDescuentosOtorgados()).valor;
}

bool FrmMvVentasTotales::DescuentosOtorgadosValidos(std::optional<int> propuesta) {
    const QString motivo =
        MotivoDescuentos(*TxtTot_Descuentos, TxtTot_Debitos->Text(), *MSFlexGrid2, propuesta.value_or(FilaPropuesta()));
    if (motivo.isEmpty())
        return true;
    // Nothing of a card number stays in the box.
    if (EsTarjetaEnImporte(TxtTot_Descuentos->Text()))
        TxtTot_Descuentos->Text(QString());
    Rechazar(motivo);
    return false;
}

void FrmMvVentasTotales::TecleadoEnFila(int fila) {
    if (!mFilaPropuesta || fila < 1 || fila >= MSFlexGrid2->Rows())
        return;
    if (CeldasDeFila(*MSFlexGrid2, fila) == *mFilaPropuesta)
        mFilaPropuesta.reset();
}

int FrmMvVentasTotales::FilaPropuesta() const {
    if (!mFilaPropuesta)
        return 0;
    const FlexGrid& g = *MSFlexGrid2;
    for (int f = 1; f < g.Rows(); ++f) {
        if (CeldasDeFila(g, f) != *mFilaPropuesta)
            continue;
        // Being typed into: the open editor over it holds a text its cell does not.
        if (txtEdit2->Visible() && mFilaEditor == f && mColEditor < g.Cols() &&
            txtEdit2->Text() != g.TextMatrix(f, mColEditor))
            return 0;
        return f;
    }
    return 0;
}

void FrmMvVentasTotales::SeguirSaldo() {
    FlexGrid& g = *MSFlexGrid2;
    // Nothing to follow while the grid is not laid out yet (the load computes the totals first).
    if (mAceptando || g.Cols() <= kColCotizacion)
        return;
    // The payment boxes follow the total: the advance to generate is against the vouchers as they stand.
    ObtieneTotales();
    if (!mFilaPropuesta)
        return;
    Utilidades& u = gUtil();
    const int fila = FilaPropuesta();
    if (fila == 0) {
        mFilaPropuesta.reset();
        return;
    }
    if (mFilaFueraDeRango != 0)
        return;
    const Moneda propuesto = ImporteDeCelda(g.TextMatrix(fila, kColImporte)).value_or(Moneda());
    Moneda saldo;
    if (!EjecutarPasos({{[&] {
                           saldo = u.TextoAImporte(TxtTot_Debitos->Text()) -
                                   (u.TextoAImporte(TxtTot_Cobrado->Text()) - propuesto);
                       }}},
                       ServicioMediosDePago(QStringLiteral("MediosPagoDefault"))))
        return;
    if (saldo == propuesto)
        return;
    const bool editorEnLaFila = txtEdit2->Visible() && mFilaEditor == fila;
    if (saldo.EsCero()) {
        // Nothing left to collect: the proposal goes.
        mFilaPropuesta.reset();
        if (editorEnLaFila)
            txtEdit2->Visible(false);
        PagoCpteMPVaciaLinea(fila);
        return;
    }
    g.TextMatrix(fila, kColImporte, ImportePlano(saldo));
    PintarImportes();
    ObtieneTotales();
    if (editorEnLaFila && mColEditor == kColImporte)
        txtEdit2->Text(g.TextMatrix(fila, kColImporte));
    mFilaPropuesta = CeldasDeFila(g, fila);
}

QString FrmMvVentasTotales::MotivoContado() const {
    if (!mRegistro.pEsFacturaContado || mFilaFueraDeRango != 0)
        return QString();
    Utilidades& u = gUtil();
    const Moneda total = u.TextoAImporte(TxtTot_Debitos->Text());
    const Moneda cobrado = u.TextoAImporte(TxtTot_Cobrado->Text());
    if (cobrado == total)
        return QString();
    return QStringLiteral("Factura de contado: lo cobrado (") + FmtMoneda(cobrado, DecimalesMoneda::Configurados) +
           QStringLiteral(") debe ser el total del comprobante (") + FmtMoneda(total, DecimalesMoneda::Configurados) +
           QStringLiteral(")");
}

void FrmMvVentasTotales::GuardarPagosAceptados() {
    const FlexGrid& g = *MSFlexGrid2;
    EstadoPagos e;
    for (int f = 1; f < g.Rows(); ++f) e.filas.push_back(CeldasDeFila(g, f));
    e.descuentos = TxtTot_Descuentos->Text();
    e.imprimir = ChkImprimeCobranza->Value();
    e.propuesta = mFilaPropuesta;
    mPagosAceptados = std::move(e);
}

void FrmMvVentasTotales::VolverAPagosAceptados() {
    if (!mPagosAceptados)
        return;
    FlexGrid& g = *MSFlexGrid2;
    const EstadoPagos& e = *mPagosAceptados;
    txtEdit2->Visible(false);
    g.Rows(std::max<int>(2, static_cast<int>(e.filas.size()) + 1));
    for (int f = 1; f < g.Rows(); ++f)
        for (int c = 0; c < g.Cols(); ++c) {
            const size_t i = static_cast<size_t>(f - 1);
            g.TextMatrix(f, c, i < e.filas.size() && static_cast<size_t>(c) < e.filas[i].size() ? e.filas[i][static_cast<size_t>(c)]
                                                                                           : QString());
        }
    TxtTot_Descuentos->Text(e.descuentos);
    ChkImprimeCobranza->Value(e.imprimir);
    mFilaPropuesta = e.propuesta;
    PintarImportes();
    ObtieneTotales();
    mRegistro.pCargoMediosDePago = CobroCargado();
}

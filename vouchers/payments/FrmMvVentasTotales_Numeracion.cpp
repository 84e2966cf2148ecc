// Numbering and accounting lookups of the totals dialog: the receipt's type and number, the accounting
// equivalent of a type, the record type of invoicing, the type whose numbering a type follows, a payment
// row emptied, and whether an account is a fixed asset.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Varios.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/ast.h"

namespace {

const QString kAsignar = QStringLiteral("AsignarNumeroComprobante");

QString Digitos(const QString& texto, int ancho) {
    return QStringLiteral("%1").arg(static_cast<qlonglong>(gUtil().TextoAEntero(texto)), ancho, 10, QLatin1Char('0'));
}

}  // namespace

QString FrmMvVentasTotales::FNTC() { return QStringLiteral("CB"); }

void FrmMvVentasTotales::AsignarNumeroComprobante() {
    QString condEmpresa, condCliente, letra, tc, sucursal, numero;
    bool tomado = false;
    const std::vector<Paso> pasos = {
        {[&] { condEmpresa = Cfg(QStringLiteral("CONDIVA")); }},
        {[&] {
            condCliente = gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("MA_CUENTASADIC"), CuentaCliente,
                                                                  QStringLiteral("IVA"), QStringLiteral("Codigo")));
        }},
        {[&] { letra = LetraComprobante(condEmpresa, condCliente); }},
        {[&] { tc = FNTC(); }},
        // A number asked again: the one held before goes back first, unless an accept closed the dialog
        // with it: that number is the accepted voucher's and is never given out again.
        {[&] {
            if (mReciboAceptado)
                OlvidarNumeroRecibo();
            else
                LiberarNumeroRecibo();
        }},
        // Taken, not only proposed: the number is reserved for this run at once, so that two workstations
        // never print the same receipt number.
        {[&] {
            // The held number could not go back (reported there): it stays this dialog's, and no second
            // one is taken, which would leave the first reserved for nobody.
            if (mReciboReservado)
                return;
            tomado = TomarNumeroComprobante(tc, sucursal, numero, letra, QString());
        }},
        {[&] {
            if (!tomado)
                return;
            SucursalRecibo = Digitos(sucursal, 4);
            NumeroRecibo = Digitos(numero, 8);
            LetraRecibo = vb::Trim(letra);
            mReciboReservado = true;
            mReciboAceptado = false;
        }},
    };
    EjecutarPasosCpte(kAsignar, pasos);
}

void FrmMvVentasTotales::OlvidarNumeroRecibo() {
    mReciboReservado = false;
    mReciboAceptado = false;
    SucursalRecibo.clear();
    NumeroRecibo.clear();
    LetraRecibo.clear();
}

void FrmMvVentasTotales::LiberarNumeroRecibo() {
    // A number an accept closed with is the accepted voucher's: never given back.
    if (!mReciboReservado || mReciboAceptado)
        return;
    const std::vector<Paso> pasos = {{[&] {
        DevolverNumeroReservado(FNTC(), QString(), SucursalRecibo + NumeroRecibo + vb::Trim(LetraRecibo).toUpper());
        OlvidarNumeroRecibo();
    }}};
    EjecutarPasosCpte(QStringLiteral("LiberarNumeroRecibo"), pasos);
}

void FrmMvVentasTotales::BlanqueaFila(FlexGrid& MsFlexGrid, long Fila, long Desde) {
    for (long c = Desde; c < MsFlexGrid.Cols(); ++c)
        MsFlexGrid.TextMatrix(static_cast<int>(Fila), static_cast<int>(c), QString());
}

QString FrmMvVentasTotales::ObtieneEQCpteCont(const QString& tc) {
    const QString t = vb::Trim(tc).toUpper();
    for (const char* tipo : {"FC", "NC", "ND", "CB"})
        if (t == QLatin1String(tipo))
            return vb::Trim(Cfg(QStringLiteral("EQU_") + t));
    return QString();
}

QString FrmMvVentasTotales::ObtieneTipoRegCont() { return Cfg(QStringLiteral("TIPOREGFACTURACION")); }

QString FrmMvVentasTotales::NumerarEnBaseA(QString tc) { return TcNumeracion(tc); }

bool FrmMvVentasTotales::EsBiendeUso(const QString& QueCuenta, QString* CDAcum, QString* CdEjer) {
    bool es = false;
    QString acumulada, ejercicio;
    const std::vector<Paso> pasos = {{[&] {
        const QString cuenta = vb::Trim(QString(QueCuenta).remove(QChar(0)));
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT Bienes, Codigo_Deprec_Acumulada, Codigo_Deprec_Ejercicio "
                                                 "FROM MA_CUENTAS WHERE CODIGO = ?"),
                                  {cuenta}, rs);
        if (!rs.HayFila())
            return;
        const QVariant bienes = rs.Valor(0);
        if (bienes.isNull())
            throw ErrorVB(94, QStringLiteral("Uso no válido de Null"));
        es = gUtil().TextoADoble(gUtil().ValorCampo(bienes)) != 0;
        acumulada = gUtil().ValorCampo(rs.Valor(1));
        ejercicio = gUtil().ValorCampo(rs.Valor(2));
    }}};
    EjecutarPasosCpte(QStringLiteral("UsaBienesDeUso"), pasos);
    if (CDAcum)
        *CDAcum = acumulada;
    if (CdEjer)
        *CdEjer = ejercicio;
    return es;
}

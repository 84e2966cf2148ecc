// Numbers of the internal stock vouchers.
#include "vouchers/numbering/Stock.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <map>

using namespace talonarios;

QString AsignarNumeroComprobante(const QString& tc, QString& sucursal, QString& letra) {
    QString resultado;
    EjecutarPasosCpte(QStringLiteral("AsignarNumeroComprobante"), {{[&] {
        QString tipo = tc, numero;
        bool modifica = false;
        if (!Obtener_Nro_Comprobante(tipo, sucursal, numero, letra, modifica, true, QString(), gUnidadNegocio)) return;
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT TC,IDCOMPROBANTE FROM V_MV_STOCK with(nolock) WHERE TC = ") +
                                      TipoCpteSql(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                                      Lit(sucursal + numero + letra),
                                  rs, 0, 1);
        if (rs.HayFila()) {
            gDatos().ObtenerRecordset(
                QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_STOCK with(nolock) WHERE TC = ") +
                    TipoCpteSql(tc) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4) = ") + Lit(sucursal) +
                    QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 13, 1) = ") + Lit(letra),
                rs, 0, 1);
            if (!rs.HayFila() || rs.Valor(0).isNull()) {
                numero = Formato(1, 8);
            } else {
                const qint64 siguiente = Numero(vb::Mid(gUtil().ValorCampo(rs.Valor(0)), 5, 8)) + 1;
                if (siguiente > kNumeroMaximo) {
                    AvisarTalonariosUsados(TcNumeracion(tc));
                    return;
                }
                numero = Formato(siguiente, 8);
            }
        }
        resultado = sucursal + numero + letra;
    }}});
    return resultado;
}

QString TomarNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra) {
    QString numero;
    const bool tomado = ReservarNumeroPropuesto(
        tc, QStringLiteral("STOCK"),
        [&](QString& suc, QString& num, QString& let) {
            const QString propuesto = AsignarNumeroComprobante(tc, suc, let);
            if (propuesto.size() != 13) return false;
            suc = propuesto.left(4);
            num = propuesto.mid(4, 8);
            let = propuesto.mid(12, 1);
            return true;
        },
        sucursal, numero, letra);
    return tomado ? sucursal + numero + letra : QString();
}

namespace {
// The numbers set aside for statement texts not yet run, by asker: type, then 13-character number.
std::map<const void*, std::pair<QString, QString>>& Apartados() {
    static std::map<const void*, std::pair<QString, QString>> a;
    return a;
}
}  // namespace

QString ProponerNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra, const void* quien) {
    OlvidarNumerosApartados(quien);
    QString suc = sucursal, let = letra;
    const QString propuesto = AsignarNumeroComprobante(tc, suc, let);
    if (propuesto.size() != 13) return QString();
    constexpr int kIntentos = 50;
    for (qint64 n = Numero(propuesto.mid(4, 8)), i = 0; i < kIntentos && n <= kNumeroMaximo; ++n, ++i) {
        const QString numero = suc + Formato(n, 8) + let;
        bool apartado = false;
        for (const auto& [otro, tn] : Apartados()) apartado = apartado || (vb::IgualTexto(tn.first, tc) && tn.second == numero);
        if (apartado) continue;
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = ") +
                                      TipoCpteSql(TcNumeracion(tc)) + QStringLiteral(" AND SUCURSAL = ") + Lit(suc) +
                                      QStringLiteral(" AND NUMERO = ") + Lit(Formato(n, 8)) +
                                      QStringLiteral(" AND LETRA = ") + Lit(let),
                                  rs, 0, 1);
        if (rs.HayFila()) continue;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT TC FROM V_MV_STOCK with(nolock) WHERE TC = ") + TipoCpteSql(tc) +
                                      QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(numero),
                                  rs, 0, 1);
        if (rs.HayFila()) continue;
        sucursal = suc;
        letra = let;
        return numero;
    }
    AvisarTalonariosUsados(TcNumeracion(tc));
    return QString();
}

void ApartarNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra, const void* quien) {
    Apartados()[quien] = {tc, sucNroLetra};
}

void OlvidarNumerosApartados(const void* quien) { Apartados().erase(quien); }

// Numbers of the internal stock vouchers.
#include "vouchers/numbering/Stock.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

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

namespace {
// The numbers this run reserved for postings whose statements have not run, by holder: a voucher class
// whose text holds it, or kEnCurso while its posting is being built. Type and 13-character number.
std::map<const void*, std::vector<std::pair<QString, QString>>>& Apartados() {
    static std::map<const void*, std::vector<std::pair<QString, QString>>> a;
    return a;
}
const char kEnCurso = 0;

// Whether V_MV_STOCK holds rows of the voucher: its number is used, and its reservation row is its record.
bool UsadoEnStock(const QString& tc, const QString& sucNroLetra) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT TC FROM V_MV_STOCK WHERE TC = ") + TipoCpteSql(tc) +
                                  QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucNroLetra),
                              rs, 0, 1);
    return rs.HayFila();
}

QString DondeReservaStock(const QString& tc, const QString& sucNroLetra) {
    return DondeReserva(TcNumeracion(tc), sucNroLetra.left(4), Numero(sucNroLetra.mid(4, 8)), sucNroLetra.mid(12, 1));
}

// The holder of the number's reservation row; nothing when it has none.
std::optional<QString> TitularDeReserva(const QString& tc, const QString& sucNroLetra) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + DondeReservaStock(tc, sucNroLetra),
                              rs, 0, 1);
    if (!rs.HayFila()) return std::nullopt;
    return gUtil().ValorCampo(rs.Valor(0));
}

// Whether the run a holder names is proven gone, whatever its workstation and user: Abandonada compares the
// holder with its own workstation-and-user part, so only its lock decides.
bool CorridaTerminada(const QString& titular) {
    const QString propietario = vb::RTrim(titular).section(QLatin1Char('|'), 0, -2);
    return !propietario.isEmpty() && titular::Abandonada(gDatos(), titular, propietario);
}

}  // namespace

QString ReservarNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra) {
    // Inside a caller's transaction (a direct posting) the reservation is written or undone with it.
    const bool propia = !gDatos().EnTransaccion();
    const QString tn = TcNumeracion(tc);
    const QString titular = TitularReserva();
    constexpr int kIntentos = 50;
    qint64 desde = 0;   // past a number another run reserved between the read and the insert
    for (int vuelta = 0; vuelta < kIntentos; ++vuelta) {
        qint64 n = 0;
        try {
            TransaccionDatos t(gDatos());
            QString suc = sucursal, let = letra;
            const QString propuesto = AsignarNumeroComprobante(tc, suc, let);
            if (propuesto.size() != 13) {
                t.Confirmar();
                return QString();
            }
            suc = propuesto.left(4);
            let = propuesto.mid(12, 1);
            n = std::max(Numero(propuesto.mid(4, 8)), desde);
            for (int i = 0; i < kIntentos && n <= kNumeroMaximo; ++i, ++n) {
                const QString numero = suc + Formato(n, 8) + let;
                if (UsadoEnStock(tc, numero)) continue;
                if (const std::optional<QString> otro = TitularDeReserva(tc, numero)) {
                    // Held for a text not yet run, of any run; a run proven gone never ran its text: its number
                    // was never spent, and is taken over.
                    if (!CorridaTerminada(*otro)) continue;
                    gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReservaStock(tc, numero) +
                                      QStringLiteral(" AND USUARIO = ") + Lit(*otro));
                }
                gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES (") +
                                  TipoCpteSql(tn) + QLatin1Char(',') + Lit(Formato(Numero(suc), 4)) + QLatin1Char(',') +
                                  Lit(Formato(n, 8)) + QLatin1Char(',') + Lit(vb::Trim(let).toUpper()) + QLatin1Char(',') +
                                  Lit(titular) + QLatin1Char(')'));
                t.Confirmar();
                sucursal = suc;
                letra = let;
                ApartarNumeroComprobanteStock(tc, numero, &kEnCurso);
                return numero;
            }
            t.Confirmar();
            break;
        } catch (const ErrorVB& e) {
            // Another run reserved it first (a server reads without waiting for it). Inside a caller's
            // transaction, which is undone already, the caller's to report.
            if (e.NumeroNativo != 2627 || !propia) throw;
            gDatos().Errores().Clear();
            desde = n + 1;
        }
    }
    AvisarTalonariosUsados(tn);
    return QString();
}

void DevolverNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra) {
    ApartarNumeroComprobanteStock(tc, sucNroLetra, nullptr);
    TransaccionDatos t(gDatos());
    const std::optional<QString> titular = TitularDeReserva(tc, sucNroLetra);
    if (titular && titular::MismoTitular(*titular, TitularReserva()) && !UsadoEnStock(tc, sucNroLetra))
        gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReservaStock(tc, sucNroLetra) +
                          QStringLiteral(" AND USUARIO = ") + Lit(*titular));
    t.Confirmar();
}

QString SentenciaNumeroStockLibre(const QString& tc, const QString& sucNroLetra) {
    // Its insert repeats the key of the reservation row the batch holds by then: any row of the voucher
    // already stored makes it fail on that key.
    return QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT DISTINCT ") +
           TipoCpteSql(TcNumeracion(tc)) + QLatin1Char(',') + Lit(Formato(Numero(sucNroLetra.left(4)), 4)) +
           QLatin1Char(',') + Lit(sucNroLetra.mid(4, 8)) + QLatin1Char(',') + Lit(vb::Trim(sucNroLetra.mid(12, 1)).toUpper()) +
           QLatin1Char(',') + Lit(TitularReserva()) + QStringLiteral(" FROM V_MV_STOCK WHERE TC = ") + TipoCpteSql(tc) +
           QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucNroLetra);
}

void ApartarNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra, const void* quien) {
    for (auto it = Apartados().begin(); it != Apartados().end();) {
        std::erase_if(it->second, [&](const auto& n) { return n.second == sucNroLetra && vb::IgualTexto(n.first, tc); });
        it = it->second.empty() ? Apartados().erase(it) : std::next(it);
    }
    if (quien) Apartados()[quien].push_back({tc, sucNroLetra});
}

bool NumeroStockApartado(const QString& tc, const QString& sucNroLetra) {
    const QString tipo = NormalizarTipoCpte(TcNumeracion(tc));
    for (const auto& [quien, numeros] : Apartados())
        for (const auto& [t, n] : numeros)
            if (n == sucNroLetra && NormalizarTipoCpte(TcNumeracion(t)) == tipo) return true;
    return false;
}

void SoltarNumerosApartados(const void* quien, const QString& lote) {
    const auto it = Apartados().find(quien);
    if (it == Apartados().end()) return;
    std::vector<std::pair<QString, QString>> devueltos;
    // The number's literal is in every row of its text.
    std::erase_if(it->second, [&](const auto& n) {
        const bool soltado = lote.isEmpty() || !lote.contains(Lit(n.second));
        if (soltado) devueltos.push_back(n);
        return soltado;
    });
    if (it->second.empty()) Apartados().erase(it);
    for (const auto& [tc, numero] : devueltos) DevolverNumeroComprobanteStock(tc, numero);
}

// Numbers of the internal stock vouchers.
#include "vouchers/numbering/Stock.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/ControlGrabacion.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace talonarios;

QString AsignarNumeroComprobante(const QString& tc, QString& sucursal, QString& letra, int despuesDe, QString* hasta) {
    QString resultado;
    EjecutarPasosCpte(QStringLiteral("AsignarNumeroComprobante"), {{[&] {
        QString tipo = tc, numero;
        bool modifica = false;
        if (!Obtener_Nro_Comprobante(tipo, sucursal, numero, letra, modifica, true, QString(), gUnidadNegocio, despuesDe,
                                     hasta))
            return;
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

bool EsLote(const QString& tc) { return tc == kTipoReservaLote; }

// A lot as its rows store it: right-aligned to 25, as a literal.
QString LoteSql(const QString& lote) { return Lit(gUtil().AlinearCodigo(lote, 25)); }

// Whether V_MV_STOCK holds rows of the voucher (or, for a lot, rows of the lot): its number is used, and its
// reservation row is its record.
bool UsadoEnStock(const QString& tc, const QString& sucNroLetra) {
    Recordset rs;
    gDatos().ObtenerRecordset(EsLote(tc) ? QStringLiteral("SELECT TC FROM V_MV_STOCK WHERE NroLote = ") + LoteSql(sucNroLetra)
                                         : QStringLiteral("SELECT TC FROM V_MV_STOCK WHERE TC = ") + TipoCpteSql(tc) +
                                               QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucNroLetra),
                              rs, 0, 1);
    return rs.HayFila();
}

// The key of a lot's reservation row.
QString DondeReservaLote(const QString& lote) {
    return QStringLiteral(" WHERE TC = ") + Lit(kTipoReservaLote) + QStringLiteral(" AND SUCURSAL = '0000' AND NUMERO = ") +
           Lit(lote) + QStringLiteral(" AND LETRA = 'L'");
}

QString DondeReservaStock(const QString& tc, const QString& sucNroLetra) {
    if (EsLote(tc)) return DondeReservaLote(sucNroLetra);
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

// What a batch that failed on a statement guarding a reserved number or lot says of it: used meanwhile, or held
// by another run; "" when neither holds now.
QString PorQueNoEsPropio(const QString& tc, const QString& valor, const QString& titular) {
    const QString que = EsLote(tc) ? QStringLiteral("el lote automático ") + valor
                                   : QStringLiteral("el número ") + valor +
                                         QStringLiteral(" del comprobante interno de stock (") + vb::Trim(tc) +
                                         QLatin1Char(')');
    if (UsadoEnStock(tc, valor))
        return que + (EsLote(tc) ? QStringLiteral(" ya lo tiene otra entrada de stock")
                                 : QStringLiteral(" ya lo usa otro comprobante"));
    if (const std::optional<QString> otro = TitularDeReserva(tc, valor); otro && !titular::MismoTitular(*otro, titular))
        return que + QStringLiteral(" lo tiene reservado otra estación (") + titular::ParaMostrar(*otro) + QLatin1Char(')');
    return {};
}

// Decimal texts of any length: compared as numbers.
int CompararDigitos(QString a, QString b) {
    while (a.size() > 1 && a.startsWith(u'0')) a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(u'0')) b.remove(0, 1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool EsDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString MasUno(QString t) {
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (t[i] != u'9') {
            t[i] = QChar(t[i].unicode() + 1);
            return t;
        }
        t[i] = u'0';
    }
    return QStringLiteral("1") + t;
}

// `mayor` becomes the highest all-digit text (trimmed, without leading zeros) of the recordset's first column
// when one is higher.
void MayorLote(Recordset& rs, QString& mayor) {
    for (; !rs.Eof(); rs.MoveNext()) {
        QString lote = vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
        if (!EsDigitos(lote)) continue;
        while (lote.size() > 1 && lote.startsWith(u'0')) lote.remove(0, 1);
        if (mayor.isEmpty() || CompararDigitos(lote, mayor) > 0) mayor = lote;
    }
}

// Whether the run a holder names is proven gone, whatever its workstation and user: Abandonada compares the
// holder with its own workstation-and-user part, so only its lock decides.
bool CorridaTerminada(const QString& titular) {
    const QString propietario = vb::RTrim(titular).section(QLatin1Char('|'), 0, -2);
    return !propietario.isEmpty() && titular::Abandonada(gDatos(), titular, propietario);
}

// A number a posting can take: no voucher uses it, and nobody holds it but, maybe, a run proven gone (`abandonada`,
// its holder), whose text never ran: the number was never spent and is taken over.
struct NumeroLibre {
    qint64 numero = 0;
    QString abandonada;
};

// The lowest such number of the branch and letter from `desde` to `hasta` (the booklet's last); nothing when none is
// left. Every number used or held in between is read at once, however many texts not yet run hold them.
std::optional<NumeroLibre> PrimerNumeroLibre(const QString& tc, const QString& suc, const QString& let, qint64 desde,
                                             qint64 hasta) {
    if (desde > hasta) return std::nullopt;
    const QString letra = vb::Trim(let).toUpper();
    std::set<qint64> usados;
    {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT DISTINCT IDCOMPROBANTE FROM V_MV_STOCK WHERE TC = ") +
                                      TipoCpteSql(tc) + QStringLiteral(" AND IDCOMPROBANTE BETWEEN ") +
                                      Lit(suc + Formato(desde, 8) + letra) + QStringLiteral(" AND ") +
                                      Lit(suc + Formato(hasta, 8) + letra),
                                  rs, 0, 1);
        for (; rs.HayFila(); rs.MoveNext()) {
            const QString id = vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
            if (id.size() == 13 && vb::IgualTexto(id.mid(12), letra)) usados.insert(Numero(id.mid(4, 8)));
        }
    }
    // A reservation's key holds the number in 8 digits: only those rows stand in the way of the insert.
    std::map<qint64, QString> reservados;
    {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT NUMERO, USUARIO FROM V_MV_CTROL_CPTE WHERE TC = ") +
                                      TipoCpteSql(TcNumeracion(tc)) + QStringLiteral(" AND SUCURSAL = ") +
                                      Lit(Formato(Numero(suc), 4)) + QStringLiteral(" AND LETRA = ") + Lit(letra) +
                                      QStringLiteral(" AND NUMERO BETWEEN ") + Lit(Formato(desde, 8)) +
                                      QStringLiteral(" AND ") + Lit(Formato(hasta, 8)),
                                  rs, 0, 1);
        for (; rs.HayFila(); rs.MoveNext()) {
            const QString numero = vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
            if (numero.size() == 8 && EsDigitos(numero)) reservados[Numero(numero)] = gUtil().ValorCampo(rs.Valor(1));
        }
    }
    std::map<QString, bool> terminadas;   // a holder's run asked about once
    for (qint64 n = desde; n <= hasta; ++n) {
        if (usados.count(n)) continue;
        const auto r = reservados.find(n);
        if (r == reservados.end()) return NumeroLibre{n, {}};
        const auto [t, nuevo] = terminadas.try_emplace(r->second, false);
        if (nuevo) t->second = CorridaTerminada(r->second);
        if (t->second) return NumeroLibre{n, r->second};
    }
    return std::nullopt;
}

}  // namespace

QString ReservarNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra) {
    // Inside a caller's transaction (a direct posting) the reservation is written or undone with it.
    const bool propia = !gDatos().EnTransaccion();
    const QString tn = TcNumeracion(tc);
    const QString titular = TitularReserva();
    // Each try starts past the number another run reserved between its read and its insert (a server reads
    // without waiting for it); so many lost races in a row are no full booklet.
    constexpr int kCarreras = 50;
    qint64 desde = 0;
    for (int vuelta = 0; vuelta < kCarreras; ++vuelta) {
        qint64 n = 0;
        try {
            TransaccionDatos t(gDatos());
            QString suc, let;
            std::optional<NumeroLibre> libre;
            // The booklets in their order: the first one with a number free up to its last (one whose numbers
            // are all used or held meanwhile is passed over as full).
            for (int despuesDe = 0;;) {
                suc = sucursal;
                let = letra;
                QString hasta;
                const QString propuesto = AsignarNumeroComprobante(tc, suc, let, despuesDe, &hasta);
                if (propuesto.size() != 13) {
                    // No booklet has room: said so already.
                    t.Confirmar();
                    return QString();
                }
                suc = propuesto.left(4);
                let = propuesto.mid(12, 1);
                const bool conTalonario = !vb::Trim(hasta).isEmpty();
                const qint64 ultimo = conTalonario ? std::min(Numero(hasta), kNumeroMaximo) : kNumeroMaximo;
                libre = PrimerNumeroLibre(tc, suc, let, std::max(Numero(propuesto.mid(4, 8)), desde), ultimo);
                if (libre || !conTalonario || gTalonario <= despuesDe) break;
                despuesDe = gTalonario;
            }
            if (!libre) {
                t.Confirmar();
                AvisarTalonariosUsados(tn);
                return QString();
            }
            n = libre->numero;
            const QString numero = suc + Formato(n, 8) + let;
            if (!libre->abandonada.isEmpty())
                gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReservaStock(tc, numero) +
                                  QStringLiteral(" AND USUARIO = ") + Lit(libre->abandonada));
            gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES (") +
                              TipoCpteSql(tn) + QLatin1Char(',') + Lit(Formato(Numero(suc), 4)) + QLatin1Char(',') +
                              Lit(Formato(n, 8)) + QLatin1Char(',') + Lit(vb::Trim(let).toUpper()) + QLatin1Char(',') +
                              Lit(titular) + QLatin1Char(')'));
            t.Confirmar();
            sucursal = suc;
            letra = let;
            ApartarNumeroComprobanteStock(tc, numero, &kEnCurso);
            return numero;
        } catch (const ErrorVB& e) {
            // Another run reserved it first. Inside a caller's transaction, which is undone already, the caller's
            // to report.
            if (e.NumeroNativo != 2627 || !propia) throw;
            gDatos().Errores().Clear();
            desde = n + 1;
        }
    }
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

QString SentenciaNumeroStockLibre(const QString& tc, const QString& sucNroLetra, const QString& tcCpte,
                                  const QString& cpte, const QString& registro) {
    // Its insert repeats the key of the reservation row the batch holds by then: any row of the voucher
    // already stored makes it fail on that key.
    const QString titular = TitularReserva();
    const QString s =
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT DISTINCT ") +
        TipoCpteSql(TcNumeracion(tc)) + QLatin1Char(',') + Lit(Formato(Numero(sucNroLetra.left(4)), 4)) + QLatin1Char(',') +
        Lit(sucNroLetra.mid(4, 8)) + QLatin1Char(',') + Lit(vb::Trim(sucNroLetra.mid(12, 1)).toUpper()) + QLatin1Char(',') +
        Lit(titular) + QStringLiteral(" FROM V_MV_STOCK WHERE TC = ") + TipoCpteSql(tc) +
        QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(sucNroLetra);
    const grabacion::Control control{tcCpte, cpte, [tc, sucNroLetra, titular](const QString&, qsizetype) {
                                         return PorQueNoEsPropio(tc, sucNroLetra, titular);
                                     }};
    grabacion::Registrar(s, control);
    if (!vb::Trim(registro).isEmpty()) grabacion::Registrar(registro, control);
    return s;
}

QString SiguienteLoteAutomatico() {
    // Stored lots are right-aligned, so a lot shorter than the column begins with a blank. Only lots that are
    // all digits are numbers: a typed lot never stops the numbering.
    QString mayor;
    Recordset guardados;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT DISTINCT NroLote FROM v_mv_stock WHERE SUBSTRING(NroLote, 1, 1) = ' ' "),
                              guardados, 0, 1);
    MayorLote(guardados, mayor);
    Recordset reservados;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = ") + Lit(kTipoReservaLote) +
                                  QStringLiteral(" AND LETRA = 'L'"),
                              reservados, 0, 1);
    MayorLote(reservados, mayor);
    return mayor.isEmpty() ? QStringLiteral("1") : MasUno(mayor);
}

QString ReservarLoteAutomatico(QString& titularEscrito) {
    // Inside a caller's transaction (a direct posting) the reservation is written or undone with it.
    const bool propia = !gDatos().EnTransaccion();
    const QString titular = TitularReserva();
    constexpr int kIntentos = 50;
    for (int vuelta = 0; vuelta < kIntentos; ++vuelta) {
        try {
            TransaccionDatos t(gDatos());
            // A lot a run proven gone reserved for a text it never ran, and no entry stored, was never spent.
            std::vector<std::pair<QString, QString>> abandonados;
            {
                Recordset rs;
                gDatos().ObtenerRecordset(QStringLiteral("SELECT NUMERO, USUARIO FROM V_MV_CTROL_CPTE WHERE TC = ") +
                                              Lit(kTipoReservaLote) + QStringLiteral(" AND LETRA = 'L'"),
                                          rs, 0, 1);
                for (; rs.HayFila(); rs.MoveNext()) {
                    const QString lote = vb::Trim(gUtil().ValorCampo(rs.Valor(0))), otro = gUtil().ValorCampo(rs.Valor(1));
                    if (CorridaTerminada(otro) && !UsadoEnStock(kTipoReservaLote, lote)) abandonados.push_back({lote, otro});
                }
            }
            for (const auto& [lote, otro] : abandonados)
                gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReservaLote(lote) +
                                  QStringLiteral(" AND USUARIO = ") + Lit(otro));
            const QString lote = SiguienteLoteAutomatico();
            gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES (") +
                              Lit(kTipoReservaLote) + QStringLiteral(",'0000',") + Lit(lote) + QStringLiteral(",'L',") +
                              Lit(titular) + QLatin1Char(')'));
            t.Confirmar();
            titularEscrito = titular;
            ApartarNumeroComprobanteStock(kTipoReservaLote, lote, &kEnCurso);
            return lote;
        } catch (const ErrorVB& e) {
            // Another run reserved it first (a server reads without waiting for it). Inside a caller's
            // transaction, which is undone already, the caller's to report.
            if (e.NumeroNativo != 2627 || !propia) throw;
            gDatos().Errores().Clear();
        }
    }
    return QString();
}

QStringList SentenciasLoteReservado(const QString& lote, const QString& titular, const QString& tc, const QString& cpte) {
    const QString valores = Lit(kTipoReservaLote) + QStringLiteral(",'0000',") + Lit(lote) + QStringLiteral(",'L',") + Lit(titular);
    const QStringList s{
        // Written again if it went; another run's reservation of the lot fails the batch on the key.
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT ") + valores +
            QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM V_MV_CTROL_CPTE") + DondeReservaLote(lote) +
            QStringLiteral(" AND USUARIO = ") + Lit(titular) + QLatin1Char(')'),
        // The reservation is there by now: an entry that stored the lot meanwhile fails the batch on its key.
        QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT DISTINCT ") + valores +
            QStringLiteral(" FROM V_MV_STOCK WHERE NroLote = ") + LoteSql(lote)};
    const grabacion::Control control{tc, cpte, [lote, titular](const QString&, qsizetype) {
                                         return PorQueNoEsPropio(kTipoReservaLote, lote, titular);
                                     }};
    for (const QString& sentencia : s) grabacion::Registrar(sentencia, control);
    return s;
}

QString SentenciaSoltarLote(const QString& lote, const QString& titular) {
    return QStringLiteral("DELETE FROM V_MV_CTROL_CPTE") + DondeReservaLote(lote) + QStringLiteral(" AND USUARIO = ") +
           Lit(titular);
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
    // The number's literal is in every row of its text; a lot's, as its rows store it, in its statements.
    std::erase_if(it->second, [&](const auto& n) {
        const bool soltado = lote.isEmpty() || !lote.contains(EsLote(n.first) ? LoteSql(n.second) : Lit(n.second));
        if (soltado) devueltos.push_back(n);
        return soltado;
    });
    if (it->second.empty()) Apartados().erase(it);
    for (const auto& [tc, numero] : devueltos) DevolverNumeroComprobanteStock(tc, numero);
}

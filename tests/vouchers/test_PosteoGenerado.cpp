// A generated run of stock postings checked against a model of the posting rules, written from the rules and
// not from the code: receipts, delivery notes (with returns, and with articles whose components are discharged
// over several lines) and transfers between deposits, with lots, serials and the lot-serial pairs the lots
// dialog writes, quantities of up to four decimals, in both posting modes, by two voucher windows (two
// voucher classes): a window appends one to three postings in statement-text mode to its batch and runs it
// later, while the other window posts at once or builds its own batch; some postings are refused or fail half
// way (the error service answering Retry, Ignore or Abort, a row the database refuses, the caller's own batch
// failing after a good statement text, which fails every posting of that batch). After each posting or batch:
//   - a posting the rules accept posts; one that cannot finish says so;
//   - its rows and its components' rows, per article, deposit, lot and serial, are the model's;
//   - each lot and serial of a transfer arrives with the quantity that left;
//   - no lot goes below zero (a component takes a lot whole until its quantity is covered, never more than
//     the lot holds after what the posting took before it, from the stock it saw when it was built);
//   - stock per article, deposit, lot and serial is the opening balance plus its movements;
//   - a posting that did not post left no row, no entry, and the PE counter and its reservations as they
//     were;
//   - PE numbers (the numbering rule): a posting that discharges components takes the lowest number above
//     the highest one used that no text of a batch not yet run holds, nor a failed batch whose window has not
//     posted since (a window that posts again gives those back first); it is reserved for this run, and no
//     PE number is held by two postings;
//   - the reservations of numbers no voucher used are exactly those of texts not yet run and of failed
//     batches whose window has not posted since.
//
// The lot balance (STK_SERIES_Y_LOTES) is the database's: the posting only reads it, and the run brings it up
// to date from the model after each posting or batch that posted, so each posting sees the stock the ones
// that ran before it left (not what a text not yet run will move).
//
// Seed: a fixed one; RV_SEMILLA_POSTEO=<n> replays another. The run prints the seed it uses, and each failure
// names the seed and the posting, with its lines.
#include "ArnesComprobante.h"
#include "CantidadesAlAzar.h"

#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace A = GrillaArticulos;

constexpr int kPosteos = 300;
constexpr std::uint32_t kSemilla = 20261214;

using Cant = std::int64_t;   // ten-thousandths of a unit: the model's sums are exact
constexpr Cant kUnidad = 10000;
using Celdas = std::vector<std::pair<int, QString>>;

const QString kFF = QString(QChar(0xFF));   // between a lot and its serial
const QString kSimple = QStringLiteral("CAJA1");
const QString kSerie = QStringLiteral("SERIE1");
const QStringList kConLotes = {QStringLiteral("LOTE1"), QStringLiteral("LOTE2")};
const QStringList kCombos = {QStringLiteral("COMBO"), QStringLiteral("COMBO2")};
// Lots a receipt may name (the first three exist at the start), per article with lots; serials a receipt may
// bring (when none of that serial is in stock).
const std::map<QString, QStringList> kLotesNuevos = {
    {QStringLiteral("LOTE1"), {"L1", "L2", "L3", "L4", "L5"}}, {QStringLiteral("LOTE2"), {"M1", "M2", "M3", "M4", "M5"}}};
const QStringList kSeriesNuevas = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "T1", "T2", "T3", "T4", "T5", "T6"};
const QString kNoExiste = QStringLiteral("INSERT INTO GEN_TABLA_QUE_NO_EXISTE (A) VALUES (1)");
const QString kPropioDelLlamador =
    QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE CLAVE = 'MotivoStockDefault'");

QString Texto(Cant c) { return azar::TextoImporte(c); }
Cant DeDoble(double d) { return std::llround(d * double(kUnidad)); }

// Stock by article, deposit, lot and serial (trimmed codes; "" = none).
struct Clave {
    QString art, dep, lote, serie;
    bool operator<(const Clave& o) const {
        return std::tie(art, dep, lote, serie) < std::tie(o.art, o.dep, o.lote, o.serie);
    }
    bool operator==(const Clave&) const = default;
};
using Existencias = std::map<Clave, Cant>;

void Mover(Existencias& e, const Clave& k, Cant q) {
    if (q == 0) return;
    if ((e[k] += q) == 0) e.erase(k);
}

std::string Nombre(const Clave& k) {
    return (k.art + (k.dep.isEmpty() ? QString() : QStringLiteral(" dep ") + k.dep) + QStringLiteral(" lote ") +
            (k.lote.isEmpty() ? QStringLiteral("-") : k.lote) + QStringLiteral(" serie ") +
            (k.serie.isEmpty() ? QStringLiteral("-") : k.serie))
        .toStdString();
}

// The keys where two maps differ, with both values.
std::string Diferencias(const Existencias& esperado, const Existencias& hay) {
    std::set<Clave> claves;
    for (const auto& [k, v] : esperado) claves.insert(k);
    for (const auto& [k, v] : hay) claves.insert(k);
    std::ostringstream os;
    for (const Clave& k : claves) {
        const auto e = esperado.find(k), h = hay.find(k);
        const Cant ve = e == esperado.end() ? 0 : e->second, vh = h == hay.end() ? 0 : h->second;
        if (ve != vh)
            os << "  " << Nombre(k) << ": esperado " << Texto(ve).toStdString() << ", hay " << Texto(vh).toStdString()
               << "\n";
    }
    return os.str();
}

// Draws with the generator's own modulo, so a seed gives the same run with any standard library.
class Azar {
public:
    explicit Azar(std::uint32_t semilla) : g_(semilla) {}
    std::uint32_t Hasta(std::uint64_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(g_() % n); }
    bool Si(std::uint32_t porCiento) { return Hasta(100) < porCiento; }
    template <class T>
    const T& Uno(const std::vector<T>& v) { return v[Hasta(v.size())]; }
    const QString& Uno(const QStringList& v) { return v[Hasta(v.size())]; }
    // From one ten-thousandth to `tope`: whole units, halves or any four decimals.
    Cant Cantidad(Cant tope) {
        switch (Hasta(3)) {
        case 0:
            if (tope >= kUnidad) return (1 + Hasta(tope / kUnidad)) * kUnidad;
            break;
        case 1:
            if (tope >= kUnidad / 2) return (1 + Hasta(tope / (kUnidad / 2))) * (kUnidad / 2);
            break;
        default: break;
        }
        return 1 + Cant(Hasta(tope));
    }

private:
    std::mt19937 g_;
};

enum class Clase { Remito, Ingreso, Transferencia };
enum class Falla {
    Ninguna,
    Desborde,
    MotivoSinCuenta,
    CincoDecimales,
    LotesQueNoSuman,
    FilaRechazada,
    FilaDeInsumoRechazada,
    LoteDelLlamador
};
// How a posting ends: it posts (its statement text run by the caller), it is refused or stops (HayError), or
// it gives a good statement text and the caller's batch fails.
enum class Desenlace { Postea, Rechaza, FallaElLote };

// Names in the order of the enumerations.
const char* const kNombresFalla[] = {"ninguna",
                                     "desborde en el asiento",
                                     "motivo sin cuenta contable",
                                     "cantidad de cinco decimales",
                                     "lotes que no suman la línea",
                                     "fila que la base rechaza",
                                     "fila de un insumo que la base rechaza",
                                     "el lote del llamador falla"};
const char* const kNombresDesenlace[] = {"postea", "rechazado (HayError)", "postea y falla el lote del llamador"};
const char* NombreFalla(Falla f) { return kNombresFalla[static_cast<int>(f)]; }
const char* NombreDesenlace(Desenlace d) { return kNombresDesenlace[static_cast<int>(d)]; }

struct Caso {
    int numero = 0;
    Clase clase = Clase::Remito;
    bool texto = false;
    QString tc, suc, dep, destino;
    Falla falla = Falla::Ninguna;
    Desenlace desenlace = Desenlace::Postea;
    std::deque<int> respuestas;
    std::vector<Celdas> lineas;
    QStringList renglones;        // each line as a failure shows it
    Existencias propias, insumos;   // the model's rows of the voucher and of its components
    bool descarga = false;        // a line discharges components under a PE number
    int ventana = 0;              // the voucher window (class) that posts it
    Existencias alArmar;          // the stock it was built against
    QString pe;                   // the PE number the model gives it ("" for none)

    std::string Describir() const {
        std::ostringstream os;
        os << "posteo " << numero << ": " << tc.toStdString() << " " << suc.toStdString() << ", ventana " << ventana
           << ", modo " << (texto ? "texto" : "directo") << ", depósito " << dep.toStdString();
        if (clase == Clase::Transferencia) os << " a " << destino.toStdString();
        os << ", falla: " << NombreFalla(falla);
        if (!respuestas.empty()) {
            os << " (respuestas";
            for (int r : respuestas) os << (r == vb::vbRetry ? " Reintentar" : r == vb::vbIgnore ? " Ignorar" : " Abortar");
            os << ")";
        }
        os << ", se espera: " << NombreDesenlace(desenlace) << "\n";
        for (qsizetype i = 0; i < renglones.size(); ++i) os << "  " << i + 1 << ". " << renglones[i].toStdString() << "\n";
        return os.str();
    }
};

class PosteoGenerado : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql",
                                          "vouchers_posteo_generado.sql"}));
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        lector_ = Base().Abrir();
        const char* s = std::getenv("RV_SEMILLA_POSTEO");
        semilla_ = s && *s ? static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)) : kSemilla;
        azar_ = std::make_unique<Azar>(semilla_);
        // The opening stock, one row per article, deposit, lot and serial; the components per unit.
        inicio_ = Dato("SELECT ifnull(max(rowid), 0) FROM V_MV_STOCK").toLongLong();
        apertura_ = Leer("SELECT trim(IdArticulo), trim(IdDeposito), trim(ifnull(NroLote, '')), "
                         "trim(ifnull(NroSerie, '')), sum(CANTIDAD) FROM STK_SERIES_Y_LOTES GROUP BY 1, 2, 3, 4",
                         {});
        existencias_ = apertura_;
        Recordset rs;
        lector_->ObtenerRecordset(QStringLiteral("SELECT trim(IDARTICULO), trim(IdArticuloInsumo), Cantidad "
                                                 "FROM V_MA_INSUMOS ORDER BY rowid"),
                                  rs);
        for (; !rs.Eof(); rs.MoveNext())
            componentes_[rs.Texto(0)].push_back({rs.Texto(1), DeDoble(rs.Valor(2).toDouble())});
        lector_->ObtenerRecordset(QStringLiteral("SELECT trim(IDARTICULO) FROM V_MA_ARTICULOS WHERE USASERIE = 1"), rs);
        for (; !rs.Eof(); rs.MoveNext()) conSerie_.insert(rs.Texto(0));
        Cptes();   // the voucher classes of the run, made before anything is read
        otra_ = NuevaClase();
        usadoPE_ = Dato("SELECT max(CAST(substr(IdComprobante, 5, 8) AS INTEGER)) FROM V_MV_STOCK WHERE TC = '  PE'")
                       .toLongLong();
        ActualizarSaldoLotes();
    }
    void TearDown() override {
        otra_.reset();
        lector_.reset();
        ArnesComprobante::TearDown();
    }

    // ---- reading the database ----

    // Rows of (article, deposit, lot, serial, quantity) summed into stock.
    Existencias Leer(const QString& sql, const QVariantList& parametros) const {
        Existencias e;
        Recordset rs;
        lector_->ObtenerRecordset(sql, parametros, rs);
        for (; !rs.Eof(); rs.MoveNext())
            Mover(e, {rs.Texto(0), rs.Texto(1), rs.Texto(2), rs.Texto(3)}, DeDoble(rs.Valor(4).toDouble()));
        return e;
    }
    // The opening balance plus every movement posted since.
    Existencias ExistenciasDeLaBase() const {
        Existencias e = apertura_;
        for (const auto& [k, v] :
             Leer("SELECT trim(IdArticulo), trim(IdDeposito), trim(ifnull(NroLote, '')), trim(ifnull(NroSerie, '')), "
                  "sum(Cantidad) FROM V_MV_STOCK WHERE rowid > ? GROUP BY 1, 2, 3, 4",
                  {inicio_}))
            Mover(e, k, v);
        return e;
    }
    // The rows one posting left: its own, its components' and the PE numbers these went under.
    struct FilasPosteo {
        Existencias propias, insumos;
        std::set<QString> numerosPE;
    };
    FilasPosteo FilasDe(const Caso& c) const {
        FilasPosteo f;
        Recordset rs;
        lector_->ObtenerRecordset(
            QStringLiteral("SELECT trim(TC), IdComprobante, trim(IdArticulo), trim(IdDeposito), "
                           "trim(ifnull(NroLote, '')), trim(ifnull(NroSerie, '')), Cantidad FROM V_MV_STOCK "
                           "WHERE rowid > ? AND (IdComprobante = ? OR IdComprobante_Origen = ?)"),
            {inicio_, c.suc, c.suc}, rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            const bool pe = rs.Texto(0) == QLatin1String("PE");
            if (pe) f.numerosPE.insert(rs.Texto(1));
            Mover(pe ? f.insumos : f.propias, {rs.Texto(2), rs.Texto(3), rs.Texto(4), rs.Texto(5)},
                  DeDoble(rs.Valor(6).toDouble()));
        }
        return f;
    }
    static QString NumeroPE(long long n) { return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')); }
    QVariant Dato(const QString& sql, const QVariantList& parametros = {}) const {
        Recordset rs;
        lector_->ObtenerRecordset(sql, parametros, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    }
    // What a posting that did not post must leave as it was.
    struct Huellas {
        QString contadorPE;
        long long asientos = 0;
    };
    Huellas LeerHuellas() const {
        return {Dato("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toString(),
                Dato("SELECT count(*) FROM MV_ASIENTOS").toLongLong()};
    }

    // The lot balance as the database's own upkeep leaves it after the movements: the model's stock, one row
    // per lot of an article without serials (whatever serial a movement may have carried).
    void ActualizarSaldoLotes() {
        Existencias saldo;
        for (const auto& [k, v] : existencias_)
            Mover(saldo, conSerie_.count(k.art) ? k : Clave{k.art, k.dep, k.lote, {}}, v);
        QStringList s{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM STK_SERIES_Y_LOTES")};
        auto codigo = [](const QString& v, int ancho) {
            return v.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(v, ancho);
        };
        for (const auto& [k, v] : saldo)
            s << QStringLiteral("INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, NroSerie, CANTIDAD) "
                                "VALUES (%1, %2, %3, %4, %5)")
                     .arg(codigo(k.art, 25), codigo(k.dep, 4), codigo(k.lote, 25), codigo(k.serie, 25), Texto(v));
        s << QStringLiteral("COMMIT");
        EjecutarSqlite(s.join(QStringLiteral(";\n")));
    }

    // ---- drawing a posting ----

    // What the posting being drawn holds as its lines take from it.
    struct Borrador {
        Existencias disp;
        std::set<QString> series;   // serials already on a line of the voucher
        std::vector<std::pair<QString, Cant>> combos;   // lines whose components are discharged, in grid order
    };

    // The voucher's movement of one item: out of (in, for a receipt) the item's deposit, and for a transfer
    // into the destination with the same lot and serial.
    static void Propio(Caso& c, Borrador& b, const Clave& k, Cant q) {
        const Cant signo = c.clase == Clase::Ingreso ? 1 : -1;
        Mover(c.propias, k, signo * q);
        Mover(b.disp, k, signo * q);
        if (c.clase == Clase::Transferencia) {
            const Clave llega{k.art, c.destino, k.lote, k.serie};
            Mover(c.propias, llega, q);
            Mover(b.disp, llega, q);
        }
    }

    // The line's own deposit cell (or none: the voucher's) and the deposit it moves.
    std::pair<QString, QString> DepositoDeLinea(const Caso& c) {
        if (!azar_->Si(20)) return {QString(), c.dep};
        QStringList posibles;
        for (const char* d : {"1", "2", "3"})
            if (c.clase != Clase::Transferencia || c.destino != QLatin1String(d)) posibles << QString::fromLatin1(d);
        const QString d = azar_->Uno(posibles);
        return {d, d};
    }

    static QString Lista(const QStringList& items) { return QLatin1Char('|') + items.join(QLatin1Char('|')) + QLatin1Char('|'); }

    void Agregar(Caso& c, Celdas celdas) {
        QString r;
        auto celda = [&](int col) {
            for (const auto& [k, v] : celdas)
                if (k == col) return v;
            return QString();
        };
        r = celda(A::Articulo) + QStringLiteral(" cant ") + celda(A::Cantidad);
        if (!celda(A::Deposito).isEmpty()) r += QStringLiteral(" dep ") + celda(A::Deposito);
        if (celda(A::AuxPideSerie) == QLatin1String("1")) r += QStringLiteral(" con series");
        if (!celda(A::AuxNroLote).isEmpty()) r += QStringLiteral(" col21 ") + celda(A::AuxNroLote);
        if (!celda(A::AuxNroSerie).isEmpty()) r += QStringLiteral(" col22 ") + celda(A::AuxNroSerie);
        if (!celda(A::CostoUnitario).isEmpty()) r += QStringLiteral(" costo ") + celda(A::CostoUnitario);
        c.renglones << r;
        c.lineas.push_back(std::move(celdas));
    }

    void LineaSimple(Caso& c, Borrador& b, bool devolucion) {
        const auto [celda, dep] = DepositoDeLinea(c);
        const Cant q = azar_->Cantidad(30 * kUnidad) * (devolucion ? -1 : 1);
        Propio(c, b, {kSimple, dep, {}, {}}, q);
        Agregar(c, Linea(kSimple, Texto(q), {{A::Deposito, celda}}));
    }

    // Lots chosen from what the deposit holds, as the choose dialog offers them: lot-serial pairs (with the
    // item of no lot, and items of quantity 0) or plain lots, with their quantities parallel.
    bool LineaLotesQueSalen(Caso& c, Borrador& b, const QString& art, bool sinSumar = false) {
        const auto [celda, dep] = DepositoDeLinea(c);
        const bool pares = azar_->Si(60);
        QStringList lotes, cantidades;
        std::vector<std::pair<QString, Cant>> items;
        for (const auto& [k, v] : b.disp) {
            if (k.art != art || k.dep != dep || k.lote.isEmpty() || !k.serie.isEmpty() || v <= 0) continue;
            const std::uint32_t r = azar_->Hasta(100);
            if (r < 45) items.push_back({k.lote, azar_->Cantidad(v)});
            else if (r < 60) items.push_back({k.lote, v});
            else if (r < 68 && pares) items.push_back({k.lote, 0});
        }
        if (pares && azar_->Si(35)) items.push_back({QString(), azar_->Cantidad(3 * kUnidad)});
        Cant suma = 0;
        for (const auto& it : items) suma += it.second;
        if (suma == 0) {
            if (!pares) return false;
            items.push_back({QString(), azar_->Cantidad(2 * kUnidad)});
            suma = items.back().second;
        }
        for (const auto& [lote, q] : items) {
            lotes << (pares ? lote + kFF : lote);
            cantidades << Texto(q);
            Propio(c, b, {art, dep, lote, {}}, q);
        }
        Agregar(c, Linea(art, Texto(suma + (sinSumar ? kUnidad : 0)),
                         {{A::Deposito, celda}, {A::AuxNroLote, Lista(lotes)}, {A::AuxNroSerie, Lista(cantidades)}}));
        return true;
    }

    // A returned line: plain lots with negative quantities, each coming back in.
    void LineaLotesDevueltos(Caso& c, Borrador& b, const QString& art) {
        const auto [celda, dep] = DepositoDeLinea(c);
        QStringList lotes, cantidades;
        Cant suma = 0;
        QStringList nombres = kLotesNuevos.at(art);
        for (int i = 0, n = 1 + int(azar_->Hasta(2)); i < n; ++i) {
            const QString lote = nombres.takeAt(int(azar_->Hasta(nombres.size())));
            const Cant q = -azar_->Cantidad(3 * kUnidad);
            lotes << lote;
            cantidades << Texto(q);
            suma += q;
            Propio(c, b, {art, dep, lote, {}}, q);
        }
        Agregar(c, Linea(art, Texto(suma),
                         {{A::Deposito, celda}, {A::AuxNroLote, Lista(lotes)}, {A::AuxNroSerie, Lista(cantidades)}}));
    }

    // Lots typed on a receipt, one per unit: one lot takes the whole line; several lots one unit each, and what
    // the list does not name comes in without a lot.
    void LineaLotesQueEntran(Caso& c, Borrador& b, const QString& art) {
        const auto [celda, dep] = DepositoDeLinea(c);
        const QStringList& nombres = kLotesNuevos.at(art);
        const std::uint32_t forma = azar_->Hasta(100);
        if (forma < 30) {
            const QString lote = azar_->Uno(nombres);
            const Cant q = azar_->Cantidad(20 * kUnidad);
            Propio(c, b, {art, dep, lote, {}}, q);
            Agregar(c, Linea(art, Texto(q), {{A::Deposito, celda}, {A::AuxNroLote, Lista({lote})}}));
            return;
        }
        if (forma < 80) {
            const int n = 2 + int(azar_->Hasta(3));
            QStringList lotes;
            for (int i = 0; i < n; ++i) lotes << azar_->Uno(nombres);
            // Beside the units the list names, a part of no lot.
            const bool resto = forma >= 65 && QSet<QString>(lotes.begin(), lotes.end()).size() > 1;
            const Cant sinLote = resto ? azar_->Cantidad(2 * kUnidad) : 0;
            for (const QString& lote : lotes) Propio(c, b, {art, dep, lote, {}}, kUnidad);
            Propio(c, b, {art, dep, {}, {}}, sinLote);
            Agregar(c, Linea(art, Texto(n * kUnidad + sinLote), {{A::Deposito, celda}, {A::AuxNroLote, Lista(lotes)}}));
            return;
        }
        const Cant q = azar_->Cantidad(20 * kUnidad);
        Propio(c, b, {art, dep, {}, {}}, q);
        Agregar(c, Linea(art, Texto(q), {{A::Deposito, celda}}));
    }

    // Serials in stock in the deposit, chosen as lot-serial pairs with a quantity of 1 each.
    bool LineaSeriesQueSalen(Caso& c, Borrador& b) {
        const auto [celda, dep] = DepositoDeLinea(c);
        std::vector<Clave> enStock;
        for (const auto& [k, v] : b.disp)
            if (k.art == kSerie && k.dep == dep && !k.serie.isEmpty() && v > 0 && !b.series.count(k.serie))
                enStock.push_back(k);
        if (enStock.empty()) return false;
        QStringList pares, unos;
        for (int i = 0, n = 1 + int(azar_->Hasta(std::min<std::size_t>(3, enStock.size()))); i < n; ++i) {
            const Clave k = enStock[azar_->Hasta(enStock.size())];
            if (b.series.count(k.serie)) continue;
            b.series.insert(k.serie);
            pares << k.lote + kFF + k.serie;
            unos << QStringLiteral("1");
            Propio(c, b, k, kUnidad);
        }
        Agregar(c, Linea(kSerie, Texto(pares.size() * kUnidad),
                         {{A::Deposito, celda}, {A::AuxPideSerie, "1"}, {A::AuxNroLote, Lista(pares)},
                          {A::AuxNroSerie, Lista(unos)}}));
        return true;
    }

    // Serials typed on a receipt, one per unit; now and then with its lot as a pair.
    bool LineaSeriesQueEntran(Caso& c, Borrador& b) {
        const auto [celda, dep] = DepositoDeLinea(c);
        QStringList libres;
        for (const QString& s : kSeriesNuevas) {
            bool hay = b.series.count(s) > 0;
            for (const auto& [k, v] : b.disp) hay = hay || (k.art == kSerie && k.serie == s && v != 0);
            if (!hay) libres << s;
        }
        if (libres.isEmpty()) return false;
        QStringList items;
        for (int i = 0, n = 1 + int(azar_->Hasta(std::min<qsizetype>(3, libres.size()))); i < n; ++i) {
            const QString s = libres.takeAt(int(azar_->Hasta(libres.size())));
            const QString lote = azar_->Si(25) ? azar_->Uno(QStringList{"LY", "LZ"}) : QString();
            b.series.insert(s);
            items << (lote.isEmpty() ? s : lote + kFF + s);
            Propio(c, b, {kSerie, dep, lote, s}, kUnidad);
        }
        Agregar(c, Linea(kSerie, Texto(items.size() * kUnidad),
                         {{A::Deposito, celda}, {A::AuxPideSerie, "1"}, {A::AuxNroSerie, Lista(items)}}));
        return true;
    }

    // An article with components, in the voucher's deposit; its quantity such that each component's is a whole
    // number of ten-thousandths.
    void LineaCombo(Caso& c, Borrador& b) {
        const QString art = azar_->Uno(kCombos);
        Cant paso = 1;
        for (const auto& [comp, f] : componentes_.at(art)) paso = std::lcm(paso, kUnidad / std::gcd(f, kUnidad));
        const Cant q = std::max(paso, azar_->Cantidad(12 * kUnidad) / paso * paso);
        Propio(c, b, {art, c.dep, {}, {}}, q);
        b.combos.push_back({art, q});
        c.descarga = true;
        Agregar(c, Linea(art, Texto(q), {{A::CostoUnitario, azar_->Si(50) ? "40" : ""}}));
    }

    // The components of the lines, in grid order, each under the posting's deposit: a component with lots
    // takes them in lot order, each whole until its quantity is covered and never more than the lot holds
    // after what the posting took before it (its own rows and the earlier lines' components); what the lots
    // cannot cover goes without a lot.
    void Descargar(Caso& c, Borrador& b) const {
        for (const auto& [art, q] : b.combos)
            for (const auto& [comp, f] : componentes_.at(art)) {
                Cant resto = q * f / kUnidad;
                std::map<QString, Cant> lotes;
                for (const auto& [k, v] : b.disp)
                    if (k.art == comp && k.dep == c.dep && !k.lote.isEmpty()) lotes[k.lote] += v;
                for (const auto& [lote, v] : lotes) {
                    if (v <= 0) continue;
                    const Clave k{comp, c.dep, lote, {}};
                    const Cant toma = std::min(v, resto);
                    Mover(c.insumos, k, -toma);
                    Mover(b.disp, k, -toma);
                    resto -= toma;
                    if (resto == 0) break;
                }
                Mover(c.insumos, {comp, c.dep, {}, {}}, -resto);
                Mover(b.disp, {comp, c.dep, {}, {}}, -resto);
            }
    }

    // The run opens with a delivery note in statement-text mode whose components take a PE number and which is
    // then refused or stopped: the booklet's counter still stands behind the numbers the stock table holds, as
    // on a database where the PE numbers were last taken by another program.
    Caso Generar(int numero, int ventana, bool soloTexto) {
        const bool apertura = numero == 1;
        Caso c;
        c.numero = numero;
        c.ventana = ventana;
        const std::uint32_t clase = apertura ? 0 : azar_->Hasta(100);
        c.clase = clase < 45 ? Clase::Remito : clase < 70 ? Clase::Ingreso : Clase::Transferencia;
        c.tc = c.clase == Clase::Remito ? "RM" : c.clase == Clase::Ingreso ? "IR" : "TR";
        c.suc = QStringLiteral("0007%1%2").arg(numero, 8, 10, QLatin1Char('0')).arg(c.clase == Clase::Remito ? 'R' : 'X');
        c.texto = apertura || soloTexto || azar_->Si(50);
        c.dep = azar_->Si(50) ? "1" : "2";
        if (c.clase == Clase::Transferencia) {
            QStringList otros{"1", "2", "3"};
            otros.removeAll(c.dep);
            c.destino = azar_->Uno(otros);
        }

        Borrador b{existencias_, {}, {}};
        // Delivery notes either discharge components over several lines or take returns back.
        const bool combos = c.clase == Clase::Remito && (apertura || azar_->Si(55));
        const bool devoluciones = c.clase == Clase::Remito && !combos;
        const int lineas = 1 + int(azar_->Hasta(4));
        int aCombos = !combos ? 0 : azar_->Si(25) ? 1 : 2 + int(azar_->Hasta(2));
        for (int i = 0; i < lineas || aCombos > 0; ++i) {
            const std::uint32_t tipo = azar_->Hasta(100);
            if (aCombos > 0 && (i >= lineas || azar_->Si(60))) {
                LineaCombo(c, b);
                --aCombos;
            } else if (tipo < 25) {
                LineaSimple(c, b, devoluciones && azar_->Si(25));
            } else if (tipo < 65) {
                const QString art = azar_->Uno(kConLotes);
                if (c.clase == Clase::Ingreso) LineaLotesQueEntran(c, b, art);
                else if (devoluciones && azar_->Si(25)) LineaLotesDevueltos(c, b, art);
                else if (!LineaLotesQueSalen(c, b, art)) LineaSimple(c, b, false);
            } else if (tipo < 85) {
                const bool hecha = c.clase == Clase::Ingreso ? LineaSeriesQueEntran(c, b) : LineaSeriesQueSalen(c, b);
                if (!hecha) LineaSimple(c, b, false);
            } else {
                // An article with lots posted without naming any.
                const auto [celda, dep] = DepositoDeLinea(c);
                const QString art = azar_->Uno(kConLotes);
                const Cant q = azar_->Cantidad(5 * kUnidad);
                Propio(c, b, {art, dep, {}, {}}, q);
                Agregar(c, Linea(art, Texto(q), {{A::Deposito, celda}}));
            }
        }
        Descargar(c, b);

        if (apertura) AgregarFalla(c, b, {Falla::Desborde, Falla::MotivoSinCuenta});
        else if (azar_->Si(30)) AgregarFalla(c, b);
        ++sorteados_[c.tc.toStdString() + (c.texto ? " texto" : " directo") + (c.descarga ? " con insumos" : "") +
                     ", falla: " + NombreFalla(c.falla)];
        return c;
    }

    void AgregarFalla(Caso& c, Borrador& b, const std::vector<Falla>& entre = {}) {
        std::vector<Falla> posibles{Falla::Desborde, Falla::CincoDecimales, Falla::FilaRechazada};
        if (c.clase != Clase::Ingreso) posibles.push_back(Falla::LotesQueNoSuman);
        if (c.clase == Clase::Remito) posibles.push_back(Falla::MotivoSinCuenta);
        if (c.descarga) posibles.push_back(Falla::FilaDeInsumoRechazada);
        if (c.texto) posibles.push_back(Falla::LoteDelLlamador);
        // A posting that took a PE number mostly fails after taking it.
        std::vector<Falla> conNumero;
        for (Falla f : posibles)
            if (f != Falla::CincoDecimales && f != Falla::LotesQueNoSuman) conNumero.push_back(f);
        c.falla = !entre.empty()                   ? azar_->Uno(entre)
                  : c.descarga && azar_->Si(75) ? conNumero[giro_++ % conNumero.size()]
                                                : azar_->Uno(posibles);
        c.desenlace = Desenlace::Rechaza;
        // The failing line goes after the first line, so that the posting has begun when it fails.
        auto insertar = [&](Celdas celdas) {
            Caso otro;
            Agregar(otro, std::move(celdas));
            const int donde = 1 + int(azar_->Hasta(c.lineas.size()));
            c.lineas.insert(c.lineas.begin() + donde, otro.lineas.front());
            c.renglones.insert(donde, QStringLiteral("%1 (la falla)").arg(otro.renglones.front()));
        };
        switch (c.falla) {
        case Falla::Desborde: {
            // Its cost times its quantity passes the range of an amount: the entry cannot be made.
            insertar(Linea(kSimple, "1000", {{A::CostoUnitario, "900000000000000"}}));
            const std::vector<std::deque<int>> respuestas{
                {vb::vbAbort},
                {vb::vbIgnore},
                {vb::vbRetry, vb::vbAbort},
                {vb::vbRetry, vb::vbIgnore},
                {vb::vbRetry, vb::vbRetry, vb::vbAbort},
                {vb::vbRetry, vb::vbRetry, vb::vbIgnore}};
            c.respuestas = azar_->Uno(respuestas);
            break;
        }
        case Falla::CincoDecimales: insertar(Linea(kSimple, "1.00005")); break;
        case Falla::FilaRechazada:
            insertar(Linea(kSimple, "777"));
            if (c.texto) c.desenlace = Desenlace::FallaElLote;
            break;
        case Falla::FilaDeInsumoRechazada:
            if (c.texto) c.desenlace = Desenlace::FallaElLote;
            break;
        case Falla::LotesQueNoSuman: {
            Caso otro = c;
            Borrador copia = b;
            if (LineaLotesQueSalen(otro, copia, azar_->Uno(kConLotes), true)) {
                insertar(otro.lineas.back());
            } else {
                c.falla = Falla::CincoDecimales;
                insertar(Linea(kSimple, "1.00005"));
            }
            break;
        }
        case Falla::LoteDelLlamador: c.desenlace = Desenlace::FallaElLote; break;
        default: break;
        }
    }

    // ---- running postings and batches, and checking them ----

    void Fallo(const char* regla, const Caso& c, const std::string& detalle) {
        auto& r = fallas_[regla];
        if (r.first++ == 0) r.second = c.numero;
        huboFalla_ = true;
        if (r.first <= 2)
            ADD_FAILURE() << "semilla " << semilla_ << " (RV_SEMILLA_POSTEO repite la corrida), " << regla << "\n"
                          << detalle << (detalle.empty() || detalle.back() == '\n' ? "" : "\n") << c.Describir();
    }

    ClsCmnCptes& Ventana(int v) { return v == 0 ? Cptes() : *otra_; }

    // A window's batch: the texts appended to it, not run yet.
    struct Lote {
        QString sql = kPropioDelLlamador;
        std::vector<Caso> casos;
    };

    // The PE numbers the model holds: of texts not yet run, and of failed batches by window.
    std::set<long long> Retenidos() const {
        std::set<long long> r;
        for (const Lote& l : lotes_)
            for (const Caso& c : l.casos)
                if (!c.pe.isEmpty()) r.insert(c.pe.mid(4, 8).toLongLong());
        for (const auto& [v, numeros] : fallidos_) r.insert(numeros.begin(), numeros.end());
        return r;
    }

    // The database's rows that must reject a posting's line: the line of 777 boxes, or the first row of the
    // components of `suc` (after the posting took its PE number).
    void CrearRechazos(const std::vector<const Caso*>& casos) {
        int n = 0;
        for (const Caso* c : casos) {
            if (c->falla != Falla::FilaRechazada && c->falla != Falla::FilaDeInsumoRechazada) continue;
            const QString rechazo =
                c->falla == Falla::FilaRechazada
                    ? QStringLiteral("NEW.IdArticulo = printf('%25s', 'CAJA1') AND abs(NEW.Cantidad) = 777")
                    : "trim(NEW.TC) = 'PE' AND NEW.IdComprobante_Origen = '" + c->suc + "'";
            EjecutarSqlite(QStringLiteral("CREATE TRIGGER gen_rechazo%1 BEFORE INSERT ON V_MV_STOCK WHEN ").arg(n++) +
                           rechazo + " BEGIN SELECT RAISE(ABORT, 'fila rechazada por la base'); END");
        }
        rechazos_ = n;
    }
    void QuitarRechazos() {
        for (int n = 0; n < rechazos_; ++n) EjecutarSqlite(QStringLiteral("DROP TRIGGER gen_rechazo%1").arg(n));
        rechazos_ = 0;
    }

    // One posting: built by its window, at once or appended to the window's batch.
    void Postear(Caso c) {
        huboFalla_ = false;
        const Huellas antes = LeerHuellas();
        c.alArmar = existencias_;
        // A window that posts again gives back what its failed batches held.
        fallidos_.erase(c.ventana);
        if (c.descarga) {
            // The case that failed: a posting in direct mode while the other window's text holds a number.
            const Lote& otro = lotes_[1 - c.ventana];
            if (!c.texto && std::any_of(otro.casos.begin(), otro.casos.end(), [](const Caso& o) { return !o.pe.isEmpty(); }))
                ++directosConTextoSinCorrer_;
            const std::set<long long> retenidos = Retenidos();
            long long n = usadoPE_ + 1;
            while (retenidos.count(n)) ++n;
            c.pe = NumeroPE(n);
        }
        // A delivery note's entry takes the delivery notes' motive: 3 has no account.
        if (c.falla == Falla::MotivoSinCuenta)
            EjecutarSqlite("UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'MotivoStockRemito'");
        if (!c.texto) CrearRechazos({&c});

        CargarArticulos(c.lineas);
        Responder(c.respuestas);
        Lote& lote = lotes_[c.ventana];
        QString fecha = "2026-12-14", deposito = c.dep, destino = c.destino, motivo, tcOrigen, cpteOrigen,
                cuenta = "PorDefault", tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor,
                sql = c.texto ? lote.sql : kPropioDelLlamador;
        bool error = false;
        std::string lanzado;
        try {
            Ventana(c.ventana).ActualizaStock(Articulos(), c.tc, c.suc, QString(), fecha, deposito, destino, motivo,
                                              tcOrigen, cpteOrigen, c.clase == Clase::Transferencia, cuenta, c.texto,
                                              sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
        } catch (const std::exception& e) {
            lanzado = e.what();
        }
        const QStringList mostrados = TextosMostrados();
        if (c.falla == Falla::MotivoSinCuenta)
            EjecutarSqlite("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'MotivoStockRemito'");
        QuitarRechazos();

        const bool rechazado = error || !lanzado.empty();
        std::ostringstream como;
        como << "desenlace: " << (rechazado ? NombreDesenlace(Desenlace::Rechaza) : c.texto ? "texto armado" : "postea")
             << (lanzado.empty() ? "" : ", lanzó: " + lanzado) << "\nmensajes: " << mostrados.join(" | ").toStdString()
             << "\n";
        if (rechazado != (c.desenlace == Desenlace::Rechaza))
            Fallo(rechazado ? "un posteo que las reglas aceptan se hace" : "un posteo que no puede terminar lo dice", c,
                  como.str());
        else if (!rechazado && !mostrados.isEmpty())
            Fallo("un posteo que las reglas aceptan se hace", c, "se mostró un mensaje\n" + como.str());
        if (c.texto && !rechazado) {
            lote.sql = sql;
            lote.casos.push_back(c);
            // Nothing is written but its number's reservation.
            Comprobar(c, false, antes, como.str());
            Asentar({c}, false);
            return;
        }
        const bool posteo = !rechazado && c.desenlace == Desenlace::Postea;
        Comprobar(c, posteo, antes, como.str());
        Asentar(std::vector<Caso>{c}, posteo);
    }

    // Runs a window's batch, as its caller does: the postings' statements and its own, in one transaction.
    void CorrerLote(int ventana) {
        Lote lote = std::move(lotes_[ventana]);
        lotes_[ventana] = Lote();
        if (lote.casos.empty()) return;
        huboFalla_ = false;
        const Huellas antes = LeerHuellas();
        std::vector<const Caso*> casos;
        bool delLlamador = false, falla = false;
        for (const Caso& c : lote.casos) {
            casos.push_back(&c);
            delLlamador = delLlamador || c.falla == Falla::LoteDelLlamador;
            falla = falla || c.desenlace == Desenlace::FallaElLote;
        }
        CrearRechazos(casos);
        std::string errorDelLote;
        try {
            TransaccionDatos tx(gDatos());
            gDatos().Ejecutar(lote.sql + (delLlamador ? QStringLiteral("\r") + kNoExiste : QString()));
            tx.Confirmar();
        } catch (const ErrorVB& e) {
            errorDelLote = e.Descripcion.toStdString();
            if (errorDelLote.empty()) errorDelLote = "(sin descripción)";
        }
        QuitarRechazos();
        const bool posteo = errorDelLote.empty();
        const std::string como = "lote de la ventana " + std::to_string(ventana) + " con " +
                                 std::to_string(lote.casos.size()) + " posteos" +
                                 (posteo ? ", corrió" : ", falló: " + errorDelLote) + "\n";
        for (const Caso& c : lote.casos) {
            // One posting that fails makes the whole batch fail.
            if (posteo == falla)
                Fallo(posteo ? "un posteo que no puede terminar lo dice" : "un posteo que las reglas aceptan se hace", c,
                      como);
            Comprobar(c, posteo, antes, como);
        }
        // A failed batch's numbers stay held for its window until it posts again.
        if (!posteo)
            for (const Caso& c : lote.casos)
                if (!c.pe.isEmpty()) fallidos_[c.ventana].insert(c.pe.mid(4, 8).toLongLong());
        Asentar(lote.casos, posteo);
    }

    // What a posting left (`posteo`: it posted, at once or with its batch), against the model.
    void Comprobar(const Caso& c, bool posteo, const Huellas& antes, const std::string& como) {
        // The posting's rows against the model's: all of them, or none.
        const FilasPosteo filas = FilasDe(c);
        const Existencias ninguna;
        const Existencias& propias = posteo ? c.propias : ninguna;
        const Existencias& insumos = posteo ? c.insumos : ninguna;
        if (filas.propias != propias || filas.insumos != insumos)
            Fallo("las filas del posteo son las del modelo", c,
                  como + "filas del comprobante:\n" + Diferencias(propias, filas.propias) +
                      "filas de sus insumos (PE):\n" + Diferencias(insumos, filas.insumos));

        // Each lot and serial of a transfer arrives with what left.
        if (c.clase == Clase::Transferencia && posteo) {
            Existencias saldo;
            for (const auto& [k, v] : filas.propias) Mover(saldo, {k.art, {}, k.lote, k.serie}, v);
            if (!saldo.empty())
                Fallo("cada lote de una transferencia llega con lo que salió", c,
                      "lo que salió y no llegó (o llegó sin haber salido):\n" + Diferencias({}, saldo));
        }

        // No lot the posting moved goes below zero by it, from the stock it was built against.
        {
            Existencias despues = c.alArmar, movido;
            for (const Existencias* e : {&filas.propias, &filas.insumos})
                for (const auto& [k, v] : *e) {
                    Mover(despues, k, v);
                    Mover(movido, k, v);
                }
            std::ostringstream bajo;
            for (const auto& [k, v] : movido) {
                const auto d = despues.find(k);
                if (!k.lote.isEmpty() && v < 0 && d != despues.end() && d->second < 0)
                    bajo << "  " << Nombre(k) << ": tenía " << Texto(d->second - v).toStdString() << ", el posteo movió "
                         << Texto(v).toStdString() << "\n";
            }
            if (!bajo.str().empty()) Fallo("ningún lote queda bajo cero", c, bajo.str());
        }

        // Its PE number: the model's, once; none for a posting that did not post.
        const std::set<QString> esperados = posteo && !c.pe.isEmpty() ? std::set<QString>{c.pe} : std::set<QString>{};
        if (filas.numerosPE != esperados) {
            QStringList tomados(filas.numerosPE.begin(), filas.numerosPE.end());
            Fallo(posteo ? "un posteo toma el número PE que da la regla, uno solo"
                         : "un posteo que no se hizo no gasta un número PE",
                  c,
                  como + "números PE de sus filas: " + tomados.join(' ').toStdString() + " (se esperaba " +
                      (esperados.empty() ? "ninguno" : c.pe.toStdString()) + ")");
        }
        const Huellas despues = LeerHuellas();
        if (!posteo && despues.contadorPE != antes.contadorPE)
            Fallo("un posteo que no se hizo no deja nada", c,
                  como + "contador PE " + antes.contadorPE.toStdString() + " -> " + despues.contadorPE.toStdString());
        if (!posteo && despues.asientos != antes.asientos)
            Fallo("un posteo que no se hizo no deja nada", c,
                  como + "filas de asientos " + std::to_string(antes.asientos) + " -> " + std::to_string(despues.asientos));
    }

    // After a posting or a batch: the model takes what posted, and the database's reservations and shared
    // numbers are checked.
    void Asentar(const std::vector<Caso>& casos, bool posteo) {
        if (posteo)
            for (const Caso& c : casos) {
                for (const auto& [k, v] : c.propias) Mover(existencias_, k, v);
                for (const auto& [k, v] : c.insumos) Mover(existencias_, k, v);
                if (!c.pe.isEmpty()) usadoPE_ = std::max(usadoPE_, c.pe.mid(4, 8).toLongLong());
            }
        const Caso& c = casos.back();
        const QString compartido = Dato("SELECT group_concat(IdComprobante) FROM (SELECT IdComprobante FROM "
                                         "V_MV_STOCK WHERE TC = '  PE' AND rowid > ? GROUP BY IdComprobante "
                                         "HAVING count(DISTINCT IdComprobante_Origen) > 1)",
                                         {inicio_})
                                       .toString();
        if (!compartido.isEmpty())
            Fallo("ningún número PE es de dos posteos", c, "números PE de más de un posteo: " + compartido.toStdString());
        // The reservations of numbers no voucher used: the model's held ones, this run's.
        QStringList esperadas;
        for (long long n : Retenidos()) esperadas << QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
        const QString reservas =
            Dato("SELECT ifnull(group_concat(NUMERO), '') FROM (SELECT NUMERO FROM V_MV_CTROL_CPTE r WHERE TC = '  PE' "
                 "AND USUARIO = ? AND NOT EXISTS (SELECT * FROM V_MV_STOCK s WHERE s.TC = '  PE' AND "
                 "s.IdComprobante = '0001' || r.NUMERO || 'X') ORDER BY NUMERO)",
                 {titular::DeEsteProceso(gUsuario)})
                .toString();
        if (reservas != esperadas.join(','))
            Fallo("las reservas sin usar son las de los textos sin correr y los lotes fallidos", c,
                  "reservas " + reservas.toStdString() + ", se esperaba " + esperadas.join(',').toStdString());
        const long long otras = Dato("SELECT count(*) FROM V_MV_CTROL_CPTE WHERE TC = '  PE' AND USUARIO <> ?",
                                     {titular::DeEsteProceso(gUsuario)})
                                    .toLongLong();
        if (otras != 0) Fallo("cada reserva es de esta corrida", c, std::to_string(otras) + " de otro titular");

        // Stock per article, deposit, lot and serial: the opening balance plus its movements.
        const Existencias base = ExistenciasDeLaBase();
        if (base != existencias_)
            Fallo("las existencias son la apertura más los movimientos", c, Diferencias(existencias_, base));

        // After a fault the run goes on from what the database holds, so later postings are judged alone.
        if (huboFalla_) {
            existencias_ = base;
            usadoPE_ = Dato("SELECT max(CAST(substr(IdComprobante, 5, 8) AS INTEGER)) FROM V_MV_STOCK WHERE TC = '  PE'")
                           .toLongLong();
        }
        if (posteo || huboFalla_) ActualizarSaldoLotes();
    }

    void Resumen() const {
        std::printf("semilla %u: %d posteos\n", semilla_, kPosteos);
        for (const auto& [nombre, n] : sorteados_) std::printf("  %s: %d\n", nombre.c_str(), n);
        for (const auto& [regla, r] : fallas_)
            std::printf("  falla \"%s\": %d posteos, el primero el %d\n", regla.c_str(), r.first, r.second);
    }

    std::unique_ptr<AccesoDatos> lector_;
    std::unique_ptr<ClsCmnCptes> otra_;   // the second window's voucher class
    std::unique_ptr<Azar> azar_;
    std::uint32_t semilla_ = kSemilla;
    long long inicio_ = 0;
    Existencias apertura_, existencias_;
    std::map<QString, std::vector<std::pair<QString, Cant>>> componentes_;
    std::set<QString> conSerie_;   // articles that carry serials
    long long usadoPE_ = 0;        // the highest PE number used
    Lote lotes_[2];                // each window's batch not run yet
    std::map<int, std::set<long long>> fallidos_;   // by window: the PE numbers of its failed batches
    int rechazos_ = 0;             // triggers that reject a row, in place
    std::map<std::string, std::pair<int, int>> fallas_;   // rule: how many postings broke it, the first
    std::map<std::string, int> sorteados_;   // postings drawn, by kind, mode and failure
    bool huboFalla_ = false;
    std::size_t giro_ = 0;   // the failures of postings that take a PE number, in turn
    int lotesCorridos_ = 0, textosEnLotes_ = 0, mayorLote_ = 0, directosConTextoSinCorrer_ = 0;
};

TEST_F(PosteoGenerado, CadaPosteoDejaLoQueDicenLasReglas) {
    std::printf("semilla %u (RV_SEMILLA_POSTEO=<n> repite otra)\n", semilla_);
    std::set<Falla> fallas;
    std::set<std::pair<Clase, bool>> clases;
    for (int i = 1; i <= kPosteos; ++i) {
        // The window: the first posting's, then either; a window with a batch runs it now and then, and
        // appends only texts to it meanwhile.
        const int ventana = i == 1 ? 0 : int(azar_->Hasta(2));
        Lote& lote = lotes_[ventana];
        if (!lote.casos.empty() && (lote.casos.size() >= 3 || azar_->Si(45))) {
            mayorLote_ = std::max(mayorLote_, int(lote.casos.size()));
            ++lotesCorridos_;
            textosEnLotes_ += int(lote.casos.size());
            ASSERT_NO_FATAL_FAILURE(CorrerLote(ventana));
        }
        const Caso c = Generar(i, ventana, !lotes_[ventana].casos.empty());
        fallas.insert(c.falla);
        clases.insert({c.clase, c.texto});
        ASSERT_NO_FATAL_FAILURE(Postear(c));
        // The run opens with a batch that runs alone.
        if (i == 1) {
            ASSERT_NO_FATAL_FAILURE(CorrerLote(0));
        }
    }
    for (int v : {0, 1}) ASSERT_NO_FATAL_FAILURE(CorrerLote(v));
    Resumen();
    std::printf("  %d lotes de texto corridos, %d textos en ellos, hasta %d en uno; %d posteos directos con insumos "
                "mientras la otra ventana tenía un texto con número sin correr\n",
                lotesCorridos_, textosEnLotes_, mayorLote_, directosConTextoSinCorrer_);
    // The run reached every kind of posting in both modes, every failure, and batches of several texts.
    EXPECT_EQ(clases.size(), 6u) << "semilla " << semilla_;
    EXPECT_EQ(fallas.size(), 8u) << "semilla " << semilla_;
    EXPECT_EQ(mayorLote_, 3) << "semilla " << semilla_;
    EXPECT_GT(directosConTextoSinCorrer_, 0) << "semilla " << semilla_;
}

}   // namespace

#include "vouchers/numbering/ControlGrabacion.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/EjecutorSql.h"
#include "core/Vb.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <QAtomicInteger>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <deque>

namespace grabacion {

using namespace talonarios;

namespace {

constexpr long kClaveDuplicada = 2627;

// The key values of the voucher's reservation row: its numbering type, branch, number and letter as literals.
QString ValoresReserva(const QString& tc, const QString& sucNroLetra, const QString& titular) {
    return TipoCpteSql(TcNumeracion(tc)) + QLatin1Char(',') + Lit(Formato(Numero(sucNroLetra.left(4)), 4)) +
           QLatin1Char(',') + Lit(Formato(Numero(sucNroLetra.mid(4, 8)), 8)) + QLatin1Char(',') +
           Lit(vb::Trim(sucNroLetra.mid(12, 1)).toUpper()) + QLatin1Char(',') + Lit(titular);
}

QString DondeMarca(const QString& tc, const QString& sucNroLetra) {
    return DondeReserva(TcNumeracion(tc), sucNroLetra.left(4), Numero(sucNroLetra.mid(4, 8)), sucNroLetra.mid(12, 1));
}

QString DondeStock(const QString& tc, const QString& sucNroLetra, const QString& proveedor) {
    return QStringLiteral(" WHERE TC = ") + TipoCpteSql(tc) + QStringLiteral(" AND IdComprobante = ") + Lit(sucNroLetra) +
           CondicionProveedor(proveedor);
}

bool HayFila(const QString& sql) {
    Recordset rs;
    gDatos().ObtenerRecordset(sql, rs, 0, 1);
    return rs.HayFila();
}

// Whether a statement of `lote` between `desde` and `hasta` deletes rows of `tabla` naming every one of `literales`
// (the voucher's number), as a caller that saves it again does. One statement a line, as batches are registered.
bool BorraEntre(const QString& lote, qsizetype desde, qsizetype hasta, const QString& tabla, const QStringList& literales) {
    static const QRegularExpression lineas(QStringLiteral("[\r\n]+"));
    for (const QString& linea : lote.mid(desde, hasta - desde).split(lineas, Qt::SkipEmptyParts)) {
        const QString t = vb::Trim(linea);
        if (t.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive) && t.contains(tabla, Qt::CaseInsensitive) &&
            std::all_of(literales.begin(), literales.end(), [&](const QString& l) { return t.contains(l, Qt::CaseInsensitive); }))
            return true;
    }
    return false;
}
bool BorraEntre(const QString& lote, qsizetype desde, qsizetype hasta, const QString& sucNroLetra) {
    return BorraEntre(lote, desde, hasta, QStringLiteral("V_MV_STOCK"), {Lit(vb::Trim(sucNroLetra))});
}

// The literals a statement removing a voucher's accounting entry names: its type, branch, number and letter (an
// entry of another type with the same number is not this one).
QStringList LiteralesAsiento(const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
    return {TipoCpteSql(tc), Lit(vb::Trim(suc)), Lit(vb::Trim(nro)), Lit(vb::Trim(letra))};
}

const QString kAsientoPropio = QStringLiteral("la misma operación que lo graba no quitó su asiento de stock antes de "
                                              "asentarlo otra vez");

// The registered statements, each one line of a batch, by their text; the oldest go once there are more than
// the texts a window keeps before they run.
struct Registrados {
    QHash<QString, Control> porSentencia;
    std::deque<QString> orden;
};
Registrados& Registro() {
    static Registrados r;
    static const bool instalada = [] {
        AgregarExplicacionLote([](const QString& lote, long nativo) { return Explicar(lote, nativo); });
        return true;
    }();
    (void)instalada;
    return r;
}
constexpr qsizetype kRegistrados = 4096;

}  // namespace

QString NombreComprobante(const QString& tc, const QString& sucNroLetra, const QString& proveedor) {
    const QString n = vb::Trim(sucNroLetra);
    const QString numero = n.size() == 13 ? n.left(4) + QLatin1Char('-') + n.mid(4, 8) + QLatin1Char('-') + n.mid(12)
                                          : n;
    const QString p = vb::Trim(proveedor);
    return vb::Trim(tc) + QLatin1Char(' ') + numero + (p.isEmpty() ? QString() : QStringLiteral(" del proveedor ") + p);
}

bool BaseConClaveCompleta() {
    AccesoDatos& datos = gDatos();
    QString sql;
    if (datos.Motor() == MotorDatos::SQLite)
        sql = QStringLiteral("SELECT (SELECT count(*) FROM pragma_table_info('V_MV_STOCK') WHERE name = 'CuentaCpte' COLLATE "
                             "NOCASE) + (SELECT count(*) FROM pragma_table_info('MV_ASIENTOS') WHERE name = 'CuentaCpte' "
                             "COLLATE NOCASE) + (SELECT count(*) FROM pragma_table_info('V_MV_MARCA_CPTE') WHERE name = "
                             "'INGRESO' COLLATE NOCASE)");
    else if (datos.Motor() == MotorDatos::SqlServer)
        sql = QStringLiteral("SELECT CASE WHEN COL_LENGTH('V_MV_STOCK', 'CuentaCpte') IS NULL OR COL_LENGTH('MV_ASIENTOS', "
                             "'CuentaCpte') IS NULL OR COL_LENGTH('V_MV_MARCA_CPTE', 'INGRESO') IS NULL THEN 0 ELSE 3 END");
    else
        return false;
    Recordset rs;
    datos.ObtenerRecordset(sql, rs, 0, 1);
    return rs.HayFila() && rs.Valor(0).toInt() == 3;
}

QString ClaveProveedor(const QString& proveedor) {
    const QString p = vb::RTrim(proveedor);
    return vb::Trim(p).isEmpty() ? QString() : p;
}

bool MismoProveedor(const QString& a, const QString& b) { return vb::IgualTexto(ClaveProveedor(a), ClaveProveedor(b)); }

QString CondicionProveedor(const QString& proveedor, const QString& columna) {
    const QString p = ClaveProveedor(proveedor);
    if (p.isEmpty()) return {};
    return QStringLiteral(" AND (") + columna + QStringLiteral(" IS NULL OR ") + columna + QStringLiteral(" = ") + Lit(p) +
           QLatin1Char(')');
}

QString SentenciaQueFallaSi(const QString& valores, const QString& origen) {
    return QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT ") + valores + origen +
           QStringLiteral(" UNION ALL SELECT ") + valores + origen;
}

QString SentenciaNoGrabado(const QString& tc, const QString& sucNroLetra, double desde, const QString& proveedor) {
    const QString despues = desde > 0 ? QStringLiteral(" AND Secuencia > ") + QString::number(desde, 'f', 0) : QString();
    const QString donde = DondeStock(tc, sucNroLetra, proveedor) + despues;
    const QString s = SentenciaQueFallaSi(ValoresReserva(tc, sucNroLetra, QString()), QStringLiteral(" FROM V_MV_STOCK") + donde);
    Registrar(s, {tc, sucNroLetra, [sucNroLetra, donde, s](const QString& lote, qsizetype en) {
                      // The first posting of the voucher in the batch fails on rows stored before the batch, unless
                      // the batch removed them first (a caller saving it again); a later one on the rows of the one
                      // before it (gone with the rollback), unless removed in between.
                      const qsizetype anterior = en > 0 ? lote.lastIndexOf(s, en - 1) : -1;
                      if (anterior >= 0)
                          return BorraEntre(lote, anterior + s.size(), en, sucNroLetra)
                                     ? QString()
                                     : QStringLiteral("este mismo lote de sentencias lo graba dos veces");
                      if (BorraEntre(lote, 0, en, sucNroLetra) || !HayFila(QStringLiteral("SELECT TC FROM V_MV_STOCK") + donde))
                          return QString();
                      return QStringLiteral("ese número ya está grabado: otra ventana o estación lo grabó antes");
                  },
                  {}, proveedor});
    return s;
}

bool QuitaAsiento(const QString& lote, const QString& tc, const QString& suc, const QString& nro, const QString& letra) {
    return BorraEntre(lote, 0, lote.size(), QStringLiteral("MV_ASIENTOS"), LiteralesAsiento(tc, suc, nro, letra));
}

QString SentenciaSinAsiento(const QString& tc, const QString& suc, const QString& nro, const QString& letra,
                            const QString& proveedor) {
    const QString donde = QStringLiteral(" FROM MV_ASIENTOS WHERE TC = ") + TipoCpteSql(tc) +
                          QStringLiteral(" AND SUCURSAL = ") + Lit(suc) + QStringLiteral(" AND NUMERO = ") + Lit(nro) +
                          QStringLiteral(" AND LETRA = ") + Lit(letra) + CondicionProveedor(proveedor);
    const QString sucNroLetra = suc + nro + letra;
    const QString s = SentenciaQueFallaSi(ValoresReserva(tc, sucNroLetra, QString()), donde);
    const QStringList literales = LiteralesAsiento(tc, suc, nro, letra);
    Registrar(s, {tc, sucNroLetra, [donde, s, literales](const QString& lote, qsizetype en) {
                      // As a second save of its number: an entry stored before the batch, unless the batch removed it
                      // first; one an earlier posting of the batch booked, unless removed in between.
                      const qsizetype anterior = en > 0 ? lote.lastIndexOf(s, en - 1) : -1;
                      if (anterior >= 0)
                          return BorraEntre(lote, anterior + s.size(), en, QStringLiteral("MV_ASIENTOS"), literales)
                                     ? QString()
                                     : QStringLiteral("este mismo lote de sentencias lo asienta dos veces");
                      if (BorraEntre(lote, 0, en, QStringLiteral("MV_ASIENTOS"), literales) ||
                          !HayFila(QStringLiteral("SELECT TC") + donde))
                          return QString();
                      return QStringLiteral("ya tiene su asiento de stock: otra ventana o estación lo asentó antes");
                  },
                  kAsientoPropio, proveedor});
    return s;
}

namespace {

// Where a voucher's save mark lives: by its whole key (a purchase's supplier, "" for any other voucher), or, in a
// file made before, as the holder of its number's reservation row.
struct LugarMarca {
    bool completa = false;
    QString tabla, columna, donde;   // donde: " WHERE <its key>"
    QString tc, sucNroLetra, cuenta;

    // "INSERT INTO <tabla> (...) SELECT <the key and `marca`>": a row of the mark, to finish with a condition.
    QString Insertar(const QString& marca, bool ingreso) const {
        if (!completa)
            return QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) SELECT ") +
                   ValoresReserva(tc, sucNroLetra, marca);
        return QStringLiteral("INSERT INTO V_MV_MARCA_CPTE (TC,IDCOMPROBANTE,CUENTA,MARCA,INGRESO) SELECT ") +
               TipoCpteSql(tc) + QLatin1Char(',') + Lit(vb::Trim(sucNroLetra)) + QLatin1Char(',') + Lit(cuenta) +
               QLatin1Char(',') + Lit(marca) + (ingreso ? QStringLiteral(",1") : QStringLiteral(",0"));
    }
};

LugarMarca Lugar(const QString& tc, const QString& sucNroLetra, const QString& cuenta, bool completa) {
    LugarMarca l;
    l.completa = completa;
    l.tc = tc;
    l.sucNroLetra = sucNroLetra;
    l.cuenta = ClaveProveedor(cuenta);
    if (!completa) {
        l.tabla = QStringLiteral("V_MV_CTROL_CPTE");
        l.columna = QStringLiteral("USUARIO");
        l.donde = DondeMarca(tc, sucNroLetra);
        return l;
    }
    l.tabla = QStringLiteral("V_MV_MARCA_CPTE");
    l.columna = QStringLiteral("MARCA");
    l.donde = QStringLiteral(" WHERE TC = ") + TipoCpteSql(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
              Lit(vb::Trim(sucNroLetra)) + QStringLiteral(" AND CUENTA = ") + Lit(l.cuenta);
    return l;
}

Marca LeerMarcaEn(const LugarMarca& l) {
    Marca m;
    m.completa = l.completa;
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT ") + l.columna +
                                  (l.completa ? QStringLiteral(", INGRESO") : QString()) + QStringLiteral(" FROM ") +
                                  l.tabla + l.donde,
                              rs, 0, 1);
    m.conFila = rs.HayFila();
    if (m.conFila) m.titular = gUtil().ValorCampo(rs.Valor(0));
    if (m.conFila && l.completa) m.ingreso = rs.Valor(1).toInt() != 0;
    return m;
}

// Where the mark of the voucher `carga` loaded is: where it was read.
LugarMarca LugarDe(const Carga& c) { return Lugar(c.tc, c.sucNroLetra, c.cabecera.Proveedor(), c.leida.completa); }

// A mark unique to one posting: this run's holder, and a count of the run's postings.
QString NuevaMarca() {
    static QAtomicInteger<quint64> grabados = 0;
    return TitularReserva() + QLatin1Char('#') + QString::number(++grabados);
}

// Two numbers name the same voucher, as the program compares them: blanks around and case aside.
bool MismaClave(const QString& a, const QString& b) { return vb::IgualTexto(vb::Trim(a), vb::Trim(b)); }

}  // namespace

Marca LeerMarca(const QString& tc, const QString& sucNroLetra, const QString& cuenta) {
    return LeerMarcaEn(Lugar(tc, sucNroLetra, cuenta, BaseConClaveCompleta()));
}

void CargasVentana::Recordar(const QString& tc, const QString& sucNroLetra, const Marca& marca, const Cabecera& cabecera) {
    for (Carga& c : cargas_)
        if (NormalizarTipoCpte(c.tc) == NormalizarTipoCpte(tc) && MismaClave(c.sucNroLetra, sucNroLetra) &&
            c.cabecera.compras == cabecera.compras && MismoProveedor(c.cabecera.Proveedor(), cabecera.Proveedor())) {
            c.cabecera = cabecera;
            c.leida = marca;
            c.propias.clear();
            return;
        }
    cargas_.push_back({tc, sucNroLetra, cabecera, marca, {}});
}

Carga* CargasVentana::Buscar(const QString& tc, const QString& sucNroLetra, const QString& proveedor) {
    std::vector<Carga*> delNumero;
    for (Carga& c : cargas_)
        if (NormalizarTipoCpte(c.tc) == NormalizarTipoCpte(tc) && MismaClave(c.sucNroLetra, sucNroLetra))
            delNumero.push_back(&c);
    if (ClaveProveedor(proveedor).isEmpty()) return delNumero.size() == 1 ? delNumero.front() : nullptr;
    // A purchase of the supplier named; else a voucher of no supplier (a sale names its customer's account).
    for (Carga* c : delNumero)
        if (c->cabecera.compras && MismoProveedor(c->cabecera.cuenta, proveedor)) return c;
    for (Carga* c : delNumero)
        if (!c->cabecera.compras) return c;
    return nullptr;
}

void Asentar(Carga& carga) {
    if (carga.propias.isEmpty() || gDatos().EnTransaccion()) return;
    const Marca ahora = LeerMarcaEn(LugarDe(carga));
    if (!ahora.conFila) return;
    for (qsizetype i = 0; i < carga.propias.size(); ++i)
        if (vb::IgualTexto(vb::RTrim(carga.propias[i]), vb::RTrim(ahora.titular))) {
            carga.leida = ahora;
            carga.propias = carga.propias.mid(i + 1);
            return;
        }
}

namespace {

// " FROM <header table> WHERE <key>" of the header a voucher was loaded from.
QString DesdeCabecera(const Carga& c) {
    const Cabecera& k = c.cabecera;
    return QStringLiteral(" FROM ") + (k.compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE")) +
           QStringLiteral(" WHERE TC = ") + TipoCpteSql(c.tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
           Lit(vb::Trim(c.sucNroLetra)) +
           (k.compras ? QStringLiteral(" AND CUENTA = ") + Lit(k.cuenta)
                      : QStringLiteral(" AND IdComplemento = ") + QString::number(k.complemento));
}

// Whether a statement of `lote` before `hasta` deletes the header or sets its ANULADA and names the voucher's number:
// the batch's own doing. One statement a line, as batches are registered.
bool CabeceraTocadaAntes(const QString& lote, qsizetype hasta, const Carga& c) {
    static const QRegularExpression lineas(QStringLiteral("[\r\n]+"));
    const QString tabla = c.cabecera.compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE");
    const QString numero = Lit(vb::Trim(c.sucNroLetra));
    for (const QString& linea : lote.left(std::max<qsizetype>(0, hasta)).split(lineas, Qt::SkipEmptyParts)) {
        const QString t = vb::Trim(linea);
        const bool borra = t.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive);
        const bool anula = t.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive) &&
                           t.contains(QStringLiteral("ANULADA"), Qt::CaseInsensitive);
        if ((borra || anula) && t.contains(tabla, Qt::CaseInsensitive) && t.contains(numero, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const QString kCabeceraPropia = QStringLiteral("la misma operación que lo graba borró o anuló su cabecera antes de "
                                               "grabar su stock");

}  // namespace

QString SentenciaCabecera(const Carga& c, const QString& nueva) {
    if (!c.cabecera.leida) return {};
    const QString desde = DesdeCabecera(c);
    const QString vigente = desde + QStringLiteral(" AND ISNULL(ANULADA, 0) = 0");
    const QString s = SentenciaQueFallaSi(ValoresReserva(c.tc, c.sucNroLetra, nueva),
                                          QStringLiteral(" WHERE NOT EXISTS (SELECT *") + vigente + QLatin1Char(')'));
    Registrar(s, {c.tc, c.sucNroLetra,
                  [c, desde, vigente](const QString& lote, qsizetype en) {
                      if (HayFila(QStringLiteral("SELECT TC") + vigente))
                          return CabeceraTocadaAntes(lote, en, c) ? kCabeceraPropia : QString();
                      if (!HayFila(QStringLiteral("SELECT TC") + desde))
                          return QStringLiteral("otra ventana o estación lo borró después de que se cargó en esta ventana");
                      return c.cabecera.anulada ? QStringLiteral("está anulado")
                                                : QStringLiteral("otra ventana o estación lo anuló después de que se "
                                                                 "cargó en esta ventana");
                  },
                  kCabeceraPropia, c.cabecera.Proveedor()});
    return s;
}

QStringList SentenciasMarca(const Carga& carga, QString& nueva) {
    nueva = NuevaMarca();
    const LugarMarca l = LugarDe(carga);
    const QString& columna = l.columna;
    QStringList aceptadas = carga.propias;
    if (carga.leida.conFila && !vb::Trim(carga.leida.titular).isEmpty()) aceptadas << carga.leida.titular;
    QStringList literales;
    for (const QString& a : aceptadas) literales << Lit(a);
    QString condicion;
    if (!literales.isEmpty()) condicion = columna + QStringLiteral(" IN (") + literales.join(QLatin1Char(',')) + QLatin1Char(')');
    if (carga.leida.conFila && vb::Trim(carga.leida.titular).isEmpty())
        condicion += (condicion.isEmpty() ? QString() : QStringLiteral(" OR ")) + columna + QStringLiteral(" IS NULL OR ") +
                     columna + QStringLiteral(" = ''");

    QStringList s;
    // Loaded without a row: this save makes it, unless somebody made it meanwhile.
    if (!carga.leida.conFila)
        s << l.Insertar(nueva, false) + QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM ") + l.tabla + l.donde +
                 QLatin1Char(')');
    if (!condicion.isEmpty())
        s << QStringLiteral("UPDATE ") + l.tabla + QStringLiteral(" SET ") + columna + QStringLiteral(" = ") + Lit(nueva) +
                 (l.completa ? QStringLiteral(", INGRESO = 0") : QString()) + l.donde + QStringLiteral(" AND (") +
                 condicion + QLatin1Char(')');
    // The mark is this save's now, or somebody posted the voucher in between.
    s << SentenciaQueFallaSi(ValoresReserva(carga.tc, carga.sucNroLetra, nueva),
                             QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM ") + l.tabla + l.donde + QStringLiteral(" AND ") +
                                 columna + QStringLiteral(" = ") + Lit(nueva) + QLatin1Char(')'));
    const Carga c = carga;
    Registrar(s.last(), {c.tc, c.sucNroLetra, [c, l, aceptadas](const QString&, qsizetype) {
                             const Marca ahora = LeerMarcaEn(l);
                             bool igual;
                             // With no row now, only a load that found none makes it.
                             if (!ahora.conFila) igual = !c.leida.conFila;
                             else if (vb::Trim(ahora.titular).isEmpty()) igual = c.leida.conFila && vb::Trim(c.leida.titular).isEmpty();
                             else igual = std::any_of(aceptadas.begin(), aceptadas.end(), [&](const QString& a) {
                                 return vb::IgualTexto(vb::RTrim(a), vb::RTrim(ahora.titular));
                             });
                             if (igual) return QString();
                             // Stored by another save of this same window, one the version this save was built on
                             // did not hold (built later, or run after the voucher was loaded again).
                             if (ahora.conFila && std::any_of(c.escritas->begin(), c.escritas->end(), [&](const QString& e) {
                                     return vb::IgualTexto(vb::RTrim(e), vb::RTrim(ahora.titular));
                                 }))
                                 return QStringLiteral("otra grabación de esta misma ventana quedó grabada después de la "
                                                       "versión sobre la que se armó esta. Cárguelo de nuevo para ver lo "
                                                       "que quedó grabado");
                             // The voucher stored now is not the one loaded: the same number entered anew.
                             if (ahora.ingreso)
                                 return QStringLiteral("otra ventana o estación lo volvió a grabar como uno nuevo con su "
                                                       "número después de que se cargó en esta ventana, así que el "
                                                       "cargado ya no es el que está grabado. Cárguelo de nuevo para ver "
                                                       "lo que quedó grabado");
                             return QStringLiteral("otra ventana o estación lo grabó después de que se cargó en esta "
                                                   "ventana. Cárguelo de nuevo para ver lo que quedó grabado");
                         },
                         {}, c.cabecera.Proveedor()});
    return s;
}

QStringList SentenciasMarcaIngreso(const QString& tc, const QString& sucNroLetra, const QString& proveedor,
                                   QString& nueva) {
    nueva = NuevaMarca();
    const LugarMarca l = Lugar(tc, sucNroLetra, proveedor, true);
    const QString delNumero = QStringLiteral(" WHERE TC = ") + TipoCpteSql(tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                              Lit(vb::Trim(sucNroLetra));
    // Naming no supplier, it may be any supplier's voucher of the number: every one of them is marked.
    return {QStringLiteral("UPDATE V_MV_MARCA_CPTE SET MARCA = ") + Lit(nueva) + QStringLiteral(", INGRESO = 1") +
                (l.cuenta.isEmpty() ? delNumero : l.donde),
            l.Insertar(nueva, true) + QStringLiteral(" WHERE NOT EXISTS (SELECT * FROM V_MV_MARCA_CPTE") + l.donde +
                QLatin1Char(')')};
}

void Registrar(const QString& sentencia, Control control) {
    Registrados& r = Registro();
    // A text of several statements (a number's recording) is registered line by line, as a batch is read.
    static const QRegularExpression lineas(QStringLiteral("[\r\n]+"));
    for (const QString& linea : sentencia.split(lineas, Qt::SkipEmptyParts)) {
        const QString clave = vb::Trim(linea);
        if (clave.isEmpty()) continue;
        if (!r.porSentencia.contains(clave)) r.orden.push_back(clave);
        r.porSentencia.insert(clave, control);
    }
    while (qsizetype(r.orden.size()) > kRegistrados) {
        r.porSentencia.remove(r.orden.front());
        r.orden.pop_front();
    }
}

QString Explicar(const QString& lote, long nativo, const std::optional<QString>& fallida) {
    if (nativo != kClaveDuplicada) return {};
    const Registrados& r = Registro();
    if (r.porSentencia.isEmpty()) return {};
    // The statement that failed, else the batch's statements in the order they ran: the first registered one whose
    // reason held where it stands.
    const QString& texto = fallida ? *fallida : lote;
    const qsizetype base = fallida ? std::max<qsizetype>(0, lote.indexOf(*fallida)) : 0;
    static const QRegularExpression linea(QStringLiteral("[^\r\n]+"));
    for (auto lineas = linea.globalMatch(texto); lineas.hasNext();) {
        const QRegularExpressionMatch m = lineas.next();
        const auto it = r.porSentencia.constFind(vb::Trim(m.captured()));
        if (it == r.porSentencia.constEnd()) continue;
        QString porque;
        try {
            porque = it->porque(lote, base + m.capturedStart());
        } catch (const ErrorVB& e) {
            // The reason cannot be read now: the database's own words stay.
            qWarning("Explicar: %s", qUtf8Printable(e.Descripcion));
            gDatos().Errores().Clear();
            return {};
        }
        // Known to have failed, with nothing left to show why: the caller's own statements before it.
        if (porque.isEmpty() && fallida) porque = it->propia;
        if (!porque.isEmpty())
            return QStringLiteral("No se pudo grabar el comprobante ") + NombreComprobante(it->tc, it->sucNroLetra, it->proveedor) +
                   QStringLiteral(": ") + porque + QStringLiteral(". No se grabó nada de esta operación.");
    }
    return {};
}

}  // namespace grabacion

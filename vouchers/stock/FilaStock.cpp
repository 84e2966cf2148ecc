// The movement row of one posted item (V_MV_STOCK), and the literals and master data the rows share.
#include "vouchers/stock/PosteoStock.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ConstructorSql.h"
#include "framework/Varios.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <cmath>

namespace A = GrillaArticulos;

// ---- values and rows ----

ValorFila ValorFila::Texto(QString texto) {
    ValorFila v;
    v.tipo_ = Tipo::Texto;
    v.texto_ = std::move(texto);
    return v;
}

ValorFila ValorFila::Entero(qlonglong valor) {
    ValorFila v;
    v.tipo_ = Tipo::Entero;
    v.entero_ = valor;
    return v;
}

ValorFila ValorFila::Decimal(double valor) {
    if (!std::isfinite(valor)) AccesoDatos::ValorSql(valor, MarcaSql::Numero);   // raises its type error
    ValorFila v;
    v.tipo_ = Tipo::Decimal;
    v.decimal_ = valor;
    return v;
}

ValorFila ValorFila::Importe(const Moneda& valor) {
    ValorFila v;
    v.tipo_ = Tipo::Importe;
    v.diezmilesimos_ = valor.Diezmilesimos();
    return v;
}

QString ValorFila::Literal() const {
    switch (tipo_) {
    case Tipo::Nulo: return QStringLiteral("NULL");
    case Tipo::Literal: return texto_;
    case Tipo::Texto: return AccesoDatos::ValorSql(texto_, MarcaSql::Texto);
    case Tipo::Entero: return AccesoDatos::ValorSql(entero_, MarcaSql::Numero);
    case Tipo::Decimal: return AccesoDatos::ValorSql(decimal_, MarcaSql::Numero);
    case Tipo::Importe:
        return AccesoDatos::ValorSql(QVariant::fromValue(Moneda::DesdeDiezmilesimos(diezmilesimos_)), MarcaSql::Numero);
    }
    return {};
}

namespace {
// What SQLite stores for a number literal: a whole number (no decimal point, in range) as an integer,
// anything else as a real.
QVariant NumeroDeLiteral(const QString& l) {
    bool entero = false;
    const qlonglong n = l.toLongLong(&entero);
    if (entero) return n;
    bool ok = false;
    const double d = l.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(l);
}
}   // namespace

QVariant ValorFila::Valor() const {
    switch (tipo_) {
    case Tipo::Nulo: return {};
    case Tipo::Texto:
        // A text literal is never NULL, not even an empty one.
        return texto_.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(texto_);
    case Tipo::Entero: return entero_;
    case Tipo::Decimal: {
        // Its literal is the shortest fixed form, which reads back as the same double; a whole one has no
        // decimal point and is an integer when it fits.
        constexpr double kLimite = 9223372036854775808.0;   // 2^63
        if (std::trunc(decimal_) == decimal_ && decimal_ >= -kLimite && decimal_ < kLimite)
            return static_cast<qlonglong>(decimal_);
        return decimal_;
    }
    case Tipo::Importe: {
        // Its literal has no trailing zeros: a whole amount has no decimal point.
        if (diezmilesimos_ % Moneda::kEscala == 0) return static_cast<qlonglong>(diezmilesimos_ / Moneda::kEscala);
        // Below 2^53 both the count and the scale are exact doubles, so the quotient is the double nearest
        // the decimal value, the one its literal reads back as.
        constexpr qint64 kExacto = qint64(1) << 53;
        if (diezmilesimos_ > -kExacto && diezmilesimos_ < kExacto)
            return static_cast<double>(diezmilesimos_) / static_cast<double>(Moneda::kEscala);
        return NumeroDeLiteral(Literal());
    }
    case Tipo::Literal: {
        const QString& l = texto_;
        if (l == QLatin1String("NULL")) return {};
        if (l.size() >= 2 && l.front() == QLatin1Char('\'') && l.back() == QLatin1Char('\'')) {
            QString texto = l.mid(1, l.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            if (texto.isNull()) texto = QLatin1String("");
            return texto;
        }
        return NumeroDeLiteral(l);
    }
    }
    return {};
}

void ValorFila::Enlazar(ValoresEnlace& valores, int i) const {
    switch (tipo_) {
    case Tipo::Nulo: valores.Nulo(i); return;
    case Tipo::Texto: valores.Texto(i, texto_); return;   // a null text binds as an empty one, as Valor() gives it
    case Tipo::Entero: valores.Entero(i, entero_); return;
    case Tipo::Decimal:
    case Tipo::Importe:
    case Tipo::Literal: valores.Valor(i, Valor()); return;
    }
}

QString FilaSql::Insert(const QString& tabla) const {
    std::vector<CampoValor> pares;
    pares.reserve(campos_.size());
    for (const Campo& c : campos_) pares.push_back({c.nombre, c.valor.Literal()});
    QString texto = QStringLiteral("INSERT INTO ") + tabla;
    ArmaSentenciaInsert(texto, pares, true);
    return texto;
}

namespace {
thread_local std::vector<FilaSql::Campo> tLibre;   // emptied, only its room is kept
}   // namespace

void FilaSql::reservar() {
    campos_.swap(tLibre);
    if (campos_.capacity() == 0) campos_.reserve(48);   // a movement row has about 40
}

FilaSql::~FilaSql() {
    if (campos_.capacity() <= tLibre.capacity()) return;
    campos_.clear();
    tLibre.swap(campos_);
}

QStringList FilaSql::Campos() const {
    QStringList r;
    r.reserve(static_cast<qsizetype>(campos_.size()));
    for (const Campo& c : campos_)
        if (!c.nombre.isEmpty()) r << c.nombre;   // as the text leaves it out
    return r;
}

bool FilaSql::TieneCampos(const QStringList& campos) const {
    qsizetype i = 0;
    for (const Campo& c : campos_) {
        if (c.nombre.isEmpty()) continue;
        if (i >= campos.size()) return false;
        // Names mostly come from the same literal: the same characters at the same place are equal.
        const QString& n = campos[i];
        if (n.size() != c.nombre.size() || (n.constData() != c.nombre.constData() && n != c.nombre)) return false;
        ++i;
    }
    return i == campos.size();
}

void FilaSql::SacarValores(std::vector<ValorFila>& r) {
    r.clear();
    r.reserve(campos_.size());
    for (Campo& c : campos_)
        if (!c.nombre.isEmpty()) r.push_back(std::move(c.valor));
}

QString FilaSql::InsertEnlazado(const QString& tabla, const QStringList& campos) {
    return QStringLiteral("INSERT INTO ") + tabla + QLatin1Char('(') + campos.join(QLatin1Char(',')) +
           QStringLiteral(") VALUES (") + AccesoDatos::MarcasParametros(campos.size()) + QLatin1Char(')');
}

namespace {
// The value lists of the rows of past postings, emptied, only their room kept: the next posting fills them
// instead of asking the allocator for thousands of lists again (and faulting in the pages it returned).
// Bounded, so a huge voucher does not keep its memory for good.
constexpr size_t kListasLibres = 4096;
thread_local std::vector<std::vector<ValorFila>> tListasLibres;
}   // namespace

ValoresDeFilas::~ValoresDeFilas() {
    for (Fila& f : filas_) {
        if (tListasLibres.size() >= kListasLibres) break;
        f.valores.clear();
        tListasLibres.push_back(std::move(f.valores));
    }
}

int ValoresDeFilas::Guardar(FilaSql& fila, const QString& tabla) {
    // Rows mostly have the fields of the row before them.
    auto es = [&](const Lista& l) { return l.tabla == tabla && fila.TieneCampos(l.campos); };
    size_t lista = listas_.size();
    if (!filas_.empty() && es(listas_[filas_.back().lista])) {
        lista = filas_.back().lista;
    } else {
        for (size_t i = 0; i < listas_.size(); ++i)
            if (es(listas_[i])) {
                lista = i;
                break;
            }
        if (lista == listas_.size()) {
            const QStringList campos = fila.Campos();
            listas_.push_back({tabla, campos, FilaSql::InsertEnlazado(tabla, campos)});
        }
    }
    Fila& nueva = filas_.emplace_back();
    nueva.lista = lista;
    if (!tListasLibres.empty()) {
        nueva.valores = std::move(tListasLibres.back());
        tListasLibres.pop_back();
    }
    fila.SacarValores(nueva.valores);
    return static_cast<int>(filas_.size() - 1);
}

int ValoresDeFilas::Enlazar(int fila, ValoresEnlace& valores) const {
    const std::vector<ValorFila>& v = filas_[size_t(fila)].valores;
    for (size_t i = 0; i < v.size(); ++i) v[i].Enlazar(valores, static_cast<int>(i));
    return static_cast<int>(v.size());
}

void ItemsDeLista::leer(const QString& lista) {
    if (leida_ && lista == lista_) return;
    items_ = ClsCmnCptes::ItemsSerieLote(lista);
    lista_ = lista;
    leida_ = true;
}

const QString& ItemsDeLista::operator()(const QString& lista, int n) {
    leer(lista);
    return n >= 1 && n <= items_.size() ? items_[n - 1] : vacio_;
}

int ItemsDeLista::Cantidad(const QString& lista) {
    leer(lista);
    return static_cast<int>(items_.size());
}

void CeldasCambiadas::Escribir(FlexGrid& grilla, int fila, int columna, const QString& texto) {
    QString antes = grilla.TextMatrix(fila, columna);
    if (antes == texto) return;
    grilla.TextMatrix(fila, columna, texto);
    celdas_.push_back({fila, columna, std::move(antes)});
}

void CeldasCambiadas::Deshacer(FlexGrid& grilla) {
    for (auto it = celdas_.rbegin(); it != celdas_.rend(); ++it)
        if (it->fila < grilla.Rows() && it->columna < grilla.Cols()) grilla.TextMatrix(it->fila, it->columna, it->antes);
    celdas_.clear();
}

QString PosteoStock::claveLote(const QString& deposito, const QString& articulo, const QString& lote) {
    return vb::Trim(deposito).toUpper() + QLatin1Char('|') + vb::Trim(articulo).toUpper() + QLatin1Char('|') +
           vb::Trim(lote).toUpper();
}

void PosteoStock::anotarMovido(const QString& deposito, const QString& articulo, const QString& lote, double cantidad) {
    if (vb::Trim(lote).isEmpty()) return;
    movidoPorLote_[claveLote(deposito, articulo, lote)] += cantidad;
}

double PosteoStock::movido(const QString& deposito, const QString& articulo, const QString& lote) const {
    const auto it = movidoPorLote_.find(claveLote(deposito, articulo, lote));
    return it == movidoPorLote_.end() ? 0.0 : it->second;
}

void UltimoCodigo::alinear(const QString& codigo, int ancho) {
    if (ancho == ancho_ && codigo == visto_) return;
    alineado_ = gUtil().AlinearCodigo(codigo, ancho);
    valor_ = valfila::Texto(alineado_);
    visto_ = codigo;
    ancho_ = ancho;
}

namespace {
template <typename T, typename Leer>
const T& UltimaLectura(std::vector<T>& ultimos, int columna, const QString& texto, Leer leer) {
    if (static_cast<size_t>(columna) >= ultimos.size()) ultimos.resize(static_cast<size_t>(columna) + 1);
    T& u = ultimos[static_cast<size_t>(columna)];
    if (!u.leido || u.texto != texto) {
        u.leido = false;
        u.valor = leer(texto);
        u.texto = texto;
        u.leido = true;
    }
    return u;
}
}   // namespace

Moneda NumerosDeCeldas::Importe(int columna, const QString& texto) {
    return UltimaLectura(importes_, columna, texto, [](const QString& t) { return gUtil().TextoAImporte(t); }).valor;
}

double NumerosDeCeldas::Doble(int columna, const QString& texto) {
    return UltimaLectura(dobles_, columna, texto, [](const QString& t) { return gUtil().TextoADoble(t); }).valor;
}

ValorFila NumerosDeCeldas::Numero(int columna, const QString& texto) {
    return UltimaLectura(numeros_, columna, texto, [](const QString& t) { return valfila::NumeroDeCelda(t); }).valor;
}

namespace valfila {
ValorFila TextoONulo(const QString& valor) { return vb::Trim(valor).isEmpty() ? Nulo() : Texto(valor); }
ValorFila Codigo(const QString& codigo, int ancho) { return Texto(gUtil().AlinearCodigo(codigo, ancho)); }
ValorFila Numero(double valor) {
    // Sequence numbers and counts are whole; write them without a decimal part.
    if (std::trunc(valor) == valor && std::fabs(valor) < 1e15) return ValorFila::Entero(static_cast<qlonglong>(valor));
    return ValorFila::Decimal(valor);
}
ValorFila NumeroDeCelda(const QString& celda) {
    if (!gUtil().EsNumerico(celda)) return Nulo();
    return Numero(gUtil().TextoADoble(celda));
}
}   // namespace valfila

namespace litstock {
QString Texto(const QString& valor) { return valfila::Texto(valor).Literal(); }
QString TextoONulo(const QString& valor) { return valfila::TextoONulo(valor).Literal(); }
QString Codigo(const QString& codigo, int ancho) { return valfila::Codigo(codigo, ancho).Literal(); }
QString Numero(double valor) { return valfila::Numero(valor).Literal(); }
QString Importe(const Moneda& valor) { return valfila::Importe(valor).Literal(); }
QString NumeroDeCelda(const QString& celda) { return valfila::NumeroDeCelda(celda).Literal(); }
}   // namespace litstock

// ---- reads kept between postings ----

LecturasPosteo& LecturasPosteo::DelProceso() {
    static LecturasPosteo lecturas;
    return lecturas;
}

void LecturasPosteo::Iniciar(quint64 marca) {
    // The last posting never confirmed: it may have read writes its rollback undid, and a rollback leaves
    // the mark where it was.
    if (activas_) {
        valores_.clear();
        marca_ = 0;
    }
    activas_ = marca != 0;
    if (!activas_ || marca == marca_) return;
    valores_.clear();
    marca_ = marca;
}

void LecturasPosteo::Confirmar(quint64 marca) {
    if (!activas_) return;
    activas_ = false;
    if (marca == 0) valores_.clear();
    marca_ = marca;
}

QVariant LecturasPosteo::Leer(const QString& clave, const std::function<QVariant(bool& guardar)>& leer) {
    if (activas_) {
        const auto it = valores_.constFind(clave);
        if (it != valores_.constEnd()) return *it;
    }
    bool guardar = false;
    QVariant v = leer(guardar);
    if (activas_ && guardar) valores_.insert(clave, v);
    return v;
}

QString LecturasPosteo::Cfg(const QString& clave) {
    // The process may point the settings at another table between two postings without writing anything.
    const QString tabla =
        vb::Trim(gTablaConfiguracion).isEmpty() ? QStringLiteral("TA_CONFIGURACION") : gTablaConfiguracion.toUpper();
    return Leer(QStringLiteral("Cfg|") + tabla + QLatin1Char('|') + clave, [&](bool& guardar) {
               const QString v = ::Cfg(clave);
               guardar = !v.isEmpty();
               return QVariant(v);
           }).toString();
}

// ---- master data ----

QString MaestroArticulos::Clave(const QString& codigo) { return gUtil().AlinearCodigo(codigo, 25).toUpper(); }

namespace {
// The texts as a JSON array of strings: quotes, backslashes and control characters escaped.
QString ArregloJson(const QStringList& textos) {
    static const char kHex[] = "0123456789abcdef";
    QString r;
    qsizetype largo = 2;
    for (const QString& t : textos) largo += t.size() + 3;
    r.reserve(largo);
    r += QLatin1Char('[');
    for (const QString& t : textos) {
        if (r.size() > 1) r += QLatin1Char(',');
        r += QLatin1Char('"');
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (u == u'"' || u == u'\\') {
                r += QLatin1Char('\\');
                r += c;
            } else if (u < 0x20) {
                r += QStringLiteral("\\u00");
                r += QLatin1Char(kHex[u >> 4]);
                r += QLatin1Char(kHex[u & 0xF]);
            } else {
                r += c;
            }
        }
        r += QLatin1Char('"');
    }
    r += QLatin1Char(']');
    return r;
}
}   // namespace

void MaestroArticulos::Cargar(const QStringList& codigos) {
    QStringList faltan;
    for (const QString& c : codigos) {
        const QString k = Clave(c);
        if (leidos_.contains(k)) continue;
        leidos_.insert(k);
        faltan << gUtil().AlinearCodigo(c, 25);
    }
    if (faltan.isEmpty()) return;
    auto leer = [&](const QString& articulos, const QString& insumos, const QVariantList& valores) {
        Recordset rs;
        gDatos().ObtenerRecordset(articulos, valores, rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            ArticuloDelPosteo m;
            m.descripcion = gUtil().ValorCampo(rs.Valor(1));
            m.cuentaProveedor = vb::Trim(gUtil().ValorCampo(rs.Valor(2)));
            m.costo = gUtil().TextoAImporte(gUtil().ValorCampo(rs.Valor(3)));
            m.cuentaContable = vb::Trim(gUtil().ValorCampo(rs.Valor(4)));
            filas_[Clave(gUtil().ValorCampo(rs.Valor(0)))] = m;
        }
        Recordset ri;
        gDatos().ObtenerRecordset(insumos, valores, ri);
        for (; !ri.Eof(); ri.MoveNext()) {
            auto it = filas_.find(Clave(gUtil().ValorCampo(ri.Valor(0))));
            if (it != filas_.end()) it->second.tieneInsumos = true;
        }
    };
    if (gDatos().Motor() == MotorDatos::SQLite) {
        // The codes go bound as one JSON array, whatever their number: one statement, prepared once, seeks
        // each code in the key under the column's collation (an IN list of values is first sorted into a
        // temporary index under that collation, which cost more than the reads).
        const QVariantList valores{ArregloJson(faltan)};
        leer(QStringLiteral("SELECT a.IDARTICULO, a.DESCRIPCION, a.CUENTAPROVEEDOR, a.COSTO, a.cuentacontableC "
                            "FROM json_each(?) AS j CROSS JOIN V_MA_ARTICULOS AS a WHERE a.IDARTICULO = j.value"),
             QStringLiteral("SELECT DISTINCT i.IDARTICULO FROM json_each(?) AS j CROSS JOIN V_MA_INSUMOS AS i "
                            "WHERE i.IDARTICULO = j.value"),
             valores);
        return;
    }
    constexpr int kTanda = 400;
    for (qsizetype i = 0; i < faltan.size(); i += kTanda) {
        QStringList marcas;
        for (const QString& c : faltan.mid(i, kTanda)) marcas << litstock::Texto(c);
        const QString lista = marcas.join(QLatin1Char(','));
        leer(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, COSTO, cuentacontableC FROM V_MA_ARTICULOS "
                            "with(nolock) WHERE IDARTICULO IN (") + lista + QLatin1Char(')'),
             QStringLiteral("SELECT DISTINCT IDARTICULO FROM V_MA_INSUMOS with(nolock) WHERE IDARTICULO IN (") + lista +
                 QLatin1Char(')'),
             {});
    }
}

const ArticuloDelPosteo* MaestroArticulos::Buscar(const QString& codigo) { return BuscarAlineado(gUtil().AlinearCodigo(codigo, 25)); }

const ArticuloDelPosteo* MaestroArticulos::BuscarAlineado(const QString& alineado) {
    if (!ultimoCodigo_.isNull() && alineado == ultimoCodigo_) return ultimo_;
    const QString k = alineado.toUpper();   // Clave, with the code aligned already
    auto it = filas_.find(k);
    if (it == filas_.end() && !leidos_.contains(k)) {
        Cargar({alineado});
        it = filas_.find(k);
    }
    ultimo_ = it == filas_.end() ? nullptr : &it->second;
    ultimoCodigo_ = alineado;
    return ultimo_;
}

QStringList ArticulosDeGrilla(FlexGrid& grilla) {
    QStringList r;
    const int filas = grilla.Rows();
    for (int f = 1; f < filas; ++f) {
        const QString art = vb::Trim(grilla.TextMatrix(f, A::Articulo));
        if (art.isEmpty() || gUtil().TextoAImporte(grilla.TextMatrix(f, A::Cantidad)).EsCero()) continue;
        r << art;
    }
    return r;
}

// ---- the row ----

QString PosteoStock::depositoPorDefecto() {
    const QString deposito = lecturas_.Cfg(QStringLiteral("DepositoDefault"));
    return vb::Trim(deposito).isEmpty() ? QString() : gUtil().AlinearCodigo(deposito, 4);
}

// The deposit a row moves. First pass: the line's own deposit, else the voucher's; second pass: the
// destination. A row never goes out without a deposit: the marker or a blank falls back on the default
// deposit, and without one the posting is refused.
bool PosteoStock::depositoDeFila(int fila, QString& deposito) {
    if (pasada_ > 1 && !depositoDestino_.isEmpty()) {
        if (!validarCodigo(fila, QStringLiteral("depósito de destino"), depositoDestino_, 4,
                           QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IdDeposito"), QStringLiteral("depósitos")))
            return false;
        deposito = depositoDestino_;
        return true;
    }
    if (pasada_ > 1 && !esOP_) {
        return rechazar(QStringLiteral("No se ha indicado el depósito de destino de la transferencia."));
    }
    QString d = a_.SignoRemota == 1 ? QString() : vb::Trim(g_.TextMatrix(fila, A::Deposito));
    if (d.isEmpty() && !depositoDelGrid_) d = deposito_;
    if (d.isEmpty()) d = depositoPorDefecto();
    if (vb::Trim(d).isEmpty())
        return rechazar(QStringLiteral("No se ha indicado el depósito del artículo ") +
                        vb::Trim(g_.TextMatrix(fila, A::Articulo)) +
                        QStringLiteral(": indíquelo en la línea o configure un depósito por defecto."));
    if (!validarCodigo(fila, QStringLiteral("Dep."), d, 4, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("IdDeposito"),
                       QStringLiteral("depósitos")))
        return false;
    deposito = codigos_.deposito.Alineado(d, 4);
    return true;
}

// The article's master row, looked up once for the row and only when a step needs it.
struct PosteoStock::MaestroDeFila {
    MaestroArticulos& maestro;
    const QString& articuloAlineado;
    const ArticuloDelPosteo* fila = nullptr;
    bool buscado = false;
    const ArticuloDelPosteo* operator()() {
        if (!buscado) fila = maestro.BuscarAlineado(articuloAlineado);
        buscado = true;
        return fila;
    }
};

bool PosteoStock::armarFilaStock(int fila) {
    const QString articuloAlineado = codigos_.articulo.Alineado(vb::Trim(g_.TextMatrix(fila, A::Articulo)), 25);
    MaestroDeFila maestro{maestro_, articuloAlineado};
    const bool hayLoteOSerie = !vb::Trim(lote_).isEmpty() || !vb::Trim(serie_).isEmpty();
    // An item with its own quantity (a lot or serial of the list, or what the list leaves over) carries
    // it into the base-unit quantity too.
    const bool cantidadPropia = hayLoteOSerie || itemDeLista_;

    FilaSql f;
    agregarComprobanteFila(f);
    if (!agregarDepositoFila(fila, f)) return false;
    if (!agregarArticuloFila(fila, articuloAlineado, f)) return false;
    double cantidadUdItem = 0;   // an outgoing item converted from the base unit: its quantity there
    bool itemConvertido = false;
    const double cantidadMovimiento = agregarCantidadFila(fila, hayLoteOSerie, f, cantidadUdItem, itemConvertido);
    anotarMovido(depositoFila_, articuloAlineado, lote_, cantidadMovimiento);
    agregarCantidadUdBaseFila(fila, cantidadPropia, cantidadMovimiento, cantidadUdItem, itemConvertido, f);
    agregarCuentaYPreciosFila(fila, maestro, f);
    agregarOrigenEImpuestosFila(fila, f);
    agregarFila(std::move(f));
    return true;
}

ValorFila PosteoStock::valorSecuencia() {
    if (!secuenciaAlCorrer_) return valfila::Numero(secuencia_);
    // Another report of the order may run first: the order's rows stored when this batch runs number its rows,
    // as its highest number plus one (none: 0) was read when it was built; each later row follows the row
    // before it, stored by then in the same batch, by the steps the posting counted.
    const QString donde = QStringLiteral(" FROM V_MV_STOCK WHERE TC = ") + TipoCpteSql(a_.tc) +
                          QStringLiteral(" AND IdComprobante = ") + litstock::Texto(a_.SucNroLetra) + QLatin1Char(')');
    const double desplazamiento = secuencia_ - secuenciaLeida_;
    const QString expresion =
        secuenciaAnterior_ < 0
            ? QStringLiteral("(SELECT CASE WHEN MAX(Secuencia) IS NULL OR MAX(Secuencia) = 0 THEN 0 ELSE MAX(Secuencia) + 1 "
                             "END") + donde + QStringLiteral(" + ") + litstock::Numero(desplazamiento)
            : QStringLiteral("(SELECT MAX(Secuencia)") + donde + QStringLiteral(" + ") +
                  litstock::Numero(desplazamiento - secuenciaAnterior_);
    secuenciaAnterior_ = desplazamiento;
    return ValorFila(QLatin1Char('(') + expresion + QLatin1Char(')'));
}

void PosteoStock::agregarComprobanteFila(FilaSql& f) {
    using namespace valfila;
    auto& u = gUtil();
    if (!tipoListo_) {
        tipo_ = Texto(NormalizarTipoCpte(a_.tc));
        tipoListo_ = true;
    }
    f.Agregar(QStringLiteral("TC"), tipo_);
    f.Agregar(QStringLiteral("IdComprobante"), Texto(a_.SucNroLetra));
    agregarClaveFila(f);
    f.Agregar(QStringLiteral("Secuencia"), valorSecuencia());
    f.Agregar(QStringLiteral("Fecha"), Texto(a_.Fecha));
    gCaja = u.QuitarCaracteres(gCaja, QStringLiteral("'"));
    if (!vb::Trim(gCaja).isEmpty()) f.Agregar(QStringLiteral("IdCaja"), codigos_.caja(gCaja, 4));
}

void PosteoStock::agregarClaveFila(FilaSql& f) {
    using namespace valfila;
    if (esCompras_) {
        // A purchase is its supplier's: two suppliers' vouchers of one number are two vouchers.
        if (!claveCompra_.isEmpty()) f.Agregar(QStringLiteral("CuentaCpte"), Texto(claveCompra_));
        return;
    }
    const QString comp = vb::Trim(a_.IdComplemento);
    f.Agregar(QStringLiteral("IdComplemento"), comp.isEmpty()                 ? Nulo()
                                               : gUtil().EsNumerico(comp) ? NumeroDeCelda(comp)
                                                                          : Texto(comp));
}

bool PosteoStock::agregarDepositoFila(int fila, FilaSql& f) {
    using namespace valfila;
    QString deposito;
    if (!depositoDeFila(fila, deposito)) return false;
    if (pasada_ == 1) depositoOrigenDeFila_[fila] = deposito;
    depositoFila_ = deposito;
    f.Agregar(QStringLiteral("IdDeposito"), Texto(deposito));
    if (a_.EsTransferencia) {
        // The other deposit of the same grid row: the destination going out, the row's source coming in.
        const QString otro = pasada_ == 1 ? depositoDestino_ : depositoOrigenDeFila_[fila];
        f.Agregar(QStringLiteral("IDDEPOSITO_DESTINO"), otro.isEmpty() ? Nulo() : Texto(otro));
    }
    return true;
}

bool PosteoStock::agregarArticuloFila(int fila, const QString& articuloAlineado, FilaSql& f) {
    using namespace valfila;
    auto& u = gUtil();
    auto recortada = [&](int col) { return vb::Trim(g_.TextMatrix(fila, col)); };
    f.Agregar(QStringLiteral("IdArticulo"), Texto(articuloAlineado));
    // Stored as typed: its length was checked against the column before the posting began.
    f.Agregar(QStringLiteral("Descripcion"), Texto(recortada(A::Descripcion)));
    ceder();
    if (!validarCodigo(fila, QStringLiteral("Lote"), lote_, 25, {}, {}, {}) ||
        !validarCodigo(fila, QStringLiteral("Serie"), serie_, 25, {}, {}, {}) ||
        !validarCodigoLote(fila, QStringLiteral("Lote"), lote_) || !validarCodigoLote(fila, QStringLiteral("Serie"), serie_))
        return false;
    // A serial is one unit: named twice on serial lines going the same way in one posting, the second is
    // refused.
    if (!vb::Trim(serie_).isEmpty() && ValorLogico(recortada(A::AuxPideSerie), true) &&
        !seriesPosteadas_.insert(QString::number(signo_) + QLatin1Char('|') + articuloAlineado.toUpper() +
                                 QLatin1Char('|') + vb::Trim(serie_).toUpper())
             .second)
        return rechazarCelda(fila, QStringLiteral("Serie"),
                             QStringLiteral("repite la serie \"%1\": una serie es una sola unidad y se mueve una vez")
                                 .arg(vb::Trim(serie_)));
    f.Agregar(QStringLiteral("NroLote"), TextoONulo(lote_));

    QString controlado = recortada(A::ControladoPor);
    if (controlado.isEmpty()) controlado = vb::Trim(u.QuitarCaracteres(recortada(A::Lote_Aduana), QStringLiteral("'")));
    if (controlado.isEmpty()) controlado = vb::Trim(u.QuitarCaracteres(vb::Trim(a_.Aduana), QStringLiteral("'")));
    f.Agregar(QStringLiteral("ControladoPor"), Texto(controlado));
    QString origen = recortada(A::Lote_Origen);
    if (origen.isEmpty()) origen = vb::Trim(a_.LoteOrigen);
    if (!origen.isEmpty()) f.Agregar(QStringLiteral("IdOrigen"), codigos_.origen(origen, 4));
    f.Agregar(QStringLiteral("NroSerie"), TextoONulo(serie_));
    const QString unidad = recortada(A::Unidad);
    f.Agregar(QStringLiteral("IdUnidad"), unidad.isEmpty() ? Nulo() : codigos_.unidad(unidad, 4));
    return true;
}

// The separator of a lot-serial pair, or a NUL, inside a lot or serial code would read back as another code
// (split in two, or cut); half of a character would be stored as "?".
bool PosteoStock::validarCodigoLote(int fila, const QString& celda, const QString& codigo) {
    if (codigo.contains(lotes::kSeparadorPar) || codigo.contains(QChar(0)))
        return rechazarCelda(fila, celda,
                             QStringLiteral("tiene \"%1\", con un carácter que un código de lote o serie no admite "
                                            "(el separador de lote y serie o el carácter nulo)")
                                 .arg(vb::Trim(QString(codigo).replace(QChar(0), QStringLiteral("\\0")))));
    if (lotes::TieneMedioCaracter(codigo))
        return rechazarCelda(fila, celda,
                             QStringLiteral("tiene medio carácter (una mitad de un par UTF-16 sin la otra), que no se "
                                            "puede guardar"));
    return true;
}

// Quantity: exactly what the item moves, in the line's unit.
double PosteoStock::agregarCantidadFila(int fila, bool hayLoteOSerie, FilaSql& f, double& cantidadUdItem,
                                        bool& itemConvertido) {
    using namespace valfila;
    auto& u = gUtil();
    auto recortada = [&](int col) { return vb::Trim(g_.TextMatrix(fila, col)); };
    const double cantidadLinea = numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad)).ToDouble();
    double cantidad = cantidadLinea;
    // A transfer's incoming row moves what its outgoing row moved, in the same unit.
    if (signo_ == 1 && !a_.EsTransferencia) {
        if (ValorLogico(recortada(A::AuxPideTalle), true) || vb::Trim(lote_).isEmpty() || !vb::Trim(serie_).isEmpty() ||
            itemDeLista_)
            cantidad = cantidadItem_;
    } else if (cantidadItem_ != 0 || hayLoteOSerie) {
        // A returned line (a negative quantity) keeps its base-unit quantity as a line going out does: left
        // unwritten, the row would store it beside a base-unit quantity of nothing.
        const QString factorTexto = recortada(A::AuxCoeficiente);
        const double factor = factorTexto.isEmpty() ? 1.0 : u.TextoADoble(factorTexto);
        const bool otraUnidad = !vb::IgualTexto(recortada(A::Unidad), recortada(A::UnidadBase)) && factor != 1.0;
        if (otraUnidad && itemDeLista_ && factor != 0.0) {
            // The item's quantity is in the base unit (as lots are kept): the line unit gets its share.
            cantidad = cantidadItem_ / factor;
            cantidadUdItem = cantidadItem_;
            itemConvertido = true;
            escribirCelda(fila, A::CantidadUdBase, vb::CStr(cantidadItem_));
        } else if (!otraUnidad) {
            cantidad = cantidadItem_;
            escribirCelda(fila, A::CantidadUdBase, vb::CStr(cantidadItem_));
        }
    }
    posteadoLinea_ += cantidad;
    const double cantidadMovimiento = cantidad * signo_;
    f.Agregar(QStringLiteral("Cantidad"), Numero(cantidadMovimiento));
    cantidadItem_ = 0;
    ceder();
    return cantidadMovimiento;
}

// Base-unit quantity.
void PosteoStock::agregarCantidadUdBaseFila(int fila, bool cantidadPropia, double cantidadMovimiento,
                                            double cantidadUdItem, bool itemConvertido, FilaSql& f) {
    using namespace valfila;
    auto& u = gUtil();
    auto recortada = [&](int col) { return vb::Trim(g_.TextMatrix(fila, col)); };
    auto importe = [&](int col) { return numeros_.Importe(col, g_.TextMatrix(fila, col)); };
    escribirCelda(fila, A::UDEquiv, u.AlinearCodigo(recortada(A::UDEquiv), 4));
    if (recortada(A::UsaCantidadUdBase).isEmpty()) escribirCelda(fila, A::UsaCantidadUdBase, QStringLiteral("0"));
    const QString udBase = recortada(A::UnidadBase);
    if (ValorLogico(recortada(A::UsaCantidadUdBase), true)) {
        if (!udBase.isEmpty()) {
            f.Agregar(QStringLiteral("CantidadUD"), Importe(importe(A::CantidadUdBase) * signo_));
            f.Agregar(QStringLiteral("IdUnidadBase"), codigos_.unidadBase(udBase, 4));
        }
    } else if (confirmaEquivalencia_) {
        f.Agregar(QStringLiteral("CantidadUD"), Importe(importe(A::CantEquiv) * signo_));
        f.Agregar(QStringLiteral("IdUnidadBase"), codigos_.unidadBase(recortada(A::UDEquiv), 4));
    } else if (!udBase.isEmpty()) {
        f.Agregar(QStringLiteral("CantidadUD"), itemConvertido ? Numero(cantidadUdItem * signo_)
                                                : cantidadPropia ? Numero(cantidadMovimiento)
                                                                 : Importe(importe(A::CantidadUdBase) * signo_));
        f.Agregar(QStringLiteral("IdUnidadBase"), codigos_.unidadBase(udBase, 4));
    } else {
        f.Agregar(QStringLiteral("CantidadUD"), cantidadPropia ? Numero(cantidadMovimiento)
                                                               : Importe(importe(A::Cantidad) * signo_));
        f.Agregar(QStringLiteral("IdUnidadBase"), codigos_.unidadBase(recortada(A::Unidad), 4));
    }
}

// The supplier account, the motive, the prices and the cost.
void PosteoStock::agregarCuentaYPreciosFila(int fila, MaestroDeFila& maestro, FilaSql& f) {
    using namespace valfila;
    auto& u = gUtil();
    auto importe = [&](int col) { return numeros_.Importe(col, g_.TextMatrix(fila, col)); };
    cuentaMovimiento_ = vb::Trim(a_.Cuenta);
    if (vb::IgualTexto(cuentaMovimiento_, QStringLiteral("PorDefault"))) {
        const ArticuloDelPosteo* m = maestro();
        cuentaMovimiento_ = m ? m->cuentaProveedor : QString();
        if (cuentaMovimiento_.isEmpty()) cuentaMovimiento_ = QStringLiteral("NULL");
    }
    if (!vb::IgualTexto(vb::Trim(cuentaMovimiento_), QStringLiteral("NULL")))
        f.Agregar(QStringLiteral("CuentaProveedor"), Texto(cuentaMovimiento_));

    if (motivoDelGrid_)
        motivo_ = u.AlinearCodigo(u.QuitarCaracteres(g_.TextMatrix(fila, A::MotivoStock), QStringLiteral("'")), 4);
    f.Agregar(QStringLiteral("IdMotivoStock"), vb::Trim(motivo_).isEmpty() ? Nulo() : codigos_.motivo(motivo_, 4));
    f.Agregar(QStringLiteral("PrecioVenta"), Importe(importe(A::Importe)));
    f.Agregar(QStringLiteral("Importe_S_Iva"), Importe(importe(A::AuxPrecioSinIVA)));
    Moneda costo = importe(A::CostoUnitario);
    if (costo.EsCero()) {
        const ArticuloDelPosteo* m = maestro();
        costo = m ? m->costo : Moneda();
    }
    f.Agregar(QStringLiteral("Costo"), Importe(costo));
    f.Agregar(QStringLiteral("Impuestos"), Importe(importe(A::Impuestos) + importe(A::ITC)));
    f.Agregar(QStringLiteral("DtoItem"), Importe(importe(A::PorcDto)));
}

// The origin voucher, the VAT rates and the remaining columns of the row.
void PosteoStock::agregarOrigenEImpuestosFila(int fila, FilaSql& f) {
    using namespace valfila;
    auto celda = [&](int col) { return g_.TextMatrix(fila, col); };
    auto recortada = [&](int col) { return vb::Trim(g_.TextMatrix(fila, col)); };
    auto importe = [&](int col) { return numeros_.Importe(col, g_.TextMatrix(fila, col)); };
    auto numero = [&](int col) { return numeros_.Numero(col, g_.TextMatrix(fila, col)); };
    if (tcOrigenDelGrid_) tcOrigen_ = vb::Trim(celda(A::AuxCpteOrigen).left(4));
    f.Agregar(QStringLiteral("Tc_Origen"),
              vb::Trim(tcOrigen_).isEmpty() ? Nulo() : Texto(NormalizarTipoCpte(tcOrigen_)));
    if (cpteOrigenDelGrid_) {
        cpteOrigen_ = vb::Trim(celda(A::AuxCpteOrigen).mid(4, 13));
        cpteOrigenNulo_ = cpteOrigen_.isEmpty();
    }
    f.Agregar(QStringLiteral("IdComprobante_Origen"), cpteOrigenNulo_ ? Nulo() : Texto(cpteOrigen_));
    f.Agregar(QStringLiteral("Id_Origen"), Importe(importe(A::AuxIdCpteOrigen)));

    const Moneda tasa = importe(A::AuxTasaIVA);
    const qint32 exento = static_cast<qint32>(std::llround(importe(A::AuxEsExento).ToDouble()));
    f.Agregar(QStringLiteral("IVARI"), empresaSinIva_                     ? Importe(Moneda())
                                       : tasa.EsCero() && exento != -1 ? Numero(c_.PIVA())
                                                                       : Importe(tasa));
    f.Agregar(QStringLiteral("IVARNI"), Importe(importe(A::TasaIVA2)));
    if (!vb::IgualTexto(vb::Trim(a_.IdTecnico), QStringLiteral("NULL")))
        f.Agregar(QStringLiteral("IdTecnico"), codigos_.tecnico(a_.IdTecnico, 4));
    if (recortada(A::AuxCoeficiente).isEmpty()) escribirCelda(fila, A::AuxCoeficiente, QStringLiteral("1"));
    f.Agregar(QStringLiteral("EQUIV_UDBASE"), numero(A::AuxCoeficiente));
    f.Agregar(QStringLiteral("IDINSERT"), numero(A::IdInsert));
    f.Agregar(QStringLiteral("IDRELVANTA"), numero(A::IdRelvanta));
    f.Agregar(QStringLiteral("Oferta"), numero(A::Oferta));
    f.Agregar(QStringLiteral("IdVendedor"), Texto(a_.IdVendedor));
    f.Agregar(QStringLiteral("Importe_Ud"), numero(A::ImporteUd));
    f.Agregar(QStringLiteral("Ud_Pr"), codigos_.udPrecio(celda(A::UdPrecio), 4));
    f.Agregar(QStringLiteral("UNEGOCIO"), codigos_.unegocio(gUnidadNegocio, 4));
    f.Agregar(QStringLiteral("ARTMONEDA"), codigos_.moneda(QStringLiteral("1"), 4));
    f.Agregar(QStringLiteral("ARTCOTIZACION"), ValorFila::Entero(1));
    f.Agregar(QStringLiteral("EnComodato"), numero(A::EnComodato));
    if (!hayComodato_ && vb::Val(celda(A::EnComodato)) == 1) hayComodato_ = true;
}

void PosteoStock::agregarFila(FilaSql&& f) {
    if (FilasEnlazadas) Sentencias.emplace_back(Filas.Guardar(f, QStringLiteral("V_MV_STOCK")));
    else Sentencias.emplace_back(f.Insert(QStringLiteral("V_MV_STOCK")));
}

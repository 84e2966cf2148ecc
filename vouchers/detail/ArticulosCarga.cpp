#include "vouchers/detail/ArticulosCarga.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "framework/Varios.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/detail/CantidadesCarga.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

namespace A = GrillaArticulos;

namespace {

// Right-aligned codes are equal exactly when their trimmed texts are.
QString ClaveArticulo(const QString& codigo) { return vb::Trim(codigo).toCaseFolded(); }
QString ClaveLista(const QString& lista) { return vb::Trim(lista).toCaseFolded(); }

QString Logico(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

constexpr long kBlanco = 255 + 256 * 255 + 65536 * 255;

}  // namespace

void DatosArticulosCarga::Leer(const QString& tabla, const QString& condicion, const QVariantList& clave,
                               bool conListas) {
    auto& datos = gDatos();
    const QString articulos = QStringLiteral(" IN (SELECT IdArticulo FROM ") + tabla + condicion + QStringLiteral(")");
    Recordset rs;
    // The article type is read by its key, IdTipo.
    datos.ObtenerRecordset(
        QStringLiteral("SELECT A.IDARTICULO, A.presentacion, A.Exento, A.USASERIE, A.USALOTE, A.Perecedero, "
                       "A.UsaTalle, A.PideEquivalencia, A.pesable, A.codigobarra, A.PIDEMEDIDAS, T.Descripcion "
                       "FROM V_MA_ARTICULOS A LEFT JOIN V_TA_TipoArticulo T ON T.IdTipo = A.idtipo "
                       "WHERE A.IDARTICULO") + articulos,
        clave, rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        MaestroArticulo m{rs.Valor(1), rs.Valor(2), rs.Valor(3), rs.Valor(4), rs.Valor(5), rs.Valor(6),
                          rs.Valor(7), rs.Valor(8), rs.Valor(9), rs.Valor(10), rs.Texto(11)};
        maestros_.insert(ClaveArticulo(rs.Texto(0)), m);
    }
    if (!conListas) return;
    datos.ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, IDLISTA, CONIVA FROM VT_MA_PRECIOS_ARTICULOS "
                                          "WHERE TIPOLISTA = 'V' AND IDARTICULO") + articulos,
                           clave, rs);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString k = ClaveArticulo(rs.Texto(0)) + QChar(0x1f) + ClaveLista(rs.Texto(1));
        if (!conIva_.contains(k)) conIva_.insert(k, BanderaDeBase(rs.Valor(2)));
    }
}

const MaestroArticulo* DatosArticulosCarga::Maestro(const QString& articulo) const {
    auto it = maestros_.constFind(ClaveArticulo(articulo));
    return it == maestros_.constEnd() ? nullptr : &*it;
}

std::optional<bool> DatosArticulosCarga::ConIva(const QString& articulo, const QString& lista) const {
    auto it = conIva_.constFind(ClaveArticulo(articulo) + QChar(0x1f) + ClaveLista(lista));
    if (it == conIva_.constEnd()) return std::nullopt;
    return *it;
}

// ---------------------------------------------------------------------------------------------

// A row has some 60 cells, each written a few times: the place of each column is kept instead of searched.
int FilaArticulo::Lugar(int columna) const {
    if (columna >= 0 && size_t(columna) < lugares_.size()) return lugares_[columna];
    if (columna < 0)
        for (size_t i = 0; i < celdas_.size(); ++i)
            if (celdas_[i].first == columna) return int(i);
    return -1;
}

void FilaArticulo::Poner(int columna, const QString& texto) {
    if (const int i = Lugar(columna); i >= 0) {
        celdas_[i].second = texto;
        return;
    }
    if (columna >= 0) {
        if (size_t(columna) >= lugares_.size()) lugares_.resize(columna + 1, -1);
        lugares_[columna] = int(celdas_.size());
    }
    celdas_.emplace_back(columna, texto);
}

bool FilaArticulo::Puesta(int columna) const { return Lugar(columna) >= 0; }

QString FilaArticulo::Texto(int columna) const {
    const int i = Lugar(columna);
    return i >= 0 ? celdas_[i].second : QString();
}

void FilaArticulo::Escribir(FlexGrid& g, int fila) const {
    for (const auto& [c, t] : celdas_) g.TextMatrix(fila, c, t);
    for (int c : blancas_) {
        g.Col(c);
        g.Row(fila);
        g.CellForeColor(kBlanco);
    }
}

// ---------------------------------------------------------------------------------------------

QVariant CamposRegistro::Valor(const char* campo) const {
    auto it = indices_.constFind(campo);
    if (it == indices_.constEnd()) it = indices_.insert(campo, rs_.IndiceCampo(QString::fromLatin1(campo)));
    return rs_.Valor(*it);
}

FilaArticulo ArmarFilaArticulo(const CamposRegistro& rs, const ContextoArticulo& ctx, LineaArticulo& linea) {
    auto& u = gUtil();
    auto valor = [&](const char* campo) { return rs.Valor(campo); };
    auto copia = [&](const char* campo) { return vb::Trim(u.ValorCampo(valor(campo))); };
    // A stored amount times the voucher's rate: the rate multiplies, nothing divides; a NULL is an error.
    auto convertido = [&](const char* campo) {
        return (Moneda::DesdeTexto(copia(campo)) * *ctx.Cotizacion).ToString();
    };
    auto importe = [&](const char* campo) { return ctx.Cotizacion ? convertido(campo) : copia(campo); };

    FilaArticulo f;
    // Identity and quantity.
    const QString articulo = copia("IdArticulo");
    f.Poner(A::Articulo, articulo);
    f.Poner(A::Descripcion, copia("Descripcion"));
    f.Poner(A::Unidad, copia("IdUnidad"));
    f.Poner(A::UnidadCopia, copia("IdUnidad"));
    f.Poner(A::AuxSecuenciaOrigen, copia("Secuencia"));
    const double almacenada = linea.Cantidad;
    f.Poner(A::Cantidad, CantidadACargar(ctx.tc, ctx.InvierteSigno, linea));
    const double cargada = u.TextoADoble(f.Texto(A::Cantidad));
    // Units, unit price, VAT-inclusive price, sales-only cells.
    f.Poner(A::UDEquiv, copia("IdUnidadBase"));
    f.Poner(A::CantEquiv, copia("CantidadUd"));
    f.Poner(A::Importe, importe("Importe"));
    if (!valor("Exento").isNull() && !BanderaDeBase(valor("Exento")) && ctx.LetraB)
        f.Poner(A::AuxPrecioConIVA, f.Texto(A::Importe));
    if (!ctx.EsCompras) {
        f.Poner(A::PorcDto, copia("PorcDto"));
        f.Poner(A::Lista, copia("IdLista"));
        f.Poner(A::EnComodato, ctx.EnComodato ? QStringLiteral("1") : QStringLiteral("0"));
        if (ctx.PideDeposito) f.Poner(A::Deposito, copia("IdDeposito"));
    }
    // Article master.
    const MaestroArticulo* m = ctx.Datos ? ctx.Datos->Maestro(articulo) : nullptr;
    if (m) {
        f.Poner(A::DescripcionTipoArticulo, m->DescripcionTipo);
        f.Poner(A::Presentacion, vb::Trim(u.ValorCampo(m->Presentacion)));
        f.Poner(A::AuxEsExento, Logico(BanderaDeBase(m->Exento)));
        f.Poner(A::AuxPideSerie, Logico(BanderaDeBase(m->UsaSerie)));
        f.Poner(A::AuxPidelote, Logico(gAsignacionAutomaticaDeLoteING || BanderaDeBase(m->UsaLote)));
        f.Poner(A::Auxesperecedero, Logico(BanderaDeBase(m->Perecedero)));
        f.Poner(A::AuxCoeficiente, QStringLiteral("1"));
        f.Poner(A::AuxTipoCoeficiente, QStringLiteral("*"));
        f.Poner(A::AuxPideTalle, Logico(BanderaDeBase(m->UsaTalle)));
        f.Poner(A::AuxPideEquivalencia, Logico(BanderaDeBase(m->PideEquivalencia)));
        f.Poner(A::UsaCantidadUdBase, Logico(BanderaDeBase(m->Pesable)));
        f.Poner(A::CodigoBarras, vb::Trim(u.ValorCampo(m->CodigoBarra)));
    }
    // Equivalence to the base unit, base unit, the line's own presentation.
    const QVariant equivalencia = valor(ctx.EsCompras ? "Equiv_UDBase" : "CantidadUd");
    const QVariant unidad = valor("IdUnidad"), base = valor("IdUnidadBase");
    if (equivalencia.isNull())
        f.Poner(A::AuxCoeficiente, QStringLiteral("1"));
    else if (!unidad.isNull() && !base.isNull() && !vb::IgualTexto(unidad.toString(), base.toString()))
        f.Poner(A::AuxCoeficiente, vb::Trim(u.ValorCampo(equivalencia)));
    f.Poner(A::UnidadBase, base.isNull() ? f.Texto(A::Unidad) : copia("IdUnidadBase"));
    if (!valor("Presentacion").isNull()) f.Poner(A::Presentacion, copia("Presentacion"));
    // Cost, net price, taxes, total.
    f.Poner(A::CostoUnitario, importe("Costo"));
    f.Poner(A::AuxPrecioSinIVA, importe("Importe_S_IVA"));
    f.Poner(A::Impuestos, importe("Impuestos"));
    f.Poner(A::ITC, ctx.Cotizacion ? (u.TextoAImporte(copia("iTC")) * *ctx.Cotizacion).ToString() : copia("iTC"));
    f.Poner(A::Total, importe("Total"));
    if (!ctx.Cotizacion && !ctx.EsCompras && !valor("IdLista").isNull()) {
        const std::optional<bool> conIva = ctx.Datos ? ctx.Datos->ConIva(articulo, copia("IdLista")) : std::nullopt;
        f.Poner(A::AuxListaConIVA, Logico(conIva.value_or(false)));
        const QVariant sinIva = valor("Importe_S_IVA"), precio = valor("Importe");
        const QVariant total = valor("Total"), totalFinal = valor("TotalFinal");
        if (conIva.value_or(false) && !sinIva.isNull() && !precio.isNull() && !total.isNull() &&
            !totalFinal.isNull() && u.TextoAImporte(u.ValorCampo(sinIva)) == u.TextoAImporte(u.ValorCampo(precio)) &&
            u.TextoAImporte(u.ValorCampo(totalFinal)) > u.TextoAImporte(u.ValorCampo(total))) {
            f.Poner(A::Total, copia("TotalFinal"));
            // A line of no quantity has no unit price to work out: it keeps the stored one.
            if (almacenada != 0)
                f.Poner(A::Importe, FmtMoneda((u.TextoAImporte(copia("TotalFinal")) / Moneda::DesdeDouble(almacenada))
                                                  .ToString(),
                                              DecimalesMoneda::Configurados));
        }
    }
    // The total follows the quantity loaded, not the whole stored one.
    if (almacenada != 0 && cargada != almacenada) {
        const Moneda total = u.TextoAImporte(f.Texto(A::Total));
        // Its share exactly: total x loaded / stored, rounded once.
        const Moneda parte = Moneda::Cociente(static_cast<__int128>(total.Diezmilesimos()) *
                                                  Moneda::DesdeDouble(std::abs(cargada)).Diezmilesimos(),
                                              Moneda::DesdeDouble(std::abs(almacenada)).Diezmilesimos());
        f.Poner(A::Total, parte.ToString());
    }
    // Lots and serials (an order has none yet), the line's own exempt flag.
    if (!vb::IgualTexto(vb::Trim(ctx.tc), QStringLiteral("NP"))) {
        f.Poner(A::AuxNroLote, copia("Nro_Lote"));
        f.Poner(A::AuxNroSerie, copia("Nro_Serie"));
        f.Poner(A::Lote_Aduana, copia("ControladoPor"));
        f.Poner(A::Lote_Origen, copia("IdOrigen"));
    }
    f.Poner(A::AuxEsExento, Logico(BanderaDeBase(valor("Exento"))));
    // VAT rate, or the purchase list price and supplier code.
    if (!ctx.EsCompras) {
        f.Poner(A::AuxTasaIVA, copia("AlicIVA"));
    } else {
        if (!valor("Precio_Lista").isNull())
            f.Poner(A::PrecioListaCompra, ctx.Cotizacion ? convertido("Precio_Lista") : u.ValorCampo(valor("Precio_Lista")));
        f.Poner(A::CodigoProveedor, u.ValorCampo(valor("CodigoArtProveedor")));
    }
    // Visible total: the line total plus the internal taxes and ITC of the whole quantity.
    {
        const double q = cargada;
        const double t = u.TextoAImporte(f.Texto(A::Total)).ToDouble();
        const double i = u.TextoAImporte(f.Texto(A::Impuestos)).ToDouble();
        const double itc = u.TextoAImporte(f.Texto(A::ITC)).ToDouble();
        const double s = u.TextoADoble(vb::CStr(q * i + t));
        f.Poner(A::TotalVisible, vb::CStr(q * itc + s));
    }
    // Still to apply: what the quantity cell holds when signs are reversed, else stored less deducted.
    f.Poner(A::AuxRestoPorAplicar, ctx.InvierteSigno ? f.Texto(A::Cantidad)
                                                     : vb::CStr(linea.Cantidad - linea.CantidadDescontar));
    f.Poner(A::NumeroCpteFuente, vb::Trim(ctx.SucNroLetra));
    // Lumber trade: measures and price per price unit.
    if (!ctx.EsCompras && gMaderera) {
        QString pide = m ? vb::Trim(u.ValorCampo(m->PideMedidas)) : QString();
        if (pide.isEmpty()) pide = QStringLiteral("FALSO");
        const bool medidas = ValorLogico(pide, true);
        f.Poner(A::PideMedidas, medidas ? QStringLiteral("1") : QStringLiteral("0"));
        if (medidas) {
            f.Poner(A::Espesor, copia("ESPESOR"));
            f.Poner(A::Ancho, copia("Ancho"));
            if (vb::IgualTexto(f.Texto(A::Unidad), gMadTiras))
                f.Poner(A::AuxCoeficiente, copia("Equiv_UDBase"));
            else
                f.Blanquear(A::AuxCoeficiente);
        } else {
            f.Blanquear(A::Espesor);
            f.Blanquear(A::Ancho);
            f.Blanquear(A::AuxCoeficiente);
        }
        f.Poner(A::UdPrecio, copia("Ud_Pr"));
        f.Poner(A::ImporteUd, ctx.Cotizacion ? convertido("Importe_Ud") : copia("Importe_Ud"));
    }
    // A weighed article carries its quantity in the base unit as well, from the factor as the lumber
    // measures leave it.
    if (f.Texto(A::UsaCantidadUdBase) == QLatin1String("-1"))
        f.Poner(A::CantidadUdBase, vb::CStr(cargada * u.TextoADoble(f.Texto(A::AuxCoeficiente))));
    return f;
}

// ---------------------------------------------------------------------------------------------
// Merging repeated lumber lines
// ---------------------------------------------------------------------------------------------

namespace {
// Lines merge only when these all match: the article, its unit, section and price per price unit, and
// what makes two lines different goods or prices (list, deposit, discount, exempt flag, VAT rate, lots
// and serials).
constexpr int kClaveFusion[] = {A::Articulo, A::Unidad,   A::Espesor,     A::Ancho,      A::ImporteUd,
                                A::Lista,    A::Deposito, A::PorcDto,     A::AuxEsExento, A::AuxTasaIVA,
                                A::AuxNroLote, A::AuxNroSerie};

// The quantities of a line's lots (the list parallel to its lots), read as a posting reads them; nothing
// when the line has no such list that adds up to its quantity: serials (a serial line, or a lot-serial
// pair with a serial), a list of another length, an item that is no quantity, or a sum that is not the line's.
std::optional<std::vector<Moneda>> CantidadesDeLotes(const std::function<QString(int)>& texto, const Moneda& cantidad) {
    if (ValorLogico(vb::Trim(texto(A::AuxPideSerie)), true)) return std::nullopt;
    const QStringList lotes = ClsCmnCptes::ItemsSerieLote(texto(A::AuxNroLote));
    const QStringList cantidades = ClsCmnCptes::ItemsSerieLote(texto(A::AuxNroSerie));
    if (lotes.isEmpty() || lotes.size() != cantidades.size()) return std::nullopt;
    std::vector<Moneda> r;
    Moneda suma;
    for (qsizetype k = 0; k < lotes.size(); ++k) {
        if (!vb::Trim(lotes[k].section(QChar(255), 1)).isEmpty()) return std::nullopt;
        const QString q = vb::Trim(cantidades[k]);
        const std::optional<Moneda> m = q.isEmpty() ? std::optional(Moneda()) : Moneda::LeerTextoExacto(q);
        if (!m) return std::nullopt;
        r.push_back(*m);
        suma = suma + *m;
    }
    if (suma != cantidad) return std::nullopt;
    return r;
}
}  // namespace

QString FusionLineas::Clave(const std::function<QString(int)>& texto) {
    QString k;
    for (int c : kClaveFusion) k += vb::Trim(texto(c)).toCaseFolded() + QChar(0x1f);
    return k;
}

void FusionLineas::Indexar() {
    indexada_ = true;
    for (int i = 1; i < g_.Rows(); ++i) Agregada(i);
}

void FusionLineas::Agregada(int fila) {
    if (!indexada_) return;   // indexed on first use, from the grid as it then stands
    const QString codigo = vb::Trim(g_.TextMatrix(fila, A::Articulo));
    if (codigo.isEmpty()) return;
    const QString k = Clave([&](int c) { return g_.TextMatrix(fila, c); });
    if (!filas_.contains(k)) filas_.insert(k, fila);
}

bool FusionLineas::Fusionar(const FilaArticulo& n) {
    if (!indexada_) Indexar();
    if (vb::Trim(n.Texto(A::Articulo)) == QLatin1String("*")) return false;
    auto it = filas_.constFind(Clave([&](int c) { return n.Texto(c); }));
    if (it == filas_.constEnd()) return false;
    const int i = *it;
    auto& u = gUtil();
    auto di = [&](int c) { return u.TextoADoble(g_.TextMatrix(i, c)); };
    auto dn = [&](int c) { return u.TextoADoble(n.Texto(c)); };
    auto mi = [&](int c) { return u.TextoAImporte(g_.TextMatrix(i, c)); };
    auto mn = [&](int c) { return u.TextoAImporte(n.Texto(c)); };
    // Lines with lots or serials merge only when the merged row's lot quantities add up to its quantity: each
    // line's lots carry quantities that add up to its own, and the merged row takes their sums, lot by lot.
    // Otherwise the line stays a row of its own.
    QString cantidadesLotes;
    if (!vb::Trim(n.Texto(A::AuxNroLote)).isEmpty() || !vb::Trim(n.Texto(A::AuxNroSerie)).isEmpty()) {
        const auto ci = CantidadesDeLotes([&](int c) { return g_.TextMatrix(i, c); }, mi(A::Cantidad));
        const auto cn = CantidadesDeLotes([&](int c) { return n.Texto(c); }, mn(A::Cantidad));
        if (!ci || !cn || ci->size() != cn->size()) return false;
        for (size_t k = 0; k < ci->size(); ++k) cantidadesLotes += QLatin1Char('|') + ((*ci)[k] + (*cn)[k]).ToString();
        cantidadesLotes += QLatin1Char('|');
    }
    // Every merged cell is worked out before the row is touched: a sum out of range leaves the earlier row
    // as it was, so the line is left out whole and a retry merges it once.
    FilaArticulo fusionada;
    const Moneda qi = mi(A::Cantidad), qn = mn(A::Cantidad), q = qi + qn;
    const double dqi = qi.ToDouble(), dqn = qn.ToDouble(), dq = q.ToDouble();
    // An amount weighed by the two quantities, exact.
    auto pesado = [&](int c) { return (mi(c) * qi + mn(c) * qn) / q; };
    // With quantities that cancel out there is nothing to weigh by: the earlier row's unit values stay.
    if (!q.EsCero()) {
        const double largo = (di(A::AuxCoeficiente) * dqi + dn(A::AuxCoeficiente) * dqn) / dq;
        fusionada.Poner(A::AuxCoeficiente, vb::CStr(largo));
        fusionada.Poner(A::LargoAnt, u.TextoAImporte(vb::CStr(largo)).ToString());
        const Moneda precio = pesado(A::Importe);
        fusionada.Poner(A::Importe, precio.ToString());
        // The VAT-inclusive price is weighed like the price it came from.
        if (!vb::Trim(g_.TextMatrix(i, A::AuxPrecioConIVA)).isEmpty() || n.Puesta(A::AuxPrecioConIVA))
            fusionada.Poner(A::AuxPrecioConIVA, pesado(A::AuxPrecioConIVA).ToString());
        for (int c : {int(A::CostoUnitario), int(A::Impuestos), int(A::ITC)}) fusionada.Poner(c, pesado(c).ToString());
        fusionada.Poner(A::AuxPrecioSinIVA, precio.ToString());
    }
    fusionada.Poner(A::CantEquiv, (mn(A::CantEquiv) + mi(A::CantEquiv)).ToString());
    fusionada.Poner(A::Cantidad, q.ToString());
    if (!cantidadesLotes.isEmpty()) fusionada.Poner(A::AuxNroSerie, cantidadesLotes);
    fusionada.Poner(A::Total, (mn(A::Total) + mi(A::Total)).ToString());
    fusionada.Poner(A::TotalVisible, (mn(A::TotalVisible) + mi(A::TotalVisible)).ToString());
    fusionada.Poner(A::AuxRestoPorAplicar, vb::CStr(di(A::AuxRestoPorAplicar) + dn(A::AuxRestoPorAplicar)));
    // The quantity in the base unit follows the fusionada quantity and length, as a single line's would.
    if (g_.TextMatrix(i, A::UsaCantidadUdBase) == QLatin1String("-1"))
        fusionada.Poner(A::CantidadUdBase,
                     vb::CStr(dq * (fusionada.Puesta(A::AuxCoeficiente) ? u.TextoADoble(fusionada.Texto(A::AuxCoeficiente))
                                                                      : di(A::AuxCoeficiente))));
    fusionada.Escribir(g_, i);
    ultima_ = i;
    return true;
}

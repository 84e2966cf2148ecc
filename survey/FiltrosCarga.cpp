/*
 * Builds the SQL text of the bulk insertion's load filter from a FiltroCarga. Each non-empty code
 * list becomes one "column in (...)" condition of trimmed, column-aligned literals;
 * CondicionesFiltroCarga gathers them in a fixed order, and WhereFiltroCarga joins them into a
 * where clause. ListasDeSeleccion reads the price lists a selector code stands for.
 * SeleccionFiltroCarga adds list and sale-type conditions to the filter's, so the full and
 * code-only selections return the same rows.
 */
#include "survey/FiltrosCarga.h"

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Errores.h"
#include "core/Vb.h"

namespace {

// Matches no row: a list whose items were all empty.
const QString kNingunaFila = QStringLiteral("1 = 0");

// "<columna> in (<literales>)" over the non-empty codes, each aligned to `ancho` (0: as typed).
QString CondicionCodigos(const QString& columna, const QStringList& codigos, int ancho) {
    QStringList literales;
    for (const QString& c : codigos) {
        const QString codigo = vb::Trim(c);
        if (codigo.isEmpty())
            continue;
        // Codes are compared as stored, so a brand typed " 7" is trimmed and then aligned to
        // AnchoMarca (4) characters before quoting; a width of 0 keeps the trimmed code unchanged.
        const QString almacenado = ancho > 0 ? gUtil().AlinearCodigo(codigo, ancho) : codigo;
        literales << AccesoDatos::ValorSql(almacenado, MarcaSql::Texto);
    }
    // A list holding only blanks (e.g. {"", " "}) yields "1 = 0" instead of no condition, so an
    // empty entry matches no article rather than every article.
    if (literales.isEmpty())
        return kNingunaFila;
    return columna + QStringLiteral(" in (") + literales.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString CondicionEspecial(const FiltroCarga& f) {
    const QString columna = vb::Trim(f.ColumnaEspecial);
    // The column name is pasted into the SQL unquoted, so anything that is not a plain SQL name
    // stops the whole build with ErrorVB 5.
    if (!ListaSeleccion::EsNombreSql(columna))
        throw ErrorVB(5, QStringLiteral("Columna del filtro especial no válida: ") + f.ColumnaEspecial, 0,
                      QStringLiteral("CondicionesFiltroCarga"));
    QStringList literales;
    for (const QString& item : f.Especiales) {
        const QString numero = vb::Trim(item);
        if (!numero.isEmpty())
            literales << AccesoDatos::ValorSql(numero, MarcaSql::Numero);   // refuses what is no number
    }
    if (literales.isEmpty())
        return kNingunaFila;
    return columna + QStringLiteral(" in (") + literales.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

// SinComodato counts as a condition, and a list of blank items is non-empty, so such a filter is
// not Vacio even though it may match nothing.
bool FiltroCarga::Vacio() const {
    return Familias.isEmpty() && Marcas.isEmpty() && Proveedores.isEmpty() && Rubros.isEmpty() &&
           Articulos.isEmpty() && Especiales.isEmpty() && !SinComodato;
}

QStringList CondicionesFiltroCarga(const FiltroCarga& f) {
    QStringList c;
    // Push order fixes the condition order; a list with no items adds nothing at all.
    if (!f.Especiales.isEmpty())
        c << CondicionEspecial(f);
    if (!f.Familias.isEmpty())
        c << CondicionCodigos(QStringLiteral("V_MA_ARTICULOS.idfamilia"), f.Familias, 0);
    if (!f.Marcas.isEmpty())
        c << CondicionCodigos(QStringLiteral("V_MA_ARTICULOS.idtipo"), f.Marcas, FiltroCarga::AnchoMarca);
    if (!f.Proveedores.isEmpty())
        c << CondicionCodigos(QStringLiteral("V_MA_ARTICULOS.cuentaproveedor"), f.Proveedores, 0);
    if (!f.Rubros.isEmpty())
        c << CondicionCodigos(QStringLiteral("V_MA_ARTICULOS.IdRubro"), f.Rubros, FiltroCarga::AnchoRubro);
    if (!f.Articulos.isEmpty())
        c << CondicionCodigos(QStringLiteral("V_MA_ARTICULOS.IDARTICULO"), f.Articulos, FiltroCarga::AnchoArticulo);
    if (f.SinComodato)
        c << QStringLiteral("(V_MA_ARTICULOS.EnComodato = 0 or V_MA_ARTICULOS.EnComodato is null)");
    return c;
}

QString WhereFiltroCarga(const FiltroCarga& filtro) {
    const QStringList c = CondicionesFiltroCarga(filtro);
    // The trailing space lets callers append more SQL directly; an empty filter adds nothing, so
    // SqlListaArticulosFiltro then lists every article.
    return c.isEmpty() ? QString() : QStringLiteral(" where ") + c.join(QStringLiteral(" and ")) + QLatin1Char(' ');
}

QString SqlListaArticulosFiltro(const FiltroCarga& filtro) {
    return QStringLiteral("SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS") + WhereFiltroCarga(filtro);
}

QStringList ListasDeSeleccion(AccesoDatos& datos, const QString& codigo) {
    // A blank selector returns no lists without querying.
    if (vb::Trim(codigo).isEmpty())
        return {};
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT IdLista FROM V_MA_PRECIOSCAB WHERE GRUPO = ") +
                               AccesoDatos::ValorSql(codigo, MarcaSql::Texto) + QStringLiteral(" AND TIPOLISTA = 'V'"),
                           rs);
    QStringList listas;
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString lista = rs.Texto(0);
        if (!vb::Trim(lista).isEmpty())
            listas << lista;
    }
    // The recordset is closed before the fallback, whatever it held.
    rs.Cerrar();
    // With no header whose GRUPO matches, the code itself is the single list, e.g. "12" gives
    // {"12"}, left for the caller to align.
    if (listas.isEmpty())
        listas << codigo;
    return listas;
}

namespace {

// The filter mode's selection with the given columns: the same rows whatever they are.
QString SeleccionFiltroCarga(const QString& columnas, const FiltroCarga& filtro, const QStringList& listas) {
    QStringList condiciones = CondicionesFiltroCarga(filtro);
    QStringList literales;
    for (const QString& l : listas)
        if (!vb::Trim(l).isEmpty())
            literales << AccesoDatos::ValorSql(l, MarcaSql::Texto);
    // The list condition is always added: with no usable list it is "1 = 0", so even an empty
    // filter then selects nothing.
    condiciones << (literales.isEmpty()
                        ? kNingunaFila
                        : QStringLiteral("v_ma_precios.idlista in (") + literales.join(QStringLiteral(", ")) +
                              QLatin1Char(')'));
    // Only sale rows take part; the where clause is never empty, because these two conditions are
    // always present.
    condiciones << QStringLiteral("v_ma_precios.tipolista = 'V'");
    return QStringLiteral("select ") + columnas +
           QStringLiteral(
               " from v_ma_precios inner join v_ma_articulos on v_ma_articulos.idarticulo = v_ma_precios.idarticulo "
               "left join v_ta_tipoarticulo on v_ma_articulos.idtipo = v_ta_tipoarticulo.idtipo where ") +
           condiciones.join(QStringLiteral(" and "));
}

}  // namespace

QString SqlArticulosFiltroCarga(const FiltroCarga& filtro, const QStringList& listas) {
    return SeleccionFiltroCarga(
        QStringLiteral("v_ma_articulos.idarticulo as IdArticulo, v_ma_articulos.cuentaproveedor as cuentaproveedor, "
                       "v_ma_articulos.descripcion as Descripcion, v_ma_articulos.presentacion as Presentacion, "
                       "v_ta_tipoarticulo.descripcion as marca, (v_ma_precios.Precio4) as Precio"),
        filtro, listas);
}

// Shares SeleccionFiltroCarga with SqlArticulosFiltroCarga, so the code-only read returns exactly
// the rows the full selection shows.
QString SqlCodigosFiltroCarga(const FiltroCarga& filtro, const QStringList& listas) {
    return SeleccionFiltroCarga(QStringLiteral("v_ma_articulos.idarticulo as IdArticulo"), filtro, listas);
}

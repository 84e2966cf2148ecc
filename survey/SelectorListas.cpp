/*
 * Encodes and decodes the lines of the price-list combo. Each line is a name, padding, and a
 * four-character mark that is a list code, the group mark or the no-list mark. CargarListasYGrupos
 * fills the combo from the sale lists with Armar, and Leer splits a line back into type, name and
 * code; Buscar and EntradaElegida both read entries through Leer. Stock groups come from four
 * configuration keys, and each group's combo position plus one is its number.
 */
#include "survey/SelectorListas.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "framework/Configuracion.h"
#include "platform/ControlesLista.h"
#include "core/Vb.h"

EntradaListaPrecios EntradaListaPrecios::Leer(const QString& entrada) {
    EntradaListaPrecios e;
    e.texto_ = entrada;
    // The mark is the last four characters. The name is everything before them, right-trimmed, and
    // empty when the line has four characters or fewer.
    const QString marca = vb::Right(entrada, 4);
    e.nombre_ = vb::RTrim(vb::Left(entrada, std::max<qsizetype>(0, entrada.size() - 4)));
    if (vb::IgualTexto(marca, MarcaGrupo)) {
        e.tipo_ = TipoEntradaLista::Grupo;
        // A group line carries its code at the start, in the first LargoCodigoGrupo characters.
        e.codigo_ = vb::Trim(vb::Left(entrada, LargoCodigoGrupo));
    } else if (vb::IgualTexto(marca, MarcaSinLista)) {
        e.tipo_ = TipoEntradaLista::SinLista;
    } else {
        e.codigo_ = vb::Trim(marca);
        // A blank mark counts as no list.
        e.tipo_ = e.codigo_.isEmpty() ? TipoEntradaLista::SinLista : TipoEntradaLista::Lista;
    }
    return e;
}

QString EntradaListaPrecios::Armar(const QString& nombre, const QString& idLista) {
    return nombre + vb::Space(AnchoRelleno) + idLista;
}

QString EntradaListaPrecios::CodigoListaAlineado() const {
    if (!EsLista())
        return QString();
    // Left-padded with blanks to four characters: "12" gives "  12"; longer codes are returned as
    // they are.
    return codigo_.size() >= 4 ? codigo_ : vb::Space(4 - codigo_.size()) + codigo_;
}

int EntradaListaPrecios::Buscar(const QStringList& entradas, TipoEntradaLista tipo, const QString& codigo) {
    const QString buscado = vb::Trim(codigo);
    for (int i = 0; i < entradas.size(); ++i) {
        const EntradaListaPrecios e = Leer(entradas.at(i));
        if (e.Tipo() != tipo)
            continue;
        // A no-list entry matches whatever code is asked for; other codes are compared trimmed.
        // Returns the first match, or -1 when there is none.
        if (tipo == TipoEntradaLista::SinLista || vb::IgualTexto(e.Codigo(), buscado))
            return i;
    }
    return -1;
}

QString GrupoStock::ClaveDepositos() const {
    if (Numero <= 0)
        return QString();
    return QStringLiteral("STOCK_GRUPO%1_DEPOSITOS").arg(Numero);
}

QStringList ClavesNombreGrupoStock() {
    QStringList r;
    // Groups 1 to 4 in combo order, so GrupoElegido's index plus one is the group number.
    for (int n = 1; n <= 4; ++n)
        r << QStringLiteral("STOCK_GRUPO%1_NOMBRE").arg(n);
    return r;
}

void CargarListasYGrupos(ComboBox& dpdLista, ComboBox& dpdGrupo) {
    dpdLista.Clear();
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdLista, nombre, Grupo FROM v_ma_preciosCab WHERE TIPOLISTA= 'V' "),
                              rs, 0, 1);
    // The window is not shown yet while it loads: nothing to repaint between the entries.
    for (; rs.HayFila(); rs.MoveNext())
        dpdLista.AddItem(EntradaListaPrecios::Armar(rs.Texto(QStringLiteral("Nombre")), rs.Texto(QStringLiteral("IdLista"))));
    rs.Cerrar();
    dpdLista.ListIndex(0);   // a table without sale rows fails here, before the stock groups

    for (const QString& clave : ClavesNombreGrupoStock())
        dpdGrupo.AddItem(Cfg(clave));
    dpdGrupo.ListIndex(0);
}

EntradaListaPrecios EntradaElegida(const ComboBox& dpdLista) {
    if (dpdLista.ListIndex() < 0)
        return EntradaListaPrecios();
    return EntradaListaPrecios::Leer(dpdLista.List(dpdLista.ListIndex()));
}

GrupoStock GrupoElegido(const ComboBox& dpdGrupo) {
    GrupoStock g;
    const int i = dpdGrupo.ListIndex();
    if (i < 0)
        return g;
    // The first item is group 1; with nothing selected, the group keeps its defaults.
    g.Numero = i + 1;
    g.Nombre = dpdGrupo.List(i);
    return g;
}

QStringList EntradasDe(const ComboBox& selector) {
    QStringList r;
    for (int i = 0; i < selector.ListCount(); ++i)
        r << selector.List(i);
    return r;
}

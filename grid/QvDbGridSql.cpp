/*
 * Builds and takes apart SQL text for a paged data grid. A scanner walks the text, skipping
 * literals, delimited names and comments, and tracks parenthesis depth. It reports words and
 * commas to callbacks, and the depth-zero helpers built on it find keywords, split lists and read
 * the parts of a SELECT. TablaEquivalencias records expression/alias pairs taken from " as " in a
 * column list and maps either way between them. Ordering helpers complete an ORDER BY with a key
 * and a tiebreaker, and the paging builders compose page, count and rowid-list queries per engine:
 * nested TOP/NOT IN by default, ROWNUM for Oracle, LIMIT/OFFSET for Sqlite. Last come condition
 * builders for text-contains and date filters.
 */
#include "grid/QvDbGridSql.h"

#include "core/AccesoDatos.h"
#include "core/Vb.h"

using namespace Qt::StringLiterals;

namespace QvDbGridSql {

namespace {

// Word characters are letters, digits and _ @ # $, so "@p1" or "#tmp" scan as a single word.
bool EsLetraPalabra(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Skips a literal or a delimited name that starts at i (quote character `abre`, closed by `cierra`,
// which is escaped by doubling). Returns the position after it.
qsizetype SaltarDelimitado(const QString& s, qsizetype i, QChar cierra) {
    const qsizetype n = s.size();
    // On entry i points at the opening character, which is skipped here.
    ++i;
    while (i < n) {
        if (s[i] == cierra) {
            // A doubled closer is an escaped character, not the end: in 'it''s' the pair is
            // stepped over and scanning goes on.
            if (i + 1 < n && s[i + 1] == cierra) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated literal or name runs to the end of the text.
    return n;
}

// Walks the text and calls `alVer(pos, largo, profundidad)` for every word, and `alSeparar(pos,
// profundidad)` for every comma, outside literals, delimited names and comments.
template <typename FPalabra, typename FComa>
void Recorrer(const QString& s, FPalabra alVer, FComa alSeparar) {
    const qsizetype n = s.size();
    // Parenthesis depth; words and commas inside literals or comments are never reported at any
    // depth.
    int prof = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'') {
            i = SaltarDelimitado(s, i, u'\'');
        } else if (c == u'"') {
            i = SaltarDelimitado(s, i, u'"');
        } else if (c == u'[') {
            i = SaltarDelimitado(s, i, u']');
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(s[i] == u'*' && s[i + 1] == u'/')) ++i;
            i = qMin(n, i + 2);
        } else if (c == u'(') {
            ++prof;
            ++i;
        } else if (c == u')') {
            // An unmatched ")" never drives the depth below zero.
            if (prof > 0) --prof;
            ++i;
        } else if (c == u',') {
            alSeparar(i, prof);
            ++i;
        } else if (EsLetraPalabra(c)) {
            const qsizetype ini = i;
            while (i < n && EsLetraPalabra(s[i])) ++i;
            // The word is reported only after its whole run of word characters is consumed.
            alVer(ini, i - ini, prof);
        } else {
            ++i;
        }
    }
}

// Position and length of one word inside the scanned text.
struct Palabra {
    qsizetype pos;
    qsizetype largo;
};

// For "SELECT COUNT(x) FROM t" this yields SELECT, COUNT, FROM and t; x sits at depth 1 and is
// left out.
std::vector<Palabra> PalabrasNivelCero(const QString& s) {
    std::vector<Palabra> r;
    Recorrer(
        s,
        [&](qsizetype pos, qsizetype largo, int prof) {
            if (prof == 0) r.push_back({pos, largo});
        },
        [](qsizetype, int) {});
    return r;
}

// The text cut at every comma of depth 0.
QStringList SepararNivelCero(const QString& s) {
    // For "a, f(b,c), d" the parts are "a", " f(b,c)" and " d", untrimmed; the comma inside f() is
    // at depth 1.
    QStringList partes;
    qsizetype desde = 0;
    Recorrer(
        s, [](qsizetype, qsizetype, int) {},
        [&](qsizetype pos, int prof) {
            if (prof == 0) {
                partes << s.mid(desde, pos - desde);
                desde = pos + 1;
            }
        });
    // The part after the last comma is always added, so text without commas, even empty text,
    // gives one part.
    partes << s.mid(desde);
    return partes;
}

bool EsBlanco(const QString& t) { return vb::Trim(t).isEmpty(); }

}  // namespace

// ---------------------------------------------------------------------------------------------

QString SinCorchetes(const QString& nombre) {
    QString t = nombre.trimmed();
    // Strips the outer brackets only when both ends have one, then undoes the doubling: "[a]]b]"
    // becomes "a]b".
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) t = t.mid(1, t.size() - 2).replace(u"]]"_s, u"]"_s);
    return t;
}

QString EntreCorchetes(const QString& nombre) {
    QString t = nombre;
    // Inverse of SinCorchetes: "a]b" becomes "[a]]b]".
    return u"["_s + t.replace(u"]"_s, u"]]"_s) + u"]"_s;
}

QStringList ItemsDeLista(const QString& lista) {
    QStringList r;
    for (const QString& item : SepararNivelCero(lista)) {
        const QString t = item.trimmed();
        // Items that are blank after trimming are dropped, so "a,,b" gives just a and b.
        if (!t.isEmpty()) r << t;
    }
    return r;
}

QString NombreDeItem(const QString& item) {
    const auto palabras = PalabrasNivelCero(item);
    for (auto it = palabras.rbegin(); it != palabras.rend(); ++it) {
        // Only a depth-zero AS counts and the last one wins: for "CONVERT(x AS int) AS [Total]"
        // the inner AS is at depth 1 and the result is "Total".
        if (vb::IgualTexto(item.mid(it->pos, it->largo), u"AS"_s)) return SinCorchetes(item.mid(it->pos + it->largo));
    }
    // Without an AS the whole item is the name, with its brackets removed.
    return SinCorchetes(item);
}

qsizetype BuscarPalabraClave(const QString& sql, const QString& palabra, qsizetype desde) {
    // The keyword may be several words; they must appear as consecutive depth-zero words starting
    // at or after desde.
    const QStringList partes = palabra.simplified().split(u' ');
    const auto palabras = PalabrasNivelCero(sql);
    for (size_t k = 0; k < palabras.size(); ++k) {
        if (palabras[k].pos < desde) continue;
        bool coincide = true;
        for (qsizetype j = 0; j < partes.size(); ++j) {
            const size_t idx = k + static_cast<size_t>(j);
            if (idx >= palabras.size() ||
                !vb::IgualTexto(sql.mid(palabras[idx].pos, palabras[idx].largo), partes[j])) {
                coincide = false;
                break;
            }
            if (j > 0) {
                const qsizetype fin = palabras[idx - 1].pos + palabras[idx - 1].largo;
                if (!sql.mid(fin, palabras[idx].pos - fin).trimmed().isEmpty()) {
                    coincide = false;
                    break;
                }
            }
        }
        if (coincide) return palabras[k].pos;
    }
    // Returns the position of the first word of the match, or -1 when there is none.
    return -1;
}

PartesSelect AnalizarSelect(const QString& sql) {
    PartesSelect r;
    const qsizetype n = sql.size();
    const qsizetype posFrom = BuscarPalabraClave(sql, u"FROM"_s);
    qsizetype desde = 0;
    if (posFrom >= 0) {
        r.tieneFrom = true;
        // Skips the four letters of FROM and then the whitespace before the table name.
        qsizetype i = posFrom + 4;
        while (i < n && sql[i].isSpace()) ++i;
        const qsizetype ini = i;
        while (i < n && !sql[i].isSpace()) {
            const QChar c = sql[i];
            if (c == u'[') {
                // Bracketed or quoted pieces are taken whole, so "[Mi tabla]" keeps its inner
                // space in the name.
                i = SaltarDelimitado(sql, i, u']');
            } else if (c == u'"') {
                i = SaltarDelimitado(sql, i, u'"');
            } else if (c == u'(' || c == u')' || c == u',' || c == u';') {
                break;
            } else {
                ++i;
            }
        }
        r.tabla = sql.mid(ini, i - ini).trimmed();
        desde = i;
    }
    // WHERE and ORDER BY are searched only after the table name. Example: "SELECT a FROM [T x]
    // WHERE b=1 ORDER BY a" gives tabla "[T x]", condicion "b=1" and ordenNatural " ORDER BY a".
    const qsizetype posWhere = BuscarPalabraClave(sql, u"WHERE"_s, desde);
    const qsizetype posOrder = BuscarPalabraClave(sql, u"ORDER BY"_s, desde);
    // A WHERE found only after ORDER BY is not taken as the condition.
    if (posWhere >= 0 && (posOrder < 0 || posWhere < posOrder)) {
        const qsizetype fin = posOrder >= 0 ? posOrder : n;
        // The offset of 5 skips the letters of WHERE.
        r.condicion = sql.mid(posWhere + 5, fin - posWhere - 5).trimmed();
    }
    if (posOrder >= 0) r.ordenNatural = u" "_s + sql.mid(posOrder);
    return r;
}

QString ConsultaCampos(const QString& sql) {
    // Text containing "exec " anywhere is returned unchanged.
    if (sql.contains(u"exec "_s, Qt::CaseInsensitive)) return sql;
    const qsizetype posOrder = BuscarPalabraClave(sql, u"ORDER BY"_s);
    // The ORDER BY part is always dropped: "SELECT DISTINCT a FROM t ORDER BY a" ends up as
    // "SELECT DISTINCT TOP 1 a FROM t ".
    const QString base = posOrder >= 0 ? sql.left(posOrder) : sql;
    const auto palabras = PalabrasNivelCero(base);
    size_t k = 0;
    while (k < palabras.size() && !vb::IgualTexto(base.mid(palabras[k].pos, palabras[k].largo), u"SELECT"_s)) ++k;
    // Without a depth-zero SELECT there is nowhere to insert TOP, so the text goes back without
    // its ordering.
    if (k >= palabras.size()) return base;
    qsizetype corte = palabras[k].pos + palabras[k].largo;
    if (k + 1 < palabras.size()) {
        const QString siguiente = base.mid(palabras[k + 1].pos, palabras[k + 1].largo);
        // An existing TOP is left as written.
        if (vb::IgualTexto(siguiente, u"TOP"_s)) return base;
        if (vb::IgualTexto(siguiente, u"DISTINCT"_s) || vb::IgualTexto(siguiente, u"ALL"_s))
            corte = palabras[k + 1].pos + palabras[k + 1].largo;
    }
    return base.left(corte) + u" TOP 1"_s + base.mid(corte);
}

// ---------------------------------------------------------------------------------------------

void TablaEquivalencias::Armar(const QString& sql) {
    // pares_ always ends with one empty pair: each alias found fills the last pair and then pushes
    // a new empty one.
    pares_.clear();
    pares_.push_back({});
    QString s = sql;
    qsizetype desde = 0;
    const QString como = u" as "_s;
    for (;;) {
        const qsizetype i = s.indexOf(como, desde, Qt::CaseInsensitive);
        if (i < 0) break;

        // The alias as written.
        const QString t = s.mid(i + como.size()).trimmed();
        QString aliasEscrito;
        // A bracketed alias runs to its first "]"; otherwise it ends at the first whitespace or
        // comma.
        if (t.startsWith(u'[')) {
            const qsizetype cierre = t.indexOf(u']');
            aliasEscrito = cierre >= 0 ? t.left(cierre + 1) : t;
        } else {
            qsizetype blanco = 0;
            while (blanco < t.size() && !t[blanco].isSpace()) ++blanco;
            const qsizetype coma = t.indexOf(u',');
            aliasEscrito = (coma >= 0 && coma < blanco) ? t.left(coma) : t.left(blanco);
        }
        QString alias = aliasEscrito;
        alias.remove(u',');
        // Aliases and expressions are stored bracketed, so "Nombre as Cliente" yields the pair
        // ("[Nombre]", "[Cliente]").
        if (!alias.contains(u'[')) alias = u"["_s + vb::Trim(alias) + u"]"_s;

        // The expression as written: the last word before " as ".
        const QString u = s.left(i + 1).trimmed();
        QString exprEscrita;
        if (u.endsWith(u']')) {
            exprEscrita = u.mid(u.lastIndexOf(u'['));
        } else {
            qsizetype ultimoBlanco = -1;
            for (qsizetype k = u.size() - 1; k >= 0; --k) {
                if (u[k].isSpace()) {
                    ultimoBlanco = k;
                    break;
                }
            }
            const qsizetype ultimaComa = u.lastIndexOf(u',');
            exprEscrita = ultimaComa > ultimoBlanco ? u.mid(ultimaComa + 1) : u.mid(ultimoBlanco + 1);
        }
        QString expr = exprEscrita;
        // Commas and parentheses around the word are removed, so "x)" and ",x" both give "[x]".
        expr.remove(u',').remove(u'(').remove(u')');
        if (!expr.contains(u'[')) expr = u"["_s + vb::Trim(expr) + u"]"_s;

        pares_.back() = {expr, alias};
        pares_.push_back({});

        // Remove what was read; when it does not stand joined in the text, go on after this " as ".
        const QString antes = s;
        // Each pass either shortens s and searches again from 0, or moves desde past this " as ",
        // so the loop ends. With "x  as y" (two spaces) the joined text "x as y" is not found and
        // the search moves on.
        s.replace(exprEscrita + como + aliasEscrito, u" "_s, Qt::CaseInsensitive);
        desde = (s == antes) ? i + como.size() : 0;
    }
}

// With equivalencia the lookup goes from expression to alias, otherwise from alias to expression.
// The comparison includes brackets, the first pair that matches wins, and an unknown campo comes
// back as it is.
QString TablaEquivalencias::EquiCampo(const QString& campo, bool equivalencia) const {
    for (const auto& par : pares_) {
        if (equivalencia) {
            if (vb::IgualTexto(par.expresion, campo)) return par.alias;
        } else {
            if (vb::IgualTexto(par.alias, campo)) return par.expresion;
        }
    }
    return campo;
}

QString TablaEquivalencias::ArmarCampos(QString lista) const {
    QString w = lista;
    // Items are split only on ", " (comma and space); a bare comma stays inside an item.
    w.replace(u", "_s, u"|"_s);
    w += u'|';
    while (!vb::Trim(w).isEmpty()) {
        const qsizetype barra = w.indexOf(u'|');
        const QString item = barra >= 0 ? w.left(barra) : w;
        const QString e = EquiCampo(item, false);
        if (!vb::IgualTexto(e, item) && !item.isEmpty())
            lista.replace(item, e + u" as "_s + item, Qt::CaseInsensitive);
        // After the last item w becomes empty, which ends the loop.
        w = barra >= 0 ? w.mid(barra + 1) : QString();
    }
    return lista;
}

// ---------------------------------------------------------------------------------------------

QStringList TerminosOrden(const QString& orderBy) {
    QStringList r;
    const qsizetype pos = BuscarPalabraClave(orderBy, u"ORDER BY"_s);
    if (pos < 0) return r;
    // Past the two words.
    qsizetype i = pos + 5;
    while (i < orderBy.size() && orderBy[i].isSpace()) ++i;
    // After the five letters of ORDER and the whitespace, the offset of 2 skips BY.
    i += 2;
    for (QString termino : SepararNivelCero(orderBy.mid(i))) {
        termino = termino.trimmed();
        if (termino.isEmpty()) continue;
        const qsizetype blanco = termino.lastIndexOf(u' ');
        if (blanco > 0) {
            const QString ultima = termino.mid(blanco + 1);
            // A trailing ASC or DESC is dropped: "ORDER BY [a] DESC, f(x,y)" gives "a" and
            // "f(x,y)".
            if (vb::IgualTexto(ultima, u"ASC"_s) || vb::IgualTexto(ultima, u"DESC"_s))
                termino = termino.left(blanco).trimmed();
        }
        r << SinCorchetes(termino);
    }
    return r;
}

QString OrdenTotal(const QString& orderBy, const QString& clave, const QString& desempate) {
    QString base;
    QStringList terminos;
    if (EsBlanco(orderBy)) {
        // A blank ordering starts a new clause, so a clave of "[Id]" gives " Order by [Id] ".
        base = u" Order by"_s;
    } else if (BuscarPalabraClave(orderBy, u"ORDER BY"_s) >= 0) {
        base = vb::RTrim(orderBy);
        terminos = TerminosOrden(orderBy);
    } else {
        return orderBy;   // not an ordering clause: sent as it stands, the database says what is wrong
    }
    auto agregar = [&](const QString& columna) {
        if (columna.isEmpty()) return;
        const QString nombre = SinCorchetes(columna);
        // Columns are compared without brackets, so "[Id]" is not added when "Id" is already
        // ordered.
        for (const auto& t : terminos)
            if (vb::IgualTexto(t, nombre)) return;
        base = vb::RTrim(base);
        // The first added column follows the keyword after a space; later ones are joined with a
        // comma, e.g. " ORDER BY [Nombre] DESC, [Id] ".
        base += terminos.isEmpty() ? u" "_s : u", "_s;
        base += columna;
        terminos << nombre;
    };
    agregar(clave);
    agregar(desempate);
    return base + u" "_s;
}

QString ArmarOrdenColumna(const QString& orderByActual, const QString& e, int sentido, int orden) {
    const QString d = sentido == 1 ? u" Asc "_s : u" Desc "_s;
    // When orden is not 2, or there is no current ordering, this column alone replaces the whole
    // ordering.
    if (orden != 2 || EsBlanco(orderByActual)) return u" Order by "_s + e + d;
    QString ob = orderByActual;
    for (const QString& dir : {u"Asc"_s, u"Desc"_s}) {
        // Removes the column in either direction under each spacing it can have. The form with a
        // trailing comma is tried first so that a leading term also loses its comma: " Order by
        // [A] Asc , [B] Desc " minus [A] leaves " Order by  [B] Desc ".
        const QString quitar[] = {e + u" "_s + dir + u" ,"_s, u", "_s + e + u" "_s + dir + u" "_s,
                                  u", "_s + e + u" "_s + dir, u" "_s + e + u" "_s + dir + u" "_s,
                                  u" "_s + e + u" "_s + dir};
        for (const auto& q : quitar) ob = vb::Replace(ob, q, QString(), vb::Comparacion::Texto);
    }
    // A comma is needed only when other terms remain after the removal.
    const QString sep = vb::IgualTexto(vb::Trim(ob), u"Order by"_s) ? u" "_s : u", "_s;
    return ob + sep + e + d;
}

// ---------------------------------------------------------------------------------------------

QString ArmarWhere(const QString& condicion, const QString& filtro) {
    const bool hayCondicion = !EsBlanco(condicion);
    const bool hayFiltro = !EsBlanco(filtro);
    if (hayCondicion && hayFiltro)
        return u" WHERE ("_s + condicion.trimmed() + u") AND ("_s + filtro.trimmed() + u")"_s;
    if (hayCondicion) return u" WHERE ("_s + condicion.trimmed() + u")"_s;
    if (hayFiltro) return u" WHERE ("_s + filtro.trimmed() + u")"_s;
    // When both are blank there is no WHERE at all; otherwise the result starts with a space.
    return {};
}

namespace {
qint64 FilasASaltar(const PedidoPagina& p) {
    // A page below 1 is treated as page 1; with tamano 50 and pagina 3 this gives 100 rows to
    // skip.
    const qint64 pagina = p.pagina < 1 ? 1 : p.pagina;
    return p.tamano * pagina - p.tamano;
}

QString CondicionesSubconsulta(const PedidoPagina& p) {
    QString s;
    // Extra conditions go into the outer derived table after the NOT IN; the filter is added there
    // only when filtroEnSubconsulta is set.
    if (p.filtroEnSubconsulta && !EsBlanco(p.filtro)) s += u" and ("_s + p.filtro.trimmed() + u")"_s;
    if (!EsBlanco(p.condicion)) s += u" and ("_s + p.condicion.trimmed() + u")"_s;
    return s;
}
}  // namespace

QString ArmarPaginacion(const PedidoPagina& p) {
    const QString where = ArmarWhere(p.condicion, p.filtro);
    const QString n = QString::number(p.tamano);
    const QString r = QString::number(FilasASaltar(p));
    QString s;
    if (p.motor == Motor::Oracle) {
        // Takes up to tamano rows whose key is not among the first r rows of the filtered
        // ordering.
        s = u" FROM (SELECT *  FROM "_s + p.tabla + u" WHERE ROWNUM<="_s + n + u" AND "_s + p.clave;
        // The ROWNUM limit is joined with WHERE or AND depending on whether a filter clause
        // already exists.
        s += u" NOT IN (SELECT "_s + p.clave + u" FROM "_s + p.tabla + u" "_s + where +
             (EsBlanco(where) ? u" WHERE "_s : u" AND "_s) + u" ROWNUM<="_s + r + u" "_s + p.orden + u") "_s;
        s += CondicionesSubconsulta(p);
        s += u" "_s + p.orden + u")  Paginacion "_s;
    } else {
        // Example with tamano 50 and page 3: TOP 50 rows whose clave is not among the TOP 100 keys
        // of the filtered, ordered table.
        s = u" FROM (SELECT TOP "_s + n + u" *  FROM "_s + p.tabla + u" WHERE "_s + p.clave;
        s += u" NOT IN (SELECT TOP "_s + r + u" "_s + p.clave + u" FROM "_s + p.tabla + u" "_s + where + u" "_s +
             p.orden + u") "_s;
        s += CondicionesSubconsulta(p);
        s += u" "_s + p.orden + u") AS Paginacion "_s;
    }
    return s;
}

QString ConsultaPagina(const PedidoPagina& p, const QString& lista) {
    const QString where = ArmarWhere(p.condicion, p.filtro);
    if (p.motor == Motor::Sqlite) {
        // The rows are taken in the total order inside; the outer SELECT only shapes the columns, so
        // an alias that shadows a column (a date shown as text) cannot change the order.
        return u"SELECT  "_s + lista + u" FROM (SELECT * FROM "_s + p.tabla + where + u" "_s + p.orden +
               u" LIMIT "_s + QString::number(p.tamano) + u" OFFSET "_s + QString::number(FilasASaltar(p)) +
               u") AS Paginacion"_s;
    }
    // The WHERE and ORDER BY are applied again on the outer Paginacion rows.
    return u"SELECT  "_s + lista + u" "_s + ArmarPaginacion(p) + where + u" "_s + p.orden;
}

QString ConsultaClaves(const PedidoPagina& p) {
    // Lists the rowid of every matching row in the grid's ordering, under the same conditions as
    // the pages.
    return u"SELECT rowid FROM "_s + p.tabla + ArmarWhere(p.condicion, p.filtro) + u" "_s + p.orden;
}

QString ConsultaPaginaPorClaves(const QString& tabla, const QString& lista, const qint64* claves, qsizetype cantidad) {
    QString valores;
    valores.reserve(cantidad * 16);
    for (qsizetype i = 0; i < cantidad; ++i) {
        if (i > 0)
            valores += u","_s;
        // Each key is paired with its place in the list: keys {17, 4} give "(17,0),(4,1)".
        valores += u"("_s + QString::number(claves[i]) + u","_s + QString::number(i) + u")"_s;
    }
    // CROSS JOIN keeps the key list as the outer loop: each row is found by its row id.
    return u"SELECT  "_s + lista + u" FROM (SELECT rv_fila.*, rv_clave.column2 AS rv_posicion_pagina FROM (VALUES "_s +
           valores + u") AS rv_clave CROSS JOIN "_s + tabla +
           u" AS rv_fila ON rv_fila.rowid = rv_clave.column1) AS Paginacion ORDER BY Paginacion.rv_posicion_pagina"_s;
}

// The single placeholder takes a JSON array text; json_each yields each element as value.
QString FilasDeLista() { return u"rowid IN (SELECT value FROM json_each(?))"_s; }

QString VistaEntreFilas(const PedidoPagina& p) {
    const QString where = ArmarWhere(p.condicion, p.filtro);
    // NOT INDEXED tells SQLite not to use any index for this table.
    return p.tabla + u" NOT INDEXED"_s + (where.isEmpty() ? u" WHERE "_s : where + u" AND "_s) + FilasDeLista();
}

QByteArray ListaJson(const qint64* filas, qsizetype cantidad) {
    QByteArray r;
    r.reserve(cantidad * 8 + 2);
    r += '[';
    for (qsizetype i = 0; i < cantidad; ++i) {
        if (i > 0)
            r += ',';
        // {3, 9} gives "[3,9]"; a count of zero gives "[]".
        r += QByteArray::number(filas[i]);
    }
    r += ']';
    return r;
}

QString ConsultaCuenta(const QString& tabla, const QString& condicion, const QString& filtro) {
    // Uses the same WHERE as the page queries, so the count agrees with the pages.
    return u"SELECT COUNT(*) AS Cantidad FROM "_s + tabla + ArmarWhere(condicion, filtro);
}

qint64 CantidadPaginas(qint64 filas, qint64 tamano) {
    if (filas <= 0) return 0;
    if (tamano < 1) return 1;
    // Rounds up: 101 rows at 50 per page give 3 pages. No rows give 0 pages, and a size below 1
    // gives a single page.
    return (filas + tamano - 1) / tamano;
}

// ---------------------------------------------------------------------------------------------

QString CondicionContiene(const QString& expresion, const QString& texto) {
    // CONVERT to NVARCHAR(MAX) lets LIKE apply to non-text columns; the pattern comes from
    // PatronContiene, with kEscapeLike declared as the ESCAPE character.
    return u"CONVERT(NVARCHAR(MAX),"_s + expresion + u") LIKE "_s +
           AccesoDatos::ValorSql(PatronContiene(texto), MarcaSql::Texto) + u" ESCAPE "_s +
           AccesoDatos::ValorSql(QString(QChar(kEscapeLike)), MarcaSql::Texto);
}

QString CondicionFecha(const QString& expresion, const QDateTime& fecha) {
    // A value with a time of day is matched exactly; a value at 00:00 means the whole day.
    if (fecha.time() != QTime(0, 0))
        return expresion + u" = "_s + AccesoDatos::ValorSql(fecha, MarcaSql::Fecha);
    const QDate dia = fecha.date();
    // Uses the half-open range from that day to the next, so rows stored with any time on that day
    // also match.
    return u"("_s + expresion + u" >= "_s + AccesoDatos::ValorSql(dia, MarcaSql::Fecha) + u" AND "_s + expresion +
           u" < "_s + AccesoDatos::ValorSql(dia.addDays(1), MarcaSql::Fecha) + u")"_s;
}

}  // namespace QvDbGridSql

#include "core/SqlSqlite.h"

#include <QSet>
#include <QStringList>

namespace SqlSqlite {
namespace {

enum class Tk { Espacio, Comentario, Cadena, Corchete, Comillas, Numero, Palabra, Simbolo };

struct Token {
    Tk tipo;
    QString texto;
    bool prefijoN = false;   // N'...' (the N is kept in `texto` only when the engine wants it)
};

using Tokens = std::vector<Token>;

bool esLetraPalabra(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// End (exclusive) of the string literal that opens at `i`; '' inside it is an apostrophe.
qsizetype finCadena(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == u'\'') {
            if (i + 1 < n && s[i + 1] == u'\'') { i += 2; continue; }
            return i + 1;
        }
        ++i;
    }
    return n;
}

Tokens tokenizar(const QString& s) {
    Tokens t;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const qsizetype ini = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            t.push_back({Tk::Espacio, s.mid(ini, i - ini)});
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
            t.push_back({Tk::Comentario, s.mid(ini, i - ini)});
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            qsizetype fin = s.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
            t.push_back({Tk::Comentario, s.mid(ini, i - ini)});
        } else if (c == u'\'') {
            i = finCadena(s, i);
            t.push_back({Tk::Cadena, s.mid(ini, i - ini)});
        } else if (c == u'[') {
            ++i;
            while (i < n) {
                if (s[i] == u']') {
                    if (i + 1 < n && s[i + 1] == u']') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            t.push_back({Tk::Corchete, s.mid(ini, i - ini)});
        } else if (c == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            t.push_back({Tk::Comillas, s.mid(ini, i - ini)});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && (s[i].isDigit() || s[i] == u'.')) ++i;
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            t.push_back({Tk::Numero, s.mid(ini, i - ini)});
        } else if (esLetraPalabra(c)) {
            while (i < n && esLetraPalabra(s[i])) ++i;
            QString palabra = s.mid(ini, i - ini);
            if ((palabra == u"N" || palabra == u"n") && i < n && s[i] == u'\'') {
                // N'...': a Unicode literal, one string token.
                i = finCadena(s, i);
                Token cad{Tk::Cadena, s.mid(ini, i - ini)};
                cad.prefijoN = true;
                t.push_back(cad);
                continue;
            }
            t.push_back({Tk::Palabra, palabra});
        } else {
            static const QStringList dobles = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                               QStringLiteral("!="), QStringLiteral("!<"), QStringLiteral("!>"),
                                               QStringLiteral("||")};
            QString dos = s.mid(i, 2);
            if (dos.size() == 2 && dobles.contains(dos)) {
                i += 2;
                t.push_back({Tk::Simbolo, dos});
            } else {
                ++i;
                t.push_back({Tk::Simbolo, QString(c)});
            }
        }
    }
    return t;
}

// `paraSqlite`: N'...' loses its N (a blank takes its place after another literal), and "--" comments
// are left out: SQL Server ends them at a lone carriage return too, SQLite only at a line feed, so kept
// they could swallow the rest of the line (a WHERE after "\r") or the ";" that joins the next statement.
// SQLite's tokenizer ends a literal at a NUL character: a literal holding any is written with a character it
// does not hold in their place, which one replace() turns back into NULs, so that the whole text is stored as
// it was. One call whatever their number: a NUL joined on its own (|| char(0) ||) makes one level of the
// expression per NUL, and SQLite refuses a text of a few hundred.
QString sinNul(const QString& literal) {
    if (!literal.contains(QChar(0)))
        return literal;
    // A character of the private use area that the literal does not hold.
    char16_t marca = 0xE000;
    while (marca <= 0xF8FF && literal.contains(QChar(marca)))
        ++marca;
    if (marca > 0xF8FF) {
        // It holds them all: its bytes as a blob, read as the text they are.
        const QString cuerpo = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        return QStringLiteral("CAST(X'") + QString::fromLatin1(cuerpo.toUtf8().toHex()) + QStringLiteral("' AS TEXT)");
    }
    QString conMarca = literal;
    conMarca.replace(QChar(0), QChar(marca));
    return QStringLiteral("replace(") + conMarca + QStringLiteral(", '") + QChar(marca) + QStringLiteral("', char(0))");
}

QString unir(const Tokens& t, bool paraSqlite) {
    QString r;
    for (const Token& k : t) {
        if (paraSqlite && k.prefijoN)   // 'a'N'b' must not become the one literal 'a''b'
            r += (r.endsWith(u'\'') ? QStringLiteral(" ") : QString()) + sinNul(k.texto.mid(1));
        else if (paraSqlite && k.tipo == Tk::Cadena)
            r += sinNul(k.texto);
        else if (paraSqlite && k.tipo == Tk::Comentario && k.texto.startsWith(u"--"))
            continue;
        // SQLite reads a text only to its first NUL: in a /* */ comment that would leave the comment open
        // over the rest of the statement (its WHERE); the comment means nothing, its NULs become blanks (taken
        // out, "*<NUL>/" would close it early and let what follows out). Anywhere else outside a literal a NUL
        // is no SQL: written as "\0", which SQLite's tokenizer refuses.
        // (A name holding one is refused already: what SQLite reads of it leaves its quote open.)
        else if (paraSqlite && k.tipo == Tk::Comentario)
            r += QString(k.texto).replace(QChar(0), QChar(u' '));
        else if (paraSqlite && k.tipo == Tk::Simbolo && k.texto == QChar(0))
            r += QStringLiteral("\\0");
        else
            r += k.texto;
    }
    return r;
}

bool significativo(const Token& k) { return k.tipo != Tk::Espacio && k.tipo != Tk::Comentario; }

size_t sig(const Tokens& t, size_t k) {
    while (k < t.size() && !significativo(t[k])) ++k;
    return k;
}

QString palabra(const Tokens& t, size_t k) {
    return (k < t.size() && t[k].tipo == Tk::Palabra) ? t[k].texto.toUpper() : QString();
}

bool esSimbolo(const Tokens& t, size_t k, const char* s) {
    return k < t.size() && t[k].tipo == Tk::Simbolo && t[k].texto == QLatin1String(s);
}

// Index of the ")" that closes the "(" at `abre`, or t.size() when it is never closed.
size_t cierre(const Tokens& t, size_t abre) {
    int nivel = 0;
    for (size_t k = abre; k < t.size(); ++k) {
        if (t[k].tipo != Tk::Simbolo) continue;
        if (t[k].texto == u"(") ++nivel;
        else if (t[k].texto == u")" && --nivel == 0) return k;
    }
    return t.size();
}

Tokens tramo(const Tokens& t, size_t desde, size_t hasta) {
    desde = std::min(desde, t.size());
    hasta = std::min(hasta, t.size());
    if (desde >= hasta) return {};
    return Tokens(t.begin() + static_cast<std::ptrdiff_t>(desde), t.begin() + static_cast<std::ptrdiff_t>(hasta));
}

void resolverPrefijo(Tokens& t, const QString& prefijo) {
    static const QString marca = QStringLiteral("@admin_");
    for (Token& k : t)
        if (k.tipo == Tk::Palabra && k.texto.startsWith(marca, Qt::CaseInsensitive))
            k.texto = prefijo + k.texto.mid(marca.size());
}

// Removes every "with (nolock)" table hint, any case and spacing.
void quitarNolock(Tokens& t) {
    for (size_t k = 0; k < t.size(); ++k) {
        if (palabra(t, k) != u"WITH") continue;
        size_t a = sig(t, k + 1);
        if (!esSimbolo(t, a, "(")) continue;
        size_t b = sig(t, a + 1);
        if (palabra(t, b) != u"NOLOCK") continue;
        size_t c = sig(t, b + 1);
        if (!esSimbolo(t, c, ")")) continue;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(k) + 1, t.begin() + static_cast<std::ptrdiff_t>(c) + 1);
        t[k] = {Tk::Espacio, QStringLiteral(" ")};
    }
}

// ---- splitting a batch into statements ----

const QSet<QString>& inicios() {
    static const QSet<QString> s = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),  QStringLiteral("DELETE"), QStringLiteral("BEGIN"),
        QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("IF"),    QStringLiteral("CREATE"),
        QStringLiteral("DROP"),   QStringLiteral("ALTER"),   QStringLiteral("DECLARE"), QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"), QStringLiteral("TRUNCATE"), QStringLiteral("SELECT"), QStringLiteral("USE"),
        QStringLiteral("PRINT"),  QStringLiteral("GO"),      QStringLiteral("SET")};
    return s;
}

bool en(const QString& w, std::initializer_list<const char*> lista) {
    for (const char* x : lista)
        if (w == QLatin1String(x)) return true;
    return false;
}

struct Lector {
    const Tokens& t;

    // Whether statement keyword `w`, after the token `previo`, starts a new statement. `conSet`: the statement
    // (an UPDATE) has had its SET already.
    bool iniciaSentencia(const QString& w, const QString& previo, const QString& primera, bool hayCuerpo,
                         bool conSet) const {
        if (!inicios().contains(w)) return false;
        if (en(previo, {"(", ",", "=", "AS", "UNION", "ALL", "EXCEPT", "INTERSECT", "EXISTS", "THEN", "NOT", "INTO",
                        "IS", "DISTINCT"}))
            return false;
        if (w == u"UPDATE" || w == u"DELETE") {
            // ON UPDATE / ON DELETE belong to a foreign key's definition; after a setting's ON ("SET NOCOUNT ON")
            // the statement is a new one.
            if (previo == u"ON") return primera != u"CREATE" && primera != u"ALTER";
            return !en(previo, {"DO", "FOR", "OF", "INSTEAD", "BEFORE", "AFTER", "OR"});
        }
        if (w == u"INSERT") return !en(previo, {"OF", "INSTEAD", "BEFORE", "AFTER"});
        if (w == u"IF") return !en(previo, {"TABLE", "INDEX", "VIEW", "TRIGGER"});
        // An UPDATE has one SET: a second one is a setting that follows it.
        if (w == u"SET") return (primera != u"UPDATE" || conSet) && !en(previo, {"UPDATE", "DELETE"});
        if (w == u"COMMIT" || w == u"ROLLBACK") return !en(previo, {"CONFLICT", "OR"});
        if (w == u"SELECT") return !((primera == u"INSERT" && !hayCuerpo) || primera == u"WITH" || primera == u"CREATE");
        return true;
    }

    // End (exclusive) of the statement that starts at `ini`.
    size_t finSentencia(size_t ini, bool pararEnElse) const {
        const QString primera = palabra(t, ini);
        const bool disparador = primera == u"CREATE" && [&] {
            for (size_t k = ini; k < t.size(); ++k) {
                QString w = palabra(t, k);
                if (w == u"TRIGGER") return true;
                if (w == u"TABLE" || w == u"INDEX" || w == u"VIEW" || esSimbolo(t, k, ";")) return false;
            }
            return false;
        }();
        int nivel = 0, bloque = 0, casos = 0;   // casos: CASE ... END open, whose ELSE is theirs
        bool hayCuerpo = false, conSet = false;
        QString previo;
        for (size_t k = ini; k < t.size(); ++k) {
            const Token& tk = t[k];
            if (!significativo(tk)) continue;
            if (tk.tipo == Tk::Simbolo) {
                if (tk.texto == u"(") ++nivel;
                else if (tk.texto == u")") nivel = std::max(0, nivel - 1);
                else if (tk.texto == u";" && nivel == 0 && bloque == 0) return k;
            }
            if (tk.tipo == Tk::Palabra && k != ini && nivel == 0) {
                const QString w = tk.texto.toUpper();
                if (disparador) {
                    if (w == u"BEGIN") ++bloque;
                    else if (w == u"END" && bloque > 0) --bloque;
                } else {
                    if (w == u"CASE") ++casos;
                    else if (w == u"END" && casos > 0) --casos;
                    if (pararEnElse && w == u"ELSE" && casos == 0) return k;
                    if (iniciaSentencia(w, previo, primera, hayCuerpo, conSet)) return k;
                    if (w == u"VALUES" || w == u"SELECT" || w == u"DEFAULT") hayCuerpo = true;
                    if (w == u"SET") conSet = true;
                }
            }
            previo = tk.tipo == Tk::Palabra ? tk.texto.toUpper() : tk.texto;
        }
        return t.size();
    }
};

// ---- rewriting one statement ----

bool esComparacion(const Tokens& t, size_t k) {
    static const QSet<QString> ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="),
                                      QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
    if (k >= t.size()) return false;
    if (t[k].tipo == Tk::Simbolo) return ops.contains(t[k].texto);
    QString w = palabra(t, k);
    if (w == u"IN") return true;
    if (w == u"NOT") return palabra(t, sig(t, k + 1)) == u"IN";
    return false;
}

// Functions whose result compares with the default binary collation on SQLite; as the left
// operand of a comparison they get the column collation back.
const QSet<QString>& funcionesTexto() {
    static const QSet<QString> s = {QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("TRIM"),
                                    QStringLiteral("SUBSTRING"), QStringLiteral("SUBSTR"), QStringLiteral("REPLACE"),
                                    QStringLiteral("UPPER"), QStringLiteral("LOWER")};
    return s;
}

Token crudo(const QString& s) { return {Tk::Palabra, s}; }

std::vector<Tokens> partirComas(const Tokens& t) {
    std::vector<Tokens> r(1);
    int nivel = 0;
    for (const Token& k : t) {
        if (k.tipo == Tk::Simbolo) {
            if (k.texto == u"(") ++nivel;
            else if (k.texto == u")") --nivel;
            else if (k.texto == u"," && nivel == 0) { r.emplace_back(); continue; }
        }
        r.back().push_back(k);
    }
    return r;
}

Tokens transformar(const Tokens& in);

QString textoSqlite(const Tokens& t) { return unir(transformar(t), true).trimmed(); }

// Decimals a conversion to the type at `p` keeps, as SQL Server rounds: MONEY four, DECIMAL(p, s) s,
// DECIMAL alone none.
int escalaDecimal(const Tokens& t, size_t p) {
    const QString tipo = palabra(t, p);
    if (tipo == u"MONEY" || tipo == u"SMALLMONEY") return 4;
    size_t a = sig(t, p + 1);
    if (!esSimbolo(t, a, "(")) return 0;
    size_t precision = sig(t, a + 1);
    size_t coma = sig(t, precision + 1);
    size_t escala = sig(t, coma + 1);
    if (esSimbolo(t, coma, ",") && escala < t.size() && t[escala].tipo == Tk::Numero) return t[escala].texto.toInt();
    return 0;
}

// CAST(expr AS type) where SQLite's own CAST differs: a date text is not a number, an amount is rounded.
QString convertirCast(const Tokens& args) {
    int nivel = 0;
    size_t as = args.size();
    for (size_t k = 0; k < args.size(); ++k) {
        if (esSimbolo(args, k, "(")) ++nivel;
        else if (esSimbolo(args, k, ")")) --nivel;
        else if (nivel == 0 && palabra(args, k) == u"AS") as = k;
    }
    if (as == args.size()) return {};
    const size_t p = sig(args, as + 1);
    const QString tipo = palabra(args, p);
    const QString expr = textoSqlite(tramo(args, 0, as));
    if (tipo == u"DATETIME" || tipo == u"SMALLDATETIME" || tipo == u"DATETIME2")
        return QStringLiteral("rv_convertir_fecha(%1, 0)").arg(expr);
    if (tipo == u"DATE") return QStringLiteral("date(rv_convertir_fecha(%1, 0))").arg(expr);
    if (tipo == u"MONEY" || tipo == u"SMALLMONEY" || tipo == u"DECIMAL" || tipo == u"NUMERIC")
        return QStringLiteral("rv_redondear(%1, %2)").arg(expr).arg(escalaDecimal(args, p));
    return {};
}

// End (exclusive) of the operand that starts at `k`: a sign, then a literal, a name (qualified), a call
// or a parenthesised group. `k` itself when the operand is anything else (CASE ...).
size_t finOperando(const Tokens& t, size_t k) {
    if (esSimbolo(t, k, "-") || esSimbolo(t, k, "+")) k = sig(t, k + 1);
    if (k >= t.size()) return k;
    const Token& tk = t[k];
    if (esSimbolo(t, k, "(")) return std::min(cierre(t, k) + 1, t.size());
    if (tk.tipo == Tk::Numero || tk.tipo == Tk::Cadena) return k + 1;
    if (tk.tipo != Tk::Palabra && tk.tipo != Tk::Corchete && tk.tipo != Tk::Comillas) return k;
    if (en(palabra(t, k), {"CASE", "SELECT", "NOT", "EXISTS"})) return k;
    size_t fin = k + 1;
    while (true) {
        const size_t a = sig(t, fin);
        if (esSimbolo(t, a, "(") && t[fin - 1].tipo == Tk::Palabra) {
            fin = std::min(cierre(t, a) + 1, t.size());
        } else if (esSimbolo(t, a, ".")) {
            const size_t b = sig(t, a + 1);
            if (b >= t.size() || (t[b].tipo != Tk::Palabra && t[b].tipo != Tk::Corchete && t[b].tipo != Tk::Comillas &&
                                  !esSimbolo(t, b, "*")))
                break;
            fin = b + 1;
        } else {
            break;
        }
    }
    return fin;
}

// DATEADD's date part as rv_dateadd's code (1 year, 2 quarter, 3 month, 4 day, 5 week, 6 hour, 7 minute,
// 8 second); 0 when unknown, and DATEADD stays as written for SQLite to refuse.
int parteFecha(const QString& p) {
    if (en(p, {"YEAR", "YY", "YYYY"})) return 1;
    if (en(p, {"QUARTER", "QQ", "Q"})) return 2;
    if (en(p, {"MONTH", "MM", "M"})) return 3;
    if (en(p, {"DAY", "DD", "D", "DAYOFYEAR", "DY", "Y", "WEEKDAY", "DW", "W"})) return 4;
    if (en(p, {"WEEK", "WK", "WW"})) return 5;
    if (en(p, {"HOUR", "HH"})) return 6;
    if (en(p, {"MINUTE", "MI", "N"})) return 7;
    if (en(p, {"SECOND", "SS", "S"})) return 8;
    return 0;
}

bool enteroLiteral(const Token& k) {
    return k.tipo == Tk::Numero && !k.texto.contains(u'.') && !k.texto.contains(u'e', Qt::CaseInsensitive);
}

// A text literal that SQL Server would not read as a number.
bool textoNoNumerico(const Token& k) {
    if (k.tipo != Tk::Cadena) return false;
    QString v = k.texto.mid(k.prefijoN ? 2 : 1);
    v.chop(1);
    bool ok = false;
    v.trimmed().toDouble(&ok);
    return !ok;
}

// Index of the last significant token of `t`, or t.size().
size_t ultimoSignificativo(const Tokens& t) {
    for (size_t k = t.size(); k > 0; --k)
        if (significativo(t[k - 1])) return k - 1;
    return t.size();
}

// CONVERT(type, expr [, style]) in SQLite words; an empty result leaves the call as written.
QString convertir(const Tokens& args) {
    std::vector<Tokens> partes = partirComas(args);
    if (partes.size() < 2 || partes.size() > 3) return {};
    const Tokens& tipoTk = partes[0];
    size_t p = sig(tipoTk, 0);
    const QString tipo = palabra(tipoTk, p);
    const QString expr = textoSqlite(partes[1]);
    const QString estilo = partes.size() == 3 ? textoSqlite(partes[2]) : QString();
    static const QSet<QString> reales = {QStringLiteral("FLOAT"), QStringLiteral("REAL")};
    static const QSet<QString> enteros = {QStringLiteral("INT"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),
                                          QStringLiteral("SMALLINT"), QStringLiteral("TINYINT"), QStringLiteral("BIT")};
    static const QSet<QString> decimales = {QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"),
                                            QStringLiteral("MONEY"), QStringLiteral("SMALLMONEY")};
    static const QSet<QString> textos = {QStringLiteral("NVARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("CHAR"),
                                         QStringLiteral("NCHAR"), QStringLiteral("TEXT"), QStringLiteral("NTEXT")};
    static const QSet<QString> fechas = {QStringLiteral("DATETIME"), QStringLiteral("SMALLDATETIME"),
                                         QStringLiteral("DATE"), QStringLiteral("DATETIME2")};
    if (reales.contains(tipo)) return QStringLiteral("CAST(%1 AS REAL)").arg(expr);
    if (enteros.contains(tipo)) return QStringLiteral("CAST(%1 AS INTEGER)").arg(expr);
    if (decimales.contains(tipo)) return QStringLiteral("rv_redondear(%1, %2)").arg(expr).arg(escalaDecimal(tipoTk, p));
    if (textos.contains(tipo)) {
        if (estilo.isEmpty()) return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
        return QStringLiteral("rv_convertir_texto(%1, %2)").arg(expr, estilo);
    }
    if (fechas.contains(tipo))
        return QStringLiteral("rv_convertir_fecha(%1, %2)").arg(expr, estilo.isEmpty() ? QStringLiteral("0") : estilo);
    return {};
}

Tokens transformar(const Tokens& in);

// The rewrites of one token of transformar: each, when the token at `i` is its own, writes what stands for
// it into `out`, moves `i` past what it read and answers true.

// SQL Server divides amounts with their decimals and refuses a zero divisor: the divisor goes through
// rv_divisor (whole only when both sides are whole literals).
bool reescribirDivision(const Tokens& in, size_t& i, Tokens& out) {
    const Token& tk = in[i];
    if (tk.tipo != Tk::Simbolo || tk.texto != u"/") return false;
    const size_t r0 = sig(in, i + 1);
    const size_t r1 = finOperando(in, r0);
    if (r1 <= r0 || palabra(in, r0) == u"RV_DIVISOR") return false;
    const size_t izq = ultimoSignificativo(out);
    size_t antes = izq;
    while (antes > 0 && !significativo(out[antes - 1])) --antes;
    const bool enteros = izq < out.size() && enteroLiteral(out[izq]) && enteroLiteral(in[sig(in, r0)]) &&
                         r1 == sig(in, r0) + 1 &&
                         !(antes > 0 && out[antes - 1].tipo == Tk::Simbolo &&
                           en(out[antes - 1].texto, {"*", "/", "%", "."}));
    out.push_back(tk);
    out.push_back(crudo(QStringLiteral(" rv_divisor(") + textoSqlite(tramo(in, r0, r1)) +
                        (enteros ? QStringLiteral(", 1)") : QStringLiteral(", 0)"))));
    i = r1;
    return true;
}

// "+" between texts joins them on SQL Server; SQLite would add them as numbers (0 for words).
bool reescribirSuma(const Tokens& in, size_t& i, Tokens& out) {
    const Token& tk = in[i];
    if (tk.tipo != Tk::Simbolo || tk.texto != u"+") return false;
    const size_t n = in.size();
    const size_t izq = ultimoSignificativo(out);
    const size_t r0 = sig(in, i + 1);
    const size_t siguiente = sig(in, finOperando(in, r0));
    const bool binario = izq < out.size() && (out[izq].tipo != Tk::Simbolo || out[izq].texto == u")") &&
                         !en(palabra(out, izq), {"SELECT", "WHERE", "AND", "OR", "NOT", "THEN", "ELSE", "WHEN", "SET",
                                                 "ON", "BY", "RETURN", "IS", "IN", "LIKE", "CASE"});
    const bool izqTexto = izq < out.size() && out[izq].tipo == Tk::Cadena;
    const bool derTexto = r0 < n && in[r0].tipo == Tk::Cadena;
    const bool junta = binario && (izqTexto || derTexto) &&
                       ((izqTexto && derTexto) || (izqTexto && textoNoNumerico(out[izq])) ||
                        (derTexto && textoNoNumerico(in[r0])));
    // Only where "||" binds the same operands ("||" binds tighter than "*").
    const bool simple =
        !(siguiente < n && in[siguiente].tipo == Tk::Simbolo && en(in[siguiente].texto, {"*", "/", "%"}));
    if (!junta || !simple) return false;
    out.push_back({Tk::Simbolo, QStringLiteral("||")});
    ++i;
    return true;
}

// A bracketed name with a doubled "]" in it, as a quoted name.
bool reescribirCorchete(const Tokens& in, size_t& i, Tokens& out) {
    const Token& tk = in[i];
    if (tk.tipo != Tk::Corchete || !tk.texto.contains(QStringLiteral("]]"))) return false;
    QString nombre = tk.texto.mid(1, tk.texto.size() - 2);
    nombre.replace(QStringLiteral("]]"), QStringLiteral("]"));
    nombre.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    out.push_back({Tk::Comillas, u'"' + nombre + u'"'});
    ++i;
    return true;
}

// SELECT [DISTINCT|ALL] TOP n (not PERCENT): the TOP goes, and `limite` takes n for the LIMIT at the end.
bool reescribirTop(const Tokens& in, size_t& i, Tokens& out, QString& limite) {
    if (in[i].tipo != Tk::Palabra || in[i].texto.toUpper() != u"SELECT" || !limite.isEmpty()) return false;
    const size_t n = in.size();
    size_t p = sig(in, i + 1);
    if (palabra(in, p) == u"DISTINCT" || palabra(in, p) == u"ALL") p = sig(in, p + 1);
    if (palabra(in, p) != u"TOP") return false;
    size_t q = sig(in, p + 1);
    size_t fin = n;
    QString cuenta;
    if (q < n && in[q].tipo == Tk::Numero) {
        cuenta = in[q].texto;
        fin = q + 1;
    } else if (esSimbolo(in, q, "(")) {
        size_t r = sig(in, q + 1);
        size_t s = sig(in, r + 1);
        if (r < n && in[r].tipo == Tk::Numero && esSimbolo(in, s, ")")) {
            cuenta = in[r].texto;
            fin = s + 1;
        }
    }
    if (cuenta.isEmpty() || palabra(in, sig(in, fin)) == u"PERCENT") return false;
    for (size_t k = i; k < p; ++k) out.push_back(in[k]);
    if (out.back().tipo != Tk::Espacio) out.push_back({Tk::Espacio, QStringLiteral(" ")});
    limite = cuenta;
    i = sig(in, fin);
    return true;
}

// The functions SQLite names or takes otherwise: ISNULL, CAST, DATEADD, CONVERT, and the text functions
// whose result is compared (with SQL Server's collation).
bool reescribirFuncion(const Tokens& in, size_t& i, Tokens& out) {
    if (in[i].tipo != Tk::Palabra) return false;
    const size_t n = in.size();
    const QString w = in[i].texto.toUpper();
    const size_t a = sig(in, i + 1);
    if (!esSimbolo(in, a, "(")) return false;
    if (w == u"ISNULL") {
        out.push_back(crudo(QStringLiteral("IFNULL")));
        ++i;
        return true;
    }
    const size_t j = cierre(in, a);
    if (j >= n) return false;
    QString r;
    if (w == u"CAST") {
        r = convertirCast(tramo(in, a + 1, j));
    } else if (w == u"DATEADD") {
        std::vector<Tokens> partes = partirComas(tramo(in, a + 1, j));
        const int parte = partes.size() == 3 ? parteFecha(palabra(partes[0], sig(partes[0], 0))) : 0;
        if (parte != 0)
            r = QStringLiteral("rv_dateadd(%1, %2, %3)").arg(parte).arg(textoSqlite(partes[1]), textoSqlite(partes[2]));
    } else if (w == u"CONVERT") {
        r = convertir(tramo(in, a + 1, j));
    }
    if (!r.isEmpty()) {
        out.push_back(crudo(r));
        i = j + 1;
        return true;
    }
    if (!funcionesTexto().contains(w)) return false;
    for (size_t k = i; k < a; ++k) out.push_back(in[k]);
    out.push_back(in[a]);
    Tokens dentro = transformar(tramo(in, a + 1, j));
    out.insert(out.end(), dentro.begin(), dentro.end());
    out.push_back(in[j]);
    if (esComparacion(in, sig(in, j + 1))) out.push_back(crudo(QStringLiteral(" COLLATE SQLSRV")));
    i = j + 1;
    return true;
}

// Rewrites one level of a statement; parenthesised groups are rewritten on their own, so that a
// TOP gets its LIMIT at the end of its own SELECT.
Tokens transformar(const Tokens& in) {
    Tokens out;
    QString limite;
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const Token& tk = in[i];
        if (tk.tipo == Tk::Simbolo && tk.texto == u"(") {
            size_t j = cierre(in, i);
            out.push_back(tk);
            Tokens dentro = transformar(tramo(in, i + 1, j));
            out.insert(out.end(), dentro.begin(), dentro.end());
            if (j < n) out.push_back(in[j]);
            i = j + 1;
            continue;
        }
        if (reescribirDivision(in, i, out) || reescribirSuma(in, i, out) || reescribirCorchete(in, i, out) ||
            reescribirTop(in, i, out, limite) || reescribirFuncion(in, i, out))
            continue;
        out.push_back(tk);
        ++i;
    }
    if (!limite.isEmpty()) {
        size_t ultimo = out.size();
        while (ultimo > 0 && !significativo(out[ultimo - 1])) --ultimo;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(ultimo), crudo(QStringLiteral(" LIMIT ") + limite));
    }
    return out;
}

Sentencia sentenciaSimple(Tokens t) {
    Sentencia s;
    size_t p = sig(t, 0);
    const QString w = palabra(t, p);
    const QString w2 = palabra(t, sig(t, p + 1));
    const QString original = unir(t, false).trimmed();
    if (w == u"BEGIN" && (w2.isEmpty() || w2 == u"TRAN" || w2 == u"TRANSACTION" || w2 == u"IMMEDIATE" ||
                          w2 == u"DEFERRED" || w2 == u"EXCLUSIVE" || w2 == u"DISTRIBUTED")) {
        s.tipo = TipoSentencia::IniciarTransaccion;
    } else if ((w == u"COMMIT" && (w2.isEmpty() || w2 == u"TRAN" || w2 == u"TRANSACTION" || w2 == u"WORK")) ||
               (w == u"END" && (w2 == u"TRAN" || w2 == u"TRANSACTION"))) {
        s.tipo = TipoSentencia::Confirmar;
    } else if (w == u"ROLLBACK" && w2 != u"TO") {
        s.tipo = TipoSentencia::Deshacer;
    } else if (w == u"SET" || w == u"USE" || w == u"GO" || w == u"PRINT") {
        s.tipo = TipoSentencia::Ignorar;
    } else if (w == u"EXEC" || w == u"EXECUTE") {
        s.tipo = TipoSentencia::ProcedimientoAlmacenado;
    }
    if (s.tipo != TipoSentencia::Normal) {
        s.texto = original;
        return s;
    }
    if (w == u"DELETE") {
        size_t q = sig(t, p + 1);
        if (q < t.size() && palabra(t, q) != u"FROM" &&
            (t[q].tipo == Tk::Palabra || t[q].tipo == Tk::Corchete || t[q].tipo == Tk::Comillas)) {
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(q), crudo(QStringLiteral("FROM ")));
        }
    }
    s.texto = textoSqlite(t);
    return s;
}

bool esInicioTransaccion(const Tokens& t, size_t begin) {
    const QString w = palabra(t, sig(t, begin + 1));
    return w == u"TRAN" || w == u"TRANSACTION" || w == u"DISTRIBUTED";
}

// Index of the END that closes the BEGIN block at `begin` (CASE ... END inside it counted), or t.size().
size_t finBloque(const Tokens& t, size_t begin) {
    int nivel = 0;
    for (size_t k = begin; k < t.size(); ++k) {
        const QString w = palabra(t, k);
        if ((w == u"BEGIN" && !esInicioTransaccion(t, k)) || w == u"CASE") {
            ++nivel;
        } else if (w == u"END") {
            const QString w2 = palabra(t, sig(t, k + 1));
            if (w2 == u"TRAN" || w2 == u"TRANSACTION") continue;   // a COMMIT, not a block's end
            if (--nivel == 0) return k;
        }
    }
    return t.size();
}

std::vector<Sentencia> leerLote(const Tokens& t);
size_t leerCondicional(const Tokens& t, size_t i, std::vector<Sentencia>& r);

// One branch of an IF: a BEGIN ... END block, an IF of its own (with its ELSE, which is the nearest IF's),
// or a single statement starting at `ini`; returns its end.
size_t leerRama(const Tokens& t, size_t ini, bool pararEnElse, std::vector<Sentencia>& rama) {
    if (palabra(t, ini) == u"BEGIN" && !esInicioTransaccion(t, ini)) {
        const size_t end = finBloque(t, ini);
        rama = leerLote(tramo(t, ini + 1, end));
        return std::min(end + 1, t.size());
    }
    if (const size_t fin = leerCondicional(t, ini, rama); fin != ini) return fin;
    const size_t fin = Lector{t}.finSentencia(ini, pararEnElse);
    if (ini < fin) {
        const std::vector<Sentencia> una = leerLote(tramo(t, ini, fin));
        rama.insert(rama.end(), una.begin(), una.end());
    }
    return fin;
}

// IF [NOT] EXISTS (...) branch [ELSE branch] at `i`, added to `r`; returns its end, or `i` when there is none.
size_t leerCondicional(const Tokens& t, size_t i, std::vector<Sentencia>& r) {
    if (palabra(t, i) != u"IF") return i;
    size_t j = sig(t, i + 1);
    bool negada = false;
    if (palabra(t, j) == u"NOT") { negada = true; j = sig(t, j + 1); }
    const size_t abre = sig(t, j + 1);
    if (palabra(t, j) != u"EXISTS" || !esSimbolo(t, abre, "(")) return i;
    const size_t cierra = cierre(t, abre);
    Sentencia s;
    s.tipo = TipoSentencia::Condicional;
    s.negada = negada;
    s.condicion = QStringLiteral("SELECT EXISTS (") + textoSqlite(tramo(t, abre + 1, cierra)) + u')';
    const size_t ini = sig(t, cierra + 1);
    size_t fin = ini;
    if (ini < t.size() && palabra(t, ini) != u"ELSE" && !esSimbolo(t, ini, ";"))
        fin = leerRama(t, ini, true, s.entonces);
    const size_t e = sig(t, fin);
    if (palabra(t, e) == u"ELSE") {
        const size_t ini2 = sig(t, e + 1);
        // Stops at an ELSE too: that one is an enclosing IF's.
        fin = ini2 < t.size() ? leerRama(t, ini2, true, s.sino) : ini2;
    }
    s.texto = unir(tramo(t, i, fin), false).trimmed();
    r.push_back(std::move(s));
    return fin;
}

std::vector<Sentencia> leerLote(const Tokens& t) {
    std::vector<Sentencia> r;
    Lector lector{t};
    size_t i = 0;
    while (true) {
        i = sig(t, i);
        if (i >= t.size()) break;
        if (esSimbolo(t, i, ";")) { ++i; continue; }
        if (const size_t fin = leerCondicional(t, i, r); fin != i) {
            i = fin;
            continue;
        }
        size_t fin = lector.finSentencia(i, false);
        r.push_back(sentenciaSimple(tramo(t, i, fin)));
        i = fin;
    }
    return r;
}

Tokens prepararTokens(const QString& sql, const QString& prefijo) {
    Tokens t = tokenizar(sql);
    resolverPrefijo(t, prefijo);
    quitarNolock(t);
    return t;
}

// A statement of an IF EXISTS construct as one SQLite statement guarded by `exists` (an SQL condition);
// empty when it cannot be.
QString guardada(const Sentencia& s, const QString& exists) {
    if (s.tipo != TipoSentencia::Normal) return {};
    Tokens t = tokenizar(s.texto);
    size_t p = sig(t, 0);
    const QString w = palabra(t, p);
    int nivel = 0;
    auto aNivelCero = [&](const char* buscada) -> size_t {
        nivel = 0;
        for (size_t k = p + 1; k < t.size(); ++k) {
            if (esSimbolo(t, k, "(")) ++nivel;
            else if (esSimbolo(t, k, ")")) --nivel;
            else if (nivel == 0 && palabra(t, k) == QLatin1String(buscada)) return k;
        }
        return t.size();
    };
    if (w == u"UPDATE" || w == u"DELETE") {
        size_t k = aNivelCero("WHERE");
        if (k == t.size()) return s.texto + QStringLiteral(" WHERE ") + exists;
        return unir(tramo(t, 0, k + 1), true) + QStringLiteral(" (") + unir(tramo(t, k + 1, t.size()), true).trimmed() +
               QStringLiteral(") AND ") + exists;
    }
    if (w == u"INSERT") {
        size_t k = aNivelCero("VALUES");
        if (k == t.size()) k = aNivelCero("SELECT");
        if (k == t.size()) return {};
        return unir(tramo(t, 0, k), true) + QStringLiteral("SELECT * FROM (") + unir(tramo(t, k, t.size()), true).trimmed() +
               QStringLiteral(") WHERE ") + exists;
    }
    return {};
}

// A text left as the program wrote it, made safe to join to others for SQLite (no "--" comment).
QString sinComentariosLinea(const QString& sql) { return unir(tokenizar(sql), true); }

// The statements of a branch, each guarded by `guarda` (empty: none). An IF's condition is read once, by
// rv_recordar, before either branch runs: a branch that changes what the condition reads must not make
// the other branch run too. False when a statement cannot be guarded.
bool emitir(const std::vector<Sentencia>& rama, const QString& guarda, int& contador, QStringList& partes) {
    for (const Sentencia& s : rama) {
        if (s.tipo == TipoSentencia::Condicional) {
            const int k = ++contador;
            const QString cond = s.condicion.mid(QStringLiteral("SELECT ").size());
            partes << QStringLiteral("SELECT rv_recordar(%1, %2)").arg(k).arg(cond);
            const QString si = QStringLiteral("rv_recordado(%1)").arg(k);
            const QString no = QStringLiteral("NOT rv_recordado(%1)").arg(k);
            auto con = [&](const QString& g) { return guarda.isEmpty() ? g : guarda + QStringLiteral(" AND ") + g; };
            if (!emitir(s.entonces, con(s.negada ? no : si), contador, partes)) return false;
            if (!emitir(s.sino, con(s.negada ? si : no), contador, partes)) return false;
            continue;
        }
        if (guarda.isEmpty()) {
            switch (s.tipo) {
            case TipoSentencia::Normal: partes << s.texto; break;
            case TipoSentencia::ProcedimientoAlmacenado: partes << sinComentariosLinea(s.texto).trimmed(); break;
            case TipoSentencia::IniciarTransaccion: partes << QStringLiteral("BEGIN IMMEDIATE"); break;
            case TipoSentencia::Confirmar: partes << QStringLiteral("COMMIT"); break;
            case TipoSentencia::Deshacer: partes << QStringLiteral("ROLLBACK"); break;
            default: break;
            }
            continue;
        }
        if (s.tipo == TipoSentencia::Ignorar) continue;
        const QString g = guardada(s, guarda);
        if (g.isEmpty()) return false;
        partes << g;
    }
    return true;
}

}  // namespace

std::vector<Sentencia> Reescribir(const QString& sqlServer, const QString& prefijoAdmin) {
    return leerLote(prepararTokens(sqlServer, prefijoAdmin));
}

QString ReescribirTexto(const QString& sqlServer, const QString& prefijoAdmin) {
    QStringList partes;
    int contador = 0;
    for (const Sentencia& s : Reescribir(sqlServer, prefijoAdmin)) {
        QStringList propias;
        if (emitir({s}, QString(), contador, propias))
            partes << propias;
        else
            partes << sinComentariosLinea(s.texto).trimmed();   // as written: SQLite refuses it with a syntax error
    }
    partes.removeAll(QString());
    return partes.join(QStringLiteral(";\n"));
}

QString ResolverPrefijoAdmin(const QString& sql, const QString& prefijoAdmin) {
    Tokens t = tokenizar(sql);
    resolverPrefijo(t, prefijoAdmin);
    return unir(t, false);
}

QString AdaptarOracle(const QString& sql, const QString& prefijoAdmin) {
    Tokens t = tokenizar(sql);
    resolverPrefijo(t, prefijoAdmin);
    quitarNolock(t);
    for (size_t k = 0; k < t.size(); ++k) {
        const QString w = palabra(t, k);
        if (!esSimbolo(t, sig(t, k + 1), "(")) continue;
        if (w == u"LEN") t[k].texto = QStringLiteral("LENGTH");
        else if (w == u"ISNULL") t[k].texto = QStringLiteral("NVL");
    }
    return unir(t, false);
}

}  // namespace SqlSqlite

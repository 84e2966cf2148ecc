/*
 * Builds, once, the shared list of hostile input texts that the window, dialog and command-line
 * tests feed to fields, and gives three helpers for judging them. Construir fills the list by hand
 * and by loops, and TextosHostiles keeps it in a function-local static. TextoVisible turns any
 * text into a short printable label for failure traces, and each hand-written entry uses it for
 * its own name. SinBlancosExtremos removes leading and trailing spaces only, and ConControles
 * tells whether a text holds a character that no text column takes.
 */
#include "support/TextosHostiles.h"

#include <QStringList>

namespace {

// Every literal below is read as UTF-8, so accented, right-to-left and astral entries keep their
// real code points instead of being read as Latin-1 bytes.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Entries keep the order they are added in, and nothing removes duplicates. For example, "'; DROP
// TABLE V_MV_RELVANTA; --" appears once from the list and twice more, wrapped, from the loop at
// the end of the SQL group.
std::vector<TextoHostil> Construir() {
    std::vector<TextoHostil> r;
    // Appends one entry with the label and the text kept apart, for the cases whose text cannot be
    // shown or would be ambiguous as a label.
    auto agregar = [&r](const QString& nombre, const QString& texto) { r.push_back({nombre, texto}); };
    // Used for texts that are their own label: the name is the printable form, so a control or
    // long text still gives a readable trace.
    auto fijo = [&](const char* utf8) { agregar(TextoVisible(U(utf8)), U(utf8)); };

    // Apostrophes: single, doubled, unbalanced, escaped.
    for (const char* t : {"'", "''", "'''", "''''", "O'Brien", "O''Brien", "'abc", "abc'", "'a'b'c'", "\\'", "\\''",
                          "`", "\"", "\"\"", "'\"'", "D\u2019Alessandro"})
        fijo(t);
    // Brackets.
    for (const char* t : {"[", "]", "[]", "[a]]b]", "[V_MV_RELVANTA]", "{", "}", "{}", "(", ")", "((((", "))))", "(SELECT 1)",
                          "{fn NOW()}", "a)b(c", "<script>alert(1)</script>"})
        fijo(t);
    // Comment markers and semicolons.
    for (const char* t : {"--", "a--b", "-- '", "/*", "*/", "/* x */", "a/*b*/c", "#", ";", ";;", "a;b", "';", "'; --", "'/*"})
        fijo(t);
    // SQL look-alikes, and the words the SQL Server-to-SQLite rewriter changes.
    const char* sql[] = {
        "'; DROP TABLE V_MV_RELVANTA; --", "1 OR 1=1", "' OR '1'='1", "' OR 1=1 --", "' UNION SELECT name FROM sqlite_master --",
        "1; DELETE FROM V_MV_RELVANTA", "exec xp_cmdshell 'dir'", "@admin_", "@admin_V_MV_RELVANTA", "@ADMIN_x",
        "@admin_dbo.TA_USUARIOS", "@Server=x;", "@Usuario=root;@Password=x;", "with(nolock)", "TOP 1", "ISNULL(",
        "CONVERT(FLOAT,1)", "CONVERT(NVARCHAR,x,103)", "getdate()", "IF EXISTS (SELECT 1) UPDATE T SET A=1 ELSE INSERT INTO T",
        "DELETE V_MV_RELVANTA WHERE 1=1", "NULL", "null", "Null", "\\N", "NUL", "' || '", "char(39)", "0x27",
        "%27", "&#39;", "AND 1=0 UNION ALL SELECT 1,2,3", "'); ATTACH DATABASE '/tmp/x.db' AS x; --",
        "PRAGMA writable_schema=1", "BEGIN; COMMIT;", "ROLLBACK", "SAVEPOINT a", "?", "??", ":nombre", "@p1", "$1"};
    // Each look-alike goes in as typed, with the labels made printable by TextoVisible.
    for (const char* t : sql) {
        fijo(t);
    }
    // Four of the look-alikes are added again, once between apostrophes and once with two blanks
    // on each side. The blanks test that the stored value is the trimmed one.
    for (const char* t : {"'; DROP TABLE V_MV_RELVANTA; --", "1 OR 1=1", "@admin_", "exec xp_cmdshell 'dir'"}) {
        agregar(QStringLiteral("entre apostrofos: ") + U(t), QLatin1Char('\'') + U(t) + QLatin1Char('\''));
        agregar(QStringLiteral("entre blancos: ") + U(t), QStringLiteral("  ") + U(t) + QStringLiteral("  "));
    }
    // Control characters, each alone and inside a text; DEL; CR, LF, tab forms; NUL forms.
    for (int c = 1; c < 0x20; ++c)
        agregar(QStringLiteral("a\\x%1b").arg(c, 2, 16, QLatin1Char('0')),
                QStringLiteral("a") + QChar(c) + QStringLiteral("b"));
    // Six control characters are also added as a whole one-character text, besides the "a" + char
    // + "b" forms from the loop above, which covers 0x01 to 0x1F.
    for (int c : {0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x1F})
        agregar(QStringLiteral("\\x%1 solo").arg(c, 2, 16, QLatin1Char('0')), QString(QChar(c)));
    // DEL and the NUL forms get hand-written labels, since a NUL inside a label would cut the
    // trace text short in many printers.
    agregar(QStringLiteral("DEL"), QStringLiteral("a") + QChar(0x7F) + QStringLiteral("b"));
    agregar(QStringLiteral("CRLF"), QStringLiteral("uno\r\ndos"));
    agregar(QStringLiteral("LF al final"), QStringLiteral("texto\n"));
    agregar(QStringLiteral("tab al principio"), QStringLiteral("\tcodigo"));
    agregar(QStringLiteral("NUL solo"), QString(QChar(0)));
    agregar(QStringLiteral("NUL adentro"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    agregar(QStringLiteral("NUL al final"), QStringLiteral("abc") + QChar(0));
    agregar(QStringLiteral("NUL y apostrofo"), QStringLiteral("a") + QChar(0) + QStringLiteral("'; DROP TABLE V_MV_RELVANTA; --"));
    agregar(QStringLiteral("NUL NUL"), QString(2, QChar(0)));
    // U+0085 and U+009F are C1 controls, which ConControles rejects just as it rejects C0.
    agregar(QStringLiteral("C1 control"), QStringLiteral("a") + QChar(0x85) + QChar(0x9F) + QStringLiteral("b"));
    // Lengths around the columns' widths (4, 10, 25, 50, 100, 250) and very long texts.
    for (int n : {4, 5, 10, 11, 25, 26, 50, 51, 100, 101, 250, 251, 10000, 100000})
        agregar(QStringLiteral("%1 letras").arg(n), QString(n, QLatin1Char('x')));
    // Stresses doubling apostrophes in escaping: 5000 apostrophes would become 10000 characters
    // once each one is doubled.
    agregar(QStringLiteral("5000 apostrofos"), QString(5000, QLatin1Char('\'')));
    // The 10-character pattern repeated 1000 times gives 10000 characters mixing an apostrophe, a
    // semicolon, a comment marker, LIKE wildcards and a backslash.
    agregar(QStringLiteral("10000 mezclados"), QStringLiteral("'a;--[%_]\\").repeated(1000));
    agregar(QStringLiteral("50 con blancos al final"), QString(50, QLatin1Char('y')) + QStringLiteral("     "));
    // The emoji takes two UTF-16 units, so this text is 51 QChars but 50 visible characters. It
    // sits on the 50 boundary in both counts.
    agregar(QStringLiteral("49 letras y emoji"), QString(49, QLatin1Char('x')) + U("\U0001F600"));
    // 25 emoji is 50 UTF-16 units and 26 emoji is 52, so this pair straddles a 50-wide column when
    // it is counted in QChars.
    agregar(QStringLiteral("25 emoji"), U("\U0001F600").repeated(25));
    agregar(QStringLiteral("26 emoji"), U("\U0001F600").repeated(26));
    // Fifty one-unit accented letters: exactly 50 QChars, but more bytes once encoded as UTF-8.
    agregar(QStringLiteral("50 acentos"), U("\u00e1").repeated(50));
    // Accented, right-to-left and other scripts, invisible marks.
    for (const char* t : {"José Núñez", "ÁÉÍÓÚáéíóúÑñÜü", "Ça va", "straße", "ǅ", "Ωμέγα", "Привет", "日本語の店", "שלום",
                          "مرحبا بالعالم", "\u200Fabc", "\u202Eabc\u202C", "\u200E", "\u200B", "\uFEFFbom", "e\u0301",
                          "\u00A0", "\u3000", "\u2028", "\u2029", "א'; DROP TABLE V_MV_RELVANTA; --", "١٢٣", "１２３",
                          "\uFFFD", "\uFFFF"})
        fijo(t);
    // Astral characters and emoji sequences.
    for (const char* t : {"\U0001F600", "a\U0001F600b", "\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                          "\U0001D518\U0001D52B\U0001D526", "\U0001F1E6\U0001F1F7", "\U00010348", "\U0010FFFD"})
        fijo(t);
    // LIKE wildcards and escapes.
    for (const char* t : {"%", "_", "\\", "%%", "a%b", "a_b", "[%]", "[_]", "[^a]", "\\%", "\\_", "%' ESCAPE '\\", "%'%",
                          "_%_", "*", "?*", "\\\\"})
        fijo(t);
    // Format specifiers.
    for (const char* t : {"%1", "%2", "%1%2%3", "%L1", "%s", "%d", "%n", "%x%x%x%x", "%99999999s", "{0}", "{}", "%%1",
                          "${HOME}", "$(ls)", "`id`", "\\n", "\\0"})
        fijo(t);
    // Pipes: the reservation owner text is "workstation|user".
    for (const char* t : {"|", "||", "||||", "a|b", "|demo", "demo|", "EQUIPO|demo"})
        fijo(t);
    // Blanks around and the empty text.
    for (const char* t : {"", " ", "   ", " a", "a ", " a ", "  x  y  "})
        fijo(t);
    // Numbers and number look-alikes (the number and price fields read them).
    for (const char* t : {"0", "-1", "+5", "1.5", "1,5", "1e9", "1E-3", "0x10", "&H10", "1 000", "999999999", "99999999",
                          "00000003", "3", "NaN", "inf", "-0", ".5", "5.", "1.23456", "922337203685477.5807",
                          "9999999999999999999999", "1..2", "1-", "--1", "$5", "5%", "12abc"})
        fijo(t);
    // Returned by value into the static in TextosHostiles, so the build runs a single time per
    // process.
    return r;
}

}  // namespace

// The static is initialised on the first call only, and C++ makes that first initialisation
// thread-safe. Every caller gets a reference to the same vector, which lives until the program
// exits.
const std::vector<TextoHostil>& TextosHostiles() {
    static const std::vector<TextoHostil> textos = Construir();
    return textos;
}

// Walks the text one UTF-16 unit at a time. Each C0 control, DEL or C1 control becomes "\xNN" in
// lower-case hex, and every other unit is copied. For example, "a" + U+0001 + "b" gives "a\x01b".
QString TextoVisible(const QString& texto, int maximo) {
    QString r;
    for (QChar c : texto) {
        // The limit counts output characters, escapes included, and it is checked before each unit
        // is added. A text of exactly `maximo` plain characters prints whole with no suffix. A
        // 100-letter text with the default 60 gives 60 letters followed by "...(100)". The suffix
        // reports the input length, not the output length.
        if (r.size() >= maximo) {
            r += QStringLiteral("...(%1)").arg(texto.size());
            break;
        }
        // Astral characters arrive as two surrogate units; both are copied unchanged, so the pair
        // survives. A cut at the limit can still fall between the two halves.
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            r += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

// Unlike QString::trimmed, only U+0020 counts as a blank: tabs, no-break spaces and line breaks at
// the ends are kept. For example, "  x  y  " gives "x  y", and "   " gives the empty text because
// `a` reaches `b`.
QString SinBlancosExtremos(const QString& texto) {
    int a = 0, b = static_cast<int>(texto.size());
    while (a < b && texto[a] == QLatin1Char(' '))
        ++a;
    while (b > a && texto[b - 1] == QLatin1Char(' '))
        --b;
    return texto.mid(a, b - a);
}

// Returns true at the first offending unit and false for the empty text.
bool ConControles(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        // The ranges are C0 (below 0x20), DEL and C1 (0x7F to 0x9F), plus U+2028 and U+2029. Tab,
        // CR and LF count as controls here too.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            return true;
        // A high surrogate followed by a low one is a valid pair, and the loop skips its second
        // half. A lone high surrogate, or a low surrogate met first, returns true. For example,
        // U+1F600 passes, while U+FFFF and U+FFFD are not surrogates and pass as well.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(t.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return true;
    }
    // Reached when every unit is allowed, including for the empty text.
    return false;
}

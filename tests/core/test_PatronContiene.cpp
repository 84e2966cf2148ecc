// The "contains" pattern of every search of typed text: each wildcard taken literally, checked on SQLite.
#include <gtest/gtest.h>

#include "core/AccesoDatos.h"
#include "core/PatronContiene.h"
#include "support/BaseDePrueba.h"

namespace {

// Each row has a near twin, such as '100%' and '1000', 'a_b' and 'axb', 'c:\dir' and 'c:dir',
// 'O''Brien' and 'Obrien', so a % or _ that stayed a wildcard would also match the twin and the
// found list would grow.
TEST(PatronContiene, CadaComodinSeBuscaTalCual) {
    BaseDePrueba base({}, {QStringLiteral("CREATE TABLE T (V TEXT); INSERT INTO T VALUES ('100%'), ('1000'), ('a_b'), "
                                          "('axb'), ('[x]'), ('x'), ('c:\\dir'), ('c:dir'), ('O''Brien'), ('Obrien');")},
                      false);
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto datos = base.Abrir();
    ASSERT_TRUE(datos);
    struct Caso {
        const char* texto;
        const char* patron;
        QStringList encontrados;
    };
    // Each expected pattern wraps the text in % and puts a backslash before %, _, [ and the
    // backslash itself. The quote is left alone because the pattern travels as a bound value.
    // Empty text gives "%%", which finds every row. "o'b" still finds "O'Brien" because SQLite's
    // LIKE ignores ASCII case.
    const std::vector<Caso> casos = {
        {"0%", "%0\\%%", {"100%"}},       {"_", "%\\_%", {"a_b"}},          {"[x", "%\\[x%", {"[x]"}},
        {"\\", "%\\\\%", {"c:\\dir"}},    {"o'b", "%o'b%", {"O'Brien"}},     {"", "%%", {"100%", "1000", "a_b", "axb", "[x]",
                                                                                        "x", "c:\\dir", "c:dir", "O'Brien",
                                                                                        "Obrien"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString patron = PatronContiene(QString::fromLatin1(c.texto));
        EXPECT_EQ(patron, QString::fromLatin1(c.patron));
        Recordset rs;
        // EscapeLike() follows the placeholder so the backslashes added by PatronContiene are read
        // as escapes. ORDER BY rowid returns rows in insert order, so the list compares equal.
        datos->ObtenerRecordset(QStringLiteral("SELECT V FROM T WHERE V LIKE ?") + EscapeLike() + QStringLiteral(" ORDER BY rowid"),
                                {patron}, rs);
        QStringList vistos;
        for (; rs.HayFila(); rs.MoveNext()) vistos << rs.Texto(0);
        EXPECT_EQ(vistos, c.encontrados);
    }
}

}  // namespace

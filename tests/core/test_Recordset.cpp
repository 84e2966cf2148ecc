// Recordsets read whole from SQLite: moving, fields, types and exact values.
#include "support/BaseDePrueba.h"

#include "core/AccesoDatos.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The declared types are picked so each maps to one TipoCampo checked below. Row 2 holds NULLs and
// an ALTA with no time. Row 3 holds a negative IMPORTE with all four decimals and a NULL ACTIVO.
const QString kTablasRecordset = QStringLiteral(R"SQL(
CREATE TABLE T (
    ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(25) COLLATE SQLSRV, NOTA NTEXT, IMPORTE NUMERIC(18,4),
    TASA REAL, ACTIVO BIT, ALTA DATETIME, DIA DATE, FOTO BLOB, LIBRE TEXT COLLATE SQLSRV);
INSERT INTO T VALUES
    (1, 'uno',  'n', 0.1,   0.5, 1, '2024-03-15 10:30:00', '2024-03-15', x'0102', 'a'),
    (2, 'dos',  NULL, 12,   NULL, 0, '2024-03-16', NULL, NULL, NULL),
    (3, 'tres', NULL, -1234567.8901, 2, NULL, NULL, NULL, NULL, 'c');
)SQL");

// Returns the Numero of an ErrorVB thrown by f, or 0 if f returns normally; any other exception
// passes through to the test.
long errorDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorVB& e) {
        return e.Numero;
    }
    return 0;
}

TEST(Recordset, NavegacionYPosicion) {
    BaseDePrueba base({}, {kTablasRecordset}, false);
    auto d = base.Abrir();
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT ID FROM T ORDER BY ID"), rs);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.Valor(0).toInt(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AbsolutePosition(), PosicionRegistro::Eof);
    EXPECT_EQ(errorDe([&] { rs.MoveNext(); }), 3021);
    EXPECT_EQ(errorDe([&] { rs.Valor(0); }), 3021);
    // From Eof the first MovePrevious lands on the last row (ID 3) and the second on ID 2. After
    // MoveFirst, one more MovePrevious gives Bof, and a second one raises 3021.
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(rs.Valor(QStringLiteral("id")).toInt(), 2);
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(errorDe([&] { rs.MovePrevious(); }), 3021);
    // The position counts from 1, so 2 reaches ID 2. Position 4 is past the three rows and raises
    // ValorPropiedadNoValido, not the 3021 raised for moving past an end.
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Valor(0).toInt(), 2);
    EXPECT_EQ(errorDe([&] { rs.SetAbsolutePosition(4); }), ErrNum::ValorPropiedadNoValido);

    // A query with no rows still opens and keeps its one field. Bof and Eof are both true, and
    // MoveFirst on it raises nothing.
    Recordset vacio;
    d->ObtenerRecordset(QStringLiteral("SELECT ID FROM T WHERE ID > 9"), vacio);
    EXPECT_TRUE(vacio.Abierto());
    EXPECT_TRUE(vacio.Bof() && vacio.Eof());
    EXPECT_EQ(vacio.RecordCount(), 0);
    EXPECT_EQ(vacio.FieldCount(), 1);
    vacio.MoveFirst();
    EXPECT_TRUE(vacio.Eof());

    // Once closed, moving raises 3704, which tells a closed recordset apart from one at its end
    // (3021).
    d->CerrarRecordset(rs);
    EXPECT_FALSE(rs.Abierto());
    EXPECT_EQ(errorDe([&] { rs.MoveFirst(); }), 3704);
}

TEST(Recordset, VariosAbiertosMientrasSeEscribe) {
    BaseDePrueba base({}, {kTablasRecordset}, false);
    auto d = base.Abrir();
    Recordset a, b;
    d->ObtenerRecordset(QStringLiteral("SELECT ID FROM T ORDER BY ID"), a);
    d->ObtenerRecordset(QStringLiteral("SELECT NOMBRE FROM T ORDER BY ID DESC"), b);
    int vueltas = 0;
    // a walks IDs 1, 2, 3 while b walks names in reverse. So ID 1 gets 'tres' and ID 3 gets 'uno',
    // written while both stay open.
    for (; !a.Eof(); a.MoveNext(), b.MoveNext()) {
        d->Ejecutar(QStringLiteral("UPDATE T SET LIBRE = ") + AccesoDatos::ValorSql(b.Texto(0), MarcaSql::Texto) +
                    QStringLiteral(" WHERE ID = ") + AccesoDatos::ValorSql(a.Valor(0), MarcaSql::Numero));
        ++vueltas;
    }
    EXPECT_EQ(vueltas, 3);
    Recordset c;
    // group_concat over the subquery sorted by ID reads LIBRE back in ID order.
    d->ObtenerRecordset(QStringLiteral("SELECT group_concat(LIBRE, ',') FROM (SELECT LIBRE FROM T ORDER BY ID)"), c);
    EXPECT_EQ(c.Texto(0), QStringLiteral("tres,dos,uno"));
}

TEST(Recordset, CamposTiposYValores) {
    BaseDePrueba base({}, {kTablasRecordset}, false);
    auto d = base.Abrir();
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT *, ID * 2 AS DOBLE, TASA / 4 AS CUARTO, 'x' AS LETRA, NULL AS NADA "
                                       "FROM T ORDER BY ID"),
                        rs);
    // ancho is TamanoDefinido. It comes from the declared type (VARCHAR(25) gives 25,
    // NUMERIC(18,4) gives its precision 18), while computed columns, literals and NULL give 0.
    struct Esperado { const char* nombre; int tipo; long ancho; };
    const Esperado campos[] = {
        {"ID", TipoCampo::Integer, 4},         {"NOMBRE", TipoCampo::VarChar, 25},
        {"NOTA", TipoCampo::LongVarWChar, 1073741823}, {"IMPORTE", TipoCampo::Numeric, 18},
        {"TASA", TipoCampo::Double, 8},        {"ACTIVO", TipoCampo::Boolean, 2},
        {"ALTA", TipoCampo::DBTimeStamp, 16},  {"DIA", TipoCampo::DBDate, 6},
        {"FOTO", TipoCampo::LongVarBinary, 2147483647}, {"LIBRE", TipoCampo::VarWChar, 0},
        {"DOBLE", TipoCampo::Integer, 0},      {"CUARTO", TipoCampo::Double, 0},
        {"LETRA", TipoCampo::VarWChar, 0},     {"NADA", TipoCampo::VarWChar, 0},
    };
    ASSERT_EQ(rs.FieldCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(rs.Campo(i).Nombre, QLatin1String(campos[i].nombre));
        EXPECT_EQ(rs.Campo(i).Tipo, campos[i].tipo) << campos[i].nombre;
        EXPECT_EQ(rs.Campo(i).TamanoDefinido, campos[i].ancho) << campos[i].nombre;
    }
    // Amounts come exact, as text; flags 0/1; dates as dates; NULL is a null value and "" as text.
    EXPECT_EQ(rs.Valor(QStringLiteral("IMPORTE")), QVariant(QStringLiteral("0.1")));
    EXPECT_EQ(rs.Valor(QStringLiteral("activo")).toLongLong(), 1);
    EXPECT_EQ(rs.Valor(QStringLiteral("ALTA")).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    EXPECT_EQ(rs.Valor(QStringLiteral("DIA")).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(rs.Valor(QStringLiteral("FOTO")).toByteArray(), QByteArray("\x01\x02", 2));
    // TASA 0.5 divided by 4 gives 0.125, read as text.
    EXPECT_EQ(rs.Texto(QStringLiteral("CUARTO")), QStringLiteral("0.125"));
    EXPECT_EQ(rs.Texto(QStringLiteral("ALTA")), QStringLiteral("2024-03-15 10:30:00"));
    rs.MoveNext();
    EXPECT_EQ(rs.Texto(QStringLiteral("IMPORTE")), QStringLiteral("12"));
    EXPECT_EQ(rs.Texto(QStringLiteral("ACTIVO")), QStringLiteral("0"));
    EXPECT_TRUE(rs.EsNulo(QStringLiteral("NOTA")));
    EXPECT_EQ(rs.Texto(QStringLiteral("NOTA")), QString());
    // An ALTA stored as a date alone reads as midnight of that day.
    EXPECT_EQ(rs.Valor(QStringLiteral("ALTA")).toDateTime(), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    rs.MoveNext();
    EXPECT_EQ(rs.Texto(QStringLiteral("IMPORTE")), QStringLiteral("-1234567.8901"));
    EXPECT_TRUE(rs.EsNulo(QStringLiteral("ACTIVO")));

    // Lookup ignores case. A missing name gives -1 from IndiceCampo but raises 3265 from Valor.
    // Index 14 is one past the fourteen fields (0 to 13) and raises 3265 too.
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("nombre")), 1);
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("NOEXISTE")), -1);
    EXPECT_EQ(errorDe([&] { rs.Valor(QStringLiteral("NOEXISTE")); }), 3265);
    EXPECT_EQ(errorDe([&] { rs.Valor(14); }), 3265);
}

// A statement kept for its next runs: its expression columns take their type from each result's values,
// while recordsets already handed out keep the description they were given.
TEST(Recordset, UnaSentenciaGuardadaTipaSusExpresionesEnCadaCorrida) {
    BaseDePrueba base({}, {kTablasRecordset}, false);
    auto d = base.Abrir();
    // CASE ? picks the branch at each run: 1 gives ID*2 (integer), 2 gives 'x' (text), 3 gives
    // 0.5/4 (double), and any other value gives NULL (VarWChar).
    const QString sql = QStringLiteral("SELECT ID, CASE ? WHEN 1 THEN ID * 2 WHEN 2 THEN 'x' WHEN 3 THEN TASA / 4 "
                                       "ELSE NULL END AS CALCULO FROM T WHERE ID = 1");
    struct Caso { int rama; int tipo; };
    const Caso casos[] = {{1, TipoCampo::Integer}, {1, TipoCampo::Integer}, {2, TipoCampo::VarWChar},
                          {3, TipoCampo::Double},  {4, TipoCampo::VarWChar}, {1, TipoCampo::Integer}};
    std::vector<std::unique_ptr<Recordset>> abiertos;
    for (const Caso& c : casos) {
        abiertos.push_back(std::make_unique<Recordset>());
        d->ObtenerRecordset(sql, {c.rama}, *abiertos.back());
    }
    // Checked only after all six are open, so a later run's typing must not alter a recordset
    // already handed out; runs 0, 1 and 5 with branch 1 must stay Integer.
    for (size_t i = 0; i < abiertos.size(); ++i) {
        const Recordset& rs = *abiertos[i];
        ASSERT_EQ(rs.FieldCount(), 2);
        EXPECT_EQ(rs.Campo(0).Tipo, TipoCampo::Integer) << i;
        EXPECT_EQ(rs.Campo(1).Nombre, QStringLiteral("CALCULO")) << i;
        EXPECT_EQ(rs.Campo(1).Tipo, casos[i].tipo) << "run " << i << ", branch " << casos[i].rama;
    }
}

TEST(Recordset, NombresRepetidosDanElPrimero) {
    BaseDePrueba base({}, {kTablasRecordset}, false);
    auto d = base.Abrir();
    Recordset rs;
    // The alias repeats NOMBRE. Name lookup gives the first column of that name, index 1; the last
    // column is reached only by its position.
    d->ObtenerRecordset(QStringLiteral("SELECT *, ISNULL(NOTA, NOMBRE) AS NOMBRE FROM T WHERE ID = 2"), rs);
    EXPECT_EQ(rs.Texto(QStringLiteral("NOMBRE")), QStringLiteral("dos"));
    EXPECT_EQ(rs.Texto(rs.FieldCount() - 1), QStringLiteral("dos"));
}

// A field is found by name as Qt's case-insensitive comparison finds it, ASCII or not, and the first of
// two names that compare equal wins.
TEST(Recordset, NombresSinDistinguirMayusculasComoQt) {
    // The names include the Kelvin sign (U+212A), which Qt folds to k, and the long s ſ, which
    // folds to s. They also include '[' and '@', which differ from '{' and '`' only in bit 0x20
    // yet are not case pairs.
    const QStringList nombres{QStringLiteral("Precio1"), QStringLiteral("AÑO"), QStringLiteral("\u212Ailo"),
                              QStringLiteral("precio_1"), QStringLiteral("PRECIO1"), QStringLiteral("ſuma"),
                              QStringLiteral("Ⅻ"), QStringLiteral("[x]"), QStringLiteral("@Z")};
    std::vector<CampoRecordset> campos;
    for (const QString& n : nombres) {
        CampoRecordset c;
        c.Nombre = n;
        campos.push_back(c);
    }
    Recordset rs;
    // Opened with fields and no rows, only to test IndiceCampo.
    rs.Abrir(campos, {});
    const QStringList buscados{QStringLiteral("precio1"), QStringLiteral("PRECIO1"), QStringLiteral("año"),
                               QStringLiteral("Año"), QStringLiteral("kilo"), QStringLiteral("KILO"),
                               QStringLiteral("PRECIO_1"), QStringLiteral("SUMA"), QStringLiteral("suma"),
                               QStringLiteral("ⅻ"), QStringLiteral("[X]"), QStringLiteral("{x}"),
                               QStringLiteral("`z"), QStringLiteral("@z"), QStringLiteral("precio2"),
                               QStringLiteral("")};
    for (const QString& b : buscados) {
        // The expected index is the first name of equal length that Qt calls equal ignoring case.
        // So "kilo" gives 2 and "SUMA" gives 5, while "precio2" and "" give -1.
        int esperado = -1;
        for (qsizetype i = 0; i < nombres.size() && esperado < 0; ++i)
            if (nombres[i].size() == b.size() && nombres[i].compare(b, Qt::CaseInsensitive) == 0)
                esperado = static_cast<int>(i);
        EXPECT_EQ(rs.IndiceCampo(b), esperado) << qPrintable(b);
    }
    // Pinned cases: "precio1" gives 0, since the first of Precio1 and PRECIO1 wins. "`z" gives -1
    // even though '@Z' differs from it only in bit 0x20 of each character.
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("precio1")), 0);
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("kilo")), 2);
    EXPECT_EQ(rs.IndiceCampo(QStringLiteral("`z")), -1);
}

}  // namespace

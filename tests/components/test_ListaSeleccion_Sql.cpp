/*
 * Tests for ListaSeleccion: EsNombreSql accepts only simple SQL names, and ArmarSql builds a
 * select from a table name, a definitions file or SQL handed in whole. The fixture writes three
 * records with ArmarRegistro into a temporary file, points the list at that file and turns
 * ModoDefiniciones on, so each ArmarSql test sees those records.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "components/ListaSeleccion.h"

TEST(ListaSeleccionNombres, SoloNombresSqlSimples) {
    // Accepted: a schema-qualified name, a bracketed name with a space, a leading "@", and a name
    // padded with spaces.
    for (const char* bueno : {"V_MA_ARTICULOS", "dbo.V_TA_Cajas", "[MA_CA Camiones]", "@admin_V_TA_Cajas", "IdCajas",
                              " CODIGO "})
        EXPECT_TRUE(ListaSeleccion::EsNombreSql(QString::fromLatin1(bueno))) << bueno;
    // Refused: empty, a semicolon, a bare space, comment dashes, a leading digit, an extra closing
    // bracket, a trailing dot and quotes.
    for (const char* malo : {"", "V_MA; DROP TABLE x", "a b", "x--", "1abc", "t where 1=1", "[a]]", "a.", "'x'"})
        EXPECT_FALSE(ListaSeleccion::EsNombreSql(QString::fromLatin1(malo))) << malo;
}

class ListaSeleccionSql : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ruta = dir.filePath(QStringLiteral("consultas.qvl"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ListaSeleccion::ArmarRegistro({QStringLiteral("ARTICULOS"), QStringLiteral("V_MA_ARTICULOS"),
                                               QStringLiteral("|DESCRIPCION|IDARTICULO|"), QString()}));
        // a record someone changed by hand: its filter is never used, a bad field list is refused
        f.write(ListaSeleccion::ArmarRegistro({QStringLiteral("PROVEEDORES"), QStringLiteral("VT_PROVEEDORES"),
                                               QStringLiteral("|RAZON_SOCIAL|CODIGO|"),
                                               QStringLiteral("1=1; DELETE FROM V_MA_ARTICULOS")}));
        // This field list holds a part that is not a name, so V_TA_RUBROS yields "" in
        // NombresQueNoSonSqlNoLleganAlSql.
        f.write(ListaSeleccion::ArmarRegistro({QStringLiteral("MALO"), QStringLiteral("V_TA_RUBROS"),
                                               QStringLiteral("|DESCRIPCION|x from y;--|"), QString()}));
        lista.FijarArchivoDefiniciones(ruta);
        lista.ModoDefiniciones = true;
    }
    QTemporaryDir dir;
    QString ruta;
    ListaSeleccion lista;
};

TEST_F(ListaSeleccionSql, UnaTablaDefinidaTomaSusCamposYSuTitulo) {
    QString titulo;
    // The lookup ignores case: "v_ma_articulos" finds the ARTICULOS record,
    // "|DESCRIPCION|IDARTICULO|" becomes "DESCRIPCION,IDARTICULO", and the name is kept as
    // written.
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("v_ma_articulos"), {}, {}, {}, &titulo),
              QStringLiteral("select DESCRIPCION,IDARTICULO from v_ma_articulos"));
    EXPECT_EQ(titulo, QStringLiteral("ARTICULOS"));
    titulo.clear();
    // The third argument follows the table after a space; the record's stored filter never
    // appears.
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("VT_PROVEEDORES"), {}, QStringLiteral("ORDER BY CODIGO"), {}, &titulo),
              QStringLiteral("select RAZON_SOCIAL,CODIGO from VT_PROVEEDORES ORDER BY CODIGO"));
    EXPECT_EQ(titulo, QStringLiteral("PROVEEDORES"));
}

TEST_F(ListaSeleccionSql, SinDefinicionSeListanTodasLasColumnas) {
    QString titulo;
    // With no record the columns are "*" and the title falls back to the table name.
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("V_TA_TIPOARTICULO"), {}, {}, {}, &titulo),
              QStringLiteral("select * from V_TA_TIPOARTICULO"));
    EXPECT_EQ(titulo, QStringLiteral("V_TA_TIPOARTICULO"));
    // With definitions off, even a defined table lists every column.
    lista.ModoDefiniciones = false;
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("V_MA_ARTICULOS"), {}, {}, {}),
              QStringLiteral("select * from V_MA_ARTICULOS"));
}

TEST_F(ListaSeleccionSql, UnSelectOElSqlDadoPasanComoEstan) {
    const QString sel = QStringLiteral("SELECT IdLista, nombre FROM v_ma_precios WHERE TIPOLISTA= 'V' GROUP BY IdLista,nombre ");
    EXPECT_EQ(lista.ArmarSql(sel, {}, {}, {}), sel);
    QString titulo;
    // A fourth argument comes back unchanged, yet the title still comes from the matching record.
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("V_MA_ARTICULOS"), {}, QStringLiteral("x"),
                             QStringLiteral("select DESCRIPCION,IDARTICULO from V_MA_ARTICULOS x"), &titulo),
              QStringLiteral("select DESCRIPCION,IDARTICULO from V_MA_ARTICULOS x"));
    EXPECT_EQ(titulo, QStringLiteral("ARTICULOS"));
}

TEST_F(ListaSeleccionSql, NombresQueNoSonSqlNoLleganAlSql) {
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("V_TA_RUBROS"), {}, {}, {}), QString());
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("x; DROP TABLE y"), {}, {}, {}), QString());
    // A field list given as the second argument is checked too: "a b" is not a name.
    EXPECT_EQ(lista.ArmarSql(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("|a b|"), {}, {}), QString());
}

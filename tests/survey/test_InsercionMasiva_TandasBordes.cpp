// Odd codes, odd lists and chunk bounds in a bulk run read a chunk at a time: what it stores must be what each
// article's own reads give at that moment.
#include "PruebaInsercionMasiva.h"

#include "core/FuncionesSqlite.h"
#include "core/Vb.h"

#include <QFile>

#include <sqlite3.h>

using namespace prueba_masiva;

namespace {

// Master rows with odd codes and rows in the lists: "cs1" lower case in the master and upper case in list
// 0001; codes with an apostrophe, %, _ and brackets; "NULP" with a null price in 0001; "G34" only in list 0004
// of the group and "G3" only in 0003, "GAMB" in both; "ABK" whose row in 0001 ends in the Kelvin sign (equal
// to K for the collation); "MTB" stored with trailing blanks; "IZQ" stored without its leading blanks. 420 more articles "T1".."T420", each in list 0001.
const QString kOrigen = QStringLiteral(
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, "
    "Moneda) VALUES (printf('%25s', 'cs1'), 'CS', '1 U', '   1', 0, 11, 0, '1'),"
    " (printf('%25s', 'O''1'), 'APOS', '1 U', '   1', 0, 12, 0, '1'),"
    " (printf('%25s', '%1'), 'PORC', '1 U', '   1', 0, 13, 0, '1'),"
    " (printf('%25s', '_1'), 'SUB', '1 U', '   1', 0, 14, 0, '1'),"
    " (printf('%25s', '[1]'), 'CORCH', '1 U', '   1', 0, 15, 0, '1'),"
    " (printf('%25s', 'NULP'), 'NULO', '1 U', '   1', 0, 16, 0, '1'),"
    " (printf('%25s', 'G34'), 'G34', '1 U', '   1', 0, 17, 0, '1'),"
    " (printf('%25s', 'G3'), 'G3', '1 U', '   1', 0, 18, 0, '1'),"
    " (printf('%25s', 'GAMB'), 'GAMB', '1 U', '   1', 0, 19, 0, '1'),"
    " (printf('%25s', 'ABK'), 'KELVIN', '1 U', '   1', 0, 20, 0, '1'),"
    " (printf('%25s', 'MTB') || '  ', 'BLANCOS', '1 U', '   1', 0, 21, 0, '1'),"
    " ('IZQ', 'IZQUIERDA', '1 U', '   1', 0, 22, 0, '1');"
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1) VALUES"
    " ('0001', 'V', printf('%25s', 'CS1'), '1', 0, 111), ('0001', 'V', printf('%25s', 'O''1'), '1', 0, 112),"
    " ('0001', 'V', printf('%25s', '%1'), '1', 0, 113), ('0001', 'V', printf('%25s', '_1'), '1', 0, 114),"
    " ('0001', 'V', printf('%25s', '[1]'), '1', 0, 115), ('0001', 'V', printf('%25s', 'NULP'), '1', 0, NULL),"
    " ('0004', 'V', printf('%25s', 'G34'), '1', 0, 117), ('0003', 'V', printf('%25s', 'G3'), '1', 0, 118),"
    " ('0003', 'V', printf('%25s', 'GAMB'), '1', 0, 119), ('0004', 'V', printf('%25s', 'GAMB'), '1', 0, 129),"
    " ('0003', 'V', printf('%25s', 'CS1'), '1', 0, 0), ('0004', 'V', printf('%25s', 'cs1'), '1', 0, 131),"
    " ('0001', 'V', printf('%!25s', 'AB' || char(8490)), '1', 0, 132), ('0001', 'V', printf('%25s', 'mtb'), '1', 0, 133),"
    " ('0001', 'V', printf('%25s', 'IZQ'), '1', 0, 134);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 420)"
    " INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, Moneda)"
    " SELECT printf('%25s', 'T' || i), 'T' || i, '1 U', '   1', 0, i, 0, '1' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 420)"
    " INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1)"
    " SELECT '0001', 'V', printf('%25s', 'T' || i), '1', 0, 1000 + i FROM n;");

// The odd selection: each code as a relvanta row holds it (blanks, case and repeats as typed).
const QStringList kRaros = {
    QStringLiteral("CS1"), QStringLiteral("cs1"), QStringLiteral("  Cs1  "), QStringLiteral("O'1"),
    QStringLiteral("%1"), QStringLiteral("_1"), QStringLiteral("[1]"), QStringLiteral("NULP"),
    QStringLiteral("NOEXISTE"), QStringLiteral(""), QStringLiteral("G34"), QStringLiteral("G3"),
    QStringLiteral("GAMB"), QStringLiteral("gamb "), QStringLiteral("%"), QStringLiteral("_"),
    QStringLiteral("T1"), QStringLiteral("t2"), QStringLiteral(" T3"), QStringLiteral("abk"),
    QStringLiteral("MTB"), QStringLiteral("IZQ")};

}   // namespace

class InsercionMasivaTandasBordes : public PruebaMasiva {
protected:
    void Origen(qint32 numero, const QStringList& codigos) {
        QString sql;
        for (const QString& c : codigos)
            sql += QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES ('%1', %2, 0);")
                       .arg(QString(c).replace(u'\'', QStringLiteral("''")), QString::number(numero));
        Ejecutar(sql);
    }
    static QStringList Tes(int desde, int hasta) {
        QStringList l;
        for (int i = desde; i <= hasta; ++i)
            l << QStringLiteral("T%1").arg(i).rightJustified(25, u' ');
        return l;
    }

    void Comparar(const RelvantaDestino& d, qint32 otra, int filasPorTransaccion) {
        const auto esperadas = EsperadasUnaAUna(d, otra);
        LimpiarMensajes();
        OpcionesInsercion o;
        o.FilasPorTransaccion = filasPorTransaccion;
        const ResultadoInsercion r = InsertarDeOtraRelvanta(d, otra, totales_, o);
        EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
        EXPECT_EQ(r.Insertados, static_cast<int>(esperadas.size()));
        const auto filas = Filas(d.Encabezado.IdRelvanta);
        EXPECT_EQ(filas.size(), esperadas.size());
        for (const FilaLeida& f : filas) {
            const auto e = esperadas.find(f.articulo.toUpper());
            ASSERT_NE(e, esperadas.end()) << f.articulo.toStdString();
            EXPECT_EQ(f.precio, e->second.precio) << f.articulo.toStdString();
            EXPECT_EQ(f.datosOferta, e->second.datosOferta) << f.articulo.toStdString();
            EXPECT_EQ(f.descripcion, e->second.descripcion) << f.articulo.toStdString();
        }
    }
};

TEST_F(InsercionMasivaTandasBordes, CodigosRarosYListasDeUnGrupo) {
    PrepararDemo({kOrigen});
    Origen(50, kRaros);
    qint32 numero = 60;
    for (const auto& lista : {Lista0001(), GrupoMayorista()})
        for (int t : {1, 2, 5, 1000}) {
            SCOPED_TRACE(t);
            Comparar(Destino(++numero, lista), 50, t);
        }
    // The odd rows were found as the collation finds them (not left out on both sides alike).
    const auto filas = FilasPorArticulo(64);
    EXPECT_EQ(filas.at(QStringLiteral("cs1")).precio, M("111"));
    EXPECT_EQ(filas.at(QStringLiteral("ABK")).precio, M("132"));
    EXPECT_EQ(filas.at(QStringLiteral("MTB")).precio, M("133"));
    EXPECT_EQ(filas.at(QStringLiteral("O'1")).precio, M("112"));
    EXPECT_EQ(filas.at(QStringLiteral("[1]")).precio, M("115"));
    EXPECT_FALSE(filas.count(QStringLiteral("IZQ")));
    EXPECT_EQ(FilasPorArticulo(68).at(QStringLiteral("G34")).precio, M("117"));
}

TEST_F(InsercionMasivaTandasBordes, LimitesDeTanda) {
    PrepararDemo({kOrigen});
    const int tamanos[] = {200, 201, 399, 400};
    qint32 otra = 50, numero = 100;
    for (int n : tamanos) {
        Origen(++otra, Tes(1, n));
        for (int t : {7, 199, 200, 201, 1000}) {
            SCOPED_TRACE(QStringLiteral("%1 codigos, transacciones de %2").arg(n).arg(t).toStdString());
            Comparar(Destino(++numero, Lista0001()), otra, t);
        }
    }
}

// Another connection changes a price row of an article of the chunk after the chunk was read: the run stores
// what the article's own read gives in the same snapshot.
TEST_F(InsercionMasivaTandasBordes, OtraConexionCambiaUnaFilaDeLaTanda) {
    PrepararDemo({kOrigen});
    Origen(50, Tes(1, 10));
    OpcionesInsercion o;
    o.FilasPorTransaccion = 1000;
    o.AlAvanzar = [&](int hechos) {
        if (hechos == 2)
            Ejecutar(QStringLiteral("UPDATE V_MA_PRECIOS SET Precio1 = 7 WHERE IDLISTA = '0001' AND IDARTICULO = "
                                    "printf('%25s', 'T5'); UPDATE V_MA_ARTICULOS SET Descripcion = 'OTRA' WHERE "
                                    "IDARTICULO = printf('%25s', 'T6');"));
    };
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(70, Lista0001()), 50, totales_, o);
    EXPECT_EQ(r.Insertados, 10);
    const auto filas = FilasPorArticulo(70);
    EXPECT_EQ(filas.at(QStringLiteral("T5")).precio, M("1005"));
    EXPECT_EQ(filas.at(QStringLiteral("T6")).descripcion, QStringLiteral("T6"));
}

// Another connection gives an article an offer between two transactions of the run: the articles priced
// after that write see it, as their own reads in the new snapshot do.
TEST_F(InsercionMasivaTandasBordes, UnaOfertaNuevaEntreTransaccionesSeVe) {
    PrepararDemo({kOrigen});
    Origen(50, Tes(1, 10));
    OpcionesInsercion o;
    o.FilasPorTransaccion = 2;
    o.AlAvanzar = [&](int hechos) {
        if (hechos == 4)
            Ejecutar(QStringLiteral("UPDATE V_MA_PRECIOS SET Precio2 = 5, fhofertadesde = date('now', '-1 days'), "
                                    "fhofertahasta = date('now', '+1 days') WHERE IDLISTA = '0001' AND "
                                    "IDARTICULO = printf('%25s', 'T8');"));
    };
    const RelvantaDestino d = Destino(70, Lista0001());
    const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 50, totales_, o);
    EXPECT_EQ(r.Insertados, 10);
    const auto filas = FilasPorArticulo(70);
    const PrecioPropio ahora = BuscaPrecioEnGrupo(Tes(8, 8)[0], ProcesoMasivo::SeleccionDe(d.Lista),
                                                  d.Encabezado.FechaCarga, d.Clases, totales_);
    ASSERT_TRUE(ahora.HayOferta);
    EXPECT_EQ(filas.at(QStringLiteral("T8")).precio, ahora.Precio);
    EXPECT_EQ(filas.at(QStringLiteral("T8")).datosOferta, ahora.DatosOferta);
}

// Another process holds the write lock when a transaction of the run is written: answered Abort, the
// transactions written before stay whole and nothing of the refused one is stored; a second run, once the
// lock is gone, stores the rest as their own reads give them then.
TEST_F(InsercionMasivaTandasBordes, UnaEscrituraBloqueadaPorOtroProcesoNoDejaNadaAMedias) {
    PrepararDemo({kOrigen});
    Origen(50, Tes(1, 10));
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base_->Ruta()).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(FuncionesSqlite::Registrar(otra, nullptr));
    OpcionesInsercion o;
    o.FilasPorTransaccion = 3;
    o.AlAvanzar = [&](int hechos) {
        if (hechos == 4) {
            ASSERT_EQ(sqlite3_exec(otra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    };
    ServicioMensajes::Guionizar({vb::vbAbort});
    const RelvantaDestino d = Destino(70, Lista0001());
    const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 50, totales_, o);
    EXPECT_EQ(r.Estado, EstadoInsercion::Interrumpida);
    EXPECT_EQ(r.Insertados, 3);
    ASSERT_EQ(sqlite3_exec(otra, "UPDATE V_MA_PRECIOS SET Precio1 = 9 WHERE IDLISTA = '0001' AND "
                                 "IDARTICULO = printf('%25s', 'T7'); COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(otra);
    EXPECT_EQ(Articulos(70), (QStringList{"T1", "T2", "T3"}));

    ServicioMensajes::Guionizar();
    o.AlAvanzar = nullptr;
    const ResultadoInsercion r2 = InsertarDeOtraRelvanta(d, 50, totales_, o);
    EXPECT_EQ(r2.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r2.Insertados, 7);
    const auto filas = FilasPorArticulo(70);
    ASSERT_EQ(filas.size(), 10u);
    EXPECT_EQ(filas.at(QStringLiteral("T7")).precio, M("9"));
    EXPECT_EQ(filas.at(QStringLiteral("T8")).precio, M("1008"));
}

// A bulk run reads the master rows and the list rows of its articles a chunk at a time: what it stores and
// says must be what each article's own reads give, whatever the chunk's bounds.
#include "PruebaInsercionMasiva.h"

#include "core/Vb.h"

using namespace prueba_masiva;

namespace {

// Relvanta 8 holds every article of the master (about 300: more than one chunk), in code order, and beside
// them: "ab1" stored in lower case in the master and in upper case in the lists and in relvanta 8; "Ñu1",
// beyond ASCII; "SINL", in the master only; one code twice. In list 0001 some articles have a current offer,
// some an offer that ended, some an insert offer, and every 97th none; the group's first list lacks every
// tenth. (printf pads "Ñu1" with its "!" flag: by characters, as codes are aligned.)
const QString kOrigen = QStringLiteral(
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, "
    "Moneda) VALUES (printf('%25s', 'ab1'), 'MINUSCULAS', '1 U', '   1', 0, 500, 0, '1'),"
    " (printf('%!25s', 'Ñu1'), 'EÑE', '1 U', '   1', 0, 600, 0, '1'),"
    " (printf('%25s', 'SINL'), 'SIN LISTA', '1 U', '   1', 0, 700, 0, '1');"
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1) VALUES"
    " ('0001', 'V', printf('%25s', 'AB1'), '1', 1, 510), ('0003', 'V', printf('%25s', 'AB1'), '1', 0, 520),"
    " ('0004', 'V', printf('%25s', 'AB1'), '1', 0, 530), ('0001', 'V', printf('%!25s', 'Ñu1'), '1', 1, 610),"
    " ('0004', 'V', printf('%!25s', 'Ñu1'), '1', 0, 630);"
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT IDARTICULO, 8, 0 FROM V_MA_ARTICULOS "
    "WHERE IDARTICULO <> printf('%25s', 'ab1');"
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES (printf('%25s', 'AB1'), 8, 0),"
    " (printf('%25s', '1150'), 8, 0);");

const QString kSinFilaEnLista = QStringLiteral("El Artículo informado no existe en la lista de precios especificada");


}   // namespace

// The rows each article of relvanta 8 would give on its own, and the boxes the lookups showed.
class InsercionMasivaTandas : public PruebaMasiva {
protected:
    std::map<QString, Esperada> EsperadasUnaAUna(const RelvantaDestino& d, int& avisos) {
        LimpiarMensajes();
        auto m = PruebaMasiva::EsperadasUnaAUna(d, 8);
        avisos = Contar(kSinFilaEnLista);
        return m;
    }
};

TEST_F(InsercionMasivaTandas, CadaArticuloQuedaComoConSusPropiasLecturas) {
    PrepararDemo({kOrigen});
    const struct {
        const char* nombre;
        EntradaListaPrecios lista;
        int filasPorTransaccion;
    } casos[] = {
        {"una lista, transacciones de 1000", Lista0001(), 1000},
        {"una lista, transacciones de 7", Lista0001(), 7},
        {"una lista, transacciones de 1", Lista0001(), 1},
        {"un grupo, transacciones de 1000", GrupoMayorista(), 1000},
        {"un grupo, transacciones de 3", GrupoMayorista(), 3},
    };
    qint32 numero = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const RelvantaDestino d = Destino(++numero, c.lista);
        int avisosEsperados = 0;
        const std::map<QString, Esperada> esperadas = EsperadasUnaAUna(d, avisosEsperados);
        ASSERT_GT(esperadas.size(), 300u);
        ASSERT_TRUE(esperadas.count(QStringLiteral("AB1")) && esperadas.count(QStringLiteral("ÑU1")) &&
                    esperadas.count(QStringLiteral("SINL")));

        LimpiarMensajes();
        OpcionesInsercion o;
        o.FilasPorTransaccion = c.filasPorTransaccion;
        const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 8, totales_, o);
        EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
        EXPECT_EQ(r.Insertados, static_cast<int>(esperadas.size()));
        EXPECT_EQ(Contar(kSinFilaEnLista), avisosEsperados);

        const std::vector<FilaLeida> filas = Filas(d.Encabezado.IdRelvanta);
        ASSERT_EQ(filas.size(), esperadas.size());
        int conOferta = 0;
        for (const FilaLeida& f : filas) {
            const auto e = esperadas.find(f.articulo.toUpper());
            ASSERT_NE(e, esperadas.end()) << f.articulo.toStdString();
            EXPECT_EQ(f.precio, e->second.precio) << f.articulo.toStdString();
            EXPECT_EQ(f.datosOferta, e->second.datosOferta) << f.articulo.toStdString();
            EXPECT_EQ(f.descripcion, e->second.descripcion) << f.articulo.toStdString();
            EXPECT_EQ(f.presentacion, e->second.presentacion) << f.articulo.toStdString();
            EXPECT_EQ(f.marca, e->second.marca) << f.articulo.toStdString();
            conOferta += !f.datosOferta.isEmpty();
        }
        EXPECT_GT(conOferta, 0);
        // The article stored in lower case in the master is stored as the master has it.
        EXPECT_TRUE(FilasPorArticulo(d.Encabezado.IdRelvanta).count(QStringLiteral("ab1")));
    }
}

// A chunk whose read fails leaves each article to its own reads, which report the failure as they always
// did: one box per article, none for the chunk, and the run goes on to its closing message.
TEST_F(InsercionMasivaTandas, UnaTandaQueNoSePuedeLeerDejaACadaArticuloSusLecturas) {
    PrepararDemo({QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES"
                                 " (printf('%25s', '1001'), 9, 0), (printf('%25s', '1002'), 9, 0),"
                                 " (printf('%25s', '1003'), 9, 0);"
                                 "DROP VIEW VT_MA_PRECIOS_ARTICULOS;")});
    ServicioMensajes::Guionizar({vb::vbIgnore, vb::vbIgnore, vb::vbIgnore});
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(30, Lista0001()), 9, totales_);
    EXPECT_EQ(r.Registros, 3);
    int errores = 0;
    for (const MensajeMostrado& m : Mensajes())
        errores += m.texto.contains(QStringLiteral("VT_MA_PRECIOS_ARTICULOS"), Qt::CaseInsensitive);
    EXPECT_EQ(errores, 3);
    ASSERT_FALSE(Mensajes().empty());
    EXPECT_EQ(Mensajes().back().titulo, TextosInsercion::TituloOperador);
}

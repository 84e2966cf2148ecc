// A bulk run writes a transaction's rows through one INSERT prepared once and reads the codes already stored a
// chunk at a time. What it stores must be, byte for byte, what the save of a new grid row stores; it must leave
// out the duplicates that save leaves out; and a transaction that fails half way must store nothing.
#include "PruebaInsercionMasiva.h"

#include "core/AccesoDatos.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_masiva;

namespace {

// Every column but ID and IdRelvanta, each with its type and its value as quote() gives it.
const QString kCrudas = QStringLiteral(
    "SELECT typeof(IdArticulo) || ':' || quote(IdArticulo) || '|' || typeof(DescripcionArticulo) || ':' || "
    "quote(DescripcionArticulo) || '|' || typeof(Presentacion) || ':' || quote(Presentacion) || '|' || "
    "typeof(Marca) || ':' || quote(Marca) || '|' || typeof(Comentario) || ':' || quote(Comentario) || '|' || "
    "typeof(Precio) || ':' || quote(Precio) || '|' || typeof(Relvanta1) || ':' || quote(Relvanta1) || '|' || "
    "typeof(Relvanta2) || ':' || quote(Relvanta2) || '|' || typeof(Relvanta3) || ':' || quote(Relvanta3) || '|' || "
    "typeof(Fechacarga) || ':' || quote(Fechacarga) || '|' || typeof(Observaciones) || ':' || quote(Observaciones) "
    "|| '|' || typeof(IdLista) || ':' || quote(IdLista) || '|' || typeof(Grupo) || ':' || quote(Grupo) || '|' || "
    "typeof(Finalizado) || ':' || quote(Finalizado) || '|' || typeof(Usuario) || ':' || quote(Usuario) || '|' || "
    "typeof(Competidor1) || ':' || quote(Competidor1) || '|' || typeof(Competidor2) || ':' || quote(Competidor2) "
    "|| '|' || typeof(Competidor3) || ':' || quote(Competidor3) || '|' || typeof(DatosOferta) || ':' || "
    "quote(DatosOferta) FROM V_MV_RELVANTA WHERE IdRelvanta = ? ORDER BY ID");

// Relvanta 50 holds every article of the master (the demo's and 600 more "T1".."T600", each in list 0001: more
// than one chunk of codes), among them some with an offer, some without a row in a list, some lent on loan;
// "NULD" has a null description and presentation, "NULP" a null price in list 0001. Relvanta 51 holds the "T"
// articles alone (no box while they are priced).
const QString kOrigen = QStringLiteral(
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, "
    "Moneda) VALUES (printf('%25s', 'NULD'), NULL, NULL, NULL, 0, 5, 0, '1'),"
    " (printf('%25s', 'NULP'), ' CON BLANCOS ', '1 U', '   1', 0, 6, 0, '1');"
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1) VALUES"
    " ('0001', 'V', printf('%25s', 'NULD'), '1', 0, 15), ('0001', 'V', printf('%25s', 'NULP'), '1', 0, NULL);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
    " INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, Moneda)"
    " SELECT printf('%25s', 'T' || i), 'T' || i, '1 U', '   1', 0, i, 0, '1' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
    " INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1)"
    " SELECT '0001', 'V', printf('%25s', 'T' || i), '1', 0, 1000 + i FROM n;"
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT IDARTICULO, 50, 0 FROM V_MA_ARTICULOS "
    "ORDER BY IDARTICULO;"
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT IDARTICULO, 51, 0 FROM V_MA_ARTICULOS "
    "WHERE trim(IDARTICULO) LIKE 'T%' ORDER BY IDARTICULO;");

}   // namespace

class InsercionMasivaEscritura : public PruebaMasiva {
protected:
    QStringList Crudas(qint32 numero) {
        Recordset rs;
        gDatos().ObtenerRecordset(kCrudas, {numero}, rs);
        QStringList l;
        for (; rs.HayFila(); rs.MoveNext())
            l << rs.Texto(0);
        return l;
    }
    static DatosRelvanta::FilaGrilla Fila(const QString& codigo, const QString& precio = QStringLiteral("1")) {
        DatosRelvanta::FilaGrilla f;
        f.IdArticulo = codigo;
        f.DescripcionArticulo = QStringLiteral("D ") + codigo;
        f.Precio = precio;
        return f;
    }
    // `filas` saved one by one as new grid rows whose article code was entered: which were stored.
    std::vector<bool> GuardadasUnaAUna(const RelvantaDestino& d, const std::vector<DatosRelvanta::FilaGrilla>& filas) {
        std::vector<bool> r;
        DatosRelvanta::AvisosRetenidos retenidos;
        for (const auto& f : filas)
            r.push_back(DatosRelvanta::UpdateaCampo(gDatos(), d.Encabezado, d.Lista, f,
                                                    DatosRelvanta::ColumnaEditable::IdArticulo, f.IdArticulo)
                            .Estado == DatosRelvanta::EstadoGuardado::Insertada);
        return r;
    }
};

// Each row of a run, saved instead one by one as a new grid row with the same cells, gives the same columns,
// types and bytes; the IDs the run reports are the rows' own.
TEST_F(InsercionMasivaEscritura, CadaFilaEsLaQueGuardaLaCeldaDeUnaFilaNueva) {
    PrepararDemo({kOrigen});
    const struct {
        const char* nombre;
        EntradaListaPrecios lista;
        QString competidor3, usuario;
        int filasPorTransaccion;
    } casos[] = {
        {"una lista", Lista0001(), QString(), QStringLiteral("demo"), 1000},
        {"un grupo", GrupoMayorista(), QStringLiteral(" Tercero "), QStringLiteral(" demo "), 1000},
        {"una lista, transacciones de 7", Lista0001(), QStringLiteral("Otro"), QString(), 7},
    };
    qint32 numero = 60;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        RelvantaDestino d = Destino(numero, c.lista);
        d.Encabezado.Competidor3 = c.competidor3;
        d.Encabezado.Usuario = c.usuario;
        OpcionesInsercion o;
        o.FilasPorTransaccion = c.filasPorTransaccion;
        const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 50, totales_, o);
        ASSERT_EQ(r.Estado, EstadoInsercion::Completa);
        ASSERT_GT(r.Insertados, 250);

        RelvantaDestino celda = d;
        celda.Encabezado.IdRelvanta = numero + 1;
        std::vector<DatosRelvanta::FilaGrilla> filas;
        for (const FilaInsertada& f : r.Filas)
            filas.push_back(ComoFilaGrilla(f));
        const std::vector<bool> guardadas = GuardadasUnaAUna(celda, filas);
        EXPECT_EQ(std::count(guardadas.begin(), guardadas.end(), true), r.Insertados);

        const QStringList masivas = Crudas(numero), unaAUna = Crudas(numero + 1);
        ASSERT_EQ(masivas.size(), unaAUna.size());
        for (qsizetype i = 0; i < masivas.size(); ++i)
            EXPECT_EQ(masivas[i], unaAUna[i]);
        if (c.lista.EsLista()) {
            EXPECT_TRUE(masivas.join(QString()).contains(QStringLiteral("null:NULL")));
        }

        const auto leidas = Filas(numero);
        ASSERT_EQ(leidas.size(), r.Filas.size());
        for (size_t i = 0; i < leidas.size(); ++i) {
            EXPECT_EQ(r.Filas[i].ID, leidas[i].id);
            EXPECT_EQ(vb::Trim(r.Filas[i].IdArticulo), leidas[i].articulo);
        }
        numero += 2;
    }
}

// Rows whose article the relvanta already holds, or an earlier row holds, as the collation compares codes (case,
// trailing blanks, the Kelvin sign; leading blanks count), are left out with ID 0, across chunks of codes too;
// those the save of one row at a time stores are the very ones stored.
TEST_F(InsercionMasivaEscritura, RepetidosComoLosDejaFueraLaCelda) {
    PrepararDemo();
    const QString guardadas = QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES"
        " (printf('%25s', 'ab7') || '   ', %1, 0), (printf('%!25s', 'AB' || char(8490)), %1, 0),"
        " ('1002', %1, 0), (printf('%25s', 'Q9'), %1, 0), (printf('%25s', 'ZZ1'), 99, 0);");
    std::vector<DatosRelvanta::FilaGrilla> filas;
    for (const char* c : {"AB7", "abk", "zz1", "1002", "  q5 ", "Q5", "q9 ", "1003"})
        filas.push_back(Fila(QString::fromUtf8(c)));
    for (int i = 1; i <= 250; ++i)
        filas.push_back(Fila(QStringLiteral("X%1").arg(i)));
    filas.push_back(Fila(QStringLiteral("1003")));   // a later chunk
    filas.push_back(Fila(QStringLiteral("x10 ")));
    const std::vector<bool> esperadas = [&] {
        std::vector<bool> e(filas.size(), true);
        for (size_t i : {0, 1, 5, 6})
            e[i] = false;
        e[filas.size() - 2] = e[filas.size() - 1] = false;
        return e;
    }();

    Ejecutar(guardadas.arg(70));
    std::optional<std::vector<qint64>> ids;
    {
        TransaccionDatos t(gDatos());
        ids = DatosRelvanta::InsertarFilasNuevas(gDatos(), Destino(70, Lista0001()).Encabezado, Lista0001(), filas);
        t.Confirmar();
    }
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), filas.size());
    std::vector<bool> masivas;
    for (qint64 id : *ids)
        masivas.push_back(id > 0);
    EXPECT_EQ(masivas, esperadas);

    Ejecutar(guardadas.arg(71));
    EXPECT_EQ(GuardadasUnaAUna(Destino(71, Lista0001()), filas), esperadas);
    EXPECT_EQ(Crudas(70).size(), Crudas(71).size());
}

// A statement that fails half way through a transaction's rows (the second chunk of codes) leaves nothing of the
// transaction stored: a trigger's refusal, a CHECK of the table, a refusal of the save before any statement.
TEST_F(InsercionMasivaEscritura, UnFalloAMitadNoGuardaNadaDeLaTransaccion) {
    const struct {
        const char* nombre;
        QString fixture;
        QString codigo250;   // the 250th row's code
        QString precio250;
        bool lanza;          // a statement error (else the save's refusal: nothing back)
    } casos[] = {
        {"un trigger", QStringLiteral("CREATE TRIGGER NoX250 BEFORE INSERT ON V_MV_RELVANTA WHEN trim(NEW.IdArticulo) = "
                                      "'X250' BEGIN SELECT RAISE(ABORT, 'no se admite'); END;"),
         QStringLiteral("X250"), QStringLiteral("1"), true},
        {"un CHECK", QString(), QStringLiteral("X").repeated(26), QStringLiteral("1"), true},
        {"un precio que no se puede guardar", QString(), QStringLiteral("X250"), QStringLiteral("100000000000"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PrepararDemo(c.fixture.isEmpty() ? QStringList() : QStringList{c.fixture});
        std::vector<DatosRelvanta::FilaGrilla> filas;
        for (int i = 1; i <= 300; ++i)
            filas.push_back(i == 250 ? Fila(c.codigo250, c.precio250) : Fila(QStringLiteral("X%1").arg(i)));
        bool lanzo = false;
        std::optional<std::vector<qint64>> ids;
        try {
            TransaccionDatos t(gDatos());
            ids = DatosRelvanta::InsertarFilasNuevas(gDatos(), Destino(72, Lista0001()).Encabezado, Lista0001(), filas);
            if (ids)
                t.Confirmar();
        } catch (const ErrorVB& e) {
            lanzo = true;
            EXPECT_EQ(e.Numero, ErrNum::BaseDeDatos);
        }
        EXPECT_EQ(lanzo, c.lanza);
        EXPECT_FALSE(ids);
        EXPECT_TRUE(Crudas(72).isEmpty());
        EXPECT_FALSE(gDatos().EnTransaccion());
    }
}

// Through a run: a row refused in the second chunk of codes of a transaction of 300. Answered Ignore, it is
// listed and the transaction's other rows are then stored one by one; answered Abort, the transaction before
// it stays whole and nothing of its own is stored.
TEST_F(InsercionMasivaEscritura, UnaCorridaConUnaFilaRechazadaAMitadDeTransaccion) {
    const struct {
        const char* nombre;
        int respuesta;
        EstadoInsercion estado;
    } casos[] = {
        {"ignorar", vb::vbIgnore, EstadoInsercion::Completa},
        {"abortar", vb::vbAbort, EstadoInsercion::Interrumpida},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PrepararDemo({kOrigen});
        OpcionesInsercion o;
        o.FilasPorTransaccion = 300;
        const ResultadoInsercion todas = InsertarDeOtraRelvanta(Destino(74, Lista0001()), 51, totales_, o);
        ASSERT_GT(todas.Insertados, 560);
        const QString malo = vb::Trim(todas.Filas[549].IdArticulo);   // the second transaction's 250th row
        Ejecutar(QStringLiteral("CREATE TRIGGER NoMalo BEFORE INSERT ON V_MV_RELVANTA WHEN trim(NEW.IdArticulo) = '%1' "
                                "BEGIN SELECT RAISE(ABORT, 'no se admite'); END;")
                     .arg(malo));
        ServicioMensajes::Guionizar({c.respuesta});
        const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(73, Lista0001()), 51, totales_, o);
        EXPECT_EQ(r.Estado, c.estado);
        const QStringList guardados = Articulos(73);
        EXPECT_FALSE(guardados.contains(malo));
        EXPECT_EQ(guardados.size(), r.Insertados);
        if (c.respuesta == vb::vbIgnore) {
            ASSERT_EQ(r.Rechazados.size(), 1u);
            EXPECT_EQ(r.Rechazados[0].IdArticulo, malo);
            EXPECT_EQ(r.Insertados, todas.Insertados - 1);
        } else {
            EXPECT_EQ(r.Insertados, 300);
            EXPECT_EQ(guardados.constLast(), vb::Trim(todas.Filas[299].IdArticulo));
        }
    }
}

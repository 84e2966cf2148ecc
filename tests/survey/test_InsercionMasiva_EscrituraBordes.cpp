// The bulk write path against what saving each new row on its own would do: duplicates however the collation
// tells codes apart, at the edges of the chunks of codes, refusals in any row, failures at any row.
#include "PruebaInsercionMasiva.h"

#include "core/AccesoDatos.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_masiva;

namespace {

DatosRelvanta::FilaGrilla Fila(const QString& codigo, const QString& precio = QStringLiteral("1")) {
    DatosRelvanta::FilaGrilla f;
    f.IdArticulo = codigo;
    f.DescripcionArticulo = QStringLiteral("D ") + codigo;
    f.Precio = precio;
    return f;
}

std::vector<DatosRelvanta::FilaGrilla> Numeradas(int n, int desde = 1) {
    std::vector<DatosRelvanta::FilaGrilla> filas;
    for (int i = desde; i < desde + n; ++i)
        filas.push_back(Fila(QStringLiteral("X%1").arg(i)));
    return filas;
}

}  // namespace

class InsercionMasivaEscrituraBordes : public PruebaMasiva {
protected:
    struct Resultado {
        std::optional<std::vector<qint64>> ids;
        QStringList avisos;
    };
    Resultado EnUnaTransaccion(qint32 numero, const std::vector<DatosRelvanta::FilaGrilla>& filas,
                               bool fechaInvalida = false) {
        Resultado r;
        DatosRelvanta::AvisosRetenidos retenidos;
        TransaccionDatos t(gDatos());
        RelvantaDestino d = Destino(numero, Lista0001());
        if (fechaInvalida)
            d.Encabezado.FechaCarga = QDate();
        r.ids = DatosRelvanta::InsertarFilasNuevas(gDatos(), d.Encabezado, Lista0001(), filas);
        if (r.ids)
            t.Confirmar();
        r.avisos = retenidos.Textos();
        return r;
    }
    // Each row saved on its own as a new grid row whose code was entered, in one transaction that a refusal
    // rolls back: which rows were stored, and the message of the refusal that stopped it.
    std::pair<std::vector<bool>, QString> UnaAUna(qint32 numero, const std::vector<DatosRelvanta::FilaGrilla>& filas,
                                                  bool fechaInvalida = false) {
        std::vector<bool> r;
        DatosRelvanta::AvisosRetenidos retenidos;
        TransaccionDatos t(gDatos());
        RelvantaDestino d = Destino(numero, Lista0001());
        if (fechaInvalida)
            d.Encabezado.FechaCarga = QDate();
        for (const auto& f : filas) {
            const auto g = DatosRelvanta::UpdateaCampo(gDatos(), d.Encabezado, d.Lista, f,
                                                       DatosRelvanta::ColumnaEditable::IdArticulo, f.IdArticulo);
            if (g.Estado != DatosRelvanta::EstadoGuardado::Insertada &&
                g.Estado != DatosRelvanta::EstadoGuardado::ArticuloRepetido)
                return {{}, retenidos.Textos().value(retenidos.Textos().size() - 1)};
            r.push_back(g.Estado == DatosRelvanta::EstadoGuardado::Insertada);
        }
        t.Confirmar();
        return {r, QString()};
    }
    qlonglong Cuantas(qint32 numero) {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero}, rs);
        return rs.Valor(0).toLongLong();
    }
};

// Codes that differ beyond ASCII (accents, the Kelvin sign, the sharp s against "ss" and its capital, texts
// that are no valid UTF-16), only in leading or trailing blanks, empty codes, and a code repeated at the edges of a chunk of 200: the rows
// stored are those the save of one row at a time stores, the IDs are the stored rows' own.
TEST_F(InsercionMasivaEscrituraBordes, RepetidosComoLaFilaSola) {
    PrepararDemo();
    const QString guardadas = QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES"
        " (printf('%!25s', 'CAFÉ'), %1, 0), (printf('%!25s', 'STRAẞE'), %1, 0), (printf('%25s', 'X201'), %1, 0);");
    std::vector<DatosRelvanta::FilaGrilla> filas = Numeradas(199);
    for (const char* c : {"café", "strasse", "straße", "STRASSE", "", "  ", "x200", "k1", "\u212a1", "x1 ",
                          "\u00c9t\u00e9", "\u00e9T\u00c9  ", "X 1", "  X2"})
        filas.push_back(Fila(QString::fromUtf8(c)));
    // Two lone surrogates: both reach the database as "?", one code for the collation with a typed "?z".
    for (char16_t u : {u'\xD800', u'\xDBFF'})
        filas.push_back(Fila(QString(QChar(u)) + QStringLiteral("Z")));
    filas.push_back(Fila(QStringLiteral("?z")));
    filas.insert(filas.begin() + 199, Fila(QStringLiteral("X199")));   // the 200th row: last of the first chunk
    filas.insert(filas.begin() + 200, Fila(QStringLiteral("x199")));   // the 201st: first of the second
    const std::vector<DatosRelvanta::FilaGrilla> segunda{Fila(QStringLiteral("X5")), Fila(QStringLiteral("nuevo")),
                                                         Fila(QStringLiteral("NUEVO "))};

    Ejecutar(guardadas.arg(80));
    const Resultado r = EnUnaTransaccion(80, filas);
    const Resultado r2 = EnUnaTransaccion(80, segunda);   // a second transaction of the same relvanta
    ASSERT_TRUE(r.ids && r2.ids);
    std::vector<bool> masivas;
    for (const auto* ids : {&*r.ids, &*r2.ids})
        for (qint64 id : *ids)
            masivas.push_back(id > 0);

    Ejecutar(guardadas.arg(81));
    auto [esperadas, aviso] = UnaAUna(81, filas);
    auto [esperadas2, aviso2] = UnaAUna(81, segunda);
    esperadas.insert(esperadas.end(), esperadas2.begin(), esperadas2.end());
    EXPECT_EQ(masivas, esperadas);
    EXPECT_EQ(Cuantas(80), Cuantas(81));

    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT ID, IdArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = 80"), {}, rs);
    std::map<qint64, QString> porId;
    for (; rs.HayFila(); rs.MoveNext())
        porId[rs.Valor(0).toLongLong()] = rs.Texto(1);
    for (size_t i = 0; i < filas.size(); ++i)
        if ((*r.ids)[i] > 0) {
            EXPECT_EQ(vb::Trim(porId[(*r.ids)[i]]), vb::Trim(QString::fromUtf8(filas[i].IdArticulo.toUtf8()))) << i;
        }
}

// A row the save would refuse, anywhere in the transaction: nothing is written, and the message is the one the
// save of the rows one by one stops at (the first refused row's, whatever its reason).
TEST_F(InsercionMasivaEscrituraBordes, UnaNegativaDaElAvisoDeLaPrimeraFilaNegada) {
    const QString largo = QStringLiteral("c").repeated(DatosRelvanta::Ancho::Comentario + 1);
    const struct {
        const char* nombre;
        int filaPrecio, filaComentario;   // 1-based; 0: none
        const char* precio;
        bool fechaInvalida = false;
    } casos[] = {
        {"precio en la fila 1, comentario en la 2", 1, 2, "100000000000"},
        {"precio no numérico en la 200, comentario en la 201", 200, 201, "abc"},
        {"comentario en la 1, precio en la 2", 2, 1, "abc"},
        {"sólo un precio en la 1000", 1000, 0, "abc"},
        {"fecha de carga inválida, comentario en la 1", 0, 1, "", true},
        {"fecha de carga inválida, precio en la 2", 2, 0, "abc", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PrepararDemo();
        auto filas = Numeradas(1000);
        if (c.filaPrecio)
            filas[c.filaPrecio - 1].Precio = QString::fromUtf8(c.precio);
        if (c.filaComentario)
            filas[c.filaComentario - 1].Comentario = largo;
        const Resultado r = EnUnaTransaccion(82, filas, c.fechaInvalida);
        EXPECT_FALSE(r.ids);
        EXPECT_EQ(Cuantas(82), 0);
        const auto [guardadas, aviso] = UnaAUna(83, filas, c.fechaInvalida);
        ASSERT_FALSE(aviso.isEmpty());
        EXPECT_EQ(r.avisos.value(r.avisos.size() - 1), aviso);
        EXPECT_EQ(Cuantas(83), 0);
    }
    // No rows: nothing to refuse, even under a header the save of a row would refuse.
    PrepararDemo();
    const Resultado r = EnUnaTransaccion(82, {}, true);
    ASSERT_TRUE(r.ids);
    EXPECT_TRUE(r.ids->empty());
    EXPECT_TRUE(r.avisos.isEmpty());
}

// A statement failing on the 1st, 200th, 201st or 1000th row raises and leaves nothing of the transaction.
TEST_F(InsercionMasivaEscrituraBordes, UnFalloEnCualquierFilaNoDejaNada) {
    for (int fila : {1, 200, 201, 1000}) {
        SCOPED_TRACE(fila);
        PrepararDemo({QStringLiteral("CREATE TRIGGER NoUna BEFORE INSERT ON V_MV_RELVANTA WHEN trim(NEW.IdArticulo) = "
                                     "'X%1' BEGIN SELECT RAISE(ABORT, 'no se admite'); END;")
                          .arg(fila)});
        bool lanzo = false;
        try {
            EnUnaTransaccion(84, Numeradas(1000));
        } catch (const ErrorVB& e) {
            lanzo = true;
        }
        EXPECT_TRUE(lanzo);
        EXPECT_EQ(Cuantas(84), 0);
        EXPECT_FALSE(gDatos().EnTransaccion());
    }
}

// 0, 1, 200 and 201 rows: each stored, each ID its own row's.
TEST_F(InsercionMasivaEscrituraBordes, CuantasFilas) {
    PrepararDemo();
    qint32 numero = 85;
    for (int n : {0, 1, 200, 201}) {
        SCOPED_TRACE(n);
        const auto filas = Numeradas(n);
        const Resultado r = EnUnaTransaccion(numero, filas);
        ASSERT_TRUE(r.ids);
        ASSERT_EQ(r.ids->size(), static_cast<size_t>(n));
        const auto leidas = Filas(numero);
        ASSERT_EQ(leidas.size(), static_cast<size_t>(n));
        for (size_t i = 0; i < leidas.size(); ++i) {
            EXPECT_EQ((*r.ids)[i], leidas[i].id);
            EXPECT_EQ(leidas[i].articulo, vb::Trim(filas[i].IdArticulo));
        }
        ++numero;
    }
}

// A run over a selection of 0, 1, 2 or every article of the demo, written one row per transaction or all in
// one: the same rows stored either way, the run's IDs the rows' own.
TEST_F(InsercionMasivaEscrituraBordes, TransaccionesDeUnaFila) {
    PrepararDemo();
    qint32 origen = 90, numero = 95;
    for (int n : {0, 1, 2, 100000}) {
        SCOPED_TRACE(n);
        Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT IDARTICULO, %1, 0 "
                                "FROM V_MA_ARTICULOS ORDER BY IDARTICULO LIMIT %2;")
                     .arg(origen)
                     .arg(n));
        QStringList guardados[2];
        int k = 0;
        for (int t : {1, 1000}) {
            OpcionesInsercion o;
            o.FilasPorTransaccion = t;
            const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(numero, Lista0001()), origen, totales_, o);
            EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
            const auto leidas = Filas(numero);
            ASSERT_EQ(leidas.size(), r.Filas.size());
            for (size_t i = 0; i < leidas.size(); ++i)
                EXPECT_EQ(r.Filas[i].ID, leidas[i].id);
            guardados[k++] = Articulos(numero++);
        }
        EXPECT_EQ(guardados[0], guardados[1]);
        if (n == 1 || n == 2) {
            EXPECT_LE(guardados[0].size(), n);
        } else if (n > 2) {
            EXPECT_GT(guardados[0].size(), 2);
        }
        ++origen;
    }
}

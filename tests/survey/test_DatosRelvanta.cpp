// The stored side of a relvanta: saving one edited cell (UPDATE of a stored row or INSERT of the whole row
// with the header values), reading a stored relvanta's header and the selector entry it reopens on, the
// grid's SELECT, and deleting a relvanta with its reservation in one transaction.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "core/Recordset.h"
#include "framework/ModGlobal.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesLista.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "support/BaseDePrueba.h"
#include "PruebaPrecios.h"
#include "survey/DatosRelvanta.h"


using namespace DatosRelvanta;

namespace {

QString Entrada(const char* nombre, const char* idLista) {
    return EntradaListaPrecios::Armar(QString::fromUtf8(nombre), QString::fromUtf8(idLista));
}
// The selector as the fixture's header rows give it: the group before the lists, the no-list entry last.
const QStringList kEntradas{Entrada("GRP       GRUPO DE PRUEBA", "||||"), Entrada("LISTA UNO", "L001"),
                            Entrada("LISTA SIETE", "7"), Entrada("(SIN LISTA)", "*|*|")};
const EntradaListaPrecios kListaUno = EntradaListaPrecios::Leer(kEntradas[1]);
const EntradaListaPrecios kGrupo = EntradaListaPrecios::Leer(kEntradas[0]);
const EntradaListaPrecios kListaSiete = EntradaListaPrecios::Leer(kEntradas[2]);
const EntradaListaPrecios kSinLista = EntradaListaPrecios::Leer(kEntradas[3]);

const QString kHostil = QStringLiteral("O'Brien ]] [x] FROM t join u -- 'null'");

// Relvanta 5: a stored row of article A1 (ID 100) and one stored before its article (ID 101). Relvanta 6
// holds A2; relvanta 7 has a trigger that refuses deleting its rows; relvanta 8 is finalized; 9 to 12 try
// the reopening (a list that is gone, a group that is gone, a short list code, a lower-case code and NULL
// header texts). Reservations exist for 5, 6, 7 and 8.
const QString kFixture = QStringLiteral(R"(
INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES
    ('||||', 'GRP       GRUPO DE PRUEBA', NULL, 'V'),
    ('G000', 'COMPRAS DEL GRUPO', 'GRP', 'C'),
    ('G002', 'GRUPO DOS', 'GRP', 'V'),
    ('G001', 'GRUPO UNO', 'GRP', 'V'),
    ('L001', 'LISTA UNO', NULL, 'V'),
    ('7', 'LISTA SIETE', NULL, 'V'),
    ('*|*|', '(SIN LISTA)', NULL, 'V');
INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1,
    Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, Usuario, Competidor1,
    Competidor2, Competidor3, DatosOferta) VALUES
    (100, printf('%25s', 'A1'), 'ARTICULO A1', 'UN', 'MARCA A', 'viejo', 10, 10, 20, 30, 5, '2026-03-01', 'obs', 'L001',
     NULL, 0, 'demo', 'Uno', 'Dos', 'Tres', ''),
    (101, '', NULL, NULL, NULL, 'sin articulo', 0, 15, 0, 0, 5, '2026-03-01', 'obs', 'L001', NULL, 0, 'demo', 'Uno',
     'Dos', 'Tres', ''),
    (200, printf('%25s', 'A2'), 'ARTICULO A2', 'UN', 'MARCA B', NULL, 5, 5, 5, 5, 6, '2026-03-02', '', 'L001', NULL, 0,
     'demo', '', '', '', ''),
    (300, printf('%25s', 'A1'), 'ARTICULO A1', 'UN', 'MARCA A', NULL, 5, 5, 5, 5, 7, '2026-03-02', '', 'L001', NULL, 0,
     'demo', '', '', '', ''),
    (400, printf('%25s', 'A1'), 'ARTICULO A1', 'UN', 'MARCA A', NULL, 5, 5, 5, 5, 8, '2026-03-02', '', 'L001', NULL, 0,
     'demo', '', '', '', ''),
    (401, printf('%25s', 'A2'), 'ARTICULO A2', 'UN', 'MARCA B', NULL, 5, 5, 5, 5, 8, '2026-03-02', '', 'L001', NULL, 1,
     'demo', '', '', '', ''),
    (500, printf('%25s', 'A1'), 'X', '', '', NULL, 1, 1, 1, 1, 9, '2026-03-03', '', 'Z999', NULL, 0, 'demo', '', '', '', ''),
    (600, printf('%25s', 'A1'), 'X', '', '', NULL, 1, 1, 1, 1, 10, '2026-03-03', '', '0003', 'NOEXISTE', 0, 'demo', '', '',
     '', ''),
    (700, printf('%25s', 'A1'), 'X', '', '', NULL, 1, 1, 1, 1, 11, '2026-03-03', '', '   7', NULL, 0, 'demo', '', '', '', ''),
    (800, printf('%25s', 'A1'), 'X', '', '', NULL, 1, 1, 1, 1, 12, '01/03/2026', NULL, 'l001', NULL, 0, NULL, NULL, NULL,
     NULL, NULL);
INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES
    ('FRRV', '0001', '00000005', 'X', 'OTRAPC|otro'),
    ('FRRV', '0001', '00000006', 'X', NULL),
    ('FRRV', '0001', '00000007', 'X', NULL),
    ('FRRV', '0001', '00000008', 'X', NULL);
CREATE TRIGGER NoBorrarSiete BEFORE DELETE ON V_MV_RELVANTA WHEN OLD.IdRelvanta = 7
BEGIN SELECT RAISE(ABORT, 'relvanta 7 bloqueada'); END;
)");

class DatosRelvantaPrueba : public prueba_precios::PruebaPrecios {
protected:
    void SetUp() override {
        PruebaPrecios::SetUp();
        Preparar({kFixture});
    }

    // The header of relvanta 5 as the window shows it, with texts that must be stored as typed.
    static EncabezadoRelvanta Encabezado(qint32 numero = 5) {
        EncabezadoRelvanta e;
        e.IdRelvanta = numero;
        e.FechaCarga = QDate(2026, 3, 1);
        e.Competidor1 = QStringLiteral("  ") + kHostil + QStringLiteral(" ");
        e.Competidor2 = QStringLiteral("null");
        e.Competidor3 = QString();
        e.Observaciones = QStringLiteral("Zona ] norte' FROM V_MV_RELVANTA");
        e.Usuario = QStringLiteral(" demo ");
        return e;
    }
    // A new grid row as the article validation fills it.
    static FilaGrilla FilaNueva(const QString& articulo = QStringLiteral("A3")) {
        FilaGrilla f;
        f.IdArticulo = articulo;
        f.DescripcionArticulo = QStringLiteral(" ARTICULO ' A3 ");
        f.Presentacion = QStringLiteral("CAJA x 12");
        f.Marca = QStringLiteral("MARCA ]");
        f.Precio = QStringLiteral("123.4567");
        f.DatosOferta = QStringLiteral("Precio de Oferta: Insert =7");
        return f;
    }
    static FilaGrilla FilaGuardada(qint64 id) {
        FilaGrilla f;
        f.Id = QString::number(id);
        return f;
    }

    // One stored column as text: "NULL" for NULL, amounts in their plain exact form.
    QString Guardado(qint64 id, const QString& columna) {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE ID = ?").arg(columna), {id}, rs);
        if (!rs.HayFila())
            return QStringLiteral("<sin fila>");
        if (rs.EsNulo(columna))
            return QStringLiteral("NULL");
        const auto c = ColumnaPorDataField(columna);
        if ((c && EsImporte(*c)) || columna == QStringLiteral("Finalizado") || columna == QStringLiteral("IdRelvanta"))
            return Moneda::DesdeTexto(rs.Texto(columna)).ToString();
        return rs.Texto(columna);
    }
    long Contar(const QString& sql) {
        Recordset rs;
        gDatos().ObtenerRecordset(sql, rs);
        return rs.Valor(0).toLongLong();
    }
    static const std::vector<MensajeMostrado>& Mensajes() { return ServicioMensajes::Mostrados(); }

};

// ---------------------------------------------------------------------------------------------------
// Saving a cell

// The first save of a new row inserts the whole row with the header values and gives back the ID of that
// insert; later saves of the row's cells update only their column.
TEST_F(DatosRelvantaPrueba, InsertaLaFilaYLuegoActualizaSoloLaColumna) {
    FilaGrilla f = FilaNueva();
    const ResultadoGuardado r = UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, ColumnaEditable::IdArticulo,
                                             QStringLiteral(" a3 "));
    ASSERT_EQ(r.Estado, EstadoGuardado::Insertada);
    EXPECT_EQ(r.Id, gDatos().UltimoIdGenerado());
    EXPECT_GT(r.Id, 800);
    EXPECT_TRUE(Mensajes().empty());

    const std::map<QString, QString> esperado{
        {"IdArticulo", QStringLiteral("a3").rightJustified(25)},
        {"DescripcionArticulo", "ARTICULO ' A3"},
        {"Presentacion", "CAJA x 12"},
        {"Marca", "MARCA ]"},
        {"Comentario", ""},
        {"Precio", "123.4567"},
        {"Relvanta1", "0"},
        {"Relvanta2", "0"},
        {"Relvanta3", "0"},
        {"IdRelvanta", "5"},
        {"Fechacarga", "2026-03-01"},
        {"Observaciones", "Zona ] norte' FROM V_MV_RELVANTA"},
        {"IdLista", "L001"},
        {"Grupo", "NULL"},
        {"Finalizado", "0"},
        {"Usuario", "demo"},
        {"Competidor1", kHostil},
        {"Competidor2", "null"},
        {"Competidor3", ""},
        {"DatosOferta", "Precio de Oferta: Insert =7"},
    };
    for (const auto& [columna, valor] : esperado)
        EXPECT_EQ(Guardado(r.Id, columna), valor) << columna.toStdString();

    f.Id = QString::number(r.Id);
    f.IdArticulo = QStringLiteral(" a3 ");
    const ResultadoGuardado u =
        UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, QStringLiteral("relvanta2"), QStringLiteral(" 12,50 "));
    EXPECT_EQ(u.Estado, EstadoGuardado::Actualizada);
    EXPECT_EQ(u.Id, r.Id);
    auto despues = esperado;
    despues["Relvanta2"] = "12.5";
    for (const auto& [columna, valor] : despues)
        EXPECT_EQ(Guardado(r.Id, columna), valor) << columna.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")), 3);
}

// A new row of a relvanta on a list group stores the group and one sale list of it; a short list code is
// stored right-aligned, as price rows are. The ticked finalize box of the window is never copied: only
// finalizing marks rows.
TEST_F(DatosRelvantaPrueba, ListaYGrupoDeUnaFilaNueva) {
    struct Caso {
        EntradaListaPrecios lista;
        const char* idLista;
        const char* grupo;
    };
    for (const Caso& c : {Caso{kListaUno, "L001", "NULL"}, Caso{kGrupo, "G001", "GRP"}, Caso{kListaSiete, "   7", "NULL"}}) {
        SCOPED_TRACE(c.lista.Texto().toStdString());
        const ResultadoGuardado r = UpdateaCampo(gDatos(), Encabezado(), c.lista, FilaNueva(QStringLiteral("A9")),
                                                 ColumnaEditable::Comentario, QStringLiteral("nota"));
        ASSERT_EQ(r.Estado, EstadoGuardado::Insertada);
        EXPECT_EQ(Guardado(r.Id, QStringLiteral("IdLista")), QLatin1String(c.idLista));
        EXPECT_EQ(Guardado(r.Id, QStringLiteral("Grupo")), QLatin1String(c.grupo));
        EXPECT_EQ(Guardado(r.Id, QStringLiteral("Finalizado")), QStringLiteral("0"));
        EXPECT_EQ(Guardado(r.Id, QStringLiteral("Comentario")), QStringLiteral("nota"));
        base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdArticulo = printf('%25s', 'A9')"));
    }
}

struct CasoGuardado {
    const char* nombre;
    qint64 id;                  // the row's ID in column 11; 0 for a new row
    const char* dataField;
    QString texto;              // the editor's text
    EstadoGuardado estado;
    std::map<QString, QString> columnas;   // stored values of row `id` afterwards
    bool conMensaje;
    EntradaListaPrecios lista = kListaUno;
};
void PrintTo(const CasoGuardado& c, std::ostream* os) { *os << c.nombre; }

class GuardarCelda : public DatosRelvantaPrueba, public ::testing::WithParamInterface<CasoGuardado> {};

TEST_P(GuardarCelda, GuardaORechaza) {
    const CasoGuardado& c = GetParam();
    const long filasAntes = Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA"));
    FilaGrilla fila = c.id ? FilaGuardada(c.id) : FilaNueva();
    if (c.id == 101) {   // the article's validation has filled the row of a code typed later
        fila = FilaNueva();
        fila.Id = QStringLiteral("101");
        fila.IdArticulo.clear();
    }
    const ResultadoGuardado r =
        UpdateaCampo(gDatos(), Encabezado(), c.lista, fila, QLatin1String(c.dataField), c.texto);

    EXPECT_EQ(r.Estado, c.estado);
    EXPECT_EQ(!Mensajes().empty(), c.conMensaje);
    if (!r.Guardada()) {
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA")), filasAntes);
    }
    for (const auto& [columna, valor] : c.columnas)
        EXPECT_EQ(Guardado(c.id, columna), valor) << columna.toStdString();
}

const QString kA1 = QStringLiteral("A1").rightJustified(25);

INSTANTIATE_TEST_SUITE_P(
    Casos, GuardarCelda,
    ::testing::Values(
        CasoGuardado{"PrecioEnBlancoEsCero", 100, "Relvanta1", QStringLiteral("  "), EstadoGuardado::Actualizada,
                     {{"Relvanta1", "0"}, {"Relvanta2", "20"}}, false},
        CasoGuardado{"PrecioExacto", 100, "Relvanta3", QStringLiteral("98765432.1235"), EstadoGuardado::Actualizada,
                     {{"Relvanta3", "98765432.1235"}}, false},
        CasoGuardado{"PrecioConComa", 100, "RELVANTA2", QStringLiteral("1,5"), EstadoGuardado::Actualizada,
                     {{"Relvanta2", "1.5"}}, false},
        CasoGuardado{"PrecioPropio", 100, "Precio", QStringLiteral("7.25"), EstadoGuardado::Actualizada,
                     {{"Precio", "7.25"}, {"IdArticulo", kA1}}, false},
        CasoGuardado{"PrecioQueNoEsNumero", 100, "Relvanta1", QStringLiteral("0 --"), EstadoGuardado::ImporteInvalido,
                     {{"Relvanta1", "10"}}, true},
        CasoGuardado{"PrecioConLetras", 100, "Relvanta2", QStringLiteral("12abc"), EstadoGuardado::ImporteInvalido,
                     {{"Relvanta2", "20"}}, true},
        CasoGuardado{"FilaNuevaConPrecioQueNoEsNumero", 0, "Relvanta1", QStringLiteral("1; DELETE"),
                     EstadoGuardado::ImporteInvalido, {}, true},
        CasoGuardado{"ComentarioEnBlancoEsNulo", 100, "Comentario", QStringLiteral("   "), EstadoGuardado::Actualizada,
                     {{"Comentario", "NULL"}}, false},
        CasoGuardado{"ComentarioHostilTalCual", 100, "comentario", QStringLiteral(" ") + kHostil,
                     EstadoGuardado::Actualizada, {{"Comentario", kHostil}, {"Relvanta1", "10"}}, false},
        CasoGuardado{"ComentarioNullEsTexto", 100, "Comentario", QStringLiteral("null"), EstadoGuardado::Actualizada,
                     {{"Comentario", "null"}}, false},
        CasoGuardado{"FilaBorradaMientras", 999, "Relvanta1", QStringLiteral("5"), EstadoGuardado::FilaInexistente,
                     {{"Relvanta1", "<sin fila>"}}, true},
        CasoGuardado{"FilaDeOtraRelvanta", 200, "Relvanta1", QStringLiteral("5"), EstadoGuardado::FilaInexistente,
                     {{"Relvanta1", "5"}}, true},
        CasoGuardado{"ArticuloRepetidoEnLaRelvanta", 101, "IDARTICULO", QStringLiteral("a1"),
                     EstadoGuardado::ArticuloRepetido, {{"IdArticulo", ""}}, true},
        CasoGuardado{"ArticuloDeFilaGuardadaSinArticulo", 101, "IDARTICULO", QStringLiteral(" A2 "),
                     EstadoGuardado::Actualizada,
                     {{"IdArticulo", QStringLiteral("A2").rightJustified(25)},
                      {"DescripcionArticulo", "ARTICULO ' A3"},
                      {"Precio", "123.4567"},
                      {"DatosOferta", "Precio de Oferta: Insert =7"},
                      {"Comentario", "sin articulo"},
                      {"Relvanta1", "15"}},
                     false},
        CasoGuardado{"FilaNuevaConArticuloRepetido", 0, "IDARTICULO", QStringLiteral(" A1"),
                     EstadoGuardado::ArticuloRepetido, {}, true},
        CasoGuardado{"FilaNuevaSinLista", 0, "IDARTICULO", QStringLiteral("A3"), EstadoGuardado::SinLista, {}, true,
                     kSinLista},
        CasoGuardado{"DatoQueNoEsColumna", 100, "Relvanta1 = 0 --", QStringLiteral("5"),
                     EstadoGuardado::ColumnaInvalida, {{"Relvanta1", "10"}}, false},
        CasoGuardado{"DatoId", 100, "ID", QStringLiteral("5"), EstadoGuardado::ColumnaInvalida, {{"Relvanta1", "10"}},
                     false}),
    [](const ::testing::TestParamInfo<CasoGuardado>& i) { return std::string(i.param.nombre); });

// A header that is not valid stores nothing.
TEST_F(DatosRelvantaPrueba, EncabezadoInvalido) {
    EncabezadoRelvanta sinNumero = Encabezado(0);
    EXPECT_EQ(UpdateaCampo(gDatos(), sinNumero, kListaUno, FilaGuardada(100), ColumnaEditable::Relvanta1,
                           QStringLiteral("1")).Estado,
              EstadoGuardado::EncabezadoInvalido);
    EncabezadoRelvanta sinFecha = Encabezado();
    sinFecha.FechaCarga = QDate();
    EXPECT_EQ(UpdateaCampo(gDatos(), sinFecha, kListaUno, FilaNueva(), ColumnaEditable::IdArticulo,
                           QStringLiteral("A3")).Estado,
              EstadoGuardado::EncabezadoInvalido);
    EXPECT_EQ(Guardado(100, QStringLiteral("Relvanta1")), QStringLiteral("10"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")), 2);
    EXPECT_EQ(Mensajes().size(), 2u);
}

// A write the database refuses goes to the error service; leaving ends the save with nothing stored and no
// ID, retrying runs the write again.
TEST_F(DatosRelvantaPrueba, EscrituraRechazadaVaAlServicioDeErrores) {
    std::vector<long> nativos;
    std::vector<int> respuestas{RespuestaReintentar, 3};
    const ServicioError servicio = [&](const ErrorVB& e) {
        nativos.push_back(e.NumeroNativo);
        const int r = respuestas.front();
        respuestas.erase(respuestas.begin());
        return r;
    };
    FilaGrilla f = FilaNueva(QString(26, u'A'));   // a code over the column's 25 characters: the table refuses it
    const ResultadoGuardado r =
        UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, ColumnaEditable::Relvanta1, QStringLiteral("3"), servicio);
    EXPECT_EQ(r.Estado, EstadoGuardado::Fallo);
    EXPECT_EQ(r.Id, 0);
    EXPECT_EQ(nativos, (std::vector<long>{8152, 8152}));   // SQL Server's "would be truncated"
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")), 2);
    EXPECT_TRUE(gDatos().Errores().Vacia());
}

// A comment or a header text longer than its column is refused with a message before any SQL, never cut.
TEST_F(DatosRelvantaPrueba, TextoMasLargoQueSuColumnaSeRechazaSinSql) {
    const ServicioError servicio = [](const ErrorVB& e) -> int {
        ADD_FAILURE() << "SQL error: " << e.Descripcion.toStdString();
        return 3;
    };
    FilaGrilla f = FilaNueva();
    f.Comentario = QString(51, u'x');
    EXPECT_EQ(UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, ColumnaEditable::Relvanta1, QStringLiteral("3"), servicio)
                  .Estado,
              EstadoGuardado::TextoLargo);
    EncabezadoRelvanta e = Encabezado();
    e.Competidor2 = QStringLiteral("  ") + QString(51, u'y');
    EXPECT_EQ(UpdateaCampo(gDatos(), e, kListaUno, FilaNueva(), ColumnaEditable::IdArticulo, QStringLiteral("A3"), servicio)
                  .Estado,
              EstadoGuardado::TextoLargo);
    ASSERT_EQ(Mensajes().size(), 2u);
    EXPECT_TRUE(Mensajes()[0].texto.startsWith(QStringLiteral("El comentario tiene 51 caracteres: el máximo es 50.")));
    EXPECT_TRUE(Mensajes()[1].texto.startsWith(QStringLiteral("Competidor 2 tiene 51 caracteres: el máximo es 50.")));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")), 2);
    // Fifty, blanks around: stored trimmed.
    e.Competidor2 = QStringLiteral("  ") + QString(50, u'y') + QStringLiteral("  ");
    f.Comentario = QStringLiteral(" ") + QString(50, u'x') + QStringLiteral(" ");
    EXPECT_EQ(UpdateaCampo(gDatos(), e, kListaUno, f, ColumnaEditable::IdArticulo, QStringLiteral("A3"), servicio).Estado,
              EstadoGuardado::Insertada);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5 AND Comentario = '%1' "
                                    "AND Competidor2 = '%2'")
                         .arg(QString(50, u'x'), QString(50, u'y'))),
              1);
}

// A price beyond 99,999,999,999.9999 is refused: an SQLite NUMERIC column would keep it as a double that loses
// its last digits and no longer reads back as an amount.
TEST_F(DatosRelvantaPrueba, ImporteDemasiadoGrandeSeRechaza) {
    EXPECT_EQ(LeerImporte(QStringLiteral("99999999999.9999")), Moneda::DesdeTexto(QStringLiteral("99999999999.9999")));
    EXPECT_EQ(LeerImporte(QStringLiteral("-99999999999.9999")), Moneda::DesdeTexto(QStringLiteral("-99999999999.9999")));
    EXPECT_FALSE(LeerImporte(QStringLiteral("100000000000")));
    EXPECT_FALSE(LeerImporte(QStringLiteral("922337203685477.5807")));
    EXPECT_FALSE(LeerImporte(QStringLiteral("-100000000000")));
    const FilaGrilla f = FilaNueva();
    EXPECT_EQ(UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, ColumnaEditable::Relvanta1,
                           QStringLiteral("922337203685477.5807"))
                  .Estado,
              EstadoGuardado::ImporteInvalido);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("demasiado grande")));
}

// Each connection gets back the ID of its own insert.
TEST_F(DatosRelvantaPrueba, CadaConexionRecibeElIdDeSuInsercion) {
    auto otra = base_->Abrir();
    ASSERT_TRUE(otra);
    const ResultadoGuardado r = UpdateaCampo(gDatos(), Encabezado(), kListaUno, FilaNueva(QStringLiteral("A4")),
                                             ColumnaEditable::IdArticulo, QStringLiteral("A4"));
    ASSERT_EQ(r.Estado, EstadoGuardado::Insertada);
    const ResultadoGuardado s = UpdateaCampo(*otra, Encabezado(6), kListaUno, FilaNueva(QStringLiteral("A5")),
                                             ColumnaEditable::IdArticulo, QStringLiteral("A5"));
    ASSERT_EQ(s.Estado, EstadoGuardado::Insertada);
    EXPECT_NE(r.Id, s.Id);
    EXPECT_EQ(Guardado(r.Id, QStringLiteral("IdArticulo")).trimmed(), QStringLiteral("A4"));
    EXPECT_EQ(Guardado(s.Id, QStringLiteral("IdArticulo")).trimmed(), QStringLiteral("A5"));
    EXPECT_EQ(gDatos().UltimoIdGenerado(), r.Id);
}

TEST(DatosRelvantaImporte, LeerImporte) {
    struct Caso {
        const char* texto;
        std::optional<Moneda> esperado;
    };
    for (const Caso& c : {Caso{"", Moneda()}, Caso{"   ", Moneda()}, Caso{" 12.5 ", Moneda::DesdeTexto("12.5")},
                          Caso{"12,5", Moneda::DesdeTexto("12.5")}, Caso{"0.00005", Moneda()},
                          Caso{"0.00015", Moneda::DesdeDiezmilesimos(2)}, Caso{"-3", Moneda(-3)},
                          Caso{"12abc", std::nullopt}, Caso{"0 --", std::nullopt}, Caso{"abc", std::nullopt},
                          Caso{"1e400", std::nullopt}, Caso{"99999999999999999999", std::nullopt}})
        EXPECT_EQ(LeerImporte(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

// A price as the clerk types or pastes it: separators grouping thousands only in groups of three, one
// decimal sign, never a sign that may be either; no price below 0, none past four decimals.
TEST(DatosRelvantaImporte, LeerPrecioTecleado) {
    struct P {
        enum Clase { Valido, NoEsNumero, FueraDeRango, Negativo, Ambiguo, DemasiadosDecimales };
    };
    struct Caso {
        const char* texto;
        P::Clase estado;
        const char* valor;   // when Valido
    };
    const Caso casos[] = {
        {"", P::Valido, "0"},           {"  ", P::Valido, "0"},          {" 12.5 ", P::Valido, "12.5"},
        {"12,5", P::Valido, "12.5"},    {"1234", P::Valido, "1234"},     {"+7", P::Valido, "7"},
        {"-0", P::Valido, "0"},         {"0.123", P::Valido, "0.123"},   {"0,125", P::Valido, "0.125"},
        {".123", P::Valido, "0.123"},   {"12.", P::Valido, "12"},        {"1.23", P::Valido, "1.23"},
        {"1.2340", P::Valido, "1.234"}, {"1234.567", P::Valido, "1234.567"},
        {"1.234,5", P::Valido, "1234.5"}, {"1,234.5", P::Valido, "1234.5"}, {"1.234,0", P::Valido, "1234"},
        {"1.234.567", P::Valido, "1234567"}, {"1,234,567.89", P::Valido, "1234567.89"},
        {"0.00015", P::DemasiadosDecimales, ""}, {"1.234,56789", P::DemasiadosDecimales, ""},
        {"1.2345000", P::Valido, "1.2345"},
        {"1.234", P::Ambiguo, ""},      {"1,234", P::Ambiguo, ""},       {"12.345", P::Ambiguo, ""},
        {"123,456", P::Ambiguo, ""},    {"-1.234", P::Ambiguo, ""},
        {"-3", P::Negativo, ""},        {"-0,5", P::Negativo, ""},       {"-1.234.567", P::Negativo, ""},
        {"1,2,3", P::NoEsNumero, ""},   {"12.34.567", P::NoEsNumero, ""}, {"1234.567.890", P::NoEsNumero, ""},
        {"0.123.456", P::NoEsNumero, ""}, {"1.234,5,6", P::NoEsNumero, ""}, {"1,5.234", P::NoEsNumero, ""},
        {"1.234,56.7", P::NoEsNumero, ""}, {"1e3", P::NoEsNumero, ""},   {"12 34", P::NoEsNumero, ""},
        {".", P::NoEsNumero, ""},       {"abc", P::NoEsNumero, ""},      {"- 5", P::NoEsNumero, ""},
        {"99999999999.9999", P::Valido, "99999999999.9999"},
        {"100000000000", P::FueraDeRango, ""}, {"100.000.000.000", P::FueraDeRango, ""},
    };
    const std::map<P::Clase, NumeroLeido::Estado> estados = {
        {P::NoEsNumero, NumeroLeido::NoEsNumero}, {P::FueraDeRango, NumeroLeido::FueraDeRango},
        {P::Negativo, NumeroLeido::Negativo}, {P::Ambiguo, NumeroLeido::Ambiguo},
        {P::DemasiadosDecimales, NumeroLeido::DemasiadosDecimales}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const NumeroLeido p = LeerNumeroTecleado(QString::fromUtf8(c.texto), CampoPrecio(QStringLiteral("Precio")));
        if (c.estado == P::Valido) {
            EXPECT_FALSE(p.Rechazado());
            EXPECT_EQ(p.valor, Moneda::DesdeTexto(QString::fromLatin1(c.valor)));
        } else {
            EXPECT_EQ(p.estado, estados.at(c.estado));
            EXPECT_TRUE(p.aviso.contains(QStringLiteral("\"Precio\""))) << p.aviso.toStdString();
        }
    }
}

// Whatever way a clerk writes an amount (plain or with thousands grouped, "." or "," as the decimal sign),
// the reader gives that amount or refuses the text: never another one. It refuses only a text that may
// mean two amounts (one sign after 1 to 3 digits and before exactly 3).
TEST(DatosRelvantaImporte, UnPrecioTecleadoNuncaSeLeeComoOtro) {
    std::mt19937_64 azar(52);
    const QRegularExpression ambigua(QStringLiteral("^[1-9][0-9]{0,2}[.,][0-9]{3}$"));
    int tomados = 0, rechazados = 0;
    for (int caso = 0; caso < 4000; ++caso) {
        const int decimales = static_cast<int>(azar() % 5);
        const qint64 entera = static_cast<qint64>(azar() % (azar() % 2 ? 1000 : 10000000000LL));
        QString fraccion;
        for (int i = 0; i < decimales; ++i)
            fraccion += QChar(u'0' + static_cast<char16_t>(azar() % 10));
        const Moneda esperado = Moneda::DesdeTexto(QString::number(entera) + (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion));
        const bool puntoDecimal = azar() % 2;
        const QChar decimal = puntoDecimal ? u'.' : u',', miles = puntoDecimal ? u',' : u'.';
        QString digitos = QString::number(entera);
        if (azar() % 2)   // thousands grouped
            for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
                digitos.insert(i, miles);
        const QString texto = digitos + (fraccion.isEmpty() ? QString() : decimal + fraccion);
        const NumeroLeido p = LeerNumeroTecleado(texto, CampoPrecio(QStringLiteral("Precio")));
        SCOPED_TRACE(texto.toStdString());
        if (!p.Rechazado()) {
            EXPECT_EQ(p.valor, esperado);
            ++tomados;
        } else {
            EXPECT_EQ(p.estado, NumeroLeido::Ambiguo);
            EXPECT_TRUE(ambigua.match(texto).hasMatch());
            ++rechazados;
        }
    }
    EXPECT_GT(tomados, 3000);
    EXPECT_GT(rechazados, 20);
}

// A typed price the reader refuses is refused before any SQL, its message naming the column as the clerk
// sees it (the competitor's name, "Relvanta 3" when it has none); what the program itself put in a cell (an
// own price with three decimals) is read as it is.
TEST_F(DatosRelvantaPrueba, PreciosTecleadosRechazadosNombranSuColumna) {
    const struct {
        ColumnaEditable columna;
        const char* texto;
        const char* columnaGuardada;
        const char* guardado;   // what the column holds afterwards
        const char* titulo;     // in the message; nullptr when none
        const char* motivo;
    } casos[] = {
        {ColumnaEditable::Relvanta2, "-5", "Relvanta2", "20", "\"null\"", "negativo"},
        {ColumnaEditable::Relvanta3, "1.234", "Relvanta3", "30", "\"Relvanta 3\"", "ambiguo"},
        {ColumnaEditable::Relvanta1, "1,2,3", "Relvanta1", "10", "O'Brien", "no es un número válido"},
        {ColumnaEditable::Relvanta1, "1.234,5", "Relvanta1", "1234.5", nullptr, nullptr},
        {ColumnaEditable::Relvanta3, "1.2340", "Relvanta3", "1.234", nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ServicioMensajes::Guionizar();
        FilaGrilla f = FilaGuardada(100);
        const ResultadoGuardado r = UpdateaCampo(gDatos(), Encabezado(), kListaUno, f, c.columna, QString::fromUtf8(c.texto));
        EXPECT_EQ(Guardado(100, QString::fromLatin1(c.columnaGuardada)), QString::fromLatin1(c.guardado));
        if (!c.titulo) {
            EXPECT_EQ(r.Estado, EstadoGuardado::Actualizada);
            EXPECT_TRUE(Mensajes().empty());
            continue;
        }
        EXPECT_EQ(r.Estado, EstadoGuardado::ImporteInvalido);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_TRUE(Mensajes()[0].texto.endsWith(QStringLiteral("No se guardó la fila."))) << Mensajes()[0].texto.toStdString();
        EXPECT_TRUE(Mensajes()[0].texto.contains(QString::fromUtf8(c.titulo))) << Mensajes()[0].texto.toStdString();
        EXPECT_TRUE(Mensajes()[0].texto.contains(QString::fromUtf8(c.motivo))) << Mensajes()[0].texto.toStdString();
        EXPECT_FALSE(Mensajes()[0].texto.contains(QStringLiteral("Relvanta1")));
    }
    // A new row: the own price the program wrote as "1.234" is stored as such; a typed "1.234" is refused.
    ServicioMensajes::Guionizar();
    FilaGrilla nueva = FilaNueva();
    nueva.Precio = QStringLiteral("1.234");
    EXPECT_EQ(UpdateaCampo(gDatos(), Encabezado(), kListaUno, nueva, ColumnaEditable::Relvanta1, QStringLiteral("1.500"))
                  .Estado,
              EstadoGuardado::ImporteInvalido);
    const ResultadoGuardado r =
        UpdateaCampo(gDatos(), Encabezado(), kListaUno, nueva, ColumnaEditable::Relvanta1, QStringLiteral("1500"));
    ASSERT_EQ(r.Estado, EstadoGuardado::Insertada);
    EXPECT_EQ(Guardado(r.Id, QStringLiteral("Precio")), QStringLiteral("1.234"));
    EXPECT_EQ(Guardado(r.Id, QStringLiteral("Relvanta1")), QStringLiteral("1500"));
    // Left as the cell holds it, a stored price is saved again as it reads.
    FilaGrilla guardada = FilaGuardada(r.Id);
    guardada.Precio = QStringLiteral("1.234");
    EXPECT_EQ(UpdateaCampo(gDatos(), Encabezado(), kListaUno, guardada, ColumnaEditable::Precio, QStringLiteral("1.234"))
                  .Estado,
              EstadoGuardado::Actualizada);
    EXPECT_EQ(Guardado(r.Id, QStringLiteral("Precio")), QStringLiteral("1.234"));
    EXPECT_EQ(Mensajes().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Opening a stored relvanta

struct CasoApertura {
    qint32 numero;
    int indice;   // the selector entry; -1 none
};

TEST_F(DatosRelvantaPrueba, EntradaQueReabre) {
    // 5: list L001; 9: list gone; 10: group gone (its list code is not used in its place); 11: short code
    // stored right-aligned; 12: lower-case code.
    for (const CasoApertura& c : {CasoApertura{5, 1}, CasoApertura{9, -1}, CasoApertura{10, -1}, CasoApertura{11, 2},
                                  CasoApertura{12, 1}}) {
        SCOPED_TRACE(c.numero);
        const RelvantaGuardada g = LeerEncabezado(gDatos(), c.numero);
        ASSERT_EQ(g.Estado, EstadoLectura::Encontrada);
        EXPECT_EQ(IndiceEntradaDeRelvanta(kEntradas, g.Encabezado), c.indice);
    }
    EncabezadoRelvanta ninguna;
    EXPECT_EQ(IndiceEntradaDeRelvanta(kEntradas, ninguna), -1);
}

TEST_F(DatosRelvantaPrueba, LeeElEncabezado) {
    const RelvantaGuardada g = LeerEncabezado(gDatos(), 5);
    ASSERT_EQ(g.Estado, EstadoLectura::Encontrada);
    EXPECT_EQ(g.Encabezado.IdRelvanta, 5);
    EXPECT_EQ(g.Encabezado.FechaCarga, QDate(2026, 3, 1));
    EXPECT_EQ(g.Encabezado.Competidor1, QStringLiteral("Uno"));
    EXPECT_EQ(g.Encabezado.Competidor2, QStringLiteral("Dos"));
    EXPECT_EQ(g.Encabezado.Competidor3, QStringLiteral("Tres"));
    EXPECT_EQ(g.Encabezado.Observaciones, QStringLiteral("obs"));
    EXPECT_EQ(g.Encabezado.Usuario, QStringLiteral("demo"));
    EXPECT_FALSE(g.Encabezado.Finalizada);

    // A finalized row that is not the first still marks the relvanta finalized.
    EXPECT_TRUE(LeerEncabezado(gDatos(), 8).Encabezado.Finalizada);

    // NULL header texts read as empty; an older short-date load date is still read.
    const RelvantaGuardada nulos = LeerEncabezado(gDatos(), 12);
    ASSERT_EQ(nulos.Estado, EstadoLectura::Encontrada);
    EXPECT_EQ(nulos.Encabezado.Competidor1, QString());
    EXPECT_EQ(nulos.Encabezado.Observaciones, QString());
    EXPECT_EQ(nulos.Encabezado.FechaCarga, QDate(2026, 3, 1));

    EXPECT_EQ(LeerEncabezado(gDatos(), 77).Estado, EstadoLectura::SinFilas);
    EXPECT_TRUE(Mensajes().empty());
}

// Texts saved by the cell save come back exactly when the relvanta is opened again.
TEST_F(DatosRelvantaPrueba, TextosHostilesVuelvenIguales) {
    ASSERT_EQ(UpdateaCampo(gDatos(), Encabezado(40), kGrupo, FilaNueva(), ColumnaEditable::IdArticulo,
                           QStringLiteral("A3"))
                  .Estado,
              EstadoGuardado::Insertada);
    const RelvantaGuardada g = LeerEncabezado(gDatos(), 40);
    ASSERT_EQ(g.Estado, EstadoLectura::Encontrada);
    EXPECT_EQ(g.Encabezado.Competidor1, kHostil);
    EXPECT_EQ(g.Encabezado.Competidor2, QStringLiteral("null"));
    EXPECT_EQ(g.Encabezado.Observaciones, Encabezado().Observaciones);
    EXPECT_EQ(g.Encabezado.Grupo, QStringLiteral("GRP"));
    EXPECT_EQ(IndiceEntradaDeRelvanta(kEntradas, g.Encabezado), 0);
}

// The selector goes to the stored list, or to no entry (and the user is told) when it is gone; with no
// entry chosen the window reads "no list" and refuses what needs one.
TEST_F(DatosRelvantaPrueba, ElegirListaDeRelvanta) {
    ComboBox selector(nullptr, QStringLiteral("dpdLista"), -1, vb::vbComboDropdownList);
    for (const QString& e : kEntradas)
        selector.AddItem(e);
    selector.ListIndex(3);

    EXPECT_TRUE(ElegirListaDeRelvanta(selector, LeerEncabezado(gDatos(), 11).Encabezado));
    EXPECT_EQ(selector.ListIndex(), 2);
    EXPECT_TRUE(Mensajes().empty());

    EXPECT_FALSE(ElegirListaDeRelvanta(selector, LeerEncabezado(gDatos(), 10).Encabezado));
    EXPECT_EQ(selector.ListIndex(), -1);
    EXPECT_TRUE(EntradaElegida(selector).EsSinLista());
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("NOEXISTE")));
}

// ---------------------------------------------------------------------------------------------------
// The grid's SELECT

TEST_F(DatosRelvantaPrueba, ConsultaDeLaGrilla) {
    const ConsultaGrilla q = ConsultaGrillaRelvanta(8);
    EXPECT_EQ(q.Clave, QStringLiteral("ID"));
    Recordset rs;
    gDatos().ObtenerRecordset(q.Sql, rs);
    QStringList nombres;
    for (const CampoRecordset& c : rs.Campos())
        nombres << c.Nombre;
    EXPECT_EQ(nombres, (QStringList{"IdArticulo", "DescripcionArticulo", "Presentacion", "Marca", "Comentario", "Precio",
                                     "Relvanta1", "Relvanta2", "Relvanta3", "DatosOferta", "ID"}));
    // Finalized rows too, in ID order.
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Texto(QStringLiteral("ID")), QStringLiteral("400"));
    EXPECT_EQ(QString(q.Sql).count(u'['), 0);

    EXPECT_EQ(TituloCompetidor(2, QString()), QStringLiteral("Relvanta 2"));
    EXPECT_EQ(TituloCompetidor(1, kHostil), kHostil);
    EXPECT_EQ(TituloCompetidor(3, QStringLiteral(" ")), QStringLiteral(" "));

    FlexGrid grilla(nullptr);
    grilla.Cols(Columna::Id + 1);
    grilla.Rows(2);
    PonerTitulosCompetidores(grilla, kHostil, QString(), QStringLiteral("Tres"));
    EXPECT_EQ(grilla.TextMatrix(0, Columna::Relvanta1), kHostil);
    EXPECT_EQ(grilla.TextMatrix(0, Columna::Relvanta2), QStringLiteral("Relvanta 2"));
    EXPECT_EQ(grilla.TextMatrix(0, Columna::Relvanta3), QStringLiteral("Tres"));

    grilla.TextMatrix(1, Columna::IdArticulo, QStringLiteral("A1"));
    grilla.TextMatrix(1, Columna::Relvanta2, QStringLiteral("4"));
    grilla.TextMatrix(1, Columna::Id, QStringLiteral("400"));
    const FilaGrilla f = LeerFilaGrilla(grilla, 1);
    EXPECT_EQ(f.IdArticulo, QStringLiteral("A1"));
    EXPECT_EQ(f.Relvanta2, QStringLiteral("4"));
    EXPECT_EQ(f.IdGuardado(), 400);
    EXPECT_THROW(LeerFilaGrilla(grilla, 2), ErrorVB);
}

// The paged grid bound to the SELECT pages by the row's ID: 25 rows whose article codes repeat show 20 and
// then 5, each once, in ID order; the captions go over the header after a page load.
TEST_F(DatosRelvantaPrueba, GrillaPaginadaPorId) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Precio, IdRelvanta, Finalizado) "
        "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 25) "
        "SELECT 1000 + k, printf('%25s', 'B' || (k % 3)), k, 30, 0 FROM s")));
    QvDbGrid grid(nullptr);
    grid.PageSize(20);
    const ConsultaGrilla q = ConsultaGrillaRelvanta(30);
    grid.PrimaryKey(q.Clave);
    grid.SQL(q.Sql);
    grid.LoadQvDBGrid();
    FlexGrid& g = *grid.MsFlexGrid;
    PonerTitulosCompetidores(g, kHostil, QString(), QString());

    ASSERT_EQ(grid.UltimaPagina(), 2);
    // The grid appends its key column once more after the SELECT's columns.
    ASSERT_EQ(g.Cols(), Columna::Id + 2);
    EXPECT_EQ(g.TextMatrix(0, Columna::Id), QStringLiteral("ID"));
    EXPECT_EQ(g.TextMatrix(0, Columna::Relvanta1), kHostil);
    EXPECT_EQ(g.TextMatrix(0, Columna::Relvanta2), QStringLiteral("Relvanta 2"));
    QStringList ids;
    for (int pagina = 1; pagina <= 2; ++pagina) {
        grid.CargarPagina(pagina);
        for (int r = 1; r < g.Rows(); ++r)
            ids << LeerFilaGrilla(g, r).Id;
    }
    QStringList esperados;
    for (int k = 1; k <= 25; ++k)
        esperados << QString::number(1000 + k);
    EXPECT_EQ(ids, esperados);
    EXPECT_TRUE(Mensajes().empty());
}

// ---------------------------------------------------------------------------------------------------
// Deleting a relvanta

TEST_F(DatosRelvantaPrueba, BorrarRelvantaConSuReserva) {
    const ResultadoBorrado r = BorrarRelvanta(5);
    EXPECT_EQ(r.Estado, EstadoBorrado::Borrada);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000005'")), 0);
    // Other relvantas and their reservations stay.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 6")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")), 3);
    EXPECT_TRUE(Mensajes().empty());
}

// A batch the database refuses leaves both the rows and the reservation, writes the error row and shows the
// runner's message.
TEST_F(DatosRelvantaPrueba, BorrarEsAtomico) {
    const ResultadoBorrado r = BorrarRelvanta(7);
    EXPECT_EQ(r.Estado, EstadoBorrado::FalloLote);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 7")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000007'")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 1);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(r.Lote.contains(QStringLiteral("00000007")));
}

TEST_F(DatosRelvantaPrueba, BorrarRechazaFinalizadaYNumeroInvalido) {
    EXPECT_EQ(BorrarRelvanta(8).Estado, EstadoBorrado::Finalizada);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 8")), 2);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000008'")), 1);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto, Textos::RelvantaFinalizada);

    EXPECT_EQ(BorrarRelvanta(0).Estado, EstadoBorrado::NumeroInvalido);
    EXPECT_EQ(BorrarRelvanta(100000000).Estado, EstadoBorrado::NumeroInvalido);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA")), 10);
}

// ---------------------------------------------------------------------------------------------------
// The demo: relvanta 1 finalized on list 0001, relvanta 2 open on the MAYORISTA group.

TEST(DatosRelvantaDemo, ReabreEnSuListaOGrupo) {
    AplicacionDePrueba();
    LiberarDatos();
    ServicioMensajes::Guionizar();
    BaseDePrueba base(QStringList{(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    ASSERT_TRUE(base.Conectar(gDatos()));
    QStringList entradas;
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdLista, nombre FROM v_ma_preciosCab WHERE TIPOLISTA = 'V'"), rs);
    for (; rs.HayFila(); rs.MoveNext())
        entradas << EntradaListaPrecios::Armar(rs.Texto(QStringLiteral("nombre")), rs.Texto(QStringLiteral("IdLista")));

    const RelvantaGuardada uno = LeerEncabezado(gDatos(), 1);
    ASSERT_EQ(uno.Estado, EstadoLectura::Encontrada);
    EXPECT_TRUE(uno.Encabezado.Finalizada);
    const int i1 = IndiceEntradaDeRelvanta(entradas, uno.Encabezado);
    ASSERT_GE(i1, 0);
    EXPECT_EQ(EntradaListaPrecios::Leer(entradas[i1]).CodigoLista(), QStringLiteral("0001"));

    const RelvantaGuardada dos = LeerEncabezado(gDatos(), 2);
    ASSERT_EQ(dos.Estado, EstadoLectura::Encontrada);
    EXPECT_FALSE(dos.Encabezado.Finalizada);
    EXPECT_EQ(dos.Encabezado.Competidor1, QStringLiteral("Mayorista El Trébol"));
    EXPECT_EQ(dos.Encabezado.Competidor3, QString());
    EXPECT_EQ(dos.Encabezado.FechaCarga, QDate::currentDate().addDays(-2));
    const int i2 = IndiceEntradaDeRelvanta(entradas, dos.Encabezado);
    ASSERT_GE(i2, 0);
    const EntradaListaPrecios e2 = EntradaListaPrecios::Leer(entradas[i2]);
    EXPECT_TRUE(e2.EsGrupo());
    EXPECT_EQ(e2.CodigoGrupo(), QStringLiteral("MAYORISTA"));

    // A new row on the group stores the group and one of its sale lists.
    const ResultadoGuardado r = UpdateaCampo(gDatos(), dos.Encabezado, e2, FilaGrilla{}, ColumnaEditable::Comentario,
                                             QStringLiteral("x"));
    ASSERT_EQ(r.Estado, EstadoGuardado::Insertada);
    Recordset fila;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdLista, Grupo FROM V_MV_RELVANTA WHERE ID = ?"), {r.Id}, fila);
    EXPECT_EQ(fila.Texto(QStringLiteral("IdLista")), QStringLiteral("0003"));
    EXPECT_EQ(fila.Texto(QStringLiteral("Grupo")), QStringLiteral("MAYORISTA"));

    LiberarDatos();
    ServicioMensajes::DejarDeGuionizar();
}

}  // namespace

// The voucher lookup dialog on the lookup fixture: the statement each type and mode builds, what each
// row shows, the searches, the caller's typed condition, sorting, keys and the values handed back.
#include "ArnesComprobante.h"

#include "components/FuncionesSqlite.h"
#include "platform/Dialogos.h"
#include "platform/PruebaVentanas.h"
#include "platform/VistaLista.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/detail/ListaConsulta.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Op = CondicionConsulta::Operador;

class ConsultaComprobante : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_consulta.sql")}));
    }

    // A dialog for the type, loaded (its first query has run), not shown.
    std::unique_ptr<FrmConsComprobantes> Abrir(const QString& tipo, const FiltroConsulta& filtro = {}) {
        auto d = std::make_unique<FrmConsComprobantes>();
        d->tc = tipo;
        d->Filtro = filtro;
        d->Cargar();
        d->EsperarLlenado();
        return d;
    }

    // Every item of the list in its current order, text and subitems joined by "|".
    static QStringList Filas(FrmConsComprobantes& d) {
        QStringList r;
        auto& items = d.ListView1->ListItems();
        for (int i = 1; i <= items.Count(); ++i) {
            QStringList celdas;
            for (int c = 0; c < d.ListView1->ColumnHeaders().Count(); ++c) celdas << items.Item(i).text(c);
            r << celdas.join(u'|');
        }
        return r;
    }
    // One column of every item, in the list's current order.
    static QStringList Columna(FrmConsComprobantes& d, int c) {
        QStringList r;
        auto& items = d.ListView1->ListItems();
        for (int i = 1; i <= items.Count(); ++i) r << items.Item(i).text(c);
        return r;
    }
    static QStringList Encabezados(FrmConsComprobantes& d) {
        QStringList r;
        for (int c = 1; c <= d.ListView1->ColumnHeaders().Count(); ++c) r << d.ListView1->ColumnHeaders(c).Text();
        return r;
    }
    static void ClicEncabezado(FrmConsComprobantes& d, int c) { emit d.ListView1->header()->sectionClicked(c); }

    struct Respuesta {
        QString numero, complemento, proveedor;
    };
    // The voucher class's lookup, the shown dialog driven by `guion`.
    Respuesta Consultar(const QString& tipo, const FiltroConsulta& filtro,
                        const std::function<void(FrmConsComprobantes&)>& guion) {
        GanchoDialogoTemporal gancho([&](QDialog& dlg) {
            auto* d = dynamic_cast<FrmConsComprobantes*>(&dlg);
            ASSERT_NE(d, nullptr);
            // The dialog as the active window, so that keys reach its focused control.
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            d->EsperarLlenado();
            guion(*d);
        });
        Respuesta r{QStringLiteral("sin tocar"), QStringLiteral("sin tocar"), QStringLiteral("sin tocar")};
        Cptes().ConsultaComprobante(tipo, r.numero, filtro, r.complemento, r.proveedor);
        return r;
    }
};

// Which rows each type and mode lists, in the statement's order, and under which headers.
TEST_F(ConsultaComprobante, CadaTipoListaSusFilasEnElOrdenDeLaSentencia) {
    struct Caso {
        const char* tipo;
        int columna;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"FC", 1, {"B000100000004", "A000100000003", "A000100000002", "A000100000001"}},
        {"FC/ANTICIPOS", 1, {"B000100000004", "A000100000003", "A000100000002", "A000100000001"}},
        {"fp/pendientes", 1, {"0001000000041", "0001000000040"}},
        {"NP/PENDIENTES", 1, {"0001000000011"}},
        {"NP", 1, {"0001000000012", "0001000000011", "0001000000010"}},
        {"RM/PENDIENTES", 1, {"0001000000020"}},
        {"RM/PENDIENTES_COMPRAS", 1, {"0002000000111"}},
        {"RMC", 1, {"0002000000110"}},
        {"FCC", 1, {"A000200000101", "A000200000100"}},
        {"T3", 0, {"1", "2"}},
        {"NCPE", 1, {"000100000001A", "000100000002A"}},
        {"PR/PENDIENTES", 1, {"0001000000033"}},
        {"PR", 1, {"0001000000032", "0001000000031", "0001000000030"}},
        {"OT/PENDIENTES", 1, {"0001000000061", "0001000000060"}},
        {"OC", 2, {"9", "7", "5", "16", "12"}},
        {"XX", 1, {"0001000000050"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        auto d = Abrir(QString::fromLatin1(c.tipo));
        EXPECT_EQ(Columna(*d, c.columna), c.esperado) << d->UltimaSentencia().Sql.toStdString();
        EXPECT_TRUE(Mostrados().empty());
    }
}

// Each group's values stand under their own headers.
TEST_F(ConsultaComprobante, LosValoresQuedanBajoSusEncabezados) {
    auto oc = Abrir(QStringLiteral("OC"));
    EXPECT_EQ(Encabezados(*oc), (QStringList{"FECHA", "PROVEEDOR", "COMPROBANTE", "IMPORTE", "COMENTARIOS",
                                             QString::fromUtf8("Inf. Recepción")}));
    // The receipt made from order 5 is found though the stored types are right-aligned.
    EXPECT_EQ(Filas(*oc).value(2), QStringLiteral("20/01/2026|P001 O'Brien Hnos|5|50.25|urgente|R-0001"));
    EXPECT_EQ(Filas(*oc).value(1), QStringLiteral("28/12/2025|P001 O'Brien Hnos|7|70||"));

    auto fcc = Abrir(QStringLiteral("FCC"));
    EXPECT_EQ(Encabezados(*fcc), (QStringList{"FECHA", "COMPROBANTE", "PROVEEDOR", "NOMBRE", "CONCEPTO", "IMPORTE"}));
    EXPECT_EQ(Filas(*fcc).value(1), QStringLiteral("15/01/2026|A000200000100|P001|O'Brien Hnos|fletes|1000"));

    auto ncpe = Abrir(QStringLiteral("NCPE"));
    EXPECT_EQ(Filas(*ncpe).value(0),
              QString::fromUtf8("21/01/2026|000100000001A|P001|O'Brien Hnos|devolución|120"));

    auto t3 = Abrir(QStringLiteral("T3"));
    EXPECT_EQ(Filas(*t3).value(0), QStringLiteral("1|22/01/2026|0003000000001|0|22/01/2026|24/01/2026"));

    auto fc = Abrir(QStringLiteral("FC"));
    EXPECT_EQ(Encabezados(*fc), (QStringList{"FECHA", "COMPROBANTE", "ID", "NOMBRE", "IMPORTE"}));
    EXPECT_EQ(Filas(*fc).value(2), QStringLiteral("11/02/2026|A000100000002|1|O'Higgins SRL|20"));

    // With the reference column, delivery notes show their observations there; budgets their comments.
    Configurar(QStringLiteral("UsaReferenciaPresupuestos"), QStringLiteral("si"));
    auto np = Abrir(QStringLiteral("NP"));
    EXPECT_EQ(Encabezados(*np), (QStringList{"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"}));
    EXPECT_EQ(Filas(*np).value(2), QString::fromUtf8("01/02/2026|0001000000010||Almacén Don Pepe|sin preparar|50"));
    auto pr = Abrir(QStringLiteral("PR"));
    EXPECT_EQ(Encabezados(*pr), (QStringList{"FECHA", "COMPROBANTE", "NOMBRE", "ID", "Referencia", "IMPORTE"}));
    EXPECT_EQ(Filas(*pr).value(2), QString::fromUtf8("07/01/2026|0001000000030|Almacén Don Pepe|30|obra norte|300"));

    auto xx = Abrir(QStringLiteral("XX"));
    EXPECT_EQ(Filas(*xx).value(0), QStringLiteral("14/01/2026|0001000000050|C009|Otro Tipo|nota|500"));
}

// The receipt of each order is one index seek: walking every receipt per order made a list of 10,000
// orders take most of a minute.
TEST_F(ConsultaComprobante, ElRemitoDeCadaOrdenSeBuscaPorElIndice) {
    auto oc = Abrir(QStringLiteral("OC"));
    const SentenciaConsulta& s = oc->UltimaSentencia();
    // SQLite's own plan of the statement, its values written in and the server's lock hint dropped.
    QString sql;
    int p = 0;
    for (const QChar c : s.Sql) sql += c == u'?' ? AccesoDatos::ValorSql(s.Parametros.value(p++), MarcaSql::Texto) : QString(c);
    sql.replace(QStringLiteral(" with(nolock)"), QString());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Base().Ruta()).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_TRUE(FuncionesSqlite::Registrar(db));
    sqlite3_stmt* st = nullptr;
    const QByteArray texto = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QStringList plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    const QString todo = plan.join(u'\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("SEARCH S USING COVERING INDEX IX_V_MV_STOCK_Origen"))) << todo.toStdString();
}

// The pictures: annulled over guaranteed, guaranteed orders, approved vouchers, the type's own.
TEST_F(ConsultaComprobante, CadaFilaLlevaLaImagenDeSuEstado) {
    auto oc = Abrir(QStringLiteral("OC"));
    const auto imagen = [](FrmConsComprobantes& d, int i) { return d.ListView1->ListItems(i).SmallIcon(); };
    EXPECT_EQ(imagen(*oc, 1), 11);   // 9: guarantee
    EXPECT_EQ(imagen(*oc, 3), 10);   // 5: plain order
    auto fc = Abrir(QStringLiteral("FC"));
    EXPECT_EQ(imagen(*fc, 1), 4);    // not approved: the type's
    EXPECT_EQ(imagen(*fc, 2), 2);    // annulled
    EXPECT_EQ(imagen(*fc, 4), 3);    // approved
    auto fcc = Abrir(QStringLiteral("FCC"));
    EXPECT_EQ(imagen(*fcc, 1), 2);   // annulled
    EXPECT_EQ(imagen(*fcc, 2), 8);   // no picture of its own: generic

    EXPECT_EQ(oc->ObtieneIndiceImagen(QStringLiteral(" nc ")), 5);
    EXPECT_EQ(oc->ObtieneIndiceImagen(QStringLiteral("FCC")), 8);
    // Without a generic picture a key that matches nothing has none (and the look-up ends).
    oc->ImageList1->Remove(8);
    EXPECT_EQ(oc->ObtieneIndiceImagen(QStringLiteral("FCC")), 0);
    EXPECT_EQ(oc->ObtieneIndiceImagen(QStringLiteral("OCG")), 10);
}

// The two search boxes: the number wins, prompts and empty boxes add nothing, typed wildcards and
// apostrophes are taken as they are.
TEST_F(ConsultaComprobante, LasBusquedasTomanElTextoTalCual) {
    struct Caso {
        const char* nombre;
        const char* numero;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"o'higgins", "", {"A000100000002"}},
        {"%", "", {"A000100000003"}},
        {"_", "", {"A000100000003"}},
        {"[", "", {}},
        {"  don  ", "", {"A000100000001"}},
        {"", "0003", {"A000100000003"}},
        {"o'higgins", "0003", {"A000100000003"}},
        {"Buscar por nombre...", "Buscar por Numero...", {"B000100000004", "A000100000003", "A000100000002",
                                                          "A000100000001"}},
        {"   ", "", {"A000100000003", "A000100000002", "A000100000001"}},   // every row with a name
    };
    auto d = Abrir(QStringLiteral("FC"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " / " + c.numero);
        d->TxtNombre->Text(QString::fromLatin1(c.nombre));
        d->TxtNumero->Text(QString::fromLatin1(c.numero));
        d->CmdBuscar->Value(true);
        d->EsperarLlenado();
        EXPECT_EQ(Columna(*d, 1), c.esperado);
        EXPECT_TRUE(Mostrados().empty());
    }
}

// The caller's condition is typed and bound: a word "where" inside a value or at the start of the column
// is harmless, an empty one adds nothing, a column that is no plain name is refused.
TEST_F(ConsultaComprobante, LaCondicionDelLlamadorVaConValoresEnlazados) {
    auto fp = Abrir(QStringLiteral("FP/PENDIENTES"), {{QStringLiteral("Nombre"), Op::Contiene, QStringLiteral("SOMEWHERE")}});
    EXPECT_EQ(Columna(*fp, 1), QStringList{"0001000000041"});
    auto oc = Abrir(QStringLiteral("OC"), {{QStringLiteral("  WHERE  ID"), Op::MayorOIgual, 9}});
    EXPECT_EQ(Columna(*oc, 2), (QStringList{"9", "16", "12"}));
    auto ncpe = Abrir(QStringLiteral("NCPE"), {{QStringLiteral("Cuenta"), Op::Igual, QStringLiteral("P001")}});
    EXPECT_EQ(Columna(*ncpe, 4), (QStringList{QString::fromUtf8("devolución"), QString::fromUtf8("iva devolución")}));
    // Rows whose statement always took the caller's condition run without one.
    auto ot = Abrir(QStringLiteral("OT/PENDIENTES"));
    EXPECT_EQ(ot->ListView1->ListItems().Count(), 2);
    auto rmc = Abrir(QStringLiteral("RM/PENDIENTES_COMPRAS"), {{QStringLiteral("CUENTA"), Op::Distinto, QStringLiteral("P002")}});
    EXPECT_EQ(rmc->ListView1->ListItems().Count(), 0);
    EXPECT_TRUE(Mostrados().empty());

    Responder({vb::vbAbort});
    auto hostil = Abrir(QStringLiteral("FC"), {{QStringLiteral("1=1 OR Nombre"), Op::EsNulo, {}}});
    EXPECT_EQ(hostil->ListView1->ListItems().Count(), 0);
    EXPECT_EQ(Mostrados().size(), 1u);
}

// Pending delivery notes: which source each switch and condition picks.
TEST_F(ConsultaComprobante, RemitosPendientesSegunConfiguracion) {
    struct Caso {
        const char* contado;
        const char* parcial;
        bool conCondicion;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"NO", "NO", false, {"0001000000020"}},
        {"SI", "NO", false, {"0001000000023", "0001000000022"}},
        {"SI", "SI", false, {"0001000000020"}},
        {"SI", "SI", true, {"0001000000022"}},
        {"NO", "NO", true, {"0001000000020"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.contado) + c.parcial + (c.conCondicion ? " con condicion" : ""));
        Configurar(QStringLiteral("UsaRemitoContado"), QString::fromLatin1(c.contado));
        Configurar(QStringLiteral("EntregaParcialRemito"), QString::fromLatin1(c.parcial));
        FiltroConsulta f;
        if (c.conCondicion) f.push_back({QStringLiteral("CUENTA"), Op::Igual, QStringLiteral("C001")});
        auto d = Abrir(QStringLiteral("RM/PENDIENTES"), f);
        EXPECT_EQ(Columna(*d, 1), c.esperado);
    }
}

// A search after a pending-only list stays pending; the dialog holds the base type.
TEST_F(ConsultaComprobante, UnaBusquedaConservaElModoPendiente) {
    auto d = Abrir(QStringLiteral("NP/PENDIENTES"));
    EXPECT_EQ(d->tc, QStringLiteral("NP"));
    EXPECT_EQ(Columna(*d, 1), QStringList{"0001000000011"});
    d->TxtNombre->Text(QStringLiteral("i"));
    d->CmdBuscar->Value(true);
    d->EsperarLlenado();
    EXPECT_TRUE(d->Pendientes());
    EXPECT_EQ(Columna(*d, 1), QStringList{"0001000000011"});
}

// Dates and amounts sort by value; every click flips the order, also on another column.
TEST_F(ConsultaComprobante, LosEncabezadosOrdenanPorValor) {
    auto d = Abrir(QStringLiteral("OC"));
    ClicEncabezado(*d, 0);
    EXPECT_EQ(Columna(*d, 2), (QStringList{"16", "12", "9", "5", "7"}));
    ClicEncabezado(*d, 0);
    EXPECT_EQ(Columna(*d, 2), (QStringList{"7", "5", "9", "12", "16"}));
    ClicEncabezado(*d, 3);
    EXPECT_EQ(Columna(*d, 3), (QStringList{"900", "70", "50.25", "16", "12"}));
    // A later search keeps the sort.
    d->CmdBuscar->Value(true);
    d->EsperarLlenado();
    EXPECT_EQ(Columna(*d, 3), (QStringList{"900", "70", "50.25", "16", "12"}));
}

class LlenadoDeLaConsulta : public ConsultaComprobante {
protected:
    static constexpr int kFacturas = 6000;
    void SetUp() override {
        ConsultaComprobante::SetUp();
        EjecutarSqlite(QStringLiteral(
            "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
            " INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, FECHA, Importe, ANULADA,"
            " APROBADO) SELECT '  FC', printf('C%012d', i), 0, 'C001', i, 'CLIENTE ' || (i % 97),"
            " date('2020-01-01', '+' || (i * 7919 % 900) || ' days'), (i * 37 % 1000) + 0.5, 0, 0 FROM s")
                           .replace(QStringLiteral("@N@"), QString::number(kFacturas)));
    }
    void TearDown() override {
        Ritmo(Paso::Libre);
        FrmConsComprobantes::PausaLecturaPrueba = nullptr;
        ConsultaComprobante::TearDown();
    }
    // How the reader behind goes past its first kPrimeras rows (the first notice hands those over): held
    // there until let go, so that the window is seen while its rows still come by an event, not by a reader
    // slow enough; let go, a millisecond a row, far slower than the few statements the test runs before it
    // stops the fill (seconds to spare); or free. Every reader takes the pace set at the moment, each from its
    // own first row. A held reader is let go before anything that stops it and waits for it (Escape, another
    // search, a close, the window released): those wait for its thread.
    enum class Paso { Libre, Retenido, Lento };
    static constexpr int kPrimeras = 100;
    struct Compuerta {
        std::mutex m;
        std::condition_variable cv;
        Paso paso = Paso::Libre;
    };
    static Compuerta& C() {
        static Compuerta c;
        return c;
    }
    static void Ritmo(Paso paso) {
        {
            std::lock_guard<std::mutex> l(C().m);
            C().paso = paso;
        }
        C().cv.notify_all();
    }
    // The pace is set and every reader started from now on follows it.
    static void Retener() {
        Ritmo(Paso::Retenido);
        FrmConsComprobantes::PausaLecturaPrueba = [filas = 0]() mutable {
            if (++filas <= kPrimeras) return;
            std::unique_lock<std::mutex> l(C().m);
            // A give-up bound only (a test that failed while the reader was held must still end).
            C().cv.wait_for(l, std::chrono::seconds(120), [] { return C().paso != Paso::Retenido; });
            const bool lento = C().paso == Paso::Lento;
            l.unlock();
            if (lento) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    static void Soltar() { Ritmo(Paso::Lento); }
    static void Libre() { Ritmo(Paso::Libre); }
    // Lets the window's events run until `condicion` holds; the limit only gives up on a wait that failed.
    static bool Hasta(const std::function<bool()>& condicion, int ms = 120000) {
        QElapsedTimer t;
        t.start();
        while (!condicion() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condicion();
    }
    // The invoices' lookup shown with its reader held past its first rows, once those are there.
    std::unique_ptr<FrmConsComprobantes> AbrirMientrasLlega() {
        Retener();
        auto d = std::make_unique<FrmConsComprobantes>();
        d->tc = QStringLiteral("FC");
        d->show();
        EXPECT_TRUE(Hasta([&] { return d->ListView1->ListItems().Count() > 0; }));
        return d;
    }
    // The whole list of invoices as the statement orders it, read with no pause.
    QStringList Todas() {
        auto d = Abrir(QStringLiteral("FC"));
        return Filas(*d);
    }
};

// The window shows while its rows are still coming; after a moment the fill shows how far it has come;
// Escape stops it, keeping what was read (the statement's first rows, in its order) and the window open;
// a second Escape leaves. A search started meanwhile would have stopped it the same way.
TEST_F(LlenadoDeLaConsulta, LaVentanaSeMuestraAlInstanteYEscapeDetieneElLlenado) {
    const QStringList todas = Todas();
    ASSERT_EQ(todas.size(), kFacturas + 4);
    Retener();
    auto d = std::make_unique<FrmConsComprobantes>();
    d->tc = QStringLiteral("FC");
    d->show();
    QApplication::setActiveWindow(d.get());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->Llenando());
    EXPECT_LT(d->ListView1->ListItems().Count(), todas.size());
    ASSERT_TRUE(Hasta([&] { return d->ProgresoVisible() && d->ListView1->ListItems().Count() > 0; }));
    EXPECT_TRUE(d->TextoProgreso().contains(QStringLiteral("Esc detiene la lectura"))) << d->TextoProgreso().toStdString();
    d->ListView1->setFocus();
    Soltar();
    prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(d->Llenando());
    EXPECT_FALSE(d->ProgresoVisible());
    EXPECT_TRUE(d->isVisible());
    const QStringList leidas = Filas(*d);
    ASSERT_GT(leidas.size(), 0);
    ASSERT_LT(leidas.size(), todas.size());
    EXPECT_EQ(leidas, todas.mid(0, leidas.size()));
    // Nothing more comes after the stop.
    QApplication::processEvents();
    EXPECT_EQ(d->ListView1->ListItems().Count(), leidas.size());
    prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(d->isVisible());
}

// A header clicked while the rows come sorts those there and puts every later row in its place: the list
// ends as the whole list sorted by that column's value, newest first on the first click, the statement's
// order kept between equal dates. The reference sorts here by the dates it reads.
TEST_F(LlenadoDeLaConsulta, UnOrdenDuranteElLlenadoUbicaLasFilasQueLlegan) {
    const QStringList todas = Todas();
    auto d = AbrirMientrasLlega();
    ASSERT_GT(d->ListView1->ListItems().Count(), 0);
    ClicEncabezado(*d, 0);
    EXPECT_TRUE(d->Llenando());
    Libre();
    d->EsperarLlenado();
    QStringList esperadas = todas;
    const auto dia = [](const QString& fila) { return QDate::fromString(fila.section(u'|', 0, 0), QStringLiteral("dd/MM/yyyy")); };
    std::stable_sort(esperadas.begin(), esperadas.end(), [&](const QString& a, const QString& b) { return dia(b) < dia(a); });
    EXPECT_EQ(Filas(*d), esperadas);
    // A sort never holds the window longer than a fill: a click on the full list returns at once, in order.
    ClicEncabezado(*d, 4);
    const QStringList importes = Columna(*d, 4);
    for (int i = 1; i < importes.size(); ++i) ASSERT_LE(importes[i - 1].toDouble(), importes[i].toDouble()) << i;
}

// While the rows come: another search starts again from an empty list and ends with the whole list; the
// close box stops the fill and closes; a dialog released while its reader reads stops it first.
TEST_F(LlenadoDeLaConsulta, BuscarCerrarYSoltarDuranteElLlenado) {
    const QStringList todas = Todas();
    auto d = AbrirMientrasLlega();
    ASSERT_GT(d->ListView1->ListItems().Count(), 0);
    Soltar();
    d->CmdBuscar->Value(true);
    EXPECT_LT(d->ListView1->ListItems().Count(), todas.size());
    Libre();
    d->EsperarLlenado();
    EXPECT_EQ(Filas(*d), todas);
    Retener();
    d->CmdBuscar->Value(true);
    ASSERT_TRUE(Hasta([&] { return d->ListView1->ListItems().Count() > 0; }));
    ASSERT_TRUE(d->Llenando());
    Soltar();
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Llenando());
    Retener();
    d->show();
    ASSERT_TRUE(Hasta([&] { return d->ListView1->ListItems().Count() > 0; }));
    ASSERT_TRUE(d->Llenando());
    Soltar();
    d.reset();
    QApplication::processEvents();
}

// Accept while the rows come: the fill stops and the selected voucher is the one handed back.
TEST_F(LlenadoDeLaConsulta, AceptarDuranteElLlenado) {
    const QStringList todas = Todas();
    bool llenando = false;
    Respuesta r = Consultar(QStringLiteral("FC"), {}, [&](FrmConsComprobantes& d) {
        // The hook waited for the whole list: start again, held, and accept the second row once it is there.
        Retener();
        d.CmdBuscar->Value(true);
        ASSERT_TRUE(Hasta([&] { return d.ListView1->ListItems().Count() > 1; }));
        llenando = d.Llenando();
        d.ListView1->ListItems(2).Selected(true);
        Soltar();
        d.CmdAceptar->Value(true);
        EXPECT_FALSE(d.Llenando());
    });
    EXPECT_TRUE(llenando);
    EXPECT_EQ(r.numero, todas[1].section(u'|', 1, 1));
}

// A connection with a transaction of its own open reads the rows itself (a reader of its own would not see
// what the transaction wrote), a slice at a time: the list holds the uncommitted voucher too.
TEST_F(LlenadoDeLaConsulta, ConUnaTransaccionAbiertaLeeLaPropiaConexion) {
    const QStringList todas = Todas();
    TransaccionDatos tx(gDatos());
    gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, "
                                     "FECHA, Importe, ANULADA, APROBADO) VALUES ('  FC', 'D000000000001', 0, 'C001', 1, "
                                     "'SIN CONFIRMAR', '2026-03-01', 1, 0, 0)"));
    auto d = std::make_unique<FrmConsComprobantes>();
    d->tc = QStringLiteral("FC");
    d->show();
    EXPECT_TRUE(d->Llenando());
    ASSERT_TRUE(Hasta([&] { return !d->Llenando(); }));
    const QStringList filas = Filas(*d);
    ASSERT_EQ(filas.size(), todas.size() + 1);
    EXPECT_EQ(filas.value(0), QStringLiteral("01/03/2026|D000000000001|0|SIN CONFIRMAR|1"));
    EXPECT_EQ(filas.mid(1), todas);
}

// A statement the database refuses while the rows come behind goes to the error service: Retry runs it
// again, Abort leaves the list empty, and the fill ends either way.
TEST_F(LlenadoDeLaConsulta, UnaSentenciaRechazadaSeInforma) {
    EjecutarSqlite(QStringLiteral("DROP TABLE V_PR_PENDIENTES"));
    Responder({vb::vbRetry, vb::vbAbort});
    auto d = Abrir(QStringLiteral("PR/PENDIENTES"));
    EXPECT_FALSE(d->Llenando());
    EXPECT_EQ(d->ListView1->ListItems().Count(), 0);
    ASSERT_EQ(Mostrados().size(), 2u);
    EXPECT_TRUE(Mostrados()[0].texto.contains(QStringLiteral("V_PR_PENDIENTES"))) << Mostrados()[0].texto.toStdString();
}

// What the voucher class hands back, by type.
TEST_F(ConsultaComprobante, LaEleccionVuelveSegunElTipo) {
    // Three orders ticked after a date sort: in the order shown, complement "0".
    Respuesta r = Consultar(QStringLiteral("OC"), {}, [](FrmConsComprobantes& d) {
        ClicEncabezado(d, 0);
        ClicEncabezado(d, 0);
        for (int i : {4, 3}) d.ListView1->ListItems(i).Checked(true);
        // Space ticks the chosen order.
        d.ListView1->ListItems(2).Selected(true);
        d.ListView1->setFocus();
        prueba::Tecla(Qt::Key_Space, QStringLiteral(" "));
        EXPECT_TRUE(d.ListView1->ListItems(2).Checked());
        d.ListView1->ListItems(1).Selected(true);
        d.CmdAceptar->Value(true);
    });
    EXPECT_EQ(r.numero, QStringLiteral("5,9,12"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));
    EXPECT_EQ(r.proveedor, QString());

    // Ticked orders but no selected item: nothing.
    r = Consultar(QStringLiteral("OC"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(2).Checked(true);
        d.ListView1->SelectedItem(nullptr);
        d.CmdAceptar->Value(true);
    });
    EXPECT_EQ(r.numero, QString());

    // No tick: the selected order, by Enter in the list.
    r = Consultar(QStringLiteral("OC"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(3).Selected(true);
        d.ListView1->setFocus();
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
    });
    EXPECT_EQ(r.numero, QStringLiteral("5"));

    r = Consultar(QStringLiteral("FCC"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(2).Selected(true);
        d.CmdAceptar->Value(true);
    });
    EXPECT_EQ(r.numero, QStringLiteral("A000200000100"));
    EXPECT_EQ(r.proveedor, QStringLiteral("P001"));
    EXPECT_EQ(r.complemento, QString());

    r = Consultar(QStringLiteral("T3"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(2).Selected(true);
        d.CmdAceptar->Value(true);
    });
    EXPECT_EQ(r.numero, QStringLiteral("2"));
    EXPECT_EQ(r.complemento, QStringLiteral("0"));

    r = Consultar(QStringLiteral("FC/ANTICIPOS"), {}, [](FrmConsComprobantes& d) {
        EXPECT_EQ(d.tc, QStringLiteral("FC"));
        d.ListView1->ListItems(3).Selected(true);
        d.CmdAceptar->Value(true);
    });
    EXPECT_EQ(r.numero, QStringLiteral("A000100000002"));
    EXPECT_EQ(r.complemento, QStringLiteral("1"));

    // Cancel, by button and by Escape, and a new lookup after it starts empty.
    r = Consultar(QStringLiteral("FC"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(1).Selected(true);
        d.CmdCancelar->Value(true);
    });
    EXPECT_EQ(r.numero, QString());
    EXPECT_EQ(r.complemento, QString());
    r = Consultar(QStringLiteral("FC"), {}, [](FrmConsComprobantes& d) {
        d.ListView1->ListItems(1).Selected(true);
        d.ListView1->setFocus();
        prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(r.numero, QString());
    EXPECT_EQ(r.proveedor, QString());
}

// The view puts its current row, unselected, on the first row when it takes the focus over rows already
// there: Home and Down still choose the first row, as the list shows none chosen yet; End the last.
TEST_F(ConsultaComprobante, HomeYAbajoEligenDesdeUnaFilaActualSinElegir) {
    for (const auto& [tecla, numero] : {std::pair{Qt::Key_Home, "B000100000004"}, std::pair{Qt::Key_Down, "B000100000004"},
                                        std::pair{Qt::Key_End, "A000100000001"}}) {
        const Respuesta r = Consultar(QStringLiteral("FC"), {}, [tecla](FrmConsComprobantes& d) {
            d.ListView1->setFocus();
            d.ListView1->selectionModel()->setCurrentIndex(d.ListView1->Modelo().index(0, 0), QItemSelectionModel::NoUpdate);
            ASSERT_FALSE(d.ListView1->SelectedItem());
            prueba::Tecla(tecla, QString());
            prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        });
        EXPECT_EQ(r.numero, QString::fromLatin1(numero));
    }
}

// Enter moves from the name to the number and on to Buscar; the items cannot be edited.
TEST_F(ConsultaComprobante, EnterRecorreLasCajasYLosItemsNoSeEditan) {
    Consultar(QStringLiteral("FC"), {}, [](FrmConsComprobantes& d) {
        EXPECT_TRUE(d.ListView1->hasFocus());
        d.TxtNombre->SetFocus();
        // The prompt goes with the focus; the number box's comes back when it is left empty.
        EXPECT_EQ(d.TxtNombre->Text(), QString());
        prueba::Escribir(QStringLiteral("o'h"));
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(d.TxtNumero->hasFocus());
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(d.CmdBuscar->hasFocus());
        EXPECT_EQ(d.TxtNumero->Text(), FrmConsComprobantes::kPromptNumero);
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        d.EsperarLlenado();
        EXPECT_EQ(Columna(d, 1), QStringList{"A000100000002"});
        d.ListView1->ListItems(1).Selected(true);
        d.ListView1->StartLabelEdit();
        EXPECT_EQ(d.ListView1->findChild<QLineEdit*>(), nullptr);
        d.CmdCancelar->Value(true);
    });
}

}  // namespace

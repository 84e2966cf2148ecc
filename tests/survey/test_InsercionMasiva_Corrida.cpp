// How a bulk run ends: refusals before it starts, articles refused during it (listed once at the end), the
// user's cancel, a row the database refuses, and articles the grid holds unsaved.
#include "PruebaInsercionMasiva.h"

#include "platform/Eventos.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

using namespace prueba_masiva;

namespace {

// Relvanta 7 holds the articles of a run: 1001 to 1006, one lent on loan (9004) and one that is not in the
// article master.
const QString kOrigen = QStringLiteral(
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) VALUES"
    " (printf('%25s', '1001'), 7, 0), (printf('%25s', '9004'), 7, 0), (printf('%25s', '1002'), 7, 0),"
    " (printf('%25s', 'NOEXISTE'), 7, 0), (printf('%25s', '1003'), 7, 0), (printf('%25s', '1004'), 7, 0),"
    " (printf('%25s', '1005'), 7, 0), (printf('%25s', '1006'), 7, 0), ('', 7, 0);");

}   // namespace

class InsercionMasivaCorrida : public PruebaMasiva {};

TEST_F(InsercionMasivaCorrida, SeRechazaSinListaSinNumeroOFinalizada) {
    PrepararDemo();
    const struct {
        RelvantaDestino destino;
        QString mensaje;
    } casos[] = {
        {Destino(3, SinLista()), TextosInsercion::SinLista},
        {Destino(3, EntradaListaPrecios()), TextosInsercion::SinLista},
        {Destino(0, Lista0001()), TextosInsercion::NumeroInvalido},
        {Destino(3, Lista0001(), QDate()), TextosInsercion::NumeroInvalido},
        {Destino(1, Lista0001()), TextosInsercion::Finalizada},   // relvanta 1 is finalized
    };
    for (const auto& c : casos) {
        LimpiarMensajes();
        FiltroCarga filtro;
        filtro.Familias = {QStringLiteral("YER")};
        const qint32 n = c.destino.Encabezado.IdRelvanta;
        const int antes = Articulos(n).size();
        const ResultadoInsercion r = InsertarConFiltros(c.destino, filtro, totales_);
        EXPECT_EQ(r.Estado, EstadoInsercion::Rechazada) << c.mensaje.toStdString();
        ASSERT_EQ(Mensajes().size(), 1u) << c.mensaje.toStdString();
        EXPECT_EQ(Mensajes()[0].texto, c.mensaje);
        EXPECT_EQ(Mensajes()[0].estilo & 0x70, vb::vbCritical);
        EXPECT_EQ(Articulos(n).size(), antes);
    }
    // The other modes check the same before selecting.
    LimpiarMensajes();
    EXPECT_EQ(InsertarDeOtraRelvanta(Destino(1, Lista0001()), 2, totales_).Estado, EstadoInsercion::Rechazada);
    EXPECT_EQ(InsertarMasVendidos(Destino(3, SinLista()), 5, {1, QStringLiteral("Central")}, totales_).Estado,
              EstadoInsercion::Rechazada);
    EXPECT_EQ(Mensajes().size(), 2u);
}

// Refused articles are not stored, not counted, and are listed in the one closing message.
TEST_F(InsercionMasivaCorrida, ArticulosRechazadosSeResumenEnUnSoloMensaje) {
    PrepararDemo({kOrigen});
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 7, totales_);

    EXPECT_EQ(Articulos(3), (QStringList{"1001", "1002", "1003", "1004", "1005", "1006"}));
    EXPECT_EQ(r.Insertados, 6);
    ASSERT_EQ(r.Rechazados.size(), 2u);
    EXPECT_EQ(r.Rechazados[0].IdArticulo, QStringLiteral("9004"));   // lent on loan
    EXPECT_EQ(r.Rechazados[0].Motivo, TextosInsercion::ArticuloInexistente);
    EXPECT_EQ(r.Rechazados[1].IdArticulo, QStringLiteral("NOEXISTE"));
    ASSERT_EQ(Mensajes().size(), 1u);
    const QString& texto = Mensajes()[0].texto;
    EXPECT_TRUE(texto.startsWith(TextosInsercion::Agregados(6))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("No se agregaron 2 artículos:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("9004: Articulo inexistente")));
    EXPECT_TRUE(texto.contains(QStringLiteral("NOEXISTE: Articulo inexistente")));
}

TEST_F(InsercionMasivaCorrida, ResumenDeMuchosRechazosSeCorta) {
    std::vector<ArticuloRechazado> muchos;
    for (int i = 0; i < 25; ++i)
        muchos.push_back({QString::number(i), QStringLiteral("x")});
    const QString resumen = TextosInsercion::ResumenRechazados(muchos);
    EXPECT_EQ(resumen.count(QStringLiteral(": x")), 20);
    EXPECT_TRUE(resumen.endsWith(QStringLiteral("... y 5 más.")));
    EXPECT_EQ(TextosInsercion::ResumenRechazados({}), QString());
}

// A cancel answered Yes keeps what was stored before it (rows written two per transaction, the last one
// still waiting when the cancel comes), and says how many.
TEST_F(InsercionMasivaCorrida, CancelarConservaLoGuardadoHastaEntonces) {
    PrepararDemo();
    ServicioMensajes::Guionizar({vb::vbYes});
    OpcionesInsercion op;
    op.FilasPorTransaccion = 2;
    op.AlAvanzar = CancelarTras(5);
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);

    EXPECT_EQ(r.Estado, EstadoInsercion::Cancelada);
    EXPECT_EQ(r.Registros, 5);
    EXPECT_EQ(r.Insertados, 5);
    EXPECT_EQ(Articulos(3), (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    ASSERT_EQ(Mensajes().size(), 2u);
    EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::PreguntaCancelar);
    EXPECT_EQ(Mensajes()[0].titulo, TextosInsercion::TituloAtencion);
    EXPECT_EQ(Mensajes()[0].estilo, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1);
    EXPECT_TRUE(Mensajes()[1].texto.startsWith(TextosInsercion::Agregados(5))) << Mensajes()[1].texto.toStdString();
    EXPECT_TRUE(Mensajes()[1].texto.contains(QStringLiteral("cancelado")));
    EXPECT_FALSE(gProgreso().Abierta());
}

// Answered No, the run goes on with the same record.
TEST_F(InsercionMasivaCorrida, CancelarRespondiendoNoSigue) {
    PrepararDemo();
    ServicioMensajes::Guionizar({vb::vbNo});
    OpcionesInsercion op;
    op.AlAvanzar = CancelarTras(3);
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);
    EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r.Insertados, 12);
    EXPECT_EQ(Articulos(3).size(), 12);
    EXPECT_EQ(Contar(TextosInsercion::PreguntaCancelar), 1);
    EXPECT_EQ(Ultimo()->texto, TextosInsercion::Agregados(12));
}

// A row the database refuses goes to the error reporter once; Ignore lists it and the run goes on.
TEST_F(InsercionMasivaCorrida, FilaRechazadaPorLaBaseSeInformaYSigue) {
    PrepararDemo(
        {QStringLiteral("CREATE TRIGGER NoGuardar1003 BEFORE INSERT ON V_MV_RELVANTA "
                        "WHEN trim(NEW.IdArticulo) = '1003' BEGIN SELECT RAISE(ABORT, 'no se admite'); END;")});
    ServicioMensajes::Guionizar({vb::vbIgnore});
    OpcionesInsercion op;
    op.FilasPorTransaccion = 5;   // 1001 to 1005 go together: the others of them are stored one by one
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);

    EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r.Insertados, 11);
    EXPECT_EQ(Articulos(3),
              (QStringList{"1001", "1002", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011", "1012"}));
    ASSERT_EQ(r.Rechazados.size(), 1u);
    EXPECT_EQ(r.Rechazados[0].IdArticulo, QStringLiteral("1003"));
    EXPECT_TRUE(r.Rechazados[0].Motivo.startsWith(QStringLiteral("no se pudo grabar")))
        << r.Rechazados[0].Motivo.toStdString();
    ASSERT_EQ(Mensajes().size(), 2u);   // the error reporter's box, then the closing message
    EXPECT_EQ(Mensajes()[0].estilo & 0x0F, vb::vbAbortRetryIgnore);
    EXPECT_TRUE(Mensajes()[1].texto.contains(QStringLiteral("1003: no se pudo grabar")));
}

// Abort stops the run: the rows stored before stay, the chunk that failed is not stored.
TEST_F(InsercionMasivaCorrida, ErrorRespondidoAbortarTerminaLaCorrida) {
    PrepararDemo(
        {QStringLiteral("CREATE TRIGGER NoGuardar1005 BEFORE INSERT ON V_MV_RELVANTA "
                        "WHEN trim(NEW.IdArticulo) = '1005' BEGIN SELECT RAISE(ABORT, 'no se admite'); END;")});
    ServicioMensajes::Guionizar({vb::vbAbort});
    OpcionesInsercion op;
    op.FilasPorTransaccion = 2;
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);
    EXPECT_EQ(r.Estado, EstadoInsercion::Interrumpida);
    EXPECT_EQ(Articulos(3), (QStringList{"1001", "1002", "1003", "1004"}));   // 1005 and 1006 went together
    EXPECT_EQ(r.Insertados, 4);
    EXPECT_TRUE(Ultimo()->texto.startsWith(TextosInsercion::Agregados(4)));
}

// Articles in grid rows not stored yet count as present.
TEST_F(InsercionMasivaCorrida, ArticulosPendientesDeLaGrillaNoSeRepiten) {
    PrepararDemo();
    OpcionesInsercion op;
    op.ArticulosPendientes = {QStringLiteral("1002"), QStringLiteral(" 1004 "), QString()};
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);
    EXPECT_EQ(r.Insertados, 10);
    EXPECT_EQ(r.YaPresentes, 2);
    EXPECT_FALSE(Articulos(3).contains(QStringLiteral("1002")));
}

namespace {
// A left click in the middle of the widget, as the user makes it.
void Clic(QWidget* w) {
    const QPointF centro(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(centro);
    QMouseEvent baja(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &sube);
}
}   // namespace

// While a run goes on, the window's buttons take no click; the progress window's cancel does.
TEST_F(InsercionMasivaCorrida, LaVentanaNoTomaOtraOrdenDuranteLaCorrida) {
    PrepararDemo();
    ServicioMensajes::Guionizar({vb::vbYes});
    QWidget ventana;
    ventana.resize(300, 200);
    auto* boton = new QPushButton(QStringLiteral("Nuevo"), &ventana);
    boton->setGeometry(10, 10, 120, 30);
    int clics = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++clics; });
    ventana.show();
    DoEvents();

    OpcionesInsercion op;
    op.AlAvanzar = [&](int n) {
        if (n == 2)
            Clic(boton);
        if (n == 3)
            Clic(gProgreso().BotonCancelar());
    };
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);
    EXPECT_EQ(clics, 0);
    EXPECT_EQ(r.Estado, EstadoInsercion::Cancelada);
    EXPECT_EQ(r.Insertados, 3);
    Clic(boton);   // afterwards the window takes input again
    EXPECT_EQ(clics, 1);
}

// An article stored by another workstation while the run priced it: counted as present, and no box is
// shown while the run's write transaction holds the database (the closing message is the only one).
TEST_F(InsercionMasivaCorrida, UnArticuloGuardadoEntretantoNoAbreCajasDentroDeLaEscritura) {
    PrepararDemo();
    OpcionesInsercion op;
    op.AlAvanzar = [this](int n) {
        if (n == 1)   // 1001 is priced and waits for its transaction: another workstation stores it now
            Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado, Usuario) "
                                    "VALUES (printf('%25s', '1001'), 3, 0, 'otro');"));
    };
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 1, totales_, op);
    EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r.Insertados, 11);
    EXPECT_EQ(r.YaPresentes, 1);
    ASSERT_EQ(Mensajes().size(), 1u) << Mensajes()[0].texto.toStdString();
    EXPECT_TRUE(Mensajes()[0].texto.startsWith(TextosInsercion::Agregados(11)));
}

// The disk fills up (the file may not grow past a few pages) during the run: the closing message counts
// every article not added, those of the failed transaction and those never reached.
TEST_F(InsercionMasivaCorrida, ConElDiscoLlenoSeCuentanTodosLosNoAgregados) {
    PrepararDemo({QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT a.IDARTICULO, 9, 0 FROM "
        "V_MA_ARTICULOS a JOIN V_MA_PRECIOS p ON p.IDARTICULO = a.IDARTICULO AND p.IDLISTA = '0001' AND "
        "p.TIPOLISTA = 'V' WHERE IFNULL(a.EnComodato, 0) = 0;")});
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 9"), rs);
    const int seleccion = rs.Valor(0).toInt();
    ASSERT_GT(seleccion, 100);
    gDatos().ObtenerRecordset(QStringLiteral("PRAGMA page_count"), rs);
    const int paginas = rs.Valor(0).toInt();
    gDatos().Ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 2));
    ServicioMensajes::Guionizar({vb::vbAbort});
    OpcionesInsercion op;
    op.FilasPorTransaccion = 20;
    const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(3, Lista0001()), 9, totales_, op);

    EXPECT_EQ(r.Estado, EstadoInsercion::Interrumpida);
    ASSERT_LT(r.Insertados, seleccion);
    EXPECT_EQ(static_cast<int>(Articulos(3).size()), r.Insertados);
    const int noAgregados = seleccion - r.Insertados - r.YaPresentes;
    EXPECT_GT(r.SinRecorrer, 0);
    EXPECT_EQ(static_cast<int>(r.Rechazados.size()) + r.SinRecorrer, noAgregados);
    EXPECT_TRUE(Ultimo()->texto.contains(QStringLiteral("No se agregaron %1 artículos:").arg(noAgregados)))
        << Ultimo()->texto.toStdString();
}

// A damaged company file on the shipped program, on a real X server: the start-up's integrity check, which
// reads the file once the window is first drawn, reports it in its own message, and nothing the user then
// asks for is written into it: each action the file refuses is told in one message, not one per write.
#include "ProgramaEnPantalla.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// The message boxes shown over the window until it is active again, each answered with Return: their
// titles, in order (at most `tope`, so a loop of boxes ends the test).
QStringList CajasHastaLaVentana(PantallaX& x, const QString& principal, int tope) {
    PantallaX::Esperar([&] { return x.VentanaActiva() != principal; }, 5000);
    QStringList titulos;
    for (int i = 0; i < tope && x.VentanaActiva() != principal && x.EsperarReposo(2000); ++i) {
        titulos << x.VentanaActiva();
        x.Tecla(QStringLiteral("Return"));
        x.EsperarReposo(3000);
        // A box that follows is shown and given the focus before the program rests again.
        PantallaX::Esperar([&] { return !x.VentanaActiva().isEmpty(); }, 3000);
    }
    return titulos;
}

// The window first drawn lets the check read the file: a file whose index no longer matches its table
// (its definition rewritten; the quick check passes it) is reported over the window, and the new survey's
// load button, pressed with keys, reserves no number in it.
class BaseDaniadaReal : public ProgramaEnPantalla {
protected:
    QString VentanaInicial() const override { return QStringLiteral("Base de datos dañada"); }
    void AntesDeIniciar() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int rc = sqlite3_exec(
            db,
            "CREATE TABLE ARCHIVO_VIEJO (ID INTEGER PRIMARY KEY, TEXTO TEXT);"
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 500) "
            "INSERT INTO ARCHIVO_VIEJO SELECT n, printf('%0200d', n) FROM s;"
            "CREATE INDEX IX_ARCHIVO_VIEJO ON ARCHIVO_VIEJO (ID, TEXTO); PRAGMA writable_schema = ON; "
            "UPDATE sqlite_master SET sql = 'CREATE INDEX IX_ARCHIVO_VIEJO ON ARCHIVO_VIEJO (TEXTO, ID)' "
            "WHERE name = 'IX_ARCHIVO_VIEJO'; PRAGMA writable_schema = OFF;",
            nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
};

TEST_F(BaseDaniadaReal, SeAvisaTrasElPrimerPintadoYNoSeEscribeNada) {
    // SetUp waited for the damage message over the window.
    const int numero = ProximoNumero();
    const QString nro8 = Numero8(numero);
    const int reservadasAntes = Reservas();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(x.EsperarReposo());
    // The load button reserves the number first: refused, and told in one message for the one load.
    EncabezadoNuevo();
    const QStringList titulos = CajasHastaLaVentana(x, kPrincipal, 10);
    EXPECT_EQ(titulos.size(), 1) << titulos.join(QStringLiteral(", ")).toStdString();
    EXPECT_NE(titulos.value(0), QStringLiteral("Error"));   // the refusal's own message, not an error box
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_EQ(Reservas(nro8), 0);
    EXPECT_EQ(Reservas(), reservadasAntes);
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero)).toInt(), 0);
}

// A stored relvanta whose rows lie on a damaged page of the file (the index of its numbers sound, so the
// window starts): opening it by its number fails on every read of its load, and the load is told in one
// message, not one per read.
class PaginaDaniadaReal : public ProgramaEnPantalla {
protected:
    static constexpr int kNumero = 4242;
    QString VentanaInicial() const override { return QStringLiteral("Base de datos dañada"); }
    void AntesDeIniciar() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        FuncionesSqlite::Registrar(db);
        int rc = sqlite3_exec(
            db,
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 400) "
            "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Precio, IdRelvanta, Fechacarga, IdLista, "
            "Finalizado, Usuario) SELECT printf('%25s', n), printf('ARTICULO %0150d', n), n, 4242, '2026-12-01', "
            "'0001', 0, 'demo' FROM s; PRAGMA wal_checkpoint(TRUNCATE);",
            nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        // The page that holds row 200 of the relvanta: its header overwritten.
        int tamano = 0;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            tamano = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile f(base);
        ASSERT_TRUE(tamano > 0 && f.open(QIODevice::ReadWrite));
        const QByteArray contenido = f.readAll();
        const qsizetype donde = contenido.indexOf(QStringLiteral("ARTICULO %1").arg(200, 150, 10, QLatin1Char('0')).toLatin1());
        ASSERT_GT(donde, 0);
        ASSERT_TRUE(f.seek(donde / tamano * tamano));
        ASSERT_EQ(f.write(QByteArray(16, '\xff')), 16);
    }
};

TEST_F(PaginaDaniadaReal, AbrirUnaRelvantaSobreUnaPaginaDaniadaSeAvisaUnaVez) {
    // SetUp waited for the damage message over the window.
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QString::number(kNumero));
    x.Tecla(QStringLiteral("Return"));
    const QStringList titulos = CajasHastaLaVentana(x, kPrincipal, 12);
    EXPECT_EQ(titulos.size(), 1) << titulos.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(titulos.value(0), QStringLiteral("Base de datos dañada"));
    EXPECT_TRUE(x.EsperarVentanaActiva(kPrincipal));
}

}  // namespace

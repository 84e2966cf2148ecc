// A damaged company file on the shipped program, on a real X server: the start-up's integrity check, which
// reads the file once the window is first drawn, reports it in its own message, and nothing the user then
// asks for is written into it.
#include "ProgramaEnPantalla.h"

#include <sqlite3.h>

namespace {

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
    // The load button reserves the number first: refused, whatever the program shows about it.
    EncabezadoNuevo();
    PantallaX::Esperar([&] { return x.VentanaActiva() != kPrincipal; }, 5000);
    for (int i = 0; i < 5 && x.VentanaActiva() != kPrincipal && x.EsperarReposo(2000); ++i)
        x.Tecla(QStringLiteral("Return"));
    EXPECT_EQ(Reservas(nro8), 0);
    EXPECT_EQ(Reservas(), reservadasAntes);
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero)).toInt(), 0);
}

}  // namespace

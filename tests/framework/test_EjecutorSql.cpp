/*
 * Tests the batch runner GActualizarDatoScript against a seeded scratch database, along with
 * GrabaError and TextoErroresLote. Each test seeds TA_MENU with the key EXISTE through
 * PrepararMenu and runs statements through Ejecutar. It then checks three things: the Resultado
 * outputs, the rows written to AUX_ERR (read back by FilasError), and the message boxes recorded
 * by ServicioMensajes. Together they show that a batch commits whole or leaves nothing, and how
 * errors are worded, muted, logged and shown.
 */
#include "PruebaMarco.h"

#include "core/Terminal.h"
#include "framework/EjecutorSql.h"
#include "support/RegistroCapturado.h"

#include <QRegularExpression>

using prueba_marco::PruebaMarco;

namespace {

// Inserting EXISTE again after PrepararMenu breaks the primary key, which the tests expect as
// error 2627.
const QString kExiste = QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('EXISTE', 'X', 'Y')");
const QString kNueva = QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('NUEVA', 'X', 'Y')");
// The value '12345' is expected to exceed the width of UNegocio, which the tests see as error
// 8152.
const QString kFueraDeAncho = QStringLiteral("INSERT INTO ta_usuarios (Nombre, UNegocio) VALUES ('x', '12345')");
const QString kSinClave = QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso) VALUES (NULL, 'X')");
const QString kColumnaInexistente = QStringLiteral("INSERT INTO TA_MENU (Clave, Procesos) VALUES ('OTRA', 'X')");
// Only fails once PRUEBA_CANTIDAD has been created with its CHECK (CANT >= 0), which the tests
// expect as error 547.
const QString kNegativo = QStringLiteral("INSERT INTO PRUEBA_CANTIDAD (CANT) VALUES (-1)");

// Every field starts at a sentinel, so a test can tell an output the runner never wrote from one
// it wrote with a default-looking value.
struct Resultado {
    bool fallo = true;
    qint32 numero = -1;
    QString lote = QStringLiteral("<sin tocar>");
    QString descripcion = QStringLiteral("<sin tocar>");
};

// Passes the Resultado fields by reference, so anything the runner leaves alone keeps its
// sentinel.
Resultado Ejecutar(const QStringList& sentencias, bool silDuplicados = false, bool silRestricciones = false,
                   bool mostrar = true, qint64* id = nullptr) {
    Resultado r;
    GActualizarDatoScript(sentencias, r.fallo, r.numero, silDuplicados, silRestricciones, r.lote, r.descripcion, mostrar,
                          id);
    return r;
}

class EjecutorSql : public PruebaMarco {
protected:
    void PrepararMenu(const QString& extra = QString()) {
        Preparar(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('EXISTE', 'X', 'Y');") + extra);
    }
    // One AUX_ERR row, with the Error column read as an integer.
    struct FilaError {
        QString proceso, fecha, descripcion, sql, pc, usuario;
        long long error = 0;
    };
    // Opens its own connection on the test base, so it also sees rows after gDatos() has been
    // released.
    std::vector<FilaError> FilasError() const {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT * FROM AUX_ERR ORDER BY ID"), rs);
        std::vector<FilaError> filas;
        for (; rs.HayFila(); rs.MoveNext())
            filas.push_back({rs.Texto(QStringLiteral("Proceso")), rs.Texto(QStringLiteral("Fecha")),
                             rs.Texto(QStringLiteral("Descripcion")), rs.Texto(QStringLiteral("SQL")),
                             rs.Texto(QStringLiteral("PC")), rs.Texto(QStringLiteral("Usuario")),
                             rs.Valor(QStringLiteral("Error")).toLongLong()});
        return filas;
    }
};

}  // namespace

TEST_F(EjecutorSql, UnaListaVaciaNoEnviaNada) {
    PrepararMenu();
    // Blank and whitespace-only entries are skipped, so nothing is sent: numero stays -1, and lote
    // and descripcion keep their sentinels.
    const Resultado r = Ejecutar({QString(), QStringLiteral("   "), QString()});
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.numero, -1);
    EXPECT_EQ(r.lote, QStringLiteral("<sin tocar>"));
    EXPECT_EQ(r.descripcion, QStringLiteral("<sin tocar>"));
    EXPECT_TRUE(FilasError().empty());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(EjecutorSql, UnLoteCorrectoSeConfirma) {
    PrepararMenu();
    const Resultado r = Ejecutar({QString(), kNueva, QString()});
    EXPECT_FALSE(r.fallo);
    EXPECT_EQ(r.numero, 0);
    // The batch text opens with BEGIN TRANSACTION, and its blank entries still leave carriage
    // returns around the statement. On success descripcion is not written.
    EXPECT_EQ(r.lote, QStringLiteral("BEGIN TRANSACTION \r\r\r") + kNueva + QStringLiteral("\r"));
    EXPECT_EQ(r.descripcion, QStringLiteral("<sin tocar>"));
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 1);
    EXPECT_FALSE(gDatos().EnTransaccion());
    EXPECT_TRUE(FilasError().empty());
}

// The first insert succeeds but the second breaks the key, so the whole batch is rolled back and
// NUEVA is absent.
TEST_F(EjecutorSql, LaSegundaSentenciaQueFallaNoDejaRastroDeLaPrimera) {
    PrepararMenu();
    const Resultado r = Ejecutar({QString(), kNueva, QString(), kExiste, QString()});
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(r.numero, NativoClaveDuplicada);
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 0);
    EXPECT_FALSE(gDatos().EnTransaccion());

    // The text is one "number : message" line ending in CRLF. With a single error,
    // TextoErroresLote keeps that one line.
    EXPECT_TRUE(r.descripcion.startsWith(QStringLiteral("2627 : "))) << r.descripcion.toStdString();
    EXPECT_TRUE(r.descripcion.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(r.descripcion.count(QStringLiteral("\r\n")), 1);

    const auto filas = FilasError();
    ASSERT_EQ(filas.size(), 1u);
    // An empty process name is filled with "relvanta", and "juan" is the user the test setup runs
    // as.
    EXPECT_EQ(filas[0].proceso, QStringLiteral("relvanta"));
    EXPECT_EQ(filas[0].error, 2627);
    EXPECT_EQ(filas[0].descripcion, r.descripcion);
    EXPECT_EQ(filas[0].sql, r.lote);
    EXPECT_EQ(filas[0].pc, gTerminal().NombreEquipo());
    EXPECT_EQ(filas[0].usuario, QStringLiteral("juan"));
    // The time is stored to the minute, with the seconds always 00.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:00$)")).match(filas[0].fecha).hasMatch())
        << filas[0].fecha.toStdString();

    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
    EXPECT_EQ(m.texto, r.descripcion);
    EXPECT_EQ(m.titulo, TituloAvisoOperador);
    EXPECT_EQ(m.estilo, vb::vbCritical | vb::vbOKOnly);

    // The connection is usable afterwards: the next batch commits.
    EXPECT_FALSE(Ejecutar({kNueva}).fallo);
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 1);
}

// silDuplicados mutes only 2627 and silRestricciones mutes only 547. Any other number is shown
// even when both flags are set.
TEST_F(EjecutorSql, ErroresSilenciadosNoMuestranCajaPeroGrabanLaFila) {
    struct Caso {
        QString sentencia;
        bool silDuplicados, silRestricciones, mostrar;
        // Holds the error number the case expects, compared both with Resultado.numero and with
        // the logged row.
        long numero;
        // caja says whether a message box is expected; silenciado says whether the muted form is
        // expected (empty description in AUX_ERR, bare message in Resultado).
        bool caja, silenciado;
    } const casos[] = {
        {kExiste, true, false, true, 2627, false, true},
        {kExiste, false, true, true, 2627, true, false},
        {kNegativo, false, true, true, 547, false, true},
        {kNegativo, true, false, true, 547, true, false},
        // SQL Server's own numbers: muting 547 leaves them shown.
        {kFueraDeAncho, false, true, true, 8152, true, false},
        {kSinClave, false, true, true, 515, true, false},
        {kColumnaInexistente, false, true, true, 207, true, false},
        {kExiste, false, false, false, 2627, false, false},   // not muted, no box asked for
    };
    for (const Caso& c : casos) {
        // The base is rebuilt for every case, so each one starts with exactly one error row and no
        // leftover NUEVA.
        PrepararMenu(QStringLiteral("CREATE TABLE PRUEBA_CANTIDAD (CANT INTEGER CHECK (CANT >= 0));"));
        ServicioMensajes::LimpiarMostrados();
        const Resultado r = Ejecutar({QString(), kNueva, c.sentencia, QString()}, c.silDuplicados, c.silRestricciones,
                                     c.mostrar);
        const std::string que = c.sentencia.toStdString();
        EXPECT_TRUE(r.fallo) << que;
        EXPECT_EQ(r.numero, c.numero) << que;
        EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 0) << que;
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), c.caja ? 1u : 0u) << que;
        const auto filas = FilasError();
        ASSERT_EQ(filas.size(), 1u) << que;
        EXPECT_EQ(filas[0].error, c.numero) << que;
        if (c.silenciado) {
            EXPECT_TRUE(filas[0].descripcion.isEmpty()) << que;
            EXPECT_FALSE(r.descripcion.isEmpty()) << que;
            EXPECT_FALSE(r.descripcion.contains(QStringLiteral(" : "))) << que;   // the description alone
        } else {
            // When an error is not muted, the full "number : message" text is written both to the
            // row and to the result, even when mostrar is false.
            EXPECT_EQ(filas[0].descripcion, r.descripcion) << que;
            EXPECT_TRUE(r.descripcion.startsWith(QString::number(c.numero) + QStringLiteral(" : "))) << que;
        }
        // Releases the connection so the next Preparar starts from a fresh gDatos().
        LiberarDatos();
    }
}

TEST_F(EjecutorSql, LaDescripcionSeCortaSoloEnLaFila) {
    // A 262-character table name puts the table name into the error message, which makes the
    // description longer than 250 characters.
    const QString tabla = QStringLiteral("T_") + QString(260, u'X');
    PrepararMenu(QStringLiteral("CREATE TABLE %1 (K TEXT PRIMARY KEY); INSERT INTO %1 VALUES ('a');").arg(tabla));
    const Resultado r = Ejecutar({QStringLiteral("INSERT INTO %1 VALUES ('a')").arg(tabla)});
    ASSERT_TRUE(r.fallo);
    EXPECT_GT(r.descripcion.size(), 250);
    const auto filas = FilasError();
    ASSERT_EQ(filas.size(), 1u);
    // Only the AUX_ERR column is cut to 250 characters; the result and the message box keep the
    // whole text.
    EXPECT_EQ(filas[0].descripcion, r.descripcion.left(250));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, r.descripcion);
}

TEST_F(EjecutorSql, UnFalloAlConfirmarEsUnFallo) {
    // A deferred foreign key is only checked at COMMIT.
    PrepararMenu(QStringLiteral(
        "CREATE TABLE PRUEBA_PADRE (ID INTEGER PRIMARY KEY);"
        "CREATE TABLE PRUEBA_HIJO (ID INTEGER PRIMARY KEY, "
        "PADRE INTEGER REFERENCES PRUEBA_PADRE(ID) DEFERRABLE INITIALLY DEFERRED);"));
    // Both inserts succeed, and the missing parent row is only detected at COMMIT. The runner
    // still reports failure and rolls back both inserts.
    const Resultado r = Ejecutar({kNueva, QStringLiteral("INSERT INTO PRUEBA_HIJO VALUES (1, 99)")});
    EXPECT_TRUE(r.fallo);
    EXPECT_NE(r.numero, 0);
    EXPECT_EQ(Contar(QStringLiteral("PRUEBA_HIJO")), 0);
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 0);
    EXPECT_FALSE(gDatos().EnTransaccion());
    EXPECT_EQ(FilasError().size(), 1u);
}

// With no connection the error does not come from a statement, yet the runner still fails, writes
// descripcion and shows it in a box.
TEST_F(EjecutorSql, UnErrorFueraDeLaColeccionTambienEsUnFallo) {
    LiberarDatos();   // gDatos() is a new, unconnected instance
    const Resultado r = Ejecutar({kNueva});
    EXPECT_TRUE(r.fallo);
    EXPECT_NE(r.numero, 0);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_EQ(r.descripcion, ServicioMensajes::Mostrados()[0].texto);
}

TEST_F(EjecutorSql, LotesDeMasDe32767Entradas) {
    PrepararMenu(QStringLiteral("CREATE TABLE PRUEBA_LOTE (ID INTEGER PRIMARY KEY);"));
    QStringList sentencias{QString()};
    for (int i = 1; i <= 20000; ++i)
        sentencias << QStringLiteral("INSERT INTO PRUEBA_LOTE VALUES (%1)").arg(i) << QString();
    // The batch holds 40001 entries (one leading blank, then a statement and a blank 20000 times),
    // more than a signed 16-bit count can reach.
    ASSERT_GT(sentencias.size(), 32767);
    EXPECT_FALSE(Ejecutar(sentencias).fallo);
    EXPECT_EQ(Contar(QStringLiteral("PRUEBA_LOTE")), 20000);

    sentencias << QStringLiteral("INSERT INTO PRUEBA_LOTE VALUES (1)");   // the very last one fails
    for (QString& s : sentencias)
        s.replace(QStringLiteral("VALUES ("), QStringLiteral("VALUES (100000+"));
    // The last insert repeats 100000+1 and fails with a duplicate key while muted. Even so, the
    // 20000 inserts before it are rolled back.
    const Resultado r = Ejecutar(sentencias, true);
    EXPECT_TRUE(r.fallo);
    EXPECT_EQ(Contar(QStringLiteral("PRUEBA_LOTE")), 20000);
    const auto filas = FilasError();
    ASSERT_EQ(filas.size(), 1u);
    // The logged SQL keeps the full length of the batch, unlike the 250-character description.
    EXPECT_EQ(filas[0].sql.size(), r.lote.size());   // the whole batch, uncut
}

TEST_F(EjecutorSql, ClaveGeneradaDeLaInsercion) {
    PrepararMenu(QStringLiteral("INSERT INTO Control_Acceso (Usuario) VALUES ('OTRO');"));
    qint64 id = -1;
    EXPECT_FALSE(Ejecutar({QString(), kNueva, QString(), QStringLiteral("INSERT INTO Control_Acceso (Usuario) VALUES ('YO')"),
                           QString()},
                          false, false, true, &id)
                     .fallo);
    // The id returned belongs to the YO row, the last insert in the batch. An OTRO row was seeded
    // first, so a plain row count would not give the same value.
    EXPECT_EQ(id, Valor(QStringLiteral("SELECT ID FROM Control_Acceso WHERE Usuario = 'YO'")).toLongLong());
    EXPECT_EQ(Contar(QStringLiteral("TA_MENU WHERE Clave = 'NUEVA'")), 1);

    id = -1;
    EXPECT_TRUE(Ejecutar({QStringLiteral("INSERT INTO Control_Acceso (Usuario) VALUES ('YO')"), kExiste}, false, false,
                         false, &id)
                    .fallo);
    // When the batch fails, the id is set to 0 rather than left at -1.
    EXPECT_EQ(id, 0);
}

TEST_F(EjecutorSql, GrabaErrorCompletaElNombreDelProceso) {
    PrepararMenu();
    QString proceso;
    // The call writes the row and returns true, filling the empty process name it was given.
    EXPECT_TRUE(GrabaError(QStringLiteral("SELECT 'it''s'"), proceso, 207, QStringLiteral("no such column")));
    EXPECT_EQ(proceso, QStringLiteral("relvanta"));
    const auto filas = FilasError();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].sql, QStringLiteral("SELECT 'it''s'"));
    EXPECT_EQ(filas[0].error, 207);

    LiberarDatos();
    QString otro = QStringLiteral("X");
    RegistroCapturado registro;
    // Without a connection, GrabaError returns false without a box, and the lost row is reported
    // only through the log.
    EXPECT_FALSE(GrabaError(QStringLiteral("x"), otro, 1, QStringLiteral("sin conexion")));   // nothing shown
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    // The lost row is in the log.
    EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("AUX_ERR"), QStringLiteral("sin conexion")}).size(), 1)
        << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
}

// Each error becomes one "number : text\r\n" line. When there are several errors, the last one is
// left out, so the list a, b below gives only a's line.
TEST(EjecutorSqlMensaje, UnaLineaPorErrorSinElUltimoCuandoHayVarios) {
    const ErrorConexion a{2627, QStringLiteral("Violation of PRIMARY KEY"), {}};
    const ErrorConexion b{3621, QStringLiteral("The statement has been terminated."), {}};
    const ErrorConexion c{547, QStringLiteral("The INSERT statement conflicted"), {}};
    // An empty list gives an empty string.
    EXPECT_EQ(TextoErroresLote({}), QString());
    EXPECT_EQ(TextoErroresLote({a}), QStringLiteral("2627 : Violation of PRIMARY KEY\r\n"));
    EXPECT_EQ(TextoErroresLote({a, b}), QStringLiteral("2627 : Violation of PRIMARY KEY\r\n"));
    EXPECT_EQ(TextoErroresLote({a, c, b}),
              QStringLiteral("2627 : Violation of PRIMARY KEY\r\n547 : The INSERT statement conflicted\r\n"));
}

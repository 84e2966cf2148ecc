#include "PruebaMarco.h"

#include "core/Terminal.h"
#include "framework/ControlAcceso.h"
#include "core/Salida.h"
#include "core/Vb.h"
#include "support/RegistroCapturado.h"

#include <QRegularExpression>

#include <sqlite3.h>

using prueba_marco::PruebaMarco;

namespace {

const QString kMenu = QStringLiteral(
    "INSERT INTO TA_MENU VALUES ('0100', 'C:\\PROGRAMAS\\RELVANTA.EXE', 'Carga de Relvanta');"
    "INSERT INTO TA_MENU VALUES ('0200', 'OTRO.EXE', 'Otro programa');"
    "INSERT INTO TA_TAREAS VALUES ('JUAN', '0100');"
    "INSERT INTO TA_TAREAS VALUES ('O''BRIEN', '0100');"
    "INSERT INTO TA_TAREAS VALUES ('ANA', '0200');"
    // Rows of other sessions: one still open, one closed.
    "INSERT INTO Control_Acceso (ID, Usuario, Ingreso, EGRESO) VALUES (1, 'OTRO', '2025-01-02 08:00:00', NULL);"
    "INSERT INTO Control_Acceso (ID, Usuario, Ingreso, EGRESO) VALUES (2, 'OTRO', '2025-01-02 08:00:00', "
    "'2025-01-02 09:00:00');");

struct Entrada {
    QString maquina, usuario, formulario, tarea, ingreso, nombreUsuario;
    bool egresoNulo = false;
};

class ControlDeAcceso : public PruebaMarco {
protected:
    Entrada Fila(qint64 id) const {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT * FROM Control_Acceso WHERE ID = ?"), {id}, rs);
        if (!rs.HayFila())
            return {};
        return {rs.Texto(QStringLiteral("Maquina")),    rs.Texto(QStringLiteral("Usuario")),
                rs.Texto(QStringLiteral("Formulario")), rs.Texto(QStringLiteral("Tarea")),
                rs.Texto(QStringLiteral("Ingreso")),    rs.Texto(QStringLiteral("NombreUsuario")),
                rs.EsNulo(QStringLiteral("EGRESO"))};
    }
    QVariant Egreso(qint64 id) const {
        return Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = ?"), {id});
    }
    long long Entradas() const { return Contar(QStringLiteral("Control_Acceso")); }
};

}  // namespace

TEST_F(ControlDeAcceso, QuienPasaYConQueTarea) {
    struct Caso {
        const char* usuario;
        const char* ejecutable;
        const char* proceso;
        const char* supervisor;   // nullptr: not configured
        const char* tarea;
    } const casos[] = {
        {"juan", "relvanta", "", nullptr, "CARGA DE RELVANTA"},
        {"JUAN ", "RelVanta", "", nullptr, "CARGA DE RELVANTA"},        // case and trailing blank ignored
        {"ana", "relvanta", "otro", nullptr, "OTRO PROGRAMA"},           // the process name given
        {"pedro", "relvanta", "", "Pedro", "RELVANTA"},                 // the installation's supervisor
        {"pedro", "km400qt", "", nullptr, "MENU PRINCIPAL"},             // the main menu itself
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        FijarNombreEjecutable(QString::fromUtf8(c.ejecutable));
        Preparar(kMenu + (c.supervisor ? QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                                        "('SupervisorAcceso', '%1');")
                                             .arg(QString::fromUtf8(c.supervisor))
                                       : QString()),
                 QString::fromUtf8(c.usuario));
        SalidaInterceptada salida(false);
        ControlAcceso(QString::fromUtf8(c.proceso));
        EXPECT_FALSE(salida.Termino());
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        ASSERT_GT(gIdControlAcceso, 2);
        const Entrada e = Fila(gIdControlAcceso);
        EXPECT_EQ(e.tarea, QString::fromUtf8(c.tarea));
        EXPECT_EQ(e.usuario, vb::UCase(vb::Trim(QString::fromUtf8(c.usuario))));
        EXPECT_EQ(e.nombreUsuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(e.maquina, vb::UCase(vb::Trim(gTerminal().NombreEquipo())));
        EXPECT_EQ(e.formulario,
                  vb::UCase(QString::fromUtf8(*c.proceso ? c.proceso : c.ejecutable)));
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:00$)")).match(e.ingreso).hasMatch())
            << e.ingreso.toStdString();
        EXPECT_TRUE(e.egresoNulo);
        EXPECT_EQ(gUsuario, QString::fromUtf8(c.usuario));
        LiberarDatos();
        ServicioMensajes::LimpiarMostrados();
    }
}

TEST_F(ControlDeAcceso, SinConcesionSeRechazaYNoSeEscribeNada) {
    struct Caso {
        const char* usuario;
        const char* proceso;
        const char* supervisor;
    } const casos[] = {
        {"pedro", "", nullptr},
        {"pedro", "", " "},          // blank setting: no supervisor
        {"pedro", "", "Jefe"},
        {"ana", "", nullptr},        // granted another program only
        {"ana", "_TRO%", nullptr},   // wildcards in the name are taken literally
        {"ana", "%", nullptr},
        {"", "", nullptr},           // no user: no database-name or supervisor bypass
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.proceso);
        Preparar(kMenu + (c.supervisor ? QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                                        "('SupervisorAcceso', '%1');")
                                             .arg(QString::fromUtf8(c.supervisor))
                                       : QString()),
                 QString::fromUtf8(c.usuario));
        ServicioMensajes::LimpiarMostrados();
        SalidaInterceptada salida(false);
        ControlAcceso(QString::fromUtf8(c.proceso));
        ASSERT_TRUE(salida.Termino());
        EXPECT_NE(salida.Codigos().front(), 0);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
        EXPECT_EQ(m.texto, QStringLiteral("NO TIENE ACCESO A ESTE PROCESO, UTILICE EL MENU CORRESPONDIENTE!!!"));
        EXPECT_EQ(m.titulo, QStringLiteral("ATENCION!"));
        EXPECT_EQ(m.estilo, vb::vbCritical | vb::vbOKOnly);
        EXPECT_EQ(Entradas(), 2);
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR")), 0);
        EXPECT_EQ(gIdControlAcceso, 0);
        LiberarDatos();
    }
}

// A grant query that cannot be run counts as no grant: the user passes only as the supervisor, and the log
// says why the grant was not seen.
TEST_F(ControlDeAcceso, UnaConsultaDePermisosQueFallaCuentaComoSinPermisoYQuedaEnElRegistro) {
    for (const bool supervisor : {false, true}) {
        SCOPED_TRACE(supervisor ? "supervisor" : "otro usuario");
        Preparar(kMenu + QStringLiteral("DROP TABLE TA_MENU;") +
                 (supervisor ? QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SupervisorAcceso', 'juan');")
                             : QString()));
        ServicioMensajes::LimpiarMostrados();
        RegistroCapturado registro;
        SalidaInterceptada salida(false);
        ControlAcceso();
        EXPECT_EQ(salida.Termino(), !supervisor);
        EXPECT_EQ(Entradas(), supervisor ? 3 : 2);
        if (supervisor) {
            EXPECT_EQ(Fila(gIdControlAcceso).tarea, QStringLiteral("RELVANTA"));
        }
        EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("ControlAcceso"), QStringLiteral("permisos"),
                                          QStringLiteral("TA_MENU")})
                      .size(),
                  1)
            << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
        LiberarDatos();
    }
}

TEST_F(ControlDeAcceso, ElUsuarioConElNombreDeLaBasePasa) {
    base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{kMenu});
    ASSERT_TRUE(base_->Conectar(gDatos(), base_->Ruta().toUpper()));
    SalidaInterceptada salida(false);
    ControlAcceso();
    EXPECT_FALSE(salida.Termino());
    EXPECT_EQ(Fila(gIdControlAcceso).tarea, QStringLiteral("RELVANTA"));
}

TEST_F(ControlDeAcceso, UnNombreConApostrofoSeGuardaComoEs) {
    Preparar(kMenu, QStringLiteral("O'Brien"));
    SalidaInterceptada salida(false);
    ControlAcceso();
    EXPECT_FALSE(salida.Termino());
    const Entrada e = Fila(gIdControlAcceso);
    EXPECT_EQ(e.usuario, QStringLiteral("O'BRIEN"));
    EXPECT_EQ(e.nombreUsuario, QStringLiteral("O'Brien"));
    EXPECT_EQ(gUsuario, QStringLiteral("O'Brien"));
}

TEST_F(ControlDeAcceso, CadaEjecucionCierraSuPropiaFila) {
    Preparar(kMenu);
    SalidaInterceptada salida(false);
    ControlAcceso();
    const qint64 primera = gIdControlAcceso;
    ASSERT_GT(primera, 2);
    RegistraEgresoAcceso();
    EXPECT_FALSE(Egreso(primera).isNull());
    EXPECT_TRUE(Egreso(1).isNull());   // another session's open row stays open

    // A second run, one after the other.
    LiberarDatos();
    RestablecerValoresGlobales();
    ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("juan")));
    ControlAcceso();
    const qint64 segunda = gIdControlAcceso;
    ASSERT_GT(segunda, primera);
    EXPECT_TRUE(Egreso(segunda).isNull());
    const QVariant cierrePrimera = Egreso(primera);
    RegistraEgresoAcceso();
    EXPECT_FALSE(Egreso(segunda).isNull());
    EXPECT_EQ(Egreso(primera), cierrePrimera);
    EXPECT_TRUE(Egreso(1).isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = 2")).toString(),
              QStringLiteral("2025-01-02 09:00:00"));

    // Closing again changes nothing and shows nothing.
    base_->EjecutarSqlite(QStringLiteral("UPDATE Control_Acceso SET EGRESO = 'cerrada' WHERE ID = %1").arg(segunda));
    RegistraEgresoAcceso();
    EXPECT_EQ(Egreso(segunda).toString(), QStringLiteral("cerrada"));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_FALSE(salida.Termino());
}

TEST_F(ControlDeAcceso, SinFilaDeEntradaLaSalidaNoCierraNingunaOtra) {
    Preparar(kMenu + QStringLiteral("CREATE TRIGGER PRUEBA_SIN_ENTRADAS BEFORE INSERT ON Control_Acceso "
                                    "BEGIN SELECT RAISE(ABORT, 'sin entradas'); END;"));
    SalidaInterceptada salida(false);
    ControlAcceso();
    EXPECT_FALSE(salida.Termino());   // the start-up goes on without an entry row
    EXPECT_EQ(gIdControlAcceso, 0);
    EXPECT_EQ(Contar(QStringLiteral("AUX_ERR")), 1);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QStringLiteral("Aviso al Operador!"));

    RegistraEgresoAcceso();
    EXPECT_TRUE(Egreso(1).isNull());
    EXPECT_EQ(Entradas(), 2);
}

// An entry row the database refuses, with no error row to keep its statement either: the refusal is shown,
// and what the row held goes to the log; the exit time, which then has no row to go into, goes to the log
// beside it, once.
TEST_F(ControlDeAcceso, UnaEntradaPerdidaQuedaEnElRegistroConSuSalida) {
    Preparar(kMenu + QStringLiteral("DROP TABLE AUX_ERR; CREATE TRIGGER PRUEBA_SIN_ENTRADAS BEFORE INSERT ON "
                                    "Control_Acceso BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;"));
    RegistroCapturado registro;
    SalidaInterceptada salida(false);
    ControlAcceso();
    EXPECT_FALSE(salida.Termino());
    EXPECT_EQ(gIdControlAcceso, 0);
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const QString maquina = vb::UCase(vb::Trim(gTerminal().NombreEquipo()));
    const QStringList ingreso =
        RegistroCapturado::Con({QStringLiteral("no se registró el ingreso"), maquina, QStringLiteral("\"JUAN\""),
                                QStringLiteral("\"RELVANTA\""), QStringLiteral("CARGA DE RELVANTA"), QStringLiteral("disco lleno")});
    ASSERT_EQ(ingreso.size(), 1) << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
    const QString cuando = QRegularExpression(QStringLiteral(R"(Ingreso (\d{4}-\d\d-\d\d \d\d:\d\d:00))"))
                               .match(ingreso[0])
                               .captured(1);
    EXPECT_FALSE(cuando.isEmpty()) << ingreso[0].toStdString();

    RegistraEgresoAcceso();
    const QStringList egreso = RegistroCapturado::Con({QStringLiteral("no se registró la salida"), QStringLiteral("\"JUAN\""), cuando});
    EXPECT_EQ(egreso.size(), 1) << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
    const qsizetype lineas = RegistroCapturado::lineas().size();
    RegistraEgresoAcceso();
    EXPECT_EQ(RegistroCapturado::lineas().size(), lineas);
    EXPECT_EQ(Entradas(), 2);
}

// A database that takes no write at all refuses the entry row: one message that says so, and the run ends
// there, no window opened over work that could not be kept. Read-only (the connection turned so, as a file
// whose side file is read-only leaves it) and full alike; a row refused by the database's own rule is the
// case above, which goes on.
TEST_F(ControlDeAcceso, SinEscriturasLaCorridaTerminaConUnAviso) {
    struct Caso {
        const char* nombre;
        const char* pragma;
    } const casos[] = {{"solo lectura", "PRAGMA query_only = ON"}, {"disco lleno", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Preparar(kMenu);
        if (c.pragma) {
            gDatos().Ejecutar(QString::fromLatin1(c.pragma));
        } else {
            // The file may not grow, and the log's last page is filled up: the entry row finds no room.
            Recordset rs;
            gDatos().ObtenerRecordset(QStringLiteral("PRAGMA page_count"), rs);
            gDatos().Ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(rs.Valor(0).toInt() + 1));
            for (int i = 0; i < 10000; ++i) {
                try {
                    gDatos().Ejecutar(QStringLiteral("INSERT INTO Control_Acceso (Usuario, Ingreso, EGRESO) VALUES "
                                                     "('RELLENO', '2025-01-01 00:00:00', '2025-01-01 00:00:00')"));
                } catch (const ErrorVB&) {
                    break;
                }
            }
            gDatos().Errores().Clear();
        }
        const long long antes = Entradas();
        ServicioMensajes::LimpiarMostrados();
        SalidaInterceptada salida(false);
        ControlAcceso();
        ASSERT_EQ(salida.Codigos(), std::vector<int>{CodigoSalidaSinEscrituras});
        EXPECT_EQ(gIdControlAcceso, 0);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(QStringLiteral("La base de datos no admite escrituras")))
            << ServicioMensajes::Mostrados()[0].texto.toStdString();
        EXPECT_EQ(Entradas(), antes);
    }
}

TEST_F(ControlDeAcceso, UnaSalidaQueFallaSeMuestra) {
    Preparar(kMenu);
    SalidaInterceptada salida(false);
    ControlAcceso();
    ASSERT_GT(gIdControlAcceso, 0);
    gDatos().Ejecutar(QStringLiteral("DROP TABLE Control_Acceso"));
    RegistroCapturado registro;
    RegistraEgresoAcceso();
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_FALSE(ServicioMensajes::Mostrados()[0].texto.isEmpty());
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo, vb::vbOKOnly);
    // The exit time that was not written, and the row it belonged to, are in the log.
    EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("no se registró la salida"),
                                      QStringLiteral("fila %1 ").arg(gIdControlAcceso)})
                  .size(),
              1)
        << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
}

// Another workstation holds the database while the entry row is written. Released while the run waits
// (here: when the run's connection first meets the lock), the row is written on the retry without a box;
// held for good, the run ends with one plain message and writes nothing.
TEST_F(ControlDeAcceso, ConLaBaseOcupadaPorOtroEquipoSeReintentaOSeTerminaConUnAviso) {
    for (const bool libera : {true, false}) {
        SCOPED_TRACE(libera ? "released" : "held");
        Preparar(kMenu);
        auto otro = base_->Abrir(QStringLiteral("otro"));
        sqlite3* bloqueo = otro->ManejadorSqlite();
        ASSERT_EQ(sqlite3_exec(bloqueo, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        struct Espera {
            sqlite3* otro;
            bool libera;
            int veces = 0;
        } espera{bloqueo, libera};
        // The run's connection gives up at once on the lock (no real waiting), after letting the other go.
        sqlite3_busy_handler(
            gDatos().ManejadorSqlite(),
            [](void* p, int) {
                auto* e = static_cast<Espera*>(p);
                if (e->libera && e->veces++ == 0)
                    sqlite3_exec(e->otro, "ROLLBACK", nullptr, nullptr, nullptr);
                return 0;
            },
            &espera);
        ServicioMensajes::LimpiarMostrados();
        SalidaInterceptada salida(false);
        ControlAcceso();
        if (libera) {
            EXPECT_FALSE(salida.Termino());
            EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
            EXPECT_GT(gIdControlAcceso, 0);
            EXPECT_EQ(Entradas(), 3);
        } else {
            ASSERT_TRUE(salida.Termino());
            EXPECT_EQ(salida.Codigos().front(), CodigoSalidaBaseOcupada);
            ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
            EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, MensajeBaseOcupadaAlIniciar);
            sqlite3_exec(bloqueo, "ROLLBACK", nullptr, nullptr, nullptr);
            EXPECT_EQ(Entradas(), 2);
        }
        sqlite3_busy_handler(gDatos().ManejadorSqlite(), nullptr, nullptr);
        LiberarDatos();
    }
}

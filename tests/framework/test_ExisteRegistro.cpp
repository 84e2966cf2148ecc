/*
 * Checks ExisteRegistro and ExisteCuenta against a few rows seeded before every test. A table of
 * cases runs each kind of lookup (trimmed text, number, date, other kinds, free filter) twice. The
 * first run passes a recordset, to see which row is left open. The second passes none and expects
 * the same answer. Failures are driven through ServicioMensajes: answers are scripted beforehand,
 * and the boxes shown are read back to count and inspect them. The ExisteCuenta cases also check
 * the code and the flag it writes back.
 */
#include "PruebaMarco.h"

#include "framework/ExisteRegistro.h"
#include "core/Vb.h"

namespace {

using prueba_marco::PruebaMarco;

// The rows are picked for edge cases: a name with spaces around it, a name with an apostrophe, a
// short code with a trailing space, NULL short codes, and account 9999 whose short code is another
// account's code, so the two lookup orders find different rows.
const char* kDatos = R"(
INSERT INTO ta_usuarios (Nombre, sucot, Administrador) VALUES
  (' Ana ', '0003', 1), ('juan', '0001', 0), ('O''Brien', '0002', 0);
INSERT INTO ta_cotizacion (ID, fecha_hora, Moneda2) VALUES (7, '2024-03-15', 1050);
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago) VALUES
  ('1110101', 'EF', 'Caja en pesos', 'EF'),
  ('1110201', 'CH ', 'Cheques en cartera', 'CH'),
  ('2110101', NULL, 'Proveedores', NULL),
  ('9999', '1110101', 'Cuenta cuyo código corto es el código de otra', 'RI');
)";

class ExisteRegistroPrueba : public PruebaMarco {
protected:
    void SetUp() override {
        PruebaMarco::SetUp();
        // Seeded after the base setup, so every test starts with the same three users, one rate
        // row and four accounts.
        Preparar(QString::fromUtf8(kDatos));
    }
};

TEST_F(ExisteRegistroPrueba, TablaDeConsultas) {
    struct Caso {
        const char* nombre;
        const char* tabla;
        const char* valor;
        const char* campo;
        // The kind code passed to ExisteRegistro; each case's name says how that code makes it
        // compare.
        int tipo;
        const char* filtro;
        bool existe;
        const char* claveLeida;   // Nombre (or Codigo, ID) of the row left open; "" when none
        // Column read from the row left open to tell which row it is.
        const char* campoClave;
    };
    // Worked cases: 'ana' finds ' Ana ' because the stored field is trimmed and compared without
    // case, while ' ana' finds nothing since the value is not trimmed; 'abc' under a numeric kind
    // compares as 0 and opens juan, the first row with Administrador 0; '7 filas' is read by its
    // leading number. With an empty field the filter alone decides, and it is accepted with a
    // leading WHERE in either case or with none.
    const Caso casos[] = {
        {"texto contra el campo recortado", "TA_Usuarios", "ana", "Nombre", 8, "", true, " Ana ", "Nombre"},
        {"el valor no se recorta", "TA_Usuarios", " ana", "Nombre", 8, "", false, "", "Nombre"},
        {"apóstrofo en el valor", "ta_usuarios", "o'brien", "Nombre", 8, "", true, "O'Brien", "Nombre"},
        {"inyección como valor", "ta_usuarios", "x' OR '1'='1", "Nombre", 8, "", false, "", "Nombre"},
        {"valor vacío", "ta_usuarios", "", "Nombre", 8, "", false, "", "Nombre"},
        {"código corto recortado", "ma_cuentas", "CH", "CodigoOpcional", 8, "", true, "1110201", "Codigo"},
        {"número", "ta_cotizacion", "7", "ID", 3, "", true, "7", "ID"},
        {"número inicial", "ta_cotizacion", "7 filas", "ID", 5, "", true, "7", "ID"},
        {"no número compara con 0", "ta_usuarios", "abc", "Administrador", 3, "", true, "juan", "Nombre"},
        {"fecha como texto", "ta_cotizacion", "15/03/2024", "fecha_hora", 7, "", true, "7", "ID"},
        {"fecha como literal", "ta_cotizacion", "'2024-03-15'", "fecha_hora", 7, "", true, "7", "ID"},
        {"otro tipo, número", "ta_cotizacion", "7", "ID", 2, "", true, "7", "ID"},
        {"otro tipo, texto entre apóstrofos", "ta_usuarios", "juan", "Nombre", 0, "", true, "juan", "Nombre"},
        {"filtro con WHERE", "ta_usuarios", "", "", 8, " WHERE sucot = '0003'", true, " Ana ", "Nombre"},
        {"filtro con where minúscula", "ta_usuarios", "", "", 8, " where sucot = '0002'", true, "O'Brien", "Nombre"},
        {"filtro sin WHERE", "ta_usuarios", "", "", 8, "sucot = '0001'", true, "juan", "Nombre"},
        {"filtro sin filas", "ta_usuarios", "", "", 8, "sucot = '0009'", false, "", "Nombre"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Recordset rs;
        EXPECT_EQ(ExisteRegistro(QString::fromUtf8(c.tabla), QString::fromUtf8(c.valor), QString::fromUtf8(c.campo), &rs,
                                 c.tipo, QString::fromUtf8(c.filtro)),
                  c.existe);
        // The recordset stays open even on a miss; asserting it stops the case before reading from
        // a closed one.
        ASSERT_TRUE(rs.Abierto());
        // On a miss there is no row, so the expected key is the empty text.
        EXPECT_EQ(rs.HayFila() ? rs.Texto(QString::fromUtf8(c.campoClave)) : QString(), QString::fromUtf8(c.claveLeida));
        // Without a recordset the answer is the same.
        EXPECT_EQ(ExisteRegistro(QString::fromUtf8(c.tabla), QString::fromUtf8(c.valor), QString::fromUtf8(c.campo),
                                 nullptr, c.tipo, QString::fromUtf8(c.filtro)),
                  c.existe);
    }
    // No box at all: the injection text and the empty value are lookups that find nothing, not
    // failures.
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// A recordset already open from an earlier call is reopened for the next one; after a miss it
// stays open with no row.
TEST_F(ExisteRegistroPrueba, RecordsetAbiertoSeReabre) {
    Recordset rs;
    ASSERT_TRUE(ExisteRegistro(QStringLiteral("ta_usuarios"), QStringLiteral("juan"), QStringLiteral("Nombre"), &rs));
    ASSERT_FALSE(ExisteRegistro(QStringLiteral("ta_usuarios"), QStringLiteral("nadie"), QStringLiteral("Nombre"), &rs));
    EXPECT_TRUE(rs.Abierto());
    EXPECT_FALSE(rs.HayFila());

    // Not read-only: the recordset keeps the cursor and lock its caller set.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM ta_usuarios"), rs, 2, 3);
    ASSERT_TRUE(ExisteRegistro(QStringLiteral("ta_usuarios"), QStringLiteral("juan"), QStringLiteral("Nombre"), &rs,
                               TipoValor::Texto, QString(), false));
    EXPECT_EQ(rs.TipoCursor(), 2);
    EXPECT_EQ(rs.TipoBloqueo(), 3);
    // A call with the defaults reopens the recordset with cursor type 0, dropping the caller's
    // choice.
    ASSERT_TRUE(ExisteRegistro(QStringLiteral("ta_usuarios"), QStringLiteral("juan"), QStringLiteral("Nombre"), &rs));
    EXPECT_EQ(rs.TipoCursor(), 0);
}

// NO_EXISTE is not a table, so each query fails and the operator is asked Abort, Retry or Ignore.
// Retry runs the query again and asks again, while Abort or Ignore ends the call with false. An
// empty script counts as Abort, so 'reintentar y omitir' shows three boxes and the empty script
// shows one.
TEST_F(ExisteRegistroPrueba, ErrorPreguntaAbortarReintentarOmitir) {
    struct Caso {
        const char* nombre;
        std::deque<int> respuestas;
        size_t cajas;
    };
    const Caso casos[] = {
        {"abortar", {vb::vbAbort}, 1},
        {"omitir: la prueba de presencia sobre nada no pregunta otra vez", {vb::vbIgnore}, 1},
        {"reintentar y abortar", {vb::vbRetry, vb::vbAbort}, 2},
        {"reintentar y omitir", {vb::vbRetry, vb::vbRetry, vb::vbIgnore}, 3},
        {"sin respuesta: abortar por defecto, nunca en bucle", {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case runs with no recordset and with one on the heap; deleting the null pointer
        // below does nothing.
        for (Recordset* rs : {static_cast<Recordset*>(nullptr), new Recordset}) {
            ServicioMensajes::Guionizar(c.respuestas);
            EXPECT_FALSE(ExisteRegistro(QStringLiteral("NO_EXISTE"), QStringLiteral("x"), QStringLiteral("Campo"), rs));
            const auto& cajas = ServicioMensajes::Mostrados();
            ASSERT_EQ(cajas.size(), c.cajas);
            for (const auto& m : cajas) {
                EXPECT_EQ(m.titulo, QStringLiteral("Aviso al Operador"));
                // The style keeps the button set in the low four bits and the icon in the 0x70
                // bits, as in a Visual Basic MsgBox.
                EXPECT_EQ(m.estilo & 0xF, vb::vbAbortRetryIgnore);
                EXPECT_EQ(m.estilo & 0x70, vb::vbCritical);
                // A fixed text: never the database's own words.
                EXPECT_EQ(m.texto, QStringLiteral("No se pudo consultar la base de datos. Reintente, o avise al "
                                                  "administrador del sistema."));
                EXPECT_FALSE(m.texto.contains(QStringLiteral("NO_EXISTE"), Qt::CaseInsensitive));
            }
            delete rs;
        }
    }
}

// A table or field name carrying SQL punctuation is refused before any query: each call shows one
// box, answered Abort, and returns false, and the table still holds its three rows.
TEST_F(ExisteRegistroPrueba, NombresQueNoSonNombresNoLleganAlSql) {
    ServicioMensajes::Guionizar({vb::vbAbort, vb::vbAbort});
    EXPECT_FALSE(ExisteRegistro(QStringLiteral("ta_usuarios; DROP TABLE ta_usuarios"), QStringLiteral("juan"),
                                QStringLiteral("Nombre")));
    EXPECT_FALSE(ExisteRegistro(QStringLiteral("ta_usuarios"), QStringLiteral("juan"), QStringLiteral("Nombre)) OR 1=1 --")));
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 2u);
    EXPECT_EQ(Contar(QStringLiteral("ta_usuarios")), 3);
}

// codigo and porOpcional go in and come out. The code is tried first unless porOpcional is set,
// then the other key. On a hit the code becomes the row's Codigo and the flag says which key
// matched; on a miss both stay as they were. So 'ch' misses as a code, matches the trimmed short
// code 'CH ', and comes back as 1110201 with the flag set, while '1110101' with the short code
// first opens account 9999.
TEST_F(ExisteRegistroPrueba, ExisteCuentaDiceQueClaveCoincidio) {
    struct Caso {
        const char* nombre;
        const char* codigo;
        bool porOpcional;
        bool existe;
        const char* codigoDespues;
        bool porOpcionalDespues;
        const char* descripcion;   // of the row left open; "" when none
    };
    const Caso casos[] = {
        {"por código", "2110101", false, true, "2110101", false, "Proveedores"},
        {"sólo código corto, buscado por código", "ch", false, true, "1110201", true, "Cheques en cartera"},
        {"código corto primero", "EF", true, true, "1110101", true, "Caja en pesos"},
        {"código corto primero, hallado por código", "2110101", true, true, "2110101", false, "Proveedores"},
        {"el primer intento manda", "1110101", false, true, "1110101", false, "Caja en pesos"},
        {"el primer intento manda, corto primero", "1110101", true, true, "9999", true,
         "Cuenta cuyo código corto es el código de otra"},
        {"ninguna", "ZZ", false, false, "ZZ", false, ""},
        {"ninguna, corto primero", "ZZ", true, false, "ZZ", true, ""},
        {"apóstrofo", "E'F", true, false, "E'F", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString codigo = QString::fromUtf8(c.codigo);
        bool porOpcional = c.porOpcional;
        Recordset rs;
        EXPECT_EQ(ExisteCuenta(codigo, rs, true, porOpcional), c.existe);
        EXPECT_EQ(codigo, QString::fromUtf8(c.codigoDespues));
        EXPECT_EQ(porOpcional, c.porOpcionalDespues);
        ASSERT_TRUE(rs.Abierto());
        EXPECT_EQ(rs.HayFila() ? rs.Texto(QStringLiteral("Descripcion")) : QString(), QString::fromUtf8(c.descripcion));
    }
}

// With the table dropped, ExisteCuenta throws ErrorVB to its caller instead of asking the
// operator, so no box is shown.
TEST_F(ExisteRegistroPrueba, ExisteCuentaNoAtrapaErrores) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DROP TABLE MA_CUENTAS;")));
    QString codigo = QStringLiteral("EF");
    bool porOpcional = true;
    Recordset rs;
    EXPECT_THROW(ExisteCuenta(codigo, rs, true, porOpcional), ErrorVB);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

}  // namespace

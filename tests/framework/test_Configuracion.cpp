/*
 * Tests of reading, writing and loading configuration keys, each run against a test database
 * seeded through `Preparar` or `BaseDePrueba`. `Cfg` reads a key from the table named by
 * `gTablaConfiguracion`, and any message box it raises is answered from a script set with
 * `ServicioMensajes::Guionizar`. `CfgQV` and `GrabaCfgQV` go through the statistics connection,
 * and the fixture checks their effect by reading the stored row itself. `CargaConfiguracion` fills
 * the program's globals from the seeded keys, and each test resets or frees the data before the
 * next case.
 */
#include "support/RutaFuente.h"
#include "PruebaMarco.h"

#include "framework/Configuracion.h"
#include "support/RegistroCapturado.h"

using prueba_marco::PruebaMarco;

namespace {

class Configuracion : public PruebaMarco {
protected:
    // Seeds one key for each read rule checked below: an auxiliary value, a NULL value, a blank
    // value, an apostrophe in the key and a value with blanks around it.
    void PrepararClaves() {
        Preparar(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux) VALUES ('CantidadDecimales', '2', 'aux');"
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux) VALUES ('Nulo', NULL, NULL);"
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEMEVACIO', '  ');"
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''Clave', 'con apóstrofo');"
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Relleno', '  valor  ');"));
    }
};

}  // namespace

// The key is trimmed and matched in any case. The "1" default applies only when the key as passed
// is THEME, since " THEME" with a leading blank falls to the missing-key answer " ".
TEST_F(Configuracion, CfgDevuelveValorYAuxiliar) {
    PrepararClaves();
    struct Caso {
        const char* clave;
        const char* valor;
        const char* aux;
    } const casos[] = {
        {"CantidadDecimales", "2", "aux"},
        {"  cantidaddecimales ", "2", "aux"},   // trimmed, any case
        {"NoExiste", " ", ""},                  // missing: one blank
        {"Nulo", "", ""},                       // NULL reads as empty
        {"O'Clave", "con apóstrofo", ""},       // the key's apostrophe is doubled, not an SQL error
        {"Relleno", "  valor  ", ""},           // the value as stored
        {"THEME", "1", ""},                     // missing theme: "1"
        {" THEME", " ", ""},                    // a blank before it: not the theme key
    };
    for (const Caso& c : casos) {
        // Preset so that an expected "" for the auxiliary value proves `Cfg` overwrote it, even
        // for a missing key.
        QString aux = QStringLiteral("antes");
        EXPECT_EQ(Cfg(QString::fromUtf8(c.clave), aux), QString::fromUtf8(c.valor)) << c.clave;
        EXPECT_EQ(aux, QString::fromUtf8(c.aux)) << c.clave;
    }
    // None of the cases, missing or NULL ones included, raises a box.
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(Configuracion, CfgDelTemaEnBlancoEsUno) {
    Preparar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', '  ');"));
    // A theme stored as blanks reads as "1", and the lower-case key still finds it.
    EXPECT_EQ(Cfg(QStringLiteral("theme")), QStringLiteral("1"));
}

TEST_F(Configuracion, CfgConErrorSinReintento) {
    PrepararClaves();
    // Without the key columns the query fails, so each case goes through the error box.
    gTablaConfiguracion = QStringLiteral("V_MV_RELVANTA");   // a table without the key columns
    struct Caso {
        int respuesta;
        const char* valor;
        const char* aux;
    } const casos[] = {
        {vb::vbRetry, "", "antes"},   // 4: no retry, ""; the auxiliary value keeps what it held
        {vb::vbAbort, "", "antes"},
        {vb::vbIgnore, " ", ""},      // 5: goes on, the failed read counts as a missing key
    };
    for (const Caso& c : casos) {
        // The scripted answer is the box's reply. Retry and abort give "" and leave the auxiliary
        // value as it was, while ignore gives " " and "" as for a missing key. Exactly one box per
        // case shows that retry does not loop.
        ServicioMensajes::Guionizar({c.respuesta});
        QString aux = QStringLiteral("antes");
        EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales"), aux), QString::fromUtf8(c.valor)) << c.respuesta;
        EXPECT_EQ(aux, QString::fromUtf8(c.aux)) << c.respuesta;
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u) << c.respuesta;
        EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("Cfg")));
    }
}

TEST_F(Configuracion, UnNombreDeTablaQueNoEsUnNombreNoLlegaAlSql) {
    PrepararClaves();
    // A table global holding a second statement: the read fails, the box is aborted and `Cfg`
    // returns empty.
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION; DELETE FROM TA_CONFIGURACION");
    ServicioMensajes::Guionizar({vb::vbAbort});
    EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales")), QString());
    gTablaConfiguracion.clear();
    // The row is still there, so the DELETE in the bad name never ran.
    EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales")), QStringLiteral("2"));
    // Once cleared, the global is set back to TA_CONFIGURACION by the read itself.
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
}

// ---- statistics database ----

namespace {

class ConfiguracionEstadisticas : public PruebaMarco {
protected:
    // Builds a statistics database from the schema script with no seed rows and connects
    // `gDatosEstadisticas` to it, so every key starts out missing.
    void SetUp() override {
        PruebaMarco::SetUp();
        est_ = std::make_unique<BaseDePrueba>(QStringList{(RutaFuente() + QStringLiteral("/db/estadisticas.sql"))},
                                              QStringList{}, false);
        ASSERT_TRUE(est_->Valida()) << est_->Error().toStdString();
        ASSERT_TRUE(est_->Conectar(gDatosEstadisticas(), QStringLiteral("estadisticas")));
    }
    // Reads the stored row through `est_->Abrir()` and joins its five columns with '|', writing
    // NULL out. It returns "<falta>" when no row matches the key exactly.
    QString Fila(const QString& clave) const {
        auto d = est_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ?"), {clave}, rs);
        if (!rs.HayFila())
            return QStringLiteral("<falta>");
        QStringList c;
        for (const char* n : {"CLAVE", "VALOR", "ValorAux", "Grupo", "PoliticaNegocio"})
            c << (rs.EsNulo(QString::fromLatin1(n)) ? QStringLiteral("NULL") : rs.Texto(QString::fromLatin1(n)));
        return c.join(u'|');
    }
    // Row count, used to show that a save of an existing key did not add a second row.
    long long Filas() const {
        auto d = est_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION"), rs);
        return rs.Valor(0).toLongLong();
    }
    std::unique_ptr<BaseDePrueba> est_;
};

}  // namespace

TEST_F(ConfiguracionEstadisticas, GrabaYLeeUnaClaveNueva) {
    EXPECT_EQ(CfgQV(QStringLiteral("TimeOut")), QStringLiteral(" "));
    EXPECT_TRUE(GrabaCfgQV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true));
    // The key is stored in upper case, the number 0 as "0", the empty auxiliary value as NULL, and
    // the flag column as 0.
    EXPECT_EQ(Fila(QStringLiteral("TIMEOUT")), QStringLiteral("TIMEOUT|0|NULL|BaseDeDatos|0"));
    EXPECT_EQ(CfgQV(QStringLiteral("timeout")), QStringLiteral("0"));
    EXPECT_EQ(Filas(), 1);
}

// The seeded row has a mixed-case key; finding and rewriting it shows that the save matches keys
// in any case.
TEST_F(ConfiguracionEstadisticas, UnaClaveExistenteSeActualizaSinDuplicarse) {
    ASSERT_TRUE(est_->EjecutarSqlite(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION VALUES ('TimeOut', '360', 'aux guardado', 'Viejo', 1);")));
    EXPECT_TRUE(GrabaCfgQV(QStringLiteral("TimeOut"), QStringLiteral(" 90 "), QString(), false,
                           QStringLiteral("BaseDeDatos"), true));
    // The stored auxiliary value survives a save that passes an empty one, while the group and the
    // flag are replaced.
    EXPECT_EQ(Fila(QStringLiteral("TimeOut")), QStringLiteral("TIMEOUT|90|aux guardado|BaseDeDatos|0"));

    // Untrimmed value, a new auxiliary value (trimmed), the key passed with blanks around it.
    EXPECT_TRUE(GrabaCfgQV(QStringLiteral(" timeout "), QStringLiteral(" 45 "), QStringLiteral(" nuevo "), true,
                           QStringLiteral("G"), false));
    // The key " timeout " is trimmed to find the row, the value is stored untrimmed and the
    // auxiliary value is trimmed.
    EXPECT_EQ(Fila(QStringLiteral("TimeOut")), QStringLiteral("TIMEOUT| 45 |nuevo|G|1"));
    EXPECT_EQ(Filas(), 1);
    QString aux;
    EXPECT_EQ(CfgQV(QStringLiteral("TimeOut"), aux), QStringLiteral(" 45 "));
    EXPECT_EQ(aux, QStringLiteral("nuevo"));
}

// With the statistics connection released, the save returns false, shows no box and writes exactly
// one log line naming the function and the key.
TEST_F(ConfiguracionEstadisticas, SinConexionNoSeGrabaNiSeMuestraPeroQuedaEnElRegistro) {
    LiberarDatosEstadisticas();
    RegistroCapturado registro;
    EXPECT_FALSE(GrabaCfgQV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("GrabaCfgQV"), QStringLiteral("TimeOut")}).size(), 1)
        << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
}

// ---- the load ----

namespace {

struct Clave {
    const char* clave;
    const char* valor;   // nullptr stores NULL
};

// Builds one INSERT per key, doubling apostrophes in values only; keys are spliced as given. For
// example {"A", "x'y"} gives VALUES ('A', 'x''y'), and a null value gives NULL.
QString TextoClaves(std::initializer_list<Clave> claves) {
    QString t;
    for (const Clave& c : claves) {
        QString v = c.valor ? u'\'' + QString::fromUtf8(c.valor).replace(u'\'', QStringLiteral("''")) + u'\''
                            : QStringLiteral("NULL");
        t += QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', %2);")
                 .arg(QString::fromUtf8(c.clave), v);
    }
    return t;
}

class CargaDeConfiguracion : public PruebaMarco {
protected:
    // Seeds the keys plus any extra SQL such as user rows, sets `gUsuario`, then returns what the
    // load returns.
    bool Cargar(std::initializer_list<Clave> claves, const QString& usuarios = QString(),
                const QString& usuario = QStringLiteral("juan")) {
        Preparar(TextoClaves(claves) + usuarios, usuario);
        gUsuario = usuario;
        return CargaConfiguracion(QStringLiteral("/opt/relvanta/"));
    }
};

}  // namespace

TEST_F(CargaDeConfiguracion, SinClavesQuedanLosValoresPorDefecto) {
    EXPECT_TRUE(Cargar({}));
    // The load leaves the table global in lower case.
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("ta_configuracion"));
    EXPECT_EQ(gCantidadDecimales, QStringLiteral(" "));
    EXPECT_FALSE(gUsaMultilesMonedas);
    EXPECT_FALSE(gUsaStkStockUdKg);
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   1"));
    EXPECT_EQ(gUnidadMedidaM3, QString());
    EXPECT_EQ(gPeriodo, 0);
    EXPECT_EQ(gColorFondo, 0xFFFF00);   // cyan
    EXPECT_EQ(gColorLetra, 0x000000);   // black
    EXPECT_FALSE(gMaderera);
    EXPECT_EQ(gMaxDto, Moneda());
    EXPECT_FALSE(gUtilizarFechaDia);
    EXPECT_FALSE(gAsignacionAutomaticaDeLoteING);
    EXPECT_EQ(gCondIvaEmpresa, 1);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// One value per rule: CantidadDecimales is kept as read, switches are trimmed and matched in any
// case, and units and MAD_TIRAS are trimmed. PERIODO takes its leading number, so 2024.5 rounds
// half to even to 2024, and "255.6" rounds to 256. A nonzero CONDIVAEMPRESA wins over CONDIVA.
TEST_F(CargaDeConfiguracion, CadaClaveConSuRegla) {
    EXPECT_TRUE(Cargar({{"CantidadDecimales", " 3 "},
                        {"usamultilesmonedas", "si"},
                        {"USA_STK_STOCK_UDKG", "SI "},
                        {"UNIDADDEMEDIDA_M3", " M3 "},
                        {"UNIDADDEMEDIDA_BL", "BL"},
                        {"UNIDADDEMEDIDA_KG", "KG"},
                        {"PERIODO", " 2024.5abc"},
                        {"CFondo", "16777215"},
                        {"CLetra", "255.6"},
                        {"MADERERA", "x"},
                        {"MAD_TIRAS", " 4 "},
                        {"MaxDto", " 15.25 "},
                        {"UTILIZARFECHADIA", "Si"},
                        {"AsignacionAutomaticaDeLoteING", "NO"},
                        {"CONDIVAEMPRESA", "2"},
                        {"CONDIVA", "5"}}));
    EXPECT_EQ(gCantidadDecimales, QStringLiteral(" 3 "));   // as read
    EXPECT_TRUE(gUsaMultilesMonedas);
    EXPECT_TRUE(gUsaStkStockUdKg);
    EXPECT_EQ(gUnidadMedidaM3, QStringLiteral("M3"));
    EXPECT_EQ(gUnidadMedidaBL, QStringLiteral("BL"));
    EXPECT_EQ(gPeriodo, 2024);   // leading number, half to even
    EXPECT_EQ(gColorFondo, 0xFFFFFF);
    EXPECT_EQ(gColorLetra, 256);
    EXPECT_TRUE(gMaderera);
    EXPECT_EQ(gMadTiras, QStringLiteral("4"));
    EXPECT_EQ(gMaxDto, Moneda::DesdeTexto(QStringLiteral("15.25")));
    EXPECT_TRUE(gUtilizarFechaDia);
    EXPECT_FALSE(gAsignacionAutomaticaDeLoteING);
    EXPECT_EQ(gCondIvaEmpresa, 2);
}

// MADERERA is on for any non-blank value other than "no" (trimmed, any case), while
// UTILIZARFECHADIA is on only for "si". "S" and "1" therefore split the two switches.
TEST_F(CargaDeConfiguracion, InterruptoresSiYActivado) {
    struct Caso {
        const char* valor;   // nullptr: key missing
        bool madera, si;
    } const casos[] = {
        {nullptr, false, false}, {"", false, false},  {"  ", false, false}, {"no", false, false},
        {"NO ", false, false},   {"SI", true, true},  {" si ", true, true}, {"S", true, false},
        {"1", true, false},
    };
    for (const Caso& c : casos) {
        if (c.valor)
            Cargar({{"MADERERA", c.valor}, {"UTILIZARFECHADIA", c.valor}});
        else
            Cargar({});
        EXPECT_EQ(gMaderera, c.madera) << (c.valor ? c.valor : "(falta)");
        EXPECT_EQ(gUtilizarFechaDia, c.si) << (c.valor ? c.valor : "(falta)");
        LiberarDatos();
    }
}

// The company's condition is taken when it reads as a nonzero number, otherwise CONDIVA when
// nonzero, otherwise 1. "abc" counts as 0, so it falls to 7.
TEST_F(CargaDeConfiguracion, CondicionDeIvaDeLaEmpresa) {
    struct Caso {
        const char* empresa;
        const char* general;
        int esperado;
    } const casos[] = {
        {"0", "3", 3}, {nullptr, "3", 3}, {nullptr, nullptr, 1}, {"0", "0", 1}, {"2", "3", 2}, {"abc", "7", 7},
    };
    for (const Caso& c : casos) {
        QString t;
        if (c.empresa)
            t += TextoClaves({{"CONDIVAEMPRESA", c.empresa}});
        if (c.general)
            t += TextoClaves({{"condiva", c.general}});
        Preparar(t);
        EXPECT_TRUE(CargaConfiguracion(QString()));
        EXPECT_EQ(gCondIvaEmpresa, c.esperado) << (c.empresa ? c.empresa : "-") << "/" << (c.general ? c.general : "-");
        LiberarDatos();
    }
}

// The unit comes from the ta_usuarios row of `gUsuario`. A NULL or empty value or a missing row
// gives "   1", while "  " is kept as stored. "O'Brien" finding its row shows the name is escaped
// in the query.
TEST_F(CargaDeConfiguracion, UnidadDeNegocioDelUsuario) {
    struct Caso {
        const char* usuario;
        const char* unegocio;   // nullptr: NULL
        bool conFila;
        const char* esperado;
    } const casos[] = {
        {"juan", "   7", true, "   7"}, {"juan", nullptr, true, "   1"}, {"juan", "", true, "   1"},
        {"juan", "  ", true, "  "},     {"juan", "   7", false, "   1"}, {"O'Brien", "   5", true, "   5"},
    };
    for (const Caso& c : casos) {
        // Reset each case so one user's unit cannot carry into the next.
        RestablecerValoresGlobales();
        const QString usuario = QString::fromUtf8(c.usuario);
        QString fila;
        if (c.conFila)
            fila = QStringLiteral("INSERT INTO ta_usuarios (Nombre, UNegocio) VALUES ('%1', %2);")
                       .arg(QString(usuario).replace(u'\'', QStringLiteral("''")),
                            c.unegocio ? u'\'' + QString::fromUtf8(c.unegocio) + u'\'' : QStringLiteral("NULL"));
        EXPECT_TRUE(Cargar({}, fila, usuario));
        EXPECT_EQ(gUnidadNegocio, QString::fromUtf8(c.esperado)) << c.usuario << " " << (c.unegocio ? c.unegocio : "NULL");
        LiberarDatos();
    }
}

TEST_F(CargaDeConfiguracion, UnValorQueNoSePuedeConvertirDejaElAnteriorYSeAvisa) {
    gPeriodo = 7;
    RegistroCapturado registro;
    // Values that cannot be converted make the load return false but not stop.
    EXPECT_FALSE(Cargar({{"PERIODO", "99999"}, {"CLetra", "1e20"}, {"MaxDto", "15"}}));
    // 99999 does not fit 16 bits and 1e20 does not fit 32, so both globals keep their earlier
    // values.
    EXPECT_EQ(gPeriodo, 7);         // out of 16 bits: left as it was
    EXPECT_EQ(gColorLetra, 0);      // out of 32 bits: left as it was
    EXPECT_EQ(gMaxDto, Moneda(15)); // the load went on
    // Each key not taken is in the log, by name.
    for (const char* clave : {"PERIODO", "CLetra"})
        EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("CargaConfiguracion"), QString::fromLatin1(clave)}).size(), 1)
            << clave << "\n" << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
    // A key that converted leaves no log line.
    EXPECT_TRUE(RegistroCapturado::Con({QStringLiteral("MaxDto")}).isEmpty());
}

TEST_F(CargaDeConfiguracion, SinTablaSeInformaUnaVezYRigenLosValoresPorOmision) {
    Preparar(QStringLiteral("DROP TABLE TA_CONFIGURACION;"));
    ServicioMensajes::Guionizar({});   // every box answered with its default (leave)
    // Zeroed first, so the values checked after the load show that the load itself set the
    // defaults.
    gCondIvaEmpresa = 0;
    gColorFondo = 0;
    CargaConfiguracion(QString());
    // Later reads of any key (the window's, the totals class's) say nothing more.
    EXPECT_EQ(Cfg(QStringLiteral("ClasePrecioVenta")), QStringLiteral(" "));
    EXPECT_EQ(Cfg(QStringLiteral("THEME")), QStringLiteral("1"));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("ta_configuracion")));
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   1"));
    EXPECT_EQ(gCondIvaEmpresa, 1);
    EXPECT_EQ(gColorFondo, 0xFFFF00);
    EXPECT_EQ(gCantidadDecimales, QStringLiteral(" "));
}

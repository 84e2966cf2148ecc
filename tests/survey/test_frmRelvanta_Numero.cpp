// The relvanta number: its form, the proposal against stored relvantas and reservation rows, the
// reservation with its duplicate-key retry (two programs on one database, on two connections), its bounds
// and failures, the release and the deletion; then the same through the window's number field.
#include "PruebaRelvanta.h"
#include "support/CorridasPrueba.h"

#include <barrier>
#include <set>
#include <thread>

#include <QProcess>

#include "components/TulvaBar.h"
#include "grid/QvDbGrid.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"

using namespace prueba_relvanta;
namespace NR = NumeroRelvanta;

namespace {

// The process id of a process that has ended (a run killed meanwhile); 0 when it could not be run or did not end.
qint64 ProcesoTerminado() {
    QProcess corta;
    corta.start(QStringLiteral("true"), {});
    if (!corta.waitForStarted(10000))
        return 0;
    const qint64 pid = corta.processId();
    return corta.waitForFinished(10000) ? pid : 0;
}

class Numero : public PruebaRelvanta {
protected:
    // Schema only plus the fixture; gDatos() is not used by these cases.
    void Base(const QStringList& textos = {}) {
        base_ = std::make_unique<BaseDePrueba>(QStringList{}, textos);
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
    }
    static QString Relvanta(int numero) {
        return QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Fechacarga) VALUES ('A', %1, '2024-05-01');")
            .arg(numero);
    }
};

}  // namespace

TEST(NumeroRelvanta, FormaYLecturaDelNumero) {
    EXPECT_EQ(NR::Formatear(1), QStringLiteral("00000001"));
    EXPECT_EQ(NR::Formatear(99999999), QStringLiteral("99999999"));
    EXPECT_EQ(NR::Formatear(123456789), QStringLiteral("123456789"));   // at least eight digits
    EXPECT_EQ(NR::Propietario(QStringLiteral("PC1"), QStringLiteral("ana")), QStringLiteral("PC1|ana"));

    const struct {
        const char* texto;
        std::optional<qint32> numero;
    } casos[] = {
        {"45", 45},           {" 45 ", 45},        {"00000045", 45},       {"99999999", 99999999},
        {"099999999", 99999999}, {"1", 1},         {"0", std::nullopt},    {"00000000", std::nullopt},
        {"100000000", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt}, {"4.5", std::nullopt},
        {"4,5", std::nullopt}, {"45abc", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt},
        {"9999999999999", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NR::Leer(QString::fromLatin1(c.texto)), c.numero);
    }
}

TEST_F(Numero, LaPropuestaSaltaLosNumerosReservadosYRecuperaLosLiberados) {
    const QString otro = QStringLiteral("OTRA|ana");
    const QString mio = QStringLiteral("PC1|demo");
    const struct {
        const char* caso;
        QStringList fixture;
        const char* propuesto;
        std::vector<QString> quedan;   // reservation numbers left afterwards
    } casos[] = {
        {"nada guardado", {}, "00000001", {}},
        {"mayor 41, reservados 42 y 43", {Relvanta(41), Fila("00000042", otro), Fila("00000043", mio)}, "00000044",
         {"00000042", "00000043"}},
        {"mayor 41, liberado 42", {Relvanta(41), Relvanta(7), Fila("00000042", QString())}, "00000042", {}},
        {"reservado 1, liberado 2", {Fila("00000001", otro), Fila("00000002", QString())}, "00000002", {"00000001"}},
        {"liberado por debajo del mayor", {Relvanta(41), Fila("00000041", QString())}, "00000042", {"00000041"}},
        // Values not stored as whole numbers: compared as numbers all the same.
        {"un mayor con decimales", {Relvanta(41), QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) "
                                                                 "VALUES ('B', 57.5), ('C', NULL);")},
         "00000059", {}},
        {"textos guardados", {Relvanta(41), QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) VALUES "
                                                           "('B', 'abc'), ('C', '  7x');")},
         "00000042", {}},
        {"bytes guardados", {Relvanta(41), QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) VALUES "
                                                          "('B', X'3939');")},
         "00000100", {}},
        {"un texto numérico mayor", {Relvanta(41), QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) "
                                                                  "VALUES ('B', '90abc');")},
         "00000091", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Base(c.fixture);
        auto d = base_->Abrir();
        EXPECT_EQ(NR::Proponer(*d), QString::fromLatin1(c.propuesto));
        std::vector<QString> quedan;
        for (const auto& r : Reservas())
            quedan.push_back(r.numero);
        EXPECT_EQ(quedan, c.quedan);
        EXPECT_TRUE(d->Errores().Vacia());
    }
}

TEST_F(Numero, LaPropuestaNoFallaSinTablasNiPasaDelMaximo) {
    Base({Relvanta(99999999)});
    auto d = base_->Abrir();
    EXPECT_EQ(NR::Proponer(*d), QString());   // nothing left to propose

    Base({QStringLiteral("DROP TABLE V_MV_RELVANTA; DROP TABLE V_MV_CTROL_CPTE;")});
    d = base_->Abrir();
    EXPECT_EQ(NR::Proponer(*d), QStringLiteral("00000001"));   // unreadable: counts as none, ends at once
    EXPECT_TRUE(d->Errores().Vacia());
}

TEST_F(Numero, DosProgramasQueCarganALaVezTerminanConDosNumerosYUnaReservaCadaUno) {
    AplicacionDePrueba();
    Base({Relvanta(41)});
    auto a = base_->Abrir(QStringLiteral("demo"));
    auto b = base_->Abrir(QStringLiteral("demo"));
    const QString pa = NR::Propietario(QStringLiteral("CAJA-NORTE"), QStringLiteral("demo"));
    const QString pb = NR::Propietario(QStringLiteral("CAJA-SUR"), QStringLiteral("demo"));
    TextBox campoA(nullptr), campoB(nullptr);

    // Both are proposed the same number before either loads.
    campoA.Text(NR::Proponer(*a));
    campoB.Text(NR::Proponer(*b));
    ASSERT_EQ(campoA.Text(), QStringLiteral("00000042"));
    ASSERT_EQ(campoB.Text(), QStringLiteral("00000042"));

    EXPECT_EQ(NR::ReservarEnCampo(*a, campoA, pa).estado, NR::EstadoReserva::Reservada);
    const auto rb = NR::ReservarEnCampo(*b, campoB, pb);
    EXPECT_EQ(rb.estado, NR::EstadoReserva::Reservada);
    EXPECT_EQ(rb.numero, 43);
    EXPECT_EQ(campoA.Text(), QStringLiteral("00000042"));
    EXPECT_EQ(campoB.Text(), QStringLiteral("00000043"));

    const auto r = Reservas();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].numero, QStringLiteral("00000042"));
    EXPECT_EQ(r[0].usuario, pa);
    EXPECT_EQ(r[1].numero, QStringLiteral("00000043"));
    EXPECT_EQ(r[1].usuario, pb);
    EXPECT_TRUE(a->Errores().Vacia());
    EXPECT_TRUE(b->Errores().Vacia());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(Numero, VariosEquiposAlMismoTiempoNuncaCompartenUnNumero) {
    Base({Relvanta(10)});
    constexpr int kEquipos = 6;
    std::barrier todos(kEquipos);
    std::vector<NR::ResultadoReserva> resultados(kEquipos);
    std::vector<QString> propuestos(kEquipos);
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEquipos; ++i)
        hilos.emplace_back([&, i] {
            AccesoDatos d;   // each workstation's own connection, opened in its own thread
            const bool conectado = base_->Conectar(d, QStringLiteral("demo"));
            propuestos[i] = conectado ? NR::Proponer(d) : QString();
            todos.arrive_and_wait();   // every one was proposed before any loads
            if (conectado)
                resultados[i] = NR::Reservar(d, *NR::Leer(propuestos[i]), QStringLiteral("PC%1|demo").arg(i));
        });
    for (auto& h : hilos)
        h.join();

    std::set<qint32> numeros;
    for (int i = 0; i < kEquipos; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(propuestos[i], QStringLiteral("00000011"));
        EXPECT_EQ(resultados[i].estado, NR::EstadoReserva::Reservada) << resultados[i].descripcion.toStdString();
        numeros.insert(resultados[i].numero);
    }
    EXPECT_EQ(numeros, (std::set<qint32>{11, 12, 13, 14, 15, 16}));
    const auto r = Reservas();
    ASSERT_EQ(r.size(), static_cast<size_t>(kEquipos));
    std::set<QString> duenos;
    for (const auto& f : r) {
        const int i = f.usuario.mid(2, 1).toInt();
        EXPECT_EQ(f.numero, NR::Formatear(resultados[i].numero)) << f.usuario.toStdString();
        duenos.insert(f.usuario);
    }
    EXPECT_EQ(duenos.size(), static_cast<size_t>(kEquipos));
}

TEST_F(Numero, LaReservaSigueAdelanteConAcotacionYNoLaFrenaLaPropia) {
    const QString mio = QStringLiteral("PC1|demo");
    const struct {
        const char* caso;
        QStringList fixture;
        qint32 pedido;
        int maxIntentos;
        NR::EstadoReserva estado;
        qint32 numero;
        int filas;   // reservation rows afterwards
    } casos[] = {
        {"libre", {}, 42, 1000, NR::EstadoReserva::Reservada, 42, 1},
        {"liberado bloquea igual", {Fila("00000042", QString())}, 42, 1000, NR::EstadoReserva::Reservada, 43, 2},
        {"reservado por mí: no me frena", {Fila("00000042", mio)}, 42, 1000, NR::EstadoReserva::Reservada, 42, 1},
        {"mismo equipo, otro usuario", {Fila("00000042", QStringLiteral("PC1|ana"))}, 42, 1000,
         NR::EstadoReserva::Reservada, 43, 2},
        {"mayúsculas del dueño no cuentan", {Fila("00000042", QStringLiteral("pc1|DEMO"))}, 42, 1000,
         NR::EstadoReserva::Reservada, 42, 1},
        {"acotada", {Fila("00000042", QStringLiteral("X|a")), Fila("00000043", QStringLiteral("X|a")),
                     Fila("00000044", QStringLiteral("X|a"))},
         42, 3, NR::EstadoReserva::Agotada, 44, 3},
        {"el último número", {Fila("99999999", QStringLiteral("X|a"))}, 99999999, 1000,
         NR::EstadoReserva::NumeroInvalido, 100000000, 1},
        {"número cero", {}, 0, 1000, NR::EstadoReserva::NumeroInvalido, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Base(c.fixture);
        auto d = base_->Abrir();
        std::vector<qint32> movidos;
        const auto r = NR::Reservar(*d, c.pedido, mio, c.maxIntentos, [&](qint32 n) { movidos.push_back(n); });
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(r.numero, c.numero);
        EXPECT_EQ(static_cast<int>(Reservas().size()), c.filas);
        EXPECT_TRUE(d->Errores().Vacia());
        if (c.estado == NR::EstadoReserva::Reservada) {
            EXPECT_FALSE(NR::Bloquea(*d, NR::Titular(*d, r.numero), mio));
            EXPECT_EQ(static_cast<qint32>(movidos.size()), r.numero - c.pedido);
        }
    }
}

TEST_F(Numero, UnFalloQueNoEsClaveDuplicadaNoSeReintenta) {
    Base({QStringLiteral("DROP TABLE V_MV_CTROL_CPTE;")});
    auto d = base_->Abrir();
    const auto r = NR::Reservar(*d, 42, QStringLiteral("PC1|demo"));
    EXPECT_EQ(r.estado, NR::EstadoReserva::Fallo);
    EXPECT_EQ(r.numero, 42);
    EXPECT_NE(r.nativo, 0);
    EXPECT_NE(r.nativo, 2627);
    EXPECT_FALSE(r.descripcion.isEmpty());
    EXPECT_TRUE(d->Errores().Vacia());
}

TEST_F(Numero, LiberarSoloTocaLasReservasDeRelvantaDeEsteDueno) {
    const QString mio = QStringLiteral("PC1|demo");
    Base({Fila("00000001", mio), Fila("00000002", QStringLiteral("PC1|ana")), Fila("00000003", mio),
          Fila("00000004", QString()),
          QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                         "VALUES ('  FA', '0001', '00000001', 'A', 'PC1|demo');")});
    auto d = base_->Abrir();
    NR::Liberar(*d, mio);
    const auto r = Reservas();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].liberada);
    EXPECT_EQ(r[1].usuario, QStringLiteral("PC1|ana"));
    EXPECT_TRUE(r[2].liberada);
    EXPECT_TRUE(r[3].liberada);
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = '  FA'")).toString(), mio);

    // the deletion with a relvanta takes its row, whoever holds it, and no other
    d->Ejecutar(NR::SentenciaBorrarReserva(2));
    std::vector<QString> quedan;
    for (const auto& f : Reservas())
        quedan.push_back(f.numero);
    EXPECT_EQ(quedan, (std::vector<QString>{QStringLiteral("00000001"), QStringLiteral("00000003"),
                                            QStringLiteral("00000004")}));
}

// ---- through the window ----

TEST_F(Numero, LaVentanaPasaAlNumeroSiguienteSiOtroEquipoLoReservoSinAvisar) {
    Preparar();
    frmRelvanta& v = Abrir();
    ASSERT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    // another workstation loads the same proposed number first
    auto otro = base_->Abrir(QStringLiteral("vendedor"));
    ASSERT_EQ(NR::Reservar(*otro, 3, QStringLiteral("OTRA|vendedor")).estado, NR::EstadoReserva::Reservada);

    EXPECT_TRUE(v.ReservarNumeroRelvanta());
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000004"));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    auto r = ReservasPorNumero();
    EXPECT_EQ(r.size(), 4u);
    EXPECT_EQ(r["00000003"].usuario, QStringLiteral("OTRA|vendedor"));
    EXPECT_EQ(r["00000004"].usuario, PropietarioLocal());
    EXPECT_EQ(v.PropietarioReserva(), PropietarioLocal());
}

// The number proposed was stored meanwhile by another run (reserved, filled, saved and released): the load
// button gives a new relvanta under a new proposal, without a box, instead of opening the other run's; a
// stored number typed by the user still opens that relvanta.
TEST_F(Numero, ElNumeroPropuestoQueOtraCorridaGuardoMientrasTantoSeProponeDeNuevoAlCargar) {
    Preparar();
    frmRelvanta& v = Abrir();
    ASSERT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    Ejecutar(Fila(QStringLiteral("00000003"), QString()) +
             QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Fechacarga, IdLista) VALUES "
                            "(printf('%25s', '1001'), 3, '2024-05-01', '0001');"));

    v.cmdFiltrar_Click();
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000004"));
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(ReservasPorNumero()[QStringLiteral("00000004")].usuario, PropietarioLocal());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toInt(), 1);

    // Typed by the user, the stored number opens its relvanta.
    v.TulvaBar1_Click(TulvaBar::NUEVO);
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("3"));
    v.cmdFiltrar_Click();
    EXPECT_FALSE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
}

TEST_F(Numero, LaVentanaRechazaUnNumeroFueraDeRangoConUnMensajeYNoReserva) {
    Preparar();
    frmRelvanta& v = Abrir();
    for (const char* texto : {"0", "abc", "100000000", "", "-3", "12.5"}) {
        SCOPED_TRACE(texto);
        ServicioMensajes::LimpiarMostrados();
        v.DetalleOn(true);
        v.txtFields(frmRelvanta::kNumero).Text(QString::fromLatin1(texto));
        EXPECT_FALSE(v.ValidarNumeroRelvanta());
        EXPECT_FALSE(v.ReservarNumeroRelvanta());
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 2u);
        EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("99999999")));
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo & vb::vbCritical, vb::vbCritical);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, frmRelvanta::TituloAviso);
        EXPECT_FALSE(v.dpdLista->testAttribute(Qt::WA_ForceDisabled));   // back in header mode
        EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
    }
    EXPECT_EQ(Reservas().size(), 2u);   // the demo's two released rows

    ServicioMensajes::LimpiarMostrados();
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral(" 99999999 "));
    EXPECT_TRUE(v.ReservarNumeroRelvanta());
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("99999999"));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(Numero, UnaReservaQueFallaSeInformaYLaVentanaQuedaEnModoEncabezado) {
    Preparar();
    frmRelvanta& v = Abrir();
    Ejecutar(QStringLiteral("DROP TABLE V_MV_CTROL_CPTE;"));
    v.DetalleOn(true);   // as the load button leaves it
    EXPECT_FALSE(v.ReservarNumeroRelvanta());
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(QStringLiteral("No se pudo reservar la Relvanta 00000003")));
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    EXPECT_FALSE(v.dpdLista->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(v.QvDbGrid1->MsFlexGrid->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
}

TEST_F(Numero, UnNumeroQueTengoReservadoEnEsteEquipoNoMeFrena) {
    Preparar({Fila(QStringLiteral("00000009"), PropietarioLocal())});
    frmRelvanta& v = Abrir();
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("9"));
    EXPECT_TRUE(v.ReservarNumeroRelvanta());
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000009"));
    EXPECT_EQ(Reservas().size(), 3u);   // no second row for 9
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// A user may run the program twice on one workstation: each run holds its numbers under its own owner text,
// a running run of the same user blocks like anyone else, and one that is proven gone (killed: its lock on
// the database went with it), whoever's it was, gives its numbers up to the next run that meets them, which
// releases them when it releases its own. A holder that cannot be proven gone (no run named, a process id) blocks.
TEST_F(Numero, CadaCorridaDeUnUsuarioTieneSusReservasYLasDeUnaCorridaMuertaSeRecuperan) {
    AplicacionDePrueba();
    const qint64 muerta = ProcesoTerminado();
    ASSERT_GT(muerta, 0);
    Base();
    auto d = base_->Abrir(QStringLiteral("demo"));
    const QString yo = NR::PropietarioCorrida(QStringLiteral("PC1"), QStringLiteral("demo"), titular::Corrida(*d));
    const CorridaViva otra(*d);
    const QString viva = otra.Titular(QStringLiteral("demo"), QStringLiteral("PC1"));
    auto terminada = [&](const char* equipo, const char* usuario) {
        return TitularDeCorridaTerminada(*d, QLatin1String(usuario), QLatin1String(equipo));
    };
    const QString muertaPC1 = terminada("PC1", "demo"), muertaPC2 = terminada("PC2", "demo");

    struct Caso {
        QString titular;
        bool bloquea, abandonada;
    };
    for (const Caso& c : {Caso{yo, false, false},
                          Caso{viva, true, false},        // the user's other run, running
                          Caso{muertaPC1, false, true},   // killed
                          Caso{NR::Propietario(QStringLiteral("PC1"), QStringLiteral("demo")), true, false},   // no run
                          Caso{QStringLiteral("PC1|demo|%1").arg(muerta), true, false},   // a process is no proof
                          Caso{muertaPC2, false, true},   // another workstation: its lock proves it gone too
                          Caso{terminada("PC1", "ana"), false, true},
                          Caso{QString(), false, false}}) {
        SCOPED_TRACE(c.titular.toStdString());
        EXPECT_EQ(NR::Bloquea(*d, c.titular, yo), c.bloquea);
        EXPECT_EQ(NR::Abandonada(*d, c.titular, yo), c.abandonada);
    }

    for (const QString& fila : {Fila(QStringLiteral("00000005"), muertaPC1), Fila(QStringLiteral("00000006"), viva),
                                Fila(QStringLiteral("00000007"), muertaPC2), Fila(QStringLiteral("00000009"), muertaPC1)})
        Ejecutar(fila);
    const auto r5 = NR::Reservar(*d, 5, yo);
    EXPECT_EQ(r5.estado, NR::EstadoReserva::Reservada);
    EXPECT_EQ(r5.numero, 5);
    const auto r6 = NR::Reservar(*d, 6, yo);
    EXPECT_EQ(r6.estado, NR::EstadoReserva::Reservada);
    EXPECT_EQ(r6.numero, 7);
    auto r = ReservasPorNumero();
    EXPECT_EQ(r["00000005"].usuario, yo);
    EXPECT_EQ(r["00000007"].usuario, yo);

    NR::Liberar(*d, yo);
    r = ReservasPorNumero();
    EXPECT_TRUE(r["00000005"].liberada);
    EXPECT_TRUE(r["00000007"].liberada);
    EXPECT_TRUE(r["00000009"].liberada);
    EXPECT_EQ(r["00000006"].usuario, viva);
    EXPECT_TRUE(d->Errores().Vacia());
}

// Runs killed holding numbers they never stored, this user's on this workstation or another user's: the next
// run frees them as it starts and proposes the lowest again; the user's running run and a holder that names no
// run (it cannot be proven gone) keep theirs.
TEST_F(Numero, AlArrancarSeLiberanLosNumerosDeUnaCorridaMuertaDeEsteUsuarioYSeVuelvenAProponer) {
    AplicacionDePrueba();
    Preparar();
    const QString equipo = gTerminal().NombreEquipo();
    const CorridaViva otra(gDatos());
    const QString viva = otra.Titular(QStringLiteral("demo"));
    const QString ajena = TitularDeCorridaTerminada(gDatos(), QStringLiteral("vendedor"));
    const QString sinCorrida = NR::Propietario(equipo, QStringLiteral("demo"));
    for (const QString& fila : {Fila(QStringLiteral("00000003"), TitularDeCorridaTerminada(gDatos(), QStringLiteral("demo"))),
                                Fila(QStringLiteral("00000004"), viva), Fila(QStringLiteral("00000005"), ajena),
                                Fila(QStringLiteral("00000006"), sinCorrida)})
        Ejecutar(fila);
    frmRelvanta& v = Abrir();
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    auto r = ReservasPorNumero();
    EXPECT_EQ(r.count(QStringLiteral("00000003")), 0u);   // released, then deleted by the proposal
    EXPECT_EQ(r[QStringLiteral("00000004")].usuario, viva);
    EXPECT_TRUE(r[QStringLiteral("00000005")].liberada) << r[QStringLiteral("00000005")].usuario.toStdString();
    EXPECT_EQ(r[QStringLiteral("00000006")].usuario, sinCorrida);
    EXPECT_TRUE(Textos().empty());
}

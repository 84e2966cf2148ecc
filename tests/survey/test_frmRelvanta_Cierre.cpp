// The window closed while its grid still works behind: the count of the relvanta's rows left pending (more
// than its budget, none here) while the list of its rows is still being read. The unload releases the connection; the
// grid's watch for the pending count must not run after that (it would read on the closed connection and
// show "Error 3704 ... conexión está cerrada"). Waited for by events: timers of the watch's own period,
// started after the close, have fired several times.
#include "PruebaRelvanta.h"

#include "grid/PruebaGrilla.h"

#include <QTimer>

#include <condition_variable>
#include <mutex>

#include "core/AccesoDatos.h"
#include "grid/QvDbGrid.h"

using namespace prueba_relvanta;

namespace {

class CierreConLaGrillaOcupada : public PruebaRelvanta {
protected:
    void TearDown() override {
        Soltar();
        PruebaRelvanta::TearDown();
    }
    // The list read behind waits here until let go (a give-up bound only, for a failed test).
    void Retener(QvDbGrid& g) {
        Acceso::PruebaLectura(g, [this] {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::seconds(120), [this] { return abierta_; });
        });
    }
    void Soltar() {
        {
            std::lock_guard<std::mutex> l(m_);
            abierta_ = true;
        }
        cv_.notify_all();
    }
    // Lets the events run until a timer of `periodoMs`, started now, has fired `veces` times: any timer of
    // that period started before has fired as often by then.
    static void Vueltas(int periodoMs, int veces) {
        int n = 0;
        QTimer t;
        t.setInterval(periodoMs);
        QObject::connect(&t, &QTimer::timeout, [&] { ++n; });
        t.start();
        while (n < veces)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    std::mutex m_;
    std::condition_variable cv_;
    bool abierta_ = false;
};

}  // namespace

TEST_F(CierreConLaGrillaOcupada, LaCuentaPendienteNoLeeTrasCerrar) {
    // Relvanta 2 of the demo with rows enough that its count takes longer than no budget at all.
    Preparar({QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, Fechacarga) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "SELECT 900000 + i, 'X' || i, 'Articulo ' || i, 'M', 1, 2, '2024-05-01' FROM n;")});
    frmRelvanta& v = Abrir();
    QvDbGrid& g = *v.QvDbGrid1;
    Acceso::TopeCuenta(g, 0);
    // Left to the list read behind, which is held: neither counted beside the page nor on its own.
    Acceso::ContarDetras(g, false);
    Retener(g);
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ASSERT_TRUE(Acceso::CuentaPendiente(g)) << "the count was not left pending: nothing to watch at the close";
    ASSERT_TRUE(Acceso::LecturaEnCurso(g));
    ServicioMensajes::LimpiarMostrados();
    v.close();
    ASSERT_TRUE(v.Descargada());
    EXPECT_FALSE(gDatos().Conectado());
    // The read behind is no longer wanted: once let go it stops, well short of the relvanta's rows, and its
    // connection no longer holds the file.
    EXPECT_FALSE(Acceso::LecturaEnCurso(g));
    Vueltas(25, 8);   // the watch's period (grid/QvDbGrid_Claves.cpp)
    Soltar();
    while (Acceso::DejadasEnCurso(g) > 0)
        Vueltas(25, 1);
    EXPECT_LT(Acceso::FilasLeidasPorDejadas(g), 3000u);
    Vueltas(25, 4);
    EXPECT_TRUE(Textos().empty()) << Textos().front().toStdString();
}

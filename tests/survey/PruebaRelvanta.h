#pragma once
// Shared set-up of the relvanta window's tests: one widget application (offscreen), a fresh SQLite
// database made of db/schema.sql, db/demo.sql and the test's own SQL, gDatos() connected to it as the
// demo user (the window's start-up then completes on that connection: configuration, access check, entry
// row), prompts scripted, and the program and configuration folders in temporary folders.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "core/Recordset.h"
#include "core/Terminal.h"
#include "framework/Inicio.h"
#include "framework/ModGlobal.h"
#include "framework/Senales.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "vouchers/totals/ClasesPrecio.h"
#include "survey/frmRelvanta.h"

// The window's private state, as the tests read it.
struct frmRelvantaAccesoPruebas {
    static bool Nuevo(const frmRelvanta& v) { return v.mNuevo; }
    static bool Borrar(const frmRelvanta& v) { return v.mBorrar; }
    static bool Cargado(const frmRelvanta& v) { return v.mCargado; }
    static QString TablaActiva(const frmRelvanta& v) { return v.mTablaActiva; }
    static qint16 ClaseFinaliza(const frmRelvanta& v) { return v.mClaseFinaliza; }
    static QString ClaseVenta(const frmRelvanta& v) { return v.mClaseVenta; }
    static QString ClaseOferta(const frmRelvanta& v) { return v.mClaseOferta; }
    static bool ClasesValidas(const frmRelvanta& v) { return v.mClases != nullptr; }
    static bool RecordsetAbierto(const frmRelvanta& v) { return v.mRsTabla.Abierto(); }
    static void FijarNuevo(frmRelvanta& v, bool nuevo) { v.mNuevo = nuevo; }
};
using AccesoRelvanta = frmRelvantaAccesoPruebas;

namespace prueba_relvanta {

inline QString RutaDemo() { return (RutaFuente() + QStringLiteral("/db/demo.sql")); }

// The reservation owner text of this run for a user, as the window makes it once connected (this run holds
// its lock on every test's fresh database under its own number).
inline QString PropietarioLocal(const QString& usuario = QStringLiteral("demo")) {
    return NumeroRelvanta::PropietarioCorrida(gTerminal().NombreEquipo(), usuario,
                                              QStringLiteral("@") + QString::number(titular::NumeroDeEsteProceso()));
}

struct Reserva {
    QString numero;
    QString usuario;   // "" when released
    bool liberada;
};

class PruebaRelvanta : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        ASSERT_TRUE(programa_.isValid() && config_.isValid());
        RestablecerValoresGlobales();
        OlvidarAvisosClasePrecio();
        LiberarDatos();
        LiberarDatosEstadisticas();
        FijarNombreEjecutable(QStringLiteral("relvanta"));
        FijarCarpetaAplicacion(programa_.path());
        gConsultas().FijarArchivoDefiniciones(QString());
        ServicioMensajes::Guionizar();
    }
    void TearDown() override {
        CerrarAlRecibirSenal(nullptr);
        if (ventana_ && !ventana_->Descargada())
            ventana_->close();
        ventana_.reset();
        LiberarDatos();
        LiberarDatosEstadisticas();
        FijarNombreEjecutable(QString());
        FijarCarpetaAplicacion(QString());
        gIni().FijarCarpetaConfiguracion(QString());
        gConsultas().FijarArchivoDefiniciones(QString());
        ServicioMensajes::DejarDeGuionizar();
        RestablecerValoresGlobales();
        OlvidarAvisosClasePrecio();
    }

    // The demo database plus `textos` (SQLite), gDatos() connected as `usuario`.
    void Preparar(const QStringList& textos = {}, const QString& usuario = QStringLiteral("demo")) {
        base_ = std::make_unique<BaseDePrueba>(QStringList{RutaDemo()}, textos);
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        Conectar(usuario);
    }
    void Conectar(const QString& usuario = QStringLiteral("demo")) {
        ASSERT_TRUE(base_->Conectar(gDatos(), usuario));
        gUsuario = usuario;
        // Freed by the window's shut-down with the other shared instances: set again for each window.
        gIni().FijarCarpetaConfiguracion(config_.path());
    }

    // A new window, loaded and shown as the program shows it, made the active one.
    frmRelvanta& Abrir() {
        ventana_ = std::make_unique<frmRelvanta>();
        ventana_->Show();
        QApplication::setActiveWindow(ventana_.get());
        DoEvents();
        return *ventana_;
    }
    frmRelvanta& V() { return *ventana_; }

    void Ejecutar(const QString& sqlite) {
        QString error;
        ASSERT_TRUE(base_->EjecutarSqlite(sqlite, &error)) << error.toStdString();
    }
    QVariant Valor(const QString& sql) const {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(sql, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    }
    // The relvanta reservations, by number.
    std::vector<Reserva> Reservas() const {
        std::vector<Reserva> r;
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT NUMERO, USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' ORDER BY NUMERO"),
                            rs);
        for (; rs.HayFila(); rs.MoveNext())
            r.push_back({rs.Texto(QStringLiteral("NUMERO")), rs.Texto(QStringLiteral("USUARIO")),
                         rs.EsNulo(QStringLiteral("USUARIO"))});
        return r;
    }
    // The same by number.
    std::map<QString, Reserva> ReservasPorNumero() const {
        std::map<QString, Reserva> r;
        for (const auto& f : Reservas())
            r[f.numero] = f;
        return r;
    }
    static QString Fila(const QString& numero, const QString& usuario) {
        return QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                              "VALUES ('FRRV', '0001', '%1', 'X', %2);")
            .arg(numero, usuario.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + usuario + QLatin1Char('\''));
    }
    static std::vector<QString> Textos() {
        std::vector<QString> r;
        for (const auto& m : ServicioMensajes::Mostrados())
            r.push_back(m.texto);
        return r;
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<frmRelvanta> ventana_;
    QTemporaryDir programa_, config_;
};

}  // namespace prueba_relvanta

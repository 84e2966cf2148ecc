/*
 * Shared fixture for the price tests: each test resets globals, scripts the message boxes, and
 * gets a new SQLite database through Preparar. Ejecutar, FijarClave and BorrarClave then change
 * that database during the test, and Mensajes reads back the boxes that were shown. Preparar must
 * run before any of those helpers, because they use base_.
 */
#pragma once
// Shared set-up of the price tests: a widget application (offscreen), prompts scripted, globals reset, and
// gDatos() connected to a fresh SQLite database made of db/schema.sql plus the test's own SQL.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <ostream>
#include <vector>

#include "components/AccesoDatos.h"
#include "components/Moneda.h"
#include "framework/ModGlobal.h"
#include "grid/ImprimirQt.h"
#include "platform/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "vouchers/totals/ClasesPrecio.h"

namespace prueba_precios {

// Parses a literal amount, so expected values read as written; for example, M("1110") is the money
// value 1110.
inline Moneda M(const char* texto) { return Moneda::DesdeTexto(QString::fromLatin1(texto)); }

class PruebaPrecios : public ::testing::Test {
protected:
    // The order matters: the application exists before anything else runs, and the old connection
    // is freed before the test makes its own.
    void SetUp() override {
        AplicacionDePrueba();
        RestablecerValoresGlobales();
        FijarNombreEjecutable(QStringLiteral("relvanta"));
        LiberarDatos();
        ServicioMensajes::Guionizar();
        OlvidarAvisosClasePrecio();
        // Set after RestablecerValoresGlobales, so the reset cannot undo the two-decimal setting
        // the price comparisons rely on.
        gCantidadDecimales = QStringLiteral("2");
    }
    // Undoes SetUp so that the next test, even one from another fixture, starts from the same
    // defaults.
    void TearDown() override {
        LiberarDatos();
        ServicioMensajes::DejarDeGuionizar();
        FijarNombreEjecutable(QString());
        RestablecerValoresGlobales();
        OlvidarAvisosClasePrecio();
    }

    // Schema plus the given SQLite texts (or files), gDatos() connected.
    void Preparar(const QStringList& textos, const QStringList& archivos = {}) {
        // Each call builds a new database and destroys the previous one, so calling Preparar twice
        // in a test starts over.
        base_ = std::make_unique<BaseDePrueba>(archivos, textos);
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        // A fatal ASSERT here returns only from Preparar, not from the test. The failure is still
        // recorded, but the caller carries on unless it checks for it.
        ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("demo")));
    }
    void Ejecutar(const QString& sqlite) {
        QString error;
        ASSERT_TRUE(base_->EjecutarSqlite(sqlite, &error)) << error.toStdString();
    }
    // Deletes before inserting, so the key ends with exactly one row whether it existed or not.
    // The values are placed into the SQL text as given.
    void FijarClave(const QString& clave, const QString& valor) {
        Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1';"
                                "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2');")
                     .arg(clave, valor));
    }
    void BorrarClave(const QString& clave) {
        Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '%1';").arg(clave));
    }

    // The boxes recorded while ServicioMensajes is scripted, in the order they were shown.
    static const std::vector<MensajeMostrado>& Mensajes() { return ServicioMensajes::Mostrados(); }
    static void LimpiarMensajes() { ServicioMensajes::LimpiarMostrados(); }

    std::unique_ptr<BaseDePrueba> base_;
};

}  // namespace prueba_precios

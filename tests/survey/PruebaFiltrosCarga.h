#pragma once
// The load-filter dialog's tests: one demo database per test suite, gDatos() connected to it for each
// test, dialog scripts and boxes cleared, single choice in the pick lists.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <memory>

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "platform/Dialogos.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

namespace prueba_filtros {

class PruebaFiltrosCarga : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AplicacionDePrueba();
        base_ = std::make_unique<BaseDePrueba>(QStringList{(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    }
    static void TearDownTestSuite() { base_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(base_->Conectar(gDatos()));
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
        ServicioMensajes::Guionizar();
        gConsultas().MultiSeleccion = false;
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ServicioMensajes::DejarDeGuionizar();
        LiberarDatos();
    }

    static inline std::unique_ptr<BaseDePrueba> base_;
};

}  // namespace prueba_filtros

#pragma once
// The payment tests' fixture: the payment accounts' database, cash account "1" proposed for the balance,
// and the totals dialog under test, closed with its dialog hooks on tear-down.
#include "ArnesComprobante.h"

#include "platform/Dialogos.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/RegistroTotales.h"

#include <memory>

class ArnesPagos : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_pagos.sql")}));
        Configurar(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
    }
    void TearDown() override {
        d.reset();
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }

    RegistroTotales reg;
    std::unique_ptr<FrmMvVentasTotales> d;
};

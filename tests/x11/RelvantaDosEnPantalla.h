// The demo's stored relvanta 00000002 on the shipped program, under each workstation locale: the stored prices of
// its first row read back exactly, and the clipboard tool the boxes' texts are read with checked before use.
#pragma once

#include "GrillaEnPantalla.h"

#include "core/Moneda.h"

#include <QStandardPaths>

class RelvantaDosEnPantalla : public EnLocale<GrillaEnPantalla> {
protected:
    static constexpr int kRelvanta = 2;
    static inline const QString kPrimera =
        QStringLiteral(" FROM V_MV_RELVANTA WHERE ID = (SELECT MIN(ID) FROM V_MV_RELVANTA WHERE IdRelvanta = 2)");
    static inline const QString kAviso = QStringLiteral("Aviso al Operador");

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            RV_SIN_PANTALLA_X("xclip");
        GrillaEnPantalla::SetUp();
    }
    // A stored price of the first row as an exact text ("4321", "21.5").
    QString Precio(const QString& columna) {
        return Moneda::DesdeTexto(proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT ") + columna + kPrimera).toString()).ToString();
    }
};

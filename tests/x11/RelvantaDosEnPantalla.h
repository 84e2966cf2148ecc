// The demo's stored relvanta 00000002 on the shipped program, under each workstation locale: the stored prices of
// its first row read back exactly, and the clipboard tool the boxes' texts are read with checked before use.
#pragma once

#include "GrillaEnPantalla.h"

#include "core/Moneda.h"

#include <QStandardPaths>

#include <signal.h>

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
    // How many rows the relvanta stores.
    int Filas() {
        return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")).toInt();
    }
    // Sends `teclas` at `pausa` ms a key; `detenido`: with the program stopped meanwhile, so that it reads them all
    // at once when it goes on, as a loaded machine has it. False when a key or the stop failed.
    bool Teclear(const QStringList& teclas, int pausa, bool detenido) {
        const auto pid = static_cast<pid_t>(x.Programa().processId());
        if (detenido && ::kill(pid, SIGSTOP) != 0)
            return false;
        const bool enviadas = x.Teclas(teclas, pausa);
        return (!detenido || ::kill(pid, SIGCONT) == 0) && enviadas;
    }
};

#pragma once
// Shared set-up of the framework's database tests: a fresh SQLite database from db/schema.sql plus a
// small fixture, gDatos() connected to it as a given user, prompts scripted, globals reset.
#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

#include <ostream>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace prueba_marco {

// The test program's one application is a QApplication whichever test makes it first: a plain
// QCoreApplication made here would leave the window tests that run after it without one.
inline void Aplicacion() { AplicacionDePrueba(); }

class PruebaMarco : public ::testing::Test {
protected:
    void SetUp() override {
        Aplicacion();
        localeOriginal_ = QLocale();
        RestablecerValoresGlobales();
        FijarNombreEjecutable(QStringLiteral("relvanta"));
        LiberarDatos();
        ServicioMensajes::Guionizar();
    }
    void TearDown() override {
        LiberarDatos();
        LiberarDatosEstadisticas();
        ServicioMensajes::DejarDeGuionizar();
        FijarNombreEjecutable(QString());
        RestablecerValoresGlobales();
        QLocale::setDefault(localeOriginal_);
    }

    // The database of the test: schema plus `fixture` (SQLite text), gDatos() connected as `usuario`.
    void Preparar(const QString& fixture = QString(), const QString& usuario = QStringLiteral("juan")) {
        base_ = std::make_unique<BaseDePrueba>(QStringList{},
                                               fixture.isEmpty() ? QStringList{} : QStringList{fixture});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(base_->Conectar(gDatos(), usuario));
    }

    // Reads through a connection of its own, so the connection under test is left as it is.
    QVariant Valor(const QString& sql, const QVariantList& parametros = {}) const {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(sql, parametros, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    }
    long long Contar(const QString& tablaYCondicion) const {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tablaYCondicion).toLongLong();
    }

    std::unique_ptr<BaseDePrueba> base_;
    QLocale localeOriginal_;
};

}  // namespace prueba_marco

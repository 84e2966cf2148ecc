#pragma once
// The relvanta report's tests: the demo database (plus the fixture texts given), gDatos() connected as
// "demo", the reports' output folder a temporary one, boxes scripted.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/AccesoDatos.h"
#include "components/Reportes.h"
#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "survey/RpRelvanta.h"

namespace prueba_reporte {

inline bool EsPdf(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

class PruebaReporte : public ::testing::Test {
protected:
    explicit PruebaReporte(const QStringList& textos = {})
        : base{{(RutaFuente() + QStringLiteral("/db/demo.sql"))}, textos} {}

    void SetUp() override {
        AplicacionDePrueba();
        ASSERT_TRUE(base.Valida()) << qPrintable(base.Error());
        ASSERT_TRUE(salida.isValid());
        LiberarReportes();
        LiberarDatos();
        ASSERT_TRUE(base.Conectar(gDatos(), QStringLiteral("demo")));
        gCantidadDecimales = QStringLiteral("2");
        gReportes().setCarpetaSalida(salida.path());
        ServicioMensajes::Guionizar();
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ServicioMensajes::DejarDeGuionizar();
        LiberarReportes();
        LiberarDatos();
    }

    // The PDF of relvanta `numero`, prepared as the window prepares it.
    QString Pdf(qint32 numero) {
        PrepararReporteRelvanta(gReportes(), numero);
        const QString ruta = QDir(salida.path()).filePath(QStringLiteral("rp_%1.pdf").arg(numero));
        EXPECT_EQ(gReportes().ExportarPdf(RpRelvanta::Nombre, ruta), ruta) << qPrintable(gReportes().UltimoError());
        EXPECT_TRUE(EsPdf(ruta));
        return ruta;
    }

    BaseDePrueba base;
    QTemporaryDir salida;
};

}  // namespace prueba_reporte

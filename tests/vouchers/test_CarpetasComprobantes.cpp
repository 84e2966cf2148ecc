// The voucher library's folders build on each other in one order: numbering, detail, lots, stock, totals,
// payments. A file includes headers of its own folder and of the folders before it only, so that a change
// in a folder never reaches up (docs/architecture.md, "The voucher folders").
#include "support/RutaFuente.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QStringList kOrden = {QStringLiteral("numbering"), QStringLiteral("detail"), QStringLiteral("lots"),
                            QStringLiteral("stock"),     QStringLiteral("totals"), QStringLiteral("payments")};

// The includes against the order that stand for now, each with its reason. The totals class shows the
// totals dialog (its side of the hand-over), which works on the record the class fills.
const QStringList kExcepciones = {QStringLiteral("totals/clsTotales_Dialogo.cpp -> payments/FrmMvVentasTotales.h")};

}  // namespace

TEST(CarpetasComprobantes, CadaCarpetaIncluyeSoloLasAnteriores) {
    const QDir raiz(RutaFuente() + QStringLiteral("/vouchers"));
    static const QRegularExpression incluye(QStringLiteral(R"re(^\s*#\s*include\s*"vouchers/(\w+)/([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList contra, vistas;
    int archivos = 0;
    QDirIterator it(raiz.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString propia = raiz.relativeFilePath(ruta);   // "detail/ClsCmnCptes_Carga.cpp"
        const int nivel = kOrden.indexOf(propia.section(QLatin1Char('/'), 0, 0));
        EXPECT_GE(nivel, 0) << "a file outside the voucher folders' order: " << propia.toStdString();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        ++archivos;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = incluye.globalMatch(texto); m.hasNext();) {
            const auto c = m.next();
            const int otro = kOrden.indexOf(c.captured(1));
            if (otro >= 0 && otro <= nivel) continue;
            const QString arista = propia + QStringLiteral(" -> ") + c.captured(1) + QLatin1Char('/') + c.captured(2);
            (kExcepciones.contains(arista) ? vistas : contra) << arista;
        }
    }
    EXPECT_GT(archivos, 50);   // the walk found the folders
    EXPECT_TRUE(contra.isEmpty()) << "includes against the order:\n" << contra.join(QLatin1Char('\n')).toStdString();
    // An exception no longer there goes from the list (and from the guide).
    for (const QString& e : kExcepciones)
        EXPECT_TRUE(vistas.contains(e)) << "no longer needed: " << e.toStdString();
}

// The tool bars' pictures against the style's own.
#include "platform/IconosEstandar.h"

#include "support/AplicacionPrueba.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

TEST(IconosEstandar, SonLosMismosPixelesQueLosDelEstiloSinTemaDeIconos) {
    AplicacionDePrueba();
    // With no icon theme the style takes its pictures from Qt's built-in images too.
    const QString tema = QIcon::themeName();
    QIcon::setThemeName(QString());
    for (QStyle::StandardPixmap cual : IconosEstandarPropios()) {
        const QIcon propio = IconoEstandar(cual), delEstilo = QApplication::style()->standardIcon(cual);
        ASSERT_FALSE(propio.isNull()) << cual;
        // Up to the largest a tool button draws on an unscaled screen (larger ones scale from 32, not 128).
        for (int lado : {8, 12, 16, 20, 24, 32}) {
            const QImage a = propio.pixmap(lado).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage b = delEstilo.pixmap(lado).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(a.size(), b.size()) << cual << " at " << lado;
            EXPECT_TRUE(a == b) << cual << " at " << lado;
        }
    }
    // Asked twice, the same icon; one not among them comes from the style.
    EXPECT_EQ(IconoEstandar(QStyle::SP_FileIcon).cacheKey(), IconoEstandar(QStyle::SP_FileIcon).cacheKey());
    EXPECT_FALSE(IconoEstandar(QStyle::SP_MessageBoxWarning).isNull());
    QIcon::setThemeName(tema);
}

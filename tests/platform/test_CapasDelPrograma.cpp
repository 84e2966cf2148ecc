// The program's folders build on each other in one order: core, platform, components, framework, then grid
// and vouchers side by side, survey, app. A file includes headers of its own folder and of the folders before
// it only, and grid/ and vouchers/ never include each other (docs/architecture.md, "Layers"); the core
// includes no header of Qt but Qt Core's and Qt Sql's, so its library links no widget module. The voucher
// library's own subfolders keep an order of their own (tests/vouchers/test_CarpetasComprobantes.cpp).
#include "support/RutaFuente.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Each folder's layer; grid and vouchers share one.
const QHash<QString, int> kCapas = {
    {QStringLiteral("core"), 0},     {QStringLiteral("platform"), 1}, {QStringLiteral("components"), 2},
    {QStringLiteral("framework"), 3}, {QStringLiteral("grid"), 4},    {QStringLiteral("vouchers"), 4},
    {QStringLiteral("survey"), 5},   {QStringLiteral("app"), 6},
};

// Whether a file of folder `de` may include a header of folder `a`.
bool PuedeIncluir(const QString& de, const QString& a) { return de == a || kCapas.value(a) < kCapas.value(de); }

}  // namespace

// The rule itself, on every pair of folders, against the order as the guide writes it.
TEST(CapasDelPrograma, QuienPuedeIncluirAQuien) {
    const QStringList orden = {QStringLiteral("core"),     QStringLiteral("platform"), QStringLiteral("components"),
                               QStringLiteral("framework"), QStringLiteral("grid"),    QStringLiteral("vouchers"),
                               QStringLiteral("survey"),   QStringLiteral("app")};
    for (qsizetype i = 0; i < orden.size(); ++i)
        for (qsizetype j = 0; j < orden.size(); ++j) {
            const bool ladoALado = (orden[i] == u"grid" && orden[j] == u"vouchers") ||
                                   (orden[i] == u"vouchers" && orden[j] == u"grid");
            EXPECT_EQ(PuedeIncluir(orden[i], orden[j]), j <= i && !ladoALado)
                << orden[i].toStdString() << " -> " << orden[j].toStdString();
        }
}

TEST(CapasDelPrograma, CadaCarpetaIncluyeSoloLasAnteriores) {
    const QDir raiz(RutaFuente());
    // Quoted or bracketed: a header of the program is named from the checkout's root.
    static const QRegularExpression incluye(QStringLiteral(R"re(^\s*#\s*include\s*["<]([\w.-]+)/([^">]+)[">])re"),
                                            QRegularExpression::MultilineOption);
    QStringList contra;
    QHash<QString, int> archivos;
    for (auto it = kCapas.cbegin(); it != kCapas.cend(); ++it) {
        const QString propia = it.key();
        QDirIterator recorrido(raiz.filePath(propia), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (recorrido.hasNext()) {
            const QString ruta = recorrido.next();
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
            ++archivos[propia];
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = incluye.globalMatch(texto); m.hasNext();) {
                const auto c = m.next();
                const QString otra = c.captured(1);
                if (!kCapas.contains(otra) || PuedeIncluir(propia, otra))
                    continue;
                contra << raiz.relativeFilePath(ruta) + QStringLiteral(" -> ") + otra + u'/' + c.captured(2);
            }
        }
    }
    // The walk found every folder.
    for (auto it = kCapas.cbegin(); it != kCapas.cend(); ++it)
        EXPECT_GT(archivos.value(it.key()), 0) << it.key().toStdString();
    EXPECT_TRUE(contra.isEmpty()) << "includes against the order:\n" << contra.join(u'\n').toStdString();
}

// The core's Qt headers are Qt Core's and Qt Sql's: a header of Qt Gui, Qt Widgets or any other module (named
// bare, <QColor>, or with its module, <QtGui/QColor>) is against the rule, as is one Qt does not have.
TEST(CapasDelPrograma, ElNucleoSoloIncluyeQtCoreYQtSql) {
    const QDir qt(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    ASSERT_TRUE(qt.exists(QStringLiteral("QtCore/QString"))) << qt.path().toStdString();
    const QStringList permitidos = {QStringLiteral("QtCore"), QStringLiteral("QtSql")};
    static const QRegularExpression incluye(QStringLiteral(R"re(^\s*#\s*include\s*<((?:(Qt\w+)/)?(Q\w*))>)re"),
                                            QRegularExpression::MultilineOption);
    const QDir raiz(RutaFuente());
    QStringList contra;
    int archivos = 0;
    QDirIterator recorrido(raiz.filePath(QStringLiteral("core")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
    while (recorrido.hasNext()) {
        const QString ruta = recorrido.next();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        ++archivos;
        for (auto m = incluye.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
            const auto c = m.next();
            const QString modulo = c.captured(2), nombre = c.captured(3);
            const bool deQt = std::any_of(permitidos.cbegin(), permitidos.cend(), [&](const QString& p) {
                return (modulo.isEmpty() || modulo == p) && qt.exists(p + u'/' + nombre);
            });
            if (!deQt)
                contra << raiz.relativeFilePath(ruta) + QStringLiteral(" -> <") + c.captured(1) + u'>';
        }
    }
    EXPECT_GT(archivos, 0);
    EXPECT_TRUE(contra.isEmpty()) << "headers of Qt outside Qt Core and Qt Sql in the core:\n"
                                  << contra.join(u'\n').toStdString();
}

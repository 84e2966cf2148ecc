// Qt's own texts in Spanish, as the program installs them at its start: a text box's own menu and the file
// dialog the grid's export opens (widgets of Qt's, not the program's).
#include "PruebaVentanas.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/TraduccionesQt.h"
#include "support/Omitir.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects each action's label as the user reads it: separators are skipped, the '&' mnemonic
// marks are removed and anything after a tab is dropped, so "&Copiar\tCtrl+C" gives "Copiar".
QStringList Textos(const QList<QAction*>& acciones) {
    QStringList r;
    for (const QAction* a : acciones)
        if (!a->isSeparator())
            r << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return r;
}

TEST(TraduccionesQt, ElMenuDeUnaCajaYElDialogoDeArchivoHablanCastellano) {
    AplicacionDePrueba();
    // The test is skipped, not failed, when Qt's Spanish catalogue is missing from Qt's own
    // translations directory, since every check below depends on that file.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm")))
        RV_OMITIR_SIN("Qt's Spanish translations (qt6-translations-l10n, installed by scripts/install-deps.sh)");
    ASSERT_TRUE(InstalarTraduccionesQt());
    // A second install still reports success, so calling it again does no harm.
    EXPECT_TRUE(InstalarTraduccionesQt());   // once is enough

    FormularioVB f(nullptr, "frmRelvanta");
    auto* caja = new TextBox(&f, "txtFields");
    caja->Text(QStringLiteral("texto"));
    // Qt builds this menu on request and hands it to the caller, hence the unique_ptr that deletes
    // it at the end of the test.
    std::unique_ptr<QMenu> menu(caja->createStandardContextMenu());
    const QStringList menuCaja = Textos(menu->actions());
    // Each Spanish label must be present and its English counterpart absent, so a half-translated
    // menu fails too.
    for (const char* es : {"Deshacer", "Rehacer", "Cortar", "Copiar", "Pegar", "Seleccionar todo"})
        EXPECT_TRUE(menuCaja.contains(QString::fromUtf8(es))) << es << ": " << menuCaja.join(QStringLiteral(", ")).toStdString();
    for (const char* en : {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"})
        EXPECT_FALSE(menuCaja.contains(QString::fromUtf8(en))) << en;

    // As the export opens it.
    QFileDialog dialogo(nullptr, QStringLiteral("Exportar a Excel"), QString(), QStringLiteral("Libro de Excel (*.xlsx)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // Forces Qt's widget dialog over the platform's native one, because only Qt's own dialog has
    // QLabel and button children that findChildren can read here.
    dialogo.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    QStringList textos;
    // Labels and button texts are gathered with their mnemonic marks removed, so "&Guardar"
    // compares equal to "Guardar".
    for (const QLabel* l : dialogo.findChildren<QLabel*>())
        textos << l->text().remove(QLatin1Char('&'));
    for (const QAbstractButton* b : dialogo.findChildren<QAbstractButton*>())
        textos << b->text().remove(QLatin1Char('&'));
    const QString todo = textos.join(QStringLiteral(" | "));
    for (const char* es : {"Guardar", "Cancelar", "Ver en:", "Nombre de fichero:", "Ficheros de tipo:"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(es))) << es << ": " << todo.toStdString();
    for (const char* en : {"Save", "Cancel", "Look in:", "File name:", "Files of type:"})
        EXPECT_FALSE(textos.contains(QString::fromUtf8(en))) << en << ": " << todo.toStdString();
}

}  // namespace

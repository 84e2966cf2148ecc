// The pick list as a person uses it: the real dialog, driven through the dialog runner.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "platform/Dialogos.h"
#include "core/Errores.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

namespace {

// The ids keep their leading spaces, and every expected value below compares them padded, as in "
// 3"; only the third description contains "norte" in any case, so the filter test can narrow the
// list to exactly one row.
const QString kCajas = QStringLiteral(
    "INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   1','CAJA CENTRAL'), ('   2','CAJA DEPOSITO'), "
    "('   3','Mostrador Norte');");

// These lookups go by object name, so they hold only while the dialog keeps naming its widgets
// txtFiltro, grilla, cmdAceptar and cmdCancelar.
QLineEdit* Filtro(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("txtFiltro")); }
QTableView* Grilla(QDialog& d) { return d.findChild<QTableView*>(QStringLiteral("grilla")); }
void Pulsar(QDialog& d, const char* boton) { d.findChild<QPushButton*>(QString::fromLatin1(boton))->click(); }

// The visible rows, as "col0|col1|...".
QStringList Filas(QDialog& d) {
    QStringList r;
    // Reads the grid's model rather than the query, so after filtering only the remaining rows
    // come back; after "norte" that is the single row "   3|Mostrador Norte".
    QAbstractItemModel* m = Grilla(d)->model();
    for (int f = 0; f < m->rowCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < m->columnCount(); ++c) celdas << m->index(f, c).data().toString();
        r << celdas.join(QLatin1Char('|'));
    }
    return r;
}

// Each test queues a hook that drives the dialog when it opens, calls Mostrar, and then checks
// what the list kept and which dialogs ran.
class ListaSeleccionDialogo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(AplicacionDePrueba(), nullptr);
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(base.Conectar(gDatos()));
        // Clearing the hooks and the run record before each test keeps a hook left over from an
        // earlier test from answering this test's dialog.
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
        // The chosen value is read from this column, which is why ValorElegido returns an IdCajas
        // value even when another column is shown first.
        lista.CampoClave = QStringLiteral("IdCajas");
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        LiberarDatos();
    }
    BaseDePrueba base{{}, {kCajas}};
    ListaSeleccion lista;
};

}  // namespace

TEST_F(ListaSeleccionDialogo, ElFiltroAchicaLaListaYEnterEligeLaFila) {
    QStringList vistas;
    // The hook runs while Mostrar is still inside the dialog, so `vistas` is filled before the
    // expectations below read it.
    EncolarGanchoDialogo([&](QDialog& d) {
        EXPECT_EQ(Filas(d).size(), 3);
        Filtro(d)->setText(QStringLiteral("norte"));
        vistas = Filas(d);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter sent to the filter box accepts the current row; with one row left that is "   3".
        QCoreApplication::sendEvent(Filtro(d), &enter);
    });
    lista.Mostrar(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"));
    EXPECT_EQ(vistas, QStringList{QStringLiteral("   3|Mostrador Norte")});
    EXPECT_EQ(lista.ValorElegido(), QStringLiteral("   3"));
    // A single-choice pick leaves Seleccionados with no value at all.
    EXPECT_FALSE(lista.Seleccionados().has_value());
    EXPECT_EQ(DialogosEjecutados(), std::vector<QString>{QStringLiteral("ListaSeleccion")});
}

TEST_F(ListaSeleccionDialogo, CancelarNoEligeNadaNiTocaLaEleccionAnterior) {
    EncolarGanchoDialogo([](QDialog& d) { Pulsar(d, "cmdAceptar"); });   // the first row is current
    lista.Mostrar(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"));
    EXPECT_EQ(lista.ValorElegido(), QStringLiteral("   1"));

    EncolarGanchoDialogo([](QDialog& d) { Pulsar(d, "cmdCancelar"); });
    lista.Mostrar(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"));
    EXPECT_EQ(lista.ValorElegido(), QString());
    EXPECT_FALSE(lista.Seleccionados().has_value());

    // nobody to answer (offscreen, no hook): cancelled as well
    lista.Mostrar(QStringLiteral("V_TA_Cajas"));
    EXPECT_EQ(lista.ValorElegido(), QString());
}

TEST_F(ListaSeleccionDialogo, EleccionMultipleConLosValoresDelCampoMarcados) {
    lista.MultiSeleccion = true;
    QStringList marcadasAlAbrir;
    EncolarGanchoDialogo([&](QDialog& d) {
        QAbstractItemModel* m = Grilla(d)->model();
        for (int f = 0; f < m->rowCount(); ++f)
            if (m->index(f, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                marcadasAlAbrir << m->index(f, 0).data().toString();
        // uncheck 1, check 2
        m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        Pulsar(d, "cmdAceptar");
    });
    // The last argument marks rows by their field value: "1, 3" arrives checked as "   1" and "
    // 3"; after the hook the checked rows are "   2" and "   3", and ValorElegido equals the first
    // of them, "   2".
    lista.Mostrar(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"), nullptr, {}, {}, {},
                  {}, 1, QStringLiteral("1, 3"));
    EXPECT_EQ(marcadasAlAbrir, (QStringList{QStringLiteral("   1"), QStringLiteral("   3")}));
    ASSERT_TRUE(lista.Seleccionados().has_value());
    EXPECT_EQ(*lista.Seleccionados(), (QStringList{QStringLiteral("   2"), QStringLiteral("   3")}));
    EXPECT_EQ(lista.ValorElegido(), QStringLiteral("   2"));

    // accepted with nothing checked: an empty collection, not a missing one
    EncolarGanchoDialogo([](QDialog& d) { Pulsar(d, "cmdAceptar"); });
    lista.Mostrar(QStringLiteral("V_TA_Cajas"));
    ASSERT_TRUE(lista.Seleccionados().has_value());
    EXPECT_TRUE(lista.Seleccionados()->isEmpty());
    EXPECT_EQ(lista.ValorElegido(), QString());
}

TEST_F(ListaSeleccionDialogo, UnaColeccionDevuelveSusColumnasDeLaFilaElegida) {
    EncolarGanchoDialogo([](QDialog& d) {
        // Making the second row current before accepting is what gives ValorElegido the value "
        // 2".
        Grilla(d)->setCurrentIndex(Grilla(d)->model()->index(1, 0));
        Pulsar(d, "cmdAceptar");
    });
    const QStringList coleccion{QStringLiteral("Descripcion"), QStringLiteral("NoExiste")};
    // The collection names columns to return from the chosen row, in order; a name missing from
    // the result yields an empty string in its place.
    lista.Mostrar(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"), &coleccion);
    EXPECT_EQ(lista.ValorElegido(), QStringLiteral("   2"));
    ASSERT_TRUE(lista.Seleccionados().has_value());
    EXPECT_EQ(*lista.Seleccionados(), (QStringList{QStringLiteral("CAJA DEPOSITO"), QString()}));
}

TEST_F(ListaSeleccionDialogo, UnaTablaDefinidaTomaTituloYCamposDelArchivo) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.qvl"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The record gives a title, the table, and the fields in display order, with the key
        // second.
        f.write(ListaSeleccion::ArmarRegistro(
            {QStringLiteral("CAJAS"), QStringLiteral("V_TA_Cajas"), QStringLiteral("|Descripcion|IdCajas|"), {}}));
    }
    lista.FijarArchivoDefiniciones(ruta);
    lista.ModoDefiniciones = true;
    QString titulo;
    QStringList filas;
    EncolarGanchoDialogo([&](QDialog& d) {
        titulo = d.windowTitle();
        filas = Filas(d);
        Grilla(d)->setCurrentIndex(Grilla(d)->model()->index(2, 0));
        Pulsar(d, "cmdAceptar");
    });
    // The lowercase table name still finds the definition, which supplies the window title and the
    // column order; the descending ORDER BY puts "   3" first, so the third row picked is "   1".
    lista.Mostrar(QStringLiteral("v_ta_cajas"), nullptr, {}, {}, QStringLiteral("ORDER BY IdCajas DESC"));
    EXPECT_EQ(titulo, QStringLiteral("CAJAS"));
    EXPECT_EQ(filas.first(), QStringLiteral("Mostrador Norte|   3"));
    EXPECT_EQ(lista.ValorElegido(), QStringLiteral("   1"));
}

TEST_F(ListaSeleccionDialogo, UnaConsultaQueFallaNoMuestraNada) {
    // Both failures throw before any dialog opens, including a table name carrying a second
    // statement, so nothing is recorded as run and no value is chosen.
    EXPECT_THROW(lista.Mostrar(QStringLiteral("SELECT x FROM NoHayTabla")), ErrorVB);
    EXPECT_THROW(lista.Mostrar(QStringLiteral("V_TA_Cajas; DROP TABLE V_TA_Cajas")), ErrorVB);
    EXPECT_TRUE(DialogosEjecutados().empty());
    EXPECT_EQ(lista.ValorElegido(), QString());
}

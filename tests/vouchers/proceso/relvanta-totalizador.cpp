// A stand-in voucher window for the grid helpers and the control totals on a real screen: the three line
// grids on their tabs, the control-totals grid below them and a status bar. Moving over the article grid
// describes the current line in the status bar; F5 fills the control totals (by category), F6 shows or
// hides the services tab, F7 puts into the second line a quantity beyond the amounts' range (its reading
// fails and the error box asks what to do), Escape ends the program.
//     relvanta-totalizador <database file> <results file>
// After every event it handles, the program rewrites the results file whole, so a test can poll it:
//     fila <current article row>
//     paneles <panel 1>|<panel 2>|<panel 3>|<panel 4>
//     total <col 0>|<col 1>|<col 2>|<background>        (one line per control-totals row after the header)
//     pestana <n> <x> <y>                                (the middle of each tab, in the window's client area)
//     cortado <text>                                     (each caption a person could not read whole)
//     hechos <events handled so far>
#include "ConexionPrueba.h"
#include "VentanaComprobanteEnPantalla.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "platform/ControlesFormulario.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "platform/Pestanas.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace A = GrillaArticulos;

namespace {

struct Ventana : VentanaComprobanteEnPantalla {
    QString salida;
    int hechos = 0;

    void Armar() {
        const char* encabezados[] = {"Descripcion", "Cantidad ITEM'S", "Cantidad"};
        for (int c = 0; c < 3; ++c) {
            MSFlexGrid4->TextMatrix(0, c, QString::fromLatin1(encabezados[c]));
            MSFlexGrid4->ColWidth(c, 2600);
        }
    }

    void Llenar() {
        struct Linea {
            const char* codigo;
            const char* descripcion;
            const char* cantidad;
            const char* stock;
            const char* rubro;
        } lineas[] = {{"A01", "Tornillo", "2", "10", "A"},     {"A02", "Tuerca", "5", "7.5", "B"},
                      {"A03", "Arandela", "1.5", "0", "a"},    {"A04", "Clavo de 2 pulgadas", "4", "12.25", ""},
                      {"A05", "Grampa", "1", "-3", "B"}};
        FlexGrid& g = *MSFlexGrid2;
        g.Rows(1 + static_cast<int>(std::size(lineas)) + 1);
        g.TextMatrix(0, A::Articulo, QStringLiteral("Código"));
        g.TextMatrix(0, A::Descripcion, QStringLiteral("Descripción"));
        g.TextMatrix(0, A::Cantidad, QStringLiteral("Cant."));
        g.ColWidth(A::Descripcion, 3000);
        for (int i = 0; i < static_cast<int>(std::size(lineas)); ++i) {
            g.TextMatrix(i + 1, A::Articulo, QString::fromLatin1(lineas[i].codigo));
            g.TextMatrix(i + 1, A::Descripcion, QString::fromLatin1(lineas[i].descripcion));
            g.TextMatrix(i + 1, A::Cantidad, QString::fromLatin1(lineas[i].cantidad));
            g.TextMatrix(i + 1, A::AuxStockDisponible, QString::fromLatin1(lineas[i].stock));
            g.TextMatrix(i + 1, A::AuxRubroArticulo, QString::fromLatin1(lineas[i].rubro));
        }
        FlexGrid& t = *MSFlexGrid1;
        t.Rows(4);
        t.TextMatrix(1, GrillaTareas::Codigo, QStringLiteral("T1"));
        t.TextMatrix(1, GrillaTareas::Cantidad, QStringLiteral("01:30"));
        t.TextMatrix(2, GrillaTareas::Codigo, QStringLiteral("T2"));
        t.TextMatrix(2, GrillaTareas::Cantidad, QStringLiteral("02:45"));
        MSFlexGrid3->Rows(3);
        MSFlexGrid3->TextMatrix(1, GrillaOtrosConceptos::Detalle, QStringLiteral("Flete"));
    }

    void Escribir() {
        ++hechos;
        QString t = QStringLiteral("fila %1\n").arg(MSFlexGrid2->Row());
        QStringList paneles;
        for (int i = 1; i <= StatusBar1->Panels().Count(); ++i) paneles << StatusBar1->Panels(i).Text();
        t += QStringLiteral("paneles ") + paneles.join(QLatin1Char('|')) + QLatin1Char('\n');
        FlexGrid& z = *MSFlexGrid4;
        const int f0 = z.Row(), c0 = z.Col();
        for (int r = 1; r < z.Rows(); ++r) {
            z.Row(r);
            z.Col(0);
            t += QStringLiteral("total %1|%2|%3|%4\n")
                     .arg(z.TextMatrix(r, 0), z.TextMatrix(r, 1), z.TextMatrix(r, 2))
                     .arg(z.CellBackColor());
        }
        z.Row(f0);
        z.Col(c0);
        QTabBar* barra = SSTab1->tabBar();
        for (int i = 0; i < SSTab1->Tabs(); ++i) {
            if (!SSTab1->TabVisible(i)) continue;
            const QPoint c = barra->mapTo(&forma, barra->tabRect(i).center());
            t += QStringLiteral("pestana %1 %2 %3\n").arg(i).arg(c.x()).arg(c.y());
        }
        for (const QString& c : TextosCortados(&forma)) t += QStringLiteral("cortado ") + c + QLatin1Char('\n');
        t += QStringLiteral("hechos %1\n").arg(hechos);
        EscribirEntero(salida, t);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 3) {
        std::fprintf(stderr, "uso: relvanta-totalizador <base> <resultados>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    Ventana v;
    v.salida = QString::fromLocal8Bit(argv[2]);
    v.Armar();
    v.Llenar();
    ClsCmnCptes cptes;
    // Nothing here lets window events run: keys typed ahead wait their turn in the queue.
    v.MSFlexGrid2->RowColChange = [&] {
        cptes.MuestraDetalleArticulos(*v.MSFlexGrid2, *v.StatusBar1, 4);
        v.Escribir();
    };
    v.SSTab1->Click = [&](int) { v.Escribir(); };
    v.forma.KeyPreview(true);
    v.forma.KeyDown = [&](int& tecla, int) {
        if (tecla == vb::vbKeyF5) {
            cptes.TotalizadorControl(*v.MSFlexGrid1, *v.MSFlexGrid2, *v.MSFlexGrid3, *v.MSFlexGrid4, *v.SSTab1, true,
                                     false);
        } else if (tecla == vb::vbKeyF6) {
            v.SSTab1->TabVisible(0, !v.SSTab1->TabVisible(0));
        } else if (tecla == vb::vbKeyF7) {
            v.MSFlexGrid2->TextMatrix(2, A::Cantidad, QStringLiteral("999999999999999"));
        } else if (tecla == vb::vbKeyEscape) {
            tecla = 0;
            QTimer::singleShot(0, &app, &QApplication::quit);
            return;
        } else {
            return;
        }
        tecla = 0;
        v.Escribir();
    };
    v.forma.Show();
    v.SSTab1->Tab(1);
    v.MSFlexGrid2->SetFocus();
    v.MSFlexGrid2->Row(1);
    cptes.MuestraDetalleArticulos(*v.MSFlexGrid2, *v.StatusBar1, 4);
    QTimer::singleShot(0, [&] { v.Escribir(); });
    return app.exec();
}

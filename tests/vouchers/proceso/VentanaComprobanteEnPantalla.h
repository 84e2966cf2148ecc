#pragma once
// The stand-in voucher window the programs shown on a real screen share: the three line grids on their
// tabs, the control-totals grid below them and a status bar, each grid with one fixed header row and one
// empty line.
#include "platform/BarraEstado.h"
#include "platform/ControlesFormulario.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "vouchers/detail/GrillasDetalleCpte.h"

#include <QVBoxLayout>

struct VentanaComprobanteEnPantalla {
    FormularioVB forma{nullptr, QStringLiteral("FrmComprobante")};
    Pestanas* SSTab1 = nullptr;
    FlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr, *MSFlexGrid3 = nullptr, *MSFlexGrid4 = nullptr;
    BarraEstado* StatusBar1 = nullptr;

    VentanaComprobanteEnPantalla() {
        forma.Caption(QStringLiteral("Comprobante de prueba"));
        forma.resize(900, 640);
        auto* capa = new QVBoxLayout(&forma);
        SSTab1 = new Pestanas(&forma, QStringLiteral("SSTab1"), -1, 3);
        const QString titulos[] = {QStringLiteral("Servicios"), QStringLiteral("Artículos"),
                                   QStringLiteral("Otros Conceptos")};
        // Pointers to the members let one loop fill them in tab order: page 0 gets MSFlexGrid1,
        // page 1 MSFlexGrid2 and page 2 MSFlexGrid3.
        FlexGrid** grillas[] = {&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3};
        for (int i = 0; i < 3; ++i) {
            SSTab1->TabCaption(i, titulos[i]);
            auto* pagina = new QVBoxLayout(SSTab1->Pagina(i));
            *grillas[i] = new FlexGrid(SSTab1->Pagina(i), QStringLiteral("MSFlexGrid%1").arg(i + 1));
            pagina->addWidget(*grillas[i]);
        }
        // Stretch 3 against the totals grid's 2, so the tabs take three fifths of the extra
        // height.
        capa->addWidget(SSTab1, 3);
        MSFlexGrid4 = new FlexGrid(&forma, QStringLiteral("MSFlexGrid4"));
        capa->addWidget(MSFlexGrid4, 2);
        const std::pair<FlexGrid*, int> columnas[] = {{MSFlexGrid1, GrillaTareas::kColumnas},
                                                      {MSFlexGrid2, GrillaArticulos::kColumnas},
                                                      {MSFlexGrid3, GrillaOtrosConceptos::kColumnas},
                                                      {MSFlexGrid4, GrillaTotalizador::kColumnas}};
        // Row 0 becomes the fixed header and row 1 the first editable line.
        for (auto [g, n] : columnas) {
            g->Cols(n);
            g->Rows(2);
            g->FixedRows(1);
            g->FixedCols(0);
        }
        StatusBar1 = new BarraEstado(&forma, QStringLiteral("StatusBar1"));
        // Each of the four panels gets its key, empty text and a width of 3000.
        for (const char* clave : {"MENSAJE", "stock", "Stock", "DETALLE"})
            StatusBar1->Panels().Add(QString::fromLatin1(clave), QString(), 3000);
        capa->addWidget(StatusBar1);
    }
};

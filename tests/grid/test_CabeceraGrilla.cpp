// The grid's header as a clerk pages on: what each page's paint leaves behind stays bounded however long
// the clerk pages, and the header looks as a plain header over the same cells does.
#include "PruebaGrilla.h"

#include "core/Vb.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmapCache>

#include <malloc.h>

using namespace prueba_grilla;

namespace {

// Heap in use: the arenas' blocks in use and the blocks mapped on their own.
qint64 MemoriaEnUso() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<qint64>(m.uordblks + m.hblkhd);
}

class CabeceraGrilla : public PruebaGrilla {
protected:
    void SetUp() override {
        PruebaGrilla::SetUp();
        QPixmapCache::clear();
        // The survey window's grid size.
        G().resize(676, 311);
        G().show();
        Cargar();
        // Ordered by brand: its header cell carries the order's colour, the others the fixed cells' own.
        Grilla().Col(3);
        G().ImgOrdenAsc_Click();
    }
    void TearDown() override {
        QPixmapCache::clear();
        PruebaGrilla::TearDown();
    }

    // The next page (the first after the last), loaded and painted as the clerk sees it.
    void OtraPagina() {
        int p = G().PaginaActual() % G().UltimaPagina() + 1;
        G().CargarPagina(p);
        G().repaint();
        QCoreApplication::processEvents();
    }
};

// The heap in use after N pages more and after 2N: the second N pages leave nothing of note. Each page's
// header paint used to leave about 5 KB in the style's cache for good (a palette changed afresh per paint).
TEST_F(CabeceraGrilla, PaginarNoAcumulaMemoria) {
    constexpr int kPaginas = 150;
    // What the first pages set up once (fonts, the style's drawings of each section size) is set up.
    for (int i = 0; i < 30; ++i)
        OtraPagina();
    const qint64 antes = MemoriaEnUso();
    for (int i = 0; i < kPaginas; ++i)
        OtraPagina();
    const qint64 enMedio = MemoriaEnUso();
    for (int i = 0; i < kPaginas; ++i)
        OtraPagina();
    const qint64 despues = MemoriaEnUso();
    EXPECT_LT(despues - enMedio, 192 * 1024) << "first " << kPaginas << " pages: " << (enMedio - antes) << " bytes, next "
                                             << kPaginas << ": " << (despues - enMedio) << " bytes";
}

// The grid's headers, the order's colour included, drawn as plain headers over the same cells draw them.
TEST_F(CabeceraGrilla, SeVeComoUnaCabeceraComun) {
    QTableView* vista = Grilla().Vista();
    QTableView comun;
    comun.setFont(vista->font());
    comun.setModel(vista->model());
    comun.resize(vista->size());
    for (QHeaderView* h : {comun.horizontalHeader(), comun.verticalHeader()}) {
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        h->setHighlightSections(false);
        h->setMinimumSectionSize(1);
    }
    for (int c = 0; c < vista->model()->columnCount(); ++c)
        comun.horizontalHeader()->resizeSection(c, vista->horizontalHeader()->sectionSize(c));
    for (int r = 0; r < vista->model()->rowCount(); ++r)
        comun.verticalHeader()->resizeSection(r, vista->verticalHeader()->sectionSize(r));
    comun.verticalHeader()->setFixedWidth(vista->verticalHeader()->width());
    comun.show();
    QCoreApplication::processEvents();
    Grilla().Row(0);
    Grilla().Col(3);
    ASSERT_EQ(Grilla().CellBackColor(), vb::RGB(217, 246, 210));   // the brand order's colour
    for (int vez = 0; vez < 2; ++vez) {   // the second time from the palettes kept
        const QImage propia = vista->horizontalHeader()->grab().toImage();
        const QImage plana = comun.horizontalHeader()->grab().toImage();
        ASSERT_FALSE(propia.isNull());
        EXPECT_EQ(propia, plana) << "horizontal header, paint " << vez + 1;
        EXPECT_EQ(vista->verticalHeader()->grab().toImage(), comun.verticalHeader()->grab().toImage())
            << "vertical header, paint " << vez + 1;
    }
}

}  // namespace

// The totals class hands its sums to the totals dialog and takes the accepted values back: what the dialog
// is given and when it loads, the user's discount right, the supplier's purchase discounts, the dialog
// cancelled, accepted, kept with its payment rows and shown again. The dialog is the real one, driven
// while it is shown modal; the database is a fresh one with the fixtures.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "components/CamposFormulario.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Pestanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <functional>

namespace {

namespace A = GrillaArticulos;
using Dialogo = FrmMvVentasTotales;

class EntregaTotales : public ArnesComprobante {
protected:
    void TearDown() override {
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }
    void Abrir(const QStringList& textos = {}, const QString& usuario = QStringLiteral("prueba")) {
        ASSERT_NO_FATAL_FAILURE(
            Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}, textos, usuario));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(50);
    }
    void Lineas(std::vector<Celdas> lineas) { CargarArticulos(lineas); }
    static Celdas Articulo(const char* precio, const char* tasa = "", const char* exento = "") {
        return {{A::Articulo, "A1"}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, precio}, {A::AuxTasaIVA, tasa},
                {A::AuxEsExento, exento}};
    }
    // Totalizar with the dialog: `mientras` runs while it is shown (nothing: the window is closed without
    // an answer). Without display no dialog is shown.
    void Totalizar(const std::function<void(Dialogo&)>& mientras, const QString& letra = QStringLiteral("A"),
                   bool muestra = true, const QString& proveedor = QStringLiteral("NOENVIADO"),
                   const QString& condicion = QString()) {
        mostrado = nullptr;
        if (muestra)
            EncolarGanchoDialogo([this, mientras](QDialog& q) {
                auto& d = dynamic_cast<Dialogo&>(q);
                mostrado = &d;
                if (mientras)
                    mientras(d);
            });
        Totales().Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), letra, false, false,
                            false, muestra, proveedor, condicion, false, QString(), QString(), false,
                            QStringLiteral("FC"), QStringLiteral("0001"));
    }
    static void Tecla(Dialogo& d, int tecla) {
        int k = tecla;
        d.Form_KeyDown(k, 0);
    }
    static void Escribir(Dialogo& d, const char* campo, const char* texto) {
        TextBox& t = d.Campo(QString::fromLatin1(campo));
        t.Text(QString::fromLatin1(texto));
        d.CampoValida(t);
    }
    Dialogo* mostrado = nullptr;
};

// What the dialog is handed is what the class holds, four decimals, on every letter (never the
// workstation's currency digits): the dialog takes its parts from it and shows them with the configured
// decimals; the sums by kind of line pass as they are. A line of 100.0125 charges 100.01 where it shows no
// VAT; on letter B its price with VAT, 121.0151, charges 121.02, whose net taken apart is 100.0165.
TEST_F(EntregaTotales, LosImportesPasanComoLosTieneLaClase) {
    struct Caso {
        const char* letra;
        const char* neto;
    } casos[] = {{"b", "100.0165"}, {"B", "100.0165"}, {"A", "100.01"}, {"C", "100.01"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Lineas({Articulo("100.0125")});
        Moneda neto1, insumos;
        Totalizar([&](Dialogo& d) {
            neto1 = d.Registro().pNetoGravado1;
            insumos = d.Registro().pNetoGravadoInsumos;
        }, QString::fromLatin1(c.letra));
        EXPECT_EQ(neto1, M(c.neto));
        EXPECT_EQ(insumos, M(c.neto));
        TearDown();
        SetUp();
    }
}

// An order amount below 0: without display the dialog gets 0; shown, it gets the amount just before the
// display, and so does pTotal, which the load's recomputation then replaces unless the dialog had loaded
// earlier (the user's discount right touches it first).
TEST_F(EntregaTotales, ImporteDeComandaNegativoYElMomentoDeLaCarga) {
    struct Caso {
        const char* usuario;
        bool muestra;
        const char* comanda;   // pTotalCobrarComanda seen
        const char* total;     // pTotal seen while shown
        bool yaPaso;
    } casos[] = {
        {"nulo", false, "0", nullptr, false},     // no display: never set below 0
        {"nulo", true, "-50", "121", false},      // loads at the display: YaPaso cleared, total recomputed
        {"prueba", true, "-50", "-50", true},     // loaded by the lock: the members set after it stay
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + (c.muestra ? " con display" : " sin display"));
        ASSERT_NO_FATAL_FAILURE(Abrir({}, QString::fromLatin1(c.usuario)));
        Lineas({Articulo("100")});
        Totales().mTotalCobrarComanda = M("-50");
        Totales().mNoMostrarMediosDePago = true;
        Moneda comanda, total;
        bool yaPaso = false;
        Totalizar([&](Dialogo& d) {
            comanda = d.Registro().pTotalCobrarComanda;
            total = d.Registro().pTotal;
            yaPaso = d.Registro().YaPaso;
            Tecla(d, vb::vbKeyF2);
        }, QStringLiteral("A"), c.muestra);
        if (c.muestra) {
            ASSERT_NE(mostrado, nullptr);
            EXPECT_EQ(comanda, M(c.comanda));
            EXPECT_EQ(total, M(c.total));
            EXPECT_EQ(yaPaso, c.yaPaso);
        } else {
            EXPECT_EQ(Totales().mRegistro.pTotalCobrarComanda, M(c.comanda));
        }
        EXPECT_TRUE(Totales().Aceptar);
        EXPECT_EQ(Totales().mTotal, M("121"));
        TearDown();
        SetUp();
    }
}

// The user's discount right opens or locks every discount, rate and total box of a sale; a user without
// a row or with no value leaves them as the dialog has them (open).
TEST_F(EntregaTotales, ElDerechoDeDescuentoBloqueaDescuentosTasasYTotal) {
    const char* cajas[] = {"PorcentDescuento",  "ImpDescuento",      "AlicIva",           "AlicIVARec",
                           "AlicIVA2",          "AlicIVA3",          "PorcentDescuento1", "PorcentDescuento2",
                           "PorcentDescuento3", "TOTAL"};
    struct Caso {
        const char* usuario;
        bool abiertas;
    } casos[] = {{"sindto", false}, {"prueba", true}, {"nulo", true}, {"otro", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        ASSERT_NO_FATAL_FAILURE(Abrir({}, QString::fromLatin1(c.usuario)));
        Lineas({Articulo("100")});
        std::vector<bool> estado;
        bool descuentos = false;
        Totalizar([&](Dialogo& d) {
            for (const char* caja : cajas) estado.push_back(d.Campo(QString::fromLatin1(caja)).Enabled());
            descuentos = d.TxtTot_Descuentos->Enabled();
            // Parcial is the dialog's own: closed on a sale whatever the right.
            EXPECT_FALSE(d.Campo(QStringLiteral("Parcial")).Enabled());
        });
        ASSERT_EQ(estado.size(), std::size(cajas));
        for (size_t i = 0; i < estado.size(); ++i) EXPECT_EQ(estado[i], c.abiertas) << cajas[i];
        EXPECT_EQ(descuentos, c.abiertas);
        TearDown();
        SetUp();
    }
}

// A purchase whose supplier has a purchase condition: its percentages reach the dialog and stay in the
// class; a condition without a row leaves the class's percentages as they were.
TEST_F(EntregaTotales, DescuentosDeLaCondicionDeCompra) {
    // Only a purchase from a named supplier, under a condition, with the chained purchase discounts
    // switched on, reads the condition (a condition without a row hands on the class's own rates). Any
    // other hands the dialog none: it shows its own, and an accept reads those back.
    struct Caso {
        const char* condicion;
        double esperado1, esperado2;
        const char* multiples = "SI";
        const char* proveedor = "P01";
    } casos[] = {{"2", 5, 2.5},         {" 2 ", 5, 2.5},       {"9", 7, 0},           {"2", 5, 2.5, "si"},
                 {"2", 0, 0, "NO"},     {"2", 0, 0, ""},       {"2", 0, 0, "SI", "NOENVIADO"},
                 {"  ", 0, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.condicion) + " " + c.multiples + " " + c.proveedor);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Configurar(QStringLiteral("UsaMultiplesDescuentosCompras"), QString::fromLatin1(c.multiples));
        Lineas({Articulo("1000")});
        Totales().mEsProveedores = true;
        Totales().mNoMostrarMediosDePago = true;
        Totales().MPorcMDescuento1 = 7;
        double d1 = -1, d2 = -1;
        Totalizar([&](Dialogo& d) {
            d1 = d.Registro().PorcMDescuento1;
            d2 = d.Registro().PorcMDescuento2;
            Tecla(d, vb::vbKeyF2);
        }, QStringLiteral("A"), true, QString::fromLatin1(c.proveedor), QString::fromLatin1(c.condicion));
        EXPECT_EQ(d1, c.esperado1);
        EXPECT_EQ(d2, c.esperado2);
        EXPECT_TRUE(Totales().Aceptar);
        EXPECT_EQ(Totales().MPorcMDescuento1, c.esperado1);
        EXPECT_EQ(Totales().MPorcMDescuento2, c.esperado2);
        if (c.esperado1 == 5) {
            EXPECT_EQ(Totales().MImpMDescuento1, M("50"));   // 5 % of 1000, chained by the dialog
        }
        TearDown();
        SetUp();
    }
}

// A purchase shown in the dialog: the first rate goes as plain text into the member and its box. When
// the lines have no rate, the member reads "0" until the load puts the configured rate in, after which
// the box still receives the plain "0". Without display the rate stays formatted.
TEST_F(EntregaTotales, TasaDeCompraComoTextoPlano) {
    struct Caso {
        const char* nombre;
        bool proveedor, muestra;
        Celdas linea;
        const char* miembro;
        const char* caja;
    } casos[] = {
        {"compra a 21", true, true, Articulo("100"), "21", "21"},
        {"compra a 10.5", true, true, Articulo("100", "10.5"), "10.5", "10.5"},
        {"compra exenta: la carga pone PIVA", true, true, Articulo("100", "", "-1"), "21", "0"},
        {"venta exenta: la carga pone PIVA", false, true, Articulo("100", "", "-1"), "21", "21.00"},
        {"compra sin display", true, false, Articulo("100"), "21.00", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir({}, QStringLiteral("nulo")));
        Lineas({c.linea});
        Totales().mEsProveedores = c.proveedor;
        Totales().mNoMostrarMediosDePago = true;
        QString miembro, caja;
        Totalizar([&](Dialogo& d) {
            miembro = d.Registro().pAlicIVA;
            caja = d.Campo(QStringLiteral("AlicIva")).Text();
        }, QStringLiteral("A"), c.muestra);
        if (c.muestra) {
            EXPECT_EQ(miembro, QString::fromLatin1(c.miembro));
            EXPECT_EQ(caja, QString::fromLatin1(c.caja));
        } else {
            EXPECT_EQ(Totales().mAlicIVA, QString::fromLatin1(c.miembro));
        }
        TearDown();
        SetUp();
    }
}

// A cancelled display: nothing is read back, Aceptar is false, the dialog is released.
TEST_F(EntregaTotales, UnaCancelacionNoDevuelveNadaYLiberaElDialogo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totales().mImporteIVA = M("999");
    Totales().mDescuento = 3;
    Totalizar([&](Dialogo& d) {
        Escribir(d, "PorcentDescuento", "10");
        Tecla(d, vb::vbKeyEscape);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_NE(mostrado, nullptr);
    EXPECT_FALSE(Totales().Aceptar);
    EXPECT_EQ(Totales().mImporteIVA, M("999"));
    EXPECT_EQ(Totales().mDescuento, 3);
    EXPECT_FALSE(Totales().mTienePagos);
    EXPECT_FALSE(Totales().FrmMvVTotales);
}

// A kept dialog closed by the window's own close box: its last accept does not count for this display.
TEST_F(EntregaTotales, CerrarSinRespuestaNoEsAceptar) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totalizar([&](Dialogo& d) {
        d.txtEdit2->Visible(false);   // the editor opened on load, closed: the cells are set directly
        d.MSFlexGrid2->TextMatrix(1, 0, QStringLiteral("EF"));
        d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("121"));   // a row with an account pays something
        Tecla(d, vb::vbKeyF2);
    });
    ASSERT_TRUE(Totales().Aceptar);
    ASSERT_TRUE(Totales().FrmMvVTotales);
    Totales().mImporteIVA = M("999");
    Totalizar([&](Dialogo&) {});
    EXPECT_FALSE(Totales().Aceptar);
    EXPECT_EQ(Totales().mImporteIVA, M("999"));
    EXPECT_TRUE(Totales().FrmMvVTotales);
}

// Accepted with a payment row: the dialog stays, hidden, held by the class; the next call shows the same
// dialog with that row and the totals of the lines as they are now; a cancel then keeps it and its rows.
// An empty discounts box is read as 0.
TEST_F(EntregaTotales, UnDialogoConPagosSeGuardaYSeMuestraDeNuevo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totalizar([&](Dialogo& d) {
        EXPECT_EQ(d.SSTab1->Tab(), 1);
        d.TxtTot_Descuentos->Text(QString());
        d.txtEdit2->Visible(false);   // the editor opened on load, closed: the cells are set directly
        d.MSFlexGrid2->TextMatrix(1, 0, QStringLiteral("EF"));
        d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("121"));
        Tecla(d, vb::vbKeyF2);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_NE(mostrado, nullptr);
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_TRUE(Totales().mTienePagos);
    EXPECT_EQ(Totales().mTotal, M("121"));
    EXPECT_EQ(Totales().mTotalDescuentos, Moneda());
    ASSERT_TRUE(Totales().FrmMvVTotales);
    Dialogo* primero = Totales().FrmMvVTotales.get();
    EXPECT_EQ(primero, mostrado);
    // Read from the record: no box of the dialog is written by the hand-over.
    EXPECT_EQ(primero->TxtTot_Descuentos->Text(), QString());
    EXPECT_FALSE(primero->isVisible());

    // The lines change: the kept dialog shows the new totals, with its row.
    Lineas({Articulo("200")});
    QString total, fila;
    Totalizar([&](Dialogo& d) {
        total = d.Campo(QStringLiteral("TOTAL")).Text();
        fila = d.MSFlexGrid2->TextMatrix(1, 0);
        Tecla(d, vb::vbKeyF2);
    });
    EXPECT_EQ(mostrado, primero);
    EXPECT_EQ(total, QStringLiteral("242.00"));
    EXPECT_EQ(fila, QStringLiteral("EF"));
    EXPECT_EQ(Totales().mTotal, M("242"));
    ASSERT_EQ(Totales().FrmMvVTotales.get(), primero);

    // Cancelled now: nothing read back, and the dialog with its accepted rows stays.
    Lineas({Articulo("300")});
    Totalizar([&](Dialogo& d) { Tecla(d, vb::vbKeyEscape); });
    EXPECT_EQ(mostrado, primero);
    EXPECT_FALSE(Totales().Aceptar);
    EXPECT_EQ(Totales().mTotal, M("363"));   // the totals pass, as before any dialog
    EXPECT_TRUE(Totales().mTienePagos);
    ASSERT_EQ(Totales().FrmMvVTotales.get(), primero);
    EXPECT_EQ(primero->MSFlexGrid2->TextMatrix(1, 0), QStringLiteral("EF"));

    // Without display the kept dialog is refreshed and stays too.
    Totalizar({}, QStringLiteral("A"), false);
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_EQ(Totales().FrmMvVTotales.get(), primero);
    EXPECT_EQ(primero->Campo(QStringLiteral("TOTAL")).Text(), QStringLiteral("363.00"));
}

// The whole balance granted as a discount on collection, with no row left: the first F2 on the payment tab
// accepts, and the class holds it as the discount it is (collected the discount, discounts granted the
// same) with the dialog that holds it; shown again, the discount is there.
TEST_F(EntregaTotales, UnDescuentoDeTodoElSaldoSeEntregaComoDescuento) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totalizar([&](Dialogo& d) {
        EXPECT_EQ(d.SSTab1->Tab(), 1);
        d.txtEdit2->Visible(false);   // the editor opened on load, closed: the proposal deleted as Delete does
        d.PagoCpteMPVaciaLinea(1);
        d.TxtTot_Descuentos->Text(QStringLiteral("121"));
        d.ObtieneTotales();
        Tecla(d, vb::vbKeyF2);
        EXPECT_FALSE(d.isVisible()) << TextosMostrados().join(" / ").toStdString();
    });
    EXPECT_EQ(TextosMostrados(), QStringList());
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_EQ(Totales().mTotalDescuentos, M("121"));
    EXPECT_EQ(Totales().mTotalCobrado, M("121"));
    EXPECT_EQ(Totales().mTotalAnticipo, Moneda());
    EXPECT_TRUE(Totales().mTienePagos);
    ASSERT_TRUE(Totales().FrmMvVTotales);
    QString descuentos;
    Totalizar([&](Dialogo& d) {
        descuentos = d.TxtTot_Descuentos->Text();
        Tecla(d, vb::vbKeyF2);
    });
    EXPECT_EQ(descuentos, QStringLiteral("121"));
    EXPECT_EQ(Totales().mTotalDescuentos, M("121"));
}

// Accepted without payment rows: the dialog is released; shown again, a new one loads.
TEST_F(EntregaTotales, SinPagosElDialogoSeLiberaYOtroSeCarga) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totales().mNoMostrarMediosDePago = true;
    Totalizar([&](Dialogo& d) {
        Escribir(d, "PorcentDescuento", "10");
        Tecla(d, vb::vbKeyF2);
    });
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_FALSE(Totales().mTienePagos);
    EXPECT_FALSE(Totales().FrmMvVTotales);
    EXPECT_EQ(Totales().mDescuento, 10);
    EXPECT_EQ(Totales().mImporteDescuento, M("10"));
    EXPECT_EQ(Totales().mTotal, M("108.90"));
    bool cargadoAlMostrar = false;
    Totalizar([&](Dialogo& d) {
        cargadoAlMostrar = d.Cargado();
        EXPECT_EQ(d.Campo(QStringLiteral("PorcentDescuento")).Text(), QStringLiteral("10.00"));
        Tecla(d, vb::vbKeyEscape);
    });
    EXPECT_TRUE(cargadoAlMostrar);
    EXPECT_FALSE(Totales().FrmMvVTotales);
}

// The totals tab hidden: only the payment tab is shown, its totals prepared before the display.
TEST_F(EntregaTotales, ConLosTotalesOcultosSoloSeVeLaPestanaDePagos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totales().mOcultarTotales = true;
    bool totalesVisibles = true;
    QString debitos;
    Totalizar([&](Dialogo& d) {
        totalesVisibles = d.SSTab1->TabVisible(0);
        debitos = d.TxtTot_Debitos->Text();
        Tecla(d, vb::vbKeyEscape);
    });
    EXPECT_FALSE(totalesVisibles);
    EXPECT_EQ(debitos, QStringLiteral("121.00"));
}

// A kept dialog shown again with the totals tab hidden: its payment grid is not laid out anew.
TEST_F(EntregaTotales, ConLosTotalesOcultosUnDialogoGuardadoConservaSusPagos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Lineas({Articulo("100")});
    Totalizar([&](Dialogo& d) {
        d.txtEdit2->Visible(false);   // the editor opened on load, closed: the cells are set directly
        d.MSFlexGrid2->TextMatrix(1, 0, QStringLiteral("EF"));
        d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("121"));   // a row with an account pays something
        Tecla(d, vb::vbKeyF2);
    });
    ASSERT_TRUE(Totales().mTienePagos);
    Totales().mOcultarTotales = true;
    QString fila;
    Totalizar([&](Dialogo& d) {
        fila = d.MSFlexGrid2->TextMatrix(1, 0);
        Tecla(d, vb::vbKeyF2);
    });
    EXPECT_EQ(fila, QStringLiteral("EF"));
    EXPECT_TRUE(Totales().mTienePagos);
}

}  // namespace

// The load-filter dialog driven as a person uses it, offscreen, through the dialog runner: its layout,
// typing codes, the F5 pick lists (scripted), accepting, cancelling, the close box, and the selection
// built from what it hands back, run on the demo database.
#include "PruebaFiltrosCarga.h"

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "core/Recordset.h"
#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "platform/PruebaVentanas.h"
#include "support/BaseDePrueba.h"
#include "survey/FrmFiltrosCarga.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <memory>

using namespace prueba_filtros;

namespace {

// Keeps the given order, so each expected filter list is compared code by code and position by
// position against what the dialog hands back.
QStringList Lista(std::initializer_list<const char*> codigos) {
    QStringList r;
    for (const char* c : codigos)
        r << QString::fromUtf8(c);
    return r;
}

// What a scripted pick list saw.
struct VistaLista {
    // Stays -1 when the scripted list never runs, so a test can tell a list that never opened from
    // one that opened empty.
    int filas = -1;
    QStringList claves;      // every key offered (trimmed), in list order
    QStringList marcadas;    // keys checked when it opened
    QString campoClave;
    QString titulo;          // the list's window title
    bool multiple = false;
};

// A pick-list script: records what the list shows, checks the rows whose key (trimmed) is in `marcar`,
// unchecks the others, and accepts (or cancels).
GanchoDialogo GuionLista(VistaLista* vista, QStringList marcar, bool aceptar = true) {
    // Captures `vista` by pointer and `marcar` by value; the returned hook runs on the pick-list
    // dialog once that dialog is showing.
    return [vista, marcar, aceptar](QDialog& d) {
        auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
        ASSERT_NE(grilla, nullptr);
        QAbstractItemModel* m = grilla->model();
        // Picks the column whose horizontal header matches the shared lookup's CampoClave,
        // ignoring case (for example "IDFAMILIA" against "IdFamilia"), and falls back to column 0
        // when no header matches.
        const int colClave = std::max(0, [&] {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString().compare(gConsultas().CampoClave, Qt::CaseInsensitive) == 0)
                    return c;
            return 0;
        }());
        // `vista` may be null, as for the cancelled list, and then the script only checks rows and
        // presses a button.
        if (vista) {
            vista->filas = m->rowCount();
            vista->titulo = d.windowTitle();
            vista->campoClave = gConsultas().CampoClave;
            vista->multiple = gConsultas().MultiSeleccion;
        }
        for (int f = 0; f < m->rowCount(); ++f) {
            // Trimmed so keys padded with blanks compare equal to the plain codes in `marcar`.
            const QString clave = m->index(f, colClave).data().toString().trimmed();
            if (vista) {
                vista->claves << clave;
                // The row's check state is read before this row is rewritten, so `marcadas` holds
                // what was checked when the list opened.
                if (m->index(f, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                    vista->marcadas << clave;
            }
            // Every row is set: rows whose key is in `marcar` are checked and all others are
            // unchecked, so the outcome depends only on `marcar`; an empty `marcar` leaves nothing
            // checked.
            m->setData(m->index(f, 0), marcar.contains(clave) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
        // The button is found by its object name; clicking either one closes the list.
        d.findChild<QPushButton*>(aceptar ? QStringLiteral("cmdAceptar") : QStringLiteral("cmdCancelar"))->click();
    };
}

// Runs the SQL built from the filter for the single price list `lista`, collects each trimmed
// IdArticulo and sorts the result, so the expected lists do not depend on the query's row order.
QStringList CodigosSeleccion(AccesoDatos& datos, const FiltroCarga& f, const QString& lista = QStringLiteral("0001")) {
    Recordset rs;
    datos.ObtenerRecordset(SqlArticulosFiltroCarga(f, {lista}), rs);
    QStringList r;
    for (; rs.HayFila(); rs.MoveNext())
        r << rs.Texto(QStringLiteral("IdArticulo")).trimmed();
    std::sort(r.begin(), r.end());
    return r;
}

// Adds the modal runner and the typing helpers to the load-filter fixture.
class DialogoFiltrosCarga : public PruebaFiltrosCarga {
protected:
    // Shows the dialog modal with `guion` run on it once it is showing and active; the Show result.
    static int Ejecutar(FrmFiltrosCarga& d, const std::function<void(FrmFiltrosCarga&)>& guion) {
        // The hook is queued before Show because a modal Show does not return until the dialog is
        // closed.
        EncolarGanchoDialogo(Guion(guion));
        return d.Show(vb::vbModal);
    }
    static GanchoDialogo Guion(std::function<void(FrmFiltrosCarga&)> guion) {
        // The hook only ever runs on a FrmFiltrosCarga; activating it and pumping events first
        // lets focus and keystrokes reach the dialog before the script starts typing.
        return [guion](QDialog& q) {
            auto& f = static_cast<FrmFiltrosCarga&>(q);
            QApplication::setActiveWindow(&f);
            DoEvents();
            guion(f);
        };
    }

    // Types the text into a field as keys, the field first given the focus.
    static void Escribir(FrmFiltrosCarga& f, int campo, const QString& texto) {
        f.txtFields(campo).SetFocus();
        prueba::Escribir(texto);
    }

    // Returns the application-wide focus widget, which the tests compare against field and button
    // addresses.
    static QWidget* Foco() { return QApplication::focusWidget(); }
};

// One row of the design table: a control's name, its array index, caption, position, size and
// visibility.
struct Colocacion {
    const char* nombre;
    int indice;        // -1 when not in the array
    const char* caption;
    int left, top, width, height;
    bool visible;
};

}  // namespace

// Checks the form and every control against the design values, each within 20 units.
TEST_F(DialogoFiltrosCarga, ControlesComoSeDisenaron) {
    FrmFiltrosCarga f;
    f.Cargar();
    EXPECT_EQ(f.objectName(), QStringLiteral("FrmFiltrosCarga"));
    EXPECT_EQ(f.Caption(), QStringLiteral("Filtros de Carga"));
    EXPECT_TRUE(f.KeyPreview());
    EXPECT_EQ(f.BorderStyle(), vb::vbFixedSingle);
    EXPECT_NEAR(f.Width(), 3810, 20);
    EXPECT_NEAR(f.Height(), 2910, 20);

    const Colocacion controles[] = {
        {"Label1", -1, " Familia:", 45, 135, 900, 315, true},
        {"txtFields", 0, "", 960, 135, 2790, 315, true},
        {"Label2", -1, " Marca:", 45, 540, 900, 315, true},
        {"txtFields", 1, "", 960, 540, 2790, 315, true},
        {"Label3", -1, " Proveedor:", 45, 945, 900, 315, true},
        {"txtFields", 2, "", 960, 945, 2790, 315, true},
        {"Label4", -1, " Rubro:", 45, 1320, 900, 315, true},
        {"txtFields", 3, "", 960, 1320, 2790, 315, true},
        {"lblArt", -1, " Artículos:", 45, 1695, 900, 315, false},
        {"txtFields", 5, "", 960, 1695, 2790, 315, false},
        {"FrmEspecial", -1, "Filtros de Carga", 15, 30, 3795, 945, false},
        {"lblEspecial", -1, "IdForm Toma de Stock:", 150, 345, 2940, 285, true},
        {"txtFields", 4, "", 150, 585, 3480, 285, true},
        {"cmdAceptar", -1, "&Aceptar", 75, 2025, 1230, 885, true},
        {"cmdConsultar", -1, "&Consultar", 1290, 2025, 1230, 885, true},
        {"cmdCancelar", -1, "&Cancelar", 2505, 2025, 1230, 885, true},
        {"cmdFiltrosFlias", -1, "&Proponer Familias", 75, 2940, 3660, 285, false},
    };
    for (const Colocacion& c : controles) {
        SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(c.indice));
        // An index of -1 looks up a control that is not part of an array.
        ControlVB* ctl = f.Control(QString::fromLatin1(c.nombre), c.indice);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->Visible(), c.visible);
        EXPECT_NEAR(ctl->Left(), c.left, 20);
        EXPECT_NEAR(ctl->Top(), c.top, 20);
        EXPECT_NEAR(ctl->Width(), c.width, 20);
        EXPECT_NEAR(ctl->Height(), c.height, 20);
        // Only labels, buttons and frames have their caption read, so text fields are expected
        // with an empty caption.
        QString caption;
        if (auto* l = dynamic_cast<Label*>(ctl))
            caption = l->Caption();
        else if (auto* b = dynamic_cast<CommandButton*>(ctl))
            caption = b->Caption();
        else if (auto* m = dynamic_cast<Frame*>(ctl))
            caption = m->Caption();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        // Every label except lblEspecial is expected to have border style 1.
        if (auto* l = dynamic_cast<Label*>(ctl); l && c.nombre != std::string("lblEspecial")) {
            EXPECT_EQ(l->BorderStyle(), 1);
        }
    }
    // The special field lies in the frame; fields found by their data field, lookups by their Tag.
    EXPECT_EQ(f.txtFields(FrmFiltrosCarga::kEspecial).parentWidget(), f.FrmEspecial);
    // Each pair is the data-field name and the Tag of text field 0 to 5, matched exactly with
    // their mixed case; the special field has an empty Tag.
    const char* campos[][2] = {{"familias", "FAMILIAS"}, {"MARCAS", "MARCAS"}, {"Proveedores", "PROVEEDORES"},
                               {"rubros", "RUBROS"}, {"especial", ""}, {"Articulos", "ARTICULOS"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.txtFields.IndicePorDataField(QString::fromLatin1(campos[i][0])), i);
        EXPECT_EQ(f.txtFields(i).Tag(), QString::fromLatin1(campos[i][1]));
    }
}

// Flags set before Show decide which optional parts appear, where the first focus goes and how
// tall the window is.
TEST_F(DialogoFiltrosCarga, LosIndicadoresDelLlamadorArmanLaVentanaAlCargar) {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    f.FiltroEspecial = true;
    f.EspecialName = QStringLiteral("V_MA_ARTICULOS.PRECIO1");
    f.FiltroArticulos = true;
    bool visto = false;
    int altoConBoton = 0, altoSinBoton = 0;
    // The height is read inside the hook because the window only takes its size while it is shown.
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        visto = true;
        altoConBoton = d.Height();
        EXPECT_TRUE(d.cmdFiltrosFlias->Visible());
        // The family button must end inside the client area, so the window has grown to hold it.
        EXPECT_LE(d.cmdFiltrosFlias->Top() + d.cmdFiltrosFlias->Height(), d.ScaleHeight());
        EXPECT_TRUE(d.FrmEspecial->Visible());
        EXPECT_NEAR(d.FrmEspecial->Height(), 1635, 20);
        EXPECT_TRUE(d.lblArt->Visible());
        EXPECT_TRUE(d.txtFields(FrmFiltrosCarga::kArticulos).Visible());
        // The special field has the focus first.
        EXPECT_EQ(Foco(), &d.txtFields(FrmFiltrosCarga::kEspecial));
        EXPECT_EQ(d.CampoActivo(), &d.txtFields(FrmFiltrosCarga::kEspecial));
    });
    EXPECT_TRUE(visto);

    // A second dialog with every flag left at its default serves as the baseline for the height
    // difference.
    FrmFiltrosCarga g;
    Ejecutar(g, [&](FrmFiltrosCarga& d) {
        altoSinBoton = d.Height();
        EXPECT_FALSE(d.cmdFiltrosFlias->Visible());
        EXPECT_FALSE(d.FrmEspecial->Visible());
        EXPECT_FALSE(d.txtFields(FrmFiltrosCarga::kArticulos).Visible());
        EXPECT_EQ(Foco(), &d.txtFields(FrmFiltrosCarga::kFamilias));
    });
    // 3615 high instead of 2910 (the platform may add its frame to both).
    EXPECT_NEAR(altoConBoton - altoSinBoton, 3615 - 2910, 20);
}

// Codes typed into two fields, Return used between them, then the dialog is accepted.
TEST_F(DialogoFiltrosCarga, CodigosEscritosYAceptarDanLosArticulosEsperados) {
    FrmFiltrosCarga f;
    f.SinComodato = true;
    QWidget* focoTrasEnter = nullptr;
    const int r = Ejecutar(f, [&](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("yer"));
        // Return moves the focus on to the next field, brands, instead of accepting.
        prueba::Tecla(Qt::Key_Return);
        focoTrasEnter = Foco();
        // Typed with blanks around the codes; on acceptance the field shows "1,2" and the filter
        // holds "1" and "2".
        prueba::Escribir(QStringLiteral(" 1 , 2"));
        prueba::Clic(d.cmdAceptar);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(focoTrasEnter, &f.txtFields(FrmFiltrosCarga::kMarcas));
    EXPECT_FALSE(f.Cancelar);
    EXPECT_FALSE(f.isVisible());
    // The brand field is shown without blanks, and every code counts.
    EXPECT_EQ(f.txtFields(FrmFiltrosCarga::kMarcas).Text(), QStringLiteral("1,2"));
    EXPECT_EQ(f.Filtro.Familias, Lista({"yer"}));
    EXPECT_EQ(f.Filtro.Marcas, Lista({"1", "2"}));
    EXPECT_TRUE(f.Filtro.Proveedores.isEmpty());
    EXPECT_TRUE(f.Filtro.SinComodato);
    // Codes found in the demo database for family "yer" with brands 1 and 2 and the no-loan flag.
    EXPECT_EQ(CodigosSeleccion(gDatos(), f.Filtro), Lista({"1001", "1002", "1041", "1284", "9001"}));
}

TEST_F(DialogoFiltrosCarga, AceptarSinNadaEsUnFiltroVacio) {
    FrmFiltrosCarga f;
    Ejecutar(f, [](FrmFiltrosCarga& d) { prueba::Clic(d.cmdAceptar); });
    EXPECT_FALSE(f.Cancelar);
    EXPECT_TRUE(f.Filtro.Vacio());

    FrmFiltrosCarga g;
    // SinComodato alone makes the filter non-empty even when no code was typed.
    g.SinComodato = true;
    Ejecutar(g, [](FrmFiltrosCarga& d) { prueba::Clic(d.cmdAceptar); });
    EXPECT_FALSE(g.Cancelar);
    EXPECT_FALSE(g.Filtro.Vacio());
    EXPECT_TRUE(g.Filtro.SinComodato);
}

// A cancel empties the filter and clears FiltroEspecial but keeps what was typed in the fields.
TEST_F(DialogoFiltrosCarga, CancelarGuardaLosTextosParaLaProximaVez) {
    FrmFiltrosCarga f;
    f.FiltroEspecial = true;
    const int r = Ejecutar(f, [](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kRubros, QStringLiteral("2, 3"));
        prueba::Clic(d.cmdCancelar);
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_TRUE(f.Cancelar);
    EXPECT_TRUE(f.Filtro.Vacio());
    EXPECT_FALSE(f.FiltroEspecial);   // a cancel clears it
    EXPECT_EQ(f.txtFields(FrmFiltrosCarga::kRubros).Text(), QStringLiteral("2, 3"));

    // The same dialog shown again keeps the texts; accepting now takes them.
    QString visto;
    // The same object is shown again, so the text typed before the cancel is still there.
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        visto = d.txtFields(FrmFiltrosCarga::kRubros).Text();
        prueba::Clic(d.cmdAceptar);
    });
    EXPECT_EQ(visto, QStringLiteral("2, 3"));
    EXPECT_FALSE(f.Cancelar);
    // "2, 3" is split on the comma and its blanks dropped.
    EXPECT_EQ(f.Filtro.Rubros, Lista({"2", "3"}));
}

TEST_F(DialogoFiltrosCarga, CerrarLaVentanaEsCancelar) {
    // A filter accepted before must not survive a later close box.
    FrmFiltrosCarga f;
    Ejecutar(f, [](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("YER"));
        prueba::Clic(d.cmdAceptar);
    });
    ASSERT_FALSE(f.Cancelar);
    ASSERT_FALSE(f.Filtro.Vacio());

    f.FiltrosFamilias = true;
    // Closing with the close box is taken as a cancel: the filter accepted before is emptied and
    // FiltrosFamilias is reset.
    const int r = Ejecutar(f, [](FrmFiltrosCarga& d) { d.close(); });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_TRUE(f.Cancelar);
    EXPECT_TRUE(f.Filtro.Vacio());
    EXPECT_FALSE(f.FiltrosFamilias);
    EXPECT_FALSE(f.isVisible());

    // Nobody answering (the runner closes it) counts the same.
    FrmFiltrosCarga g;
    // The script types and then returns without pressing any button.
    Ejecutar(g, [](FrmFiltrosCarga& d) { Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("YER")); });
    EXPECT_TRUE(g.Cancelar);
    EXPECT_TRUE(g.Filtro.Vacio());
}

// The family-proposal button accepts the dialog and leaves FiltrosFamilias true.
TEST_F(DialogoFiltrosCarga, ProponerFamilias) {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    Ejecutar(f, [](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("GAS"));
        prueba::Clic(d.cmdFiltrosFlias);
    });
    EXPECT_TRUE(f.FiltrosFamilias);
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(f.Filtro.Familias, Lista({"GAS"}));

    // "&Aceptar" hands back False whatever the caller set.
    FrmFiltrosCarga g;
    g.FiltrosFamilias = true;
    Ejecutar(g, [](FrmFiltrosCarga& d) { prueba::Clic(d.cmdAceptar); });
    EXPECT_FALSE(g.FiltrosFamilias);
    EXPECT_FALSE(g.Cancelar);
}

TEST_F(DialogoFiltrosCarga, ElCampoDeArticulosSoloCuentaSiSeOfrece) {
    for (bool ofrecido : {false, true}) {
        SCOPED_TRACE(ofrecido);
        FrmFiltrosCarga f;
        f.FiltroArticulos = ofrecido;
        // Set directly, without typing, before the dialog is shown.
        f.txtFields(FrmFiltrosCarga::kArticulos).Text(QStringLiteral("1001, 9005"));   // left from an earlier use
        Ejecutar(f, [](FrmFiltrosCarga& d) { prueba::Clic(d.cmdAceptar); });
        EXPECT_EQ(f.Filtro.Articulos, ofrecido ? Lista({"1001", "9005"}) : QStringList());
        // With the article field ignored, the same selection yields 301 articles instead of the
        // two typed ones.
        EXPECT_EQ(CodigosSeleccion(gDatos(), f.Filtro).size(), ofrecido ? 2 : 301);
    }
}

// F5 in the family field opens the family pick list in multiple choice, with what the field held
// checked at first.
TEST_F(DialogoFiltrosCarga, F5EnFamiliaMarcaLasElegidasYPasaAlCampoSiguiente) {
    FrmFiltrosCarga f;
    VistaLista vista;
    QWidget* focoTrasLista = nullptr;
    QString texto;
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("yer"));
        // Queued from inside the dialog's own script, before F5, so it runs on the nested pick
        // list that F5 opens.
        EncolarGanchoDialogo(GuionLista(&vista, Lista({"PAS", "YER"})));
        prueba::Tecla(Qt::Key_F5);
        // Lets the list's answer and the move of focus settle before they are read.
        DoEvents();
        focoTrasLista = Foco();
        texto = d.txtFields(FrmFiltrosCarga::kFamilias).Text();
        prueba::Clic(d.cmdAceptar);
    });
    EXPECT_EQ(vista.filas, 18);
    EXPECT_EQ(vista.claves.first(), QStringLiteral("ACE"));   // ordered by code
    EXPECT_EQ(vista.campoClave, QStringLiteral("IDFAMILIA"));
    EXPECT_TRUE(vista.multiple);
    EXPECT_EQ(vista.marcadas, Lista({"YER"}));   // what the field held is checked at first
    // The list writes the chosen codes joined by ", " in the list's row order; acceptance then
    // shows them without blanks.
    EXPECT_EQ(texto, QStringLiteral("PAS, YER"));
    EXPECT_EQ(focoTrasLista, &f.txtFields(FrmFiltrosCarga::kMarcas));
    EXPECT_EQ(f.Filtro.Familias, Lista({"PAS", "YER"}));
    EXPECT_EQ(f.txtFields(FrmFiltrosCarga::kFamilias).Text(), QStringLiteral("PAS,YER"));
    // The shared pick list is left in single choice for the window's own lookups.
    EXPECT_FALSE(gConsultas().MultiSeleccion);
}

// The Consultar button opens the pick list of whichever field had the focus, each with its own key
// field and row count.
TEST_F(DialogoFiltrosCarga, ConsultarEnCadaCampoUsaSuLista) {
    struct Caso {
        int campo;
        const char* campoClave;
        int filas;
        QStringList marcar;
        const char* texto;
        const char* titulo;   // what a clerk reads over the list, not the table's name (none: the definitions')
    };
    const Caso casos[] = {
        {FrmFiltrosCarga::kMarcas, "IdTipo", 10, Lista({"1", "2"}), "1, 2", "Marcas"},
        {FrmFiltrosCarga::kProveedores, "CODIGO", 6, Lista({"PR004"}), "PR004", nullptr},
        {FrmFiltrosCarga::kRubros, "IdRubro", 8, Lista({"8", "4"}), "4, 8", "Rubros"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campoClave);
        FrmFiltrosCarga f;
        VistaLista vista;
        Ejecutar(f, [&](FrmFiltrosCarga& d) {
            d.txtFields(c.campo).SetFocus();
            EncolarGanchoDialogo(GuionLista(&vista, c.marcar));
            prueba::Clic(d.cmdConsultar);   // the button acts on the field that had the focus last
            EXPECT_EQ(d.txtFields(c.campo).Text(), QString::fromLatin1(c.texto));
            prueba::Clic(d.cmdAceptar);
        });
        EXPECT_EQ(vista.campoClave, QString::fromLatin1(c.campoClave));
        EXPECT_EQ(vista.filas, c.filas);
        if (c.titulo) {
            EXPECT_EQ(vista.titulo, QString::fromLatin1(c.titulo));
        }
        EXPECT_FALSE(f.Cancelar);
    }
}

TEST_F(DialogoFiltrosCarga, ListaCanceladaDejaElTextoYEspecialNoConsulta) {
    FrmFiltrosCarga f;
    f.FiltroEspecial = true;
    f.EspecialName = QStringLiteral("IdForm");
    QString texto;
    QWidget* foco = nullptr;
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        // F5 in the special field: no list at all, the focus stays.
        Escribir(d, FrmFiltrosCarga::kEspecial, QStringLiteral("12"));
        // F5 in the special field opens no list, so the only dialogs run are the form and the
        // single brand list.
        prueba::Tecla(Qt::Key_F5);
        EXPECT_EQ(Foco(), &d.txtFields(FrmFiltrosCarga::kEspecial));

        Escribir(d, FrmFiltrosCarga::kMarcas, QStringLiteral("3,4"));
        // A list that is cancelled with "1" checked leaves the field's "3,4" as it was.
        EncolarGanchoDialogo(GuionLista(nullptr, Lista({"1"}), false));
        prueba::Tecla(Qt::Key_F5);
        DoEvents();
        texto = d.txtFields(FrmFiltrosCarga::kMarcas).Text();
        foco = Foco();
        prueba::Clic(d.cmdCancelar);
    });
    EXPECT_EQ(DialogosEjecutados(), (std::vector<QString>{QStringLiteral("FrmFiltrosCarga"), QStringLiteral("ListaSeleccion")}));
    EXPECT_EQ(texto, QStringLiteral("3,4"));
    // The focus still moves on to the next field after the list is cancelled.
    EXPECT_EQ(foco, &f.txtFields(FrmFiltrosCarga::kProveedores));
}

// The article pick list offers only the articles that match the codes already in the other fields.
TEST_F(DialogoFiltrosCarga, ListaDeArticulosSegunLosOtrosCampos) {
    FrmFiltrosCarga f;
    f.SinComodato = true;
    f.FiltroArticulos = true;
    VistaLista vista;
    QString texto;
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("HEL"));
        // Typed with a leading blank; the lookup leaves the brand field reading "4".
        Escribir(d, FrmFiltrosCarga::kMarcas, QStringLiteral(" 4"));
        d.txtFields(FrmFiltrosCarga::kArticulos).SetFocus();
        EncolarGanchoDialogo(GuionLista(&vista, Lista({"1200", "1239"})));
        prueba::Tecla(Qt::Key_F5);
        DoEvents();
        texto = d.txtFields(FrmFiltrosCarga::kArticulos).Text();
        prueba::Clic(d.cmdAceptar);
    });
    // HEL of brand 4 is 1200, 1239 and 9004, which is lent on loan.
    EXPECT_EQ(vista.claves, Lista({"1200", "1239"}));
    EXPECT_EQ(vista.campoClave, QStringLiteral("IdArticulo"));
    EXPECT_EQ(texto, QStringLiteral("1200,1239"));
    EXPECT_EQ(f.txtFields(FrmFiltrosCarga::kMarcas).Text(), QStringLiteral("4"));   // cleaned by the lookup
    EXPECT_EQ(f.Filtro.Articulos, Lista({"1200", "1239"}));
    EXPECT_EQ(CodigosSeleccion(gDatos(), f.Filtro), Lista({"1200", "1239"}));
}

// Return in the last visible field moves the focus to Aceptar and leaves the dialog open.
TEST_F(DialogoFiltrosCarga, EnterEnElUltimoCampoNoAcepta) {
    FrmFiltrosCarga f;
    bool visible = false;
    QWidget* foco = nullptr;
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kRubros, QStringLiteral("1"));
        prueba::Tecla(Qt::Key_Return);
        visible = d.isVisible();
        foco = Foco();
        prueba::Clic(d.cmdCancelar);
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(foco, f.cmdAceptar);
}

// A special value that is not a number is reported and the dialog stays open; a corrected value is
// then accepted.
TEST_F(DialogoFiltrosCarga, EspecialQueNoEsNumeroSeInformaYElDialogoSigue) {
    FrmFiltrosCarga f;
    f.FiltroEspecial = true;
    f.EspecialName = QStringLiteral("V_MA_ARTICULOS.PRECIO1");
    bool sigue = false;
    Ejecutar(f, [&](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kEspecial, QStringLiteral("4200,1 or 1=1"));
        prueba::Clic(d.cmdAceptar);
        sigue = d.isVisible();
        // Set directly, replacing the rejected text before the second acceptance.
        d.txtFields(FrmFiltrosCarga::kEspecial).Text(QStringLiteral("4200"));
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("YER"));
        prueba::Clic(d.cmdAceptar);
    });
    EXPECT_TRUE(sigue);
    EXPECT_FALSE(ServicioMensajes::Mostrados().empty());
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(f.Filtro.Especiales, Lista({"4200"}));
    // Special value 4200 together with family YER selects article 1001 alone.
    EXPECT_EQ(CodigosSeleccion(gDatos(), f.Filtro), Lista({"1001"}));
}

// Each hostile code is typed into each code field of a fresh dialog; it must select nothing, show
// no message and leave the article table unchanged.
TEST_F(DialogoFiltrosCarga, CodigosHostilesNoEligenNadaNiRompenNada) {
    const QString hostiles[] = {
        QStringLiteral("x'); DROP TABLE V_MA_ARTICULOS; --"),
        QStringLiteral("1' OR '1'='1"),
        QStringLiteral("[YER]"),
        QStringLiteral("YER'--"),
    };
    for (const QString& h : hostiles) {
        SCOPED_TRACE(h.toStdString());
        for (int campo : {FrmFiltrosCarga::kFamilias, FrmFiltrosCarga::kMarcas, FrmFiltrosCarga::kProveedores,
                          FrmFiltrosCarga::kRubros, FrmFiltrosCarga::kArticulos}) {
            FrmFiltrosCarga f;
            f.FiltroArticulos = true;
            VistaLista vista;
            Ejecutar(f, [&](FrmFiltrosCarga& d) {
                Escribir(d, campo, h);
                // For every field but the article field, the article list is opened with the
                // hostile code in place and must offer no row.
                if (campo != FrmFiltrosCarga::kArticulos) {
                    // The article list offered under that code is empty, and nothing fails.
                    d.txtFields(FrmFiltrosCarga::kArticulos).SetFocus();
                    // An empty `marcar` leaves every row unchecked before accepting.
                    EncolarGanchoDialogo(GuionLista(&vista, {}));
                    prueba::Tecla(Qt::Key_F5);
                    DoEvents();
                }
                prueba::Clic(d.cmdAceptar);
            });
            ASSERT_FALSE(f.Cancelar);
            // The field keeps the whole typed code, with only the spaces removed.
            QString limpio = h;
            limpio.remove(QLatin1Char(' '));
            EXPECT_EQ(f.txtFields(campo).Text(), limpio);   // typed whole, only the blanks gone
            if (campo != FrmFiltrosCarga::kArticulos) {
                EXPECT_EQ(vista.filas, 0);
            }
            // Starts non-empty so that a throwing query, which leaves it unassigned, still fails
            // the emptiness check.
            QStringList filas{QStringLiteral("?")};
            EXPECT_NO_THROW(filas = CodigosSeleccion(gDatos(), f.Filtro));
            EXPECT_TRUE(filas.isEmpty());
        }
    }
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM V_MA_ARTICULOS"), rs);
    // The article table still holds 305 rows after every hostile code.
    EXPECT_EQ(rs.Texto(QStringLiteral("n")), QStringLiteral("305"));
}

TEST_F(DialogoFiltrosCarga, RondaDelModoConFiltros) {
    // Owned here and passed by reference: a close keeps the dialog with its texts, an acceptance
    // releases it, and the next call starts a new one.
    std::unique_ptr<FrmFiltrosCarga> dialogo;
    QString visto = QStringLiteral("?");
    auto verYAceptar = [&](FrmFiltrosCarga& d) {
        visto = d.txtFields(FrmFiltrosCarga::kFamilias).Text();
        prueba::Clic(d.cmdAceptar);
    };

    // Closed with its close box: nothing to insert, and the dialog is kept with its texts.
    EncolarGanchoDialogo(Guion([](FrmFiltrosCarga& d) {
        Escribir(d, FrmFiltrosCarga::kFamilias, QStringLiteral("YER"));
        d.close();
    }));
    // A close gives no filter at all.
    EXPECT_FALSE(PedirFiltroCarga(dialogo).has_value());
    ASSERT_NE(dialogo, nullptr);

    EncolarGanchoDialogo(Guion(verYAceptar));
    const std::optional<FiltroCarga> filtro = PedirFiltroCarga(dialogo);
    EXPECT_EQ(visto, QStringLiteral("YER"));
    ASSERT_TRUE(filtro.has_value());
    EXPECT_EQ(filtro->Familias, Lista({"YER"}));
    // SinComodato comes out true although this test never set it.
    EXPECT_TRUE(filtro->SinComodato);
    EXPECT_EQ(dialogo, nullptr);   // released after an acceptance

    EncolarGanchoDialogo(Guion(verYAceptar));
    EXPECT_TRUE(PedirFiltroCarga(dialogo).has_value());
    // Empty text shows that the third call worked on a new dialog.
    EXPECT_EQ(visto, QString());   // a new, empty dialog
}

// The relvanta window's lookup lists: the pick list that belongs to a field, chosen by the field's Tag. The
// value chosen is written into the field and handled as if Enter had been pressed there (validated, stored
// on the grid, focus moved on).
#include "survey/frmRelvanta.h"

#include "components/ListaSeleccion.h"
#include "components/Utilidades.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "survey/TitulosListas.h"

#include <QPointer>

namespace {

struct ListaConsulta {
    const char* tag;
    const char* campoClave;
    const char* lista;   // a table or view name, or a SELECT
    bool recortar;       // the value chosen is trimmed
};

// Only fields that hold codes of these tables have a list; the load date and the number have none.
const ListaConsulta kListas[] = {
    {"V_MA_ARTICULOS", "IdArticulo", "V_MA_ARTICULOS", true},
    {"V_MA_ARTICULOSDES", "DESCRIPCION", "SELECT Descripcion, IDARTICULO FROM V_MA_ARTICULOS ORDER BY Descripcion",
     true},
    {"VT_PROVEEDORES", "CODIGO", "VT_PROVEEDORES", false},
    {"V_TA_RUBROS", "IdRUBRO", "V_TA_RUBROS", true},
    {"V_TA_TIPOARTICULO", "IdTIPO", "V_TA_TIPOARTICULO", true},
    {"V_TA_FAMILIAS", "IDFAMILIA", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS", true},
};

const ListaConsulta* ListaDeTag(const QString& tag) {
    const QString t = tag.trimmed();
    for (const ListaConsulta& l : kListas)
        if (t.compare(QLatin1String(l.tag), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

}  // namespace

// The toolbar's query command: the list of the field that was active last.
void frmRelvanta::TulvaBar1_Consultar() { cmdConsultar(); }

void frmRelvanta::cmdConsultar() {
    if (mCampoActivo)
        cmdConsultar(*mCampoActivo);
}

void frmRelvanta::cmdConsultar(TextBox& campo) {
    if (mProcesoEnCurso)
        return;
    const bool esEditor = &campo == QvDbGrid1->TxtEdit;
    const bool esEncabezado = !esEditor && campo.Index() >= 0 && txtFields.Elemento(campo.Index()) == &campo;
    if (!esEditor && !esEncabezado)
        return;
    const ListaConsulta* l = ListaDeTag(campo.Tag());
    if (!l)
        return;
    // On the grid the article list belongs to the article column only: a code written into a description
    // or a price cell would be stored as such.
    if (esEditor && QvDbGrid1->MsFlexGrid->Col() != DatosRelvanta::Columna::IdArticulo)
        return;

    ListaSeleccion& c = gConsultas();
    c.MultiSeleccion = false;   // the filter dialog may have left it on
    c.CampoClave = QString::fromLatin1(l->campoClave);
    const QString lista = QString::fromLatin1(l->lista);
    QPointer<TextBox> destino(&campo);
    try {
        c.Mostrar(lista, nullptr, TituloDeLista(QString::fromLatin1(l->tag)));
    } catch (const ErrorVB& e) {
        // Reported here for every route (toolbar, right clicks); the field stays as it was.
        gUtil().ReportarError(e);
        return;
    }
    const QString valor = c.ValorElegido();
    // A cancelled list keeps the text; a window closed meanwhile takes nothing.
    if (valor.isEmpty() || !destino)
        return;
    destino->Text(l->recortar ? vb::Trim(valor) : valor);

    int tecla = vb::vbKeyReturn;
    if (esEditor) {
        int shift = 0;
        QvDbGrid1_txtEditKeyDown(tecla, shift);
    } else {
        txtFields_KeyDown(campo.Index(), tecla, 0);
    }
}

// Hostile texts typed into the load-filter dialog's fields (families, brands, providers, categories,
// articles, the special list), the dialog driven offscreen through the dialog runner: accepted, each code
// field hands back its codes exactly as typed once blanks are removed and split at commas, and the
// selection built from them runs without error, selecting only articles that hold those very codes; or the
// dialog refuses with a message and stays open. The pick list of a field (F5) opens over the same texts
// without error.
//
// Per field:
//   Familias, Marcas, Proveedores, Rubros, Artículos: every blank removed, split at commas; control
//     characters (NUL included) refused with a message, as no code holds them.
//   Especial: numbers only (blanks around and empty items passed over); anything else refused.
#include "PruebaFiltrosCarga.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "platform/PruebaVentanas.h"
#include "support/BaseDePrueba.h"
#include "support/TextosHostiles.h"
#include "survey/FrmFiltrosCarga.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace prueba_filtros;

namespace {


// Items of a code field as the dialog must hand them back.
QStringList Codigos(const QString& texto) {
    if (SinBlancosExtremos(texto).isEmpty())
        return {};
    QString limpio = texto;
    limpio.remove(QLatin1Char(' '));
    return limpio.split(QLatin1Char(','));
}

// Whether the special field's text is a list of numbers (blanks around each, empty items allowed).
bool ListaDeNumeros(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    for (const QString& item : texto.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!t.isEmpty() && !numero.match(t).hasMatch())
            return false;
    }
    return true;
}

// A pick-list script that records how many rows it offered and cancels.
GanchoDialogo CancelarLista(int* filas) {
    return [filas](QDialog& d) {
        auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
        *filas = grilla && grilla->model() ? grilla->model()->rowCount() : -1;
        if (auto* b = d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")))
            b->click();
        else
            d.reject();
    };
}

class TextosHostilesFiltros : public PruebaFiltrosCarga {
protected:
    long long Contar(const QString& sql, const QVariantList& valores = {}) {
        Recordset rs;
        gDatos().ObtenerRecordset(sql, valores, rs);
        return rs.HayFila() ? rs.Valor(0).toLongLong() : -1;
    }
};

}  // namespace

TEST_F(TextosHostilesFiltros, CodigosExactosORechazoConMensaje) {
    struct CampoCodigo {
        int indice;
        const char* columna;   // V_MA_ARTICULOS column it filters
        int ancho;             // stored right-aligned to it (0: as typed)
        QStringList FiltroCarga::*lista;
    };
    const CampoCodigo campos[] = {
        {FrmFiltrosCarga::kFamilias, "idfamilia", 0, &FiltroCarga::Familias},
        {FrmFiltrosCarga::kMarcas, "idtipo", FiltroCarga::AnchoMarca, &FiltroCarga::Marcas},
        {FrmFiltrosCarga::kProveedores, "cuentaproveedor", 0, &FiltroCarga::Proveedores},
        {FrmFiltrosCarga::kRubros, "IdRubro", FiltroCarga::AnchoRubro, &FiltroCarga::Rubros},
        {FrmFiltrosCarga::kArticulos, "IDARTICULO", FiltroCarga::AnchoArticulo, &FiltroCarga::Articulos},
    };

    int vuelta = 0;
    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        const bool control = ConControles(t.texto);
        // The special field takes the text in every other round, so the code fields are also seen accepted
        // with a text the special field would refuse.
        const bool conEspecial = vuelta % 2 == 0;
        const int consulta = vuelta % 5;
        ++vuelta;
        const bool especialMalo = conEspecial && !ListaDeNumeros(t.texto);
        const bool rechazo = control || especialMalo;

        ServicioMensajes::Guionizar();
        FrmFiltrosCarga f;
        f.FiltroArticulos = true;
        f.FiltroEspecial = true;
        f.EspecialName = QStringLiteral("V_MA_ARTICULOS.PRECIO1");
        int filasLista = -2;
        bool aceptado = false;
        EncolarGanchoDialogo([&](QDialog& q) {
            auto& d = static_cast<FrmFiltrosCarga&>(q);
            QApplication::setActiveWindow(&d);
            DoEvents();
            for (const CampoCodigo& c : campos)
                d.txtFields(c.indice).Text(t.texto);
            d.txtFields(FrmFiltrosCarga::kEspecial).Text(conEspecial ? t.texto : QString());

            // F5 over one of the code fields: its pick list opens over the same texts (cancelled).
            d.txtFields(campos[consulta].indice).SetFocus();
            EncolarGanchoDialogo(CancelarLista(&filasLista));
            d.cmdConsultar_Click();
            const size_t mensajesConsulta = ServicioMensajes::Mostrados().size();
            if (filasLista == -2)
                LimpiarGanchosDialogo();   // no list was shown: its script must not answer the next dialog
            if (rechazo && campos[consulta].indice == FrmFiltrosCarga::kArticulos) {
                EXPECT_EQ(mensajesConsulta, 1u);   // the article list is built from the other fields: refused
            } else {
                EXPECT_EQ(mensajesConsulta, 0u) << TextoVisible(ServicioMensajes::Mostrados()[0].texto, 200).toStdString();
            }
            // The list may have rewritten nothing (cancelled): the fields hold the text again.
            for (const CampoCodigo& c : campos)
                d.txtFields(c.indice).Text(t.texto);
            ServicioMensajes::Guionizar();

            d.cmdAceptar_Click();
            aceptado = !d.isVisible();
            if (!aceptado)
                d.cmdCancelar_Click();
        });
        f.Show(vb::vbModal);

        if (rechazo) {
            EXPECT_FALSE(aceptado);
            EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
            if (ServicioMensajes::Mostrados().empty())
                continue;
            const QString m = ServicioMensajes::Mostrados()[0].texto;
            EXPECT_TRUE(control ? m.contains(QStringLiteral("caracteres de control")) : m.contains(QStringLiteral("número")))
                << TextoVisible(m, 200).toStdString();
            if (control) {
                // The field's own message, naming it by its label: not an error box with its procedure.
                EXPECT_FALSE(m.startsWith(QStringLiteral("Error")) || m.contains(QStringLiteral("Procedimiento")))
                    << TextoVisible(m, 200).toStdString();
                EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, FrmFiltrosCarga::Titulo);
                static const QRegularExpression campo(QStringLiteral("^(Familia|Marca|Proveedor|Rubro|Artículos|IdForm Toma de Stock) "));
                EXPECT_TRUE(campo.match(m).hasMatch()) << TextoVisible(m, 200).toStdString();
            }
            continue;
        }
        EXPECT_TRUE(aceptado) << (ServicioMensajes::Mostrados().empty()
                                      ? std::string()
                                      : TextoVisible(ServicioMensajes::Mostrados()[0].texto, 200).toStdString());
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        EXPECT_GE(filasLista, 0);
        const FiltroCarga& filtro = f.Filtro;
        bool algunCodigoExiste = false;
        for (const CampoCodigo& c : campos) {
            EXPECT_EQ(filtro.*(c.lista), Codigos(t.texto)) << c.columna;
            for (const QString& codigo : filtro.*(c.lista)) {
                if (codigo.isEmpty())
                    continue;
                const QString almacenado = c.ancho > 0 ? gUtil().AlinearCodigo(codigo, c.ancho) : codigo;
                if (Contar(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE %1 = ?").arg(QLatin1String(c.columna)),
                           {almacenado}) > 0)
                    algunCodigoExiste = true;
            }
        }
        // The selection runs; with codes no article holds it selects nothing.
        gDatos().Errores().Clear();
        Recordset rs;
        try {
            gDatos().ObtenerRecordset(SqlArticulosFiltroCarga(filtro, {QStringLiteral("0001")}), rs);
        } catch (const ErrorVB& e) {
            ADD_FAILURE() << "selection failed: " << e.Descripcion.toStdString();
            continue;
        }
        EXPECT_EQ(gDatos().Errores().Count(), 0);
        if (!filtro.Vacio() && !algunCodigoExiste) {
            EXPECT_FALSE(rs.HayFila());
        }
    }

    // The database is whole.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'V_MA_ARTICULOS'")), 1);
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("PRAGMA integrity_check"), rs);
    ASSERT_TRUE(rs.HayFila());
    EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("ok"));
}

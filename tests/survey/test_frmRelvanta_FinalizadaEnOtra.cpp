// A relvanta another workstation finalizes while this window still shows it open takes no write: every write
// to its rows (a cell, a new row, copy down, the Delete key, a bulk insertion, re-pricing, the deletion of the
// relvanta) carries the check in its own statement, so the finalizing may come at any moment after the
// window's own reads. The clerk is told that another workstation finalized it, and the window shows it so.
#include "PruebaRelvanta.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <functional>

#include "framework/EjecutorSql.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesBase.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

const QString kFinalizar = QStringLiteral("UPDATE V_MV_RELVANTA SET Finalizado = 1 WHERE IdRelvanta = 2;");
const QString kAviso = QStringLiteral("Otra estación de trabajo finalizó la Relvanta 00000002");

// The boxes a person would see, answered Yes where they ask: the other workstation finalizes the relvanta
// the moment a box holding `disparador` is shown (after the window's own checks, before its write).
class PresentadorQueFinaliza : public PresentadorMensajes {
public:
    QString disparador;
    std::function<void()> finalizar;
    QStringList textos;
    bool HayPantalla() const override { return true; }
    int MsgBox(const QString& texto, int estilo, const QString&) override {
        textos << texto;
        if (!disparador.isEmpty() && texto.contains(disparador)) {
            disparador.clear();
            finalizar();
        }
        const std::vector<int> botones = BotonesDeEstilo(estilo);
        return std::find(botones.begin(), botones.end(), vb::vbYes) != botones.end() ? vb::vbYes
                                                                                     : RespuestaPorDefecto(estilo);
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString& inicial) override { return inicial; }
    bool PedirLogin(QString&, QString&, const QString&) override { return false; }
};

class FinalizadaEnOtra : public PruebaRelvanta {
protected:
    void TearDown() override {
        ServicioMensajes::FijarPresentador(anterior_);
        LimpiarGanchosDialogo();
        PruebaRelvanta::TearDown();
    }
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    // Every stored value of the relvanta's rows, in one text.
    QString Filas() {
        return Valor(QStringLiteral(
                         "SELECT COUNT(*) || ':' || group_concat(f, ';') FROM (SELECT ID || '|' || trim(IdArticulo) || '|' || "
                         "IFNULL(Comentario, '') || '|' || Precio || '|' || Relvanta1 || '|' || Relvanta2 || '|' || "
                         "Relvanta3 || '|' || IFNULL(DatosOferta, '') || '|' || Finalizado AS f FROM V_MV_RELVANTA "
                         "WHERE IdRelvanta = 2 ORDER BY ID)"))
            .toString();
    }
    // Relvanta 2 (open, 10 rows on a group) shown in the window, the boxes from here on shown to `p_`.
    void AbrirRelvanta2() {
        frmRelvanta& v = Abrir();
        v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
        v.cmdFiltrar_Click();
        ASSERT_TRUE(G().Enabled());
        ASSERT_FALSE(v.lblFinalizada->Visible());
        ServicioMensajes::DejarDeGuionizar();
        p_.finalizar = [this] {
            Ejecutar(kFinalizar);
            finalizadas_ = Filas();
        };
        anterior_ = ServicioMensajes::FijarPresentador(&p_);
    }
    // Types `texto` into the current cell as the user does: the first key opens the editor, then Enter.
    void Escribir(const QString& texto) {
        int tecla = texto.at(0).unicode();
        V().QvDbGrid1_MSFlexGridKeyPress(tecla);
        V().QvDbGrid1->TxtEdit->Text(texto);
        int codigo = vb::vbKeyReturn, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }

    PresentadorQueFinaliza p_;
    PresentadorMensajes* anterior_ = nullptr;
    QString finalizadas_;   // the rows as the finalizing left them
};

}  // namespace

TEST_F(FinalizadaEnOtra, NingunaEscrituraEntraEnUnaRelvantaFinalizada) {
    const auto completar = [this] {
        G().Row(1);
        G().Col(Col::Relvanta1);
        G().RowSel(3);
        V().cmdCompletar_Click();
    };
    const auto suprimir = [this] {
        G().Row(1);
        G().Col(Col::IdArticulo);
        G().RowSel(2);
        V().EliminarFilasSeleccionadas();
    };
    const struct Caso {
        const char* que;
        const char* disparador;   // the box at which the other workstation finalizes; nullptr: before the action
        std::function<void()> accion;
    } casos[] = {
        {"a competitor price", nullptr,
         [this] {
             G().Row(1);
             G().Col(Col::Relvanta1);
             Escribir(QStringLiteral("777"));
         }},
        {"a new row's article", nullptr,
         [this] {
             int insertar = vb::vbKeyInsert, shift = 0;
             V().QvDbGrid1_MSFlexGridKeyDown(insertar, shift);
             G().Row(G().Rows() - 1);
             G().Col(Col::IdArticulo);
             Escribir(QStringLiteral("1001"));
         }},
        {"copy down", "Muy importante", completar},
        {"the Delete key", "Se eliminarán", suprimir},
        {"the Delete key, finalized before it", nullptr, suprimir},
        {"copy down, finalized before it", nullptr, completar},
        {"a bulk insertion", "",
         [this] {
             // The articles of relvanta 1, the other workstation finalizing once the run has begun.
             EncolarGanchoDialogo([](QDialog& d) {
                 auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
                 QAbstractItemModel* m = grilla->model();
                 for (int f = 0; f < m->rowCount(); ++f)
                     if (m->index(f, 0).data().toString().trimmed() == QStringLiteral("1"))
                         grilla->setCurrentIndex(m->index(f, 0));
                 d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
             });
             V().AlAvanzarProceso = [this](int n) {
                 if (n == 1)
                     p_.finalizar();
             };
             V().CmdOpcion_Click(frmRelvanta::kOtraRelvanta);
         }},
        {"re-pricing", "",
         [this] {
             V().AlAvanzarProceso = [this](int n) {
                 if (n == 1)
                     p_.finalizar();
             };
             V().CmdActualizaPrecios_Click();
         }},
        {"deleting the relvanta", "Esta seguro que desea eliminar",
         [this] { V().TulvaBar1_Borrar(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Preparar();
        // Own prices that re-pricing changes, so that it has rows to write.
        Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE IdRelvanta = 2;"));
        ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
        if (!c.disparador)
            p_.finalizar();
        else
            p_.disparador = QString::fromUtf8(c.disparador);
        c.accion();
        ServicioMensajes::FijarPresentador(anterior_);
        ASSERT_FALSE(finalizadas_.isEmpty()) << "never finalized";
        EXPECT_EQ(Filas(), finalizadas_);
        EXPECT_TRUE(p_.textos.join(QLatin1Char('\n')).contains(kAviso) ||
                    p_.textos.join(QLatin1Char('\n')).contains(DatosRelvanta::Textos::RelvantaFinalizada))
            << p_.textos.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(V().lblFinalizada->Visible());
        EXPECT_FALSE(V().QvDbGrid1->TxtEdit->Visible());
        V().AlAvanzarProceso = nullptr;
        p_ = PresentadorQueFinaliza();
        finalizadas_.clear();
        TearDown();
        SetUp();
    }
}

// The deletion batch itself, run after another workstation finalized the relvanta: it deletes neither the rows
// nor the reservation.
TEST_F(FinalizadaEnOtra, ElLoteDeBorradoNoBorraUnaRelvantaFinalizada) {
    Preparar();
    const QString reserva = QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '00000002'");
    ASSERT_EQ(Valor(reserva).toInt(), 1);
    Ejecutar(kFinalizar);
    const QString antes = Filas();
    bool fallo = false;
    qint32 nativo = 0;
    QString lote, descripcion;
    GActualizarDatoScript(DatosRelvanta::SentenciasBorrado(2), fallo, nativo, false, false, lote, descripcion, false);
    EXPECT_FALSE(fallo) << descripcion.toStdString();
    EXPECT_EQ(Filas(), antes);
    EXPECT_EQ(Valor(reserva).toInt(), 1);
}

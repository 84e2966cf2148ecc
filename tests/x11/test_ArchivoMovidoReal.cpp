// The shipped program on a real X server: the company file removed while a relvanta is open, then a bulk load
// from the filter dialog (F6, a family typed, Alt+A). The load's closing box is the failure's (its own title),
// never the one that says the articles were added; nothing makes the file anew under its name.
#include <QFile>
#include <QFileInfo>

#include "GrillaEnPantalla.h"

namespace {

const QString kFiltrosCarga = QStringLiteral("Filtros de Carga");
const QString kCierreCarga = QStringLiteral("Aviso al Operador");    // the load's closing box
const QString kEscrituraRehusada = QStringLiteral("Aviso al Operador!");       // a write refused

class ArchivoMovidoReal : public GrillaEnPantalla {};

TEST_F(ArchivoMovidoReal, UnaCargaConElArchivoBorradoNoDiceQueAgrego) {
    const int numero = ProximoNumero();
    EncabezadoNuevo();
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT trim(USUARIO) <> '' FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1'")
                                 .arg(Numero8(numero)),
                             1));
    ASSERT_TRUE(EsperarQuieto());
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltrosCarga));

    // Taken away while the program has it open (another user cleaning the folder, a restore under way).
    ASSERT_TRUE(QFile::remove(base));
    x.Escribir(QStringLiteral("YER"));
    x.Tecla(QStringLiteral("alt+a"));
    QString titulo;
    ASSERT_TRUE(PantallaX::Esperar(
        [&] {
            titulo = x.VentanaActiva();
            return titulo == kCierreCarga || titulo == kEscrituraRehusada;
        },
        60000))
        << x.VentanaActiva().toStdString();
    EXPECT_EQ(titulo.toStdString(), kEscrituraRehusada.toStdString());
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_FALSE(QFileInfo::exists(base));
}

}  // namespace

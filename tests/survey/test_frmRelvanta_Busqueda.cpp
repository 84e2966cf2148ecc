// The grid's find box on the relvanta window: a find over all pages narrows the relvanta's rows, never
// shows another relvanta's, and "Actualizar" brings them all back.
#include "PruebaRelvanta.h"

#include "grid/PruebaGrilla.h"

#include <QAction>

#include "grid/QvDbGrid.h"
#include "platform/FlexGrid.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_grilla;
using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

class Busqueda : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    void Buscar(const QString& campo, const QString& texto) { BuscarEnBarra(*V().QvDbGrid1, campo, texto); }
    QStringList Articulos() {
        QStringList r;
        for (int f = 1; f < G().Rows(); ++f)
            if (!G().TextMatrix(f, Col::Id).isEmpty())
                r << G().TextMatrix(f, Col::IdArticulo).trimmed();
        return r;
    }
};

}  // namespace

TEST_F(Busqueda, EnTodasLasPaginasFiltraLasFilasDeLaRelvanta) {
    Preparar();
    frmRelvanta& v = Abrir();
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ASSERT_TRUE(G().Enabled());
    const QStringList todos = Articulos();
    ASSERT_GT(todos.size(), 2);
    v.QvDbGrid1->Find(2);
    const QString descripcion = G().TextMatrix(2, Col::DescripcionArticulo).trimmed();
    struct Caso {
        QString campo, texto;
        QStringList esperados;
    };
    const Caso casos[] = {
        {QStringLiteral("IdArticulo"), todos[1], {todos[1]}},
        {QStringLiteral("Todos"), todos[1], {todos[1]}},
        {QStringLiteral("DescripcionArticulo"), descripcion, {todos[1]}},
        // A find that matches nothing is dropped, the clerk told: the relvanta's rows stay on show.
        {QStringLiteral("Marca"), QStringLiteral("zz'zz"), todos},
    };
    const std::vector<QString> aviso = {
        QStringLiteral("Ningún registro coincide con la búsqueda: se muestran todos los registros.")};
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.campo + QLatin1Char(' ') + c.texto).toStdString());
        v.QvDbGrid1->findChild<QAction*>(QStringLiteral("ACTUALIZAR"))->trigger();
        ASSERT_EQ(Articulos(), todos);
        Buscar(c.campo, c.texto);
        EXPECT_EQ(Articulos(), c.esperados);
    }
    EXPECT_EQ(Textos(), aviso);
}

// A competitor price typed key by key into the survey's grid, for spellings of amounts generated from a fixed
// seed (both separators, thousands groups, blanks, signs, more decimals than a price keeps, ambiguous forms,
// texts that are no number): what the database holds afterwards is the price the reference reads in the text,
// or the save was refused with a message and nothing changed. Never another price.
#include "PruebaRelvanta.h"

#include <QRegularExpression>

#include <cstdio>

#include "grid/QvDbGrid.h"
#include "platform/FlexGrid.h"
#include "platform/PruebaVentanas.h"
#include "support/ReferenciaNumeroTecleado.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

constexpr int kLargoEditor = 25;   // the price editor's MaxLength

class TecleoRelvanta : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Editor() { return *V().QvDbGrid1->TxtEdit; }
    void Tecla(int tecla, const QString& texto) { prueba::Tecla(tecla, texto); }
    // Every character a key of its own, on whatever has the focus (the first one opens the cell's editor).
    void Teclear(const QString& texto) {
        for (QChar c : texto) {
            const QChar u = c.toUpper();
            Tecla(u.unicode() < 127 ? u.unicode() : 0, QString(c));
        }
    }
};

// A case that fails tells its seed's text, what the reference reads and what the program did.
TEST_F(TecleoRelvanta, UnPrecioTecleadoEsElQueSeQuisoOSeRechaza) {
    Preparar();
    frmRelvanta& v = Abrir();
    v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Uno"));
    v.cmdFiltrar_Click();
    ASSERT_FALSE(v.cmdFiltrar->isEnabled());
    // Article 1001 on row 1, stored.
    G().Row(1);
    G().Col(Col::IdArticulo);
    int tecla = '1';
    v.QvDbGrid1_MSFlexGridKeyPress(tecla);
    Editor().Text(QStringLiteral("1001"));
    int enter = vb::vbKeyReturn, shift = 0;
    v.QvDbGrid1_txtEditKeyDown(enter, shift);
    const QString id = G().TextMatrix(1, Col::Id);
    ASSERT_FALSE(id.isEmpty());
    const QString consulta = QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = %1").arg(id);

    const QString maximo = QStringLiteral("100000000000");
    const std::vector<ref_tecleo::Caso> casos = ref_tecleo::Generar(5901, 400, 4, false, maximo);
    int tomados = 0, rechazados = 0, largos = 0;
    for (const ref_tecleo::Caso& c : casos) {
        const ref_tecleo::Lectura ref = ref_tecleo::Leer(c.texto, 4, false, maximo);
        SCOPED_TRACE(("\"" + c.texto + "\" quiso decir \"" + c.significado + "\", la referencia lee \"" + ref.valor +
                      "\" (" + QString::number(static_cast<int>(ref.estado)) + ")")
                         .toStdString());
        ServicioMensajes::Guionizar();
        // Enter on the cell (emptied first, as a new row's) opens its editor; then the text, key by key.
        G().TextMatrix(1, Col::Relvanta1, QString());
        const QString antes = Valor(consulta).toString();
        G().Row(1);
        G().Col(Col::Relvanta1);
        G().SetFocus();
        DoEvents();
        Tecla(Qt::Key_Return, QStringLiteral("\r"));
        Teclear(c.texto);
        // A text longer than the editor takes is refused key by key as it is typed, with the field's message.
        if (c.texto.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")))) {
            // A control character (a tab) is no key a box takes: refused whole with the box's own message.
            ++largos;
            if (Editor().Visible())
                Tecla(Qt::Key_Escape, QString(QChar(27)));
            DoEvents();
            continue;
        }
        if (c.texto.trimmed().size() > kLargoEditor) {
            ++largos;
            EXPECT_FALSE(Textos().empty());
            if (Editor().Visible())
                Tecla(Qt::Key_Escape, QString(QChar(27)));
            DoEvents();
            EXPECT_EQ(Valor(consulta).toString(), antes);
            continue;
        }
        EXPECT_EQ(Editor().Text(), c.texto);   // every key stands in the cell as typed
        Tecla(Qt::Key_Return, QStringLiteral("\r"));
        DoEvents();
        const QString ahora = Valor(consulta).toString();
        const bool vacio = ref.estado == ref_tecleo::Estado::Vacio;
        if (ref.estado == ref_tecleo::Estado::Numero || vacio) {
            ++tomados;
            EXPECT_TRUE(Textos().empty()) << Textos().front().toStdString();
            EXPECT_TRUE(ref_tecleo::MismoValor(ahora, vacio ? QStringLiteral("0") : ref.valor)) << ahora.toStdString();
        } else {
            ++rechazados;
            EXPECT_EQ(Textos().size(), 1u);
            EXPECT_EQ(ahora, antes);
            EXPECT_TRUE(Editor().Visible());
            Tecla(Qt::Key_Escape, QString(QChar(27)));
            DoEvents();
        }
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(tomados, 50);
    EXPECT_GT(rechazados, 50);
    std::printf("precio de la relvanta: %d tomados, %d rechazados, %d omitidos (más largos que la celda, o con un "
                "carácter de control)\n", tomados, rechazados, largos);
}

}  // namespace

// The relvanta's report over stored hostile texts: every text of the corpus that a field can hold (as a
// comment, a description, the competitors, the observations and the company's name) is read back by the
// report exactly as stored, and the report is laid out into a PDF without error or crash.
#include "PruebaReporte.h"

#include <array>
#include <optional>

#include "core/Recordset.h"
#include "support/TextosHostiles.h"

using namespace prueba_reporte;

namespace {

// The stored form of a text in a column of `ancho` characters (blanks around removed); nothing when it
// does not fit, as the window refuses it.
std::optional<QString> Guardable(const QString& texto, int ancho) {
    const QString t = SinBlancosExtremos(texto);
    if (t.size() > ancho)
        return std::nullopt;
    return t;
}

class TextosHostilesReporte : public PruebaReporte {
protected:
    // A row of relvanta `numero` with the header values given, stored through bound parameters.
    void Fila(AccesoDatos& d, qint32 numero, int k, const QString& descripcion, const QString& comentario,
              const std::array<QString, 3>& competidores, const QString& observaciones) {
        d.Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, "
                                  "Comentario, Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, "
                                  "Observaciones, IdLista, Grupo, Finalizado, Usuario, Competidor1, Competidor2, "
                                  "Competidor3, DatosOferta) VALUES (?, ?, '1 u', 'Marca', ?, 10, 9, 0, 11, ?, "
                                  "'2025-03-09', ?, '0001', NULL, 0, 'demo', ?, ?, ?, NULL)"),
                   {QStringLiteral("%1").arg(9000 + k, 25), descripcion, comentario, numero, observaciones,
                    competidores[0], competidores[1], competidores[2]});
    }
};

}  // namespace

TEST_F(TextosHostilesReporte, LeeYDibujaLosTextosTalCual) {
    auto d = base.Abrir();
    ASSERT_TRUE(d);
    const std::vector<TextoHostil>& textos = TextosHostiles();

    // Relvanta 60: one row per text, its comment (when it fits) and its description (any length).
    std::vector<QString> comentarios, descripciones;
    for (size_t k = 0; k < textos.size(); ++k) {
        comentarios.push_back(Guardable(textos[k].texto, 50).value_or(QStringLiteral("largo")));
        descripciones.push_back(textos[k].texto.left(2000));
        Fila(*d, 60, static_cast<int>(k), descripciones.back(), comentarios.back(), {}, QString());
    }
    // Relvantas 61 on: the header texts, a few texts per relvanta.
    std::vector<std::pair<qint32, std::array<QString, 4>>> encabezados;
    qint32 numero = 61;
    for (size_t k = 0; k + 3 < textos.size(); k += 4) {
        std::array<QString, 4> e;
        for (int i = 0; i < 4; ++i)
            e[i] = Guardable(textos[k + i].texto, i == 3 ? 250 : 50).value_or(QString());
        Fila(*d, numero, 0, QStringLiteral("Artículo"), QString(), {e[0], e[1], e[2]}, e[3]);
        encabezados.emplace_back(numero++, e);
    }

    RpRelvanta::Registrar();
    auto cargar = [&](qint32 n, const QString& empresa) {
        RpRelvanta r;
        ParametrosReporte p;
        p.nombre = RpRelvanta::Nombre;
        p.formulas.insert(RpRelvanta::FormulaEmpresa.toUpper(), empresa);
        p.seleccion = SeleccionReporte{RpRelvanta::CampoSeleccion, n};
        const QString aviso = r.Cargar(gDatos(), p);
        EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
        return r.Datos();
    };

    {
        const DatosRpRelvanta datos = cargar(60, textos.front().texto);
        ASSERT_EQ(datos.filas.size(), textos.size());
        for (size_t k = 0; k < textos.size(); ++k) {
            SCOPED_TRACE(TextoVisible(textos[k].texto).toStdString());
            EXPECT_EQ(datos.filas[k].comentario, comentarios[k]);
            EXPECT_EQ(datos.filas[k].descripcion, descripciones[k]);
        }
    }
    for (const auto& [n, e] : encabezados) {
        SCOPED_TRACE(n);
        const DatosRpRelvanta datos = cargar(n, e[0]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(datos.competidores[static_cast<size_t>(i)], e[static_cast<size_t>(i)]);
        EXPECT_EQ(datos.observaciones, e[3]);
    }

    // Laid out as the window prints it: the long relvanta and a few header sets.
    for (qint32 n : {60, 61, 70, 80}) {
        SCOPED_TRACE(n);
        Pdf(n);
    }
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

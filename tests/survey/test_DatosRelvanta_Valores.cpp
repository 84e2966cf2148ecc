// The values behind a stored row's cells: how a price is shown (in the workstation's writing, read back by the
// reader of typed numbers as the very same value), and a save that writes only what the clerk changed, never
// over what another workstation stored since this screen read the row without saying so.
#include <gtest/gtest.h>

#include <QLocale>

#include <random>
#include <vector>

#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "core/Recordset.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "PruebaPrecios.h"
#include "support/ReferenciaNumeroTecleado.h"
#include "survey/DatosRelvanta.h"

using namespace DatosRelvanta;

namespace {

// The workstation's locale and the configured decimals while it lives.
class Estacion {
public:
    Estacion(const QLocale& locale, const QString& decimales) : locale_(QLocale()), decimales_(gCantidadDecimales) {
        QLocale::setDefault(locale);
        gCantidadDecimales = decimales;
    }
    ~Estacion() {
        QLocale::setDefault(locale_);
        gCantidadDecimales = decimales_;
    }

private:
    QLocale locale_;
    QString decimales_;
};

const QString kTope = QStringLiteral("100000000000");   // the price columns' bound (ImporteMaximo)

// A price with 0 to 4 decimals and 1 to 11 integer digits, often a short one (the ambiguous ones).
Moneda PrecioAlAzar(std::mt19937& dado) {
    const int enteros = std::uniform_int_distribution<int>(0, 3)(dado) == 0 ? std::uniform_int_distribution<int>(1, 11)(dado)
                                                                           : std::uniform_int_distribution<int>(1, 3)(dado);
    qint64 entero = 0;
    for (int i = 0; i < enteros; ++i)
        entero = entero * 10 + std::uniform_int_distribution<int>(0, 9)(dado);
    const int decimales = std::uniform_int_distribution<int>(0, 4)(dado);
    qint64 fraccion = 0;
    for (int i = 0; i < decimales; ++i)
        fraccion = fraccion * 10 + std::uniform_int_distribution<int>(0, 9)(dado);
    for (int i = decimales; i < 4; ++i)
        fraccion *= 10;
    return Moneda::DesdeDiezmilesimos(entero * Moneda::kEscala + fraccion);
}

}  // namespace

// Every price a cell shows is read back by the reader of typed numbers as the same value, in every writing:
// decimal comma or point (or another sign, written with the point), 0 to 4 configured decimals, 0- and
// 3-decimal currencies. The reader is the reference written apart from the program's.
TEST(TextoPrecio, ElLectorDeNumerosTecleadosLoLeeComoElMismoValor) {
    struct Caso {
        QLocale locale;
        const char* nombre;
    };
    const Caso locales[] = {
        {QLocale::c(), "C"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "es_AR"},
        {QLocale(QLocale::German, QLocale::Germany), "de_DE"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "en_US"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "ja_JP (0 decimals)"},
        {QLocale(QLocale::Arabic, QLocale::Tunisia), "ar_TN (3 decimals)"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "ar_EG (another sign)"},
        {QLocale(QLocale::French, QLocale::Switzerland), "fr_CH"},
    };
    std::mt19937 dado(6701);
    int probados = 0;
    for (const Caso& c : locales) {
        for (const char* decimales : {"", "0", "2", "3", "4"}) {
            const Estacion estacion(c.locale, QString::fromLatin1(decimales));
            const QString signo = QLocale().decimalPoint();
            for (int i = 0; i < 150; ++i) {
                const Moneda valor = i == 0 ? Moneda() : PrecioAlAzar(dado);
                const QString texto = TextoPrecio(valor);
                const ref_tecleo::Lectura l = ref_tecleo::Leer(texto, 4, false, kTope);
                ASSERT_EQ(l.estado, ref_tecleo::Estado::Numero)
                    << c.nombre << " decimals \"" << decimales << "\": " << valor.ToString().toStdString() << " shown as "
                    << texto.toStdString();
                ASSERT_EQ(l.valor, valor.ToString()) << c.nombre << ": " << texto.toStdString();
                // The workstation's own sign, when the reader takes it.
                if ((signo == QStringLiteral(".") || signo == QStringLiteral(",")) && texto.contains(QLatin1Char('.')) !=
                                                                                          texto.contains(QLatin1Char(','))) {
                    EXPECT_TRUE(texto.contains(signo)) << c.nombre << ": " << texto.toStdString();
                }
                ++probados;
            }
        }
    }
    EXPECT_EQ(probados, 8 * 5 * 150);
}

TEST(TextoPrecio, EjemplosDeUnaEstacionArgentina) {
    const Estacion estacion(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("2"));
    EXPECT_EQ(TextoPrecio(Moneda::DesdeTexto(QStringLiteral("1147.5"))), QStringLiteral("1147,50"));
    EXPECT_EQ(TextoPrecio(Moneda::DesdeTexto(QStringLiteral("12.345"))), QStringLiteral("12,3450"));   // never "12,345"
    EXPECT_EQ(TextoPrecio(Moneda::DesdeTexto(QStringLiteral("1234.567"))), QStringLiteral("1234,567"));
    EXPECT_EQ(TextoPrecio(Moneda::DesdeTexto(QStringLiteral("0.345"))), QStringLiteral("0,345"));
    EXPECT_EQ(TextoPrecio(Moneda(4321)), QStringLiteral("4321,00"));
    EXPECT_EQ(TextoPrecio(Moneda()), QStringLiteral("0,00"));
}

// ---------------------------------------------------------------------------------------------------
// A stored row saved by this screen while another workstation writes the same row

namespace {

// Relvanta 5, row 100: article A1, competitor 1 at 0, competitor 2 at 10, a comment.
const QString kFijo = QStringLiteral(R"(
INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES ('L001', 'LISTA UNO', NULL, 'V');
INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1,
    Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, Usuario, Competidor1,
    Competidor2, Competidor3, DatosOferta) VALUES
    (100, printf('%25s', 'A1'), 'ARTICULO A1', 'UN', 'MARCA A', 'viejo', 10, 0, 10, 0, 5, '2026-03-01', '', 'L001',
     NULL, 0, 'demo', 'Coto', 'Disco', 'Vea', '');
)");

class ValoresDeOtraEstacion : public prueba_precios::PruebaPrecios {
protected:
    void SetUp() override {
        PruebaPrecios::SetUp();
        Preparar({kFijo});
        ServicioMensajes::Guionizar();
    }
    static EncabezadoRelvanta Encabezado() {
        EncabezadoRelvanta e;
        e.IdRelvanta = 5;
        e.FechaCarga = QDate(2026, 3, 1);
        e.Competidor1 = QStringLiteral("Coto");
        e.Competidor2 = QStringLiteral("Disco");
        e.Competidor3 = QStringLiteral("Vea");
        e.Usuario = QStringLiteral("demo");
        return e;
    }
    static EntradaListaPrecios Lista() {
        return EntradaListaPrecios::Leer(EntradaListaPrecios::Armar(QStringLiteral("LISTA UNO"), QStringLiteral("L001")));
    }
    // Row 100 as this screen shows it after reading it now: its cells drawn from its values.
    static FilaGrilla Leida() {
        const ValoresFila v = LeerValoresFilas(gDatos(), 5, {100}).value(100);
        FilaGrilla f;
        f.Id = QStringLiteral("100");
        f.IdArticulo = QStringLiteral("A1");
        f.Comentario = v.Texto(ColumnaEditable::Comentario);
        f.Precio = TextoPrecio(v.Importe(ColumnaEditable::Precio));
        f.Relvanta1 = TextoPrecio(v.Importe(ColumnaEditable::Relvanta1));
        f.Relvanta2 = TextoPrecio(v.Importe(ColumnaEditable::Relvanta2));
        f.Relvanta3 = TextoPrecio(v.Importe(ColumnaEditable::Relvanta3));
        f.Valores = v;
        return f;
    }
    // Another workstation's write, on a connection of its own.
    void OtraEstacion(const QString& columna, const QString& valor) {
        Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET %1 = %2 WHERE ID = 100;").arg(columna, valor));
    }
    QString Guardado(const QString& columna) {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE ID = 100").arg(columna), rs);
        return rs.EsNulo(columna) ? QStringLiteral("NULL") : rs.Texto(columna);
    }
    // `texto` saved into column `c` of `f`: the clerk's entry, or the cell's own text passed over.
    ResultadoGuardado Guardar(const FilaGrilla& f, ColumnaEditable c, const QString& texto,
                              OrigenTexto origen = OrigenTexto::Operador) {
        return UpdateaCampo(gDatos(), Encabezado(), Lista(), f, c, texto, {}, origen);
    }
    ResultadoGuardado Pasar(const FilaGrilla& f, ColumnaEditable c) {
        return Guardar(f, c, f.Celda(ColumnaDeGrilla(c)), OrigenTexto::Celda);
    }
};

}  // namespace

// Enter on a cell the clerk passed over (the editor holds the cell's text as it opened) writes nothing and asks
// nothing: another workstation's price stays. So also on a page whose values could not be read (the cells then
// hold the grid's own text).
TEST_F(ValoresDeOtraEstacion, PasarPorUnaCeldaNoLaEscribe) {
    FilaGrilla sinValores = Leida();
    sinValores.Valores.reset();
    for (const FilaGrilla& f : {Leida(), sinValores}) {
        SCOPED_TRACE(f.Valores.has_value());
        OtraEstacion(QStringLiteral("Relvanta1"), QStringLiteral("4321"));
        OtraEstacion(QStringLiteral("Comentario"), QStringLiteral("'de la otra'"));
        for (const ColumnaEditable c : {ColumnaEditable::Relvanta1, ColumnaEditable::Comentario}) {
            const ResultadoGuardado r = Pasar(f, c);
            EXPECT_EQ(r.Estado, EstadoGuardado::SinCambios);
            EXPECT_TRUE(r.Guardada());
        }
        EXPECT_EQ(Guardado(QStringLiteral("Relvanta1")), QStringLiteral("4321"));
        EXPECT_EQ(Guardado(QStringLiteral("Comentario")), QStringLiteral("de la otra"));
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    }
}

// The price the screen still shows, typed by the clerk (the one seen at the competitor) in any writing, over one
// another workstation stored since: asked about as any other change, naming both; No keeps the other's and
// the screen then holds it; Yes stores the clerk's. The same for a comment. Typed over a value nobody else
// changed, it asks nothing and the row keeps it.
TEST_F(ValoresDeOtraEstacion, LoTecleadoIgualALaPantallaSeComparaConLoGuardado) {
    const FilaGrilla f = Leida();
    for (const QString& texto : {f.Relvanta1, QStringLiteral("0"), QStringLiteral(" 0,00 ")}) {
        SCOPED_TRACE(texto.toStdString());
        OtraEstacion(QStringLiteral("Relvanta1"), QStringLiteral("4321"));
        ServicioMensajes::Guionizar({vb::vbNo});
        ResultadoGuardado r = Guardar(f, ColumnaEditable::Relvanta1, texto);
        EXPECT_EQ(r.Estado, EstadoGuardado::CambiadaEnOtra);
        EXPECT_EQ(Guardado(QStringLiteral("Relvanta1")), QStringLiteral("4321"));
        ASSERT_TRUE(r.Valores);
        EXPECT_EQ(r.Valores->Importe(ColumnaEditable::Relvanta1), Moneda(4321));
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
        EXPECT_EQ(m.estilo & 7, vb::vbYesNo);
        EXPECT_EQ(RespuestaPorDefecto(m.estilo), vb::vbNo);
        EXPECT_TRUE(m.texto.contains(TextoPrecio(Moneda(4321))) && m.texto.contains(TextoPrecio(Moneda())))
            << m.texto.toStdString();

        ServicioMensajes::Guionizar({vb::vbYes});
        r = Guardar(f, ColumnaEditable::Relvanta1, texto);
        EXPECT_EQ(r.Estado, EstadoGuardado::Actualizada);
        EXPECT_EQ(Moneda::DesdeTexto(Guardado(QStringLiteral("Relvanta1"))), Moneda());
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    }

    OtraEstacion(QStringLiteral("Comentario"), QStringLiteral("'de la otra'"));
    ServicioMensajes::Guionizar({vb::vbNo});
    EXPECT_EQ(Guardar(f, ColumnaEditable::Comentario, f.Comentario).Estado, EstadoGuardado::CambiadaEnOtra);
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_EQ(Guardado(QStringLiteral("Comentario")), QStringLiteral("de la otra"));

    ServicioMensajes::Guionizar();
    const ResultadoGuardado r = Guardar(f, ColumnaEditable::Relvanta2, f.Relvanta2);
    EXPECT_TRUE(r.Guardada());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(Moneda::DesdeTexto(Guardado(QStringLiteral("Relvanta2"))), Moneda(10));
}

// A price the clerk changed, over one another workstation changed since the screen read it: the clerk is
// asked, the question naming the stored price, the one the screen showed and the typed one; No (the
// default) keeps the other's, Yes writes the clerk's.
TEST_F(ValoresDeOtraEstacion, ElCambioDeOtraEstacionSeNombraYNoSePisaSinPreguntar) {
    const FilaGrilla f = Leida();
    OtraEstacion(QStringLiteral("Relvanta1"), QStringLiteral("4321"));
    ServicioMensajes::Guionizar({vb::vbNo});
    ResultadoGuardado r = Guardar(f, ColumnaEditable::Relvanta1, QStringLiteral("55"));
    EXPECT_EQ(r.Estado, EstadoGuardado::CambiadaEnOtra);
    EXPECT_FALSE(r.Guardada());
    ASSERT_TRUE(r.Valores);
    EXPECT_EQ(r.Valores->Importe(ColumnaEditable::Relvanta1), Moneda(4321));
    EXPECT_EQ(Guardado(QStringLiteral("Relvanta1")), QStringLiteral("4321"));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
    EXPECT_EQ(m.estilo & 7, vb::vbYesNo);
    EXPECT_EQ(RespuestaPorDefecto(m.estilo), vb::vbNo);
    for (const QString& parte : {QStringLiteral("Coto"), TextoPrecio(Moneda(4321)), TextoPrecio(Moneda()), TextoPrecio(Moneda(55)),
                                 QStringLiteral("A1")})
        EXPECT_TRUE(m.texto.contains(parte)) << parte.toStdString() << " not in: " << m.texto.toStdString();

    ServicioMensajes::Guionizar({vb::vbYes});
    r = Guardar(f, ColumnaEditable::Relvanta1, QStringLiteral("55"));
    EXPECT_EQ(r.Estado, EstadoGuardado::Actualizada);
    EXPECT_EQ(Guardado(QStringLiteral("Relvanta1")), QStringLiteral("55"));
    ASSERT_TRUE(r.Valores);
    EXPECT_EQ(r.Valores->Importe(ColumnaEditable::Relvanta1), Moneda(55));
}

// With nobody there to answer (a close asked by a signal), what the other workstation stored stays and the
// reason is kept for the log.
TEST_F(ValoresDeOtraEstacion, SinNadieQueRespondaQuedaLoDeLaOtra) {
    const FilaGrilla f = Leida();
    OtraEstacion(QStringLiteral("Comentario"), QStringLiteral("'de la otra'"));
    AvisosRetenidos retenidos;
    const ResultadoGuardado r = Guardar(f, ColumnaEditable::Comentario, QStringLiteral("mio"));
    EXPECT_EQ(r.Estado, EstadoGuardado::CambiadaEnOtra);
    EXPECT_EQ(Guardado(QStringLiteral("Comentario")), QStringLiteral("de la otra"));
    ASSERT_EQ(retenidos.Textos().size(), 1);
    EXPECT_TRUE(retenidos.Textos()[0].contains(QStringLiteral("\"de la otra\"")));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// The rule on generated rounds, under workstations that write prices with a comma or a point and keep 0, 2 or 3
// decimals: the screen reads the row, another workstation may store another value (an empty comment or a price
// 0 stored either as NULL or as such, as rows written by other programs hold them), the clerk passes over the
// cell or enters a value (typed as the cell shows it or otherwise, or copied down: the same value the screen
// shows among them) and, when asked, answers. The reference, from the rule alone, by values: a cell passed over
// leaves what is stored and asks nothing; an entry is set against what is stored now: equal, nothing is asked;
// over a value nobody else changed (whatever its form) it is stored; over another's change the clerk is asked,
// and what they answer is what stays. The screen then holds what is stored (a cell passed over, what it read).
TEST_F(ValoresDeOtraEstacion, LoQueGuardoOtraEstacionNuncaSePierdeSinPreguntar) {
    const Moneda precios[] = {Moneda(), Moneda(4321), Moneda::DesdeTexto(QStringLiteral("12.5")),
                              Moneda::DesdeTexto(QStringLiteral("12.345")), Moneda::DesdeTexto(QStringLiteral("0.0001"))};
    const QString comentarios[] = {QString(), QStringLiteral("viejo"), QStringLiteral("nuevo"), QStringLiteral("otro mas")};
    const ColumnaEditable columnas[] = {ColumnaEditable::Relvanta1, ColumnaEditable::Relvanta3, ColumnaEditable::Comentario};
    const std::pair<QLocale, const char*> estaciones[] = {{QLocale(QLocale::Spanish, QLocale::Argentina), "2"},
                                                          {QLocale::c(), "0"},
                                                          {QLocale(QLocale::Spanish, QLocale::Argentina), "3"},
                                                          {QLocale::c(), "3"}};
    std::mt19937 dado(67);
    auto uno = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(dado); };
    int pasadas = 0, igualesALaPantalla = 0, preguntas = 0, otraForma = 0;
    for (int ronda = 0; ronda < 300; ++ronda) {
        SCOPED_TRACE(ronda);
        const auto& [locale, decimales] = estaciones[ronda % 4];
        const Estacion estacion(locale, QString::fromLatin1(decimales));
        const ColumnaEditable c = columnas[uno(3)];
        const bool precio = EsImporte(c);
        const QString nombre = NombreColumna(c);
        // Value `i` as SQL; the empty comment and the price 0 in either form.
        auto literal = [&](int i) {
            const bool nulo = uno(2);
            if (precio)
                return nulo && precios[i] == Moneda() ? QStringLiteral("NULL") : precios[i].ToString();
            return comentarios[i].isEmpty() ? (nulo ? QStringLiteral("NULL") : QStringLiteral("''"))
                                            : QLatin1Char('\'') + comentarios[i] + QLatin1Char('\'');
        };
        const int n = precio ? 5 : 4;
        const int a = uno(n), b = uno(2) ? a : uno(n);
        const bool pasada = uno(4) == 0;
        const int tecleado = pasada || uno(3) == 0 ? a : uno(n);
        const bool si = uno(2);
        const QString leido = literal(a), otro = literal(b);
        OtraEstacion(nombre, leido);
        const FilaGrilla f = Leida();
        OtraEstacion(nombre, otro);
        QString texto = f.Celda(ColumnaDeGrilla(c));
        if (!pasada && precio)
            texto = uno(2) ? TextoPrecio(precios[tecleado]) : precios[tecleado].ToString(4, QLatin1Char(','));
        else if (!pasada)
            texto = uno(2) ? comentarios[tecleado] : QStringLiteral("  ") + comentarios[tecleado];
        ServicioMensajes::Guionizar({si ? vb::vbYes : vb::vbNo});
        const ResultadoGuardado r = Guardar(f, c, texto, pasada ? OrigenTexto::Celda : OrigenTexto::Operador);

        // The reference.
        int queda = b;
        bool pregunta = false;
        if (pasada || tecleado == b)
            queda = b;
        else if (b == a)
            queda = tecleado;
        else {
            pregunta = true;
            queda = si ? tecleado : b;
        }
        pasadas += pasada;
        igualesALaPantalla += !pasada && tecleado == a && b != a;
        otraForma += !pasada && tecleado != a && b == a && leido != otro;
        preguntas += pregunta;
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), pregunta ? 1u : 0u);
        const QString guardado = Guardado(nombre);
        const bool nulo = guardado == QStringLiteral("NULL");
        if (precio)
            EXPECT_EQ(nulo ? Moneda() : Moneda::DesdeTexto(guardado), precios[queda]) << guardado.toStdString();
        else
            EXPECT_EQ(nulo ? QString() : guardado, comentarios[queda]);
        ASSERT_TRUE(r.Valores);
        const int sabido = pasada ? a : queda;
        if (precio)
            EXPECT_EQ(r.Valores->Importe(c), precios[sabido]);
        else
            EXPECT_EQ(r.Valores->Texto(c).trimmed(), comentarios[sabido]);
    }
    // Every kind of round came up.
    EXPECT_GT(pasadas, 30);
    EXPECT_GT(igualesALaPantalla, 10);
    EXPECT_GT(preguntas, 30);
    EXPECT_GT(otraForma, 5);
}

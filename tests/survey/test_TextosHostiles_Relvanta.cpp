// Hostile texts typed into every text field of the relvanta window, through its own widgets and events:
// each one is stored and read back exactly (blanks around trimmed, as the fields store), or refused with a
// message; never a data-layer error, an AUX_ERR row or a damaged database.
//
// Per field:
//   Competidor 1-3 (50), Observaciones (250): stored on every new row, trimmed of blanks, every other
//     character kept (apostrophes, emoji); longer than the column, or holding a control character or half a
//     character: refused by the load button with a message naming the field, nothing reserved; read back
//     into the boxes on reopening.
//   N° de Relvanta: ASCII digits only, 1 to 99,999,999; anything else refused with a message on leaving.
//   The filter ranges and description (hidden): no data path; the save's validation passes them by and they
//     keep their text.
//   Grid, article code: an existing article is stored as the master holds it; anything else refused
//     ("Articulo inexistente"), nothing stored.
//   Grid, comment (50): stored trimmed (blank: NULL); longer, or with a control character, refused with a
//     message.
//   Grid, competitor prices: a number with one decimal sign and thousands grouped in threes is stored as that
//     amount; anything else (a sign that may be read two ways, below 0, an exponent, too large) refused
//     ("El importe de ..."), the stored price kept.
#include "PruebaRelvanta.h"

#include <QRegularExpression>

#include "core/Moneda.h"
#include "components/TulvaBar.h"
#include "components/Utilidades.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "support/TextosHostiles.h"
#include "survey/DatosRelvanta.h"
#include "survey/FrmFiltrosCarga.h"
#include "survey/InsercionMasiva.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

// Widths of the stored text columns, counted as the schema's check counts them (code points of the text,
// blanks around trimmed: an emoji is one).
constexpr int kAnchoCompetidor = 50;
constexpr int kAnchoObservaciones = 250;
constexpr int kAnchoComentario = 50;
qsizetype Caracteres(const QString& t) { return SinBlancosExtremos(t).toUcs4().size(); }

// The amount a price text means, as the program reads numbers (vb::NumeroCompleto: "." or "," as the
// decimal point, grouping, an exponent, whitespace around); blank is 0. Nothing when it is no number.
// A typed price, as the survey takes one: an optional sign, digits, one decimal sign ("." or ","), thousands
// grouped in threes only by the other sign; refused when it may be read two ways ("1.234"), below 0, with an
// exponent, or beyond 10^11 in size (fifteen digits, what a double column keeps exactly).
std::optional<QString> ImporteEsperado(const QString& texto) {
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return QStringLiteral("0");
    static const QRegularExpression simple(QStringLiteral("^([+-]?)([0-9]*)(?:([.,])([0-9]*))?$"));
    static const QRegularExpression puntos(QStringLiteral("^([+-]?)([1-9][0-9]{0,2}(?:\\.[0-9]{3})+)(?:(,)([0-9]*))?$"));
    static const QRegularExpression comas(QStringLiteral("^([+-]?)([1-9][0-9]{0,2}(?:,[0-9]{3})+)(?:(\\.)([0-9]*))?$"));
    static const QRegularExpression ambigua(QStringLiteral("^[+-]?[1-9][0-9]{0,2}[.,][0-9]{3}$"));
    QRegularExpressionMatch m;
    for (const QRegularExpression* r : {&simple, &puntos, &comas})
        if ((m = r->match(t)).hasMatch())
            break;
    if (!m.hasMatch() || ambigua.match(t).hasMatch())
        return std::nullopt;
    QString entera = m.captured(2);
    entera.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    if (entera.isEmpty() && m.captured(4).isEmpty())
        return std::nullopt;
    // More decimals than a price keeps (but for zeros that say nothing) are refused, never rounded.
    QString fraccion = m.captured(4);
    while (fraccion.endsWith(QLatin1Char('0')))
        fraccion.chop(1);
    if (fraccion.size() > 4)
        return std::nullopt;
    std::optional<Moneda> v;
    try {
        v = Moneda::LeerTexto((entera.isEmpty() ? QStringLiteral("0") : entera) + QLatin1Char('.') + m.captured(4) +
                              QLatin1Char('0'));
    } catch (const ErrorVB&) {
        return std::nullopt;   // beyond any amount
    }
    if (!v)
        return std::nullopt;
    const Moneda limite = Moneda::DesdeEntero(100000000000LL);
    if (!(*v < limite) || (m.captured(1) == QLatin1String("-") && Moneda() < *v))
        return std::nullopt;
    return v->ToString();
}

class TextosHostilesRelvanta : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Editor() { return *V().QvDbGrid1->TxtEdit; }

    void SetUp() override {
        PruebaRelvanta::SetUp();
        Preparar();
        lector_ = base_->Abrir();
        ASSERT_TRUE(lector_);
    }
    void TearDown() override {
        lector_.reset();
        PruebaRelvanta::TearDown();
    }

    // A value read on a connection of its own (the window's writes are committed).
    QVariant Leer(const QString& sql, const QVariantList& valores = {}) {
        Recordset rs;
        lector_->ObtenerRecordset(sql, valores, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    }
    long long Contar(const QString& sql, const QVariantList& valores = {}) { return Leer(sql, valores).toLongLong(); }

    // Types `texto` into the grid's current cell: a key opens the editor, the text is put in it, Enter.
    void Escribir(const QString& texto) {
        int tecla = 'a';
        V().QvDbGrid1_MSFlexGridKeyPress(tecla);
        ASSERT_TRUE(Editor().Visible());
        Editor().Text(texto);
        int codigo = vb::vbKeyReturn, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
    // Leaves a refused editor as the user does, with Escape.
    void Escapar() {
        if (!Editor().Visible())
            return;
        int codigo = vb::vbKeyEscape, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
    void IrA(int fila, int columna) {
        G().Row(fila);
        G().Col(columna);
    }

    // Every box shown since the last Guionizar, and whether each is one the field may show.
    void SoloMensajes(const std::function<bool(const QString&)>& permitido, const QString& texto) {
        for (const QString& m : Textos())
            EXPECT_TRUE(permitido(m)) << "box: " << TextoVisible(m, 200).toStdString()
                                      << "\ntext: " << TextoVisible(texto).toStdString();
    }

    // The database is whole: no error row, the tables still there, integrity ok.
    void BaseIntacta() {
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
        for (const char* tabla : {"V_MV_RELVANTA", "V_MV_CTROL_CPTE", "V_MA_ARTICULOS", "V_MA_PRECIOS", "TA_USUARIOS"})
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                             {QString::fromLatin1(tabla)}),
                      1)
                << tabla;
        EXPECT_EQ(Leer(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    std::unique_ptr<AccesoDatos> lector_;
};

bool EsAvisoDeLargo(const QString& m) {
    return m.contains(QStringLiteral("caracteres")) &&
           (m.contains(QStringLiteral("máximo")) || m.contains(QStringLiteral("caracteres de control")));
}

}  // namespace

// The three competitors and the observations: typed in header mode, the load button, an article typed in the
// grid stores the row with them; reopened, the boxes show what was stored.
TEST_F(TextosHostilesRelvanta, EncabezadoSeGuardaExactoOSeRechazaConMensaje) {
    frmRelvanta& v = Abrir();
    const int campos[] = {frmRelvanta::kCompetidor1, frmRelvanta::kCompetidor2, frmRelvanta::kCompetidor3,
                          frmRelvanta::kObservaciones};
    const char* columnas[] = {"Competidor1", "Competidor2", "Competidor3", "Observaciones"};

    struct Caso {
        QString texto;
        bool soloObservaciones;
    };
    std::vector<Caso> casos;
    for (const TextoHostil& t : TextosHostiles()) {
        const qsizetype largo = Caracteres(t.texto);
        casos.push_back({t.texto, false});
        // Too long for a competitor but not for the observations: the observations alone too.
        if (largo > kAnchoCompetidor && largo <= kAnchoObservaciones)
            casos.push_back({t.texto, true});
    }

    for (const Caso& c : casos) {
        SCOPED_TRACE(TextoVisible(c.texto).toStdString() + (c.soloObservaciones ? " (observaciones)" : ""));
        ServicioMensajes::Guionizar();
        ASSERT_TRUE(v.TulvaBar1->Pulsar(TulvaBar::NUEVO));
        ASSERT_TRUE(v.cmdFiltrar->isEnabled());
        const QString numero = v.txtFields(frmRelvanta::kNumero).Text();
        QString esperado[4];
        for (int i = 0; i < 4; ++i) {
            const bool poner = !c.soloObservaciones || campos[i] == frmRelvanta::kObservaciones;
            esperado[i] = poner ? SinBlancosExtremos(c.texto) : QString();
            v.txtFields(campos[i]).Text(poner ? c.texto : QString());
        }
        bool largo = false;
        for (int i = 0; i < 4; ++i)
            largo = largo || Caracteres(esperado[i]) > (i == 3 ? kAnchoObservaciones : kAnchoCompetidor) ||
                    ConControles(esperado[i]);

        v.cmdFiltrar_Click();
        if (largo) {
            // Refused before anything is reserved or stored: header mode, a message that says why.
            EXPECT_TRUE(v.cmdFiltrar->isEnabled());
            EXPECT_EQ(Textos().size(), 1u);
            EXPECT_TRUE(!Textos().empty() && EsAvisoDeLargo(Textos()[0]));
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero.toInt()}), 0);
            for (int i = 0; i < 4; ++i)   // the boxes keep what was typed, to be put right
                EXPECT_EQ(SinBlancosExtremos(v.txtFields(campos[i]).Text()), esperado[i]);
            continue;
        }
        ASSERT_FALSE(v.cmdFiltrar->isEnabled()) << (Textos().empty() ? std::string() : Textos()[0].toStdString());
        IrA(1, Col::IdArticulo);
        Escribir(QStringLiteral("1001"));
        SoloMensajes([](const QString&) { return false; }, c.texto);
        if (!Textos().empty())
            continue;
        Recordset rs;
        lector_->ObtenerRecordset(QStringLiteral("SELECT Competidor1, Competidor2, Competidor3, Observaciones FROM "
                                                 "V_MV_RELVANTA WHERE IdRelvanta = ?"),
                                  {numero.toInt()}, rs);
        ASSERT_TRUE(rs.HayFila());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rs.Texto(QString::fromLatin1(columnas[i])), esperado[i]) << columnas[i];

        // Reopened by its number, the header boxes show what was stored.
        ASSERT_TRUE(v.TulvaBar1->Pulsar(TulvaBar::NUEVO));
        v.txtFields(frmRelvanta::kNumero).Text(numero);
        bool cancel = false;
        v.txtFields_Validate(frmRelvanta::kNumero, cancel);
        ASSERT_FALSE(cancel);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.txtFields(campos[i]).Text(), esperado[i]) << columnas[i];
        SoloMensajes([](const QString&) { return false; }, c.texto);
    }
    BaseIntacta();
}

// The number takes ASCII digits from 1 to 99,999,999 and nothing else; the hidden filter fields have no
// data path and pass the save's validation with their text untouched.
TEST_F(TextosHostilesRelvanta, NumeroYCamposDeFiltro) {
    frmRelvanta& v = Abrir();
    const int filtros[] = {frmRelvanta::kCodigoDesde, frmRelvanta::kCodigoHasta, frmRelvanta::kDescripcion,
                           frmRelvanta::kRubroDesde,  frmRelvanta::kRubroHasta,  frmRelvanta::kTipoDesde,
                           frmRelvanta::kTipoHasta,   frmRelvanta::kProveedorDesde, frmRelvanta::kProveedorHasta,
                           frmRelvanta::kFamiliaDesde, frmRelvanta::kFamiliaHasta};
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,12}$"));
    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        ServicioMensajes::Guionizar();
        if (!AccesoRelvanta::Nuevo(v) || !v.cmdFiltrar->isEnabled()) {
            ASSERT_TRUE(v.TulvaBar1->Pulsar(TulvaBar::NUEVO));
        }
        const QString limpio = SinBlancosExtremos(t.texto);
        const qint64 n = digitos.match(limpio).hasMatch() ? limpio.toLongLong() : 0;
        const bool valido = n >= 1 && n <= NumeroRelvanta::Maximo;

        // The key filter lets no printable non-digit in, a blank neither, and says so each time.
        size_t rechazadas = 0;
        for (QChar ch : t.texto.left(64)) {
            int tecla = ch.unicode();
            v.txtFields_KeyPress(frmRelvanta::kNumero, tecla);
            if (ch.unicode() >= 32 && ch.unicode() < 127 && !ch.isDigit()) {
                EXPECT_EQ(tecla, 0) << static_cast<int>(ch.unicode());
            }
            if (ch.unicode() >= 32 && tecla == 0)
                ++rechazadas;
        }
        EXPECT_EQ(Textos().size(), rechazadas);
        ServicioMensajes::Guionizar();

        v.txtFields(frmRelvanta::kNumero).Text(t.texto);
        bool cancel = false;
        v.txtFields_Validate(frmRelvanta::kNumero, cancel);
        EXPECT_EQ(cancel, !valido);
        if (valido) {
            EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), NumeroRelvanta::Formatear(n));
            EXPECT_TRUE(Textos().empty());
        } else {
            EXPECT_EQ(Textos().size(), 1u);
            EXPECT_TRUE(!Textos().empty() && (Textos()[0] == QStringLiteral("Debe ingresar un Numero!!!") ||
                                              Textos()[0].contains(QStringLiteral("mero"))));
            EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), t.texto);   // kept, to be put right
            // The load button refuses it too, reserving nothing.
            const size_t reservas = Reservas().size();
            ServicioMensajes::Guionizar();
            v.cmdFiltrar_Click();
            EXPECT_EQ(Textos().size(), 1u);
            EXPECT_TRUE(v.cmdFiltrar->isEnabled());
            EXPECT_EQ(Reservas().size(), reservas);
            v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("3"));
        }

        // The filter fields: the save's header validation passes them by.
        ServicioMensajes::Guionizar();
        if (!AccesoRelvanta::Nuevo(v)) {
            ASSERT_TRUE(v.TulvaBar1->Pulsar(TulvaBar::NUEVO));
        }
        for (int f : filtros)
            v.txtFields(f).Text(t.texto);
        bool xNumero = true;
        EXPECT_TRUE(v.DatosValidos(xNumero));
        EXPECT_TRUE(Textos().empty());
        for (int f : filtros)
            EXPECT_EQ(v.txtFields(f).Text(), t.texto) << f;
    }
    BaseIntacta();
}

// The grid's cells: the article code of a new row, the comment and the three competitor prices of a
// stored row, every text typed in the editor and Enter.
TEST_F(TextosHostilesRelvanta, CeldasDeLaGrilla) {
    frmRelvanta& v = Abrir();
    v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Uno"));
    v.cmdFiltrar_Click();
    ASSERT_FALSE(v.cmdFiltrar->isEnabled());
    const qint32 numero = *v.NumeroEnCampo();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    ASSERT_TRUE(Textos().empty());
    const QVariant id = Leer(QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero});
    ASSERT_TRUE(id.isValid());
    auto leerFila = [&](const char* columna) {
        Recordset rs;
        lector_->ObtenerRecordset(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE ID = ?").arg(QLatin1String(columna)),
                                  {id}, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    };
    auto filas = [&] { return Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero}); };

    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        const QString limpio = SinBlancosExtremos(t.texto);

        // Comment of the stored row.
        {
            const QVariant antes = leerFila("Comentario");
            ServicioMensajes::Guionizar();
            IrA(1, Col::Comentario);
            Escribir(t.texto);
            const QVariant despues = leerFila("Comentario");
            if (Caracteres(limpio) > kAnchoComentario || ConControles(limpio)) {
                EXPECT_EQ(Textos().size(), 1u);
                EXPECT_TRUE(!Textos().empty() && EsAvisoDeLargo(Textos()[0]));
                EXPECT_EQ(despues, antes);
                Escapar();
            } else {
                EXPECT_TRUE(Textos().empty()) << TextoVisible(Textos().empty() ? QString() : Textos()[0], 200).toStdString();
                if (limpio.isEmpty()) {
                    EXPECT_TRUE(despues.isNull());
                } else {
                    EXPECT_EQ(despues.toString(), limpio);
                }
            }
        }

        // Competitor prices of the stored row.
        const std::optional<QString> importe = ImporteEsperado(t.texto);
        for (auto [columna, nombre] : {std::pair{Col::Relvanta1, "Relvanta1"}, std::pair{Col::Relvanta2, "Relvanta2"},
                                       std::pair{Col::Relvanta3, "Relvanta3"}}) {
            SCOPED_TRACE(nombre);
            const QVariant antes = leerFila(nombre);
            ServicioMensajes::Guionizar();
            IrA(1, columna);
            try {
                Escribir(t.texto);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "escaped the window: " << e.what();
                Escapar();
                continue;
            }
            const QVariant despues = leerFila(nombre);
            if (!importe) {
                EXPECT_EQ(Textos().size(), 1u);
                EXPECT_TRUE(!Textos().empty() && Textos()[0].endsWith(QStringLiteral("No se guardó la fila.")));
                EXPECT_EQ(despues, antes);
                Escapar();
            } else {
                EXPECT_TRUE(Textos().empty()) << TextoVisible(Textos().empty() ? QString() : Textos()[0], 200).toStdString();
                // Stored as the amount itself: read back exactly.
                EXPECT_EQ(despues.toString(), *importe);
            }
        }

        // Article code of a new row: the row after the last one (Insert appends it).
        {
            if (!vb::Trim(G().TextMatrix(G().Rows() - 1, Col::IdArticulo)).isEmpty()) {
                IrA(G().Rows() - 1, Col::IdArticulo);
                v.MsflexKey(vb::vbKeyInsert);
            }
            const int fila = G().Rows() - 1;
            const long long antes = filas();
            const QString codigo = gUtil().AlinearCodigo(limpio, 25);
            const bool existe =
                !limpio.isEmpty() &&
                Contar(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = ? AND "
                                      "(EnComodato = 0 OR EnComodato IS NULL)"),
                       {codigo}) > 0;
            const bool yaEsta = existe && Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ? "
                                                                "AND IdArticulo = ?"),
                                                 {numero, codigo}) > 0;
            ServicioMensajes::Guionizar();
            IrA(fila, Col::IdArticulo);
            Escribir(t.texto);
            if (limpio.isEmpty()) {
                EXPECT_TRUE(Textos().empty());
                EXPECT_EQ(filas(), antes);
            } else if (existe && !yaEsta) {
                EXPECT_TRUE(Textos().empty());
                EXPECT_EQ(filas(), antes + 1);
                EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND IdArticulo = ?"),
                                 {numero, codigo}),
                          1);
            } else {
                EXPECT_EQ(Textos().size(), 1u);
                EXPECT_TRUE(!Textos().empty() && (Textos()[0] == QStringLiteral("Articulo inexistente") ||
                                                  Textos()[0] == QStringLiteral("Articulo duplicado en la carga") ||
                                                  Textos()[0] == DatosRelvanta::Textos::ArticuloRepetido));
                EXPECT_EQ(filas(), antes);
                Escapar();
            }
        }
    }
    BaseIntacta();
}

// "Insertar con filtros" from the window, the load-filter dialog answered with each text in its four code
// fields: codes no article holds add nothing and say so; a control character is refused in the dialog,
// which is then cancelled. Never an SQL error.
TEST_F(TextosHostilesRelvanta, InsertarConFiltrosDesdeLaVentana) {
    frmRelvanta& v = Abrir();
    v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Uno"));
    v.cmdFiltrar_Click();
    ASSERT_FALSE(v.cmdFiltrar->isEnabled());
    const qint32 numero = *v.NumeroEnCampo();
    size_t rondas = 0;
    for (const TextoHostil& t : TextosHostiles()) {
        QString limpio = t.texto;
        limpio.remove(QLatin1Char(' '));
        // A blank filter takes every article, and real codes some: neither is hostile.
        bool existe = SinBlancosExtremos(t.texto).isEmpty();
        for (const QString& c : limpio.split(QLatin1Char(',')))
            for (const char* col : {"idfamilia", "cuentaproveedor", "trim(idtipo)", "trim(IdRubro)"})
                existe = existe || (!c.isEmpty() && Contar(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE %1 = ?")
                                                               .arg(QLatin1String(col)),
                                                           {c}) > 0);
        if (existe)
            continue;
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        const bool control = ConControles(t.texto);

        ServicioMensajes::Guionizar();
        bool aceptado = false;
        EncolarGanchoDialogo([&](QDialog& q) {
            auto& d = static_cast<FrmFiltrosCarga&>(q);
            for (int i : {FrmFiltrosCarga::kFamilias, FrmFiltrosCarga::kMarcas, FrmFiltrosCarga::kProveedores,
                          FrmFiltrosCarga::kRubros})
                d.txtFields(i).Text(t.texto);
            d.cmdAceptar->Click();
            aceptado = !d.isVisible();
            if (!aceptado)
                d.cmdCancelar->Click();
        });
        v.CmdOpcion_Click(frmRelvanta::kConFiltros);
        LimpiarGanchosDialogo();
        EXPECT_EQ(aceptado, !control);
        EXPECT_EQ(Textos().size(), 1u);
        if (!Textos().empty()) {
            EXPECT_TRUE(control ? Textos()[0].contains(QStringLiteral("caracteres de control"))
                                : Textos()[0] == TextosInsercion::NoExisten)
                << TextoVisible(Textos()[0], 200).toStdString();
        }
        ++rondas;
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero}), 0);
        EXPECT_FALSE(v.ProcesoEnCurso());
    }
    EXPECT_GT(rondas, TextosHostiles().size() * 9 / 10);   // nearly every text is hostile here
    BaseIntacta();
}

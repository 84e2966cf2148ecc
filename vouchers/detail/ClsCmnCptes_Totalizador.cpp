// The control totals of a voucher: one summary row per visible tab of the line grids, the articles'
// quantity broken down by category, type or article code, and a blue closing row.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"

#include <QHash>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint32 Color(int rojo, int verde, int azul) { return rojo + 256 * verde + 65536 * azul; }
constexpr qint32 kResumen = Color(255, 255, 192);
constexpr qint32 kDesglose = Color(255, 224, 192);
constexpr qint32 kCierre = Color(0, 0, 255);

bool Usada(const FlexGrid& g, int fila) { return !vb::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

// The key a group is found and kept by, as BuscaEnLista compares it: without the characters 255 and 0,
// trimmed, case ignored. Finding and storing by one key is what keeps one code one group.
QString ClaveGrupo(const QString& texto) {
    return vb::Trim(gUtil().QuitarCaracteres(texto, QString(QChar(255)), QString(QChar(0)))).toCaseFolded();
}

// One more line: error 6 rather than a count that wraps.
void Contar(qint32& n) {
    if (n == std::numeric_limits<qint32>::max()) vb::LanzarDesbordamiento(QStringLiteral("TotalizadorControl"));
    ++n;
}

// Minutes as the tasks grid writes its lines: decimal hours with the separator ".", else whole hours
// (as many digits as they take), the separator and the minutes in two digits.
QString TiempoTotal(qint64 minutos, const QString& separador) {
    if (separador == QLatin1String(".")) {
        qint32 h = 0, m = 0;
        return MinutosAHora(static_cast<double>(minutos), separador, h, m);
    }
    const QString signo = minutos < 0 ? QStringLiteral("-") : QString();
    const qint64 a = std::llabs(minutos);
    return signo + QString::number(a / 60) + separador + QStringLiteral("%1").arg(a % 60, 2, 10, QLatin1Char('0'));
}

// Where the articles' breakdown comes from: the grid column and, for a category or a type, the table
// that names its codes (none for article codes).
struct Desglose {
    int columna = GrillaArticulos::Articulo;
    QString tabla, campo;
};

Desglose DesgloseElegido(bool porRubro, bool porTipo) {
    if (porRubro) return {GrillaArticulos::AuxRubroArticulo, QStringLiteral("V_ta_Rubros"), QStringLiteral("IdRubro")};
    if (porTipo) return {GrillaArticulos::AuxTipoArticulo, QStringLiteral("V_ta_TipoArticulo"), QStringLiteral("Tipo")};
    return {};
}

// The articles' quantities as they are read. The list (gListaTotalizador) keeps the groups in the order
// of their first rows; the hash beside it finds a group in one lookup, and the sums stay exact until they
// are written, once. Group 0 is the blank keys'.
struct SumaArticulos {
    qint32 lineas = 0;
    Moneda total;
    bool vista = false, conBlancas = false;
    std::vector<Moneda> sumas;
    QHash<QString, int> grupos;
};

// One run of the control totals: the grid being filled, the row it has reached, and the trap every step
// runs under. Each part returns false when the user left (the run ends there); the rows beyond the last
// are cut off and the grid painted again when the run ends, however it ends.
//
// Every line is its own steps, run against what the lines before it left: a retried step starts again
// from there, and one passed over leaves out that line's value alone; a line counts as an item whatever
// its value.
class Totalizador {
public:
    Totalizador(ClsCmnCptes& cmn, FlexGrid& totales, Pestanas& pestanas)
        : cmn_(cmn), g_(totales), pestanas_(pestanas), redibujar_(totales.Redraw()) {
        g_.Redraw(false);   // painted once, when the run ends
    }
    ~Totalizador() {
        // Only empty rows go: a grid that refuses keeps them and shows every total all the same, so that is
        // only logged (nothing may leave a destructor).
        EjecutarPasos({{[&] {
                          if (g_.Rows() > ultimaFila_ + 1) g_.Rows(ultimaFila_ + 1);
                      }}},
                      SoloAlRegistro(QStringLiteral("TotalizadorControl; quedan filas vacías al pie")));
        g_.Redraw(redibujar_);
    }
    Totalizador(const Totalizador&) = delete;
    Totalizador& operator=(const Totalizador&) = delete;

    // Data row 1 is kept by the row count: what an earlier call wrote there goes.
    bool Empezar() {
        return Correr({{[&] {
            g_.Rows(2);
            for (int c = 0; c < g_.Cols(); ++c) g_.TextMatrix(1, c, QString());
            ultimaFila_ = 1;
        }}});
    }
    bool Servicios(const FlexGrid& tareas);
    bool Articulos(const FlexGrid& articulos, const Desglose& desglose);
    bool OtrosConceptos(const FlexGrid& otros);
    void Cierre() { Correr({{[&] { cmn_.PintarFila(ultimaFila_, g_, kCierre); }}}); }

private:
    bool Correr(const std::vector<Paso>& pasos) { return EjecutarPasosCpte(QStringLiteral("TotalizadorControl"), pasos); }
    // Runs `linea` for every used row of `grilla`, with `fila` on that row.
    bool PorLinea(const FlexGrid& grilla, int& fila, const std::vector<Paso>& linea) {
        for (fila = 1; fila < grilla.Rows(); ++fila)
            if (Usada(grilla, fila) && !Correr(linea)) return false;
        return true;
    }
    void Reservar(int filas) {
        if (g_.Rows() < filas) g_.Rows(filas);
    }
    // The row reached is coloured and left; the next one is there to be written. The last row is tracked
    // here and the grid grows in steps, not a row at a time (each change of the row count goes through the
    // view); the rows beyond the last are cut off at the end.
    void CerrarFila(qint32 color) {
        cmn_.PintarFila(ultimaFila_, g_, color);
        ++ultimaFila_;
        Reservar(ultimaFila_ + 1);
    }
    // The tab's summary row: its caption and the items counted; the caller writes the total beside them.
    void Resumen(int pestana, qint32 lineas) {
        g_.TextMatrix(ultimaFila_, GrillaTotalizador::Descripcion, pestanas_.TabCaption(pestana));
        g_.TextMatrix(ultimaFila_, GrillaTotalizador::CantidadItems, QString::number(lineas));
    }
    bool SumarArticulos(const FlexGrid& articulos, int columna, SumaArticulos& suma);
    bool DesglosarArticulos(const Desglose& desglose, const SumaArticulos& suma);

    ClsCmnCptes& cmn_;
    FlexGrid& g_;
    Pestanas& pestanas_;
    const bool redibujar_;
    int ultimaFila_ = 1;
};

// The services' tab: its lines and their time. Minutes are added whole and split once: separate hour and
// minute sums give 3:75.
bool Totalizador::Servicios(const FlexGrid& tareas) {
    bool visible = false;
    qint32 lineas = 0;
    double minutos = 0;
    QString separador;
    if (!Correr({
            {[&] { visible = pestanas_.TabVisible(0); }},
            {[&] {
                if (!visible) return;
                separador = Cfg(QStringLiteral("SeparadorHora"));
                if (vb::Trim(separador).isEmpty()) separador = QStringLiteral(":");
            }},
        }))
        return false;
    int r = 0;
    const std::vector<Paso> linea = {
        {[&] { Contar(lineas); }},
        {[&] {
            QString hora = tareas.TextMatrix(r, GrillaTareas::Cantidad);
            if (separador != QLatin1String(".") && separador != QLatin1String(":"))
                hora.replace(separador, QStringLiteral(":"));
            minutos = minutos + HoraAMinutos(hora, QStringLiteral("HHHH"), QStringLiteral("MM"), true);
        }},
    };
    if (visible && !PorLinea(tareas, r, linea)) return false;
    return Correr({
        {[&] {
            if (!visible) return;
            Resumen(0, lineas);
            const double m = std::nearbyint(minutos);
            if (!(std::abs(m) < 9.2e18)) vb::LanzarDesbordamiento(QStringLiteral("TotalizadorControl"));
            g_.TextMatrix(ultimaFila_, GrillaTotalizador::Cantidad, TiempoTotal(static_cast<qint64>(m), separador));
        }},
        {[&] {
            if (visible) CerrarFila(kResumen);
        }},
    });
}

// The articles' tab: its lines and their quantity, then the quantity of each group of the breakdown.
bool Totalizador::Articulos(const FlexGrid& articulos, const Desglose& desglose) {
    bool visible = false;
    SumaArticulos suma;
    if (!Correr({
            {[&] { visible = pestanas_.TabVisible(1); }},
            {[&] {
                if (!visible) return;
                gListaTotalizador.assign(1, CampoValor{});
                suma.sumas.assign(1, Moneda());
                suma.grupos.clear();
                suma.grupos.insert(QString(), 0);
            }},
        }))
        return false;
    if (visible && !SumarArticulos(articulos, desglose.columna, suma)) return false;
    if (!Correr({
            {[&] {
                if (!visible) return;
                for (size_t j = 0; j < suma.sumas.size(); ++j)
                    if (j > 0 || suma.conBlancas) gListaTotalizador[j].Valor = suma.sumas[j].ToString();
            }},
            {[&] {
                if (!visible) return;
                Resumen(1, suma.lineas);
                g_.TextMatrix(ultimaFila_, GrillaTotalizador::Cantidad, suma.total.ToString());
            }},
            {[&] {
                if (visible) CerrarFila(kResumen);
            }},
        }))
        return false;
    return !(visible && suma.vista) || DesglosarArticulos(desglose, suma);
}

bool Totalizador::SumarArticulos(const FlexGrid& articulos, int columna, SumaArticulos& suma) {
    auto& u = gUtil();
    int r = 0;
    const std::vector<Paso> linea = {
        {[&] {
            Contar(suma.lineas);
            suma.vista = true;
        }},
        {[&] {
            // Everything is read and summed first and kept only when all of it went through.
            const QString clave = vb::Trim(articulos.TextMatrix(r, columna));
            const Moneda q = u.TextoAImporte(articulos.TextMatrix(r, GrillaArticulos::Cantidad));
            const QString llave = ClaveGrupo(clave);
            const auto it = suma.grupos.constFind(llave);
            const int i = it == suma.grupos.constEnd() ? -1 : *it;
            const Moneda total = i < 0 ? q : suma.sumas[static_cast<size_t>(i)] + q;
            const Moneda nuevoTotal = suma.total + q;
            if (i < 0) {
                suma.grupos.insert(llave, static_cast<int>(gListaTotalizador.size()));
                gListaTotalizador.push_back(CampoValor{clave, QString()});
                suma.sumas.push_back(total);
            } else {
                suma.sumas[static_cast<size_t>(i)] = total;
                if (i == 0) suma.conBlancas = true;
            }
            suma.total = nuevoTotal;
        }},
    };
    return PorLinea(articulos, r, linea);
}

// A row per group, named from the breakdown's table when it has one. The group of blank keys is shown only
// when a row went into it.
bool Totalizador::DesglosarArticulos(const Desglose& desglose, const SumaArticulos& suma) {
    auto& u = gUtil();
    const size_t cuantos = gListaTotalizador.size();
    // Room for every breakdown row, the other concepts' row and the closing one, at once.
    Correr({{[&] { Reservar(ultimaFila_ + static_cast<int>(cuantos) + 3); }}});
    for (size_t j = 0; j < cuantos; ++j) {
        if (j == 0 && !suma.conBlancas) continue;
        QString descripcion;
        if (!Correr({
                {[&] {
                    // Without a breakdown table there is nothing to look up.
                    if (desglose.tabla.isEmpty()) return;
                    const QString clave =
                        vb::Trim(u.QuitarCaracteres(gListaTotalizador[j].Campo, QString(QChar(255)), QString(QChar(0))));
                    // Codes are stored right-aligned, as the lookup compares them.
                    descripcion = u.ValorCampo(gDatos().BuscarValor(desglose.tabla, u.AlinearCodigo(clave, 4),
                                                                     QStringLiteral("Descripcion"), desglose.campo,
                                                                     TipoValor::Texto, QString(), true, false));
                }},
                {[&] {
                    g_.TextMatrix(ultimaFila_, GrillaTotalizador::Descripcion,
                                  gListaTotalizador[j].Campo + QStringLiteral("-") + descripcion);
                    g_.TextMatrix(ultimaFila_, GrillaTotalizador::Cantidad, gListaTotalizador[j].Valor);
                }},
                {[&] { CerrarFila(kDesglose); }},
            }))
            return false;
    }
    return true;
}

// The other concepts' tab: its lines only.
bool Totalizador::OtrosConceptos(const FlexGrid& otros) {
    bool visible = false;
    return Correr({
        {[&] { visible = pestanas_.TabVisible(2); }},
        {[&] {
            if (!visible) return;
            // Counted inside the step: a retry counts from 0 again.
            qint32 lineas = 0;
            for (int fila = 1, filas = otros.Rows(); fila < filas; ++fila)
                if (Usada(otros, fila)) ++lineas;
            Resumen(2, lineas);
        }},
        {[&] {
            if (visible) CerrarFila(kResumen);
        }},
    });
}

}  // namespace

void ClsCmnCptes::TotalizadorControl(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                                     FlexGrid& MSFlexGrid4, Pestanas& SSTab1, bool AbiertoPorRubro,
                                     bool AbiertoPorTipo) {
    Totalizador t(*this, MSFlexGrid4, SSTab1);
    if (t.Empezar() && t.Servicios(MSFlexGrid1) &&
        t.Articulos(MSFlexGrid2, DesgloseElegido(AbiertoPorRubro, AbiertoPorTipo)) && t.OtrosConceptos(MSFlexGrid3))
        t.Cierre();
}

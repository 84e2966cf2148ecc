// The control totals of a voucher: one summary row per visible tab of the line grids, the articles'
// quantity broken down by category, type or article code, and a blue closing row.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/AccesoDatos.h"
#include "components/Moneda.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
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

}  // namespace

void ClsCmnCptes::TotalizadorControl(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                                     FlexGrid& MSFlexGrid4, Pestanas& SSTab1, bool AbiertoPorRubro,
                                     bool AbiertoPorTipo) {
    auto& u = gUtil();
    FlexGrid& g = MSFlexGrid4;
    const ServicioError servicio = [](const ErrorVB& e) { return gDatos().ManejarError(e, QStringLiteral("TotalizadorControl")); };
    const int reintentos = ServicioMensajes::Guionizado() ? Utilidades::kMaxReintentosSinPersona : 100;
    auto correr = [&](const std::vector<Paso>& pasos) { return EjecutarPasos(pasos, servicio, reintentos); };

    struct SinRepintar {
        FlexGrid& g;
        bool antes;
        explicit SinRepintar(FlexGrid& grilla) : g(grilla), antes(grilla.Redraw()) { g.Redraw(false); }
        ~SinRepintar() { g.Redraw(antes); }
    } quieta(g);

    // The last row is tracked here and the grid grows in steps, not a row at a time (each change of
    // the row count goes through the view); the rows beyond the last are cut off at the end.
    int ultimaFila = 1;
    auto ultima = [&] { return ultimaFila; };
    auto reservar = [&](int filas) {
        if (g.Rows() < filas) g.Rows(filas);
    };
    auto cerrar = [&](qint32 color) {
        PintarFila(ultimaFila, g, color);
        ++ultimaFila;
        reservar(ultimaFila + 1);
    };
    struct Recorte {
        FlexGrid& g;
        const int& ultima;
        ~Recorte() {
            try {
                if (g.Rows() > ultima + 1) g.Rows(ultima + 1);
            } catch (...) {
            }
        }
    } recorte{g, ultimaFila};
    bool visible[3] = {false, false, false};

    // Data row 1 is kept by the row count: what an earlier call wrote there goes.
    if (!correr({{[&] {
            g.Rows(2);
            for (int c = 0; c < g.Cols(); ++c) g.TextMatrix(1, c, QString());
            ultimaFila = 1;
        }}}))
        return;

    // Every line is its own steps, run against what the lines before it left: a retried step starts again
    // from there, and one passed over leaves out that line's value alone; a line counts as an item whatever
    // its value.
    int r = 0;

    // ---- services ----
    {
        qint32 n = 0;
        double minutos = 0;
        QString separador;
        if (!correr({
                {[&] { visible[0] = SSTab1.TabVisible(0); }},
                {[&] {
                    if (!visible[0]) return;
                    separador = Cfg(QStringLiteral("SeparadorHora"));
                    if (vb::Trim(separador).isEmpty()) separador = QStringLiteral(":");
                }},
            }))
            return;
        if (visible[0]) {
            // Minutes are added whole and split once: separate hour and minute sums give 3:75.
            const std::vector<Paso> linea = {
                {[&] { Contar(n); }},
                {[&] {
                    QString hora = MSFlexGrid1.TextMatrix(r, GrillaTareas::Cantidad);
                    if (separador != QLatin1String(".") && separador != QLatin1String(":"))
                        hora.replace(separador, QStringLiteral(":"));
                    minutos = minutos + HoraAMinutos(hora, QStringLiteral("HHHH"), QStringLiteral("MM"), true);
                }},
            };
            for (r = 1; r < MSFlexGrid1.Rows(); ++r)
                if (Usada(MSFlexGrid1, r) && !correr(linea)) return;
        }
        if (!correr({
                {[&] {
                    if (!visible[0]) return;
                    const int f = ultima();
                    g.TextMatrix(f, GrillaTotalizador::Descripcion, SSTab1.TabCaption(0));
                    g.TextMatrix(f, GrillaTotalizador::CantidadItems, QString::number(n));
                    const double m = std::nearbyint(minutos);
                    if (!(std::abs(m) < 9.2e18)) vb::LanzarDesbordamiento(QStringLiteral("TotalizadorControl"));
                    g.TextMatrix(f, GrillaTotalizador::Cantidad, TiempoTotal(static_cast<qint64>(m), separador));
                }},
                {[&] {
                    if (visible[0]) cerrar(kResumen);
                }},
            }))
            return;
    }

    // ---- articles ----
    {
        int columna = GrillaArticulos::Articulo;
        QString tabla, campo;
        if (AbiertoPorRubro) {
            columna = GrillaArticulos::AuxRubroArticulo;
            tabla = QStringLiteral("V_ta_Rubros");
            campo = QStringLiteral("IdRubro");
        } else if (AbiertoPorTipo) {
            columna = GrillaArticulos::AuxTipoArticulo;
            tabla = QStringLiteral("V_ta_TipoArticulo");
            campo = QStringLiteral("Tipo");
        }
        qint32 n = 0;
        Moneda total;
        bool vista = false, conBlancas = false;
        // The list keeps the groups in the order of their first rows; the hash beside it finds a group in one
        // lookup, and the sums stay exact until they are written, once.
        std::vector<Moneda> sumas;
        QHash<QString, int> grupos;
        if (!correr({
                {[&] { visible[1] = SSTab1.TabVisible(1); }},
                {[&] {
                    if (!visible[1]) return;
                    gListaTotalizador.assign(1, CampoValor{});
                    sumas.assign(1, Moneda());
                    grupos.clear();
                    grupos.insert(QString(), 0);
                }},
            }))
            return;
        if (visible[1]) {
            const std::vector<Paso> linea = {
                {[&] {
                    Contar(n);
                    vista = true;
                }},
                {[&] {
                    // Everything is read and summed first and kept only when all of it went through.
                    const QString clave = vb::Trim(MSFlexGrid2.TextMatrix(r, columna));
                    const Moneda q = u.TextoAImporte(MSFlexGrid2.TextMatrix(r, GrillaArticulos::Cantidad));
                    const QString llave = ClaveGrupo(clave);
                    const auto it = grupos.constFind(llave);
                    const int i = it == grupos.constEnd() ? -1 : *it;
                    const Moneda suma = i < 0 ? q : sumas[static_cast<size_t>(i)] + q;
                    const Moneda nuevoTotal = total + q;
                    if (i < 0) {
                        grupos.insert(llave, static_cast<int>(gListaTotalizador.size()));
                        gListaTotalizador.push_back(CampoValor{clave, QString()});
                        sumas.push_back(suma);
                    } else {
                        sumas[static_cast<size_t>(i)] = suma;
                        if (i == 0) conBlancas = true;
                    }
                    total = nuevoTotal;
                }},
            };
            for (r = 1; r < MSFlexGrid2.Rows(); ++r)
                if (Usada(MSFlexGrid2, r) && !correr(linea)) return;
        }
        if (!correr({
                {[&] {
                    if (!visible[1]) return;
                    for (size_t j = 0; j < sumas.size(); ++j)
                        if (j > 0 || conBlancas) gListaTotalizador[j].Valor = sumas[j].ToString();
                }},
                {[&] {
                    if (!visible[1]) return;
                    const int f = ultima();
                    g.TextMatrix(f, GrillaTotalizador::Descripcion, SSTab1.TabCaption(1));
                    g.TextMatrix(f, GrillaTotalizador::CantidadItems, QString::number(n));
                    g.TextMatrix(f, GrillaTotalizador::Cantidad, total.ToString());
                }},
                {[&] {
                    if (visible[1]) cerrar(kResumen);
                }},
            }))
            return;
        if (visible[1] && vista) {
            const size_t cuantos = gListaTotalizador.size();
            // Room for every breakdown row, the other concepts' row and the closing one, at once.
            correr({{[&] { reservar(ultimaFila + static_cast<int>(cuantos) + 3); }}});
            for (size_t j = 0; j < cuantos; ++j) {
                // The group of blank keys is shown only when a row went into it.
                if (j == 0 && !conBlancas) continue;
                QString descripcion;
                if (!correr({
                        {[&] {
                            // Without a breakdown table there is nothing to look up.
                            if (tabla.isEmpty()) return;
                            const QString clave = vb::Trim(
                                u.QuitarCaracteres(gListaTotalizador[j].Campo, QString(QChar(255)), QString(QChar(0))));
                            // Codes are stored right-aligned, as the lookup compares them.
                            descripcion = u.ValorCampo(gDatos().BuscarValor(tabla, u.AlinearCodigo(clave, 4),
                                                                             QStringLiteral("Descripcion"), campo,
                                                                             TipoValor::Texto, QString(), true, false));
                        }},
                        {[&] {
                            const int f = ultima();
                            g.TextMatrix(f, GrillaTotalizador::Descripcion,
                                         gListaTotalizador[j].Campo + QStringLiteral("-") + descripcion);
                            g.TextMatrix(f, GrillaTotalizador::Cantidad, gListaTotalizador[j].Valor);
                        }},
                        {[&] { cerrar(kDesglose); }},
                    }))
                    return;
            }
        }
    }

    // ---- other concepts ----
    if (!correr({
            {[&] { visible[2] = SSTab1.TabVisible(2); }},
            {[&] {
                if (!visible[2]) return;
                // Counted inside the step: a retry counts from 0 again.
                qint32 n = 0;
                for (int fila = 1, filas = MSFlexGrid3.Rows(); fila < filas; ++fila)
                    if (Usada(MSFlexGrid3, fila)) ++n;
                const int f = ultima();
                g.TextMatrix(f, GrillaTotalizador::Descripcion, SSTab1.TabCaption(2));
                g.TextMatrix(f, GrillaTotalizador::CantidadItems, QString::number(n));
            }},
            {[&] {
                if (visible[2]) cerrar(kResumen);
            }},
        }))
        return;

    correr({{[&] { PintarFila(ultima(), g, kCierre); }}});
}

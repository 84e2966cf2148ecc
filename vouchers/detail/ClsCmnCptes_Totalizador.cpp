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

namespace {

constexpr qint32 Color(int rojo, int verde, int azul) { return rojo + 256 * verde + 65536 * azul; }
constexpr qint32 kResumen = Color(255, 255, 192);
constexpr qint32 kDesglose = Color(255, 224, 192);
constexpr qint32 kCierre = Color(0, 0, 255);

bool Usada(const FlexGrid& g, int fila) { return !vb::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

// The key a group is found by, as BuscaEnLista compares it.
QString ClaveGrupo(const QString& texto) { return vb::Trim(texto).toCaseFolded(); }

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
                    // Minutes are added whole and split once: separate hour and minute sums give 3:75.
                    for (int r = 1, filas = MSFlexGrid1.Rows(); r < filas; ++r) {
                        if (!Usada(MSFlexGrid1, r)) continue;
                        QString hora = MSFlexGrid1.TextMatrix(r, GrillaTareas::Cantidad);
                        if (separador != QLatin1String(".") && separador != QLatin1String(":"))
                            hora.replace(separador, QStringLiteral(":"));
                        minutos += HoraAMinutos(hora, QStringLiteral("HHHH"), QStringLiteral("MM"), true);
                        ++n;
                    }
                }},
                {[&] {
                    if (!visible[0]) return;
                    const int r = ultima();
                    g.TextMatrix(r, GrillaTotalizador::Descripcion, SSTab1.TabCaption(0));
                    g.TextMatrix(r, GrillaTotalizador::CantidadItems, QString::number(n));
                    const double m = std::nearbyint(minutos);
                    if (!(std::abs(m) < 9.2e18)) vb::LanzarDesbordamiento(QStringLiteral("TotalizadorControl"));
                    g.TextMatrix(r, GrillaTotalizador::Cantidad, TiempoTotal(static_cast<qint64>(m), separador));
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
        std::vector<Moneda> sumas;
        if (!correr({
                {[&] { visible[1] = SSTab1.TabVisible(1); }},
                {[&] {
                    if (!visible[1]) return;
                    // The list keeps the groups in the order of their first rows; the hash beside it finds
                    // a group in one lookup, and the sums stay exact until they are written, once.
                    gListaTotalizador.assign(1, CampoValor{});
                    sumas.assign(1, Moneda());
                    QHash<QString, int> grupos;
                    grupos.insert(QString(), 0);
                    for (int r = 1, filas = MSFlexGrid2.Rows(); r < filas; ++r) {
                        if (!Usada(MSFlexGrid2, r)) continue;
                        vista = true;
                        const QString clave = vb::Trim(MSFlexGrid2.TextMatrix(r, columna));
                        const Moneda q = u.TextoAImporte(MSFlexGrid2.TextMatrix(r, GrillaArticulos::Cantidad));
                        auto it = grupos.constFind(ClaveGrupo(clave));
                        if (it == grupos.constEnd()) {
                            const int i = static_cast<int>(gListaTotalizador.size());
                            gListaTotalizador.push_back(CampoValor{clave, QString()});
                            sumas.push_back(q);
                            grupos.insert(ClaveGrupo(u.QuitarCaracteres(clave, QString(QChar(255)), QString(QChar(0)))),
                                          i);
                        } else {
                            sumas[static_cast<size_t>(*it)] += q;
                            if (*it == 0) conBlancas = true;
                        }
                        total += q;
                        ++n;
                    }
                    for (size_t j = 0; j < sumas.size(); ++j)
                        if (j > 0 || conBlancas) gListaTotalizador[j].Valor = sumas[j].ToString();
                }},
                {[&] {
                    if (!visible[1]) return;
                    const int r = ultima();
                    g.TextMatrix(r, GrillaTotalizador::Descripcion, SSTab1.TabCaption(1));
                    g.TextMatrix(r, GrillaTotalizador::CantidadItems, QString::number(n));
                    g.TextMatrix(r, GrillaTotalizador::Cantidad, total.ToString());
                }},
                {[&] {
                    if (visible[1]) cerrar(kResumen);
                }},
            }))
            return;
        if (visible[1] && vista) {
            const size_t grupos = gListaTotalizador.size();
            // Room for every breakdown row, the other concepts' row and the closing one, at once.
            correr({{[&] { reservar(ultimaFila + static_cast<int>(grupos) + 3); }}});
            for (size_t j = 0; j < grupos; ++j) {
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
                            const int r = ultima();
                            g.TextMatrix(r, GrillaTotalizador::Descripcion,
                                         gListaTotalizador[j].Campo + QStringLiteral("-") + descripcion);
                            g.TextMatrix(r, GrillaTotalizador::Cantidad, gListaTotalizador[j].Valor);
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
                qint32 n = 0;
                for (int r = 1, filas = MSFlexGrid3.Rows(); r < filas; ++r)
                    if (Usada(MSFlexGrid3, r)) ++n;
                const int r = ultima();
                g.TextMatrix(r, GrillaTotalizador::Descripcion, SSTab1.TabCaption(2));
                g.TextMatrix(r, GrillaTotalizador::CantidadItems, QString::number(n));
            }},
            {[&] {
                if (visible[2]) cerrar(kResumen);
            }},
        }))
        return;

    correr({{[&] { PintarFila(ultima(), g, kCierre); }}});
}

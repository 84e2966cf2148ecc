/*
 * Builds and paints the relvanta report. Cargar checks the selection, reads the relvanta's header
 * and article rows from V_MV_RELVANTA into d_, and looks up the list name when needed. Imprimir
 * gives d_ to a Maquetador, which paginates and paints it on a paged device. Every pintar function
 * of Maquetador runs twice over the same data: first with a null painter to measure heights for
 * pagination, then with a real painter, so both passes agree. Text goes through Imprimible, so
 * characters the fonts lack print as code points. The free functions at the end read the company
 * data from configuration, parse the typed number, and prepare and show the report through
 * gReportes().
 */
#include "survey/RpRelvanta.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "platform/Prompt.h"
#include "survey/DatosRelvanta.h"

#include <QColor>
#include <QDate>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Zero-pads to eight digits, the form the relvanta number takes on the report: 12 gives
// "00000012".
QString Ocho(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// The report's fonts: DejaVu Sans for the text, Symbola for the symbols and emoji it lacks (Debian's
// fonts-dejavu-core and fonts-symbola).
const QStringList& Familias() {
    // The first family is the main one; the second is the fallback Qt tries for characters the
    // first lacks.
    static const QStringList f{QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")};
    return f;
}

// Sets both families, so Qt falls back to the symbol font character by character; sizes are in
// points, so they scale with the device's resolution.
QFont Fuente(double puntos, bool negrita = false, bool cursiva = false) {
    QFont f(Familias().front());
    f.setFamilies(Familias());
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    f.setItalic(cursiva);
    return f;
}

// The text as it is printed: a character none of the report's fonts has is written "[U+XXXX]", so that what
// was stored never goes missing from the page without a trace. Marks and format characters (a variation
// selector, a joiner) draw nothing of their own and stay.
QString Imprimible(const QString& texto) {
    // Pure ASCII text is returned as it is, without building any font metrics.
    if (std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return texto;
    // One metrics object per family, built without a device; a character counts as printable if
    // any of them has it.
    std::vector<QFontMetricsF> fuentes;
    for (const QString& familia : Familias())
        fuentes.emplace_back(QFont(familia));
    QString r;
    bool cambio = false;
    // Works on code points, not UTF-16 units, so a character outside the basic plane is checked
    // and written as one piece rather than as two surrogates.
    for (const char32_t c : texto.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        // ASCII, combining and enclosing marks, format characters, spaces and the two
        // variation-selector ranges pass through unchecked, since they draw no glyph of their own.
        const bool visible = c >= 0x80 && cat != QChar::Mark_NonSpacing && cat != QChar::Mark_Enclosing &&
                             cat != QChar::Other_Format && cat != QChar::Separator_Space &&
                             !(c >= 0xFE00 && c <= 0xFE0F) && !(c >= 0xE0100 && c <= 0xE01EF);
        if (visible && std::none_of(fuentes.begin(), fuentes.end(), [c](const QFontMetricsF& m) { return m.inFontUcs4(c); })) {
            // Upper-case hex, padded to at least four digits: code point 0x3A9 gives "[U+03A9]"
            // and 0x1F600 gives "[U+1F600]".
            r += QStringLiteral("[U+%1]").arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
            cambio = true;
        } else {
            r += QString::fromUcs4(&c, 1);
        }
    }
    // Returns the original string when nothing was replaced, not the rebuilt copy.
    return cambio ? r : texto;
}

// A text wrapped into a width (at word boundaries, inside a word only when it is wider than the width),
// measured with the device's own metrics, so what is measured is what is painted.
class Parrafo {
public:
    // The whole layout is done here, once, so Alto and Dibujar work from the same lines; the text
    // passes through Imprimible first.
    Parrafo(const QString& texto, const QFont& fuente, const QPaintDevice* dispositivo, double ancho,
            Qt::Alignment alineacion = Qt::AlignLeft)
        : layout_(Imprimible(texto), fuente, dispositivo) {
        QTextOption opcion(alineacion);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(opcion);
        layout_.beginLayout();
        double y = 0;
        // Each createLine takes the next stretch of text that fits `ancho` and stacks it at the
        // running y; the loop ends when the text is used up.
        for (;;) {
            QTextLine linea = layout_.createLine();
            if (!linea.isValid())
                break;
            linea.setLineWidth(ancho);
            linea.setPosition(QPointF(0, y));
            y += linea.height();
        }
        layout_.endLayout();
        // An empty text still takes one line of the font's height, so an empty cell never makes a
        // row collapse.
        alto_ = std::max(y, QFontMetricsF(fuente, dispositivo).height());
    }
    double Alto() const { return alto_; }
    void Dibujar(QPainter& pintor, const QPointF& origen) const { layout_.draw(&pintor, origen); }

private:
    QTextLayout layout_;
    double alto_ = 0;
};

struct Columna {
    QString titulo;
    // The eight fractions add up to one: 0.09 + 0.27 + 0.09 + 0.11 + 0.10 for the five fixed
    // columns, plus three times 0.34 / 3 for the competitors.
    double fraccion;   // of the printable width
    Qt::Alignment alineacion;
};

// Lays out and paints one device's pages. Every "pintar" function measures when the painter is null
// and paints too when it is not, so the pagination and the painting share one set of measures.
class Maquetador {
public:
    // Bound to one device for one printing. The area is the device's width and height, and
    // millimetres and points are converted with its vertical logical DPI.
    Maquetador(const DatosRpRelvanta& d, QPagedPaintDevice& dispositivo)
        : d_(d), dispositivo_(dispositivo), dpi_(dispositivo.logicalDpiY()),
          area_(0, 0, dispositivo.width(), dispositivo.height()) {
        columnas_ = {
            {QStringLiteral("Artículo"), 0.09, Qt::AlignLeft},
            {QStringLiteral("Descripción"), 0.27, Qt::AlignLeft},
            {QStringLiteral("Presentación"), 0.09, Qt::AlignLeft},
            {QStringLiteral("Marca"), 0.11, Qt::AlignLeft},
            {QStringLiteral("Precio propio"), 0.10, Qt::AlignRight},
        };
        // The three competitor columns share the remaining 0.34 equally and are captioned by
        // TituloCompetidor, so an unnamed competitor shows "Relvanta n".
        for (int i = 0; i < 3; ++i)
            columnas_.push_back({RpRelvanta::TituloCompetidor(d, i), 0.34 / 3, Qt::AlignRight});
    }

    // Returns the number of pages painted. Header, footer and total are measured first with no
    // painter, so the room left for rows on each page is known before anything is drawn.
    int Imprimir(QPainter& p) {
        const double altoEncabezado = PintarEncabezado(nullptr);
        const double altoPie = PintarPie(nullptr, 0, 0);
        const double disponible = area_.height() - altoEncabezado - altoPie;
        const double altoTotal = PintarTotal(nullptr, 0);

        // Pages as ranges of rows; a row never splits, a row taller than a page gets a page of its own.
        std::vector<std::pair<size_t, size_t>> paginas;
        size_t desde = 0;
        double y = 0;
        for (size_t i = 0; i < d_.filas.size(); ++i) {
            const double h = PintarFila(nullptr, i, 0);
            // A page is closed before row i when adding it would overflow, unless i is the page's
            // first row. With 500 available and rows of 200, 200 and 200, the pages are rows [0,2)
            // and [2,3), and y ends at 200.
            if (y + h > disponible && i > desde) {
                paginas.emplace_back(desde, i);
                desde = i;
                y = 0;
            }
            y += h;
        }
        // The last range always goes in, even when empty, so a report with no rows still gets one
        // page with its header, total and footer.
        paginas.emplace_back(desde, d_.filas.size());
        // When the total does not fit under the last page's rows, an empty range adds a page that
        // holds only the header, the total and the footer.
        if (y + altoTotal > disponible && !d_.filas.empty())
            paginas.emplace_back(d_.filas.size(), d_.filas.size());

        const int total = static_cast<int>(paginas.size());
        for (int n = 0; n < total; ++n) {
            // The device starts on its first page, so a new page is requested only before the
            // second and later ones.
            if (n > 0)
                dispositivo_.newPage();
            double yy = PintarEncabezado(&p);
            for (size_t i = paginas[n].first; i < paginas[n].second; ++i)
                yy += PintarFila(&p, i, yy);
            if (n == total - 1)
                PintarTotal(&p, yy);
            // Page numbers are 1-based, and the total comes from the measuring pass, so every page
            // can print "n of m".
            PintarPie(&p, n + 1, total);
        }
        return total;
    }

private:
    // 25.4 mm to the inch: at 300 DPI, mm(1) is about 11.8 device units.
    double mm(double v) const { return v * dpi_ / 25.4; }
    // 72 points to the inch: at 300 DPI, pt(0.8) is about 3.3 units; used for line widths.
    double pt(double v) const { return v * dpi_ / 72.0; }
    double Ancho(size_t c) const { return area_.width() * columnas_[c].fraccion; }
    // The left edge of column c is the sum of the widths before it; column 0 starts at 0.
    double X(size_t c) const {
        double x = 0;
        for (size_t i = 0; i < c; ++i)
            x += Ancho(i);
        return x;
    }
    QPen Linea(const QColor& color, double puntos) const { return QPen(color, pt(puntos)); }

    // One line of text in `rect`, alignment as given; returns the line's height.
    double Renglon(QPainter* p, const QRectF& rect, const QString& texto, const QFont& f, Qt::Alignment al) {
        // The height comes from the font alone. The rect's own height is ignored and replaced by
        // this one, which is why callers pass 0.
        const double h = QFontMetricsF(f, &dispositivo_).height();
        if (p) {
            p->setFont(f);
            p->drawText(QRectF(rect.left(), rect.top(), rect.width(), h), al | Qt::AlignVCenter | Qt::TextSingleLine,
                        Imprimible(texto));
        }
        return h;
    }

    // Company, number, date and mark; list or group, observations and the competitors; then the captions
    // of the columns. Returns the height.
    double PintarEncabezado(QPainter* p) {
        if (p)
            p->setPen(Qt::black);
        const double w = area_.width();
        double y = 0;
        const QFont titulo = Fuente(13, true), normal = Fuente(9), negrita = Fuente(9, true);

        // Title row: the company in the left 62 %, the number in the right 38 %. Both use the
        // title font, so the left one's height serves for the whole row.
        const double hTitulo = Renglon(p, QRectF(0, y, w * 0.62, 0), d_.empresa, titulo, Qt::AlignLeft);
        Renglon(p, QRectF(w * 0.62, y, w * 0.38, 0), QStringLiteral("Relvanta N° ") + Ocho(d_.numero), titulo,
                Qt::AlignRight);
        y += hTitulo;
        const double hLinea = Renglon(p, QRectF(0, y, w * 0.62, 0), d_.direccion, normal, Qt::AlignLeft);
        Renglon(p, QRectF(w * 0.62, y, w * 0.38, 0), QStringLiteral("Fecha de carga: ") + FechaCarga(), normal,
                Qt::AlignRight);
        y += hLinea;
        Renglon(p, QRectF(0, y, w * 0.62, 0), d_.localidad, normal, Qt::AlignLeft);
        // The finalized mark is drawn in dark red, then the pen goes back to black so later text
        // is unaffected.
        if (d_.finalizada) {
            if (p)
                p->setPen(QColor(150, 0, 0));
            Renglon(p, QRectF(w * 0.62, y, w * 0.38, 0), QStringLiteral("*** Finalizada ***"), negrita, Qt::AlignRight);
            if (p)
                p->setPen(Qt::black);
        }
        // The locality row is as tall as the address row because both use the normal font.
        y += hLinea + mm(1.5);
        if (p) {
            p->setPen(Linea(Qt::black, 0.8));
            p->drawLine(QPointF(0, y), QPointF(w, y));
            p->setPen(Qt::black);
        }
        y += mm(1.5);

        // Left half: list or group and observations; right half: the competitors, one a line.
        const double mitad = w / 2 - mm(3);
        double yi = y, yd = y;
        // A list group, when present, replaces the list. Otherwise the list code is printed,
        // followed by " - " and its name only when the name is known.
        const QString lista = !d_.grupo.trimmed().isEmpty()
                                  ? QStringLiteral("Grupo de listas: ") + d_.grupo.trimmed()
                                  : QStringLiteral("Lista de precios: ") + d_.idLista.trimmed() +
                                        (d_.nombreLista.trimmed().isEmpty() ? QString()
                                                                            : QStringLiteral(" - ") + d_.nombreLista.trimmed());
        yi += Bloque(p, QPointF(0, yi), lista, normal, mitad);
        if (!d_.observaciones.trimmed().isEmpty())
            yi += Bloque(p, QPointF(0, yi), QStringLiteral("Observaciones: ") + d_.observaciones, normal, mitad);
        for (int i = 0; i < 3; ++i) {
            // An unnamed competitor reads "(sin nombre)" here, while its column caption says
            // "Relvanta n".
            const QString nombre = d_.competidores[i].isEmpty() ? QStringLiteral("(sin nombre)") : d_.competidores[i];
            yd += Bloque(p, QPointF(w / 2, yd), QStringLiteral("Competidor %1: ").arg(i + 1) + nombre, normal, w / 2);
        }
        // The two halves grow independently; the captions start below the taller of them, plus 2.5
        // mm.
        y = std::max(yi, yd) + mm(2.5);

        // Column captions, wrapped, on a grey band.
        const QFont fCaption = Fuente(8, true);
        const double pad = mm(1);
        double hCaption = 0;
        // The band is as tall as the tallest wrapped caption. Each caption wraps inside its
        // column, less 1 mm of padding on each side.
        for (size_t c = 0; c < columnas_.size(); ++c)
            hCaption = std::max(hCaption, Parrafo(columnas_[c].titulo, fCaption, &dispositivo_, Ancho(c) - 2 * pad,
                                                  columnas_[c].alineacion)
                                              .Alto());
        // Adds 0.8 mm above and below the captions.
        hCaption += 2 * mm(0.8);
        if (p) {
            p->fillRect(QRectF(0, y, w, hCaption), QColor(215, 215, 215));
            p->setPen(Qt::black);
            // The paragraphs are built again for painting; with the same text, font, device and
            // width they wrap exactly as measured.
            for (size_t c = 0; c < columnas_.size(); ++c)
                Parrafo(columnas_[c].titulo, fCaption, &dispositivo_, Ancho(c) - 2 * pad, columnas_[c].alineacion)
                    .Dibujar(*p, QPointF(X(c) + pad, y + mm(0.8)));
            p->setPen(Linea(Qt::black, 0.6));
            p->drawLine(QPointF(0, y + hCaption), QPointF(w, y + hCaption));
            p->setPen(Qt::black);
        }
        return y + hCaption;
    }

    // A wrapped paragraph `ancho` wide at `origen`, painted only when there is a painter; its
    // height is returned either way.
    double Bloque(QPainter* p, const QPointF& origen, const QString& texto, const QFont& f, double ancho) {
        Parrafo par(texto, f, &dispositivo_, ancho);
        if (p)
            par.Dibujar(*p, origen);
        return par.Alto();
    }

    // One article row at `y`; returns its height.
    double PintarFila(QPainter* p, size_t i, double y) {
        const FilaRpRelvanta& f = d_.filas[i];
        const double pad = mm(1), vpad = mm(0.8);
        const QFont normal = Fuente(8), negrita = Fuente(8, true), nota = Fuente(7, false, true);

        // The lowest competitor price above 0 is the one finalizing writes: shown in bold.
        int menor = -1;
        // Picks the competitor to print in bold. Zero or negative prices never qualify, and the
        // strict comparison keeps the first of equal prices: 0, 12.50, 12.50 gives menor 1. When
        // no price is above zero, menor stays -1 and nothing is bold.
        for (int k = 0; k < 3; ++k)
            if (f.competidores[k].Signo() > 0 && (menor < 0 || f.competidores[k] < f.competidores[menor]))
                menor = k;

        std::vector<std::unique_ptr<Parrafo>> celdas;
        // One text per column, in the order of columnas_. The own price prints even when it is
        // zero; a competitor's zero prints empty.
        const QString textos[] = {f.articulo, f.descripcion, f.presentacion, f.marca,
                                  RpRelvanta::TextoImporte(f.precio, false),
                                  RpRelvanta::TextoImporte(f.competidores[0], true),
                                  RpRelvanta::TextoImporte(f.competidores[1], true),
                                  RpRelvanta::TextoImporte(f.competidores[2], true)};
        double alto = 0;
        for (size_t c = 0; c < columnas_.size(); ++c) {
            // Columns 5 to 7 are the competitors, so column c highlights competitor c - 5.
            const bool resaltar = c >= 5 && static_cast<int>(c - 5) == menor;
            celdas.push_back(std::make_unique<Parrafo>(textos[c], resaltar ? negrita : normal, &dispositivo_,
                                                       Ancho(c) - 2 * pad, columnas_[c].alineacion));
            alto = std::max(alto, celdas.back()->Alto());
        }
        // The comment and the offer go under the description.
        std::vector<std::unique_ptr<Parrafo>> notas;
        if (!f.comentario.trimmed().isEmpty())
            notas.push_back(std::make_unique<Parrafo>(QStringLiteral("Comentario: ") + f.comentario, nota, &dispositivo_,
                                                      Ancho(1) - 2 * pad));
        if (!f.datosOferta.trimmed().isEmpty())
            notas.push_back(std::make_unique<Parrafo>(QStringLiteral("Oferta: ") + f.datosOferta, nota, &dispositivo_,
                                                      Ancho(1) - 2 * pad));
        // The description column's height includes its notes, so a short description with a long
        // comment can make that column the row's tallest.
        double altoDescripcion = celdas[1]->Alto();
        for (const auto& n : notas)
            altoDescripcion += n->Alto();
        // Adds 0.8 mm of padding above and below the tallest column.
        alto = std::max(alto, altoDescripcion) + 2 * vpad;

        if (p) {
            // Odd rows (the second, fourth and so on) get a light grey band. Parity follows the
            // row index, so the striping carries on across pages.
            if (i % 2 == 1)
                p->fillRect(QRectF(0, y, area_.width(), alto), QColor(243, 243, 243));
            p->setPen(Qt::black);
            for (size_t c = 0; c < celdas.size(); ++c)
                celdas[c]->Dibujar(*p, QPointF(X(c) + pad, y + vpad));
            // The notes start right below the description's own lines, in the description column,
            // in dark grey.
            double yn = y + vpad + celdas[1]->Alto();
            p->setPen(QColor(70, 70, 70));
            for (const auto& n : notas) {
                n->Dibujar(*p, QPointF(X(1) + pad, yn));
                yn += n->Alto();
            }
            p->setPen(Linea(QColor(190, 190, 190), 0.3));
            // A thin light-grey rule closes each row at its bottom edge.
            p->drawLine(QPointF(0, y + alto), QPointF(area_.width(), y + alto));
            p->setPen(Qt::black);
        }
        return alto;
    }

    double PintarTotal(QPainter* p, double y) {
        const QString texto = QStringLiteral("Total de artículos: %1").arg(d_.filas.size());
        // A 2 mm gap, then one bold line; the gap counts in the returned height.
        return mm(2) + Renglon(p, QRectF(0, y + mm(2), area_.width(), 0), texto, Fuente(9, true), Qt::AlignLeft);
    }

    // The footer at the foot of the page; returns its height (with the gap above it).
    double PintarPie(QPainter* p, int pagina, int total) {
        const QFont f = Fuente(7);
        const double h = QFontMetricsF(f, &dispositivo_).height();
        // The height counted against each page includes 3 mm above the footer text; the rule sits
        // 1 mm above the text.
        const double alto = h + mm(3);
        if (p) {
            // Placed from the bottom of the area, not from the last row, so the footer is in the
            // same place on every page. In the measuring pass, pagina and total go unused.
            const double y = area_.height() - h;
            p->setPen(Linea(Qt::black, 0.4));
            p->drawLine(QPointF(0, y - mm(1)), QPointF(area_.width(), y - mm(1)));
            p->setPen(Qt::black);
            Renglon(p, QRectF(0, y, area_.width() * 0.7, 0),
                    QStringLiteral("Relvanta ") + Ocho(d_.numero) + QStringLiteral(" - impreso el ") +
                        d_.impreso.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                    f, Qt::AlignLeft);
            Renglon(p, QRectF(area_.width() * 0.7, y, area_.width() * 0.3, 0),
                    QStringLiteral("Página %1 de %2").arg(pagina).arg(total), f, Qt::AlignRight);
        }
        return alto;
    }

    QString FechaCarga() const {
        const QString t = d_.fechaCarga.trimmed();
        // Only the first ten characters are read as an ISO yyyy-MM-dd date and reprinted as
        // dd/MM/yyyy. Text that does not parse is printed as stored, trimmed.
        const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
        return iso.isValid() ? iso.toString(QStringLiteral("dd/MM/yyyy")) : t;
    }

    const DatosRpRelvanta& d_;
    QPagedPaintDevice& dispositivo_;
    double dpi_;
    QRectF area_;
    std::vector<Columna> columnas_;
};

// Accepts the qualified field name or the bare IDRELVANTA, ignoring case and surrounding blanks.
bool EsCampoSeleccion(const QString& campo) {
    const QString c = campo.trimmed();
    return c.compare(RpRelvanta::CampoSeleccion, Qt::CaseInsensitive) == 0 ||
           c.compare(QStringLiteral("IDRELVANTA"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void RpRelvanta::Registrar() {
    // The factory makes a fresh RpRelvanta each time the component asks for one under Nombre.
    RegistrarReporte(Nombre, [] { return std::make_unique<RpRelvanta>(); });
}

QPageLayout RpRelvanta::Pagina() const {
    // The margins are 12 mm on each side of a landscape A4 sheet.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

QString RpRelvanta::Titulo() const { return QStringLiteral("Relvanta ") + Ocho(d_.numero); }

QString RpRelvanta::TituloCompetidor(const DatosRpRelvanta& datos, int i) {
    // at() checks i against the array's three entries and throws std::out_of_range beyond them.
    const QString& nombre = datos.competidores.at(static_cast<size_t>(i));
    return nombre.isEmpty() ? QStringLiteral("Relvanta %1").arg(i + 1) : nombre;
}

QString RpRelvanta::TextoImporte(const Moneda& importe, bool vacioSiCero) {
    if (vacioSiCero && importe.EsCero())
        return QString();
    // As the grid shows it: never rounded to fewer decimals than the price has.
    return DatosRelvanta::TextoPrecio(importe);
}

// Returns "" on success, or a message for the user. The selection is checked before any query: it
// must exist, name the relvanta field and hold a number from 1 to NumeroMaximo.
QString RpRelvanta::Cargar(AccesoDatos& datos, const ParametrosReporte& parametros) {
    if (!parametros.seleccion)
        return QStringLiteral("Falta el número de Relvanta del reporte %1.").arg(Nombre);
    if (!EsCampoSeleccion(parametros.seleccion->campo))
        return QStringLiteral("El reporte %1 se selecciona solo por el número de Relvanta (%2), no por \"%3\".")
            .arg(Nombre, CampoSeleccion, parametros.seleccion->campo);
    const qint64 numero = parametros.seleccion->valor;
    if (numero < 1 || numero > NumeroMaximo)
        return QStringLiteral("El número de Relvanta %1 no es válido.").arg(numero);

    // Starts from empty data, so nothing from an earlier load survives into this one, neither rows
    // nor the finalized mark.
    d_ = DatosRpRelvanta();
    d_.numero = static_cast<qint32>(numero);
    d_.empresa = parametros.Formula(FormulaEmpresa);
    d_.direccion = parametros.Formula(FormulaDireccion);
    d_.localidad = parametros.Formula(FormulaLocalidad);
    // The footer's printing time is the load time, not the moment each page is painted.
    d_.impreso = QDateTime::currentDateTime();

    Recordset rs;
    // Rows come in ID order, which is the order they print; the number is passed as a bound
    // parameter.
    datos.ObtenerRecordset(
        QStringLiteral("SELECT ID, IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
                       "Relvanta1, Relvanta2, Relvanta3, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, "
                       "Competidor1, Competidor2, Competidor3, DatosOferta "
                       "FROM V_MV_RELVANTA with(nolock) WHERE IdRelvanta = ? ORDER BY ID"),
        {QVariant(numero)}, rs);
    if (rs.RecordCount() == 0)
        return QStringLiteral("No existe la Relvanta %1, o todavía no tiene artículos cargados.").arg(Ocho(numero));

    Utilidades& u = gUtil();
    rs.MoveFirst();
    // Every row carries the header; the first row's is the relvanta's.
    d_.fechaCarga = rs.Texto(QStringLiteral("Fechacarga"));
    d_.observaciones = rs.Texto(QStringLiteral("Observaciones"));
    d_.idLista = rs.Texto(QStringLiteral("IdLista"));
    d_.grupo = rs.Texto(QStringLiteral("Grupo"));
    for (int k = 0; k < 3; ++k)
        d_.competidores[k] = rs.Texto(QStringLiteral("Competidor%1").arg(k + 1));
    // The loop starts on the same first row the header was read from, so that row is also the
    // first article.
    for (; !rs.Eof(); rs.MoveNext()) {
        FilaRpRelvanta f;
        f.articulo = rs.Texto(QStringLiteral("IdArticulo")).trimmed();
        f.descripcion = rs.Texto(QStringLiteral("DescripcionArticulo"));
        f.presentacion = rs.Texto(QStringLiteral("Presentacion"));
        f.marca = rs.Texto(QStringLiteral("Marca"));
        f.comentario = rs.Texto(QStringLiteral("Comentario"));
        f.datosOferta = rs.Texto(QStringLiteral("DatosOferta"));
        // Prices arrive as text and are converted with the shared utilities' TextoAImporte.
        f.precio = u.TextoAImporte(rs.Texto(QStringLiteral("Precio")));
        for (int k = 0; k < 3; ++k)
            f.competidores[k] = u.TextoAImporte(rs.Texto(QStringLiteral("Relvanta%1").arg(k + 1)));
        // A row flagged "1" marks the whole relvanta finalized; once set, the flag stays set for
        // the rest of the load.
        if (rs.Texto(QStringLiteral("Finalizado")).trimmed() == QLatin1String("1"))
            d_.finalizada = true;
        d_.filas.push_back(std::move(f));
    }

    // The list's name is a courtesy: without it the code alone is printed.
    if (d_.grupo.trimmed().isEmpty() && !d_.idLista.trimmed().isEmpty()) {
        // Only an ErrorVB from this lookup is caught. The main query above is outside the try, so
        // its exceptions still reach the caller.
        try {
            Recordset lista;
            // Only sale lists ('V') are looked up, with the list code passed through AlinearCodigo
            // with width 4.
            datos.ObtenerRecordset(QStringLiteral("SELECT nombre FROM V_MA_PRECIOSCAB with(nolock) "
                                                  "WHERE IdLista = ? AND TIPOLISTA = 'V'"),
                                   {u.AlinearCodigo(d_.idLista, 4)}, lista);
            // Without a row, nombreLista stays empty and the header prints the code alone.
            if (lista.HayFila())
                d_.nombreLista = lista.Texto(0);
        } catch (const ErrorVB&) {
        }
        // The data access's error collection is cleared after the lookup whether it failed or not.
        datos.Errores().Clear();
    }
    return QString();
}

int RpRelvanta::Imprimir(QPainter& pintor, QPagedPaintDevice& dispositivo) {
    // A new layout object per call, holding d_ by reference, so it must not outlive this call.
    Maquetador m(d_, dispositivo);
    return m.Imprimir(pintor);
}

// ---------------------------------------------------------------------------------------------------

EmpresaReporte EmpresaDesdeConfiguracion() {
    EmpresaReporte e;
    e.nombre = Cfg(QStringLiteral("NOMBRE")).trimmed();
    QStringList partes;
    // The street parts go in this order; blank ones are dropped, so a missing PISO leaves the
    // other two joined by one blank.
    for (const char* clave : {"CALLE", "NUMERO", "PISO"}) {
        const QString v = Cfg(QString::fromLatin1(clave)).trimmed();
        if (!v.isEmpty())
            partes << v;
    }
    e.direccion = partes.join(u' ');
    e.localidad = Cfg(QStringLiteral("LOCALIDAD")).trimmed();
    return e;
}

std::optional<qint32> NumeroReporteRelvanta(const QString& texto) {
    const QString t = texto.trimmed();
    // Nine characters at most keeps toLongLong well within range. Nine digits can still exceed
    // NumeroMaximo, which the range check below catches.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // Any sign, point or inner blank rejects the text: "-5" and "1 2" give nothing, while "
    // 00000012 " gives 12.
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = t.toLongLong();
    // Padding alone, "00000000", parses to 0 and is rejected here.
    if (n < 1 || n > RpRelvanta::NumeroMaximo)
        return std::nullopt;
    return static_cast<qint32>(n);
}

void PrepararReporteRelvanta(Reportes& reportes, qint32 numero) {
    // Registering again does no harm, so each preparation makes sure the layout is known before it
    // is shown.
    RpRelvanta::Registrar();
    // Must come before the FijarFormula calls, because it forgets the values set so far.
    reportes.PrepararFormulas();
    const EmpresaReporte e = EmpresaDesdeConfiguracion();
    reportes.FijarFormula(RpRelvanta::FormulaEmpresa, e.nombre);
    reportes.FijarFormula(RpRelvanta::FormulaDireccion, e.direccion);
    reportes.FijarFormula(RpRelvanta::FormulaLocalidad, e.localidad);
    // Selects by CampoSeleccion, which EsCampoSeleccion in Cargar accepts.
    reportes.SeleccionarRegistros(RpRelvanta::CampoSeleccion, numero);
}

QString MostrarReporteRelvanta(const QString& textoNumero, QWidget* padre) {
    const auto numero = NumeroReporteRelvanta(textoNumero);
    // An invalid number shows a warning and returns "", the same as when nothing is shown; the
    // report component is not touched.
    if (!numero) {
        ServicioMensajes::MsgBox(QStringLiteral("Debe ingresar un número de Relvanta válido."),
                                 vb::vbOKOnly | vb::vbExclamation, Reportes::TituloAviso);
        return QString();
    }
    Reportes& reportes = gReportes();
    PrepararReporteRelvanta(reportes, *numero);
    // The report is looked up by Nombre, under which Registrar put its factory.
    return reportes.MostrarReporte(RpRelvanta::Nombre, padre);
}

/*
 * Finds text that does not fit where it is drawn, walking every widget inside a window. The walk
 * visits a widget before its children and skips child windows. Labels, buttons, group boxes and
 * horizontal table headers compare the width their text needs against the room they have. Labels
 * are also checked for being covered by a sibling drawn over them. Each problem is one line of the
 * result, naming the widget and giving both sizes.
 */
#include "TextosCortados.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>

namespace {

// Joins the object names from the widget up to, but not including, its window, skipping unnamed
// ones. A label "total" in an unnamed frame in "panel" gives "panel.total". With no names at all
// it falls back to the class name.
QString Nombre(const QWidget* w) {
    QStringList camino;
    for (const QWidget* x = w; x && !x->isWindow(); x = x->parentWidget())
        if (!x->objectName().isEmpty())
            camino.prepend(x->objectName());
    return (camino.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : camino.join(QLatin1Char('.')));
}

// The text as drawn: the access-key marks removed.
QString Visible(QString t) {
    // "&&" stands for a literal ampersand, so it is parked in a private-use character while single
    // marks are removed. "&Save && Exit" becomes "Save & Exit".
    t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0xE000), QLatin1Char('&'));
    return t;
}

int AnchoTexto(const QFontMetrics& fm, const QString& texto) {
    // Each line is measured on its own; the widest one sets the width.
    int ancho = 0;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        ancho = qMax(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

// Whether a visible sibling drawn over the widget covers `zona` (in the parent's coordinates).
const QWidget* Encima(const QWidget* w, const QRect& zona) {
    const QWidget* padre = w->parentWidget();
    if (!padre)
        return nullptr;
    const QObjectList& hermanos = padre->children();
    // Siblings after w in the children list are painted on top of it, so only those are checked;
    // windows among them are skipped.
    bool despues = false;
    for (const QObject* o : hermanos) {
        if (o == w) {
            despues = true;
            continue;
        }
        if (!despues || !o->isWidgetType())
            continue;
        const auto* h = static_cast<const QWidget*>(o);
        if (h->isVisible() && !h->isWindow() && h->geometry().intersects(zona))
            return h;
    }
    return nullptr;
}

void Revisar(const QWidget* w, QStringList& r) {
    // Hidden or empty widgets report nothing. Their children are still visited, but fail this same
    // test when hidden.
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return;
    const QFontMetrics fm = w->fontMetrics();
    // Rich text is skipped: its drawn width is not the plain text's width.
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty() && l->textFormat() != Qt::RichText) {
        const QString texto = Visible(l->text());
        const QRect caja = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        QSize necesita(AnchoTexto(fm, texto), fm.height() * int(texto.count(QLatin1Char('\n')) + 1));
        QSize tiene = caja.size();
        // The height needed is one font height per line, so three lines need three times the font
        // height.
        if (l->wordWrap()) {
            // As the label lays its text out: its widest word against its width, its height for that width against
            // its height (each counting its frame and margins).
            necesita = QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()));
            tiene = l->size();
        }
        // Height gets two pixels of slack; width gets none.
        if (necesita.width() > tiene.width() || necesita.height() > tiene.height() + 2)
            r << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                     .arg(Nombre(w), texto)
                     .arg(necesita.width()).arg(necesita.height()).arg(tiene.width()).arg(tiene.height());
        // Places the text as the label draws it: the needed size clipped to the box, aligned by
        // the label's alignment, and then moved into the parent's coordinates so it can be
        // compared with the siblings' geometry.
        const QRect dibujo = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                                 necesita.boundedTo(caja.size()), caja)
                                 .translated(l->pos());
        if (const QWidget* h = Encima(w, dibujo))
            r << QStringLiteral("%1 \"%2\": covered by %3").arg(Nombre(w), texto, Nombre(h));
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
        const QString texto = Visible(b->text());
        int necesita = 0, tiene = b->width();
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            // A check box's or radio button's size hint already counts its indicator.
            necesita = b->sizeHint().width();
        } else if (const auto* tb = qobject_cast<const QToolButton*>(w)) {
            if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly ||
                (tb->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tb->icon().isNull()))
                return;   // the text is only its tool tip
            // The text plus 4 pixels, plus the icon and 4 more when they sit side by side.
            necesita = AnchoTexto(fm, texto) + 4 +
                       (tb->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? tb->iconSize().width() + 4 : 0);
        } else if (qobject_cast<const QPushButton*>(w)) {
            // What the style leaves for the icon and the text inside the button's frame.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            // The room is the style's contents rectangle, not the button's full width.
            tiene = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
            necesita = AnchoTexto(fm, texto) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        }
        if (necesita > tiene)
            r << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(Nombre(w), texto).arg(necesita).arg(tiene);
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
        // 12 pixels are added for the frame around the title.
        const int necesita = AnchoTexto(fm, Visible(g->title())) + 12;
        if (necesita > g->width())
            r << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(Nombre(w), g->title()).arg(necesita).arg(g->width());
    } else if (const auto* h = qobject_cast<const QHeaderView*>(w); h && h->orientation() == Qt::Horizontal) {
        const QAbstractItemModel* m = h->model();
        if (!m)
            return;
        const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const QFontMetrics fh(h->font());
        for (int c = 0; c < m->columnCount(); ++c) {
            if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
                continue;
            const QString texto = m->headerData(c, Qt::Horizontal).toString();
            // A margin on both sides: a 50-pixel title with a margin of 4 needs 58. Hidden and
            // zero-width sections are skipped.
            const int necesita = AnchoTexto(fh, texto) + 2 * margen;
            if (!texto.isEmpty() && necesita > h->sectionSize(c))
                r << QStringLiteral("%1 column %2 \"%3\": needs %4, has %5")
                         .arg(Nombre(w)).arg(c).arg(texto).arg(necesita).arg(h->sectionSize(c));
        }
    }
}

// Child windows such as dialogs are left out of the walk.
void Recorrer(const QWidget* w, QStringList& r) {
    Revisar(w, r);
    for (const QObject* o : w->children())
        if (o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow())
            Recorrer(static_cast<const QWidget*>(o), r);
}

}  // namespace

// Lines come in walk order, each parent before its children; an empty list means nothing is cut.
QStringList TextosCortados(const QWidget* ventana) {
    QStringList r;
    Recorrer(ventana, r);
    return r;
}

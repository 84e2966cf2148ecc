/*
 * Builds a LIKE pattern that finds the typed text anywhere, escaping its wildcards and the escape
 * character itself.
 */
#include "core/PatronContiene.h"

QString PatronContiene(const QString& texto) {
    QString r;
    r.reserve(texto.size() + 8);
    r += u'%';
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'[' || c == QChar(kEscapeLike)) r += QChar(kEscapeLike);
        r += c;
    }
    r += u'%';
    return r;
}

QString EscapeLike() { return QStringLiteral(" ESCAPE '") + QChar(kEscapeLike) + u'\''; }

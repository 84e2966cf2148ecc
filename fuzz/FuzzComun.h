#pragma once
// Helpers shared by the fuzz targets: a failed property aborts, so libFuzzer keeps the input.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#define RV_EXIGIR(cond, ...)                                                        \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            __VA_ARGS__;                                                            \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

// The text with every character outside printable ASCII written as \u{hex}.
inline void Mostrar(const char* que, const QString& texto) {
    QString r;
    for (QChar c : texto)
        r += (c.unicode() >= 0x20 && c.unicode() < 0x7f) ? QString(c) : QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
    std::fprintf(stderr, "%s: [%s]\n", que, r.toUtf8().constData());
}

// How a SQL text ends when read with SQL Server's quoting: whether every string literal, quoted or
// bracketed name and block comment is closed, and whether the text ends inside a line comment.
struct FinSql {
    bool cerrado = true;
    bool enComentarioLinea = false;
    bool hayComentarioLinea = false;
};

inline FinSql LeerFinSql(const QString& s) {
    FinSql r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto hasta = [&](QChar cierre, bool doble) {
        ++i;
        while (i < n) {
            if (s[i] == cierre) {
                if (doble && i + 1 < n && s[i + 1] == cierre) { i += 2; continue; }
                ++i;
                return true;
            }
            ++i;
        }
        return false;
    };
    while (i < n) {
        const QChar c = s[i];
        r.enComentarioLinea = false;
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
            r.enComentarioLinea = i >= n;
            r.hayComentarioLinea = true;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype fin = s.indexOf(QStringLiteral("*/"), i + 2);
            if (fin < 0) { r.cerrado = false; return r; }
            i = fin + 2;
        } else if (c == u'\'') {
            if (!hasta(u'\'', true)) { r.cerrado = false; return r; }
        } else if (c == u'"') {
            if (!hasta(u'"', true)) { r.cerrado = false; return r; }
        } else if (c == u'[') {
            if (!hasta(u']', true)) { r.cerrado = false; return r; }
        } else {
            ++i;
        }
    }
    return r;
}

// The text with the inside of every string literal, quoted or bracketed name and comment blanked out
// (the marks that open and close them stay), so that what is left is the SQL's own words.
inline QString FueraDeLiterales(const QString& s) {
    QString r = s;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto blanquear = [&](qsizetype desde, qsizetype hasta) {
        for (qsizetype k = desde; k < hasta && k < n; ++k) r[k] = u' ';
    };
    auto hasta = [&](QChar cierre) {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == cierre) {
                if (j + 1 < n && s[j + 1] == cierre) { j += 2; continue; }
                return j;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype j = hasta(c == u'[' ? QChar(u']') : c);
            blanquear(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return r;
}

// Files written on every run go to memory when the machine has a memory file system (saving a file
// waits for the disk otherwise).
inline QString CarpetaTemporal() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

// Every string literal of a SQL text, quotes included, in order, with the place it starts at; comments and
// quoted or bracketed names are passed over. An unclosed literal at the end is left out.
inline std::vector<std::pair<qsizetype, QString>> LiteralesEnSuLugar(const QString& s) {
    std::vector<std::pair<qsizetype, QString>> r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto hasta = [&](QChar cierre) {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == cierre) {
                if (j + 1 < n && s[j + 1] == cierre) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return qsizetype(-1);
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype fin = s.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const qsizetype fin = hasta(c == u'[' ? QChar(u']') : c);
            if (fin < 0) break;
            if (c == u'\'') r.emplace_back(i, s.mid(i, fin - i));
            i = fin;
        } else {
            ++i;
        }
    }
    return r;
}

inline QStringList Literales(const QString& s) {
    QStringList r;
    for (const auto& l : LiteralesEnSuLugar(s)) r << l.second;
    return r;
}

// The literals as they read once the form the rewriter gives a literal holding a NUL (which SQLite's tokenizer
// would end there) is read back: replace('a<M>b', '<M>', char(0)) is 'a<NUL>b', <M> being a character the
// literal does not hold.
inline QStringList LiteralesReunidos(const QString& s) {
    static const QString kAntes = QStringLiteral("replace(");
    static const QString kEntre = QStringLiteral(", ");
    static const QString kDespues = QStringLiteral(", char(0))");
    const auto ls = LiteralesEnSuLugar(s);
    QStringList r;
    for (size_t k = 0; k < ls.size(); ++k) {
        QString l = ls[k].second;
        const qsizetype fin = ls[k].first + l.size();
        if (k + 1 < ls.size() && ls[k].first >= kAntes.size() &&
            QStringView(s).mid(ls[k].first - kAntes.size(), kAntes.size()) == kAntes &&
            ls[k + 1].first == fin + kEntre.size() && QStringView(s).mid(fin, kEntre.size()) == kEntre &&
            ls[k + 1].second.size() == 3 &&
            QStringView(s).mid(ls[k + 1].first + 3, kDespues.size()) == kDespues) {
            l.replace(ls[k + 1].second[1], QChar(0));
            ++k;
        }
        r << l;
    }
    return r;
}

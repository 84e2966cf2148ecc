#pragma once
// Hostile texts, as a user may type or paste them into any field: apostrophes, brackets, SQL comment
// markers and look-alikes, control characters (NUL included), very long texts, accented, right-to-left and
// astral letters, LIKE wildcards, format specifiers, pipes, blanks around, the empty text. Shared by the
// window, dialog and command-line tests, so every input meets the same corpus.
#include <QString>

#include <vector>

struct TextoHostil {
    QString nombre;   // short printable label for the failure trace
    QString texto;
};

// The corpus, built once (part of it by code: every control character, lengths around the columns'
// widths, each SQL look-alike wrapped in apostrophes and blanks).
const std::vector<TextoHostil>& TextosHostiles();

// A printable form of a text for messages: control characters as \xNN, long texts cut with their length.
QString TextoVisible(const QString& texto, int maximo = 60);

// The text with its blanks (spaces only) removed at both ends, as the program trims.
QString SinBlancosExtremos(const QString& texto);

// What no text column takes: a control character (C0, DEL, C1, the line and paragraph separators) or half
// of a surrogate pair.
bool ConControles(const QString& texto);

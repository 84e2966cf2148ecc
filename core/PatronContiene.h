#pragma once
// The one LIKE pattern of a "contains" search: what a person typed is matched literally, its own
// wildcards included. Every search that puts typed text into a LIKE goes through it, with the ESCAPE
// clause EscapeLike() after the pattern (the same clause serves SQL Server and SQLite's like()).
#include <QString>

// The escape character of the patterns.
inline constexpr char16_t kEscapeLike = u'\\';

// The pattern that finds `texto` anywhere in a value: "%" before and after, and every "%", "_", "["
// and escape character of the text preceded by the escape character.
QString PatronContiene(const QString& texto);

// " ESCAPE '\'": the clause that goes after a LIKE with a pattern of PatronContiene.
QString EscapeLike();

#pragma once
// Builders of INSERT and UPDATE statements from the field/value list gListaCampos (ModGlobal.h), of a
// condition over a list of values, and the engine adaptation of a statement text. Every value reaches
// the SQL through AccesoDatos::ValorSql; field and table names are program text and must be plain names.
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/ModGlobal.h"

// A value the program builds itself: every apostrophe is removed (and the caller's variable receives the
// cleaned text), and "NULL" in any case becomes the SQL Null. `marca` is the literal mark of ValorSql
// ("'" text, "@" number, "#" date). With `nuevaLista` the list starts anew; otherwise the pair is
// appended, which needs a list with elements (error 9 after ArmaSentenciaInsert). When the literal cannot
// be made the pair stays with an empty value and the error reaches the caller.
void AgregaCampoValor(const QString& campo, QString& valor, const QString& marca, bool nuevaLista);
void AgregaCampoValor(const QString& campo, const QString& valor, const QString& marca, bool nuevaLista);

// A text as a person typed it or as it was read (a name, a setting, a database value): stored as it is,
// apostrophes doubled by the literal formatter; the text "NULL" stays a text. Otherwise as above.
void AgregaCampoTexto(const QString& campo, const QString& valor, const QString& marca, bool nuevaLista);
// An explicit SQL Null.
void AgregaCampoNulo(const QString& campo, bool nuevaLista);

// Appends to `sentencias` one statement and then one empty entry. `actualizar`: "UPDATE tabla SET c=v,..."
// followed by one blank and the condition; a condition that does not begin with the word WHERE gets
// " WHERE " in front (and the caller's variable receives it), so an empty condition gives a statement
// that fails instead of one that touches every row. Otherwise "INSERT INTO tabla (c,...) VALUES (v,...)"
// and the condition is not used. Pairs with an empty field name (the reset element) are left out; a list
// with no pair left raises error 5. Unless `conservar`, the list is reset to one empty pair.
void ArmaSentenciaSql(std::vector<CampoValor>& lista, QStringList& sentencias, const QString& tabla, bool actualizar,
                      QString& condicion, bool conservar);

// Appends "(c,...) VALUES (v,...)" to `texto` (the caller has written "INSERT INTO tabla "). With
// `limpiar` the list is left without elements.
void ArmaSentenciaInsert(QString& texto, std::vector<CampoValor>& lista, bool limpiar);

// The condition `campo operador valor` for every value, joined by `conector` (" OR ", " AND "), with
// `campo is null` added when `incluirNulos`. `comillas` "'" makes each value a text literal, "" a number
// literal (checked); values always go through the literal formatter. The first value always takes part;
// with `omitirVacios` later blank values are passed over. It never fails open: whatever cannot be built
// (no values, a name or operator that is not plain, a number that is not one, another quote) gives
// CondicionImposible, which matches no row.
QString ArmaCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                           const QString& conector, const QString& comillas, bool incluirNulos, bool omitirVacios);
inline const QString CondicionImposible = QStringLiteral("1=0");

// The text adapted to the engine of the main connection (gDatos): unchanged on SQL Server and SQLite.
// On Oracle a bare LEN becomes LENGTH and a leading "TOP n" is turned into a ROWNUM limit over the rest of
// the statement; a "top" not followed by a whole number raises error 5.
QString AdaptaSqlMotor(const QString& sql);
QString AdaptaSqlMotorOracle(const QString& sql);

// A plain SQL name (letters, digits, "_", "@", "#", "$", dotted parts, or a bracketed name).
bool EsNombreSql(const QString& nombre);

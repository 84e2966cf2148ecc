#pragma once
// The shared configuration table (key, value, auxiliary value, group) of the company and statistics
// databases, and the settings loaded from it once at start-up (ModGlobal.h).
#include <QString>
#include <QVariant>

// The value of a key of the company database's table; keys compare without regard to case and the key
// is trimmed. A missing key gives one blank (" ") and an empty auxiliary value; a stored NULL gives "".
// The key "THEME" gives "1" when its value is blank. Nothing is cached. An error goes to the error
// reporter as "Cfg": answer 5 goes on (a failed read counts as a missing key), anything else gives ""
// and leaves the auxiliary value as it was.
QString Cfg(const QString& clave, QString& valorAux);
QString Cfg(const QString& clave);

// The same on the statistics database (gDatosEstadisticas), reported as "CfgQV".
QString CfgQV(const QString& clave, QString& valorAux);
QString CfgQV(const QString& clave);

// Inserts the key into the statistics database's table, or updates it when it exists: Grupo, CLAVE
// (trimmed, upper-cased), VALOR (trimmed when `recortarValor`) and PoliticaNegocio; ValorAux only when
// `valorAux` is not empty. Reports nothing; returns false when the row could not be written.
bool GrabaCfgQV(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortarValor);

// Loads the fixed list of keys and the user's business unit (ta_usuarios.UNegocio of gUsuario) into
// the process-wide settings. A step that fails leaves its setting as it was and the load goes on;
// returns false when any step failed, so the start-up can warn that settings are missing.
bool CargaConfiguracion(const QString& carpetaAplicacion);

// Rules by which the load reads a value (exposed for the callers of Cfg that follow the same rules).
bool ValorEsSi(const QString& valor);          // "SI" in any case, blanks around ignored
// Whether the company database's key is set to "SI" (ValorEsSi of Cfg).
bool CfgEsSi(const QString& clave);
bool ValorActivado(const QString& valor);      // set and not "NO" (any case, blanks around ignored)
int ValorNumero16(const QString& valor);       // leading number rounded half to even; error 6 past 16 bits

// The company's VAT condition, the one reading every part uses: the value loaded at start-up, else
// CONDIVAEMPRESA, else CONDIVA, 1 when neither gives a number.
int CondicionIvaEmpresa();
// The company charges no VAT (its condition is 5 or 7): its vouchers carry none on any line.
bool EmpresaSinIva();

// Configuration key naming the supervisor login that passes the access check without a grant.
inline constexpr const char* ClaveSupervisorAcceso = "SupervisorAcceso";

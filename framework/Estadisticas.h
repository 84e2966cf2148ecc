#pragma once
// The statistics database: a second connection (gDatosEstadisticas) whose configuration table holds the
// command timeout of the main connection (key "TimeOut", group "BaseDeDatos"; 0 or missing: 360 s).
//
// SQLite: the statistics database is a second file beside the company database, named after it:
// "/data/empresa.db" gives "/data/empresa.estadisticas.db". It is created, with its configuration table
// (db/estadisticas.sql), when it is missing and the folder can be written.
// SQL Server and Oracle: the database "VE_DORIVOVAVIZU" on the same server. The program creates no login
// and grants no role: provisioning is an administrator's step. When the statistics database is missing on
// SQL Server, a creation script for the administrator is written to the temporary folder ("CDB7.SQL",
// readable by its owner only, written under a name of its own and renamed into place: a link planted under
// the name is never followed, and a link or anything but a plain file standing there is left and nothing is
// written); it holds no password (sqlcmd variable $(ClaveEstadisticas)) and gives the login only read and
// write access to that database. The SQLite statistics file is never opened through a link either
// (AccesoDatos::RehusarEnlaces): the program then goes on without it.
//
// The statistics login is a setting of the workstation's INI file ("KM400qt.INI", section
// "Estadisticas", keys "Usuario" and "UserPassWord", the latter encoded as the INI connection is). With no
// login set, the statistics connection uses the company connection's login.
#include <QString>

class AccesoDatos;

inline constexpr const char* NombreBaseEstadisticas = "VE_DORIVOVAVIZU";
inline constexpr int TiempoEsperaPorDefecto = 360;

// Connects gDatosEstadisticas and sets gTimeOut from its key "TimeOut" (360 when the database cannot be
// reached, the key is missing, holds 0, a negative number or no number; a missing or 0 key is stored as
// 0). Reports nothing. `claveEmpresa` is the company login's password, used only when no statistics
// login is set; it is not kept.
void ConectarEstadisticas(const QString& claveEmpresa);
void ConectarEstadisticas();

// SQL Server: when the statistics database does not exist, writes the administrator's creation script
// (CreaBaseDeDatos). SQLite and Oracle: nothing. Sends no login or role statement. `instancia` null
// means gDatos().
void CreaUsuarioBase(const QString& baseDatos, const QString& login, const QString& clave,
                     AccesoDatos* instancia = nullptr);

// Writes the creation script (when "completoqve.sql" is beside the program; else a message says it is
// missing) and tries the statistics connection with the login. `baseDatos` comes back trimmed.
void CreaBaseDeDatos(const QString& servidor, const QString& login, const QString& clave, QString& baseDatos);

// The script's lines as written to "CDB7.SQL" (each ends with CR LF; the first three with one more CR).
QString TextoScriptCreacion(const QString& baseDatos, const QString& login);

// Takes a script path and does nothing with it: the scripts are for an administrator to run.
void NoHacerNada(const QString& ruta);

// SQLite: the statistics file that goes with a company database file ("" when it is not an SQLite name).
QString RutaBaseEstadisticasSqlite(const QString& baseEmpresa);
// The creation script of the statistics database's SQLite form ("" when it cannot be found).
QString ScriptEstadisticasSqlite();

struct LoginEstadisticas {
    QString usuario;
    QString clave;
};
LoginEstadisticas LeerLoginEstadisticas();

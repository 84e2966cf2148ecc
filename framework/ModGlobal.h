#pragma once
// Process-wide values of the framework: written by the start-up and the configuration load, read by
// every window and module afterwards. One thread; nothing here is locked.
#include <QString>
#include <QtGlobal>
#include <vector>

#include "core/Moneda.h"

// One field/value pair of the SQL builders (ConstructorSql.h). `Valor` is a ready SQL literal: a quoted
// text, a number or the word Null.
struct CampoValor {
    QString Campo;
    QString Valor;
};

// --- Start-up (command line, INI, window look) ---
extern QString gUsuario;              // the connected user's name
extern QString gCaja;                 // cash box as given on the command line; "" is shown as "1"
extern QString gMenu;                 // "@Menu", read by nothing else
extern QString gParametroAdicional;   // "@ParametroAdicional", read by nothing else
extern QString gSeccionIni;           // the workstation's INI section
extern double gFlatToolbars;          // toolbar style from the INI file
extern long gColorLetra;              // colours in blue-green-red order (vb::ColorDesdeVB, platform/Colores.h)
extern long gColorFondo;

// Report connection text. It never carries a password: "DSN=<database>; UID=<user>" at most. The
// report component is handed the open connection instead.
extern QString gCadenaDsn;
extern int gTimeOut;                  // command timeout of the main connection, seconds

// --- Configuration table ---
extern QString gTablaConfiguracion;   // name of the configuration table; blank means TA_CONFIGURACION

// --- Access log ---
extern qint64 gIdControlAcceso;       // key of the access-log row this run inserted; 0 when none

// --- SQL builders ---
extern std::vector<CampoValor> gListaCampos;        // field/value list shared by the builders
extern std::vector<CampoValor> gListaTotalizador;   // (key, amount text) pairs of the voucher grids' totals

// --- Settings loaded once by CargaConfiguracion ---
extern QString gCantidadDecimales;    // "CantidadDecimales" as read (" " when the key is missing)
extern bool gUsaMultilesMonedas;
extern bool gUsaStkStockUdKg;
extern QString gUnidadNegocio;        // the user's business unit; "   1" when the user row has none
extern QString gUnidadMedidaM3;
extern QString gUnidadMedidaBL;
extern QString gUnidadMedidaKG;
extern int gPeriodo;                  // 16-bit range
extern bool gMaderera;
extern QString gMadTiras;
extern Moneda gMaxDto;
extern bool gUtilizarFechaDia;
extern bool gAsignacionAutomaticaDeLoteING;
extern int gCondIvaEmpresa;           // 16-bit range; 1 when neither key gives a number


// The running program's name without folder and extension (the access check's process name, the
// error row's Proceso). Tests and hosts may fix it with FijarNombreEjecutable.
QString NombreEjecutable();
void FijarNombreEjecutable(const QString& nombre);   // empty: back to the real executable's name

// Puts every value above back to its state before the start-up (tests start each case from here).
void RestablecerValoresGlobales();

/*
 * Defines the process-wide values the header declares, with their start-up defaults, plus the
 * executable-name lookup and the reset. RestablecerValoresGlobales repeats each initializer below,
 * so a new global, or a changed default, must be written in both places or tests would start from
 * a different state than a fresh process.
 */
#include "framework/ModGlobal.h"

#include <QCoreApplication>
#include <QFileInfo>

QString gUsuario;
QString gCaja;
QString gMenu;
QString gParametroAdicional;
QString gSeccionIni;
double gFlatToolbars = 1;
long gColorLetra = 0x000000;
long gColorFondo = 0xFFFFFF;
QString gCadenaDsn;
int gTimeOut = 360;

QString gTablaConfiguracion;
qint64 gIdControlAcceso = 0;

std::vector<CampoValor> gListaCampos;
std::vector<CampoValor> gListaTotalizador;

QString gCantidadDecimales;
bool gUsaMultilesMonedas = false;
bool gUsaStkStockUdKg = false;
QString gUnidadNegocio;
QString gUnidadMedidaM3;
QString gUnidadMedidaBL;
QString gUnidadMedidaKG;
int gPeriodo = 0;
bool gMaderera = false;
QString gMadTiras;
Moneda gMaxDto;
bool gUtilizarFechaDia = false;
bool gAsignacionAutomaticaDeLoteING = false;
int gCondIvaEmpresa = 0;

namespace {
// Function-local static: built on first use, so it exists whenever NombreEjecutable is first
// called.
QString& NombreFijado() {
    static QString nombre;
    return nombre;
}
}  // namespace

// A fixed name wins. Otherwise the application's file path is used, or the /proc/self/exe link
// when no QCoreApplication exists yet. completeBaseName drops the folder and only the last
// extension: "/usr/bin/relvanta.bin" gives "relvanta".
QString NombreEjecutable() {
    if (!NombreFijado().isEmpty()) return NombreFijado();
    QString ruta;
    if (QCoreApplication::instance()) ruta = QCoreApplication::applicationFilePath();
    if (ruta.isEmpty()) ruta = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(ruta).completeBaseName();
}

void FijarNombreEjecutable(const QString& nombre) { NombreFijado() = nombre; }

// The name fixed by FijarNombreEjecutable is not touched here.
void RestablecerValoresGlobales() {
    gUsuario.clear();
    gCaja.clear();
    gMenu.clear();
    gParametroAdicional.clear();
    gSeccionIni.clear();
    gFlatToolbars = 1;
    gColorLetra = 0x000000;
    gColorFondo = 0xFFFFFF;
    gCadenaDsn.clear();
    gTimeOut = 360;
    gTablaConfiguracion.clear();
    gIdControlAcceso = 0;
    gListaCampos.clear();
    gListaTotalizador.clear();
    gCantidadDecimales.clear();
    gUsaMultilesMonedas = false;
    gUsaStkStockUdKg = false;
    gUnidadNegocio.clear();
    gUnidadMedidaM3.clear();
    gUnidadMedidaBL.clear();
    gUnidadMedidaKG.clear();
    gPeriodo = 0;
    gMaderera = false;
    gMadTiras.clear();
    gMaxDto = Moneda();
    gUtilizarFechaDia = false;
    gAsignacionAutomaticaDeLoteING = false;
    gCondIvaEmpresa = 0;
}

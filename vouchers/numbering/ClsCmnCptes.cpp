#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/ast.h"

#include <cmath>

bool EjecutarPasosCpte(const QString& procedimiento, const std::vector<Paso>& pasos, ModoPasos modo) {
    const ServicioError servicio = [&](const ErrorVB& error) {
        const int r = gDatos().ManejarError(error, procedimiento);
        if (r == RespuestaContinuar && modo == ModoPasos::Escritura) return 0;   // leave
        return r;
    };
    // Nobody answers a scripted or headless run: a retry answered over and over must not loop.
    const int maxReintentos = ServicioMensajes::Guionizado() ? Utilidades::kMaxReintentosSinPersona : 100;
    return EjecutarPasos(pasos, servicio, maxReintentos);
}

int LenDescripcionDeConfiguracion(const QString& valor) {
    double n = 0;
    try {
        n = vb::RedondearPar(vb::Val(vb::Trim(valor)));
    } catch (const ErrorVB&) {
        n = ClsCmnCptes::kLenDescMaxima;   // a number too large to read is above every width
    }
    // 0 or no number is the default; a negative length has no meaning and counts the same; above the
    // column's width the description is cut there anyway.
    if (!(n >= 1)) return ClsCmnCptes::kLenDescDefecto;
    if (n > ClsCmnCptes::kLenDescMaxima) return ClsCmnCptes::kLenDescMaxima;
    return static_cast<int>(n);
}

ClsCmnCptes::ClsCmnCptes() {
    auto& u = gUtil();
    mPIVA = u.TextoAImporte(Cfg(QStringLiteral("PIVA"))).ToDouble();
    mPIVARec = u.TextoAImporte(Cfg(QStringLiteral("PIVARec"))).ToDouble();
    mAsientosXStock = CfgEsSi(QStringLiteral("AsientosXStock"));
    gLenDesc = LenDescripcionDeConfiguracion(Cfg(QStringLiteral("LenDescripcion")));
    // The first voucher class of a run is its voucher window's start: what killed runs of this workstation
    // and user left reserved goes back, as the survey's numbers do at its start. Nobody need be asked: a
    // release that fails is tried again at the next start.
    static bool liberadas = false;
    if (!liberadas) {
        liberadas = true;
        EjecutarPasos({{[] { LiberarNumerosAbandonados(); }}}, SoloAlRegistro(QStringLiteral("LiberarNumerosAbandonados")));
    }
}

ClsCmnCptes::~ClsCmnCptes() {
    // Its window goes: the texts it handed over have run or been dropped. A number that cannot be given back
    // now stays held until this run ends, when the next posting takes it over.
    EjecutarPasos({{[this] { SoltarNumerosApartados(this, QString()); }}}, SoloAlRegistro(QStringLiteral("SoltarNumerosApartados")));
}

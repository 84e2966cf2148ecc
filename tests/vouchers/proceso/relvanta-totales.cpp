// Totals a fixed voucher on the database it is given, in a process that has no window system at all (a
// plain QCoreApplication: making any widget would end it):
//     relvanta-totales <database file>
// Prints "APLICACION <class>", then "TOTAL <total>" and the nets, each with two decimals.
#include "ConexionPrueba.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/clsTotales.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: relvanta-totales <base>\n");
        return 2;
    }
    ServicioMensajes::Guionizar();
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCantidadDecimales = QStringLiteral("2");
    std::printf("APLICACION %s\n", QCoreApplication::instance()->metaObject()->className());

    TablaLineas servicios, articulos, otros;
    servicios.Agregar({{T::Codigo, "1"}, {T::Cantidad, "1:30"}, {T::ImporteSinIVA, "100"}, {T::AuxEsExento, "0"}});
    articulos.Agregar({{A::Articulo, "A1"}, {A::Cantidad, "2"}, {A::AuxPrecioSinIVA, "100"}});
    articulos.Agregar({{A::Articulo, "A2"}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, "100"}, {A::AuxTasaIVA, "10.5"}});
    otros.Agregar({{O::Detalle, "Flete"}, {O::ImporteSinIva, "100"}});

    clsTotales totales;
    const Moneda total = totales.ObtieneImporte(&servicios, &articulos, &otros, QStringLiteral("1"), QStringLiteral("A"),
                                                QString(), QStringLiteral("1"));
    std::printf("TOTAL %s\n", qPrintable(total.ToString(2)));
    std::printf("GRAVADO %s IVA1 %s IVA2 %s PERCEPCION %s\n", qPrintable(totales.mRegistro.pNetoGravado.ToString(2)),
                qPrintable(totales.mRegistro.pImporteIVA.ToString(2)),
                qPrintable(totales.mRegistro.pImporteIVA2.ToString(2)),
                qPrintable(totales.mRegistro.pPercepcionIVA.ToString(2)));
    std::fflush(stdout);
    return 0;
}

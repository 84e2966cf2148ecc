#pragma once
// Which of the family's programs is running, as the program itself declares it at start-up (or a host or
// test sets it). Business rules that differ by program ask this, never the executable's file name, so a
// renamed file keeps its rules. Nothing declared: this program, which is none of the family's sales,
// point-of-sale, order or purchase programs.
#include <QString>

namespace IdentidadPrograma {
inline constexpr const char* Ninguna = "";
inline constexpr const char* Ventas = "VENTAS";
inline constexpr const char* PuntoDeVenta = "PUNTODEVENTA";
inline constexpr const char* Pedidos = "PEDIDOS";
inline constexpr const char* Compras = "COMPRAS";
}  // namespace IdentidadPrograma

// The declared identity ("" when none was). An identity outside the list above is refused (ErrorVB 5).
QString IdentidadDelPrograma();
void FijarIdentidadDelPrograma(const QString& identidad);

// One of the family's sales, point-of-sale or order programs: the ones whose payment lookups offer only
// cash, card and third-party cheque accounts.
bool EsProgramaDeVentas();

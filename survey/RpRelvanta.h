#pragma once
// The relvanta's report "RP_RELVANTA": the company's name, address and locality (named values the
// caller passes), the relvanta's number, load date, price list or list group, the three competitors as
// typed, the observations, the finalized mark and its article rows with the own price beside the
// competitors' prices. Landscape A4; the header and the column captions are repeated on every page, and
// every page is numbered "Página n de m".
#include "components/Moneda.h"
#include "components/Reportes.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

class AccesoDatos;
class QWidget;

struct FilaRpRelvanta {
    QString articulo;        // trimmed
    QString descripcion, presentacion, marca, comentario, datosOferta;
    Moneda precio;
    std::array<Moneda, 3> competidores;
};

struct DatosRpRelvanta {
    qint32 numero = 0;
    QString empresa, direccion, localidad;   // the formulas, as given
    QString fechaCarga;                      // as stored
    std::array<QString, 3> competidores;     // as typed
    QString observaciones, idLista, nombreLista, grupo;
    bool finalizada = false;
    QDateTime impreso;
    std::vector<FilaRpRelvanta> filas;
};

class RpRelvanta : public DefinicionReporte {
public:
    static inline const QString Nombre = QStringLiteral("RP_RELVANTA");
    // Formula names (the values are plain texts).
    static inline const QString FormulaEmpresa = QStringLiteral("NombreEmpresa");
    static inline const QString FormulaDireccion = QStringLiteral("Direccion");
    static inline const QString FormulaLocalidad = QStringLiteral("Localidad");
    // The one selection the report takes: the relvanta number.
    static inline const QString CampoSeleccion = QStringLiteral("V_MV_RELVANTA.IDRELVANTA");
    static constexpr qint64 NumeroMaximo = 99999999;

    // Registers the layout with the report component (once is enough; again does no harm).
    static void Registrar();

    QString Cargar(AccesoDatos& datos, const ParametrosReporte& parametros) override;
    QPageLayout Pagina() const override;
    QString Titulo() const override;
    int Imprimir(QPainter& pintor, QPagedPaintDevice& dispositivo) override;

    const DatosRpRelvanta& Datos() const { return d_; }

    // Caption of competitor column `i` (0 to 2): the name as typed, "Relvanta <i+1>" when it is empty (as
    // the grid captions it).
    static QString TituloCompetidor(const DatosRpRelvanta& datos, int i);
    // An amount as the report prints it: as the grid shows it (DatosRelvanta::TextoPrecio: the configured
    // decimals, more when the price has them); a competitor's 0 (no price taken) prints empty.
    static QString TextoImporte(const Moneda& importe, bool vacioSiCero);

private:
    DatosRpRelvanta d_;
};

// The company's data from the configuration keys: NOMBRE; CALLE, NUMERO and PISO joined by one blank
// (missing or blank keys left out); LOCALIDAD. Each value trimmed, as typed otherwise.
struct EmpresaReporte {
    QString nombre, direccion, localidad;
};
EmpresaReporte EmpresaDesdeConfiguracion();

// The number of a relvanta as its field holds it ("00000012"): digits only, blanks around ignored,
// from 1 to RpRelvanta::NumeroMaximo. Nothing for anything else.
std::optional<qint32> NumeroReporteRelvanta(const QString& texto);

// Sets up `reportes` for relvanta `numero`: forgets the last report's values, passes the company's
// data from the configuration as the three formulas and selects the relvanta by its number.
void PrepararReporteRelvanta(Reportes& reportes, qint32 numero);

// The toolbar's REPORTE: the report of the relvanta whose number the number field holds, through the
// shared report component (gReportes(), on gDatos()): a PDF copy in the temporary folder, then the
// print preview. A number that is not valid, or a relvanta without rows, gives a message and nothing
// else. Returns the PDF copy's path, "" when nothing was shown.
QString MostrarReporteRelvanta(const QString& textoNumero, QWidget* padre = nullptr);

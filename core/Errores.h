#pragma once
// The error that a trapped procedure hands to its error service: a number, its description and
// the native number of the database when the error came from there.
#include <QString>
#include <exception>
#include <functional>
#include <vector>

struct ErrorVB : std::exception {
    long Numero = 0;          // platform error number (381: index outside a grid, 13: type mismatch ...)
    QString Descripcion;
    long NumeroNativo = 0;    // database native error (2627 duplicate key, 547 constraint, 207 no such column)
    QString Origen;           // procedure or component that raised it
    ErrorVB() = default;
    ErrorVB(long numero, QString descripcion, long nativo = 0, QString origen = {})
        : Numero(numero), Descripcion(std::move(descripcion)), NumeroNativo(nativo), Origen(std::move(origen)) {}
    const char* what() const noexcept override;
private:
    mutable std::string whatText_;
};

// Error numbers of the platform that callers test.
namespace ErrNum {
constexpr long IndiceFueraDeRango = 9;
constexpr long TipoNoCoincide = 13;
constexpr long ValorPropiedadNoValido = 380;
constexpr long SubindiceNoValido = 381;
constexpr long BaseDeDatos = -2147217900;   // a database provider error; the native number says which
// The company file was found damaged: nothing is written into it. Its own message tells the user once per
// action (the error service shows no error box for it); NumeroNativo 1 when that message was just shown.
constexpr long BaseDaniada = 3343;
}

// Answers of an error service: 4 retries the failing step, 5 goes on with the next, anything else leaves.
constexpr int RespuestaReintentar = 4;
constexpr int RespuestaContinuar = 5;

// Runs a trapped procedure as a list of steps. The error service is asked for each error; an answer of 4
// runs the failing step again (at most `maxReintentos` times in all), 5 goes on with the next step, anything
// else leaves. Returns false when it left. `omitidos`, when given, counts the steps passed over (answer 5),
// for a procedure that goes on past a failed step and must then tell that something was left out.
struct Paso {
    std::function<void()> accion;
};
using ServicioError = std::function<int(const ErrorVB&)>;
constexpr int kMaxReintentosPasos = 100;
bool EjecutarPasos(const std::vector<Paso>& pasos, const ServicioError& servicio,
                   int maxReintentos = kMaxReintentosPasos, int* omitidos = nullptr);

// The service for steps whose failure nobody need be asked about: a cosmetic step (a window's icon, a
// panel's text), an optional part whose absence the caller looks at next (the statistics connection), the
// clean-up of a process that is ending. The error is written to the program's log under `donde` (as
// every reported error is) and the next step runs, or, given another `respuesta`, that answer is given (a
// procedure with nobody to ask that must not go on past a failed step: it leaves). Any step a person must
// hear of uses the error service of the components (Utilidades::Servicio) or of the connection instead.
ServicioError SoloAlRegistro(const QString& donde, int respuesta = RespuestaContinuar);

// The service for steps that each set one control or property and that the next resize, page, load or
// start sets again: an ErrorVB is passed over without a report and the next step runs. Anything else (the
// end of the process, a fault) goes on up to the caller's report.
int PasarDeLargo(const ErrorVB& error);

// Turns any exception that escapes a step into an ErrorVB.
ErrorVB ComoErrorVB(std::exception_ptr ep);

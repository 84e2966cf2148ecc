#pragma once
// Runs of the program other than the test's own, as the holder of a reservation names them
// (core/TitularReserva.h): one that goes on while the test needs it, and one that has ended.
#include "core/AccesoDatos.h"
#include "core/Terminal.h"
#include "core/TitularReserva.h"

#include <QString>

// A run that goes on while the object lives: it holds its lock on the database of `datos`, as a run of
// another process does.
class CorridaViva {
public:
    explicit CorridaViva(AccesoDatos& datos) : senal_(datos) {}
    // Its holder text for `usuario`, on this workstation unless `equipo` is given.
    QString Titular(const QString& usuario, const QString& equipo = QString()) const {
        return titular::PropietarioCorrida(equipo.isEmpty() ? gTerminal().NombreEquipo() : equipo, usuario,
                                           senal_.Corrida());
    }

private:
    titular::SenalDeVida senal_;
};

// The holder text of a run of `usuario` (on this workstation unless `equipo` is given) that held its lock on
// the database of `datos` and has ended: its lock went with it, as a killed run's does.
inline QString TitularDeCorridaTerminada(AccesoDatos& datos, const QString& usuario, const QString& equipo = QString()) {
    return CorridaViva(datos).Titular(usuario, equipo);
}

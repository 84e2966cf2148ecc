// The relvanta number: its proposal, the reservation row that claims it for a new relvanta (moving on
// while another workstation holds it), the release of this run's reservations and the deletion
// of a relvanta's reservation.
#include "survey/frmRelvanta.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <cmath>

namespace NumeroRelvanta {

namespace {

constexpr long kClaveDuplicada = 2627;

using titular::MismoTitular;

QString CondicionReserva() {
    return QStringLiteral(" WHERE TC=") + AccesoDatos::ValorSql(TipoReserva, MarcaSql::Texto) +
           QStringLiteral(" AND SUCURSAL=") + AccesoDatos::ValorSql(SucursalReserva, MarcaSql::Texto) +
           QStringLiteral(" AND NUMERO=");
}

// The highest stored relvanta number; 0 when there is none or it cannot be read.
qint64 MayorNumeroGuardado(AccesoDatos& datos) {
    try {
        Recordset rs;
        // By the column's own order its index gives the highest at once, even on a million rows. A value
        // stored as text sorts apart from the numbers: then every row's value is converted and compared.
        datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 CONVERT(FLOAT,IDRELVANTA) AS MAYOR, IDRELVANTA FROM "
                                              "V_MV_relvanta ORDER BY IDRELVANTA DESC"),
                               rs, 0, 1);
        if (rs.HayFila()) {
            const QVariant guardado = rs.Valor(QStringLiteral("IDRELVANTA"));
            if (guardado.typeId() == QMetaType::QString || guardado.typeId() == QMetaType::QByteArray)
                datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 CONVERT(FLOAT,IDRELVANTA) AS MAYOR FROM V_MV_relvanta "
                                                      "ORDER BY MAYOR DESC"),
                                       rs, 0, 1);
        }
        if (!rs.HayFila())
            return 0;
        const double v = vb::RedondearPar(vb::Val(rs.Texto(QStringLiteral("MAYOR"))));
        if (!std::isfinite(v) || v <= 0)
            return 0;
        return v >= Maximo ? Maximo : static_cast<qint64>(v);
    } catch (const ErrorVB&) {
        datos.Errores().Clear();
        return 0;
    }
}

}  // namespace

QString Formatear(qint64 numero) { return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')); }

std::optional<qint32> Leer(const QString& texto) {
    const QString t = vb::Trim(texto);
    if (t.isEmpty() || t.size() > 12)
        return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n < 1 || n > Maximo)
        return std::nullopt;
    return static_cast<qint32>(n);
}

QString Proponer(AccesoDatos& datos) {
    for (qint64 candidato = MayorNumeroGuardado(datos) + 1; candidato <= Maximo; ++candidato) {
        const QString numero = Formatear(candidato);
        Recordset rs;
        try {
            datos.ObtenerRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + CondicionReserva() +
                                       AccesoDatos::ValorSql(numero, MarcaSql::Texto),
                                   rs, 0, 1);
        } catch (const ErrorVB&) {
            // The reservations cannot be read: the search ends here; the insert will settle the number.
            datos.Errores().Clear();
            return numero;
        }
        if (!rs.HayFila())
            return numero;
        if (!rs.Texto(QStringLiteral("USUARIO")).isEmpty())
            continue;   // held, by whoever holds it
        // Released and never used: its row goes, so that the number can be claimed again.
        try {
            datos.Ejecutar(QStringLiteral("DELETE v_mv_ctrol_cpte") + CondicionReserva() +
                           AccesoDatos::ValorSql(numero, MarcaSql::Texto) + QStringLiteral(" AND USUARIO IS NULL"));
        } catch (const ErrorVB&) {
            datos.Errores().Clear();
        }
        return numero;
    }
    return QString();
}

QString Titular(AccesoDatos& datos, qint32 numero) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE") + CondicionReserva() +
                               AccesoDatos::ValorSql(Formatear(numero), MarcaSql::Texto),
                           rs, 0, 1);
    return rs.HayFila() ? rs.Texto(QStringLiteral("USUARIO")) : QString();
}

bool Bloquea(AccesoDatos& datos, const QString& titular, const QString& propietario) {
    if (titular.isEmpty())
        return false;
    if (MismoTitular(titular, propietario))
        return false;
    return !Abandonada(datos, titular, propietario);
}

namespace {

// The holder of a number, "" when it cannot be read.
QString TitularLeido(AccesoDatos& datos, qint32 numero) {
    try {
        return Titular(datos, numero);
    } catch (const ErrorVB&) {
        datos.Errores().Clear();
        return QString();
    }
}

// Moves an abandoned reservation to `propietario`; false when someone else took it meanwhile.
bool TomarAbandonada(AccesoDatos& datos, qint32 numero, const QString& titular, const QString& propietario) {
    try {
        datos.Ejecutar(QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = ") +
                       AccesoDatos::ValorSql(propietario, MarcaSql::Texto) + CondicionReserva() +
                       AccesoDatos::ValorSql(Formatear(numero), MarcaSql::Texto) + QStringLiteral(" AND USUARIO = ") +
                       AccesoDatos::ValorSql(titular, MarcaSql::Texto));
    } catch (const ErrorVB&) {
        datos.Errores().Clear();
    }
    return MismoTitular(TitularLeido(datos, numero), propietario);
}

// Whether relvanta `numero` has stored rows. Throws ErrorVB when they cannot be read.
bool Guardada(AccesoDatos& datos, qint32 numero) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 ID FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero}, rs, 0, 1);
    return rs.HayFila();
}

// Releases every held relvanta row of `titular`.
void LiberarDe(AccesoDatos& datos, const QString& titular) {
    datos.Ejecutar(QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = NULL WHERE TC=") +
                   AccesoDatos::ValorSql(TipoReserva, MarcaSql::Texto) + QStringLiteral(" AND USUARIO=") +
                   AccesoDatos::ValorSql(titular, MarcaSql::Texto));
}

}  // namespace

ResultadoReserva Reservar(AccesoDatos& datos, qint32 numero, const QString& propietario, int maxIntentos,
                          const std::function<void(qint32)>& alMover) {
    ResultadoReserva r;
    r.numero = numero;
    // Held, the number is this run's for a new relvanta unless it has stored rows: with the reservation taken
    // no other run starts a relvanta under it, so the question asked now has one answer until it is released.
    // A stored one (its reservation row deleted or never written) is passed over, as a held one is; a row
    // this call inserted for it stays, released, as the record that the number is used.
    enum class Tomado { Libre, Guardado, Fallo };
    const auto tomadoParaNueva = [&](bool insertada) {
        try {
            if (!Guardada(datos, r.numero))
                return Tomado::Libre;
            if (insertada)
                datos.Ejecutar(QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = NULL") + CondicionReserva() +
                               AccesoDatos::ValorSql(Formatear(r.numero), MarcaSql::Texto) +
                               QStringLiteral(" AND USUARIO = ") + AccesoDatos::ValorSql(propietario, MarcaSql::Texto));
            return Tomado::Guardado;
        } catch (const ErrorVB& e) {
            // Not known to be free: no relvanta is begun under it.
            r.nativo = datos.Errores().Vacia() ? e.NumeroNativo : datos.Errores()[0].NumeroNativo;
            r.descripcion = datos.Errores().Vacia() ? e.Descripcion : datos.Errores()[0].Descripcion;
            r.estado = EstadoReserva::Fallo;
            datos.Errores().Clear();
            return Tomado::Fallo;
        }
    };
    for (int intento = 1;; ++intento) {
        if (r.numero < 1 || r.numero > Maximo) {
            r.estado = EstadoReserva::NumeroInvalido;
            return r;
        }
        datos.Errores().Clear();
        bool insertada = false;
        try {
            datos.Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES (") +
                           AccesoDatos::ValorSql(TipoReserva, MarcaSql::Texto) + QLatin1Char(',') +
                           AccesoDatos::ValorSql(SucursalReserva, MarcaSql::Texto) + QLatin1Char(',') +
                           AccesoDatos::ValorSql(Formatear(r.numero), MarcaSql::Texto) + QLatin1Char(',') +
                           AccesoDatos::ValorSql(LetraReserva, MarcaSql::Texto) + QLatin1Char(',') +
                           AccesoDatos::ValorSql(propietario, MarcaSql::Texto) + QLatin1Char(')'));
            insertada = true;
        } catch (const ErrorVB& e) {
            // The outcome is the connection's error collection; the exception alone when it has none.
            if (datos.Errores().Vacia()) {
                r.nativo = e.NumeroNativo;
                r.descripcion = e.Descripcion;
            } else {
                r.nativo = datos.Errores()[0].NumeroNativo;
                r.descripcion = datos.Errores()[0].Descripcion;
            }
        }
        datos.Errores().Clear();
        if (insertada) {
            const Tomado t = tomadoParaNueva(true);
            if (t == Tomado::Libre)
                r.estado = EstadoReserva::Reservada;
            if (t != Tomado::Guardado)
                return r;
        } else if (r.nativo != kClaveDuplicada) {
            r.estado = EstadoReserva::Fallo;
            return r;
        } else {
            // Taken. Ours already (this run), or abandoned by an ended run, which passes to this run so that its
            // release frees it: the number is held as wanted.
            const QString titular = TitularLeido(datos, r.numero);
            if (!titular.isEmpty() && !Bloquea(datos, titular, propietario) &&
                (MismoTitular(titular, propietario) || TomarAbandonada(datos, r.numero, titular, propietario))) {
                r.nativo = 0;
                r.descripcion.clear();
                const Tomado t = tomadoParaNueva(false);
                if (t == Tomado::Libre)
                    r.estado = EstadoReserva::Reservada;
                if (t != Tomado::Guardado)
                    return r;
            }
        }
        if (intento >= maxIntentos) {
            r.estado = EstadoReserva::Agotada;
            return r;
        }
        ++r.numero;
        r.nativo = 0;
        r.descripcion.clear();
        if (alMover && r.numero <= Maximo)
            alMover(r.numero);
    }
}

ResultadoReserva ReservarEnCampo(AccesoDatos& datos, TextBox& campo, const QString& propietario, int maxIntentos) {
    const auto numero = Leer(campo.Text());
    if (!numero) {
        ResultadoReserva r;
        r.estado = EstadoReserva::NumeroInvalido;
        return r;
    }
    // The field shows the number the reservation is for, and each number it moves on to.
    campo.Text(Formatear(*numero));
    return Reservar(datos, *numero, propietario, maxIntentos, [&campo](qint32 n) { campo.Text(Formatear(n)); });
}

void Liberar(AccesoDatos& datos, const QString& propietario) {
    LiberarDe(datos, propietario);
    LiberarAbandonadas(datos, propietario);
}

void LiberarAbandonadas(AccesoDatos& datos, const QString& propietario) {
    // Rows left held by runs that are proven gone (killed), whoever's they were: nobody else would free them. A
    // run that cannot be proven gone keeps its rows.
    QStringList abandonados;
    {
        Recordset rs;
        datos.ObtenerRecordset(QStringLiteral("SELECT DISTINCT USUARIO FROM V_MV_CTROL_CPTE WHERE TC=") +
                                   AccesoDatos::ValorSql(TipoReserva, MarcaSql::Texto) +
                                   QStringLiteral(" AND USUARIO IS NOT NULL"),
                               rs, 0, 1);
        for (; rs.HayFila(); rs.MoveNext()) {
            const QString titular = rs.Texto(QStringLiteral("USUARIO"));
            if (Abandonada(datos, titular, propietario))
                abandonados << titular;
        }
    }
    for (const QString& titular : abandonados)
        LiberarDe(datos, titular);
}

QString SentenciaBorrarReserva(qint32 numero) {
    return QStringLiteral(" DELETE v_mv_ctrol_cpte") + CondicionReserva() +
           AccesoDatos::ValorSql(Formatear(numero), MarcaSql::Texto);
}

}  // namespace NumeroRelvanta

// ---------------------------------------------------------------------------------------------------
// The window's side

namespace {

QString TextoRango() {
    return QStringLiteral("El número de Relvanta debe ser un número entero entre 1 y %1.").arg(NumeroRelvanta::Maximo);
}

}  // namespace

void frmRelvanta::ProponerNumeroRelvanta() {
    try {
        const QString numero = NumeroRelvanta::Proponer(gDatos());
        if (!numero.isEmpty()) {
            txtFields(IndiceCampo(QStringLiteral("idrelvanta"))).Text(numero);
            mNumeroPropuesto = numero;
        }
    } catch (const ErrorVB&) {
        // Nothing is reported: the field keeps what it had.
    }
}

std::optional<qint32> frmRelvanta::NumeroEnCampo() const {
    return NumeroRelvanta::Leer(Campo(QStringLiteral("idRelvanta")).Text());
}

bool frmRelvanta::ValidarNumeroRelvanta() {
    if (NumeroEnCampo())
        return true;
    ServicioMensajes::MsgBox(TextoRango(), vb::vbOKOnly | vb::vbCritical, TituloAviso);
    return false;
}

bool frmRelvanta::ReservarNumeroRelvanta() {
    bool reservada = false;
    if (ValidarNumeroRelvanta()) {
        const auto r =
            NumeroRelvanta::ReservarEnCampo(gDatos(), Campo(QStringLiteral("idRelvanta")), PropietarioReserva());
        switch (r.estado) {
        case NumeroRelvanta::EstadoReserva::Reservada:
            reservada = true;
            break;
        case NumeroRelvanta::EstadoReserva::NumeroInvalido:
            ServicioMensajes::MsgBox(TextoRango(), vb::vbOKOnly | vb::vbCritical, TituloAviso);
            break;
        case NumeroRelvanta::EstadoReserva::Agotada:
            ServicioMensajes::MsgBox(
                QStringLiteral("No se encontró un número de Relvanta libre: los %1 números probados hasta el %2 "
                               "están reservados.")
                    .arg(NumeroRelvanta::MaxIntentosReserva)
                    .arg(NumeroRelvanta::Formatear(r.numero)),
                vb::vbOKOnly | vb::vbCritical, TituloAviso);
            break;
        case NumeroRelvanta::EstadoReserva::Fallo:
            ServicioMensajes::MsgBox(QStringLiteral("No se pudo reservar la Relvanta %1:\r\n%2 : %3")
                                         .arg(NumeroRelvanta::Formatear(r.numero))
                                         .arg(r.nativo)
                                         .arg(r.descripcion),
                                     vb::vbOKOnly | vb::vbCritical, TituloAviso);
            break;
        }
    }
    // Back to header mode; the user was told already why the relvanta cannot be filled.
    if (!reservada)
        EjecutarPasos({{[this] { DetalleOn(false); }}}, PasarDeLargo);
    return reservada;
}

void frmRelvanta::LiberarReservas() { NumeroRelvanta::Liberar(gDatos(), PropietarioReserva()); }

QString frmRelvanta::PropietarioReserva() const {
    return titular::DeEsteProceso(gUsuario);
}

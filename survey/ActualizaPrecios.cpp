/*
 * Re-prices a relvanta's stored rows. ActualizarPreciosRelvanta checks the list, the number, the
 * load date and the finalized state, asks the user, reads every row through FilasDeRelvanta and
 * walks them under a progress window. Each row goes through Procesar, which looks up its price and
 * queues it in the Corrida when the price or offer changed. Grabar writes that queue in one
 * transaction whenever it reaches FilasPorTransaccion rows, and once more after the loop.
 * MostrarCierre then builds the closing message from the Corrida's result.
 */
#include "survey/ActualizaPrecios.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <QPushButton>

namespace {

using namespace TextosActualizaPrecios;

const QString kCrLf = QStringLiteral("\r\n");

// State shared by one run. It holds references to the caller's relvanta, totals and options, so it
// must not outlive the call to ActualizarPreciosRelvanta.
struct Corrida {
    Corrida(const RelvantaDestino& r, std::unique_ptr<clsTotales>& t, const OpcionesActualizaPrecios& o)
        : relvanta(r), totales(t), opciones(o) {}
    // The missing-rate message is said once by the closing message, not per row.
    ~Corrida() {
        // Procesar clears the flag before each lookup. This puts it back for later users of the
        // same clsTotales, also when the run ends by an exception.
        if (totales)
            totales->mAvisarFaltaCotizacion = true;
    }
    const RelvantaDestino& relvanta;
    std::unique_ptr<clsTotales>& totales;
    const OpcionesActualizaPrecios& opciones;
    SeleccionListaPrecios seleccion;
    std::vector<PrecioActualizado> pendientes;
    ResultadoActualizaPrecios resultado;
    // Set when an error is answered "leave". The loop stops before the next row, but the queued
    // rows are still written.
    bool salir = false;
};

// The UPDATE of one row's price and offer, while the relvanta is not finalized; false when no row met it
// (deleted meanwhile). A relvanta finalized meanwhile raises DatosRelvanta::ErrorFinalizadaEnOtra.
bool Actualizar(const Corrida& c, const PrecioActualizado& p) {
    const qint32 numero = c.relvanta.Encabezado.IdRelvanta;
    // The fifth bound value is the relvanta number again, for the placeholder that
    // CondicionSinFinalizar appends to the WHERE clause.
    long filas = 0;
    gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = ?, DatosOferta = ? "
                                     "WHERE ID = ? AND IdRelvanta = ?") + DatosRelvanta::CondicionSinFinalizar(),
                      {QVariant::fromValue(p.Precio), p.DatosOferta, p.ID, numero, numero}, &filas);
    // No matching row alone cannot tell a deleted row from a relvanta finalized elsewhere, so the
    // second query tells them apart and only the finalized case throws.
    if (filas == 0 && DatosRelvanta::RelvantaFinalizada(gDatos(), numero))
        throw DatosRelvanta::ErrorFinalizadaEnOtra(numero);
    return filas > 0;
}

// Stores the new prices waiting, in one transaction. A row deleted meanwhile is listed as left unchanged;
// when the user goes on after a refusal, the rows are stored one by one, so that only those refused stay out.
void Grabar(Corrida& c) {
    // An empty queue writes nothing and keeps the offers' snapshot.
    if (c.pendientes.empty())
        return;
    // The write ends the snapshot the offers' codes were read in: the next lookups see what others stored.
    if (c.seleccion.Ofertas)
        c.seleccion.Ofertas = CandidatosDeOferta();
    std::vector<PrecioActualizado> hechos;
    std::vector<ArticuloRechazado> perdidos;
    QString motivo;
    bool finalizada = false;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            // Cleared first so that each run of the lambda starts from empty lists.
            hechos.clear();
            perdidos.clear();
            TransaccionDatos t(gDatos());
            for (const PrecioActualizado& p : c.pendientes) {
                if (Actualizar(c, p))
                    hechos.push_back(p);
                else
                    perdidos.push_back({vb::Trim(p.IdArticulo), FilaInexistente});
            }
            // Confirmed only after every queued row, so the batch is stored all or none.
            t.Confirmar();
        },
        motivo, nullptr, nullptr, &finalizada);
    if (finalizada)
        c.resultado.FinalizadaEnOtra = true;
    // With more than one row, a failed batch is retried one transaction per row. For example, 1000
    // queued rows where row 17 is refused end as 999 stored and 1 listed with its error. With a
    // single row the retry would only repeat the same write.
    if (fin == ProcesoMasivo::FinPaso::Fallido && c.pendientes.size() > 1) {
        hechos.clear();
        perdidos.clear();
        for (const PrecioActualizado& p : c.pendientes) {
            try {
                TransaccionDatos t(gDatos());
                const bool hecho = Actualizar(c, p);
                t.Confirmar();
                if (hecho)
                    hechos.push_back(p);
                else
                    perdidos.push_back({vb::Trim(p.IdArticulo), FilaInexistente});
            } catch (...) {
                perdidos.push_back({vb::Trim(p.IdArticulo), QStringLiteral("no se pudo grabar: ") +
                                                                ComoErrorVB(std::current_exception()).Descripcion});
            }
        }
    } else if (fin != ProcesoMasivo::FinPaso::Hecho) {
        hechos.clear();
        perdidos.clear();
        for (const PrecioActualizado& p : c.pendientes)
            perdidos.push_back({vb::Trim(p.IdArticulo), QStringLiteral("no se pudo grabar: ") + motivo});
        if (fin == ProcesoMasivo::FinPaso::Salir)
            c.salir = true;
    }
    // The queue is cleared even after a failure, so refused rows are not tried again in the next
    // batch.
    c.resultado.Actualizados.insert(c.resultado.Actualizados.end(), hechos.begin(), hechos.end());
    c.resultado.Fallidos.insert(c.resultado.Fallidos.end(), perdidos.begin(), perdidos.end());
    c.pendientes.clear();
}

// One stored row: its price looked up again and, when it or its offer changed, put aside for storing.
void Procesar(Corrida& c, const FilaPrecioRelvanta& fila) {
    // A row without an article code is counted and skipped before any lookup or snapshot.
    if (vb::Trim(fila.IdArticulo).isEmpty()) {
        ++c.resultado.SinArticulo;
        return;
    }
    // The look-ups up to the next write share one snapshot (the write ends it).
    gDatos().IniciarLectura();
    PrecioPropio precio;
    QString motivo;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            // The totals object is created on the first lookup and kept in the caller's pointer,
            // so later rows and later runs reuse it.
            if (!c.totales)
                c.totales = std::make_unique<clsTotales>();
            c.totales->mAvisarFaltaCotizacion = false;
            // The code is trimmed and aligned to 25 characters before the lookup.
            precio = BuscaPrecioEnGrupo(gUtil().AlinearCodigo(vb::Trim(fila.IdArticulo), 25), c.seleccion,
                                        c.relvanta.Encabezado.FechaCarga, c.relvanta.Clases, c.totales);
        },
        motivo);
    if (fin == ProcesoMasivo::FinPaso::Salir) {
        c.salir = true;
        return;
    }
    if (fin == ProcesoMasivo::FinPaso::Fallido) {
        c.resultado.Fallidos.push_back({vb::Trim(fila.IdArticulo), motivo});
        return;
    }
    if (precio.SinCotizacion) {   // no price: the stored one stays
        ++c.resultado.SinCotizacion;
        // Such rows count both in SinCotizacion and in Fallidos, so the closing list names them
        // too.
        c.resultado.Fallidos.push_back({vb::Trim(fila.IdArticulo), TextosInsercion::MotivoSinCotizacion});
        return;
    }
    // Both the price and the offer text must match for the row to count as current; a change in
    // either one queues it.
    if (precio.Precio == fila.Precio && precio.DatosOferta == fila.DatosOferta) {
        ++c.resultado.SinCambio;
        return;
    }
    c.pendientes.push_back({fila.ID, fila.IdArticulo, fila.Precio, precio.Precio, precio.DatosOferta});
    // The max keeps a FilasPorTransaccion of 0 or less at one row per write. With the default of
    // 1000, the thousandth queued row triggers Grabar.
    if (static_cast<int>(c.pendientes.size()) >= std::max(1, c.opciones.FilasPorTransaccion))
        Grabar(c);
}

// A relvanta finalized elsewhere takes the notice's place ahead of a cancel or an interruption.
// The full text is stored in Mensaje before the box is shown.
void MostrarCierre(Corrida& c) {
    ResultadoActualizaPrecios& r = c.resultado;
    QString texto = Finalizado;
    if (r.FinalizadaEnOtra)
        texto += kCrLf + DatosRelvanta::AvisoFinalizadaEnOtra(c.relvanta.Encabezado.IdRelvanta,
                                                             QStringLiteral("Los precios que faltaban no se actualizaron."));
    else if (r.Estado == EstadoActualizaPrecios::Cancelada)
        texto += kCrLf + QStringLiteral("Proceso cancelado por el usuario.");
    else if (r.Estado == EstadoActualizaPrecios::Interrumpida)
        texto += kCrLf + QStringLiteral("El proceso se interrumpió por un error.");
    texto += kCrLf + QStringLiteral("Precios actualizados: %1").arg(r.Actualizados.size());
    const QString cotizacion = TextosInsercion::SinCotizacion(r.SinCotizacion, QStringLiteral("conservan su precio"));
    if (!cotizacion.isEmpty())
        texto += kCrLf + cotizacion;
    const QString resumen = ProcesoMasivo::Resumen(QStringLiteral("Quedaron sin actualizar %1 filas:"), r.Fallidos);
    // An empty summary (nothing left unchanged) adds no blank line.
    if (!resumen.isEmpty())
        texto += kCrLf + kCrLf + resumen;
    r.Mensaje = texto;
    ServicioMensajes::MsgBox(texto, vb::vbOKOnly | vb::vbInformation, TituloFinalizado);
}

}   // namespace

// Reads the rows without taking locks, in ID order. The price comes back as text and is converted
// by TextoAImporte.
std::vector<FilaPrecioRelvanta> FilasDeRelvanta(qint32 idRelvanta) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT ID, IdArticulo, Precio, DatosOferta FROM V_MV_RELVANTA "
                                             "with(nolock) WHERE IdRelvanta = ? ORDER BY ID"),
                              {idRelvanta}, rs, 0, 1);
    std::vector<FilaPrecioRelvanta> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (; rs.HayFila(); rs.MoveNext()) {
        FilaPrecioRelvanta f;
        f.ID = rs.Valor(0).toLongLong();
        f.IdArticulo = rs.Texto(1);
        f.Precio = gUtil().TextoAImporte(rs.Texto(2));
        f.DatosOferta = rs.Texto(3);
        filas.push_back(std::move(f));
    }
    return filas;
}

ResultadoActualizaPrecios ActualizarPreciosRelvanta(const RelvantaDestino& relvanta,
                                                    std::unique_ptr<clsTotales>& totales,
                                                    const OpcionesActualizaPrecios& opciones) {
    Corrida c(relvanta, totales, opciones);
    ResultadoActualizaPrecios& r = c.resultado;
    // Rechazada is the result of every refusal below unless a later step sets another state.
    r.Estado = EstadoActualizaPrecios::Rechazada;
    if (relvanta.Lista.EsSinLista()) {
        ServicioMensajes::MsgBox(TextosInsercion::SinLista, vb::vbOKOnly | vb::vbCritical);
        return r;
    }
    // The number must lie in 1..NumeroMaximo and the load date must be valid.
    if (relvanta.Encabezado.IdRelvanta < 1 || relvanta.Encabezado.IdRelvanta > ProcesoMasivo::NumeroMaximo ||
        !relvanta.Encabezado.FechaCarga.isValid()) {
        ServicioMensajes::MsgBox(NumeroInvalido, vb::vbOKOnly | vb::vbCritical);
        return r;
    }
    bool finalizada = false;
    QString motivo;
    // Leaving or failing here ends the command as Interrumpida; only a failure shows its reason.
    ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] { finalizada = ProcesoMasivo::RelvantaFinalizada(relvanta.Encabezado.IdRelvanta); }, motivo);
    if (fin != ProcesoMasivo::FinPaso::Hecho) {
        if (fin == ProcesoMasivo::FinPaso::Fallido)
            ServicioMensajes::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical);
        r.Estado = EstadoActualizaPrecios::Interrumpida;
        return r;
    }
    if (finalizada) {
        ServicioMensajes::MsgBox(Finalizada, vb::vbOKOnly | vb::vbCritical);
        return r;
    }
    // Any answer but Yes leaves every row untouched.
    if (ServicioMensajes::MsgBox(Pregunta, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1, TituloPregunta) !=
        vb::vbYes) {
        r.Estado = EstadoActualizaPrecios::NoConfirmada;
        return r;
    }

    std::vector<FilaPrecioRelvanta> filas;
    fin = ProcesoMasivo::Intentar([&] { filas = FilasDeRelvanta(relvanta.Encabezado.IdRelvanta); }, motivo);
    if (fin != ProcesoMasivo::FinPaso::Hecho) {
        if (fin == ProcesoMasivo::FinPaso::Fallido)
            ServicioMensajes::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical);
        r.Estado = EstadoActualizaPrecios::Interrumpida;
        return r;
    }
    c.seleccion = ProcesoMasivo::SeleccionDe(relvanta.Lista);
    // Completa holds unless a cancel or an error overwrites it below.
    r.Estado = EstadoActualizaPrecios::Completa;
    {
        // Input is blocked except for the progress window's cancel button. The scope closes before
        // MostrarCierre so the closing message box can be answered.
        BloqueoEntrada bloqueo({}, {gProgreso().BotonCancelar()});
        ProcesoMasivo::Avance avance(TituloProgreso, TituloAvance);
        for (const FilaPrecioRelvanta& fila : filas) {
            if (c.salir)
                break;
            // A cancelled row is not counted in Filas.
            if (!avance.Seguir(vb::Trim(fila.IdArticulo))) {
                r.Estado = EstadoActualizaPrecios::Cancelada;
                break;
            }
            ++r.Filas;
            Procesar(c, fila);
            if (opciones.AlAvanzar)
                opciones.AlAvanzar(r.Filas);
        }
        // Closes the read snapshot that the last Procesar opened, before the final write.
        gDatos().TerminarLectura();
        // Either way the last partial batch is written. For example, 2500 rows at 1000 per
        // transaction are written after rows 1000 and 2000, and the last 500 here. The flag is
        // cleared first so the final Grabar can still be told apart.
        if (c.salir) {
            // What was looked up before the error still goes in.
            c.salir = false;
            Grabar(c);
            r.Estado = EstadoActualizaPrecios::Interrumpida;
        } else {
            Grabar(c);
            // The final write itself may be answered "leave".
            if (c.salir)
                r.Estado = EstadoActualizaPrecios::Interrumpida;
        }
    }
    MostrarCierre(c);
    // r refers into the Corrida, so it is moved out explicitly instead of copied.
    return std::move(r);
}

#include "survey/InsercionMasiva.h"

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/Configuracion.h"
#include "framework/Cotizacion.h"
#include "framework/EjecutorSql.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <limits>

DatosRelvanta::FilaGrilla ComoFilaGrilla(const FilaInsertada& f) {
    DatosRelvanta::FilaGrilla fila;
    fila.IdArticulo = f.IdArticulo;
    fila.DescripcionArticulo = f.Descripcion;
    fila.Presentacion = f.Presentacion;
    fila.Marca = f.Marca;
    fila.Precio = f.Precio.ToString();
    fila.DatosOferta = f.DatosOferta;
    return fila;
}

namespace {

using namespace TextosInsercion;

constexpr int kAnchoArticulo = 25;
constexpr int kAnchoCodigo = 4;
constexpr int kPasosContador = 40;
const QString kCrLf = QStringLiteral("\r\n");

// Articles compare by their stored form, without regard to case.
QString ClaveArticulo(const QString& codigo) {
    return gUtil().AlinearCodigo(vb::Trim(codigo), kAnchoArticulo).toCaseFolded();
}

bool NumeroValido(qint32 n) { return n >= 1 && n <= ProcesoMasivo::NumeroMaximo; }

// What a run needs besides the selection.
struct Corrida {
    Corrida(const RelvantaDestino& d, std::unique_ptr<clsTotales>& t, const OpcionesInsercion& o)
        : destino(d), totales(t), opciones(o) {}
    // The missing-rate message is said once by the closing message, not per article.
    ~Corrida() {
        if (totales)
            totales->mAvisarFaltaCotizacion = true;
    }
    const RelvantaDestino& destino;
    std::unique_ptr<clsTotales>& totales;
    const OpcionesInsercion& opciones;
    SeleccionListaPrecios seleccion;
    QSet<QString> presentes;                 // articles the relvanta already holds, and those handled by this run
    QSet<QString> rechazados;                // articles refused by this run (a second record of one is passed over)
    std::vector<FilaInsertada> pendientes;   // validated and priced, not stored yet
    std::shared_ptr<TandaArticulos> tanda;   // the rows of the next articles, read a chunk at a time
    QSet<QString> enTanda;                   // the articles (ClaveArticulo) the chunk was read for
    ResultadoInsercion resultado;
    bool salir = false;
};

// The article as the validation of a typed code reads it: in the master and not lent on loan (its row from
// the chunk when the chunk read it).
bool LeerArticulo(const Corrida& c, const QString& codigo, FilaInsertada& fila) {
    Recordset propia;
    const Recordset* rs = &propia;
    if (const auto leida = c.tanda ? c.tanda->Articulo(codigo) : std::nullopt) {
        if (!*leida)
            return false;
        rs = *leida;
    } else {
        gDatos().ObtenerRecordset(SqlArticuloCargable(), {codigo}, propia, 0, 1);
    }
    if (!rs->HayFila())
        return false;
    fila.IdArticulo = rs->Texto(QStringLiteral("IdArticulo"));
    fila.Descripcion = vb::Trim(rs->Texto(QStringLiteral("Descripcion")));
    fila.Presentacion = rs->Texto(QStringLiteral("Presentacion"));
    fila.Marca = rs->Texto(QStringLiteral("marca"));
    return true;
}

// The articles stored in the relvanta, and whether it is finalized.
bool LeerPresentes(Corrida& c) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdArticulo, Finalizado FROM V_MV_RELVANTA with(nolock) "
                                             "WHERE IdRelvanta = ?"),
                              {c.destino.Encabezado.IdRelvanta}, rs, 0, 1);
    bool finalizada = false;
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString codigo = rs.Texto(QStringLiteral("IdArticulo"));
        if (!vb::Trim(codigo).isEmpty())
            c.presentes.insert(ClaveArticulo(codigo));
        if (gUtil().TextoADoble(rs.Texto(QStringLiteral("Finalizado"))) != 0)
            finalizada = true;
    }
    for (const QString& p : c.opciones.ArticulosPendientes)
        if (!vb::Trim(p).isEmpty())
            c.presentes.insert(ClaveArticulo(p));
    return finalizada;
}

// The new rows of V_MV_RELVANTA, stored as new grid rows whose article code was entered; returns the IDs
// the database gave them, 0 for a row whose article a stored row of the relvanta already holds (another
// workstation added it meanwhile). A refusal or a statement error is raised, so that the transaction around
// it is rolled back.
std::vector<qint64> InsertarFilas(const Corrida& c, const FilaInsertada* desde, size_t cuantas) {
    std::vector<DatosRelvanta::FilaGrilla> filas;
    filas.reserve(cuantas);
    for (size_t i = 0; i < cuantas; ++i)
        filas.push_back(ComoFilaGrilla(desde[i]));
    auto ids = DatosRelvanta::InsertarFilasNuevas(gDatos(), c.destino.Encabezado, c.destino.Lista, filas);
    if (!ids)
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("La fila no se guardó"), 0,
                      QStringLiteral("InsertarArticulos"));
    return std::move(*ids);
}

// Stores the articles waiting, in one transaction. Rows the database refused are listed as not stored; when
// the user goes on after a refusal, the other rows of the transaction are stored one by one.
void Grabar(Corrida& c) {
    if (c.pendientes.empty())
        return;
    // The write ends the snapshot the chunk and the offers' codes were read in: the next reads see what
    // others stored meanwhile.
    if (c.tanda)
        c.tanda->Olvidar();
    c.enTanda.clear();
    if (c.seleccion.Ofertas)
        c.seleccion.Ofertas = CandidatosDeOferta();
    std::vector<qint64> ids;
    QString motivo;
    bool discoLleno = false, movido = false, finalizada = false;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            ids.clear();
            // No box while the write lock is held: a row stored meanwhile elsewhere is counted, not shown.
            DatosRelvanta::AvisosRetenidos retenidos;
            TransaccionDatos t(gDatos());
            ids = InsertarFilas(c, c.pendientes.data(), c.pendientes.size());
            t.Confirmar();
        },
        motivo, &discoLleno, &movido, &finalizada);
    if (finalizada)
        c.resultado.FinalizadaEnOtra = true;
    if (discoLleno)
        c.resultado.DiscoLleno = true;
    if (movido)
        c.resultado.ArchivoMovido = true;
    if (fin == ProcesoMasivo::FinPaso::Hecho) {
        for (size_t i = 0; i < c.pendientes.size(); ++i) {
            if (ids[i] <= 0) {   // stored meanwhile by someone else
                ++c.resultado.YaPresentes;
                continue;
            }
            c.pendientes[i].ID = ids[i];
            c.resultado.Filas.push_back(std::move(c.pendientes[i]));
            ++c.resultado.Insertados;
        }
    } else if (fin == ProcesoMasivo::FinPaso::Fallido && c.pendientes.size() > 1) {
        // The user went on: each row once more on its own, so that only the rows refused stay out.
        for (FilaInsertada& f : c.pendientes) {
            try {
                DatosRelvanta::AvisosRetenidos retenidos;
                TransaccionDatos t(gDatos());
                const qlonglong id = InsertarFilas(c, &f, 1).front();
                t.Confirmar();
                if (id <= 0) {
                    ++c.resultado.YaPresentes;
                    continue;
                }
                f.ID = id;
                c.resultado.Filas.push_back(f);
                ++c.resultado.Insertados;
            } catch (...) {
                const ErrorVB e = ComoErrorVB(std::current_exception());
                const bool lleno = ProcesoMasivo::EsDiscoLleno(e);
                const bool fuera = ProcesoMasivo::EsArchivoMovido(e);
                c.resultado.DiscoLleno = c.resultado.DiscoLleno || lleno;
                c.resultado.ArchivoMovido = c.resultado.ArchivoMovido || fuera;
                c.resultado.Rechazados.push_back(
                    {vb::Trim(f.IdArticulo), QStringLiteral("no se pudo grabar: ") +
                                                 (lleno ? MotivoDiscoLleno : fuera ? MotivoArchivoMovido : e.Descripcion)});
            }
        }
    } else {
        for (const FilaInsertada& f : c.pendientes)
            c.resultado.Rechazados.push_back({vb::Trim(f.IdArticulo), QStringLiteral("no se pudo grabar: ") + motivo});
        if (fin == ProcesoMasivo::FinPaso::Salir)
            c.salir = true;
    }
    c.pendientes.clear();
}

// One selected record: validated, priced and put aside for storing. `clave` is ClaveArticulo(leido).
void Procesar(Corrida& c, const QString& leido, const QString& clave) {
    const QString codigo = vb::Trim(leido);
    if (codigo.isEmpty())
        return;   // a stored row without article: nothing to add
    if (c.presentes.contains(clave)) {
        ++c.resultado.YaPresentes;
        return;
    }
    if (c.rechazados.contains(clave))
        return;

    // The reads of the articles up to the next write share one snapshot (the write ends it).
    gDatos().IniciarLectura();
    FilaInsertada p;
    bool existe = false;
    bool sinCotizacion = false;
    QString motivo;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            p = FilaInsertada();
            existe = LeerArticulo(c, gUtil().AlinearCodigo(codigo, kAnchoArticulo), p);
            if (!existe)
                return;
            if (!c.totales)
                c.totales = std::make_unique<clsTotales>();
            c.totales->mAvisarFaltaCotizacion = false;
            const PrecioPropio precio = BuscaPrecioEnGrupo(p.IdArticulo, c.seleccion, c.destino.Encabezado.FechaCarga,
                                                           c.destino.Clases, c.totales);
            p.Precio = precio.Precio;
            p.DatosOferta = precio.DatosOferta;
            sinCotizacion = precio.SinCotizacion;
        },
        motivo);
    if (fin == ProcesoMasivo::FinPaso::Salir) {
        c.resultado.Rechazados.push_back({codigo, motivo});
        c.salir = true;
        return;
    }
    if (fin == ProcesoMasivo::FinPaso::Fallido || !existe || sinCotizacion) {
        c.rechazados.insert(clave);
        QString porQue = fin == ProcesoMasivo::FinPaso::Fallido ? motivo : ArticuloInexistente;
        if (fin == ProcesoMasivo::FinPaso::Hecho && existe) {   // no price: never stored at 0
            porQue = MotivoSinCotizacion;
            ++c.resultado.SinCotizacion;
        }
        c.resultado.Rechazados.push_back({codigo, porQue});
        return;
    }
    c.presentes.insert(clave);
    c.pendientes.push_back(std::move(p));
    if (static_cast<int>(c.pendientes.size()) >= std::max(1, c.opciones.FilasPorTransaccion))
        Grabar(c);
}

void MostrarCierre(Corrida& c, bool huboRegistros) {
    ResultadoInsercion& r = c.resultado;
    // Whatever was committed: a file no longer under its name did not receive it where the program finds it.
    if (!gDatos().ArchivoEnSuLugar())
        r.ArchivoMovido = true;
    QString texto;
    int icono = vb::vbQuestion;
    if (r.ArchivoMovido) {
        texto = ArchivoMovido(gDatos().TextoArchivoMovido(), r.Insertados);
        icono = vb::vbCritical;
    } else if (r.FinalizadaEnOtra) {
        // Said first and plainly: the rows left were refused because the relvanta is closed now.
        texto = DatosRelvanta::AvisoFinalizadaEnOtra(
            c.destino.Encabezado.IdRelvanta, QStringLiteral("Los artículos que faltaban no se agregaron."));
        icono = vb::vbExclamation;
        if (r.Insertados > 0)
            texto += kCrLf + Agregados(r.Insertados);
    } else if (r.DiscoLleno) {
        // Said first and plainly: the rows were refused for want of space, not because they were there.
        texto = DiscoLleno;
        icono = vb::vbCritical;
        if (r.Insertados > 0)
            texto += kCrLf + AgregadosAntesDeLlenarse(r.Insertados);
    } else if (r.Insertados > 0) {
        texto = Agregados(r.Insertados);
    } else if (huboRegistros) {
        texto = NoAgregados;
        icono = vb::vbCritical;
    } else {
        texto = NoExisten;
    }
    if (r.Estado == EstadoInsercion::Cancelada)
        texto += kCrLf + QStringLiteral("Proceso cancelado por el usuario.");
    else if (r.Estado == EstadoInsercion::Interrumpida && !r.DiscoLleno && !r.ArchivoMovido && !r.FinalizadaEnOtra)
        texto += kCrLf + QStringLiteral("El proceso se interrumpió por un error.");
    const QString cotizacion = SinCotizacion(r.SinCotizacion, QStringLiteral("no se agregaron"));
    if (!cotizacion.isEmpty())
        texto += kCrLf + cotizacion;
    QString resumen = ResumenRechazados(r.Rechazados, r.SinRecorrer);
    if (!resumen.isEmpty())
        texto += kCrLf + kCrLf + resumen;
    r.Mensaje = texto;
    // A file moved away is a write refused, told under the title the statement runner gives one.
    ServicioMensajes::MsgBox(texto, vb::vbOKOnly | icono, r.ArchivoMovido ? TituloAvisoOperador : TituloOperador);
}

// The checks every mode makes before selecting. False when refused (message shown) or a read failed.
bool Preparar(Corrida& c) {
    c.resultado.Estado = EstadoInsercion::Rechazada;
    if (c.destino.Lista.EsSinLista()) {
        ServicioMensajes::MsgBox(SinLista, vb::vbOKOnly | vb::vbCritical);
        return false;
    }
    if (!NumeroValido(c.destino.Encabezado.IdRelvanta) || !c.destino.Encabezado.FechaCarga.isValid()) {
        ServicioMensajes::MsgBox(NumeroInvalido, vb::vbOKOnly | vb::vbCritical);
        return false;
    }
    bool finalizada = false;
    QString motivo;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            c.presentes.clear();
            finalizada = LeerPresentes(c);
        },
        motivo);
    if (fin != ProcesoMasivo::FinPaso::Hecho) {
        if (fin == ProcesoMasivo::FinPaso::Fallido)   // not a database error: still say why
            ServicioMensajes::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical);
        c.resultado.Estado = EstadoInsercion::Interrumpida;
        return false;
    }
    if (finalizada) {
        ServicioMensajes::MsgBox(Finalizada, vb::vbOKOnly | vb::vbCritical);
        return false;
    }
    c.seleccion = ProcesoMasivo::SeleccionDe(c.destino.Lista);
    c.tanda = std::make_shared<TandaArticulos>();
    c.seleccion.Tanda = c.tanda;
    return true;
}

// The lists whose rows a chunk reads: the chosen list, or the group's lists when they were read.
QStringList ListasDeTanda(const SeleccionListaPrecios& s) {
    if (s.tipo == SeleccionListaPrecios::Tipo::Lista)
        return {s.Codigo};
    if (s.tipo == SeleccionListaPrecios::Tipo::Grupo && s.ListasDelGrupo)
        return *s.ListasDelGrupo;
    return {};
}

// Reads the rows of the next articles the run will read, from the current record on, in one statement per
// table and list, in the snapshot their own reads would share: no more than the transaction still takes,
// so that the write that ends the snapshot comes after the chunk's last article.
void LeerTanda(Corrida& c, Recordset& rs, int campo, const QSet<QString>& vistos) {
    const int cabe = std::max(1, c.opciones.FilasPorTransaccion) - static_cast<int>(c.pendientes.size());
    const int n = std::clamp(cabe, 1, TandaArticulos::kMaximo);
    QStringList codigos;
    QSet<QString>& tomados = c.enTanda;
    tomados.clear();
    const long desde = rs.AbsolutePosition();
    for (; rs.HayFila() && codigos.size() < n; rs.MoveNext()) {
        const QString codigo = vb::Trim(rs.Texto(campo));
        const QString clave = ClaveArticulo(codigo);
        if (codigo.isEmpty() || vistos.contains(clave) || tomados.contains(clave) || c.presentes.contains(clave) ||
            c.rechazados.contains(clave))
            continue;
        tomados.insert(clave);
        codigos << gUtil().AlinearCodigo(codigo, kAnchoArticulo);
    }
    rs.SetAbsolutePosition(desde);
    gDatos().IniciarLectura();
    c.tanda->Leer(codigos, ListasDeTanda(c.seleccion));
}

// Opens the selection, goes through it under the progress window and reports.
void Recorrer(Corrida& c, const ConsultaSql& consulta) {
    Recordset rs;
    QString motivo;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] { gDatos().ObtenerRecordset(consulta.Sql, consulta.Parametros, rs, 0, 1); }, motivo);
    if (fin != ProcesoMasivo::FinPaso::Hecho) {
        if (fin == ProcesoMasivo::FinPaso::Fallido)
            ServicioMensajes::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical);
        c.resultado.Estado = EstadoInsercion::Interrumpida;
        return;
    }
    const bool huboRegistros = rs.RecordCount() > 0;
    c.resultado.Estado = EstadoInsercion::Completa;
    {
        // The window's keys and clicks wait until the run ends; only the progress window's cancel counts.
        BloqueoEntrada bloqueo({}, {gProgreso().BotonCancelar()});
        ProcesoMasivo::Avance avance(TituloProgreso, TituloAvance);
        const int campo = rs.IndiceCampo(QStringLiteral("IdArticulo"));
        // A group's selection has a record per list that prices the article: each article is gone through
        // (and counted) once.
        QSet<QString> vistos;
        for (; rs.HayFila() && !c.salir; rs.MoveNext()) {
            const QString codigo = rs.Texto(campo);
            const QString clave = ClaveArticulo(codigo);
            if (vistos.contains(clave))
                continue;
            if (!avance.Seguir(vb::Trim(codigo))) {
                c.resultado.Estado = EstadoInsercion::Cancelada;
                break;
            }
            // An article this run will read, not in the chunk read: the chunk from it on.
            if (c.tanda && !c.enTanda.contains(clave) && !c.presentes.contains(clave) && !c.rechazados.contains(clave) &&
                !vb::Trim(codigo).isEmpty())
                LeerTanda(c, rs, campo, vistos);
            vistos.insert(clave);
            ++c.resultado.Registros;
            Procesar(c, codigo, clave);
            if (c.opciones.AlAvanzar)
                c.opciones.AlAvanzar(c.resultado.Registros);
        }
        // The articles an error leaves unreached, each once.
        int sinRecorrer = 0;
        if (c.salir) {
            for (; rs.HayFila(); rs.MoveNext()) {
                const QString clave = ClaveArticulo(rs.Texto(campo));
                if (!vistos.contains(clave)) {
                    vistos.insert(clave);
                    ++sinRecorrer;
                }
            }
        }
        gDatos().TerminarLectura();
        if (!c.salir)
            Grabar(c);
        if (c.salir) {
            // What was validated before the error still goes in.
            c.salir = false;
            Grabar(c);
            c.resultado.Estado = EstadoInsercion::Interrumpida;
        }
        // The rest of the selection was not added either: the closing message counts it.
        if (c.resultado.Estado == EstadoInsercion::Interrumpida)
            c.resultado.SinRecorrer = sinRecorrer;
    }
    MostrarCierre(c, huboRegistros);
}

// "1/2024" form of a date's month.
QString TextoMes(int mes, int anio) { return QStringLiteral("%1/%2").arg(mes).arg(anio, 4, 10, QLatin1Char('0')); }

}   // namespace

// ---------------------------------------------------------------------------------------------------

namespace ProcesoMasivo {

bool RelvantaFinalizada(qint32 idRelvanta) { return DatosRelvanta::RelvantaFinalizada(gDatos(), idRelvanta); }

SeleccionListaPrecios SeleccionDe(const EntradaListaPrecios& lista) {
    SeleccionListaPrecios s;
    if (lista.EsGrupo()) {
        // A run prices many articles: the group's lists are read once.
        s = SeleccionListaPrecios::Grupo(lista.CodigoGrupo());
        try {
            LeerListasDelGrupo(s);
        } catch (const ErrorVB&) {
            // Not read: each lookup reads them and reports the failure in its own row.
        }
    } else if (lista.EsLista()) {
        s = SeleccionListaPrecios::Lista(lista.CodigoListaAlineado());
    } else {
        return s;
    }
    // Every article of a run is priced at the same moment: the server's clock is read once.
    s.FechaDeCorrida = TextoFechaHora(FechaServidor());
    // Most articles have no offer: on SQLite (whose comparison of codes is known) the offers' codes are read
    // once per list, and an article without one skips both offer reads.
    if (gDatos().Motor() == MotorDatos::SQLite)
        s.Ofertas = CandidatosDeOferta();
    return s;
}

Avance::Avance(const QString& titulo, const QString& tituloAvance) : tituloAvance_(tituloAvance) {
    gProgreso().Abrir(titulo, true);
}

Avance::~Avance() { gProgreso().Cerrar(); }

bool Avance::Seguir(const QString& mensaje) {
    paso_ = (paso_ + 1) % kPasosContador;
    bool cancelado = false;
    gProgreso().Actualizar(cancelado, tituloAvance_, mensaje, QString(paso_, QLatin1Char('|')));
    if (!cancelado)
        return true;
    gProgreso().Cerrar();
    if (ServicioMensajes::MsgBox(PreguntaCancelar, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1,
                                 TituloAtencion) == vb::vbYes)
        return false;
    gProgreso().Abrir(tituloAvance_, true);
    return true;
}

bool EsDiscoLleno(const ErrorVB& error) {
    return error.Numero == ErrNum::BaseDeDatos && gDatos().SinEspacio(error.NumeroNativo);
}

bool EsArchivoMovido(const ErrorVB& error) {
    return error.Numero == ErrNum::BaseDeDatos && gDatos().ArchivoMovido(error.NumeroNativo);
}

FinPaso Intentar(const std::function<void()>& paso, QString& motivo, bool* discoLleno, bool* archivoMovido,
                 bool* finalizadaEnOtra) {
    FinPaso fin = FinPaso::Salir;
    int omitidos = 0;
    EjecutarPasos({{[&] {
                      try {
                          paso();
                          fin = FinPaso::Hecho;
                      } catch (...) {
                          // The item's own failure and a full disk are no question for the user: the closing
                          // message lists them. Any other database error goes to the reporter.
                          const ErrorVB e = ComoErrorVB(std::current_exception());
                          motivo = e.Descripcion;
                          if (EsDiscoLleno(e)) {
                              motivo = MotivoDiscoLleno;
                              if (discoLleno)
                                  *discoLleno = true;
                              fin = FinPaso::Salir;
                          } else if (EsArchivoMovido(e)) {
                              motivo = MotivoArchivoMovido;
                              if (archivoMovido)
                                  *archivoMovido = true;
                              fin = FinPaso::Salir;
                          } else if (DatosRelvanta::EsFinalizadaEnOtra(e)) {
                              motivo = MotivoFinalizadaEnOtra;
                              if (finalizadaEnOtra)
                                  *finalizadaEnOtra = true;
                              fin = FinPaso::Salir;
                          } else if (e.Numero != ErrNum::BaseDeDatos) {
                              fin = FinPaso::Fallido;
                          } else {
                              throw;
                          }
                      }
                  }}},
                  gUtil().Servicio(), kMaxReintentosPasos, &omitidos);
    return omitidos > 0 ? FinPaso::Fallido : fin;
}

QString Resumen(const QString& encabezado, const std::vector<ArticuloRechazado>& items, int maximo) {
    if (items.empty())
        return {};
    QStringList lineas;
    lineas << (encabezado.contains(QStringLiteral("%1")) ? encabezado.arg(items.size()) : encabezado);
    const int n = std::min<int>(static_cast<int>(items.size()), std::max(0, maximo));
    for (int i = 0; i < n; ++i)
        lineas << QStringLiteral("  ") + items[i].IdArticulo + QStringLiteral(": ") + items[i].Motivo;
    if (static_cast<int>(items.size()) > n)
        lineas << QStringLiteral("  ... y %1 más.").arg(static_cast<int>(items.size()) - n);
    return lineas.join(kCrLf);
}

}   // namespace ProcesoMasivo

namespace TextosInsercion {

QString Agregados(int cantidad) {
    return QStringLiteral("Se agregaron satisfactoriamente ") + QString::number(cantidad) + QStringLiteral(" Items");
}

QString AgregadosAntesDeLlenarse(int cantidad) {
    return QStringLiteral("Se agregaron %1 Items antes de que se llenara el disco.").arg(cantidad);
}

QString ArchivoMovido(const QString& textoArchivo, int agregadosAntes) {
    QString texto = textoArchivo;
    if (agregadosAntes > 0)
        texto += kCrLf + QStringLiteral("Los %1 Items grabados antes quedaron en ese archivo, no en el que el programa "
                                        "abre con ese nombre.")
                             .arg(agregadosAntes);
    return texto;
}

QString GrupoSinDepositos(const QString& nombreGrupo) {
    return QStringLiteral("No se ha podido agregar articulos!") + kCrLf +
           QStringLiteral("Revise la conformacion del grupo: ") + nombreGrupo + kCrLf +
           QStringLiteral("en la configuracion del sistema!");
}

QString SinCotizacion(int cantidad, const QString& queSeHizo) {
    if (cantidad <= 0)
        return {};
    return QStringLiteral("%1 artículos sin precio (%2): falta la cotización del día de la moneda de su lista; "
                          "cárguela y vuelva a intentarlo.")
        .arg(cantidad)
        .arg(queSeHizo);
}

QString ResumenRechazados(const std::vector<ArticuloRechazado>& rechazados, int sinRecorrer) {
    if (sinRecorrer <= 0)
        return ProcesoMasivo::Resumen(QStringLiteral("No se agregaron %1 artículos:"), rechazados);
    const QString total = QString::number(static_cast<qint64>(rechazados.size()) + sinRecorrer);
    QString texto = ProcesoMasivo::Resumen(QStringLiteral("No se agregaron ") + total + QStringLiteral(" artículos:"),
                                           rechazados);
    if (texto.isEmpty())
        texto = QStringLiteral("No se agregaron ") + total + QStringLiteral(" artículos:");
    return texto + kCrLf +
           QStringLiteral("  %1 artículos de la selección no se llegaron a procesar.").arg(sinRecorrer);
}

}   // namespace TextosInsercion

// ---------------------------------------------------------------------------------------------------

std::optional<ModoInsercion> ModoDeOpcion(const QString& tag) {
    const QString t = vb::Trim(tag);
    if (t.compare(QStringLiteral("Filtros"), Qt::CaseInsensitive) == 0)
        return ModoInsercion::Filtros;
    if (t.compare(QStringLiteral("Top200"), Qt::CaseInsensitive) == 0)
        return ModoInsercion::MasVendidos;
    if (t.compare(QStringLiteral("OtraRelvanta"), Qt::CaseInsensitive) == 0)
        return ModoInsercion::OtraRelvanta;
    return std::nullopt;
}

QString MesAnterior(const QDate& hoy) {
    if (hoy.month() == 1)
        return TextoMes(12, hoy.year() - 1);
    return TextoMes(hoy.month() - 1, hoy.year());
}

std::optional<int> LeerCantidadMasVendidos(const QString& texto) {
    Moneda importe;
    try {
        importe = gUtil().TextoAImporte(texto);
    } catch (const ErrorVB&) {
        return std::nullopt;
    }
    // The whole part: a selection counts whole rows.
    const qint64 entero = importe.Diezmilesimos() / Moneda::kEscala;
    if (entero <= 0)
        return std::nullopt;
    return static_cast<int>(std::min<qint64>(entero, std::numeric_limits<int>::max()));
}

std::optional<int> PedirCantidadMasVendidos() {
    const auto respuesta = ServicioMensajes::InputBox(PromptCantidad, TituloCantidad, CantidadPorDefecto);
    if (!respuesta)
        return std::nullopt;
    return LeerCantidadMasVendidos(*respuesta);
}

std::optional<qint32> ElegirOtraRelvanta() {
    ListaSeleccion& lista = gConsultas();
    lista.MultiSeleccion = false;   // the filter dialog's lookups leave it on
    lista.CampoClave = QStringLiteral("Idrelvanta");
    lista.Mostrar(SqlListaRelvantas);
    const QString elegido = vb::Trim(lista.ValorElegido());
    bool ok = false;
    const qlonglong n = elegido.toLongLong(&ok);
    if (!ok || n < 1 || n > ProcesoMasivo::NumeroMaximo)
        return std::nullopt;
    return static_cast<qint32>(n);
}

QStringList UnidadesDeGrupoStock(const GrupoStock& grupo) {
    QStringList unidades;
    if (grupo.Numero < 1)
        return unidades;
    const QStringList depositos = Cfg(grupo.ClaveDepositos()).split(QLatin1Char(','));
    QSet<QString> vistas;
    for (const QString& d : depositos) {
        const QString deposito = vb::Trim(d);
        if (deposito.isEmpty())
            continue;
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("Select UnidadNegocio from @ADMIN_V_ta_deposito with(nolock) "
                                                 "where iddeposito = ?"),
                                  {gUtil().AlinearCodigo(deposito, kAnchoCodigo)}, rs, 0, 1);
        if (!rs.HayFila())
            continue;
        const QString unidad = rs.Texto(QStringLiteral("UnidadNegocio"));
        if (vb::Trim(unidad).isEmpty() || vistas.contains(unidad.toCaseFolded()))
            continue;
        vistas.insert(unidad.toCaseFolded());
        unidades << unidad;
    }
    return unidades;
}

ConsultaSql ConsultaMasVendidos(int cantidad, const QStringList& unidades, const QString& mes) {
    ConsultaSql c;
    QStringList marcas;
    for (const QString& u : unidades) {
        marcas << QStringLiteral("?");
        c.Parametros << u;
    }
    c.Parametros << mes;
    c.Sql = QStringLiteral(
                "select TOP %1 VT_RankingConsumo.idarticulo AS IdArticulo, "
                "sum(VT_RankingConsumo.Consumo*-1) as Consumo "
                "from ac_ventasmes as VT_RankingConsumo with(nolock) "
                "INNER JOIN v_ma_articulos with(nolock) "
                "on VT_RankingConsumo.idarticulo = v_ma_articulos.idarticulo "
                "WHERE VT_RankingConsumo.UNEGOCIO IN (%2) and VT_RankingConsumo.fecha = ? "
                "group by VT_RankingConsumo.idarticulo "
                "order by sum(VT_RankingConsumo.Consumo*-1) DESC, VT_RankingConsumo.idarticulo")
                .arg(std::max(1, cantidad))
                .arg(marcas.join(QStringLiteral(", ")));
    return c;
}

ConsultaSql ConsultaOtraRelvanta(qint32 otra) {
    return {QStringLiteral("SELECT IdArticulo FROM V_MV_RELVANTA with(nolock) WHERE IdRelvanta = ? "
                           "ORDER BY IdArticulo, ID"),
            {otra}};
}

// ---------------------------------------------------------------------------------------------------

ResultadoInsercion InsertarConFiltros(const RelvantaDestino& destino, const FiltroCarga& filtro,
                                      std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones) {
    Corrida c(destino, totales, opciones);
    if (!Preparar(c))
        return c.resultado;
    FiltroCarga f = filtro;
    f.SinComodato = true;
    ConsultaSql consulta;
    QString motivo;
    const ProcesoMasivo::FinPaso fin = ProcesoMasivo::Intentar(
        [&] {
            // A list by its stored form, a group by its code: the lists whose GRUPO is that code, else the code.
            const QString codigo =
                destino.Lista.EsGrupo() ? destino.Lista.CodigoGrupo() : destino.Lista.CodigoListaAlineado();
            consulta.Sql = SqlCodigosFiltroCarga(f, ListasDeSeleccion(gDatos(), codigo)) +
                           QStringLiteral(" ORDER BY v_ma_articulos.idarticulo");
        },
        motivo);
    if (fin != ProcesoMasivo::FinPaso::Hecho) {
        if (fin == ProcesoMasivo::FinPaso::Fallido)
            ServicioMensajes::MsgBox(motivo, vb::vbOKOnly | vb::vbCritical);
        c.resultado.Estado = EstadoInsercion::Interrumpida;
        return c.resultado;
    }
    Recorrer(c, consulta);
    return std::move(c.resultado);
}

ResultadoInsercion InsertarMasVendidos(const RelvantaDestino& destino, int cantidad, const GrupoStock& grupo,
                                       std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones) {
    Corrida c(destino, totales, opciones);
    if (cantidad <= 0) {
        c.resultado.Estado = EstadoInsercion::SinSeleccion;
        return c.resultado;
    }
    if (!Preparar(c))
        return c.resultado;
    QStringList unidades;
    QString motivo;
    if (ProcesoMasivo::Intentar([&] { unidades = UnidadesDeGrupoStock(grupo); }, motivo) !=
        ProcesoMasivo::FinPaso::Hecho) {
        c.resultado.Estado = EstadoInsercion::Interrumpida;
        return c.resultado;
    }
    if (unidades.isEmpty()) {
        ServicioMensajes::MsgBox(GrupoSinDepositos(grupo.Nombre), vb::vbOKOnly | vb::vbExclamation);
        c.resultado.Estado = EstadoInsercion::Rechazada;
        return c.resultado;
    }
    const QDate hoy = opciones.Hoy ? *opciones.Hoy : FechaServidor().date();
    Recorrer(c, ConsultaMasVendidos(cantidad, unidades, MesAnterior(hoy)));
    return std::move(c.resultado);
}

ResultadoInsercion InsertarDeOtraRelvanta(const RelvantaDestino& destino, qint32 otra,
                                          std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones) {
    Corrida c(destino, totales, opciones);
    if (!NumeroValido(otra)) {
        c.resultado.Estado = EstadoInsercion::SinSeleccion;
        return c.resultado;
    }
    if (!Preparar(c))
        return c.resultado;
    Recorrer(c, ConsultaOtraRelvanta(otra));
    return std::move(c.resultado);
}

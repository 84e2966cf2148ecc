// Loading a SELECT, counting its rows into pages, loading a page, and the ways to move between pages:
// the navigation buttons, the page selector, the rows-per-page box and the grid's paging keys.
//
// One load runs at a time: while it runs the windows take no input but the "Cancelar carga..." button,
// and a page move asked for meanwhile is refused. The host's PaginaCargada runs after the load is over,
// so its handler may start another one.
#include "grid/QvDbGrid.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/BarraEstado.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QProgressBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace QvDbGridSql;

namespace {

const QString kAvisoUsuario = QStringLiteral("Aviso al Usuario");
// A find over all pages that leaves no row is dropped, and the clerk told so.
const QString kSinCoincidencias =
    QStringLiteral("Ningún registro coincide con la búsqueda: se muestran todos los registros.");
const QString kPaginaNoLeida = QStringLiteral("        No se pudo leer la página");
const QString kPersistir = QStringLiteral("De persistir el inconveniente comuníquese con el administrador del sistema.");

int ValorEntero(const QString& texto) {
    double v = 0;
    try {
        v = vb::Val(texto);
    } catch (const ErrorVB&) {
        // Val's one error: digits past any double, beyond every limit the callers check, so read as the limit.
        v = vb::Trim(texto).startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    }
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// One load at a time

bool QvDbGrid::IniciarCarga() {
    if (Ocupada())
        return false;
    // A text left in the editor box belongs to the row under it now, not to whatever row the load puts there.
    if (txtEdit1->Visible()) {
        Disparar(AntesDeCargar);
        txtEdit1->Visible(false);
        if (Ocupada())
            return false;
    }
    cargando_ = true;
    cancelarCarga_ = false;
    delete bloqueo_;
    bloqueo_ = new BloqueoEntrada({}, {CmdCancel});
    // What the clerk types meanwhile (a scanner does not wait for the page) reaches the grid afterwards.
    bloqueo_->ConservarTeclas();
    return true;
}

void QvDbGrid::TerminarCarga(bool cargada) {
    CmdCancel->Visible(false);
    if (cancelarCarga_)
        Avanzar(0);
    delete bloqueo_;
    bloqueo_ = nullptr;
    cancelarCarga_ = false;
    cargando_ = false;
    if (std::exchange(busquedaDescartada_, false))
        ServicioMensajes::MsgBox(kSinCoincidencias, vb::vbInformation, kAvisoUsuario);
    if (!cargada)
        return;
    // PageNumber is the current page itself: a handler that changes it changes PaginaActual.
    Disparar(PaginaCargada, paginaActual_);
    Avanzar(0);
}

// The bar shows its new value with the window's next paint. QProgressBar::setValue repaints at once, and
// a repaint paints everything pending in the window: a page load painted the whole page up to four times.
void QvDbGrid::Avanzar(int valor) {
    if (!Pbar->updatesEnabled()) {
        // Held from above: nothing is painted now, and holding it here too would outlast the hold above.
        Pbar->setValue(valor);
        return;
    }
    Pbar->setUpdatesEnabled(false);
    Pbar->setValue(valor);
    Pbar->setUpdatesEnabled(true);
}

// Lets the cancel button be pressed and tells whether it was.
bool QvDbGrid::Cancelado() {
    DoEvents();
    return cancelarCarga_;
}

// ---------------------------------------------------------------------------------------------------
// LoadQvDBGrid

void QvDbGrid::LoadQvDBGrid() {
    if (cargando_)
        return;
    if (sql_.contains(QStringLiteral(" join "), Qt::CaseInsensitive)) {
        ServicioMensajes::MsgBox(QStringLiteral("El objeto QvDbGrid no admite la palabra reservada ''JOIN'' dentro de la "
                                                "sentencia SQL de selección.\n") + kPersistir,
                                 vb::vbInformation, kAvisoUsuario);
        return;
    }
    if (sql_.contains(QStringLiteral(" group by "), Qt::CaseInsensitive)) {
        ServicioMensajes::MsgBox(QStringLiteral("El objeto QvDbGrid no admite la palabra reservada ''GROUP BY'' dentro de "
                                                "la sentencia SQL de selección.\n") + kPersistir,
                                 vb::vbInformation, kAvisoUsuario);
        return;
    }
    if (EsMotor(Motor::Sqlite) && sql_.contains(QStringLiteral("exec "), Qt::CaseInsensitive)) {
        ServicioMensajes::MsgBox(QStringLiteral("El objeto QvDbGrid no admite llamadas a procedimientos almacenados "
                                                "(''EXEC'') con esta base de datos.\n") + kPersistir,
                                 vb::vbInformation, kAvisoUsuario);
        return;
    }
    if (!IniciarCarga())
        return;

    ArmarEquivalencias();
    setEnabled(true);
    cmdColumnas->Visible(columnas_);
    const bool mostrarOrden = !ocultarOrdenar_;
    ImgOrdenN->Visible(mostrarOrden);
    ImgOrdenDesc->Visible(mostrarOrden);
    ImgOrdenAsc->Visible(mostrarOrden);
    Toolbar2->setVisible(mostrarOrden);
    sql_ += QLatin1Char(' ');
    tabla_ = AnalizarSelect(sql_).tabla;

    cantRegistros_ = 0;
    contado_ = false;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    filtro_.clear();
    colOrden_ = 0;
    where_.clear();
    camposFecha_.clear();
    // Columns the host hid for the previous SELECT are shown again for this one.
    for (int c = 0; c < MsFlexGrid1->Cols(); ++c)
        if (MsFlexGrid1->ColWidth(c) == 0)
            MsFlexGrid1->ColWidth(c, -1);
    desempate_ = (EsMotor(Motor::Sqlite) && TieneRowid(tabla_)) ? QStringLiteral("rowid") : QString();
    OlvidarClaves();

    CargarCampos();
    cancelarCarga_ = false;
    if (cmdColumnas->Visible())
        LeerCampos();
    TerminarCarga(ArmarPaginas(true));
}

// On SQLite a key that repeats is made total by the row id, when the table has one (a view has not).
bool QvDbGrid::TieneRowid(const QString& tabla) const {
    if (tabla.isEmpty())
        return false;
    Recordset rs;
    try {
        gDatos().ObtenerRecordset(QStringLiteral("SELECT rowid FROM ") + tabla + QStringLiteral(" WHERE 1=0"), rs);
        return true;
    } catch (const ErrorVB&) {
        // Refused: a view, or a table without row ids. The refusal is the answer, not a fault: nothing to report.
        gDatos().Errores().Clear();
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Count and page list

void QvDbGrid::CargarPaginas() { CargarPaginas(0); }

void QvDbGrid::CargarPaginas(int pagina) {
    if (!IniciarCarga())
        return;
    // The count places a page beyond the last on the last one.
    if (pagina >= 1)
        paginaActual_ = pagina;
    TerminarCarga(ArmarPaginas(true));
}

// Counts when asked to (or when there is no count), rebuilds the page selector and loads the current
// page. False when the load stopped before a page was shown (cancelled, or the count was left).
bool QvDbGrid::ArmarPaginas(bool recontar) {
    if (pageSize_ < 1)
        pageSize_ = 5;   // what the rows-per-page box's first entry gives
    // A list the count starts reading behind waits until the page is read: the page has the processors first.
    const RetenerLectura retener(this);
    Pbar->setRange(0, 100);
    DoEvents();
    Avanzar(30);
    CmdCancel->Visible(true);
    if (Cancelado())
        return false;
    if (recontar || (!contado_ && !cuentaPendiente_)) {
        if (!Contar())
            return false;
    }
    Avanzar(70);

    // A pending count shows page 1 only, of pages yet unknown.
    const qint64 paginas =
        cuentaPendiente_ ? 1 : std::min<qint64>(CantidadPaginas(cantRegistros_, pageSize_), std::numeric_limits<int>::max());
    LlenarSelector(paginas, cuentaPendiente_);
    Avanzar(90);
    if (paginas < paginaActual_)
        paginaActual_ = static_cast<int>(paginas);
    ultimaPagina_ = static_cast<int>(paginas);
    DoEvents();
    Avanzar(100);
    MostrarPagina();
    if (Cancelado())
        return false;
    const Sello antesPagina = SelloAhora();
    if (!CargarGridInterno())
        return false;
    if (cuentaPendiente_) {
        // Page 1 not full holds every row; else the list may be here already.
        if (filasPagina_ >= 0 && filasPagina_ < pageSize_) {
            FijarCuenta(filasPagina_);
            selloCuenta_ = antesPagina;
        } else {
            CompletarCuenta(false);
        }
    }
    return true;
}

// One COUNT of the SELECT's rows with its condition and the find filter. False when the load is to stop.
bool QvDbGrid::Contar() {
    PunteroEspera espera;
    DoEvents();
    if (Cancelado())
        return false;
    const PartesSelect partes = AnalizarSelect(sql_);
    const bool procedimiento = !EsMotor(Motor::Sqlite) && sql_.contains(QStringLiteral("exec "), Qt::CaseInsensitive);
    qint64 filas = 0;
    // Paged by keys, the count is the number of keys, read with the order the page load will use; while
    // they are being read behind for a page near the start, COUNT(*), and for page 1 only as long as it
    // is cheap: a longer one is left to the list (pending).
    const bool porClaves = PaginaPorClaves();
    const QString orden = porClaves ? OrdenPrevisto() : QString();
    // Whatever counts or sorts the view goes behind the window when a connection of its own sees its rows.
    const bool aparte = porClaves && LecturaAparteValida();
    bool pendiente = false;
    cuentaPendiente_ = false;
    DescartarCuenta();
    selloCuenta_ = {};
    const Sello antes = SelloAhora();
    auto contar = [&](const QString& filtro) {
        filas = 0;
        pendiente = false;
        Recordset rs;
        return EjecutarPasos(
            {{[&] {
                 if (porClaves) {
                     PedidoPagina p = ArmarPedido(orden);
                     p.filtro = filtro;
                     const int cancelaciones = cancelacionesDetras_;
                     if (const auto* claves = LeerClaves(p, aparte || AlAlcance(p.pagina, p.tamano))) {
                         filas = static_cast<qint64>(claves->size());
                         return;
                     }
                     // The clerk cancelled a wait: nothing is counted here instead.
                     if (cancelarCarga_ || cancelacionesDetras_ != cancelaciones)
                         return;
                     // A find at a page far into the view: the page's own query would sort the rows up to it after
                     // a COUNT of its own, two passes over the table; its list is one, waited for behind, and gives the
                     // count and every page, of one moment. What it cannot give is taken below.
                     if (aparte && !AlAlcance(p.pagina, p.tamano) && !vb::Trim(filtro).isEmpty() &&
                         AdelantarLectura(ConsultaClaves(p))) {
                         TomarLectura(ConsultaClaves(p), VersionDeDatos(), true);
                         if (cancelarCarga_ || cancelacionesDetras_ != cancelaciones)
                             return;
                         if (const auto* claves = LeerClaves(p, true)) {
                             filas = static_cast<qint64>(claves->size());
                             return;
                         }
                     }
                     if (lectura_ && p.pagina == 1) {
                         const Cuenta c = ContarConTope(p, filas);
                         pendiente = c == Cuenta::Costosa;
                         // A costly count goes on behind on its own, not waited for: the label has it long
                         // before the list in its order (a pass over the table against a pass and a sort).
                         if (pendiente && contarDetras_)
                             LanzarCuenta(p);
                         if (c != Cuenta::Fallida)
                             return;
                     }
                     if (aparte) {
                         std::vector<std::vector<qint64>> v;
                         if (LeerAparte({ConsultaCuenta(p.tabla, p.condicion, p.filtro)}, v) && v[0].size() == 1) {
                             filas = v[0][0];
                             return;
                         }
                         // Cancelled; else failed there, and taken here, where its error is shown.
                         if (cancelarCarga_ || cancelacionesDetras_ != cancelaciones)
                             return;
                     }
                 }
                 if (procedimiento) {
                     gDatos().ObtenerRecordset(sql_, rs, 0, 1);
                     filas = rs.RecordCount();
                 } else {
                     gDatos().ObtenerRecordset(ConsultaCuenta(partes.tabla, partes.condicion, filtro), rs, 0, 1);
                     if (rs.HayFila())
                         filas = rs.Valor(0).toLongLong();
                 }
             }},
             {[&] { gDatos().CerrarRecordset(rs); }}},
            gUtil().Servicio());
    };
    if (!contar(filtro_))
        return false;
    DoEvents();
    if (cancelarCarga_)
        return false;
    if (!pendiente && filas == 0 && !vb::Trim(filtro_).isEmpty()) {
        // A find that leaves no row is dropped (the clerk is told); the pages are those of the rows then shown.
        DescartarBusqueda();
        if (!contar(QString()))
            return false;
        if (Cancelado())
            return false;
    }
    cantRegistros_ = filas;
    contado_ = !pendiente && filas > 0;
    cuentaPendiente_ = pendiente;
    if (!pendiente)
        selloCuenta_ = antes;
    relecturasCuenta_ = 0;
    if (pendiente)
        VigilarCuentaPendiente();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Page load

PedidoPagina QvDbGrid::ArmarPedido(const QString& orderBy) const {
    const PartesSelect partes = AnalizarSelect(sql_);
    PedidoPagina p;
    p.motor = MotorEnUso();
    p.tabla = partes.tabla;
    p.clave = vb::Trim(primaryKey_).isEmpty() ? QStringLiteral("ID") : vb::Trim(primaryKey_);
    p.tamano = pageSize_;
    p.pagina = std::max(1, paginaActual_);
    p.condicion = partes.condicion;
    p.filtro = filtro_;
    p.filtroEnSubconsulta = find_ != 1;
    p.orden = OrdenTotal(orderBy, p.clave, p.motor == Motor::Sqlite ? desempate_ : QString());
    return p;
}

void QvDbGrid::CargarGrid() {
    if (!IniciarCarga())
        return;
    TerminarCarga(CargarGridInterno());
}

bool QvDbGrid::CargarGridInterno() {
    Pbar->setRange(0, 100);
    Avanzar(10);
    if (vb::Trim(primaryKey_).isEmpty())
        PrimaryKey(QStringLiteral("ID"));
    if (pageSize_ < 1)
        pageSize_ = 5;

    QString lista;
    Recordset rs;
    bool abierto = false;
    const int pedida = paginaActual_;
    // A page that comes back empty was asked for beyond the rows there are now (another workstation deleted them
    // while it was read): the count is taken again and the page asked again, a few times at most. One that writes
    // overtook and moved is read again behind once, before it is read whole on the window's thread.
    int sobrepasadas = 0;
    for (int vuelta = 0;; ++vuelta) {
        QString consulta;
        bool variasLecturas = false;
        Sello selloAntes;
        if (!ConsultaDePagina(lista, consulta, selloAntes, variasLecturas)) {
            hecha_ = {};
            return false;
        }
        Avanzar(50);
        if (Cancelado()) {
            hecha_ = {};
            return false;
        }
        bool rehacer = false;
        abierto = AbrirPagina(rs, consulta, lista, selloAntes, variasLecturas, sobrepasadas > 0 ? nullptr : &rehacer);
        if (rehacer) {
            ++sobrepasadas;
            --vuelta;
            continue;
        }
        if (!abierto || rs.RecordCount() > 0)
            break;
        // A page read behind can be emptied every time: the third try is read here, with its count, of one moment.
        const Vacia v = vuelta < 2 ? PaginaVacia() : PaginaDeUnMomento(rs, lista, abierto);
        if (v == Vacia::Mostrar)
            break;
        gDatos().CerrarRecordset(rs);
        if (v == Vacia::SinBusqueda) {
            // The find matches nothing: dropped (the clerk is told), the pages made again of the rows without it, on
            // the page asked for (the last one when there are fewer).
            DescartarBusqueda();
            paginaActual_ = pedida;
            return ArmarPaginas(true);
        }
    }
    Avanzar(60);
    filasPagina_ = abierto ? static_cast<int>(rs.RecordCount()) : -1;
    if (!abierto) {
        QStringList nombres;
        for (const QString& item : ItemsDeLista(lista))
            nombres << NombreDeItem(item);
        MostrarGrillaVacia(nombres);
        // No page is shown: the label names none (an empty grid under "Página n de m" would say the page is empty).
        lblPaginas->Caption(kPaginaNoLeida);
    } else {
        LlenarPagina(rs);
    }
    gDatos().CerrarRecordset(rs);
    Avanzar(70);
    if (!anchoColFijo_)
        EjecutarPasos({{[&] { AjustarColumnas(); }}}, PasarDeLargo);
    Avanzar(80);
    EjecutarPasos({{[&] { ActualizarControles(); }}}, PasarDeLargo);
    Avanzar(90);
    EjecutarPasos({{[&] { AsignarOrdinal(); }}}, PasarDeLargo);
    Avanzar(100);
    return true;
}

bool QvDbGrid::ConsultaDePagina(QString& lista, QString& consulta, Sello& selloAntes, bool& variasLecturas) {
    // A page made of several reads (the list of keys brought up to date, the parts, then its rows) is of one
    // moment only when nothing was written meanwhile: no other connection committed, and the grid's own
    // connection wrote nothing (a host's timer may write while the window waits for a read behind). Else the rows
    // written, told by the change log, are looked up where it was read and now (PaginaAlDia, hecha_); only when they
    // moved it, or cannot be told, is it taken again by its offset query, one statement, and its count with it.
    const bool seguir = EjecutarPasos(
        {{[&] {
             ArmarOrden();
             Avanzar(20);
         }},
         {[&] {
             where_ = ArmarWhere(AnalizarSelect(sql_).condicion, filtro_);
             Avanzar(30);
         }},
         {[&] {
             lista = ArmarCampos(vb::Trim(camposSel_).isEmpty() ? campos_ : camposSel_);
             Avanzar(40);
         }},
         {[&] {
             const PedidoPagina p = ArmarPedido(orderBy_);
             // In an order of its own (not the key's), a page near the start goes through the whole table:
             // it is taken in parts. A page further on comes by its offset query (parts would each sort up
             // to it). A list read behind for the pages after waits until the page's reads are done.
             bool enPartes = false;
             for (const QString& t : TerminosOrden(orderBy_))
                 enPartes = enPartes || !(vb::IgualTexto(t, p.clave) || vb::IgualTexto(t, QStringLiteral("rowid")));
             const RetenerLectura retencion(this);
             selloAntes = SelloAhora();
             EmpezarPaginaHecha();
             Sello cuenta;
             bool diferida = false;
             consulta = ConsultaPorClaves(p, lista, &cuenta, &diferida);
             if (!consulta.isEmpty())
                 hecha_.de = PaginaHecha::De::Lista;
             const bool partes = consulta.isEmpty() && lectura_ && enPartes && AlAlcance(p.pagina, p.tamano);
             if (partes && !cancelarCarga_) {
                 bool contada = false;
                 consulta = ConsultaEnPartes(ArmarPedido(orderBy_), lista, diferida ? &cuenta : nullptr, contada);
                 diferida = diferida && !contada;
             }
             // Anything else comes by its offset query, its rows read behind with the count it waits for, at once, on
             // connections kept open from the reads before.
             if (consulta.isEmpty() && !cancelarCarga_)
                 consulta = PaginaAparte(ArmarPedido(orderBy_), lista, diferida ? &cuenta : nullptr);
             variasLecturas = !consulta.isEmpty();
             if (consulta.isEmpty())
                 consulta = ConsultaPagina(ArmarPedido(orderBy_), lista);
         }}},
        gUtil().Servicio());
    if (!seguir)
        return false;
    if (!EsMotor(Motor::Sqlite) && sql_.contains(QStringLiteral("exec "), Qt::CaseInsensitive))
        consulta = sql_;   // a stored procedure is shown whole
    return true;
}

// A page query that fails shows its error and an empty page: never the whole SELECT unpaged.
bool QvDbGrid::AbrirPagina(Recordset& rs, QString consulta, const QString& lista, const Sello& selloAntes,
                           bool variasLecturas, bool* rehacer) {
    bool abierto = false;
    EjecutarPasos({{[&] {
                      gDatos().ObtenerRecordset(consulta, rs, 0, 1);
                      if (variasLecturas && (selloAntes.version < 0 || !MismoSello(selloAntes, SelloAhora()))) {
                          variasLecturas = false;
                          const int pagina = paginaActual_;
                          const bool alDia = PaginaAlDia(rs, consulta, lista);
                          hecha_ = {};   // its readers let go
                          if (alDia) {
                              // A count not read with the page follows what was written since it was taken, behind.
                              SeguirCuentaSinLista(ArmarPedido(orderBy_), SelloAhora());
                              abierto = paginaActual_ == pagina;
                              if (abierto)
                                  return;
                          }
                          if (rehacer) {
                              // Read again behind, from the start.
                              gDatos().CerrarRecordset(rs);
                              *rehacer = true;
                              ++paginasReleidas_;
                              return;
                          }
                          ++paginasRehechas_;
                          // The count first: the page may then lie beyond the last.
                          SeguirCuentaSinLista(ArmarPedido(orderBy_), SelloAhora());
                          consulta = ConsultaPagina(ArmarPedido(orderBy_), lista);
                          gDatos().ObtenerRecordset(consulta, rs, 0, 1);
                      }
                      abierto = true;
                  }}},
                  gUtil().Servicio());
    gDatos().Errores().Clear();
    hecha_ = {};   // its readers let go
    return abierto;
}

QvDbGrid::Vacia QvDbGrid::PaginaVacia() {
    // Page 1 empty: the view held no row when it was read, whatever count was known or pending.
    qint64 filas = 0;
    const Sello antes = SelloAhora();
    if (paginaActual_ > 1 && !RecontarVista(filas))
        return Vacia::Mostrar;   // the count failed (its error shown): the empty page stands
    if (!TomarRecuento(filas, antes))
        return Vacia::SinBusqueda;
    return filas == 0 ? Vacia::Mostrar : Vacia::Recargar;
}

bool QvDbGrid::TomarRecuento(qint64 filas, const Sello& antes) {
    if (filas == 0 && !vb::Trim(filtro_).isEmpty())
        return false;
    FijarCuenta(filas);
    selloCuenta_ = antes;
    if (paginaActual_ > ultimaPagina_) {
        paginaActual_ = ultimaPagina_;
        MostrarPagina();
    }
    return true;
}

bool QvDbGrid::RecontarVista(qint64& filas) {
    const PedidoPagina p = ArmarPedido(orderBy_);
    if (PaginaPorClaves()) {
        if (const auto* claves = LeerClaves(p, true)) {
            filas = static_cast<qint64>(claves->size());
            return true;
        }
        if (cancelarCarga_)
            return false;
    }
    return ContarEntera(p, filas);
}

void QvDbGrid::DescartarBusqueda() {
    filtro_.clear();
    busquedaDescartada_ = true;
}

void QvDbGrid::LlenarPagina(Recordset& rs) {
    QStringList nombres;
    for (const auto& c : rs.Campos())
        nombres << c.Nombre;
    if (rs.RecordCount() == 0) {
        // The view holds no row (PaginaVacia took its count): the field names over one empty row.
        MostrarGrillaVacia(nombres);
        return;
    }
    const auto llenar = [&] {
        std::vector<QStringList> filas;
        filas.reserve(static_cast<size_t>(rs.RecordCount()));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            fila.reserve(rs.FieldCount());
            for (int i = 0; i < rs.FieldCount(); ++i)
                fila << rs.Texto(i);
            filas.push_back(std::move(fila));
        }
        nombresColumnas_ = nombres;
        MsFlexGrid1->Cols(static_cast<int>(nombres.size()) + 1);
        MsFlexGrid1->CargarDatos(nombres, std::move(filas));
    };
    EjecutarPasos({{llenar}}, PasarDeLargo);
}

// The header with the field names and one empty row.
void QvDbGrid::MostrarGrillaVacia(const QStringList& nombres) {
    const auto mostrar = [&] {
        if (nombres.isEmpty()) {
            MsFlexGrid1->Rows(2);
            for (int c = 0; c < MsFlexGrid1->Cols(); ++c)
                MsFlexGrid1->TextMatrix(1, c, QString());
            return;
        }
        nombresColumnas_ = nombres;
        MsFlexGrid1->Cols(static_cast<int>(nombres.size()) + 1);
        std::vector<QStringList> filas(1, QStringList(nombres.size(), QString()));
        MsFlexGrid1->CargarDatos(nombres, std::move(filas));
    };
    EjecutarPasos({{mostrar}}, PasarDeLargo);
}

// ---------------------------------------------------------------------------------------------------
// Page label, selector and moves

// Writes the page label and selects the current page's entry; true when that changed the entry.
bool QvDbGrid::MostrarPagina() {
    if (paginaActual_ == 0)
        paginaActual_ = 1;
    if (ultimaPagina_ == 0)
        ultimaPagina_ = 1;
    lblPaginas->Caption(QStringLiteral("        Página        %1 de %2")
                            .arg(paginaActual_)
                            .arg(cuentaPendiente_ ? QStringLiteral("...") : QString::number(ultimaPagina_)));
    return SeleccionarPagina(paginaActual_ - 1);
}

bool QvDbGrid::SeleccionarPagina(int indice) {
    if (indice < 0 || indice >= cboPagSelect->ListCount() || cboPagSelect->ListIndex() == indice)
        return false;
    seleccionando_ = true;
    cboPagSelect->ListIndex(indice);
    seleccionando_ = false;
    return true;
}

// The user chose a page in the selector.
void QvDbGrid::cboPagSelect_Click() {
    if (seleccionando_)
        return;
    if (cuentaPendiente_ && !cargando_ && cboPagSelect->ListIndex() >= ultimaPagina_) {
        // "...", the pages not counted yet: the count is waited for, then the next page is shown.
        EsperarCuentaPendiente();
        if (!cuentaPendiente_ && paginaActual_ < ultimaPagina_) {
            MoverAPagina(paginaActual_ + 1);
        } else {
            seleccionando_ = true;
            EjecutarPasos({{[&] { cboPagSelect->ListIndex(std::clamp(paginaActual_ - 1, -1, cboPagSelect->ListCount() - 1)); }}},
                          PasarDeLargo);
            seleccionando_ = false;
        }
        return;
    }
    if (!IniciarCarga()) {
        // Refused while a load runs: the selector shows the page being loaded again.
        seleccionando_ = true;
        EjecutarPasos({{[&] { cboPagSelect->ListIndex(std::clamp(paginaActual_ - 1, -1, cboPagSelect->ListCount() - 1)); }}},
                          PasarDeLargo);
        seleccionando_ = false;
        return;
    }
    const int anterior = paginaActual_;
    paginaActual_ = ValorEntero(cboPagSelect->Text());
    MostrarPagina();
    TerminarCarga(CargarOVolver(anterior));
}

// Sets the page and loads it when that changes the selector's entry.
void QvDbGrid::MoverAPagina(int pagina) {
    if (!IniciarCarga())
        return;
    const int anterior = paginaActual_;
    paginaActual_ = pagina;
    TerminarCarga(MostrarPagina() && CargarOVolver(anterior));
}

bool QvDbGrid::CargarOVolver(int anterior) {
    if (CargarGridInterno())
        return true;
    // Cancelled (or failed) before its rows were shown: the rows on screen are still those of the page before.
    paginaActual_ = std::clamp(anterior, 1, std::max(1, ultimaPagina_));
    MostrarPagina();
    return false;
}

// A move within the count known takes the count again (when written since) together with its page, and a
// list read again meanwhile waits until the page is read: the page asked for has the processors first.
struct QvDbGrid::CuentaConLaPagina {
    QvDbGrid* g;
    CuentaConLaPagina(QvDbGrid* grilla, bool diferible) : g(grilla) {
        g->retenerLectura_ = diferible;
        g->EsperarCuentaPendiente(diferible);
        g->retenerLectura_ = false;
    }
    ~CuentaConLaPagina() { g->SoltarLectura(); }
};

void QvDbGrid::CargarPagina(int& Cual) {
    const int antes = paginaActual_;
    CuentaConLaPagina cuenta(this, Cual >= 1 && Cual <= ultimaPagina_);
    if (cargando_ || Cual < 1 || Cual > ultimaPagina_ || (Cual == paginaActual_ && paginaActual_ != antes)) {
        CargarSiSeAcorto(antes);
        return;
    }
    MoverAPagina(Cual);
}

void QvDbGrid::CargarSiSeAcorto(int antes) {
    if (!cargando_ && !detras_ && paginaActual_ != antes)
        CargarGrid();
}

void QvDbGrid::cmdPrimero_Click() {
    if (!cargando_ && paginaActual_ > 1)
        MoverAPagina(1);
}

void QvDbGrid::cmdAnterior_Click() {
    if (!cargando_ && paginaActual_ > 1)
        MoverAPagina(paginaActual_ - 1);
}

void QvDbGrid::cmdSiguiente_Click() {
    // On the last page known, the rows added since are counted before: Next reaches them.
    const int antes = paginaActual_;
    CuentaConLaPagina cuenta(this, paginaActual_ < ultimaPagina_);
    if (!cargando_ && paginaActual_ < ultimaPagina_)
        MoverAPagina(paginaActual_ + 1);
    else
        CargarSiSeAcorto(antes);
}

void QvDbGrid::cmdUltimo_Click() {
    const int antes = paginaActual_;
    EsperarCuentaPendiente();
    if (!cargando_ && paginaActual_ < ultimaPagina_)
        MoverAPagina(ultimaPagina_);
    else
        CargarSiSeAcorto(antes);
}

// The host's key-down first; then Page Down, Page Up, and Down or Up pressed twice at the page's edge.
void QvDbGrid::MsFlexGrid1_KeyDown(int& KeyCode, int Shift) {
    int shift = Shift;
    Disparar(MSFlexGridKeyDown, KeyCode, shift);
    switch (KeyCode) {
    case vb::vbKeyPageDown: cmdSiguiente_Click(); break;
    case vb::vbKeyPageUp: cmdAnterior_Click(); break;
    case vb::vbKeyDown:
        contArriba_ = 0;
        if (MsFlexGrid1->Row() == MsFlexGrid1->Rows() - 1) {
            if (contAbajo_ == 1) {
                cmdSiguiente_Click();
                contAbajo_ = 0;
            } else {
                ++contAbajo_;
            }
        }
        break;
    case vb::vbKeyUp:
        contAbajo_ = 0;
        if (MsFlexGrid1->Row() == 1) {
            if (contArriba_ == 1) {
                cmdAnterior_Click();
                contArriba_ = 0;
            } else {
                ++contArriba_;
            }
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Rows per page

void QvDbGrid::CboRegistros_Click() {
    const int filas = ValorEntero(CboRegistros->Text());
    if (filas == pageSize_ && (contado_ || cuentaPendiente_))
        return;   // the entry already in use
    CambiarTamanoPagina(filas);
}

void QvDbGrid::CboRegistros_KeyPress(int& KeyAscii) {
    if (KeyAscii < '0' || KeyAscii > '9')
        KeyAscii = 0;
}

void QvDbGrid::CboRegistros_KeyDown(int& KeyCode, int) {
    if (KeyCode != vb::vbKeyReturn)
        return;
    KeyCode = 0;   // handled here: the box itself does nothing more with Enter
    const int v = ValorEntero(CboRegistros->Text());
    int filas = v;
    if (v < 1) {
        ServicioMensajes::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."),
                                 vb::vbInformation, kAvisoUsuario);
        filas = 1;
    } else if (v > 2000) {
        ServicioMensajes::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."),
                                 vb::vbInformation, kAvisoUsuario);
        filas = 2000;
    }
    CambiarTamanoPagina(filas);
    EjecutarPasos({{[&] { MsFlexGrid1->SetFocus(); }}}, PasarDeLargo);
}

// The pages are recomputed from the count already taken; the current page stays when it still exists.
void QvDbGrid::CambiarTamanoPagina(int filas) {
    if (!IniciarCarga())
        return;
    pageSize_ = filas;
    TerminarCarga(ArmarPaginas(false));
}

// ---------------------------------------------------------------------------------------------------

// Brings the boxes in step with the loaded page and marks the ordering column's header.
void QvDbGrid::ActualizarControles() {
    EjecutarPasos(
        {
            {[&] { CboRegistros->Text(QString::number(pageSize_)); }},
            {[&] {
                if (cboPagSelect->ListIndex() < 0 && cboPagSelect->ListCount() > 0)
                    SeleccionarPagina(std::clamp((paginaActual_ > ultimaPagina_ ? ultimaPagina_ : paginaActual_) - 1, 0,
                                                 cboPagSelect->ListCount() - 1));
            }},
            {[&] {
                if (CboFiltroCampo->Text().isEmpty() && CboFiltroCampo->ListCount() > 0)
                    CboFiltroCampo->ListIndex(0);
            }},
            {[&] {
                if (colOrden_ < MsFlexGrid1->Cols()) {
                    MsFlexGrid1->Row(0);
                    MsFlexGrid1->Col(colOrden_);
                    if (ordenSent_ == 1)
                        MsFlexGrid1->CellBackColor(vb::RGB(217, 246, 210));
                    else if (ordenSent_ == 2)
                        MsFlexGrid1->CellBackColor(vb::RGB(238, 214, 238));
                }
            }},
        },
        PasarDeLargo);
}

// The stock posting of a voucher: its article lines become V_MV_STOCK rows, the components of its
// articles are discharged under an internal "PE" voucher, and its stock accounting entry is added.
// Every statement is built first; direct mode then runs them all in one transaction, statement-text
// mode hands them to the caller. A posting that cannot finish leaves nothing behind in either mode.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/Configuracion.h"
#include "framework/EjecutorSql.h"
#include "framework/ModGlobal.h"
#include "framework/Varios.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ControlGrabacion.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/stock/PosteoStock.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <optional>

namespace A = GrillaArticulos;

namespace {
const QString kElDelGrid = QStringLiteral("ELDELGRID");
const QString kAviso = QStringLiteral("Aviso al operador");

bool Es(const QString& valor, const QString& texto) { return vb::IgualTexto(vb::Trim(valor), texto); }

// Consecutive stock rows with the same columns written by one INSERT of several rows: the database parses
// the column list once per group instead of once per row. Other statements are left as they are.
std::vector<QString> AgruparFilas(const std::vector<SentenciaStock>& sentencias) {
    constexpr int kFilasPorInsert = 500;   // below the engines' limits for one VALUES list
    static const QString kInicio = QStringLiteral("INSERT INTO V_MV_STOCK(");
    static const QString kValores = QStringLiteral(" VALUES ");
    std::vector<QString> r;
    QString cabecera;
    int filas = 0;
    for (const SentenciaStock& sentencia : sentencias) {
        const QString& s = sentencia.texto;
        // The column list holds no literal, so the first " VALUES " ends it.
        const qsizetype corte = s.startsWith(kInicio) ? s.indexOf(kValores) : -1;
        if (corte < 0) {
            r.push_back(s);
            cabecera.clear();
            continue;
        }
        const qsizetype fin = corte + kValores.size();
        if (filas > 0 && filas < kFilasPorInsert && QStringView(s).left(fin) == cabecera) {
            r.back().append(QLatin1Char(',')).append(QStringView(s).mid(fin));
            ++filas;
        } else {
            cabecera = s.left(fin);
            r.push_back(s);
            filas = 1;
        }
    }
    return r;
}

// Runs the statements of a posting in order: a bound movement row through the prepared INSERT of its
// columns (kept by the connection from one row and one posting to the next), any other statement as text.
// `enCurso` holds the text being run when one fails ("" for bound rows).
void EjecutarSentencias(const PosteoStock& p, QString& enCurso) {
    AccesoDatos& datos = gDatos();
    if (!p.FilasEnlazadas) {
        for (const QString& s : AgruparFilas(p.Sentencias)) {
            enCurso = s;
            datos.Ejecutar(s);
        }
        enCurso.clear();
        return;
    }
    const std::vector<SentenciaStock>& ss = p.Sentencias;
    for (size_t i = 0; i < ss.size();) {
        if (ss[i].fila < 0) {
            enCurso = ss[i].texto;
            datos.Ejecutar(ss[i++].texto);
            continue;
        }
        enCurso.clear();
        // A run of consecutive rows with the same columns is bound to their INSERT found once.
        const QString& insert = p.Filas.Insert(ss[i].fila);
        size_t fin = i + 1;
        while (fin < ss.size() && ss[fin].fila >= 0 && &p.Filas.Insert(ss[fin].fila) == &insert) ++fin;
        datos.EjecutarFilas(insert, static_cast<qsizetype>(fin - i), [&](qsizetype n, ValoresEnlace& valores) {
            return p.Filas.Enlazar(ss[i + size_t(n)].fila, valores);
        });
        i = fin;
    }
    enCurso.clear();
}

// Runs a direct posting's statements of voucher `tc` `sucNroLetra` in its transaction `tx` and commits it. Refused or
// failed, the transaction is undone and a box says why: a check of its own that failed says what it guards, as a
// text's batch does; a write the disk could not take says so in the program's words, naming the voucher.
bool CorrerDirecto(const PosteoStock& p, const QString& tc, const QString& sucNroLetra,
                   std::unique_ptr<TransaccionDatos>& tx, LecturasPosteo& lecturas, qint64 escritas) {
    QString enCurso;
    try {
        // What was read is kept only when nothing was written while it was read, and the posting writes nothing
        // but its rows.
        bool soloFilas = gDatos().MarcarCambios().totales == escritas;
        for (const SentenciaStock& s : p.Sentencias) soloFilas = soloFilas && (s.fila >= 0 || s.control);
        EjecutarSentencias(p, enCurso);
        tx->Confirmar();
        lecturas.Confirmar(soloFilas ? gDatos().MarcaDatos() : 0);
        return true;
    } catch (const ErrorVB& e) {
        tx.reset();
        const bool conErrores = !gDatos().Errores().Vacia();
        QString texto = conErrores ? gDatos().Errores().Item(0).Descripcion : e.Descripcion;
        const long nativo = conErrores ? gDatos().Errores().Item(0).NumeroNativo : e.NumeroNativo;
        QString sentencias;
        for (const SentenciaStock& s : p.Sentencias)
            if (s.fila < 0) sentencias += QLatin1Char('\r') + s.texto;
        if (const QString propio = grabacion::Explicar(sentencias, nativo, enCurso); !propio.isEmpty())
            texto = propio;
        else if (const QString sinEscritura = TextoSinEscritura(gDatos(), nativo); !sinEscritura.isEmpty())
            texto = QStringLiteral("No se pudo grabar el comprobante ") + grabacion::NombreComprobante(tc, sucNroLetra) +
                    QStringLiteral(". ") + sinEscritura;
        ServicioMensajes::MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al operador"));
        return false;
    }
}
}   // namespace

PosteoStock::PosteoStock(ClsCmnCptes& cptes, FlexGrid& grilla, Argumentos args, CeldasCambiadas& cambios)
    : FilasEnlazadas(!args.GeneraSentenciaSQL && gDatos().Motor() == MotorDatos::SQLite),
      c_(cptes),
      g_(grilla),
      cambios_(cambios),
      a_(std::move(args)),
      empresaSinIva_(EmpresaSinIva()) {
    reloj_.start();   // a posting shorter than the interval never stops to paint
}

void PosteoStock::ceder() {
    constexpr qint64 kIntervaloMs = 25;
    if (reloj_.elapsed() < kIntervaloMs) return;
    DoEvents();
    reloj_.start();
}

std::optional<Moneda> PosteoStock::LeerCantidad(const QString& texto) { return Moneda::LeerTextoExacto(texto); }

bool PosteoStock::rechazarCantidad(int fila, const QString& que, const QString& texto) {
    const QString t = vb::Trim(texto);
    const bool numero = vb::NumeroCompleto(t).has_value();
    return rechazar(QStringLiteral("No se puede grabar el stock: en la ") + nombreLinea(fila) + QStringLiteral(", ") + que +
                    QStringLiteral(" tiene \"%1\", que ").arg(t) +
                    (numero ? QStringLiteral("tiene más de %1 decimales: la cantidad se guarda con %1.").arg(kDecimalesCantidad)
                            : QStringLiteral("no es un número.")));
}

bool PosteoStock::rechazar(const QString& texto) {
    ServicioMensajes::MsgBox(texto, vb::vbCritical, kAviso);
    return false;
}

bool PosteoStock::Construir() {
    if (!validarArgumentos() || !leerFecha()) return false;
    maestro_.Cargar(ArticulosDeGrilla(g_));
    if (!prepararArgumentos()) return false;
    if (!validarLineas()) return false;
    if (!recorrerPasadas()) return false;
    ceder();
    if (!DescargaInsumos(*this).Ejecutar()) return false;
    if (!agregarAsiento(elegirTipoMov())) return false;
    if (!soltarLote_.isEmpty()) Sentencias.push_back(SentenciaStock::Control(soltarLote_));

    // What the caller's arguments hold afterwards: literals for deposits and the origin voucher, the
    // motive and origin type as bare codes.
    a_.IdDepositoDestino = depositoDestino_.isEmpty() ? QStringLiteral("NULL") : litstock::Texto(depositoDestino_);
    a_.IdMotivoStock = motivo_;
    a_.TcOrigen = tcOrigen_.isEmpty() ? QString() : NormalizarTipoCpte(tcOrigen_);
    a_.ComprobanteOrigen = cpteOrigenNulo_ ? QStringLiteral("NULL") : litstock::Texto(cpteOrigen_);
    return true;
}

bool PosteoStock::validarArgumentos() {
    // The caller's texts reach the rows as they are: half of a character in one would be stored as "?".
    const std::pair<const QString*, const char*> textos[] = {
        {&a_.tc, "tipo de comprobante"}, {&a_.SucNroLetra, "número de comprobante"}, {&a_.IdComplemento, "complemento"},
        {&a_.IdDeposito, "depósito"},    {&a_.IdDepositoDestino, "depósito de destino"}, {&a_.IdMotivoStock, "motivo"},
        {&a_.TcOrigen, "tipo de origen"}, {&a_.ComprobanteOrigen, "comprobante de origen"}, {&a_.Cuenta, "cuenta"},
        {&a_.IdTecnico, "técnico"},       {&a_.LoteFijo, "lote fijo"},   {&a_.Aduana, "aduana"},
        {&a_.LoteOrigen, "origen del lote"}, {&a_.IdVendedor, "vendedor"}};
    for (const auto& [texto, nombre] : textos)
        if (lotes::TieneMedioCaracter(*texto))
            return rechazar(QStringLiteral("No se puede grabar el stock: el valor de ") + QString::fromUtf8(nombre) +
                            QStringLiteral(" tiene medio carácter (una mitad de un par UTF-16 sin la otra), que no se "
                                           "puede guardar."));
    return true;
}

bool PosteoStock::leerFecha() {
    const QString texto = vb::Trim(a_.Fecha);
    // A time alone reads as the platform's day zero: no movement date either.
    static const QRegularExpression separador(QStringLiteral("[-/.]"));
    const std::optional<QDateTime> f = texto.contains(separador) ? vb::CDate(texto) : std::nullopt;
    if (!f)
        return rechazar(QStringLiteral("No se puede grabar el stock: la fecha del movimiento \"") + a_.Fecha +
                        QStringLiteral("\" no es una fecha válida."));
    a_.Fecha = f->time() == QTime(0, 0) ? vb::FechaIso(f->date()) : vb::FechaHoraIso(*f);
    return true;
}

QString PosteoStock::nombreLinea(int fila) const {
    return QStringLiteral("línea %1 (artículo %2)").arg(fila).arg(vb::Trim(g_.TextMatrix(fila, A::Articulo)));
}

bool PosteoStock::rechazarCelda(int fila, const QString& celda, const QString& texto) {
    return rechazar(QStringLiteral("No se puede grabar el stock: en la ") + nombreLinea(fila) +
                    QStringLiteral(", la celda \"") + celda + QStringLiteral("\" ") + texto + QLatin1Char('.'));
}

bool PosteoStock::existeCodigo(const QString& tabla, const QString& campo, const QString& alineado) {
    const QString clave = QStringLiteral("Existe|") + tabla + QLatin1Char('|') + campo + QLatin1Char('|') + alineado.toUpper();
    return lecturas_
        .Leer(clave,
              [&](bool& guardar) {
                  Recordset rs;
                  gDatos().ObtenerRecordset(QStringLiteral("SELECT 1 FROM ") + tabla + QStringLiteral(" WHERE ") +
                                                campo + QStringLiteral(" = ?"),
                                            {alineado}, rs);
                  guardar = true;
                  return QVariant(rs.HayFila());
              })
        .toBool();
}

bool PosteoStock::validarCodigo(int fila, const QString& celda, const QString& codigo, int ancho, const QString& tabla,
                                const QString& campo, const QString& nombreTabla) {
    const QString t = vb::Trim(codigo);
    if (t.isEmpty()) return true;
    if (t.size() > ancho)
        return rechazarCelda(fila, celda,
                             QStringLiteral("tiene \"%1\", de %2 caracteres, y su columna admite %3")
                                 .arg(t)
                                 .arg(t.size())
                                 .arg(ancho));
    if (!tabla.isEmpty() && !existeCodigo(tabla, campo, gUtil().AlinearCodigo(t, ancho)))
        return rechazarCelda(fila, celda,
                             QStringLiteral("tiene \"%1\", que no existe en la tabla de %2").arg(t, nombreTabla));
    return true;
}

bool PosteoStock::validarLineas() {
    auto& u = gUtil();
    const QString unidades = QStringLiteral("V_TA_UNIDAD"), idUnidad = QStringLiteral("IDUnidad"),
                  nombreUnidades = QStringLiteral("unidades");
    const int filas = g_.Rows();
    for (int fila = 1; fila < filas; ++fila) {
        auto recortada = [&](int col) { return vb::Trim(g_.TextMatrix(fila, col)); };
        if (recortada(A::Articulo).isEmpty()) continue;
        // A quantity that reads as no number would read as 0 and leave the line out without a word.
        // One reading of a quantity for the line, its base unit and its lots: a number of the digits it keeps.
        const QString cantidad = recortada(A::Cantidad);
        if (!cantidad.isEmpty() && (!u.EsNumerico(cantidad) || !LeerCantidad(cantidad)))
            return rechazarCantidad(fila, QStringLiteral("la celda \"Cant.\""), cantidad);
        if (numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad)).EsCero()) continue;
        // The base unit's quantity, where the row stores it.
        const bool usaUdBase = ValorLogico(recortada(A::UsaCantidadUdBase).isEmpty() ? QStringLiteral("0")
                                                                                    : recortada(A::UsaCantidadUdBase),
                                           true);
        const int columnaUd = usaUdBase ? A::CantidadUdBase : confirmaEquivalencia_ ? A::CantEquiv : -1;
        if (columnaUd >= 0 && !recortada(columnaUd).isEmpty() && !LeerCantidad(recortada(columnaUd)))
            return rechazarCantidad(fila, QStringLiteral("la cantidad en unidad base"), recortada(columnaUd));

        // Half of a character would be stored as "?": the text that reaches the row is refused instead.
        const std::pair<int, const char*> textos[] = {{A::AuxNroLote, "Nro. Lote"},   {A::AuxNroSerie, "Nro. Serie"},
                                                      {A::Descripcion, "Descripción"}, {A::ControladoPor, "controlado por"},
                                                      {A::Lote_Aduana, "lote de aduana"}, {A::Lote_Origen, "origen"}};
        for (const auto& [columna, nombre] : textos)
            if (lotes::TieneMedioCaracter(g_.TextMatrix(fila, columna)))
                return rechazarCelda(fila, QString::fromUtf8(nombre),
                                     QStringLiteral("tiene medio carácter (una mitad de un par UTF-16 sin la otra), que "
                                                    "no se puede guardar"));
        const QString descripcion = recortada(A::Descripcion);
        if (descripcion.size() > c_.gLenDesc)
            return rechazarCelda(fila, QStringLiteral("Descripción"),
                                 QStringLiteral("tiene %1 caracteres y su columna admite %2")
                                     .arg(descripcion.size())
                                     .arg(c_.gLenDesc));
        const QString unidad = recortada(A::Unidad), base = recortada(A::UnidadBase);
        if (!validarCodigo(fila, QStringLiteral("UD"), unidad, 4, unidades, idUnidad, nombreUnidades) ||
            !validarCodigo(fila, QStringLiteral("unidad base"), base, 4, unidades, idUnidad, nombreUnidades))
            return false;
        if (!validarCodigo(fila, QStringLiteral("Ud. precio"), recortada(A::UdPrecio), 4, {}, {}, {}) ||
            !validarCodigo(fila, QStringLiteral("origen"), recortada(A::Lote_Origen), 4, {}, {}, {}) ||
            (motivoDelGrid_ &&
             !validarCodigo(fila, QStringLiteral("motivo"), gUtil().QuitarCaracteres(recortada(A::MotivoStock),
                                                                                    QStringLiteral("'")),
                            4, {}, {}, {})))
            return false;
        if (confirmaEquivalencia_ && !ValorLogico(recortada(A::UsaCantidadUdBase).isEmpty()
                                                      ? QStringLiteral("0")
                                                      : recortada(A::UsaCantidadUdBase),
                                                  true) &&
            !validarCodigo(fila, QStringLiteral("UDEquiv"), recortada(A::UDEquiv), 4, unidades, idUnidad,
                           nombreUnidades))
            return false;
        // A line in another unit than its base one moves its quantity through the factor.
        if (!unidad.isEmpty() && !base.isEmpty() && !vb::IgualTexto(unidad, base)) {
            const QString factor = recortada(A::AuxCoeficiente);
            if (factor.isEmpty() || !u.EsNumerico(factor) || u.TextoADoble(factor) == 0.0)
                return rechazarCelda(
                    fila, QStringLiteral("factor de equivalencia"),
                    QStringLiteral("tiene \"%1\" y la línea está en %2, no en su unidad base %3: hace falta un número "
                                   "distinto de cero")
                        .arg(factor, unidad, base));
        }
    }
    return true;
}

bool PosteoStock::prepararArgumentos() {
    auto& u = gUtil();
    confirmaEquivalencia_ = ValorEsSi(lecturas_.Cfg(QStringLiteral("ConfirmaUDEquiv")));
    cuentaMovimiento_ = a_.Cuenta;
    esOP_ = Es(a_.tc, QStringLiteral("OP"));
    if (esOP_) conSPNL_ = c_.TieneSPNL(a_.tc, a_.SucNroLetra);
    const QString tipo = NormalizarTipoCpte(a_.tc);
    esCompras_ = lecturas_
                     .Leer(QStringLiteral("Compras|") + tipo,
                           [&](bool& guardar) {
                               guardar = true;
                               return QVariant(vb::IgualTexto(
                                   vb::Trim(u.ValorCampo(gDatos().BuscarValor(QStringLiteral("V_TA_CPTE"), tipo,
                                                                              QStringLiteral("SISTEMA"),
                                                                              QStringLiteral("Codigo")))),
                                   QStringLiteral("COMPRAS")));
                           })
                     .toBool();
    elegirClave();

    // Origin type and voucher: bare values here, quoted only when a row is written.
    if (Es(a_.TcOrigen, kElDelGrid)) tcOrigenDelGrid_ = true;
    else tcOrigen_ = u.QuitarCaracteres(vb::Trim(a_.TcOrigen), QStringLiteral("'"));
    if (Es(a_.ComprobanteOrigen, kElDelGrid)) {
        cpteOrigenDelGrid_ = true;
    } else {
        cpteOrigen_ = a_.ComprobanteOrigen;
        cpteOrigenNulo_ = vb::Trim(cpteOrigen_).isEmpty();
    }

    // Receipt date of the purchase order the voucher comes from, in the posting's own statements: the order of the
    // receipt's own supplier (another supplier's order may have its number).
    const QString irOblig = vb::Trim(lecturas_.Cfg(QStringLiteral("IR_Oblig")));
    const bool irObligatorio = !irOblig.isEmpty() && !vb::IgualTexto(irOblig, QStringLiteral("NO"));
    if ((Es(a_.tc, QStringLiteral("FCC")) || Es(a_.tc, QStringLiteral("RMC"))) && !tcOrigenDelGrid_ &&
        Es(tcOrigen_, QStringLiteral("OC")) && !irObligatorio) {
        const QString donde = QStringLiteral(" WHERE TC=") + TipoCpteSql(tcOrigen_) + QStringLiteral(" AND IDCOMPROBANTE=") +
                              (cpteOrigenNulo_ ? QStringLiteral("NULL") : litstock::Texto(cpteOrigen_)) +
                              (proveedor_.isEmpty() ? QString() : QStringLiteral(" AND CUENTA=") + litstock::Texto(proveedor_));
        Sentencias.push_back(QStringLiteral("UPDATE c_mv_cpte SET FechaRecepcion=") + litstock::Texto(a_.Fecha) + donde +
                             QStringLiteral(" AND EXISTS (SELECT * FROM c_mv_cpte with(nolock)") + donde +
                             QStringLiteral(" AND fecharecepcion IS NULL)"));
    }

    if (!elegirSigno()) return false;
    if (ValorEsSi(lecturas_.Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING"))) && signo_ == 1 && !reservarLote())
        return false;
    ceder();

    if (Es(a_.IdDeposito, kElDelGrid)) {
        depositoDelGrid_ = true;
    } else {
        deposito_ = vb::Trim(a_.IdDeposito).isEmpty() ? depositoPorDefecto() : u.AlinearCodigo(a_.IdDeposito, 4);
        a_.IdDeposito = deposito_.isEmpty() ? QStringLiteral("NULL") : litstock::Texto(deposito_);
    }
    if (Es(a_.IdMotivoStock, kElDelGrid)) {
        motivoDelGrid_ = true;
    } else {
        QString m = u.QuitarCaracteres(a_.IdMotivoStock, QStringLiteral("'"));
        if (m.isEmpty()) m = lecturas_.Cfg(QStringLiteral("MotivoStockDefault"));
        motivo_ = vb::Trim(m).isEmpty() ? QString() : u.AlinearCodigo(m, 4);
    }
    depositoDestino_ = vb::Trim(a_.IdDepositoDestino).isEmpty() ? QString() : u.AlinearCodigo(a_.IdDepositoDestino, 4);

    cantidadPasadas_ = (a_.EsTransferencia || (esOP_ && !conSPNL_)) ? 2 : 1;
    secuencia_ = a_.SecuenciaFija > 0 ? a_.SecuenciaFija : 0;
    if (esOP_) {
        depositoDestino_ = deposito_;
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = ") +
                                      TipoCpteSql(a_.tc) + QStringLiteral(" AND IDCOMPROBANTE = ") +
                                      litstock::Texto(a_.SucNroLetra),
                                  rs);
        secuencia_ = rs.HayFila() ? u.TextoADoble(u.ValorCampo(rs.Valor(0))) : 0;
        if (secuencia_ != 0) secuencia_ += 1;
        // A text runs later, maybe after another report of the order: its rows are numbered when it runs.
        secuenciaAlCorrer_ = a_.GeneraSentenciaSQL;
        secuenciaLeida_ = secuencia_;
    }
    agregarControles();
    return true;
}

bool PosteoStock::reservarLote() {
    QString titular;
    const QString lote = ReservarLoteAutomatico(titular);
    if (lote.isEmpty()) return rechazar(QStringLiteral("No se pudo obtener el lote automático de la entrada."));
    reservas_.push_back({kTipoReservaLote, lote});
    a_.LoteFijo = lote;
    for (const QString& s : SentenciasLoteReservado(lote, titular, a_.tc, a_.SucNroLetra))
        Sentencias.push_back(SentenciaStock::Control(s));
    soltarLote_ = SentenciaSoltarLote(lote, titular);
    return true;
}

QString PosteoStock::ProveedorNombrado(const QString& cuenta, const QString& complemento) {
    const QString c = vb::Trim(cuenta);
    if (!c.isEmpty() && !vb::IgualTexto(c, QStringLiteral("PorDefault")) && !vb::IgualTexto(c, QStringLiteral("NULL")))
        return grabacion::ClaveProveedor(cuenta);
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    return numero.match(vb::Trim(complemento)).hasMatch() ? QString() : grabacion::ClaveProveedor(complemento);
}

void PosteoStock::elegirClave() {
    const QString nombrado = ProveedorNombrado(a_.Cuenta, a_.IdComplemento);
    carga_ = c_.Cargas().Buscar(a_.tc, a_.SucNroLetra, nombrado);
    if (!esCompras_) return;
    proveedor_ = !nombrado.isEmpty() ? nombrado : carga_ ? grabacion::ClaveProveedor(carga_->cabecera.Proveedor()) : QString();
    if (proveedor_.isEmpty()) return;
    // A file made before the supplier was kept tells purchases apart by type and number, as it did.
    if (claveCompleta()) claveCompra_ = proveedor_;
}

bool PosteoStock::claveCompleta() {
    return lecturas_
        .Leer(QStringLiteral("ClaveCompleta"),
              [](bool& guardar) {
                  guardar = true;
                  return QVariant(grabacion::BaseConClaveCompleta());
              })
        .toBool();
}

void PosteoStock::agregarControles() {
    // A loaded voucher saved again: still there and not voided, as the caller's batch finds it (somebody's delete or
    // void comes before what the mark says), and posted by nobody else since it was loaded.
    if (carga_) {
        const QStringList marca = grabacion::SentenciasMarca(*carga_, marcaNueva_);
        if (const QString s = grabacion::SentenciaCabecera(*carga_, marcaNueva_); !s.isEmpty())
            Sentencias.push_back(SentenciaStock::Previa(s));
        for (const QString& s : marca) Sentencias.push_back(SentenciaStock::Control(s));
    }
    // Its number is stored by nobody yet (a caller that saves it again removes its rows first); a purchase's, by
    // nobody for its supplier. A production order is posted report after report under one number, each numbering its
    // rows after the stored ones.
    if (!esOP_)
        Sentencias.push_back(
            SentenciaStock::Control(grabacion::SentenciaNoGrabado(a_.tc, a_.SucNroLetra, a_.SecuenciaFija, claveCompra_)));
    // A voucher entered anew (or saved by a caller that did not load it) marks it too: a window that loaded the one
    // stored before is told, when it saves, that this is no longer the voucher it loaded.
    if (!carga_ && claveCompleta())
        for (const QString& s : grabacion::SentenciasMarcaIngreso(a_.tc, a_.SucNroLetra, claveCompra_, marcaNueva_))
            Sentencias.push_back(SentenciaStock::Control(s));
}

bool PosteoStock::elegirSigno() {
    if (a_.SignoRemota != 0 && a_.SignoRemota != 1 && a_.SignoRemota != -1)
        return rechazar(QStringLiteral("El signo de stock indicado (%1) no es válido: debe ser 1 (entrada) o -1 (salida).")
                            .arg(a_.SignoRemota));
    // The type as the caller passed it: the sign's rules tell " FC" from "FC".
    signo_ = a_.SignoRemota != 0 ? a_.SignoRemota
                                 : lecturas_
                                       .Leer(QStringLiteral("Signo|") + a_.tc,
                                             [&](bool& guardar) {
                                                 const int s = c_.ObtieneSignoComprobante(a_.tc, false);
                                                 guardar = s == 1 || s == -1;
                                                 return QVariant(s);
                                             })
                                       .toInt();
    // A type the system does not know has no stock sign: guessing one would move stock the wrong way.
    // ObtieneSignoComprobante has said so already.
    return signo_ == 1 || signo_ == -1;
}

bool PosteoStock::recorrerPasadas() {
    const int signoVoucher = signo_;
    for (pasada_ = 1; pasada_ <= cantidadPasadas_; ++pasada_) {
        if (a_.EsTransferencia) signo_ = pasada_ == 1 ? -1 : 1;
        else if (esOP_) signo_ = pasada_ == 1 ? 1 : -1;
        else signo_ = signoVoucher;
        const int filas = g_.Rows();
        for (int fila = 1; fila < filas; ++fila) {
            if (numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad)).EsCero() ||
                vb::Trim(g_.TextMatrix(fila, A::Articulo)).isEmpty())
                continue;
            if (esOP_ && (pasada_ == 1) != (g_.TextMatrix(fila, A::AuxCantidadInsumo) == QStringLiteral("-1"))) continue;
            if (!postearFila(fila, filas)) return false;
        }
    }
    return true;
}

bool PosteoStock::postearFila(int fila, int cantidadFilas) {
    posteadoLinea_ = 0;
    bool parcial = false;
    if (!postearItems(fila, cantidadFilas, parcial)) return false;
    if (parcial) return true;
    // Every item of the line is posted: together they move exactly the line's quantity, or the lists
    // that split it do not add up and nothing is posted.
    const double linea = numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad)).ToDouble();
    if (std::llround(posteadoLinea_ * 1e4) != std::llround(linea * 1e4))
        return rechazar(QStringLiteral("No se puede grabar el stock: los lotes de la ") + nombreLinea(fila) +
                        QStringLiteral(" mueven %1 y su cantidad es %2. Revise sus lotes y sus cantidades.")
                            .arg(vb::CStr(posteadoLinea_), vb::CStr(linea)));
    return true;
}

PosteoStock::LineaDeItems PosteoStock::leerLineaDeItems(int fila) {
    auto celda = [&](int col) { return g_.TextMatrix(fila, col); };
    auto llave = [&](int col) { return ValorLogico(vb::Trim(celda(col)), true); };
    LineaDeItems l;
    l.fila = fila;
    // An outgoing line without the size switch set is no size line.
    if (signo_ == -1 && vb::Trim(celda(A::AuxPideTalle)).isEmpty()) escribirCelda(fila, A::AuxPideTalle, QStringLiteral("0"));
    l.talle = llave(A::AuxPideTalle);
    l.serie = llave(A::AuxPideSerie);
    // A transfer's second pass brings in exactly what its first took out: the same items (lots, serials,
    // pairs), each with the quantity that left. Only a line being received reads its lists as a receipt's.
    l.recibida = signo_ == 1 && !a_.EsTransferencia;
    if (l.recibida) {
        if (l.talle) l.items = c_.Cuenta_Series_Lotes(celda(A::AuxNroLote), QString(), false);
        else if (l.serie) l.items = c_.Cuenta_Series_Lotes(celda(A::AuxNroSerie), celda(A::AuxNroLote), true);
        else l.items = c_.Cuenta_Series_Lotes(celda(A::AuxNroSerie), celda(A::AuxNroLote), false);
    } else {
        // Every item leaves on its own, a lot named twice (two positions of it) included.
        l.items = listaLotes_.Cantidad(celda(A::AuxNroLote));
    }
    l.perecedero = ValorLogico(vb::Trim(celda(A::Auxesperecedero)).isEmpty() ? QStringLiteral("0")
                                                                             : vb::Trim(celda(A::Auxesperecedero)),
                               true);
    return l;
}

bool PosteoStock::cantidadDeLista(int fila, int n, const QString& lote, double& cantidad) {
    const QString texto = listaSeries_(g_.TextMatrix(fila, A::AuxNroSerie), n);
    cantidad = 0;
    if (vb::Trim(texto).isEmpty()) return true;
    const std::optional<Moneda> q = LeerCantidad(texto);
    if (!q)
        return rechazarCantidad(fila, QStringLiteral("el lote ") + (vb::Trim(lote).isEmpty() ? QString::number(n)
                                                                                            : vb::Trim(lote)),
                                texto);
    cantidad = q->ToDouble();
    return true;
}

bool PosteoStock::postearUnidadPorLote(int fila) {
    auto& u = gUtil();
    const QString lista = g_.TextMatrix(fila, A::AuxNroLote);
    const double total = numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad)).ToDouble();
    const double paso = total < 0 ? -1.0 : 1.0;
    double resto = total;
    for (int n = 1; resto * paso > 1e-9; ++n) {
        const QString lote = vb::Trim(listaLotes_(lista, n));
        secuencia_ += 1;
        serie_.clear();
        itemDeLista_ = true;
        if (lote.isEmpty()) {
            lote_ = vb::Trim(a_.LoteFijo).isEmpty() ? QString() : u.AlinearCodigo(a_.LoteFijo, 25);
            cantidadItem_ = resto;
        } else {
            lote_ = u.AlinearCodigo(lote, 25);
            cantidadItem_ = std::fabs(resto) < 1.0 ? resto : paso;
        }
        resto -= cantidadItem_;
        if (!armarFilaStock(fila)) return false;
        if (lote.isEmpty()) break;
    }
    return true;
}

bool PosteoStock::leerItemRecibido(const LineaDeItems& l, int n, bool& omitir, bool& cantidadPropia) {
    auto& u = gUtil();
    auto celda = [&](int col) { return g_.TextMatrix(l.fila, col); };
    lote_ = u.AlinearCodigo(vb::Trim(listaLotes_(celda(A::AuxNroLote), n)), 25);
    serie_ = u.AlinearCodigo(vb::Trim(listaSeries_(celda(A::AuxNroSerie), n)), 25);
    if (l.perecedero) {
        lote_ = u.AlinearCodigo(vb::Trim(celda(A::AuxNroLote)), 25);
    } else if (l.talle) {
        const QString item = listaLotes_(celda(A::AuxNroLote), n);
        if (!vb::Trim(item).isEmpty()) {
            lote_ = u.AlinearCodigo(vb::Trim(item.section(QChar(255), 0, 0)), 25);
            serie_.clear();
            if (!cantidadDeLista(l.fila, n, lote_, cantidadItem_)) return false;
            itemDeLista_ = true;
            cantidadPropia = true;
            omitir = cantidadItem_ == 0;
        }
    } else {
        if (vb::Trim(lote_).isEmpty() && !vb::Trim(a_.LoteFijo).isEmpty()) lote_ = u.AlinearCodigo(a_.LoteFijo, 25);
        if (l.serie) {
            const QString item = listaSeries_(celda(A::AuxNroSerie), n);
            if (!vb::Trim(item).isEmpty()) {
                if (item.contains(QChar(255))) {
                    lote_ = item.section(QChar(255), 0, 0);
                    serie_ = item.section(QChar(255), 1);
                }
                lote_ = u.AlinearCodigo(vb::Trim(lote_), 25);
                serie_ = u.AlinearCodigo(vb::Trim(serie_), 25);
                cantidadItem_ = 1.0;
                itemDeLista_ = true;
            }
        }
    }
    return true;
}

bool PosteoStock::leerItemDeLista(const LineaDeItems& l, int n, bool& omitir, bool& cantidadPropia) {
    auto& u = gUtil();
    lote_.clear();
    serie_.clear();
    const QString item = listaLotes_(g_.TextMatrix(l.fila, A::AuxNroLote), n);
    if (!vb::Trim(item).isEmpty()) {
        // The lot is what precedes CHR(255) (a lot-serial pair), split before it is aligned; a second
        // CHR(255) stays in the serial, which refuses it as an incoming lot refuses one.
        lote_ = u.AlinearCodigo(vb::Trim(item.section(QChar(255), 0, 0)), 25);
        if (!l.talle && item.contains(QChar(255))) serie_ = u.AlinearCodigo(vb::Trim(item.section(QChar(255), 1)), 25);
        if (!cantidadDeLista(l.fila, n, lote_, cantidadItem_)) return false;
        itemDeLista_ = true;
        cantidadPropia = true;
        omitir = cantidadItem_ == 0;
    } else if (l.talle) {
        omitir = true;   // a size line moves only the sizes it lists
    }
    return true;
}

bool PosteoStock::sentidoDeLaLinea(int fila, int n) {
    // A lot's own quantity moves the line's way: one of the opposite sign would bring in what the line
    // takes out (or the reverse) while the sum still matches.
    const Moneda linea = numeros_.Importe(A::Cantidad, g_.TextMatrix(fila, A::Cantidad));
    if ((cantidadItem_ < 0 ? -1 : 1) == linea.Signo()) return true;
    return rechazar(QStringLiteral("No se puede grabar el stock: en la ") + nombreLinea(fila) +
                    QStringLiteral(", el lote %1 tiene la cantidad %2 y la línea %3. Cada lote mueve "
                                   "el stock en el sentido de su línea: revise sus cantidades.")
                        .arg(vb::Trim(lote_).isEmpty() ? QStringLiteral("%1").arg(n) : vb::Trim(lote_),
                             vb::CStr(cantidadItem_), linea.ToString()));
}

bool PosteoStock::escribirItem(int fila, int cantidadFilas, bool& parcial) {
    ceder();
    if (cantidadItem_ < 0 && esOP_ && conSPNL_) {
        parcial = true;
        return true;
    }
    if (!armarFilaStock(fila)) return false;
    ceder();
    if (a_.MuestraCartel)
        gProgreso().Actualizar(QStringLiteral("Grabando Stock..."),
                               vb::Trim(g_.TextMatrix(fila, A::Articulo)) + QStringLiteral("  ") +
                                   g_.TextMatrix(fila, A::Descripcion),
                               QString::number(fila) + QStringLiteral(" de ") + QString::number(cantidadFilas - 1));
    return true;
}

bool PosteoStock::postearItems(int fila, int cantidadFilas, bool& parcial) {
    const LineaDeItems l = leerLineaDeItems(fila);
    // One unit per lot of the list, in list order; what the list does not cover is one row of its own
    // (with the fixed lot when there is one), so the line's quantity is posted exactly once.
    if (l.recibida && !l.talle && !l.serie && !l.perecedero && l.items > 1) return postearUnidadPorLote(fila);

    for (int n = 1;; ++n) {
        secuencia_ += 1;
        cantidadItem_ = numeros_.Doble(A::Cantidad, g_.TextMatrix(fila, A::Cantidad));
        itemDeLista_ = false;
        ceder();
        bool omitir = false;
        bool cantidadPropia = false;   // the item's quantity comes from the line's list of quantities
        if (!(l.recibida ? leerItemRecibido(l, n, omitir, cantidadPropia) : leerItemDeLista(l, n, omitir, cantidadPropia)))
            return false;
        if (cantidadPropia && !omitir && !(esOP_ && conSPNL_) && !sentidoDeLaLinea(fila, n)) return false;
        if (omitir) {
            secuencia_ -= 1;
        } else {
            if (!escribirItem(fila, cantidadFilas, parcial)) return false;
            if (parcial) return true;
        }
        if (!(n < l.items && l.items > 1)) break;
    }
    return true;
}

int PosteoStock::elegirTipoMov() const {
    const QString origen = gUtil().QuitarEspacios(tcOrigen_);
    auto tipo = [&](const char* t) { return Es(a_.tc, QString::fromLatin1(t)); };
    auto deOrigen = [&](const char* t) { return vb::IgualTexto(origen, QString::fromLatin1(t)); };
    if (tipo("IR") && deOrigen("OC")) return 5;
    if (tipo("RMC")) return 5;
    if (tipo("IR") && deOrigen("RM")) return 4;
    if (tipo("RM") && hayComodato_) return 2;
    if (tipo("RM") && vb::IgualTexto(lecturas_.Cfg(QStringLiteral("CuentaCtroDist")), cuentaMovimiento_)) return 3;
    if (tipo("RM")) return 1;
    return 0;
}

// One accounting entry for the whole voucher, each line booked once, numbered where it is written.
bool PosteoStock::agregarAsiento(int tipoMov) {
    QString motivo = motivo_;
    QString tc = a_.tc;
    QString suc = a_.SucNroLetra.mid(0, 4), nro = a_.SucNroLetra.mid(4, 8), letra = a_.SucNroLetra.mid(12, 1);
    bool esDebito = true;
    int secuencia = 1;
    // Bound, its lines are prepared once and kept instead of being rewritten and parsed on every posting.
    std::vector<FilaSql> lineas;
    const QString asiento =
        c_.GeneraAsientoStock(g_, motivo, tc, suc, nro, letra, a_.Fecha, esDebito, tipoMov, 0, secuencia, &maestro_,
                              FilasEnlazadas ? &lineas : nullptr, &lecturas_,
                              a_.GeneraSentenciaSQL ? &a_.LoteDelQueLlama : nullptr, claveCompra_);
    if (asiento.isEmpty() && lineas.empty()) return c_.FaltaAsiento().isEmpty();
    // A text runs later: an entry another save of the voucher booked meanwhile fails its batch instead of a second
    // entry (a caller that saves the voucher again removes the entry earlier in the batch).
    if (a_.GeneraSentenciaSQL && !asiento.isEmpty())
        Sentencias.push_back(SentenciaStock::Control(grabacion::SentenciaSinAsiento(tc, suc, nro, letra, claveCompra_)));
    if (!asiento.isEmpty()) Sentencias.push_back(asiento);
    for (FilaSql& f : lineas) Sentencias.emplace_back(Filas.Guardar(f, QStringLiteral("MV_ASIENTOS")));
    ceder();
    return true;
}

// ---- the operation ----

void ClsCmnCptes::ActualizaStock(FlexGrid& MSFlexGrid2, const QString& tc, const QString& SucNroLetra,
                                 const QString& IdComplemento, QString& Fecha, QString& IdDeposito,
                                 QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                                 QString& ComprobanteOrigen, bool EsTransferencia, QString& Cuenta,
                                 bool GeneraSentenciaSQL, QString& SQLTemp, bool& HayError, QString& IdTecnico,
                                 QString& LoteFijo, QString& Aduana, QString& LoteOrigen, int SignoRemota,
                                 bool MuestraCartel, QString& IdVendedor, double SecuenciaFija) {
    HayError = false;
    if (vb::Trim(gUnidadNegocio).isEmpty()) {
        ServicioMensajes::MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                                "Verifique si el usuario tiene asignado una unidad de negocio"),
                                 vb::vbCritical, QStringLiteral("Atencion!"));
        HayError = true;
        return;
    }

    PosteoStock::Argumentos args{tc,          SucNroLetra, IdComplemento,      Fecha,        IdDeposito,
                                 IdDepositoDestino, IdMotivoStock, TcOrigen, ComprobanteOrigen, EsTransferencia,
                                 Cuenta,      GeneraSentenciaSQL, IdTecnico, LoteFijo,     Aduana,
                                 LoteOrigen,  SignoRemota, MuestraCartel,      IdVendedor,   SecuenciaFija,
                                 GeneraSentenciaSQL ? SQLTemp : QString()};
    // Nothing the user does may start another posting or close the window while this one runs.
    BloqueoEntrada bloqueo;
    if (MuestraCartel) gProgreso().Abrir(QStringLiteral("Grabando Stock...."), false);

    // The texts this window handed over that this posting's batch does not hold have run or been dropped:
    // the numbers they held and no voucher used go back first, so that this posting takes them again.
    EjecutarPasos({{[&] { SoltarNumerosApartados(this, GeneraSentenciaSQL ? SQLTemp : QString()); }}},
                  SoloAlRegistro(QStringLiteral("SoltarNumerosApartados")));

    bool terminado = false;
    bool ajena = false;   // a caller's transaction is open around a direct posting
    std::unique_ptr<PosteoStock> hecho, intento;
    // A try that stopped gives back the PE number and the lot it reserved: a text's were reserved in a commit of
    // their own; a direct posting's went with its transaction.
    const auto devolverIntento = [&] {
        if (intento)
            for (const auto& [tipo, valor] : intento->Reservas()) {
                if (GeneraSentenciaSQL)
                    // The names bound above captured by copy: clang 14 takes no structured binding into a lambda.
                    EjecutarPasos({{[&, tipo = tipo, valor = valor] { DevolverNumeroComprobanteStock(tipo, valor); }}},
                                  SoloAlRegistro(QStringLiteral("DevolverNumeroComprobanteStock")));
                else
                    ApartarNumeroComprobanteStock(tipo, valor, nullptr);
            }
        intento.reset();
    };
    CeldasCambiadas cambios;
    const bool pasos = EjecutarPasosCpte(
        QStringLiteral("ActualizaStock"),
        {{[&] {
            terminado = false;
            // What a failed try left: its cells and its number.
            devolverIntento();
            cambios.Deshacer(MSFlexGrid2);
            ajena = !GeneraSentenciaSQL && gDatos().EnTransaccion();
            // A loaded voucher's own save found stored is the load's mark from now on.
            if (grabacion::Carga* carga = mCargas.Buscar(tc, SucNroLetra, PosteoStock::ProveedorNombrado(Cuenta, IdComplemento)))
                grabacion::Asentar(*carga);
            intento = std::make_unique<PosteoStock>(*this, MSFlexGrid2, args, cambios);
            PosteoStock* p = intento.get();
            std::unique_ptr<TransaccionDatos> tx;
            // Only a transaction of its own shows the posting committed data alone, as kept reads must be
            // (SQLite alone tells when they may be kept).
            const bool propia = !GeneraSentenciaSQL && gDatos().Motor() == MotorDatos::SQLite && !ajena;
            // Direct mode: the numbers it takes (entry, PE voucher) and every row are read and written
            // under one write lock, so the posting is whole or absent.
            if (!GeneraSentenciaSQL) tx = std::make_unique<TransaccionDatos>(gDatos());
            LecturasPosteo& lecturas = LecturasPosteo::DelProceso();
            lecturas.Iniciar(propia ? gDatos().MarcaDatos() : 0);
            const qint64 escritas = gDatos().MarcarCambios().totales;
            if (!p->Construir()) return;
            if (tx && !CorrerDirecto(*p, tc, SucNroLetra, tx, lecturas, escritas)) return;
            hecho = std::move(intento);
            terminado = true;
        }}},
        ModoPasos::Escritura);
    if (MuestraCartel) gProgreso().Cerrar();
    devolverIntento();

    if (!pasos || !terminado || !hecho) {
        // Nothing was written (a PE number reserved for a text went back): the grid goes back to what it held
        // too.
        cambios.Deshacer(MSFlexGrid2);
        HayError = true;
        return;
    }
    if (GeneraSentenciaSQL) {
        // Its checks of what the batch found go before the caller's own statements (which may rewrite the header).
        QString previas;
        for (const SentenciaStock& s : hecho->Sentencias) (s.previa ? previas : SQLTemp) += QLatin1Char('\r') + s.texto;
        if (!previas.isEmpty()) SQLTemp = previas + QLatin1Char('\r') + SQLTemp;
    }
    // A text's PE number and lot stay reserved for it until this window posts into another batch, or goes; a
    // direct posting's are used.
    for (const auto& [tipo, valor] : hecho->Reservas())
        ApartarNumeroComprobanteStock(tipo, valor, GeneraSentenciaSQL ? this : nullptr);
    // The mark it wrote over a loaded voucher: the load's own once its statements are committed: at once when the
    // posting committed them itself; a text's, or those of a direct posting inside its caller's transaction (which
    // may yet be undone), when this window posts the voucher again and finds it stored.
    if (grabacion::Carga* carga = hecho->CargaGuardada(); carga && !hecho->MarcaNueva().isEmpty()) {
        carga->escritas->append(hecho->MarcaNueva());
        if (GeneraSentenciaSQL || ajena) {
            carga->propias << hecho->MarcaNueva();
        } else {
            // Still read where the load read it: by the whole key, or in a file made before, the reservation row.
            carga->leida.conFila = true;
            carga->leida.titular = hecho->MarcaNueva();
            carga->leida.ingreso = false;
            carga->propias.clear();
        }
    }

    const auto& s = hecho->Salida();
    IdDeposito = s.IdDeposito;
    LoteFijo = s.LoteFijo;
    IdDepositoDestino = s.IdDepositoDestino;
    IdMotivoStock = s.IdMotivoStock;
    TcOrigen = s.TcOrigen;
    ComprobanteOrigen = s.ComprobanteOrigen;
}

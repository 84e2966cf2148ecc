// List price of an article and currency conversion of an amount (clsTotales).
#include "vouchers/totals/clsTotales.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/BuscaArticulo.h"
#include "framework/Cotizacion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/totals/ClasesPrecio.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

namespace {

const QString kTituloErrorCarga = QStringLiteral("Error de Carga!!!");
const QString kTituloAviso = QStringLiteral("Aviso al operador");

void MensajeClaseNoValida() {
    ServicioMensajes::MsgBox(
        QStringLiteral("La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo"),
        vb::vbOKOnly | vb::vbCritical, kTituloErrorCarga);
}

void MensajeArticuloInexistente() {
    ServicioMensajes::MsgBox(QStringLiteral("El Artículo informado no existe!!!"), vb::vbOKOnly | vb::vbCritical,
                             kTituloErrorCarga);
}

void MensajeCotizacionFaltante(const QString& moneda, const QString& fecha) {
    QString descripcion;
    try {
        descripcion = gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("TA_MONEDAS"), moneda,
                                                              QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO")));
    } catch (const std::exception&) {
        descripcion = moneda;
    }
    ServicioMensajes::MsgBox(QStringLiteral("No se ha informado la cotización de ") + descripcion +
                                 QStringLiteral(", para el dia ") + fecha +
                                 QStringLiteral(" por favor carguelo y vuelvalo a intentar!!!"),
                             vb::vbOKOnly | vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
}

// Closes the shared progress window when the program has one (a widget application).
void CerrarProgreso() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        gProgreso().Cerrar();
}

// A date read from a column or a text: ISO or the workstation's form, with or without a time of day.
// Nothing for a null, blank or unreadable value.
std::optional<QDate> FechaDe(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().isValid() ? std::optional<QDate>(valor.toDate()) : std::nullopt;
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().isValid() ? std::optional<QDate>(valor.toDateTime().date()) : std::nullopt;
    const QString texto = vb::Trim(valor.toString());
    if (texto.isEmpty())
        return std::nullopt;
    // A run prices every article at the same date text: it is read once (reading it asks the time zone).
    thread_local QString ultimoTexto;
    thread_local std::optional<QDate> ultimaFecha;
    if (texto == ultimoTexto)
        return ultimaFecha;
    std::optional<QDate> fecha;
    if (const auto f = vb::CDate(texto); f && f->date().isValid())
        fecha = f->date();
    ultimoTexto = texto;
    ultimaFecha = fecha;
    return fecha;
}

bool EsVacio(const QVariant& valor) {
    return !valor.isValid() || valor.isNull() || vb::Trim(gUtil().ValorCampo(valor)).isEmpty();
}

// A field of the row when the row has that column; null otherwise (the article master may lack the
// purchase conditions).
QVariant Campo(const Recordset& rs, const QString& nombre) {
    return rs.ExisteCampo(nombre) ? rs.Valor(nombre) : QVariant();
}

double Porcentaje(const Recordset& rs, const QString& nombre) {
    const QVariant v = Campo(rs, nombre);
    return v.isNull() ? 0.0 : gUtil().TextoADoble(gUtil().ValorCampo(v));
}

// The rate to take a price of currency `moneda` to the local currency on the day of `fecha`; nothing (after
// one message when `avisar`) when the currency is foreign and no usable rate is stored for that day.
std::optional<Moneda> TasaDeCambio(const QString& moneda, const QString& fecha, bool avisar) {
    if (const auto tasa = TasaAMonedaLocal(moneda, fecha))
        return tasa;
    if (avisar) {
        const auto f = vb::CDate(fecha);
        MensajeCotizacionFaltante(vb::Trim(moneda), f ? vb::FechaCorta(f->date()) : fecha);
    }
    return std::nullopt;
}

// The article-master row of a code through the framework's article lookup (article code first, read-only).
bool AbrirArticuloMaestro(QString& codigo, Recordset& rs) {
    BuscaArticulo(codigo, rs, true, false);
    return rs.HayFila();
}

// The article-master row of exactly that article code.
bool LeerArticulo(const QString& codigo, Recordset& rs) {
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS  with(nolock)  WHERE IDARTICULO = ?"),
                              {gUtil().AlinearCodigo(vb::Trim(codigo), 25)}, rs, 0, 1);
    return rs.HayFila();
}

}  // namespace

QString TextoFechaHora(const QDateTime& momento) {
    return vb::FechaCorta(momento.date()) + u' ' + momento.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// What one list price reads and fills, shared by its steps.
struct PrecioLista {
    clsTotales& t;
    qint16& clasePr;
    QString& codArticulo;
    bool& tieneIva;
    Moneda& precioConIva;
    const QString& idLista;
    const QString& tipoLista;
    double tasaIva;
    QString& fechaCpte;
    double porcRecargo;
    QString& codArtPro;
    Moneda& precioLista;
    bool esProveedores;
    FlexGrid* grilla;
    bool sinMensajeError;
    bool desdeMaestro;      // source: the article master
    bool reglaMaestro;      // VAT and missing-row rules of the master
    bool monedaLocalCpte;
    Moneda precio{};
    bool fin = false;       // the operation has returned
    // The list row read beforehand by the caller (null: the list has none); nothing: read here.
    std::optional<const Recordset*> leida{};
    Recordset propia{};                 // a row read here
    const Recordset* fila = &propia;    // the row the price and the conditions come from
    bool hayFila = false;
    bool exento = false;
    double tasa = 0;
    QString columna{};
    QString columnaMoneda{};
    bool condicionesVigentes = false;
};

// Stores `precio`, converted from `moneda` at the voucher date's rate; with no rate the article has no price
// (never a price of 0) and the operation returns. Without the voucher's day (the server's date could not
// be read, and the error service said so) no rate is looked for: a blank date would take the
// workstation's day.
void AMonedaLocal(PrecioLista& e, const QString& moneda, Moneda precio) {
    const auto tasaCambio = e.fechaCpte.isEmpty() ? std::nullopt
                                                  : TasaDeCambio(moneda, e.fechaCpte, e.t.mAvisarFaltaCotizacion);
    if (!tasaCambio) {
        e.precio = Moneda();
        e.t.mSinCotizacion = true;
        e.fin = true;
        return;
    }
    e.precio = precio * *tasaCambio;
}

void CompletarFecha(PrecioLista& e) {
    if (e.fechaCpte.isEmpty())
        e.fechaCpte = TextoFechaHora(FechaParaCotizacion());
}

void TerminarSinCodigo(PrecioLista& e) {
    if (vb::Trim(e.codArticulo).isEmpty())
        e.fin = true;
}

void LimpiarSalidas(PrecioLista& e) {
    e.codArtPro.clear();
    e.exento = false;
    e.tasa = e.tasaIva;   // 0: no rate, the price keeps its value
}

void ValidarClase(PrecioLista& e) {
    if (e.clasePr < 0 || e.clasePr > 8) {
        MensajeClaseNoValida();
        e.fin = true;
    }
}

// The master row; an offer price above 0 in it turns the class into the offer class.
void LeerFilaMaestro(PrecioLista& e) {
    e.fila = &e.propia;
    e.hayFila = AbrirArticuloMaestro(e.codArticulo, e.propia);
    if (e.hayFila && e.t.ClasePrecioOferta() != 0) {
        const QVariant oferta = e.fila->Valor(ColumnaPrecio(e.t.ClasePrecioOferta()));
        if (gUtil().TextoAImporte(gUtil().ValorCampo(oferta)).Signo() > 0)
            e.clasePr = e.t.ClasePrecioOferta();
    }
}

// The list row, with the provider's article code and the offer period.
void LeerFilaLista(PrecioLista& e) {
    if (e.leida) {
        e.fila = *e.leida ? *e.leida : &e.propia;
    } else {
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE "
                                                 "IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = ?"),
                                  {gUtil().AlinearCodigo(vb::Trim(e.codArticulo), 25),
                                   gUtil().AlinearCodigo(e.idLista, 4), e.tipoLista},
                                  e.propia, 0, 1);
        e.fila = &e.propia;
    }
    e.hayFila = e.fila->HayFila();
    if (!e.hayFila)
        return;
    e.codArtPro = gUtil().ValorCampo(e.fila->Valor(QStringLiteral("IDARTICULOPROVEEDOR")));
    // Offer period, compared day by day: an offer whose last day is the voucher's day applies. Without an
    // offer class configured the requested class stays (never the cost by accident).
    const auto desde = FechaDe(e.fila->Valor(QStringLiteral("fhofertadesde")));
    const QVariant hastaValor = e.fila->Valor(QStringLiteral("fhofertahasta"));
    const auto hasta = FechaDe(hastaValor);
    const auto fecha = FechaDe(e.fechaCpte);
    if (desde && fecha && *fecha >= *desde && (EsVacio(hastaValor) || (hasta && *fecha <= *hasta)) &&
        e.t.ClasePrecioOferta() != 0)
        e.clasePr = e.t.ClasePrecioOferta();
}

void LeerFila(PrecioLista& e) {
    if (e.desdeMaestro)
        LeerFilaMaestro(e);
    else
        LeerFilaLista(e);
}

void ElegirColumnasPrecio(PrecioLista& e) {
    e.columna = ColumnaPrecio(e.clasePr);
    e.columnaMoneda = e.desdeMaestro ? QStringLiteral("Moneda") : QStringLiteral("IdMoneda");
}

void LeerExento(PrecioLista& e) {
    if (!e.hayFila)
        return;
    const QVariant exento = e.fila->Valor(QStringLiteral("Exento"));
    e.exento = !exento.isNull() && gUtil().TextoADoble(gUtil().ValorCampo(exento)) != 0;
}

void LeerPrecio(PrecioLista& e) {
    if (e.hayFila)
        e.precio = gUtil().TextoAImporte(gUtil().ValorCampo(e.fila->Valor(e.columna)));
}

void ConvertirMonedaFila(PrecioLista& e) {
    if (!e.hayFila || !gUsaMultilesMonedas || !e.monedaLocalCpte)
        return;
    AMonedaLocal(e, gUtil().ValorCampo(e.fila->Valor(e.columnaMoneda)), e.precio);
}

void QuitarImpuestos(PrecioLista& e) {
    if (e.hayFila && e.t.PreciosFinales())
        e.precio -= gUtil().TextoAImporte(gUtil().ValorCampo(e.fila->Valor(QStringLiteral("Impuestos"))));
}

// The price read includes VAT: it is kept as the price with VAT and the VAT taken out.
void QuitarIvaIncluido(PrecioLista& e) {
    const Moneda sinIva = e.t.ImporteSinAlicIva(e.precio, e.tasa);
    e.precioConIva = e.precio;
    e.precio = sinIva;
    e.tieneIva = true;
}

void SinIvaIncluido(PrecioLista& e) {
    e.tieneIva = false;
    e.precioConIva = Moneda();
}

// A list row says whether its price includes VAT (never for the cost).
void SepararIvaLista(PrecioLista& e) {
    const QVariant coniva = e.fila->Valor(QStringLiteral("coniva"));
    const bool conIva = !coniva.isNull() && gUtil().TextoADoble(gUtil().ValorCampo(coniva)) != 0;
    if (e.clasePr != 0 && conIva)
        e.exento ? SinIvaIncluido(e) : QuitarIvaIncluido(e);
}

// Master prices include VAT by configuration.
void SepararIvaMaestro(PrecioLista& e) {
    const bool conIva = (e.clasePr == 2 && e.t.Clase2ConIVA()) ||
                        (!clsTotales::EsProgramaCompras() && e.t.MaestroArticuloConIVA() && !e.t.gDevolucionProveedor);
    if (!conIva || e.exento)
        SinIvaIncluido(e);
    else if (e.clasePr > 0)
        QuitarIvaIncluido(e);
}

void SepararIva(PrecioLista& e) {
    if (!e.hayFila)
        return;
    if (!e.reglaMaestro)
        SepararIvaLista(e);
    else
        SepararIvaMaestro(e);
}

// The article is not in the list: after one message the master's price is taken instead.
void TomarPrecioBase(PrecioLista& e) {
    CerrarProgreso();
    ServicioMensajes::MsgBox(QStringLiteral("El Artículo informado no existe en la lista de precios especificada, "
                                            "se tomaran los precios de la lista base"),
                             vb::vbOKOnly | vb::vbQuestion, kTituloAviso);
    const Moneda maestro = gUtil().TextoAImporte(gUtil().ValorCampo(e.fila->Valor(e.columna)));
    const Moneda precio = ImporteRedondeado(maestro, DecimalesMoneda::Configurados);
    const QString monedaMaestro = gUtil().ValorCampo(e.fila->Valor(QStringLiteral("Moneda")));
    if (gUsaMultilesMonedas && vb::Val(monedaMaestro) > 1 && e.monedaLocalCpte)
        AMonedaLocal(e, monedaMaestro, precio);
    else
        e.precio = precio;
}

void PrecioSinFila(PrecioLista& e) {
    if (e.hayFila)
        return;
    if (e.reglaMaestro) {
        MensajeArticuloInexistente();
        e.precio = Moneda();
        e.fin = true;
        return;
    }
    if (e.esProveedores && e.t.CompraSoloLoDeLista()) {
        e.precio = Moneda();
        if (!e.sinMensajeError)
            ServicioMensajes::MsgBox(
                QStringLiteral("El Artículo informado no existe en la lista de precios especificada"),
                vb::vbOKOnly | vb::vbQuestion, kTituloAviso);
        return;
    }
    e.fila = &e.propia;
    if (!LeerArticulo(e.codArticulo, e.propia)) {
        MensajeArticuloInexistente();
        e.precio = Moneda();
        return;
    }
    if (e.sinMensajeError) {
        e.precio = Moneda();
        return;
    }
    TomarPrecioBase(e);
}

bool ConCondiciones(const PrecioLista& e) {
    return e.esProveedores && !e.precio.EsCero() && e.fila->HayFila();
}

void GuardarPrecioLista(PrecioLista& e) {
    if (!e.esProveedores || e.precio.EsCero())
        return;
    e.precioLista = e.precio;
    if (e.t.CompraImporteListaBruto())
        e.fin = true;
}

// The price steps below work on a copy and store it at their end: a step that fails half way (error 6
// on a percentage) leaves the price as it was before it, so Retry starts again from there and Ignore
// leaves out the whole step, never part of it.
void DescuentosDeGrilla(PrecioLista& e) {
    if (!ConCondiciones(e) || !e.grilla)
        return;
    const int r = e.grilla->Row();
    Moneda precio = e.precio;
    for (int c = 47; c <= 49; ++c)
        precio -= e.t.ImportePorcentajeDto(precio, gUtil().TextoAImporte(e.grilla->TextMatrix(r, c)).ToDouble());
    e.precio = precio;
}

void VigenciaCondiciones(PrecioLista& e) {
    if (!ConCondiciones(e))
        return;
    const QVariant desdeValor = Campo(*e.fila, QStringLiteral("FhDtoDesde"));
    const QVariant hastaValor = Campo(*e.fila, QStringLiteral("FhDtoHasta"));
    const auto desde = FechaDe(desdeValor);
    const auto hasta = FechaDe(hastaValor);
    if (desde && hasta) {
        const QDate hoy = FechaServidor().date();
        e.condicionesVigentes = *hasta >= *desde && *desde <= hoy && *hasta >= hoy;
    } else {
        e.condicionesVigentes = EsVacio(desdeValor) && EsVacio(hastaValor);
    }
}

void DescuentosVigentes(PrecioLista& e) {
    if (!ConCondiciones(e) || !e.condicionesVigentes)
        return;
    Moneda precio = e.precio;
    for (const char* dto : {"Dto4", "Dto5", "Dto6"})
        precio -= e.t.ImportePorcentajeDto(precio, Porcentaje(*e.fila, QString::fromLatin1(dto)));
    e.precio = precio;
}

void DescuentosFijos(PrecioLista& e) {
    if (!ConCondiciones(e))
        return;
    Moneda precio = e.precio;
    for (const char* dto : {"Dto7", "Dto8", "Dto9"})
        precio -= e.t.ImportePorcentajeDto(precio, Porcentaje(*e.fila, QString::fromLatin1(dto)));
    e.precio = precio;
}

void RecargosDeLista(PrecioLista& e) {
    if (!ConCondiciones(e))
        return;
    Moneda precio = e.precio;
    for (const char* rec : {"Rec1", "Rec2", "Rec3"})
        precio = clsTotales::ConPorcentaje(precio, Porcentaje(*e.fila, QString::fromLatin1(rec)));
    e.precio = precio;
}

void CondicionesAGrilla(PrecioLista& e) {
    if (!ConCondiciones(e) || !e.grilla)
        return;
    const int r = e.grilla->Row();
    int c = 50;
    for (const char* nombre : {"Dto4", "Dto5", "Dto6", "Dto7", "Dto8", "Dto9", "Rec1", "Rec2", "Rec3"})
        e.grilla->TextMatrix(r, c++, vb::CStr(Porcentaje(*e.fila, QString::fromLatin1(nombre))));
}

void RecargoPedido(PrecioLista& e) {
    if (e.porcRecargo > 0) {
        // Both worked out before either is stored.
        const Moneda precio = e.precio + e.t.ImportePorcentajeDto(e.precio, e.porcRecargo);
        const Moneda conIva = e.precioConIva + e.t.ImportePorcentajeDto(e.precioConIva, e.porcRecargo);
        e.precio = precio;
        e.precioConIva = conIva;
    }
}

}  // namespace

Moneda clsTotales::ImporteLista(const QString& IdLista, qint16& ClasePr, QString& CodArticulo, bool& TieneIVA,
                                Moneda& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                                double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro,
                                Moneda& Precio_Lista, bool esproveedores, FlexGrid* MsFlexGrid, bool SinMensajeError) {
    return ImporteLista(std::nullopt, IdLista, ClasePr, CodArticulo, TieneIVA, PrecioConIVA, TipoLista, TasaIVA,
                        FechaCPte, MPorcRecargo, MonedaCpte, CodArtPro, Precio_Lista, esproveedores, MsFlexGrid,
                        SinMensajeError);
}

Moneda clsTotales::ImporteLista(std::optional<const Recordset*> Fila, const QString& IdLista, qint16& ClasePr,
                                QString& CodArticulo, bool& TieneIVA, Moneda& PrecioConIVA, const QString& TipoLista,
                                double TasaIVA, QString& FechaCPte, double MPorcRecargo, const QString& MonedaCpte,
                                QString& CodArtPro, Moneda& Precio_Lista, bool esproveedores, FlexGrid* MsFlexGrid,
                                bool SinMensajeError) {
    mSinCotizacion = false;
    PrecioLista e{.t = *this,
                  .clasePr = ClasePr,
                  .codArticulo = CodArticulo,
                  .tieneIva = TieneIVA,
                  .precioConIva = PrecioConIVA,
                  .idLista = IdLista,
                  .tipoLista = TipoLista,
                  .tasaIva = TasaIVA,
                  .fechaCpte = FechaCPte,
                  .porcRecargo = MPorcRecargo,
                  .codArtPro = CodArtPro,
                  .precioLista = Precio_Lista,
                  .esProveedores = esproveedores,
                  .grilla = MsFlexGrid,
                  .sinMensajeError = SinMensajeError,
                  .desdeMaestro = IdLista.isEmpty(),
                  .reglaMaestro = vb::Trim(IdLista).isEmpty(),
                  .monedaLocalCpte = vb::Val(MonedaCpte) <= 1,
                  .leida = IdLista.isEmpty() ? std::nullopt : Fila};

    std::vector<Paso> pasos;
    pasos.reserve(24);
    // Each step is wrapped once (a list is priced per article: the wrapping is part of its cost).
    auto paso = [&](void (*f)(PrecioLista&)) {
        pasos.push_back({[&e, f] {
            if (!e.fin)
                f(e);
        }});
    };
    paso(CompletarFecha);
    paso(TerminarSinCodigo);
    paso(LimpiarSalidas);
    paso(ValidarClase);
    // The row: article master or price list, and the offer rule.
    paso(LeerFila);
    paso(ElegirColumnasPrecio);
    // The row exists.
    paso(LeerExento);
    paso(LeerPrecio);
    paso(ConvertirMonedaFila);
    paso(QuitarImpuestos);
    paso(SepararIva);
    // The row does not exist.
    paso(PrecioSinFila);
    // Purchase conditions.
    paso(GuardarPrecioLista);
    paso(DescuentosDeGrilla);
    paso(VigenciaCondiciones);
    paso(DescuentosVigentes);
    paso(DescuentosFijos);
    paso(RecargosDeLista);
    paso(CondicionesAGrilla);
    // The caller's surcharge.
    paso(RecargoPedido);

    EjecutarPasos(pasos, gUtil().Servicio(QStringLiteral("ImporteLista")));
    return e.precio;
}

QString clsTotales::SqlFilasLista(int cantidad) {
    // The columns the steps above read (and the code, to tell the rows apart): a run reads many rows.
    return QStringLiteral("SELECT IDARTICULO, IDARTICULOPROVEEDOR, fhofertadesde, fhofertahasta, Exento, COSTO, "
                          "PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, IdMoneda, Impuestos, "
                          "coniva, FhDtoDesde, FhDtoHasta, Dto4, Dto5, Dto6, Dto7, Dto8, Dto9, Rec1, Rec2, Rec3 "
                          "FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE IDLISTA = ? AND TIPOLISTA = ? "
                          "AND IDARTICULO IN (%1)")
        .arg(AccesoDatos::MarcasParametros(cantidad));
}

Moneda clsTotales::ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda, ::Moneda& Cotizacion,
                                 qint32& IdCotizacion, QString& Fecha) {
    const QString codigo = vb::Trim(Moneda);
    if (codigo == u"1")
        Cotizacion = ::Moneda::DesdeEntero(1);
    const bool leerTasa = codigo != u"1" && Cotizacion == ::Moneda::DesdeEntero(-1);
    // The stored rate is the server's day's; when that cannot be had the error reaches the caller.
    if (vb::Trim(Fecha).isEmpty())
        Fecha = TextoFechaHora(leerTasa ? FechaParaCotizacion() : FechaServidor());
    if (!leerTasa)
        return Importe * Cotizacion;

    // The rate row of that day (rows may carry a time of day on some databases).
    const auto dia = FechaDe(Fecha);
    if (!dia)
        throw ErrorVB(vb::ErrTiposNoCoinciden, QStringLiteral("La fecha \"%1\" no es válida").arg(Fecha), 0,
                      QStringLiteral("ImporteMoneda"));
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION  with(nolock)  WHERE FECHA_HORA >= ? AND "
                                             "FECHA_HORA < ? ORDER BY FECHA_HORA"),
                              {*dia, dia->addDays(1)}, rs, 0, 1);
    if (rs.HayFila()) {
        // The column is looked up by name in the row read, never written into the statement.
        const QVariant tasa = rs.Valor(QStringLiteral("MONEDA") + Moneda);
        if (tasa.isNull())
            throw ErrorVB(vb::ErrTiposNoCoinciden,
                          QStringLiteral("La cotización de la moneda %1 no tiene valor").arg(codigo), 0,
                          QStringLiteral("ImporteMoneda"));
        Cotizacion = gUtil().TextoAImporte(gUtil().ValorCampo(tasa));
        if (Cotizacion.EsCero())
            Cotizacion = ::Moneda::DesdeEntero(1);
        IdCotizacion = gUtil().TextoAEntero(gUtil().ValorCampo(rs.Valor(QStringLiteral("ID"))));
        return Importe * Cotizacion;
    }
    IdCotizacion = 0;
    MensajeCotizacionFaltante(Moneda, Fecha);
    lHayError = true;
    return ::Moneda();
}

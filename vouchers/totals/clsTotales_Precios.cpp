// List price of an article and currency conversion of an amount (clsTotales).
#include "vouchers/totals/clsTotales.h"

#include "components/AccesoDatos.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/BuscaArticulo.h"
#include "framework/Cotizacion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Errores.h"
#include "platform/FlexGrid.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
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

Moneda clsTotales::ImporteLista(const QString& IdLista, qint16& ClasePr, QString& CodArticulo, bool& TieneIVA,
                                Moneda& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                                double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro,
                                Moneda& Precio_Lista, bool esproveedores, FlexGrid* MsFlexGrid, bool SinMensajeError) {
    Moneda precio;
    mSinCotizacion = false;
    bool fin = false;                                   // the operation has returned
    const bool desdeMaestro = IdLista.isEmpty();        // source: the article master
    const bool reglaMaestro = vb::Trim(IdLista).isEmpty();   // VAT and missing-row rules of the master
    const bool monedaLocalCpte = vb::Val(MonedaCpte) <= 1;
    Recordset fila;                                     // the row the price and the conditions come from
    bool hayFila = false;
    bool exento = false;
    double tasa = 0;
    QString columna;
    QString columnaMoneda;
    bool condicionesVigentes = false;

    std::vector<Paso> pasos;
    pasos.reserve(24);
    // Each step is wrapped once (a list is priced per article: the wrapping is part of its cost).
    auto paso = [&](auto f) {
        pasos.push_back({[&fin, f = std::move(f)] {
            if (!fin)
                f();
        }});
    };
    // Converts the price from `moneda` at the voucher date's rate; with no rate the article has no price
    // (never a price of 0) and the operation returns.
    auto aMonedaLocal = [&](const QString& moneda) {
        const auto tasaCambio = TasaDeCambio(moneda, FechaCPte, mAvisarFaltaCotizacion);
        if (!tasaCambio) {
            precio = Moneda();
            mSinCotizacion = true;
            fin = true;
            return;
        }
        precio = precio * *tasaCambio;
    };

    // 1-3. Date, empty code, outputs.
    paso([&] {
        if (FechaCPte.isEmpty())
            FechaCPte = TextoFechaHora(FechaServidor());
    });
    paso([&] {
        if (vb::Trim(CodArticulo).isEmpty())
            fin = true;
    });
    paso([&] {
        CodArtPro.clear();
        exento = false;
        tasa = TasaIVA;   // 0: no rate, the price keeps its value
    });
    // 4. Class check.
    paso([&] {
        if (ClasePr < 0 || ClasePr > 8) {
            MensajeClaseNoValida();
            fin = true;
        }
    });
    // 5-7. The row: article master or price list, and the offer rule.
    paso([&] {
        if (desdeMaestro) {
            hayFila = AbrirArticuloMaestro(CodArticulo, fila);
            if (hayFila && mClasePrecioOferta != 0) {
                const QVariant oferta = fila.Valor(ColumnaPrecio(mClasePrecioOferta));
                if (gUtil().TextoAImporte(gUtil().ValorCampo(oferta)).Signo() > 0)
                    ClasePr = mClasePrecioOferta;
            }
            return;
        }
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE "
                                                 "IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = ?"),
                                  {gUtil().AlinearCodigo(vb::Trim(CodArticulo), 25), gUtil().AlinearCodigo(IdLista, 4),
                                   TipoLista},
                                  fila, 0, 1);
        hayFila = fila.HayFila();
        if (!hayFila)
            return;
        CodArtPro = gUtil().ValorCampo(fila.Valor(QStringLiteral("IDARTICULOPROVEEDOR")));
        // Offer period, compared day by day: an offer whose last day is the voucher's day applies. Without an
        // offer class configured the requested class stays (never the cost by accident).
        const auto desde = FechaDe(fila.Valor(QStringLiteral("fhofertadesde")));
        const QVariant hastaValor = fila.Valor(QStringLiteral("fhofertahasta"));
        const auto hasta = FechaDe(hastaValor);
        const auto fecha = FechaDe(FechaCPte);
        if (desde && fecha && *fecha >= *desde && (EsVacio(hastaValor) || (hasta && *fecha <= *hasta)) &&
            mClasePrecioOferta != 0)
            ClasePr = mClasePrecioOferta;
    });
    // 8. Price column and currency column.
    paso([&] {
        columna = ColumnaPrecio(ClasePr);
        columnaMoneda = desdeMaestro ? QStringLiteral("Moneda") : QStringLiteral("IdMoneda");
    });
    // 9. The row exists.
    paso([&] {
        if (!hayFila)
            return;
        const QVariant e = fila.Valor(QStringLiteral("Exento"));
        exento = !e.isNull() && gUtil().TextoADoble(gUtil().ValorCampo(e)) != 0;
    });
    paso([&] {
        if (hayFila)
            precio = gUtil().TextoAImporte(gUtil().ValorCampo(fila.Valor(columna)));
    });
    paso([&] {
        if (!hayFila || !gUsaMultilesMonedas || !monedaLocalCpte)
            return;
        aMonedaLocal(gUtil().ValorCampo(fila.Valor(columnaMoneda)));
    });
    paso([&] {
        if (hayFila && mPreciosFinales)
            precio -= gUtil().TextoAImporte(gUtil().ValorCampo(fila.Valor(QStringLiteral("Impuestos"))));
    });
    paso([&] {
        if (!hayFila)
            return;
        if (!reglaMaestro) {
            const QVariant coniva = fila.Valor(QStringLiteral("coniva"));
            const bool conIva = !coniva.isNull() && gUtil().TextoADoble(gUtil().ValorCampo(coniva)) != 0;
            if (ClasePr != 0 && conIva) {
                if (!exento) {
                    PrecioConIVA = precio;
                    precio = ImporteSinAlicIva(precio, tasa);
                    TieneIVA = true;
                } else {
                    TieneIVA = false;
                    PrecioConIVA = Moneda();
                }
            }
            return;
        }
        const bool conIva = (ClasePr == 2 && mClase2ConIVA) ||
                            (!EsProgramaCompras() && mMaestroArticuloConIVA && !gDevolucionProveedor);
        if (conIva && !exento) {
            if (ClasePr > 0) {
                PrecioConIVA = precio;
                precio = ImporteSinAlicIva(precio, tasa);
                TieneIVA = true;
            }
        } else {
            TieneIVA = false;
            PrecioConIVA = Moneda();
        }
    });
    // 10. The row does not exist.
    paso([&] {
        if (hayFila)
            return;
        if (reglaMaestro) {
            MensajeArticuloInexistente();
            precio = Moneda();
            fin = true;
            return;
        }
        if (esproveedores && mCompraSoloLoDeLista) {
            precio = Moneda();
            if (!SinMensajeError)
                ServicioMensajes::MsgBox(
                    QStringLiteral("El Artículo informado no existe en la lista de precios especificada"),
                    vb::vbOKOnly | vb::vbQuestion, kTituloAviso);
            return;
        }
        if (!LeerArticulo(CodArticulo, fila)) {
            MensajeArticuloInexistente();
            precio = Moneda();
            return;
        }
        if (SinMensajeError) {
            precio = Moneda();
            return;
        }
        CerrarProgreso();
        ServicioMensajes::MsgBox(QStringLiteral("El Artículo informado no existe en la lista de precios especificada, "
                                                "se tomaran los precios de la lista base"),
                                 vb::vbOKOnly | vb::vbQuestion, kTituloAviso);
        const Moneda maestro = gUtil().TextoAImporte(gUtil().ValorCampo(fila.Valor(columna)));
        precio = gUtil().TextoAImporte(FmtMoneda(maestro, DecimalesMoneda::Configurados, true));
        const QString monedaMaestro = gUtil().ValorCampo(fila.Valor(QStringLiteral("Moneda")));
        if (gUsaMultilesMonedas && vb::Val(monedaMaestro) > 1 && monedaLocalCpte)
            aMonedaLocal(monedaMaestro);
    });
    // 11. Purchase conditions.
    auto conCondiciones = [&] { return esproveedores && !precio.EsCero() && fila.HayFila(); };
    paso([&] {
        if (!esproveedores || precio.EsCero())
            return;
        Precio_Lista = precio;
        if (mCompraImporteListaBruto)
            fin = true;
    });
    paso([&] {
        if (!conCondiciones() || !MsFlexGrid)
            return;
        const int r = MsFlexGrid->Row();
        for (int c = 47; c <= 49; ++c)
            precio -= ImportePorcentajeDto(precio, gUtil().TextoAImporte(MsFlexGrid->TextMatrix(r, c)).ToDouble());
    });
    paso([&] {
        if (!conCondiciones())
            return;
        const QVariant desdeValor = Campo(fila, QStringLiteral("FhDtoDesde"));
        const QVariant hastaValor = Campo(fila, QStringLiteral("FhDtoHasta"));
        const auto desde = FechaDe(desdeValor);
        const auto hasta = FechaDe(hastaValor);
        if (desde && hasta) {
            const QDate hoy = FechaServidor().date();
            condicionesVigentes = *hasta >= *desde && *desde <= hoy && *hasta >= hoy;
        } else {
            condicionesVigentes = EsVacio(desdeValor) && EsVacio(hastaValor);
        }
    });
    paso([&] {
        if (!conCondiciones() || !condicionesVigentes)
            return;
        for (const char* dto : {"Dto4", "Dto5", "Dto6"})
            precio -= ImportePorcentajeDto(precio, Porcentaje(fila, QString::fromLatin1(dto)));
    });
    paso([&] {
        if (!conCondiciones())
            return;
        for (const char* dto : {"Dto7", "Dto8", "Dto9"})
            precio -= ImportePorcentajeDto(precio, Porcentaje(fila, QString::fromLatin1(dto)));
    });
    paso([&] {
        if (!conCondiciones())
            return;
        for (const char* rec : {"Rec1", "Rec2", "Rec3"})
            precio = ConPorcentaje(precio, Porcentaje(fila, QString::fromLatin1(rec)));
    });
    paso([&] {
        if (!conCondiciones() || !MsFlexGrid)
            return;
        const int r = MsFlexGrid->Row();
        int c = 50;
        for (const char* nombre : {"Dto4", "Dto5", "Dto6", "Dto7", "Dto8", "Dto9", "Rec1", "Rec2", "Rec3"})
            MsFlexGrid->TextMatrix(r, c++, vb::CStr(Porcentaje(fila, QString::fromLatin1(nombre))));
    });
    // 12. The caller's surcharge.
    paso([&] {
        if (MPorcRecargo > 0) {
            precio += ImportePorcentajeDto(precio, MPorcRecargo);
            PrecioConIVA += ImportePorcentajeDto(PrecioConIVA, MPorcRecargo);
        }
    });

    EjecutarPasos(pasos, gUtil().Servicio(QStringLiteral("ImporteLista")));
    return precio;
}

Moneda clsTotales::ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda, ::Moneda& Cotizacion,
                                 qint32& IdCotizacion, QString& Fecha) {
    if (vb::Trim(Fecha).isEmpty())
        Fecha = TextoFechaHora(FechaServidor());
    const QString codigo = vb::Trim(Moneda);
    if (codigo == u"1")
        Cotizacion = ::Moneda::DesdeEntero(1);
    if (codigo == u"1" || Cotizacion != ::Moneda::DesdeEntero(-1))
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

// The stock accounting entry of a voucher: the grid's articles valued at quantity times unit cost,
// summed by their stock account, against the account of the stock motive (or the cost of goods sold).
// It writes nothing: it returns the MV_ASIENTOS statements for the caller to run.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/ConstructorSql.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ControlGrabacion.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"
#include "vouchers/stock/PosteoStock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace A = GrillaArticulos;

namespace {

const QString kTitulo = QStringLiteral("Aviso al Operador");

// The month of a movement date written ISO ("2026-12-14") or day first ("14/12/2026", "14/12/26").
int MesDeFecha(const QString& fecha) {
    static const QRegularExpression iso(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2}))"));
    static const QRegularExpression dmy(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2,4}))"));
    QDate d;
    if (auto m = iso.match(fecha); m.hasMatch()) d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (auto m2 = dmy.match(fecha); m2.hasMatch()) {
        int anio = m2.captured(3).toInt();
        if (m2.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
        d = QDate(anio, m2.captured(2).toInt(), m2.captured(1).toInt());
    }
    if (!d.isValid())
        throw ErrorVB(ErrNum::TipoNoCoincide, QStringLiteral("La fecha \"%1\" no es válida").arg(fecha), 0,
                      QStringLiteral("GeneraAsientoStock"));
    return d.month();
}

struct Linea {
    QString cuenta;
    Moneda importe;
    QString lado;
    int secuencia = 0;
};

using ImportesArticulos = std::vector<std::pair<QString, Moneda>>;
using SumasCuentas = std::map<QString, std::pair<QString, Moneda>>;   // account (upper) -> (account, sum)

// What every line of the entry shares.
struct DatosAsiento {
    QString cuentaCabecera, detalle, motivo, numero, tcAlineado, suc, nro, letra, fecha, periodo, tipoReg;
    QString tcOrigenCmv, cpteOrigenCmv;
    QString proveedor;   // a purchase's supplier, where the file keeps it: its lines carry it
    Moneda total;
    int mes = 0;
    int tipoMov = 0;
    qint32 soloRegistro = 0;
};

// The movement the entry is made for, as the caller of GeneraAsientoStock names it. The voucher's fields are
// the caller's own: a sale's cost entry makes them a "CMV" of its own number, which the caller reads back.
struct Movimiento {
    QString& motivo;
    QString& tc;
    QString& suc;
    QString& nro;
    QString& letra;
    bool& esDebito;       // the header's side
    const int tipoMov;
    int colCosto = A::CostoUnitario;   // the grid column of the unit cost
};

// Vouchers whose stock entry is not made here.
bool SinAsientoDeStock(const QString& tc, int TipoMov) {
    auto& u = gUtil();
    if (TipoMov != 99 && u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("FKFC"),
                                            QStringLiteral("FP"), QStringLiteral("NC"), QStringLiteral("NCP"),
                                            QStringLiteral("ND")}))
        return true;
    if (u.EstaEnLista(tc, {QStringLiteral("FCC"), QStringLiteral("FPC"), QStringLiteral("NCC"), QStringLiteral("NCCP"),
                           QStringLiteral("NDC")}))
        return true;
    return false;
}

// The motive, the header's side and the cost column of the movement. A sale's cost entry takes a number
// of type "CMV" of its own. False when the voucher has no entry.
// The voucher the cost entry comes from goes into `d`.
bool ElegirMotivoYLado(ClsCmnCptes& cptes, const FlexGrid& Grid, Movimiento& m, DatosAsiento& d,
                       LecturasPosteo* lecturas) {
    auto& u = gUtil();
    const bool dif = vb::IgualTexto(Grid.Name(), QStringLiteral("MSFlexGridDif"));
    auto motivoDe = [&](const char* clave) {
        const QString k = QString::fromLatin1(clave);
        m.motivo = lecturas ? lecturas->Cfg(k) : Cfg(k);
    };
    switch (m.tipoMov) {
    case 1: if (!dif) motivoDe("MotivoStockRemito"); m.esDebito = !dif; break;
    case 2: if (!dif) motivoDe("MotivoStockComodato"); m.esDebito = !dif; break;
    case 3: if (!dif) motivoDe("MotivoStockTransferencias"); m.esDebito = !dif; break;
    case 4: if (!dif) motivoDe("MotivoStockTransferencias"); m.esDebito = dif; break;
    case 5: if (!dif) motivoDe("MotivoStockRecepcionOC"); m.esDebito = dif; m.colCosto = A::AuxPrecioSinIVA; break;
    case 99: {
        if (u.EstaEnLista(m.tc, {QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC"), QStringLiteral("FP"),
                                 QStringLiteral("ND")}))
            m.esDebito = true;
        else if (u.EstaEnLista(m.tc, {QStringLiteral("NC"), QStringLiteral("NCFP")}))
            m.esDebito = false;
        else
            return false;
        d.tcOrigenCmv = NormalizarTipoCpte(m.tc);
        d.cpteOrigenCmv = m.suc + m.nro + m.letra;
        m.tc = QStringLiteral("CMV");
        bool modifica = false;
        Obtener_Nro_Comprobante(m.tc, m.suc, m.nro, m.letra, modifica, true, QString(), QString());
        break;
    }
    default:
        if (vb::IgualTexto(vb::Trim(m.tc), QStringLiteral("RMC"))) {
            if (!dif) motivoDe("MotivoStockRecepcionOC");
            m.esDebito = dif;
            m.colCosto = A::AuxPrecioSinIVA;
        } else if (u.EstaEnLista(m.tc, {QStringLiteral("IR"), QStringLiteral("AJP"), QStringLiteral("SI")})) {
            m.esDebito = false;
        } else if (u.EstaEnLista(m.tc, {QStringLiteral("VS"), QStringLiteral("AJN")})) {
            m.esDebito = true;
        } else {
            m.esDebito = cptes.ObtieneSignoComprobante(m.tc, false) != 1;
        }
    }
    return true;
}

// The header's account and description: the stock motive's account, or the cost of goods sold of the
// sale motive. Gives what is missing, "" when both were found.
QString CuentaDeCabecera(const QString& eMotivoStock, int TipoMov, QString& cuentaCabecera, QString& detalle,
                         LecturasPosteo* lecturas) {
    if (lecturas) {
        // Kept only when found with its account: what is missing is said again on every posting.
        QString falta;
        const QStringList r =
            lecturas
                ->Leer(QStringLiteral("Cabecera|%1|").arg(TipoMov == 99 ? 99 : 0) + eMotivoStock,
                       [&](bool& guardar) {
                           QString cuenta, texto;
                           falta = CuentaDeCabecera(eMotivoStock, TipoMov, cuenta, texto, nullptr);
                           guardar = falta.isEmpty();
                           return QVariant(QStringList{cuenta, texto});
                       })
                .toStringList();
        cuentaCabecera = r.value(0);
        detalle = r.value(1);
        return falta;
    }
    using namespace litstock;
    auto& u = gUtil();
    Recordset rs;
    const QString motivoLit = Codigo(eMotivoStock, 4);
    if (TipoMov != 99) {
        gDatos().ObtenerRecordset(
            QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") + motivoLit, rs);
        if (!rs.HayFila())
            return QStringLiteral("No se puede generar el asiento de stock: el motivo de stock \"") +
                   vb::Trim(eMotivoStock) + QStringLiteral("\" no existe.");
        cuentaCabecera = vb::Trim(u.ValorCampo(rs.Valor(0)));
        detalle = u.ValorCampo(rs.Valor(1));
        if (cuentaCabecera.isEmpty())
            return QStringLiteral("No se puede generar el asiento de stock: el motivo de stock \"") +
                   vb::Trim(eMotivoStock) + QStringLiteral("\" no tiene cuenta contable.");
    } else {
        gDatos().ObtenerRecordset(
            QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                           "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER JOIN "
                           "V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta "
                           "WHERE V_TA_MotivoVta.IdMotivoVta = ") +
                motivoLit,
            rs);
        if (!rs.HayFila())
            return QStringLiteral("No se puede generar el asiento de Costo de mercaderia: el motivo de venta \"") +
                   vb::Trim(eMotivoStock) + QStringLiteral("\" no existe.");
        cuentaCabecera = vb::Trim(u.ValorCampo(rs.Valor(2)));
        detalle = u.ValorCampo(rs.Valor(1));
        if (cuentaCabecera.isEmpty())
            return QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta");
    }
    return {};
}

// The entry number as SQL text. The number is read where the lines are written (the posting holds the
// write lock by then). Two vouchers of one instance whose statements are not run yet still get distinct
// numbers.
// `ultimoAsiento` and `claveUltimo`: the instance's last number and its month, period and record type.
QString NumeroDelAsiento(double& ultimoAsiento, QString& claveUltimo, const Movimiento& m, const DatosAsiento& d,
                         bool alCorrer) {
    using namespace litstock;
    const QString clave = QString::number(d.mes) + QLatin1Char('|') + d.periodo + QLatin1Char('|') + d.tipoReg;
    if (!alCorrer && (d.soloRegistro == 0 || d.soloRegistro == 1 || ultimoAsiento == 0)) {
        double n = ValidaTCRegistraciones(d.mes, d.periodo, d.tipoReg);
        if (d.soloRegistro == 0 && clave == claveUltimo && n <= ultimoAsiento) n = ultimoAsiento + 1;
        ultimoAsiento = n;
        claveUltimo = clave;
    }
    return alCorrer ? ExpresionNumeroAsiento(d.mes, d.periodo, d.tipoReg, m.tc, m.suc, m.nro, m.letra, d.proveedor)
                    : Texto(QString::number(static_cast<qlonglong>(ultimoAsiento)));
}

// Article amounts, one entry per article (codes compared as stored).
ImportesArticulos ImportesPorArticulo(FlexGrid& Grid, qint32 SoloRegistro, int colCosto) {
    auto& u = gUtil();
    ImportesArticulos articulos;
    QHash<QString, size_t> indice;
    const int desde = SoloRegistro != 0 ? SoloRegistro : 1;
    const int hasta = SoloRegistro != 0 ? SoloRegistro : Grid.Rows() - 1;
    NumerosDeCeldas numeros;
    for (int f = desde; f <= hasta; ++f) {
        const QString codigo = u.AlinearCodigo(Grid.TextMatrix(f, A::Articulo), 25);
        const Moneda importe =
            numeros.Importe(A::Cantidad, Grid.TextMatrix(f, A::Cantidad)) * numeros.Importe(colCosto, Grid.TextMatrix(f, colCosto));
        const QString k = codigo.toUpper();
        auto it = indice.constFind(k);
        if (it != indice.constEnd()) articulos[*it].second += importe;
        else {
            indice.insert(k, articulos.size());
            articulos.emplace_back(codigo, importe);
        }
    }
    return articulos;
}

// Sums by stock account, accounts in their order. `hayImporte`: some article has an amount.
SumasCuentas SumasPorCuenta(const ImportesArticulos& articulos, MaestroArticulos* maestroLeido, bool& hayImporte) {
    MaestroArticulos propio;
    MaestroArticulos& maestro = maestroLeido ? *maestroLeido : propio;
    QStringList codigos;
    for (const auto& a : articulos) codigos << a.first;
    maestro.Cargar(codigos);   // only the codes not read yet
    SumasCuentas sumas;
    hayImporte = false;
    for (const auto& [codigo, importe] : articulos) {
        if (!importe.EsCero()) hayImporte = true;
        const ArticuloDelPosteo* m = maestro.BuscarAlineado(codigo);
        if (!m || m->cuentaContable.isEmpty()) continue;
        auto& s = sumas[m->cuentaContable.toUpper()];
        if (s.first.isEmpty()) s.first = m->cuentaContable;
        s.second += importe;
    }
    return sumas;
}

// Lines. The header carries the total on its side (the other side when the total is negative), each
// account its sum on the other side (the header's when negative): debits always equal credits.
std::vector<Linea> LineasDelAsiento(const SumasCuentas& sumas, const QString& cuentaCabecera, bool EsDebito,
                                    int& Secuencia, Moneda& total) {
    for (const auto& [k, s] : sumas) total += s.second;
    const QString ladoCabecera = EsDebito ? QStringLiteral("D") : QStringLiteral("H");
    const QString ladoCuentas = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
    std::vector<Linea> lineas;
    int secuencia = Secuencia;
    if (!total.EsCero())
        lineas.push_back({cuentaCabecera, total.Abs(), total > Moneda() ? ladoCabecera : ladoCuentas, secuencia});
    for (const auto& [k, s] : sumas) {
        ++secuencia;
        if (s.second.EsCero()) continue;
        lineas.push_back({s.first, s.second.Abs(), s.second > Moneda() ? ladoCuentas : ladoCabecera, secuencia});
    }
    Secuencia = secuencia + 1;
    return lineas;
}

// The MV_ASIENTOS row of one line, its values typed: bound as they are, or written as the same literals.
FilaSql FilaDelAsiento(const Linea& l, const DatosAsiento& d, const ValorFila& ahora) {
    using namespace valfila;
    FilaSql f;
    f.Agregar(QStringLiteral("Cuenta"), Texto(l.cuenta));
    f.Agregar(QStringLiteral("Secuencia"), Texto(QString::number(l.secuencia)));
    f.Agregar(QStringLiteral("Mes_Operativo"), Texto(QString::number(d.mes)));
    f.Agregar(QStringLiteral("[Numero Asiento]"), d.numero);
    f.Agregar(QStringLiteral("Fecha"), Texto(d.fecha));
    f.Agregar(QStringLiteral("FechaSubDiario"), Texto(d.fecha));
    f.Agregar(QStringLiteral("Detalle"), Texto(d.detalle));
    f.Agregar(QStringLiteral("TC"), Texto(d.tcAlineado));
    f.Agregar(QStringLiteral("SUCURSAL"), Texto(d.suc));
    f.Agregar(QStringLiteral("NUMERO"), Texto(d.nro));
    f.Agregar(QStringLiteral("LETRA"), Texto(d.letra));
    f.Agregar(QStringLiteral("PERIODO"), Texto(d.periodo));
    f.Agregar(QStringLiteral("Tipo_Reg"), Texto(d.tipoReg));
    f.Agregar(QStringLiteral("[DEBE-HABER]"), Texto(l.lado));
    f.Agregar(QStringLiteral("FechaHora_Grabacion"), ahora);
    f.Agregar(QStringLiteral("USUARIO_LOGEADO"), Texto(gUsuario));
    f.Agregar(QStringLiteral("Importe"), Importe(l.importe));
    f.Agregar(QStringLiteral("Moneda"), Texto(QStringLiteral("   1")));
    f.Agregar(QStringLiteral("Cotizacion"), QStringLiteral("1"));
    f.Agregar(QStringLiteral("CABImporte"), Importe(d.total.Abs()));
    f.Agregar(QStringLiteral("CABCuenta"), Texto(d.cuentaCabecera));
    f.Agregar(QStringLiteral("CABNombre"), Texto(d.motivo));
    f.Agregar(QStringLiteral("Unegocio"),
              vb::IgualTexto(gUnidadNegocio, QStringLiteral("Null")) ? Nulo() : Texto(gUnidadNegocio));
    f.Agregar(QStringLiteral("IdCajas"), vb::Trim(gCaja).isEmpty() ? Nulo() : Codigo(gCaja, 4));
    if (d.tipoMov == 99) {
        f.Agregar(QStringLiteral("TC_ORIGEN"), Texto(d.tcOrigenCmv));
        f.Agregar(QStringLiteral("CPTE_ORIGEN"), Texto(d.cpteOrigenCmv));
    }
    if (!d.proveedor.isEmpty()) f.Agregar(QStringLiteral("CuentaCpte"), Texto(d.proveedor));
    return f;
}

// The statements of the lines: a line already stored for a single row adds to it; the others are
// inserted, as rows into `filas` when given, else as text.
QString SentenciasDelAsiento(const std::vector<Linea>& lineas, const DatosAsiento& d, std::vector<FilaSql>* filas) {
    using namespace litstock;
    const ValorFila ahora(AccesoDatos::ValorSql(QDateTime::currentDateTime(), MarcaSql::Fecha));
    QString resultado;
    for (const Linea& l : lineas) {
        if (d.soloRegistro != 0) {
            const QString condicion = QStringLiteral(" WHERE TC=") + Texto(d.tcAlineado) + QStringLiteral(" AND SUCURSAL=") +
                                      Texto(d.suc) + QStringLiteral(" AND NUMERO=") + Texto(d.nro) +
                                      QStringLiteral(" AND LETRA=") + Texto(d.letra) + QStringLiteral(" AND CUENTA=") +
                                      Texto(l.cuenta) + QStringLiteral(" AND [DEBE-HABER]=") + Texto(l.lado) +
                                      (d.proveedor.isEmpty() ? QString()
                                                             : QStringLiteral(" AND CuentaCpte=") + Texto(d.proveedor));
            Recordset ex;
            gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS with(nolock)") + condicion, ex);
            if (ex.HayFila()) {
                resultado += QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + Importe(l.importe) + condicion;
                continue;
            }
        }
        FilaSql f = FilaDelAsiento(l, d, ahora);
        if (filas) filas->push_back(std::move(f));
        else resultado += QStringLiteral("\r\n") + f.Insert(QStringLiteral("MV_ASIENTOS"));
    }
    return resultado;
}

}   // namespace

QString ClsCmnCptes::GeneraAsientoStock(FlexGrid& Grid, QString& eMotivoStock, QString& tc, QString& Suc, QString& Nro,
                                        QString& Letra, const QString& Fecha, bool& EsDebito, int TipoMov,
                                        qint32 SoloRegistro, int& Secuencia, MaestroArticulos* maestroLeido,
                                        std::vector<FilaSql>* filas, LecturasPosteo* lecturas,
                                        const QString* loteDelQueLlama, const QString& proveedor) {
    mFaltaAsiento.clear();
    if (!mAsientosXStock) return {};
    auto& u = gUtil();
    // Set-up the entry needs and does not find: said to the user and kept for the caller.
    auto falta = [&](const QString& texto) {
        mFaltaAsiento = texto;
        ServicioMensajes::MsgBox(texto, vb::vbInformation, kTitulo);
        return QString();
    };

    eMotivoStock = u.Reemplazar(eMotivoStock, QStringLiteral("'"), QString());
    if (SinAsientoDeStock(tc, TipoMov)) return {};

    Movimiento m{eMotivoStock, tc, Suc, Nro, Letra, EsDebito, TipoMov, A::CostoUnitario};
    DatosAsiento d;
    d.proveedor = grabacion::ClaveProveedor(proveedor);
    d.tipoMov = TipoMov;
    d.soloRegistro = SoloRegistro;
    if (!ElegirMotivoYLado(*this, Grid, m, d, lecturas)) return {};

    if (const QString sinCuenta = CuentaDeCabecera(eMotivoStock, TipoMov, d.cuentaCabecera, d.detalle, lecturas);
        !sinCuenta.isEmpty())
        return falta(sinCuenta);

    if (SoloRegistro == 0 && !(loteDelQueLlama && grabacion::QuitaAsiento(*loteDelQueLlama, tc, Suc, Nro, Letra))) {
        QString asiento;
        if (ExisteAsiento(tc, Suc, Nro, Letra, asiento, QString(), true, d.proveedor))
            return falta(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + asiento);
    }

    d.tipoReg = lecturas ? lecturas
                               ->Leer(QStringLiteral("TipoReg|") + tc,
                                      [&](bool& guardar) {
                                          const QString t = ObtieneTipoRegCont(tc);
                                          guardar = !t.isEmpty();
                                          return QVariant(t);
                                      })
                               .toString()
                         : ObtieneTipoRegCont(tc);
    if (d.tipoReg.isEmpty())
        return falta(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                                    "configuración y vuelva a intentarlo"));
    d.periodo = QString::number(gPeriodo);
    d.mes = MesDeFecha(Fecha);
    // Text that may run later, in the caller's batch, takes its number there: two vouchers built before
    // either runs never share one.
    const bool numeroAlCorrer = !filas && SoloRegistro == 0;
    d.numero = NumeroDelAsiento(mUltimoAsiento, mClaveUltimoAsiento, m, d, numeroAlCorrer);

    const ImportesArticulos articulos = ImportesPorArticulo(Grid, SoloRegistro, m.colCosto);
    if (articulos.empty()) return {};

    bool hayImporte = false;
    const SumasCuentas sumas = SumasPorCuenta(articulos, maestroLeido, hayImporte);
    if (sumas.empty()) {
        if (!hayImporte) return {};
        return falta(QStringLiteral("No se puede generar el asiento de stock: los artículos del comprobante no tienen "
                                    "cuenta contable."));
    }

    const std::vector<Linea> lineas = LineasDelAsiento(sumas, d.cuentaCabecera, EsDebito, Secuencia, d.total);

    d.tcAlineado = NormalizarTipoCpte(tc);
    d.motivo = eMotivoStock;
    d.suc = Suc;
    d.nro = Nro;
    d.letra = Letra;
    d.fecha = Fecha;
    return SentenciasDelAsiento(lineas, d, filas);
}

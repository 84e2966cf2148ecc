// The stock accounting entry of a voucher: the grid's articles valued at quantity times unit cost,
// summed by their stock account, against the account of the stock motive (or the cost of goods sold).
// It writes nothing: it returns the MV_ASIENTOS statements for the caller to run.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/ConstructorSql.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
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

}   // namespace

QString ClsCmnCptes::GeneraAsientoStock(FlexGrid& Grid, QString& eMotivoStock, QString& tc, QString& Suc, QString& Nro,
                                        QString& Letra, const QString& Fecha, bool& EsDebito, int TipoMov,
                                        qint32 SoloRegistro, int& Secuencia, MaestroArticulos* maestroLeido,
                                        std::vector<FilaSql>* filas) {
    using namespace litstock;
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
    if (TipoMov != 99 && u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("FKFC"),
                                            QStringLiteral("FP"), QStringLiteral("NC"), QStringLiteral("NCP"),
                                            QStringLiteral("ND")}))
        return {};
    if (u.EstaEnLista(tc, {QStringLiteral("FCC"), QStringLiteral("FPC"), QStringLiteral("NCC"), QStringLiteral("NCCP"),
                           QStringLiteral("NDC")}))
        return {};

    const bool dif = vb::IgualTexto(Grid.Name(), QStringLiteral("MSFlexGridDif"));
    int colCosto = A::CostoUnitario;
    auto motivoDe = [&](const char* clave) { eMotivoStock = Cfg(QString::fromLatin1(clave)); };
    QString tcOrigenCmv, cpteOrigenCmv;
    switch (TipoMov) {
    case 1: if (!dif) motivoDe("MotivoStockRemito"); EsDebito = !dif; break;
    case 2: if (!dif) motivoDe("MotivoStockComodato"); EsDebito = !dif; break;
    case 3: if (!dif) motivoDe("MotivoStockTransferencias"); EsDebito = !dif; break;
    case 4: if (!dif) motivoDe("MotivoStockTransferencias"); EsDebito = dif; break;
    case 5: if (!dif) motivoDe("MotivoStockRecepcionOC"); EsDebito = dif; colCosto = A::AuxPrecioSinIVA; break;
    case 99: {
        if (u.EstaEnLista(tc, {QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC"), QStringLiteral("FP"),
                               QStringLiteral("ND")}))
            EsDebito = true;
        else if (u.EstaEnLista(tc, {QStringLiteral("NC"), QStringLiteral("NCFP")}))
            EsDebito = false;
        else
            return {};
        tcOrigenCmv = NormalizarTipoCpte(tc);
        cpteOrigenCmv = Suc + Nro + Letra;
        tc = QStringLiteral("CMV");
        bool modifica = false;
        Obtener_Nro_Comprobante(tc, Suc, Nro, Letra, modifica, true, QString(), QString());
        break;
    }
    default:
        if (vb::IgualTexto(vb::Trim(tc), QStringLiteral("RMC"))) {
            if (!dif) motivoDe("MotivoStockRecepcionOC");
            EsDebito = dif;
            colCosto = A::AuxPrecioSinIVA;
        } else if (u.EstaEnLista(tc, {QStringLiteral("IR"), QStringLiteral("AJP"), QStringLiteral("SI")})) {
            EsDebito = false;
        } else if (u.EstaEnLista(tc, {QStringLiteral("VS"), QStringLiteral("AJN")})) {
            EsDebito = true;
        } else {
            EsDebito = ObtieneSignoComprobante(tc, false) != 1;
        }
    }

    // Header account and description.
    QString cuentaCabecera, detalle;
    Recordset rs;
    const QString motivoLit = Codigo(eMotivoStock, 4);
    if (TipoMov != 99) {
        gDatos().ObtenerRecordset(
            QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = ") + motivoLit, rs);
        if (!rs.HayFila())
            return falta(QStringLiteral("No se puede generar el asiento de stock: el motivo de stock \"") +
                         vb::Trim(eMotivoStock) + QStringLiteral("\" no existe."));
        cuentaCabecera = vb::Trim(u.ValorCampo(rs.Valor(0)));
        detalle = u.ValorCampo(rs.Valor(1));
        if (cuentaCabecera.isEmpty())
            return falta(QStringLiteral("No se puede generar el asiento de stock: el motivo de stock \"") +
                         vb::Trim(eMotivoStock) + QStringLiteral("\" no tiene cuenta contable."));
    } else {
        gDatos().ObtenerRecordset(
            QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                           "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER JOIN "
                           "V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta "
                           "WHERE V_TA_MotivoVta.IdMotivoVta = ") +
                motivoLit,
            rs);
        if (!rs.HayFila())
            return falta(QStringLiteral("No se puede generar el asiento de Costo de mercaderia: el motivo de venta \"") +
                         vb::Trim(eMotivoStock) + QStringLiteral("\" no existe."));
        cuentaCabecera = vb::Trim(u.ValorCampo(rs.Valor(2)));
        detalle = u.ValorCampo(rs.Valor(1));
        if (cuentaCabecera.isEmpty())
            return falta(QStringLiteral(
                "No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta"));
    }

    if (SoloRegistro == 0) {
        QString asiento;
        if (ExisteAsiento(tc, Suc, Nro, Letra, asiento, QString(), true))
            return falta(QStringLiteral("El comprobante ya ha Sido Cargado. Asiento ") + asiento);
    }

    const QString tipoReg = ObtieneTipoRegCont(tc);
    if (tipoReg.isEmpty())
        return falta(QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
                                    "configuración y vuelva a intentarlo"));
    const QString periodo = QString::number(gPeriodo);
    const int mes = MesDeFecha(Fecha);

    // The entry number is read where the lines are written (the posting holds the write lock by then).
    // Two vouchers of one instance whose statements are not run yet still get distinct numbers.
    const QString clave = QString::number(mes) + QLatin1Char('|') + periodo + QLatin1Char('|') + tipoReg;
    // Text that may run later, in the caller's batch, takes its number there: two vouchers built before
    // either runs never share one.
    const bool numeroAlCorrer = !filas && SoloRegistro == 0;
    if (!numeroAlCorrer && (SoloRegistro == 0 || SoloRegistro == 1 || mUltimoAsiento == 0)) {
        double n = ValidaTCRegistraciones(mes, periodo, tipoReg);
        if (SoloRegistro == 0 && clave == mClaveUltimoAsiento && n <= mUltimoAsiento) n = mUltimoAsiento + 1;
        mUltimoAsiento = n;
        mClaveUltimoAsiento = clave;
    }
    const QString numeroAsiento = numeroAlCorrer ? ExpresionNumeroAsiento(mes, periodo, tipoReg, tc, Suc, Nro, Letra)
                                                 : Texto(QString::number(static_cast<qlonglong>(mUltimoAsiento)));

    // Article amounts, one entry per article (codes compared as stored).
    std::vector<std::pair<QString, Moneda>> articulos;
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
    if (articulos.empty()) return {};

    // Sums by stock account, accounts in their order.
    MaestroArticulos propio;
    MaestroArticulos& maestro = maestroLeido ? *maestroLeido : propio;
    QStringList codigos;
    for (const auto& a : articulos) codigos << a.first;
    maestro.Cargar(codigos);   // only the codes not read yet
    std::map<QString, std::pair<QString, Moneda>> sumas;   // account (upper) -> (account, sum)
    bool hayImporte = false;
    for (const auto& [codigo, importe] : articulos) {
        if (!importe.EsCero()) hayImporte = true;
        const ArticuloDelPosteo* m = maestro.BuscarAlineado(codigo);
        if (!m || m->cuentaContable.isEmpty()) continue;
        auto& s = sumas[m->cuentaContable.toUpper()];
        if (s.first.isEmpty()) s.first = m->cuentaContable;
        s.second += importe;
    }
    if (sumas.empty()) {
        if (!hayImporte) return {};
        return falta(QStringLiteral("No se puede generar el asiento de stock: los artículos del comprobante no tienen "
                                    "cuenta contable."));
    }

    // Lines. The header carries the total on its side (the other side when the total is negative), each
    // account its sum on the other side (the header's when negative): debits always equal credits.
    Moneda total;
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

    const QString tcAlineado = NormalizarTipoCpte(tc);
    const QString ahora = AccesoDatos::ValorSql(QDateTime::currentDateTime(), MarcaSql::Fecha);
    QString resultado;
    for (const Linea& l : lineas) {
        const QString condicion = QStringLiteral(" WHERE TC=") + Texto(tcAlineado) + QStringLiteral(" AND SUCURSAL=") +
                                  Texto(Suc) + QStringLiteral(" AND NUMERO=") + Texto(Nro) + QStringLiteral(" AND LETRA=") +
                                  Texto(Letra) + QStringLiteral(" AND CUENTA=") + Texto(l.cuenta) +
                                  QStringLiteral(" AND [DEBE-HABER]=") + Texto(l.lado);
        if (SoloRegistro != 0) {
            Recordset ex;
            gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS with(nolock)") + condicion, ex);
            if (ex.HayFila()) {
                resultado += QStringLiteral("\r\nUPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ") + Importe(l.importe) + condicion;
                continue;
            }
        }
        FilaSql f;
        f.Agregar(QStringLiteral("Cuenta"), Texto(l.cuenta));
        f.Agregar(QStringLiteral("Secuencia"), Texto(QString::number(l.secuencia)));
        f.Agregar(QStringLiteral("Mes_Operativo"), Texto(QString::number(mes)));
        f.Agregar(QStringLiteral("[Numero Asiento]"), numeroAsiento);
        f.Agregar(QStringLiteral("Fecha"), Texto(Fecha));
        f.Agregar(QStringLiteral("FechaSubDiario"), Texto(Fecha));
        f.Agregar(QStringLiteral("Detalle"), Texto(detalle));
        f.Agregar(QStringLiteral("TC"), Texto(tcAlineado));
        f.Agregar(QStringLiteral("SUCURSAL"), Texto(Suc));
        f.Agregar(QStringLiteral("NUMERO"), Texto(Nro));
        f.Agregar(QStringLiteral("LETRA"), Texto(Letra));
        f.Agregar(QStringLiteral("PERIODO"), Texto(periodo));
        f.Agregar(QStringLiteral("Tipo_Reg"), Texto(tipoReg));
        f.Agregar(QStringLiteral("[DEBE-HABER]"), Texto(l.lado));
        f.Agregar(QStringLiteral("FechaHora_Grabacion"), ahora);
        f.Agregar(QStringLiteral("USUARIO_LOGEADO"), Texto(gUsuario));
        f.Agregar(QStringLiteral("Importe"), Importe(l.importe));
        f.Agregar(QStringLiteral("Moneda"), Texto(QStringLiteral("   1")));
        f.Agregar(QStringLiteral("Cotizacion"), QStringLiteral("1"));
        f.Agregar(QStringLiteral("CABImporte"), Importe(total.Abs()));
        f.Agregar(QStringLiteral("CABCuenta"), Texto(cuentaCabecera));
        f.Agregar(QStringLiteral("CABNombre"), Texto(eMotivoStock));
        f.Agregar(QStringLiteral("Unegocio"), vb::IgualTexto(gUnidadNegocio, QStringLiteral("Null"))
                                                  ? QStringLiteral("NULL")
                                                  : Texto(gUnidadNegocio));
        f.Agregar(QStringLiteral("IdCajas"), vb::Trim(gCaja).isEmpty() ? QStringLiteral("NULL") : Codigo(gCaja, 4));
        if (TipoMov == 99) {
            f.Agregar(QStringLiteral("TC_ORIGEN"), Texto(tcOrigenCmv));
            f.Agregar(QStringLiteral("CPTE_ORIGEN"), Texto(cpteOrigenCmv));
        }
        if (filas) filas->push_back(std::move(f));
        else resultado += QStringLiteral("\r\n") + f.Insert(QStringLiteral("MV_ASIENTOS"));
    }
    return resultado;
}

// Loading a stored voucher into the detail grids of a voucher being built, and the quantities of its
// article lines still to carry over.
//
// The load reads everything it needs first (configuration, the source's header and lines, the quantity
// views: one statement per table, inside one read transaction so every figure comes from one committed
// state), then writes the grids line by line. A failure the user answers by leaving puts the grids and
// the caller's values back as they were, so a half-loaded voucher can never be taken for a whole one.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "framework/Varios.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/CargaCpte.h"
#include "vouchers/detail/ArticulosCarga.h"
#include "vouchers/detail/CantidadesCarga.h"
#include "vouchers/detail/ConfigImpresionCpte.h"
#include "vouchers/detail/FilasCarga.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/detail/UnidadesGrilla.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <algorithm>
#include <optional>
#include <set>

// ---------------------------------------------------------------------------------------------
// Values handed back
// ---------------------------------------------------------------------------------------------

int FilaCampos::indice(const QString& nombre) const {
    for (size_t i = 0; i < nombres_.size(); ++i)
        if (vb::IgualTexto(nombres_[i], nombre)) return static_cast<int>(i);
    return -1;
}

QVariant FilaCampos::Valor(const QString& nombre) const {
    const int i = indice(nombre);
    if (i < 0)
        throw ErrorVB(3265, QStringLiteral("No se encontró el campo %1").arg(nombre), 0, QStringLiteral("FilaCampos"));
    return valores_[static_cast<size_t>(i)];
}

QString FilaCampos::Texto(const QString& nombre) const { return TextoDeValor(Valor(nombre)); }

namespace {

FilaCampos FilaActual(const Recordset& rs) {
    if (!rs.HayFila()) return {};
    std::vector<QString> nombres;
    std::vector<QVariant> valores;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        nombres.push_back(rs.Campo(i).Nombre);
        valores.push_back(rs.Valor(i));
    }
    return FilaCampos(std::move(nombres), std::move(valores));
}

bool Es(const QString& valor, const char* codigo) { return vb::IgualTexto(valor, QString::fromLatin1(codigo)); }

// ---- the caller's condition on task lines ----

const char* const kColumnasTareas[] = {
    "TC",          "IDCOMPROBANTE", "IdComplemento",   "CUENTA",          "ID",           "IdTarea",
    "Descripcion", "Horas",         "ValorHora",       "valorHora_S_Iva", "Total",        "descripcionadicional",
    "FechaEstInicio", "FechaEstFin", "FechaREALInicio", "FechaREALFin",   "IdTecnico",    "Prioridad",
    "Usuario",     "FHPRESENTACION", "FHEMISION",      "FhEntrega",       "NROEXP"};

QString CondicionTareasSql(const FiltroTareas& filtro, QVariantList& parametros) {
    using Op = CondicionTarea::Operador;
    QString sql;
    for (const CondicionTarea& c : filtro) {
        const char* columna = nullptr;
        for (const char* nombre : kColumnasTareas)
            if (vb::IgualTexto(vb::Trim(c.Columna), QString::fromLatin1(nombre))) columna = nombre;
        if (!columna)
            throw ErrorVB(5, QStringLiteral("La condición de tareas nombra una columna desconocida: %1").arg(c.Columna),
                          0, QStringLiteral("AsignarDatosComprobante"));
        sql += QStringLiteral(" AND ") + QString::fromLatin1(columna);
        switch (c.Op) {
        case Op::EsNulo: sql += QStringLiteral(" IS NULL"); continue;
        case Op::NoEsNulo: sql += QStringLiteral(" IS NOT NULL"); continue;
        case Op::Igual: sql += QStringLiteral(" = ?"); break;
        case Op::Distinto: sql += QStringLiteral(" <> ?"); break;
        case Op::Menor: sql += QStringLiteral(" < ?"); break;
        case Op::MenorOIgual: sql += QStringLiteral(" <= ?"); break;
        case Op::Mayor: sql += QStringLiteral(" > ?"); break;
        case Op::MayorOIgual: sql += QStringLiteral(" >= ?"); break;
        }
        parametros << c.Valor;
    }
    return sql;
}

// ---- grids put back when a load is abandoned ----

class CopiaGrilla {
public:
    explicit CopiaGrilla(FlexGrid& g) : g_(g), filas_(g.Rows()), columnas_(g.Cols()) {
        textos_.reserve(static_cast<size_t>(filas_) * static_cast<size_t>(columnas_));
        for (int r = 0; r < filas_; ++r)
            for (int c = 0; c < columnas_; ++c) textos_.push_back(g.TextMatrix(r, c));
    }
    void Restaurar() {
        g_.Rows(filas_);
        size_t i = 0;
        for (int r = 0; r < filas_; ++r)
            for (int c = 0; c < columnas_; ++c) g_.TextMatrix(r, c, textos_[i++]);
    }

private:
    FlexGrid& g_;
    int filas_, columnas_;
    std::vector<QString> textos_;
};

// Rows land at the grid's end: the first in the last row when its code cell is free, each later one in
// a row added for it; one empty row is added after the last. A line that could not be read leaves no
// gap. Cells not given keep their text. The rows the lines may need are added at once (growing a grid
// row by row costs more than the lines themselves); what is not used is cut off at the end.
class Relleno {
public:
    Relleno(FlexGrid& g, long previstas) : g_(g), filas_(g.Rows()), reservadas_(filas_ + previstas + 1) {
        libre_ = vb::Trim(g.TextMatrix(filas_ - 1, 0)).isEmpty();
    }
    int Fila() {
        if (!libre_) Agregar();
        libre_ = false;
        return filas_ - 1;
    }
    // The row the record that was not taken would have had stays empty, as a line limit leaves it.
    void Saltar() {
        if (!libre_) Agregar();
        libre_ = true;
    }
    void Terminar() {
        ++filas_;
        g_.Rows(filas_);
    }
    // A line folded into an earlier row takes no row; when it would have taken the free last row, that
    // row goes, as a written-then-removed row would.
    void Fusionada() {
        if (libre_) --filas_;
        libre_ = false;
    }

private:
    void Agregar() {
        ++filas_;
        if (g_.Rows() < filas_) g_.Rows(std::max(filas_, reservadas_));
    }
    FlexGrid& g_;
    int filas_;   // the grid's rows as the lines leave them
    int reservadas_;
    bool libre_ = true;
};

void Escribir(FlexGrid& g, int fila, const CeldasFila& celdas) {
    for (const auto& [columna, texto] : celdas) g.TextMatrix(fila, columna, texto);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pending quantity
// ---------------------------------------------------------------------------------------------

double ClsCmnCptes::CantRepartoPend(const QString& tc, const QString& SucNroLetra, const QString& IdArticulo) {
    const CantidadesPorArticulo pendientes = LeerPendientes(tc, SucNroLetra, IdArticulo);
    return pendientes.Valor(IdArticulo);
}

// ---------------------------------------------------------------------------------------------
// The load
// ---------------------------------------------------------------------------------------------

namespace {

// The source voucher as the load reads it: settings, header, lines and the quantity views, all read
// before any grid is touched.
class LecturaCarga {
public:
    LecturaCarga(const QString& tc, const QString& SucNroLetra, const QString& IdComplemento, bool Compras,
                 const QString& Proveedor, int IdRepartoRM, bool ConvertirMoneda, const FiltroTareas& WhrTareas,
                 const QString& CpteDestino, const QString& LetraDestino)
        : tc(tc), SucNroLetra(SucNroLetra), IdComplemento(IdComplemento), Compras(Compras), Proveedor(Proveedor),
          ConvertirMoneda(ConvertirMoneda), WhrTareas(WhrTareas), CpteDestino(CpteDestino),
          InvierteSigno(IdRepartoRM == -98), letra(LetraDestino),
          destinoFactura(Es(CpteDestino, "FC") || (Es(CpteDestino, "FP") && Es(tc, "NP"))),
          PrefijoTabla(Compras ? QStringLiteral("C_") : QStringLiteral("V_")), idReparto(IdRepartoRM) {}

    std::vector<Paso> Pasos() {
        return {
            {[this] { LeerConfiguracion(); }},
            {[this] { LeerLineasPorHoja(); }},
            {[this] { ArmarClave(); }},
            {[this] { AbrirLectura(); }},
            {[this] { LeerCabecera(); }},
            {[this] { LeerTareas(); }},
            {[this] { LeerArticulos(); }},
            {[this] { LeerObservaciones(); }},
            {[this] { LeerCantidades(); }},
            {[this] { PrepararArticulos(); }},
            {[this] { CerrarLectura(); }},
            {[this] { TomarReparto(); }},
        };
    }

    // The header read, as a save of the voucher checks it again.
    grabacion::Cabecera CabeceraLeida() const {
        grabacion::Cabecera c;
        c.leida = true;
        c.compras = Compras;
        if (Compras) c.cuenta = Proveedor;
        else c.complemento = clave.value(2).toLongLong();
        c.anulada = rsCpte.ExisteCampo(QStringLiteral("ANULADA")) &&
                    u.TextoADoble(u.ValorCampo(rsCpte.Valor(QStringLiteral("ANULADA")))) != 0;
        return c;
    }

    // The pages an order needs when it is invoiced, told to the operator.
    void AvisarHojas(ResultadoCarga& resultado, QString& nppCliente, QString& nppIDCpte) {
        const long lineas = rsInsumos.RecordCount();
        if (lineas == 0) return;
        if (Es(tc, "NP") && (Es(CpteDestino, "FC") || Es(CpteDestino, "FP")) && LineasPorHoja > 0 &&
            LineasPorHoja != 9999 && lineas > LineasPorHoja) {
            nppCliente = rsCpte.Texto(QStringLiteral("Cuenta"));
            nppIDCpte = rsCpte.Texto(QStringLiteral("IdComprobante"));
            resultado.Hojas = static_cast<int>(lineas / LineasPorHoja + (lineas % LineasPorHoja ? 1 : 0));
            ServicioMensajes::MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita %1 "
                                                    "Hojas (El sistema tiene configurado %2 por hoja)")
                                         .arg(resultado.Hojas)
                                         .arg(LineasPorHoja),
                                     vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
        }
    }

    AccesoDatos& datos = gDatos();
    Utilidades& u = gUtil();

    // The call.
    const QString& tc;
    const QString& SucNroLetra;
    const QString& IdComplemento;
    const bool Compras;
    const QString& Proveedor;
    const bool ConvertirMoneda;
    const FiltroTareas& WhrTareas;
    const QString& CpteDestino;

    // State of the run.
    bool DescargaStock = false, EntregaParcial = true, PorPallets = false;
    const bool InvierteSigno;
    int LineasPorHoja = 9999;
    QString letra;
    const bool destinoFactura;
    const QString PrefijoTabla;
    QString WhrCpte;
    QVariantList clave;
    bool EsCompras = false;
    Recordset rsCpte, rsTareas, rsInsumos, rsObserv;
    ReglaCantidad regla = ReglaCantidad::Ninguna;
    CantidadesPorArticulo pendientes, aplicadas;
    DatosArticulosCarga articulosLeidos;
    ConversionUnidadesGrilla unidades;
    ContextoArticulo ctx;
    std::optional<TransaccionDatos> lectura;
    int idReparto;

private:
    void LeerConfiguracion() {
        DescargaStock = CfgEsSi(QStringLiteral("DescargaStockRemitos"));
        EntregaParcial = ValorLogico(Cfg(QStringLiteral("EntregaParcialRemito")), true);
        PorPallets = CfgEsSi(QStringLiteral("FacturaNPPreparadas")) && Es(tc, "NP");
        // The letter an invoice takes by default is the one its page size is looked up with.
        if (destinoFactura && letra.isEmpty()) letra = QStringLiteral("A");
    }
    void LeerLineasPorHoja() { LineasPorHoja = LineasPorHojaConfiguradas(CpteDestino, letra).value_or(9999); }
    void ArmarClave() {
        WhrCpte = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?");
        clave = {NormalizarTipoCpte(tc), vb::Trim(SucNroLetra)};
        if (Compras) {
            WhrCpte += QStringLiteral(" AND CUENTA = ?");
            clave << Proveedor;
        } else {
            // The lookup hands back no complement for the types that do not show one (orders among them):
            // those are stored with complement 0.
            bool ok = vb::Trim(IdComplemento).isEmpty();
            const qlonglong complemento = ok ? 0 : vb::Trim(IdComplemento).toLongLong(&ok);
            if (!ok)
                throw ErrorVB(ErrNum::TipoNoCoincide,
                              QStringLiteral("El complemento del comprobante no es un número entero: %1")
                                  .arg(IdComplemento));
            WhrCpte += QStringLiteral(" AND IdComplemento = ?");
            clave << complemento;
        }
        const QVariant sistema = datos.BuscarValor(QStringLiteral("V_TA_CPTE"), NormalizarTipoCpte(tc),
                                                   QStringLiteral("SISTEMA"), QStringLiteral("Codigo"));
        EsCompras = vb::IgualTexto(vb::Trim(u.ValorCampo(sistema)), QStringLiteral("COMPRAS"));
    }
    void AbrirLectura() {
        if (!datos.EnTransaccion()) lectura.emplace(datos);
    }
    void LeerCabecera() {
        datos.ObtenerRecordset(QStringLiteral("SELECT * FROM ") + PrefijoTabla + QStringLiteral("MV_CPTE") +
                                   WhrCpte + QStringLiteral(" ORDER BY ID"),
                               clave, rsCpte);
    }
    void LeerTareas() {
        QVariantList p = clave;
        const QString condicion = CondicionTareasSql(WhrTareas, p);
        datos.ObtenerRecordset(QStringLiteral("SELECT * FROM ") + PrefijoTabla + QStringLiteral("MV_CPTETAREAS") +
                                   WhrCpte + condicion + QStringLiteral(" ORDER BY ID"),
                               p, rsTareas);
    }
    void LeerArticulos() {
        // An order invoiced carries only what is not yet prepared; a line never prepared (NULL) counts.
        QString sql = QStringLiteral("SELECT * FROM ") + PrefijoTabla + QStringLiteral("MV_CPTEINSUMOS") + WhrCpte;
        if (destinoFactura && Es(tc, "NP")) sql += QStringLiteral(" AND Cantidad > COALESCE(Cantidadpreparada, 0)");
        sql += PorPallets ? QStringLiteral(" ORDER BY PALLETS, ID") : QStringLiteral(" ORDER BY ID");
        datos.ObtenerRecordset(sql, clave, rsInsumos);
    }
    void LeerObservaciones() {
        datos.ObtenerRecordset(QStringLiteral("SELECT * FROM ") + PrefijoTabla + QStringLiteral("MV_CPTE_Observ") +
                                   WhrCpte + QStringLiteral(" AND TIPO_OBS = 'OC' ORDER BY ID"),
                               clave, rsObserv);
    }
    void LeerCantidades() {
        if (rsInsumos.RecordCount() == 0 || !rsCpte.HayFila()) return;
        regla = ReglaDeCantidad(tc, Compras, EntregaParcial, DescargaStock,
                                Compras ? QVariant() : rsCpte.Valor(QStringLiteral("IdReparto")));
        if (regla == ReglaCantidad::Pendiente) pendientes = LeerPendientes(tc, SucNroLetra);
        if (regla == ReglaCantidad::Aplicada) aplicadas = LeerAplicadas(SucNroLetra);
    }
    void PrepararArticulos() {
        if (rsInsumos.RecordCount() == 0 || !rsCpte.HayFila()) return;
        articulosLeidos.Leer(PrefijoTabla + QStringLiteral("MV_CPTEINSUMOS"), WhrCpte, clave,
                             !ConvertirMoneda && !EsCompras);
        unidades.Leer(QStringLiteral("SELECT IdArticulo FROM ") + PrefijoTabla +
                          QStringLiteral("MV_CPTEINSUMOS") + WhrCpte,
                      clave);
        ctx.tc = tc;
        ctx.SucNroLetra = SucNroLetra;
        ctx.EsCompras = EsCompras;
        ctx.InvierteSigno = InvierteSigno;
        ctx.PideDeposito = CfgEsSi(QStringLiteral("PideDepositoEnCptes"));
        ctx.EnComodato = u.ValorCampo(rsCpte.Valor(QStringLiteral("EnComodato"))) == QLatin1String("1");
        ctx.LetraB = Es(LetraComprobante(Cfg(QStringLiteral("CONDIVA")),
                                         u.ValorCampo(rsCpte.Valor(QStringLiteral("Condicioniva")))),
                        "B");
        ctx.Datos = &articulosLeidos;
    }
    void CerrarLectura() {
        if (lectura) lectura->Confirmar();
        lectura.reset();
    }
    void TomarReparto() {
        if (!EsCompras && rsCpte.HayFila())
            idReparto = vb::CInt(vb::Val(u.ValorCampo(rsCpte.Valor(QStringLiteral("IdReparto")))));
    }
};

// A grid not repainted while the lines land, as it was afterwards.
struct SinRepintar {
    FlexGrid& g;
    bool antes;
    explicit SinRepintar(FlexGrid& grilla) : g(grilla), antes(grilla.Redraw()) { g.Redraw(false); }
    ~SinRepintar() { g.Redraw(antes); }
};

// The source's lines written into the three grids, one step per line.
class EscrituraCarga {
public:
    EscrituraCarga(LecturaCarga& l, FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                   ResultadoCarga& resultado)
        : l(l), MSFlexGrid1(MSFlexGrid1), MSFlexGrid2(MSFlexGrid2), MSFlexGrid3(MSFlexGrid3), resultado(resultado),
          tomadas((l.LineasPorHoja > 0 && l.rsInsumos.RecordCount() > l.LineasPorHoja) ? l.LineasPorHoja
                                                                                       : l.rsInsumos.RecordCount()),
          fusion(MSFlexGrid2), fusiona(!l.EsCompras && gMaderera) {}

    std::vector<Paso> Pasos() {
        std::vector<Paso> filas;
        if (l.ConvertirMoneda)
            filas.push_back(
                {[this] { cotizacion = Moneda::DesdeTexto(vb::Trim(l.rsCpte.Texto(QStringLiteral("Cotizacion")))); }});
        AgregarTareas(filas);
        AgregarArticulos(filas);
        AgregarObservaciones(filas);
        return filas;
    }

private:
    // Task lines.
    void AgregarTareas(std::vector<Paso>& filas) {
        if (l.rsTareas.RecordCount() == 0) return;
        filas.push_back({[this] {
            separadorHora = Cfg(QStringLiteral("SeparadorHora"));
            tareas.emplace(MSFlexGrid1, l.rsTareas.RecordCount());
        }});
        for (long i = 1; i <= l.rsTareas.RecordCount(); ++i) filas.push_back({[this, i] { EscribirTarea(i); }});
        filas.push_back({[this] { tareas->Terminar(); }});
    }
    void EscribirTarea(long i) {
        l.rsTareas.SetAbsolutePosition(i);
        const CeldasFila celdas = CeldasTarea(l.rsTareas, l.Compras, cotizacion, separadorHora);
        Escribir(MSFlexGrid1, tareas->Fila(), celdas);
        ++resultado.LineasTareas;
    }

    // Article lines, at most one printed page of the destination.
    void AgregarArticulos(std::vector<Paso>& filas) {
        if (l.rsInsumos.RecordCount() == 0) return;
        filas.push_back({[this] { EmpezarArticulos(); }});
        for (long i = 1; i <= tomadas; ++i) filas.push_back({[this, i] { EscribirArticulo(i); }});
        filas.push_back({[this] { TerminarArticulos(); }});
    }
    void EmpezarArticulos() {
        campos.emplace(l.rsInsumos);
        registro.emplace(l.rsInsumos);
        l.ctx.Cotizacion = cotizacion;
        articulos.emplace(MSFlexGrid2, tomadas);
    }
    void EscribirArticulo(long i) {
        l.rsInsumos.SetAbsolutePosition(i);
        LineaArticulo linea = CantidadDeLinea(l.rsInsumos, *campos, l.regla, l.pendientes, l.aplicadas);
        const FilaArticulo fila = ArmarFilaArticulo(*registro, l.ctx, linea);
        if (fusiona && fusion.Fusionar(fila)) {
            articulos->Fusionada();
            // The merged row's sums need their units converted again, wherever it stands.
            convertir.insert(fusion.UltimaFusion());
            ultimaConvertida = fusion.UltimaFusion();
        } else {
            const int r = articulos->Fila();
            fila.Escribir(MSFlexGrid2, r);
            if (fusiona) fusion.Agregada(r);
            convertir.insert(r);
            ultimaConvertida = r;
        }
        // Only a line that is in the grid uses up its article's quantity.
        UsarCantidades(linea, l.pendientes, l.aplicadas);
        ++resultado.LineasArticulos;
    }
    void TerminarArticulos() {
        // Each row once, from its final cells: converting after every line would give the same.
        for (int r : convertir) l.unidades.Convertir(MSFlexGrid2, r);
        if (ultimaConvertida > 0) MSFlexGrid2.Row(ultimaConvertida);
        if (tomadas < l.rsInsumos.RecordCount()) articulos->Saltar();
        articulos->Terminar();
    }

    // Observations into the other concepts.
    void AgregarObservaciones(std::vector<Paso>& filas) {
        if (l.rsObserv.RecordCount() == 0) return;
        filas.push_back({[this] { observaciones.emplace(MSFlexGrid3, l.rsObserv.RecordCount()); }});
        for (long i = 1; i <= l.rsObserv.RecordCount(); ++i)
            filas.push_back({[this, i] { EscribirObservacion(i); }});
        filas.push_back({[this] { observaciones->Terminar(); }});
    }
    void EscribirObservacion(long i) {
        l.rsObserv.SetAbsolutePosition(i);
        const CeldasFila celdas = {
            {GrillaOtrosConceptos::Detalle, vb::Trim(l.rsObserv.Texto(QStringLiteral("Observacion")))},
            {GrillaOtrosConceptos::Importe, ImporteCargado(l.rsObserv, QStringLiteral("Importe"), cotizacion)},
            {GrillaOtrosConceptos::ImporteSinIva,
             ImporteCargado(l.rsObserv, QStringLiteral("Importe_S_IVA"), cotizacion)},
        };
        Escribir(MSFlexGrid3, observaciones->Fila(), celdas);
        ++resultado.LineasObservaciones;
    }

    LecturaCarga& l;
    FlexGrid& MSFlexGrid1;
    FlexGrid& MSFlexGrid2;
    FlexGrid& MSFlexGrid3;
    ResultadoCarga& resultado;
    std::optional<Moneda> cotizacion;
    std::optional<Relleno> tareas;
    QString separadorHora;
    std::optional<Relleno> articulos;
    const long tomadas;
    std::optional<CamposLinea> campos;
    std::optional<CamposRegistro> registro;
    FusionLineas fusion;
    std::set<int> convertir;
    int ultimaConvertida = -1;
    const bool fusiona;
    std::optional<Relleno> observaciones;
};

}  // namespace

ResultadoCarga ClsCmnCptes::AsignarDatosComprobante(const QString& tc, const QString& SucNroLetra,
                                                    const QString& IdComplemento, FlexGrid& MSFlexGrid1,
                                                    FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                                                    [[maybe_unused]] bool Inicializar, FilaCampos* LrcsCpte,
                                                    bool Compras, const QString& Proveedor, int& IdRepartoRM,
                                                    bool ConvertirMoneda, const FiltroTareas& WhrTareas,
                                                    const QString& CpteDestino, QString& LetraDestino) {
    const QString kProcedimiento = QStringLiteral("AsignarDatosComprobante");
    LecturaCarga fuente(tc, SucNroLetra, IdComplemento, Compras, Proveedor, IdRepartoRM, ConvertirMoneda, WhrTareas,
                        CpteDestino, LetraDestino);
    auto& u = fuente.u;
    ResultadoCarga resultado;

    // The components' service (it never loops unattended); the steps passed over make the load ConOmisiones.
    const ServicioError reportar = u.Servicio(kProcedimiento);
    int omitidos = 0;

    // Read before the voucher: a posting that comes in while it is read changes the mark this load keeps. A purchase's
    // mark is its supplier's.
    grabacion::Marca marca;
    if (!EjecutarPasos({{[&] { marca = grabacion::LeerMarca(tc, SucNroLetra, Compras ? Proveedor : QString()); }}},
                       reportar, kMaxReintentosPasos))
        return resultado;

    // ---- reading ----
    if (!EjecutarPasos(fuente.Pasos(), reportar, kMaxReintentosPasos, &omitidos)) return resultado;
    fuente.lectura.reset();
    // A voucher that is not there is the user's mistake, not a failure to report as an error.
    if (!fuente.rsCpte.HayFila()) {
        ServicioMensajes::MsgBox(QStringLiteral("No existe el comprobante %1 %2.")
                                     .arg(vb::Trim(tc), vb::Trim(SucNroLetra)),
                                 vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
        return resultado;
    }

    // ---- the pages an order needs ----
    QString nppCliente, nppIDCpte;
    const std::vector<Paso> hojas = {{[&] { fuente.AvisarHojas(resultado, nppCliente, nppIDCpte); }}};
    if (!EjecutarPasos(hojas, reportar, kMaxReintentosPasos, &omitidos)) return resultado;

    // ---- writing ----
    CopiaGrilla copiaTareas(MSFlexGrid1), copiaArticulos(MSFlexGrid2), copiaObserv(MSFlexGrid3);
    SinRepintar r1(MSFlexGrid1), r2(MSFlexGrid2), r3(MSFlexGrid3);
    EscrituraCarga escritura(fuente, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, resultado);
    if (!EjecutarPasos(escritura.Pasos(), reportar, kMaxReintentosPasos, &omitidos)) {
        copiaTareas.Restaurar();
        copiaArticulos.Restaurar();
        copiaObserv.Restaurar();
        resultado.LineasArticulos = resultado.LineasTareas = resultado.LineasObservaciones = 0;
        resultado.Hojas = 0;
        return resultado;
    }

    // A source without article lines leaves the members as they were.
    if (fuente.rsInsumos.RecordCount() > 0) {
        NPP_Cliente = nppCliente;
        NPP_IDCpte = nppIDCpte;
    }
    IdRepartoRM = fuente.idReparto;
    LetraDestino = fuente.letra;
    if (LrcsCpte) *LrcsCpte = FilaActual(fuente.rsCpte);
    resultado.LineasPorHoja = fuente.LineasPorHoja;
    resultado.Estado = omitidos > 0 ? EstadoCarga::ConOmisiones : EstadoCarga::Completa;
    mCargas.Recordar(tc, SucNroLetra, marca, fuente.CabeceraLeida());
    return resultado;
}

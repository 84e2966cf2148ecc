// Loading a stored voucher into the detail grids: the printed-page limit and its warning, the quantities
// still to carry over, observations and task lines, the header handed back, and what a failure leaves.
#include "ArnesComprobante.h"

#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"

#include <map>
#include <tuple>

namespace {

// Fixture for loading stored vouchers through Cptes().AsignarDatosComprobante. The helpers insert
// headers, lines and view rows straight into SQLite with types and article codes padded as they
// are stored. The grids are then reset and loaded, and the cells are read back.
class CargaComprobante : public ArnesComprobante {
protected:
    // The arguments of one load. The defaults are voucher NP 000100000001X, complement "0", bound
    // for an FC. `letra`, `idRepartoRM` and `cabecera` are checked after the call, because the
    // load writes into them.
    struct Carga {
        QString tc = "NP";
        QString numero = "000100000001X";
        QString destino = "FC";
        QString letra;
        int idRepartoRM = 0;
        bool compras = false;
        bool convertir = false;
        QString complemento = "0";
        FiltroTareas filtro;
        FilaCampos cabecera;
    };
    // Takes the Carga by non-const reference so the test can read back the letter, the IdReparto
    // and the header row that the load hands out. "P1" is the CUENTA that Cabecera writes for
    // purchase headers.
    ResultadoCarga Cargar(Carga& c) {
        return Cptes().AsignarDatosComprobante(c.tc, c.numero, c.complemento, Tareas(), Articulos(), OtrosConceptos(),
                                               true, &c.cabecera, c.compras, "P1", c.idRepartoRM, c.convertir,
                                               c.filtro, c.destino, c.letra);
    }
    // Codes as stored: types right-aligned to 4, articles to 25.
    static QString Tc(const QString& tc) { return tc.rightJustified(4, u' '); }
    // For example, "A" becomes 24 blanks followed by "A", the form that VT_ views and
    // MV_CPTEINSUMOS rows must hold for a match.
    static QString Art(const QString& a) { return a.rightJustified(25, u' '); }
    // "0001", then n zero-padded to 8 digits, then "X". For example, Numero(7) is "000100000007X".
    static QString Numero(int n) { return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')); }
    // A header of the sales ("V_") or purchases ("C_") tables; `reparto` is an SQL literal.
    void Cabecera(const QString& tc, const QString& numero, const QString& reparto, bool compras = false) {
        // Every header gets ID 1 and a Cotizacion of 2. That rate is why converted loads in these
        // tests double their amounts, for example 10.5 becoming 21.
        EjecutarSqlite(QStringLiteral("INSERT INTO %1MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, IdReparto, "
                                      "Cotizacion) VALUES ('%2', '%3', 0, '%4', 1, %5, 2)")
                           .arg(compras ? "C_" : "V_", Tc(tc), numero, compras ? "P1" : "C1", reparto));
    }
    // An article line; `cantidad` and `preparada` are SQL literals.
    void Linea(const QString& tc, const QString& numero, int id, const QString& articulo, const QString& cantidad,
               const QString& preparada = "NULL", int pallets = 0, bool compras = false) {
        // The first arg fills %1 to %4, and each later single arg fills the lowest % marker left.
        // So `id` fills both %5 markers, which makes Secuencia equal ID, `pallets` fills %6, and
        // the last three fill %7 to %9.
        EjecutarSqlite(QStringLiteral("INSERT INTO %1MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, "
                                      "PALLETS, Secuencia, IdArticulo, Descripcion, IdUnidad, Cantidad, "
                                      "Cantidadpreparada) VALUES ('%2', '%3', 0, '%4', %5, %6, %5, '%7', 'Articulo', 'UN', %8, %9)")
                           .arg(compras ? "C_" : "V_", Tc(tc), numero, compras ? "P1" : "C1")
                           .arg(id)
                           .arg(pallets)
                           .arg(Art(articulo), cantidad, preparada));
    }
    // n lines still to prepare (line 3 never prepared) plus one fully prepared, in PALLETS order opposite
    // to ID order.
    void LineasDePedido(const QString& tc, const QString& numero, int n) {
        // The recursive CTE yields i = 1..n. Each line gets PALLETS 100 - i, so ordering by
        // PALLETS puts An first. The article is 'A' || i right-aligned to 25 by substr(..., -25),
        // the quantity is 5 and 1 is prepared. The LISTO line, ID 1000, has all 5 prepared, so a
        // preparation filter drops it.
        EjecutarSqlite(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) "
                           "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, PALLETS, IdArticulo, "
                           "Cantidad, Cantidadpreparada) SELECT '%1', '%2', 0, i, 100 - i, "
                           "substr('                         ' || 'A' || i, -25), 5, "
                           "CASE WHEN i = 3 THEN NULL ELSE 1 END FROM n; "
                           "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, PALLETS, IdArticulo, "
                           "Cantidad, Cantidadpreparada) VALUES ('%1', '%2', 0, 1000, 1000, '%4', 5, 5)")
                           .arg(Tc(tc), numero)
                           .arg(n)
                           .arg(Art("LISTO")));
    }
    // Clear then Rows(2) leaves the header row and one empty line, the state each load starts
    // from.
    void LimpiarGrillas() {
        for (FlexGrid* g : {&Tareas(), &Articulos(), &OtrosConceptos()}) {
            g->Clear();
            g->Rows(2);
        }
    }
    // Starts at row 1 to skip the header. The trailing empty row is included, so expected lists
    // end with "".
    QStringList Columna(FlexGrid& g, int columna) {
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f) r << g.TextMatrix(f, columna);
        return r;
    }
    // Every cell of the grid, header row included, row by row.
    static std::vector<QStringList> Celdas(FlexGrid& g) {
        // Row 0 is included, so comparing snapshots also catches a load that rewrites the header
        // row.
        std::vector<QStringList> r;
        for (int f = 0; f < g.Rows(); ++f) {
            QStringList fila;
            for (int c = 0; c < g.Cols(); ++c) fila << g.TextMatrix(f, c);
            r.push_back(fila);
        }
        return r;
    }
};

// With 10 lines a sheet, 25 pending lines need 3 sheets and 20 need 2; exactly 10 fit one sheet
// and give no warning. With letter B the limit is 0, and with letter C there is no configuration,
// so all 25 load. Ordered by PALLETS, A25 (PALLETS 75) comes first.
TEST_F(CargaComprobante, LimiteDeLineasYAvisoDeHojas) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    const struct Caso {
        const char* nombre;
        const char* tc;
        int lineas;
        const char* destino;
        const char* letra;
        bool porPallets;
        int cargadas;
        const char* primera;
        int hojas;   // 0: no warning
    } casos[] = {
        {"25 lineas por PALLETS en hojas de 10", "NP", 25, "FC", "", true, 10, "A25", 3},
        {"25 lineas por ID", "NP", 25, "FC", "", false, 10, "A1", 3},
        {"20 lineas", "NP", 20, "FC", "", false, 10, "A1", 2},
        {"exactamente una hoja", "NP", 10, "FC", "", false, 10, "A1", 0},
        {"la misma factura FP", "NP", 25, "FP", "", false, 10, "A1", 3},
        {"hojas sin limite (0)", "NP", 25, "FC", "B", false, 25, "A1", 0},
        {"sin configuracion para la letra", "NP", 25, "FC", "C", false, 25, "A1", 0},
        {"remito: sin filtro de preparadas ni aviso", "RM", 12, "FC", "A", false, 10, "A1", 0},
    };
    // Each case gets its own voucher number, so lines inserted by earlier cases are not loaded
    // again.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared every case so that FacturaNPPreparadas is "SI" only in the PALLETS case.
        EjecutarSqlite("DELETE FROM TA_CONFIGURACION");
        if (c.porPallets) Configurar("FacturaNPPreparadas", "SI");
        const QString numero = Numero(++n);
        Cabecera(c.tc, numero, "NULL");
        LineasDePedido(c.tc, numero, c.lineas);
        LimpiarGrillas();
        ServicioMensajes::Guionizar();
        // Set to a marker so the test can tell whether the load wrote the field. With a warning it
        // becomes the header's CUENTA "C1"; without one it is cleared to "".
        Cptes().NPP_Cliente = "viejo";
        Carga carga;
        carga.tc = c.tc;
        carga.numero = numero;
        carga.destino = c.destino;
        carga.letra = c.letra;
        const ResultadoCarga r = Cargar(carga);
        ASSERT_TRUE(r);
        EXPECT_EQ(carga.letra, *c.letra ? QString(c.letra) : QString("A"));   // an invoice's empty letter is "A"
        EXPECT_EQ(r.LineasArticulos, c.cargadas);
        EXPECT_EQ(Articulos().TextMatrix(1, GrillaArticulos::Articulo), c.primera);
        // Loaded lines, then the empty row a cut leaves and the one every load adds.
        const bool cortada = c.cargadas < (QString(c.tc) == "RM" ? c.lineas + 1 : c.lineas);
        // Header + loaded lines + the row a cut leaves + the row every load adds. For example, NP
        // with 25 lines gives 1 + 10 + 1 + 1 = 13 rows.
        EXPECT_EQ(Articulos().Rows(), 1 + c.cargadas + 1 + (cortada ? 1 : 0));
        EXPECT_EQ(Articulos().TextMatrix(Articulos().Rows() - 1, 0), "");
        if (c.hojas) {
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_EQ(TextosMostrados()[0], QStringLiteral("Recuerde que para facturar este pedido completo necesita "
                                                           "%1 Hojas (El sistema tiene configurado 10 por hoja)")
                                                .arg(c.hojas));
            EXPECT_EQ(Mostrados()[0].titulo, "Aviso al operador");
            EXPECT_EQ(Cptes().NPP_Cliente, "C1");
            EXPECT_EQ(Cptes().NPP_IDCpte, numero);
        } else {
            EXPECT_TRUE(TextosMostrados().isEmpty());
            EXPECT_EQ(Cptes().NPP_Cliente, "");
            EXPECT_EQ(Cptes().NPP_IDCpte, "");
        }
        // A line never prepared (NULL) is still to invoice.
        if (c.cargadas >= 3 && !c.porPallets) {
            EXPECT_EQ(Articulos().TextMatrix(3, GrillaArticulos::Articulo), "A3");
        }
    }
}

// One row for one of three VT_ views, chosen by `vista`. Each row gives a quantity for an article
// of the case's voucher.
struct Vista {
    char vista;   // P ordered, E moved in stock, A applied
    const char* articulo;
    double cantidad;
};

// The quantity and prepared quantity are SQL literals, so "NULL" stores a null.
struct Lin {
    const char* articulo;
    const char* cantidad;
    const char* preparada;
};

// `claves` are TA_CONFIGURACION entries set for the case, and `reparto` is the header's IdReparto
// as an SQL literal. `idRepartoRM` is passed to the load; -98 gives the quantity its sign
// inverted, as in the expected -6.
struct CasoCantidad {
    const char* nombre;
    const char* tc;
    const char* reparto;
    std::vector<std::pair<const char*, const char*>> claves;
    bool compras;
    int idRepartoRM;
    std::vector<Lin> lineas;
    std::vector<Vista> vistas;
    std::vector<const char*> cargadas;   // the quantity cell of each line
};

// Worked cases. Ordered 10 less moved 4 leaves 6, and moved 12 leaves 0, never below. A pending 15
// is capped at the line's 10. Applied 2.5 of 8 leaves 5.5. Prepared 3 of 5 leaves 2, NULL leaves
// 5, and 7 leaves 0. Two lines of one article share the article's pending 12 - 4 = 8, so they get
// 6 and 2, with "a " matching "A". An applied 10 over two lines of 8 takes 8 from the first line
// and 2 from the second, giving 0 and 6.
TEST_F(CargaComprobante, CantidadesPendientesAplicadasYPreparadas) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    const std::vector<CasoCantidad> casos = {
        {"pedido en reparto: pendiente 6", "NP", "-1", {}, false, 0, {{"A", "10", "NULL"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"6"}},
        {"entregado de mas: nada pendiente", "NP", "-1", {}, false, 0, {{"A", "10", "NULL"}}, {{'P', "A", 10}, {'E', "A", 12}}, {"0"}},
        {"pendiente mayor que la linea", "NP", "-1", {}, false, 0, {{"A", "10", "NULL"}}, {{'P', "A", 15}}, {"10"}},
        {"linea devuelta de un remito", "RM", "-1", {}, false, 0, {{"A", "-3", "NULL"}}, {}, {"-3"}},
        {"aplicada a otros comprobantes", "NP", "5", {}, false, 0, {{"A", "8", "NULL"}}, {{'A', "A", 2.5}}, {"5.5"}},
        {"nunca aplicada", "NP", "5", {}, false, 0, {{"A", "8", "NULL"}}, {}, {"8"}},
        {"preparadas con descarga de stock", "NP", "0", {{"DescargaStockRemitos", "SI"}}, false, 0,
         {{"A", "5", "3"}, {"B", "5", "NULL"}, {"C", "5", "7"}}, {}, {"2", "5", "0"}},
        {"sin entrega parcial: preparadas", "NP", "0", {{"EntregaParcialRemito", "NO"}}, false, 0,
         {{"A", "5", "3"}}, {}, {"2"}},
        {"factura fuera de reparto: entera", "FC", "7", {}, false, 0, {{"A", "10", "3"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"10"}},
        {"factura en reparto", "FC", "-1", {}, false, 0, {{"A", "10", "NULL"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"6"}},
        {"otro tipo en reparto", "OT", "-1", {}, false, 0, {{"A", "10", "NULL"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"6"}},
        {"otro tipo en reparto con descarga de stock", "OT", "-1", {{"DescargaStockRemitos", "SI"}}, false, 0,
         {{"A", "10", "4"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"10"}},
        {"compras: siempre entera", "OC", "-1", {}, true, 0, {{"A", "10", "4"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"10"}},
        {"un articulo en dos lineas usa su pendiente una vez", "NP", "-1", {}, false, 0,
         {{"A", "6", "NULL"}, {"a ", "6", "NULL"}}, {{'P', "A", 12}, {'E', "A", 4}}, {"6", "2"}},
        {"un articulo en dos lineas usa su aplicada una vez", "NP", "5", {}, false, 0,
         {{"A", "8", "NULL"}, {"A", "8", "NULL"}}, {{'A', "A", 10}}, {"0", "6"}},
        {"signo invertido", "NP", "-1", {}, false, -98, {{"A", "10", "NULL"}}, {{'P', "A", 10}, {'E', "A", 4}}, {"-6"}},
        {"signo invertido sin resto", "NP", "5", {}, false, -98, {{"A", "3", "NULL"}}, {{'A', "A", 5}}, {"0"}},
        {"remito negativo con algo aplicado", "RM", "5", {}, false, 0, {{"A", "-5", "NULL"}}, {{'A', "A", 1}}, {"0"}},
        {"remito negativo sin aplicar", "RM", "5", {}, false, 0, {{"A", "-5", "NULL"}}, {}, {"-5"}},
        {"pedido negativo sin aplicar", "NP", "5", {}, false, 0, {{"A", "-5", "NULL"}}, {}, {"0"}},
    };
    int n = 100;
    for (const CasoCantidad& c : casos) {
        SCOPED_TRACE(c.nombre);
        EjecutarSqlite("DELETE FROM TA_CONFIGURACION");
        for (const auto& [clave, valor] : c.claves) Configurar(clave, valor);
        const QString numero = Numero(++n);
        // The header goes to the C_ tables when `compras` is set, so purchases read their own
        // tables.
        Cabecera(c.tc, numero, c.reparto, c.compras);
        int id = 0;
        for (const Lin& l : c.lineas) Linea(c.tc, numero, ++id, l.articulo, l.cantidad, l.preparada, 0, c.compras);
        for (const Vista& v : c.vistas) {
            // 'P' goes to the ordered view, 'E' to the stock view, and anything else to the
            // applied view.
            const char* vista = v.vista == 'P'   ? "VT_V_MV_CPTEINSUMOS_CONS2"
                                : v.vista == 'E' ? "VT_V_MV_Stock_Cons"
                                                 : "VT_V_MV_INSUMOS_APLICACION";
            // Each view takes four values in order: type, number, article and quantity, with type
            // and article padded as stored.
            EjecutarSqlite(QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3', '%4', %5)")
                               .arg(vista, Tc(c.tc), numero, Art(v.articulo))
                               .arg(v.cantidad));
        }
        LimpiarGrillas();
        Carga carga;
        carga.tc = c.tc;
        carga.numero = numero;
        // Every case loads for an RM, so only the source type, the header and the configuration
        // change the result.
        carga.destino = "RM";
        carga.compras = c.compras;
        carga.idRepartoRM = c.idRepartoRM;
        ASSERT_TRUE(Cargar(carga));
        QStringList esperadas;
        for (const char* e : c.cargadas) esperadas << e;
        esperadas << "";   // the empty row after the lines
        EXPECT_EQ(Columna(Articulos(), GrillaArticulos::Cantidad), esperadas);
    }

    // The pending quantity of one article alone: ordered less everything moved, never below 0.
    EjecutarSqlite("INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('  NP', '000100009999X', printf('%25s', 'Z'), 10), "
                   "('  NP', '000100009999X', printf('%25s', 'Y'), 1);"
                   "INSERT INTO VT_V_MV_Stock_Cons VALUES ('  NP', '000100009999X', printf('%25s', 'Z'), 2), "
                   "('  NP', '000100009999X', printf('%25s', 'z'), 2), ('  NP', '000100009999X', printf('%25s', 'Y'), 3)");
    // Blanks around the type and number still match, and the lowercase 'z' row counts for "Z": 10
    // - 2 - 2 = 6. For Y, 1 - 3 is clamped to 0; X has no rows, so it also gives 0.
    EXPECT_DOUBLE_EQ(Cptes().CantRepartoPend(" NP", "000100009999X ", "Z"), 6.0);
    EXPECT_DOUBLE_EQ(Cptes().CantRepartoPend("NP", "000100009999X", "Y"), 0.0);
    EXPECT_DOUBLE_EQ(Cptes().CantRepartoPend("NP", "000100009999X", "X"), 0.0);
}

TEST_F(CargaComprobante, ObservacionesTareasYCabecera) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    gCantidadDecimales = "2";
    const QString numero = Numero(1);
    Cabecera("FC", numero, "NULL");
    EjecutarSqlite(QStringLiteral(
        "INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, ID, TIPO_OBS, Observacion, Importe, "
        "Importe_S_IVA) VALUES ('  FC', '%1', 0, 1, 'OC', '  Flete  ', 10.5, 8.68), "
        "('  FC', '%1', 0, 2, 'XX', 'Interna', 1, 1);"
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IdComplemento, ID, IdTarea, Descripcion, Horas, ValorHora, "
        "valorHora_S_Iva, Total, IdTecnico, Usuario, Prioridad) VALUES "
        "('  FC', '%1', 0, 1, '  T1', 'Armado', 90, 10.5, 8.68, 31.5, 'O''Brien', 'ana', '3 alta'), "
        "('  FC', '%1', 0, 2, '  T2', 'Otro', 30, 1, 1, 1, 'X', 'eva', NULL)")
                       .arg(numero));
    // The typed task stays in row 1, and loaded tasks follow it, as the expected codes T9, T1
    // show.
    Tareas().TextMatrix(1, GrillaTareas::Codigo, "T9");   // a line the user was typing
    Carga c;
    c.tc = "FC";
    c.numero = numero;
    c.destino = "NC";
    c.convertir = true;
    c.idRepartoRM = 77;
    // The value carries a quote and the T2 task has technician "X", so only T1 passing shows the
    // filter compared the quoted value whole.
    c.filtro = {{"idtecnico", CondicionTarea::Operador::Igual, "O'Brien"}};
    const ResultadoCarga r = Cargar(c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.LineasObservaciones, 1);
    EXPECT_EQ(Columna(OtrosConceptos(), GrillaOtrosConceptos::Detalle), QStringList({"Flete", ""}));
    EXPECT_EQ(OtrosConceptos().TextMatrix(1, GrillaOtrosConceptos::Importe), FmtMoneda("21", -1));
    EXPECT_EQ(OtrosConceptos().TextMatrix(1, GrillaOtrosConceptos::ImporteSinIva), FmtMoneda("17.36", -1));
    EXPECT_EQ(Columna(Tareas(), GrillaTareas::Codigo), QStringList({"T9", "T1", ""}));
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::Cantidad), "01:30");
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::Importe), FmtMoneda("21", -1));
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::Total), FmtMoneda("63", -1));
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::Usuario), "ana");
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::Prioridad), "3");
    EXPECT_EQ(Tareas().TextMatrix(2, GrillaTareas::AuxIdTecnico), "O'Brien");
    // The header is the caller's own value; a null IdReparto comes back as 0.
    EXPECT_EQ(c.cabecera.Texto("cuenta"), "C1");
    EXPECT_EQ(c.cabecera.Texto("IDCOMPROBANTE"), numero);
    // 77 went in, and the header's null IdReparto overwrote it with 0.
    EXPECT_EQ(c.idRepartoRM, 0);
    // No transaction may stay open after a load, successful or not.
    EXPECT_FALSE(gDatos().EnTransaccion());

    // Purchases read the "C_" tables by supplier; the sales row of the same number is not read.
    Cabecera("OC", numero, "3", true);
    Linea("OC", numero, 1, "COMPRADO", "4", "NULL", 0, true);
    Cabecera("OC", numero, "3");
    Linea("OC", numero, 1, "VENDIDO", "4");
    LimpiarGrillas();
    Carga compra;
    compra.tc = "OC";
    compra.numero = numero;
    compra.compras = true;
    // The purchases load succeeds with this text, while the sales case further down abandons on a
    // non-numeric complement.
    compra.complemento = "no se usa";
    compra.idRepartoRM = 77;
    ASSERT_TRUE(Cargar(compra));
    EXPECT_EQ(Columna(Articulos(), GrillaArticulos::Articulo), QStringList({"COMPRADO", ""}));
    EXPECT_EQ(compra.idRepartoRM, 77);   // a purchases type hands back no IdReparto
}

// A load that fails leaves the grids and the caller's values as they were, unless the user chose to go
// on; a failure that keeps coming back is not retried for ever.
TEST_F(CargaComprobante, FallaDejaLasGrillasComoEstaban) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    const QString numero = Numero(1);
    Cabecera("NP", numero, "NULL");
    Linea("NP", numero, 1, "A1", "2");
    Linea("NP", numero, 2, "A2", "NULL");   // no quantity: the line cannot be read
    Linea("NP", numero, 3, "A3", "4");
    // `respuestas` are queued answers to the message boxes. `codigos` is column 0 of the articles
    // grid after the load, including the trailing empty row.
    const struct Caso {
        const char* nombre;
        std::deque<int> respuestas;
        FiltroTareas filtro;
        const char* complemento;
        EstadoCarga estado;
        QStringList codigos;
    } casos[] = {
        {"abandonar", {vb::vbAbort}, {}, "0", EstadoCarga::Abandonada, {"MIO", ""}},
        {"reintentar sin fin", {vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry},
         {}, "0", EstadoCarga::Abandonada, {"MIO", ""}},
        {"seguir sin la linea", {vb::vbIgnore}, {}, "0", EstadoCarga::ConOmisiones, {"MIO", "A1", "A3", ""}},
        {"columna desconocida en la condicion", {vb::vbAbort},
         {{"IdTarea = IdTarea OR 1", CondicionTarea::Operador::Igual, "x"}}, "0", EstadoCarga::Abandonada, {"MIO", ""}},
        {"complemento que no es un numero", {vb::vbAbort}, {}, "0 OR 1 = 1", EstadoCarga::Abandonada, {"MIO", ""}},
    };
    // What going on without the unreadable line must leave: the same as a voucher that never had it.
    // (the same number under complement 1, so every cell may agree).
    EjecutarSqlite(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID) "
                                  "VALUES ('  NP', '%1', 1, 'C1', 2);"
                                  "CREATE TEMP TABLE lineas AS SELECT * FROM V_MV_CPTEINSUMOS WHERE ID <> 2;"
                                  "UPDATE lineas SET IdComplemento = 1;"
                                  "INSERT INTO V_MV_CPTEINSUMOS SELECT * FROM lineas")
                       .arg(numero));
    // A line the user was typing, spread over several cells, in each grid.
    auto Escrito = [&] {
        // Each case starts from this same half-typed state, so `antes` is valid for all of them.
        LimpiarGrillas();
        Articulos().TextMatrix(1, GrillaArticulos::Articulo, "MIO");
        Articulos().TextMatrix(1, GrillaArticulos::Cantidad, "7");
        Articulos().TextMatrix(1, GrillaArticulos::AuxNroLote, "|L|");
        // and a line begun without its code yet: the load writes its first line there.
        Articulos().Rows(3);
        Articulos().TextMatrix(2, GrillaArticulos::Cantidad, "9");
        Articulos().TextMatrix(2, GrillaArticulos::AuxNroLote, "|M|");
        Articulos().TextMatrix(2, GrillaArticulos::UsaCantidadUdBase, "-1");
        Tareas().TextMatrix(1, GrillaTareas::Codigo, "T");
        OtrosConceptos().TextMatrix(1, GrillaOtrosConceptos::Detalle, "Flete");
    };
    Escrito();
    // Snapshot of every cell before any failing load, the state an abandoned load must restore.
    const auto antes = std::make_tuple(Celdas(Tareas()), Celdas(Articulos()), Celdas(OtrosConceptos()));
    {
        Carga referencia;
        referencia.numero = numero;
        referencia.complemento = "1";
        referencia.destino = "NC";
        ASSERT_TRUE(Cargar(referencia));
    }
    const auto sinLaLinea = std::make_tuple(Celdas(Tareas()), Celdas(Articulos()), Celdas(OtrosConceptos()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escrito();
        // Reset each case so the abandoned branch can check the field was left alone.
        Cptes().NPP_Cliente = "viejo";
        Responder(c.respuestas);
        Carga carga;
        carga.numero = numero;
        carga.destino = "NC";   // no preparation filter: the line without quantity is read
        // 33 is a marker: an abandoned load must hand it back unchanged.
        carga.idRepartoRM = 33;
        carga.filtro = c.filtro;
        carga.complemento = c.complemento;
        const ResultadoCarga r = Cargar(carga);
        EXPECT_EQ(r.Estado, c.estado);
        EXPECT_EQ(Columna(Articulos(), GrillaArticulos::Articulo), c.codigos);
        const auto despues = std::make_tuple(Celdas(Tareas()), Celdas(Articulos()), Celdas(OtrosConceptos()));
        // Skipping must match the reference load, and every other outcome must match the untouched
        // snapshot.
        EXPECT_EQ(despues, c.estado == EstadoCarga::ConOmisiones ? sinLaLinea : antes);
        // Seven queued retries, yet at most one box plus the retries allowed without a person are
        // shown, so the retry loop ends on its own.
        EXPECT_LE(Mostrados().size(), 1u + Utilidades::kMaxReintentosSinPersona);
        EXPECT_FALSE(gDatos().EnTransaccion());
        if (c.estado == EstadoCarga::Abandonada) {
            EXPECT_EQ(carga.idRepartoRM, 33);
            EXPECT_EQ(carga.letra, "");
            EXPECT_EQ(Cptes().NPP_Cliente, "viejo");
            EXPECT_TRUE(carga.cabecera.Vacia());
        }
    }
}

// A line left out after a failure takes nothing of its article's pending quantity, however often it was
// tried; the line after it gets what is still pending.
TEST_F(CargaComprobante, LineaOmitidaNoUsaElPendiente) {
    // The first line's Importe is text, so converting it at rate 2 fails. Article A has 10
    // pending. The skipped line must take none of it, so the second line gets its full 6 rather
    // than 10 - 6 = 4, after any number of retries.
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    const QString numero = Numero(1);
    Cabecera("NP", numero, "-1");
    // Converted at the header's rate: the first line's price is no amount, so its row cannot be built.
    EjecutarSqlite(QStringLiteral(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, Secuencia, IdArticulo, Cantidad, "
        "Importe, Importe_S_IVA, Costo, Impuestos, iTC, Total) VALUES "
        "('  NP', '%1', 0, 1, 1, '%2', 6, 'no es importe', 1, 1, 0, 0, 6), "
        "('  NP', '%1', 0, 2, 2, '%2', 6, 1, 1, 1, 0, 0, 6);"
        "INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('  NP', '%1', '%2', 10)")
                       .arg(numero, Art("A")));
    const struct Caso {
        const char* nombre;
        std::deque<int> respuestas;
    } casos[] = {
        {"seguir", {vb::vbIgnore}},
        {"reintentar y seguir", {vb::vbRetry, vb::vbIgnore}},
        {"reintentar dos veces y seguir", {vb::vbRetry, vb::vbRetry, vb::vbIgnore}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LimpiarGrillas();
        Responder(c.respuestas);
        Carga carga;
        carga.numero = numero;
        carga.destino = "RM";
        carga.convertir = true;
        const ResultadoCarga r = Cargar(carga);
        EXPECT_EQ(r.Estado, EstadoCarga::ConOmisiones);
        // Only the second line counts as loaded, and its AuxSecuenciaOrigen is 2.
        EXPECT_EQ(r.LineasArticulos, 1);
        EXPECT_EQ(Columna(Articulos(), GrillaArticulos::Cantidad), QStringList({"6", ""}));
        EXPECT_EQ(Columna(Articulos(), GrillaArticulos::AuxSecuenciaOrigen), QStringList({"2", ""}));
    }
}

// A voucher that is not stored is said so plainly; the grids and the caller's values stay as they were.
TEST_F(CargaComprobante, ComprobanteQueNoExiste) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    const struct Caso {
        const char* nombre;
        const char* tc;
        bool compras;
        bool conLineas;   // lines stored without their header
    } casos[] = {
        {"venta", "NP", false, false},
        {"venta con lineas sin cabecera", "NP", false, true},
        {"compra", "OC", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The same number every case. The line tables are emptied first, so only the current
        // case's headerless lines exist.
        const QString numero = Numero(500);
        EjecutarSqlite("DELETE FROM V_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTEINSUMOS");
        if (c.conLineas) Linea(c.tc, numero, 1, "A1", "2", "NULL", 0, c.compras);
        LimpiarGrillas();
        Articulos().TextMatrix(1, GrillaArticulos::Articulo, "MIO");
        // The expected single message shows the missing voucher is reported plainly, without
        // asking to retry or ignore.
        Responder({vb::vbRetry, vb::vbIgnore});   // would be taken by an error box
        Carga carga;
        carga.tc = c.tc;
        carga.numero = numero;
        carga.compras = c.compras;
        carga.idRepartoRM = 33;
        const ResultadoCarga r = Cargar(carga);
        EXPECT_EQ(r.Estado, EstadoCarga::Abandonada);
        // The message shows the type as passed, unpadded.
        EXPECT_EQ(TextosMostrados(), QStringList({QStringLiteral("No existe el comprobante %1 %2.").arg(c.tc, numero)}));
        EXPECT_EQ(Columna(Articulos(), GrillaArticulos::Articulo), QStringList({"MIO"}));
        EXPECT_EQ(carga.idRepartoRM, 33);
        EXPECT_TRUE(carga.cabecera.Vacia());
        EXPECT_FALSE(gDatos().EnTransaccion());
    }
}

// A task line of purchases fills only its seven columns; one with empty minutes loads as no time at all.
TEST_F(CargaComprobante, LineasDeTareaCeldaPorCelda) {
    // The same task row is stored in V_ and C_, so the two cases differ only in `compras`. Horas
    // is empty, giving "00:00". Amounts show 2 decimals from gCantidadDecimales, and ' T1 ' is
    // trimmed to "T1".
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    namespace T = GrillaTareas;
    gCantidadDecimales = "2";
    const QString numero = Numero(7);
    for (const char* prefijo : {"V_", "C_"})
        EjecutarSqlite(QStringLiteral(
            "INSERT INTO %1MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID) VALUES ('  OC', '%2', 0, 'P1', 1);"
            "INSERT INTO %1MV_CPTETAREAS (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, IdTarea, Descripcion, Horas, "
            "ValorHora, valorHora_S_Iva, Total, descripcionadicional, FechaEstInicio, IdTecnico, Usuario, Prioridad, "
            "FHEMISION, NROEXP) VALUES ('  OC', '%2', 0, 'P1', 1, ' T1 ', 'Armado', '', 10, 8, 0, 'mas', "
            "'2026-01-02', 'TEC', 'ana', '2', '2026-01-03', 'E1')")
                           .arg(prefijo, numero));
    const struct Caso {
        const char* nombre;
        bool compras;
        std::map<int, QString> celdas;   // every other cell of the row is empty
    } casos[] = {
        {"compras: siete columnas", true,
         {{T::Codigo, "T1"}, {T::CodigoOriginal, "T1"}, {T::Descripcion, "Armado"}, {T::Cantidad, "00:00"},
          {T::Importe, "10.00"}, {T::ImporteSinIVA, "8.00"}, {T::Total, "0.00"}}},
        {"ventas: las demas tambien", false,
         {{T::Codigo, "T1"}, {T::CodigoOriginal, "T1"}, {T::Descripcion, "Armado"}, {T::Cantidad, "00:00"},
          {T::Importe, "10.00"}, {T::ImporteSinIVA, "8.00"}, {T::Total, "0.00"}, {T::AuxObservAdic, "mas"},
          {T::AuxFechaInicio, "2026-01-02"}, {T::AuxIdTecnico, "TEC"}, {T::Usuario, "ana"}, {T::Prioridad, "2"},
          {T::AuxFhEmision, "2026-01-03"}, {T::AuxNroExp, "E1"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LimpiarGrillas();
        Carga carga;
        carga.tc = "OC";
        carga.numero = numero;
        carga.compras = c.compras;
        ASSERT_TRUE(Cargar(carga));
        // Header, the one task, and the empty row the load adds.
        ASSERT_EQ(Tareas().Rows(), 3);
        // Every column is checked, so a purchases load writing anything beyond its seven columns
        // fails here.
        for (int col = 0; col < T::kColumnas; ++col) {
            const auto it = c.celdas.find(col);
            EXPECT_EQ(Tareas().TextMatrix(1, col), it == c.celdas.end() ? QString() : it->second) << "columna " << col;
        }
    }
}

}  // namespace

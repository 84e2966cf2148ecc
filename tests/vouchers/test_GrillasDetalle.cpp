// The detail grids laid out for a voucher type (widths from a measure of 100 twips per character) and
// the edit boxes bound to their columns.
#include "ArnesComprobante.h"

#include "framework/ModGlobal.h"

namespace {

// The measure charges 100 twips per character, so a caption of n characters measures exactly W(n);
// every expected width below is written in W units and compared for equality, not approximately.
const MedidaTexto kMedida = [](const QString& t) { return 100 * static_cast<int>(t.size()); };
int W(int n) { return 100 * n; }

// Disponer passes the window's four grids, three edit boxes, this measure and a voucher type to
// InicializaGrids. Grilla turns a case's letter into a grid, and any letter other than T, A or O
// falls to the totals grid.
class DisposicionGrillas : public ArnesComprobante {
protected:
    void Disponer(const QString& tc) {
        auto& v = Ventana();
        Cptes().InicializaGrids(v.MSFlexGrid1, v.MSFlexGrid2, v.MSFlexGrid3, v.TxtEdit, v.txtEdit2, v.txtEdit3,
                                kMedida, tc, v.MSFlexGrid4);
    }
    FlexGrid& Grilla(char g) {
        switch (g) {
        case 'T': return Tareas();
        case 'A': return Articulos();
        case 'O': return OtrosConceptos();
        default: return Totalizador();
        }
    }
};

// One expected column: the grid letter, the column index, its width in twips, and the caption row
// text to compare.
struct Columna {
    char grilla;             // T tasks, A articles, O other concepts, Z control totals
    int col;
    int ancho;
    const char* encabezado;  // nullptr: not checked
};

// One layout scenario: a trace name, the voucher type code, configuration keys written before the
// layout, the value given to gMaderera, and the columns to check afterwards.
struct CasoDisposicion {
    const char* nombre;
    const char* tc;
    std::vector<std::pair<const char*, const char*>> claves;
    bool maderera;
    std::vector<Columna> columnas;
};

TEST_F(DisposicionGrillas, AnchosYEncabezadosPorTipoSistemaYClaves) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    namespace A = GrillaArticulos;
    namespace T = GrillaTareas;
    namespace O = GrillaOtrosConceptos;
    // The sums show hidden widths folding into the text column. For OP, Importe and Total are 0,
    // so the task description gets W(37)+W(11)+W(11)=5900. In the OT case without amounts the
    // hours are hidden too, giving 6600. Key values "si", "Si" and " SI " are all expected to
    // count as yes. "CODIGO INTERNO" is expected to change the article code caption.
    const std::vector<CasoDisposicion> casos = {
        {"OP oculta importes; el deposito sigue la clave", "OP", {{"PideDepositoEnCptes", "SI"}}, false,
         {{'T', T::Descripcion, W(37) + W(11) + W(11), "Descripción"}, {'T', T::Cantidad, W(7), "Cantidad"},
          {'T', T::Importe, 0, "Importe"}, {'T', T::Total, 0, "Total"},
          {'A', A::Descripcion, W(29) + W(11) + W(10), "Descripción"}, {'A', A::Importe, 0, "Importe"},
          {'A', A::Total, 0, "Total"}, {'A', A::TotalVisible, 0, "TOTAL"}, {'A', A::Deposito, W(4), "Dep."},
          {'O', O::Detalle, W(49) + W(11) + W(11), "Detalle"}, {'O', O::ImporteSinIva, 0, "Importe S/Iva"},
          {'O', O::Importe, 0, "Importe"}}},
        {"OT sin importes oculta tambien las horas y nunca el deposito", "OT",
         {{"NoMostrarImportesEnOT", "si"}, {"PideDepositoEnCptes", "SI"}}, false,
         {{'T', T::Descripcion, W(37) + W(11) + W(11) + W(7), nullptr}, {'T', T::Cantidad, 0, "Cantidad"},
          {'A', A::Deposito, 0, "Dep."}, {'O', O::Detalle, W(49) + W(22), nullptr}}},
        {"OT con importes", "OT", {{"PideDepositoEnCptes", "SI"}}, false,
         {{'T', T::Descripcion, W(37), nullptr}, {'T', T::Cantidad, W(7), nullptr}, {'T', T::Importe, W(11), nullptr},
          {'A', A::Deposito, 0, nullptr}, {'A', A::Importe, W(11), "Importe"}, {'O', O::Detalle, W(49), nullptr}}},
        {"PR nunca muestra el deposito", "PR", {{"PideDepositoEnCptes", "SI"}}, false,
         {{'A', A::Deposito, 0, "Dep."}, {'A', A::TotalVisible, W(10), "TOTAL"}}},
        {"sistema de stock", "AJ", {{"V_DescuentoPorArticulos", "SI"}, {"TransporteCombustibles", "SI"}}, false,
         {{'A', A::Descripcion, W(39) + W(11) - 480, nullptr}, {'A', A::Unidad, W(4) + W(4), "UD"},
          {'A', A::Cantidad, W(6) + W(7), "Cant."}, {'A', A::Importe, 0, "Importe"}, {'A', A::Total, 0, "Total"},
          {'A', A::PorcDto, 0, ""}, {'A', A::TotalVisible, 0, ""}, {'A', A::Impuestos, 0, ""},
          {'A', A::ITC, 0, ""}, {'A', A::Deposito, 0, "Dep."}}},
        {"maderera en ventas", "FC", {}, true,
         {{'A', A::Espesor, W(7), "Espesor"}, {'A', A::Ancho, W(7), "Ancho"}, {'A', A::AuxCoeficiente, W(7), "Largo"},
          {'A', A::UdPrecio, W(4), "UD"}, {'A', A::ImporteUd, W(9), "Importe"}, {'A', A::Importe, 0, "Importe"},
          {'A', A::Descripcion, W(29), nullptr}, {'A', A::Impuestos, W(10), "Impuestos"}}},
        {"lista y descuento en ventas", "FC",
         {{"V_ListaPreciosPorItemArticulos", "SI"}, {"V_DescuentoPorArticulos", "Si"}, {"ConfirmaUDEquiv", "SI"},
          {"TransporteCombustibles", "SI"}},
         false,
         {{'A', A::Articulo, W(15) - W(1) - W(1), "Código"}, {'A', A::Descripcion, W(29) - W(3) - W(3), nullptr},
          {'A', A::Importe, W(11) - W(1), nullptr}, {'A', A::Lista, W(4), "Lista"}, {'A', A::PorcDto, W(5), "% Dto."},
          {'A', A::UDEquiv, W(7), "UDEquiv"}, {'A', A::CantEquiv, W(9), "Cant. Equiv"}, {'A', A::ITC, W(10), "ITC"},
          {'A', A::Espesor, 0, ""}, {'A', A::AuxCoeficiente, 0, "AuxCoeficiente"}}},
        {"compras: su propio descuento, nunca lista ni maderera", "OC",
         {{"ComprasDescuentoPorArticulo", " SI "}, {"V_ListaPreciosPorItemArticulos", "SI"},
          {"NombreArticulos", "CODIGO INTERNO"}},
         true,
         {{'A', A::PorcDto, W(5), "% Dto."}, {'A', A::Lista, 0, "Lista"}, {'A', A::Espesor, 0, ""},
          {'A', A::Importe, W(11) - W(1), "Importe"}, {'A', A::Articulo, W(15) - W(1), "Codigo Interno"},
          {'A', A::Descripcion, W(29) - W(3), nullptr}}},
        {"compras sin su clave: el descuento de ventas no cuenta", "FA", {{"V_DescuentoPorArticulos", "SI"}}, false,
         {{'A', A::PorcDto, 0, "% Dto."}, {'A', A::Importe, W(11), nullptr}}},
        {"DVPE muestra lotes y series", "DVPE", {}, false,
         {{'A', A::AuxNroLote, W(12), "Nro. Lote"}, {'A', A::AuxNroSerie, W(13), "Nro. Serie"}}},
        {"tipo desconocido: sin sistema", "ZZ", {}, true,
         {{'A', A::Descripcion, W(29), nullptr}, {'A', A::PorcDto, 0, "% Dto."}, {'A', A::Espesor, 0, ""},
          {'A', A::AuxNroLote, 0, "AuxNroLote"}, {'A', A::AuxNroSerie, 0, "AuxNroSerie"}}},
    };
    // The cases share one fixture, so each case resets every piece of state the layout reads
    // before calling Disponer.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Emptying the configuration table keeps a key set by an earlier case, such as
        // PideDepositoEnCptes, from leaking into the next case.
        EjecutarSqlite("DELETE FROM TA_CONFIGURACION");
        for (const auto& [clave, valor] : caso.claves) Configurar(clave, valor);
        // gMaderera is global, so it is set on every pass, including back to false.
        gMaderera = caso.maderera;
        // Columns a layout never sizes are hidden whatever the window's design gave them.
        for (char g : {'T', 'A', 'O'})
            for (int c = 0; c < Grilla(g).Cols(); ++c) Grilla(g).ColWidth(c, 777);
        // Disponer runs after the 777 sentinel is written, so any column still at 777 afterwards
        // was never touched by the layout.
        Disponer(caso.tc);
        for (const Columna& e : caso.columnas) {
            SCOPED_TRACE(testing::Message() << e.grilla << " columna " << e.col);
            // A width of 0 means the layout hid the column; the caption may still be present.
            EXPECT_EQ(Grilla(e.grilla).ColWidth(e.col), e.ancho);
            // nullptr skips the caption check, while "" requires the caption to be empty.
            if (e.encabezado) {
                EXPECT_EQ(Grilla(e.grilla).TextMatrix(0, e.col), QString::fromUtf8(e.encabezado));
            }
        }
        // Every column of the task, article and other-concept grids must have been resized. The
        // totals grid is excluded from this check.
        for (char g : {'T', 'A', 'O'})
            for (int c = 0; c < Grilla(g).Cols(); ++c) EXPECT_NE(Grilla(g).ColWidth(c), 777) << g << " columna " << c;
    }
}

// The layout for FC resets rows, captions, alignments and edit boxes that held earlier content.
TEST_F(DisposicionGrillas, FormaComunYCajasDeEdicion) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    // Stale text in a task row and in the third box is planted so the checks below can prove the
    // layout clears it.
    Tareas().TextMatrix(1, 0, "vieja");
    Ventana().txtEdit3->Text("texto");
    Disponer("FC");
    // Each detail grid is cut back to a caption row plus one empty row, and the totals grid gets
    // its fixed row count.
    EXPECT_EQ(Tareas().Rows(), 2);
    EXPECT_EQ(Articulos().Rows(), 2);
    EXPECT_EQ(OtrosConceptos().Rows(), 2);
    EXPECT_EQ(Totalizador().Rows(), GrillaTotalizador::kFilas);
    EXPECT_EQ(Tareas().TextMatrix(1, 0), "");
    EXPECT_EQ(Articulos().Cols(), GrillaArticulos::kColumnas);
    EXPECT_EQ(Articulos().TextMatrix(0, GrillaArticulos::Articulo), "Código");   // caption without the key
    // A column with no caption of its own shows its own name, yet Auxesperecedero is expected to
    // be empty.
    EXPECT_EQ(Articulos().TextMatrix(0, GrillaArticulos::AuxRestoPorAplicar), "AuxRestoPorAplicar");
    EXPECT_EQ(Articulos().TextMatrix(0, GrillaArticulos::Auxesperecedero), "");
    // W(50) is 5000 twips, the width of a fifty-character description.
    EXPECT_EQ(Totalizador().ColWidth(GrillaTotalizador::Descripcion), W(50));
    EXPECT_EQ(Totalizador().TextMatrix(0, GrillaTotalizador::CantidadItems), "Cantidad ITEM'S");
    EXPECT_EQ(Tareas().ColAlignment(GrillaTareas::Descripcion), vb::flexAlignLeftCenter);
    EXPECT_EQ(Articulos().ColAlignment(GrillaArticulos::Articulo), vb::flexAlignLeftCenter);
    EXPECT_EQ(Articulos().ColAlignment(GrillaArticulos::Cantidad), vb::flexAlignGeneral);
    // Both edit boxes must end up hidden, and the third one's text must be cleared.
    EXPECT_FALSE(Ventana().TxtEdit->Visible());
    EXPECT_FALSE(Ventana().txtEdit2->Visible());
    EXPECT_EQ(Ventana().txtEdit3->Text(), "");

    // Grids given as nothing are left alone; the call still looks the type up.
    Articulos().TextMatrix(1, 0, "A1");
    // 1234 is a marker width; if it survives the call below, the article grid was not resized.
    Articulos().ColWidth(GrillaArticulos::Articulo, 1234);
    Cptes().InicializaGrids(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kMedida, "OP", nullptr);
    EXPECT_EQ(Articulos().TextMatrix(1, 0), "A1");
    EXPECT_EQ(Articulos().ColWidth(GrillaArticulos::Articulo), 1234);
}

// TextPropiedades picks a box's data field, lookup table tag and maximum length from the box's
// name and the grid column it edits.
TEST_F(DisposicionGrillas, CajasSeEnlazanASuColumna) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    // An empty field or table and a length of 0 mean the property is expected to be cleared.
    struct Caso {
        const char* caja;
        int columna;
        const char* campo;
        const char* tabla;
        int largo;
    } casos[] = {
        {"TxtEdit", GrillaTareas::Codigo, "IdTarea", "v_ta_tareas", 4},
        {"TxtEdit", GrillaTareas::Cantidad, "HorasEstimadas", "", 0},
        {"TxtEdit", GrillaTareas::AuxEsExento, "", "", 0},
        {"txtEdit2", GrillaArticulos::Articulo, "IdArticulo", "v_ma_articulos", 35},
        {"txtEdit2", GrillaArticulos::Descripcion, "Descripcion", "", 50},
        {" txtaux2 ", GrillaArticulos::Unidad, "IdUnidad", "V_TA_UNIDAD", 4},
        {"TXTAUX1", GrillaArticulos::Deposito, "IdDepositoArt", "V_TA_DEPOSITO", 4},
        {"TXTAUX3", GrillaArticulos::PorcDto, "PorcDtoArticulo", "", 0},
        {"TxtEdit2", GrillaArticulos::ITC, "ITC", "", 0},
        {"TxtEdit2", GrillaArticulos::AuxEsExento, "", "", 0},
        {"TxtEdit3", GrillaOtrosConceptos::Detalle, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
        {"TxtEdit3", GrillaOtrosConceptos::Cuenta, "", "", 0},
        {"txtOtraVentana", 0, "", "", 0},
    };
    // Every property is first given a non-empty value, so a row expecting "" or 0 proves
    // TextPropiedades overwrites it rather than leaving it alone.
    for (const auto& c : casos) {
        // Names such as " txtaux2 " and "TXTAUX1" are expected to match regardless of case and
        // outer spaces. An unknown name like txtOtraVentana is expected to clear all three
        // properties.
        TextBox caja(&Ventana(), QString::fromLatin1(c.caja));
        caja.DataField("anterior");
        caja.Tag("anterior");
        caja.MaxLength(9);
        Cptes().TextPropiedades(caja, c.columna);
        EXPECT_EQ(caja.DataField(), c.campo) << c.caja << " " << c.columna;
        EXPECT_EQ(caja.Tag(), c.tabla) << c.caja << " " << c.columna;
        EXPECT_EQ(caja.MaxLength(), c.largo) << c.caja << " " << c.columna;
    }
    // One box moved from the code to the quantity keeps nothing of the code's binding.
    TextBox caja(&Ventana(), "txtEdit2");
    // The second call on the same box must replace the whole binding. The table and length left by
    // the code column would otherwise carry over to the quantity column.
    Cptes().TextPropiedades(caja, GrillaArticulos::Articulo);
    Cptes().TextPropiedades(caja, GrillaArticulos::Cantidad);
    EXPECT_EQ(caja.DataField(), "Cantidad");
    EXPECT_EQ(caja.Tag(), "");
    EXPECT_EQ(caja.MaxLength(), 0);
}

}  // namespace

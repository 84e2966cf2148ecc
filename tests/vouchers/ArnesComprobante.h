#pragma once
// A stand-in for the voucher window that would hold the voucher library: it owns the four detail grids
// as real FlexGrids (with their edit boxes), the voucher class and the totals class, on a fresh SQLite
// database built from db/schema.sql plus the fixtures a test names (tests/fixtures/vouchers_*.sql).
//
// Use: derive the test fixture from ArnesComprobante and call Preparar() first:
//
//     class Numeracion : public ArnesComprobante {};
//     TEST_F(Numeracion, ...) {
//         Preparar({"vouchers_numeracion.sql"});
//         ClsCmnCptes& c = Cptes();
//         Articulos().TextMatrix(1, GrillaArticulos::Cantidad, "3");
//         EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE'"), 1);
//     }
//
// gDatos() is connected to the test's database; prompts are scripted (ServicioMensajes::Guionizar, answers
// given with Responder) and read back with Mostrados(); the process-wide values start from their
// defaults and are put back afterwards.
#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/totals/clsTotales.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include <deque>
#include <memory>
#include <ostream>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The voucher window's controls: the grids MSFlexGrid1 (tasks), MSFlexGrid2 (articles), MSFlexGrid3
// (other concepts) and MSFlexGrid4 (control totals), with TxtEdit, txtEdit2 and txtEdit3; the tabs
// SSTab1 holding the three line grids ("Servicios", "Artículos", "Otros Conceptos"), and the status
// bar StatusBar1 with the panels keyed "MENSAJE", "stock", "Stock" and "DETALLE".
class VentanaComprobante : public FormularioVB {
public:
    VentanaComprobante();
    Pestanas* SSTab1;
    BarraEstado* StatusBar1;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid3;
    FlexGrid* MSFlexGrid4;
    TextBox* TxtEdit;
    TextBox* txtEdit2;
    TextBox* txtEdit3;
};

class ArnesComprobante : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's database: schema plus `fixtures` (files of tests/fixtures/, in order) plus `textos`
    // (SQLite texts); gDatos() connected as `usuario`. Call first; ASSERT_NO_FATAL_FAILURE around it
    // when later steps need it.
    void Preparar(const QStringList& fixtures = {}, const QStringList& textos = {},
                  const QString& usuario = QStringLiteral("prueba"));

    // A configuration key of TA_CONFIGURACION set (inserted or replaced) before the classes are made.
    void Configurar(const QString& clave, const QString& valor);

    // The classes, made on first use (after Configurar, so they read the keys set by the test).
    ClsCmnCptes& Cptes();
    clsTotales& Totales();
    // A new voucher class, for tests of what the constructor reads.
    std::unique_ptr<ClsCmnCptes> NuevaClase() const { return std::make_unique<ClsCmnCptes>(); }

    VentanaComprobante& Ventana() { return *ventana_; }
    FlexGrid& Tareas() { return *ventana_->MSFlexGrid1; }
    FlexGrid& Articulos() { return *ventana_->MSFlexGrid2; }
    FlexGrid& OtrosConceptos() { return *ventana_->MSFlexGrid3; }
    FlexGrid& Totalizador() { return *ventana_->MSFlexGrid4; }
    Pestanas& Pestanas1() { return *ventana_->SSTab1; }
    BarraEstado& Barra() { return *ventana_->StatusBar1; }

    // Puts article lines into the article grid from row 1 on: each line is a list of (column, text) pairs
    // over an otherwise empty row; the grid gets exactly those lines.
    using Celdas = std::vector<std::pair<int, QString>>;
    void CargarArticulos(const std::vector<Celdas>& lineas);
    // An article line as a voucher window leaves it: code, description, unit, base unit, quantity and the
    // line's switches off (a blank one would read as on); `mas` adds cells or replaces these.
    static Celdas Linea(const QString& art, const QString& cant, Celdas mas = {});
    // Every cell of the grid, row by row, a row's cells joined by "|".
    static QStringList TextosGrilla(FlexGrid& g);

    // Scripted answers of the next prompts (vb::vbYes, vb::vbRetry ...) and what was shown.
    void Responder(std::deque<int> respuestas);
    const std::vector<MensajeMostrado>& Mostrados() const { return ServicioMensajes::Mostrados(); }
    QStringList TextosMostrados() const;

    // Reads through a connection of its own, so gDatos() and its transactions are left alone.
    QVariant Valor(const QString& sql, const QVariantList& parametros = {}) const;
    long long Contar(const QString& tablaYCondicion) const;
    // Runs SQLite text on the database directly (arranging a case).
    void EjecutarSqlite(const QString& texto) const;

    const BaseDePrueba& Base() const { return *base_; }

private:
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<VentanaComprobante> ventana_;
    std::unique_ptr<ClsCmnCptes> cptes_;
    std::unique_ptr<clsTotales> totales_;
};

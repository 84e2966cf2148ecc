/*
 * Builds a voucher window with three line grids on tabs, a totals grid, edit boxes and a status
 * bar, and runs the fixture's life cycle around it. SetUp resets the process-wide values, scripts
 * prompts and makes the window; Preparar then builds the test database and connects gDatos() to
 * it. The voucher and totals classes are made on first use. TearDown undoes this in reverse, the
 * database last, and the read helpers open their own connection on the test database.
 */
#include "ArnesComprobante.h"

#include "core/Recordset.h"
#include "framework/ModGlobal.h"

#include <algorithm>

VentanaComprobante::VentanaComprobante() : FormularioVB(nullptr, QStringLiteral("FrmComprobante")) {
    SSTab1 = new Pestanas(this, QStringLiteral("SSTab1"), -1, 3);
    const QString titulos[] = {QStringLiteral("Servicios"), QStringLiteral("Artículos"),
                               QStringLiteral("Otros Conceptos")};
    // Tab i takes caption i; three tabs, three captions.
    for (int i = 0; i < 3; ++i) SSTab1->TabCaption(i, titulos[i]);
    // The line grids live on their tabs; the control totals beside them.
    MSFlexGrid1 = new FlexGrid(SSTab1->Pagina(0), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid2 = new FlexGrid(SSTab1->Pagina(1), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid3 = new FlexGrid(SSTab1->Pagina(2), QStringLiteral("MSFlexGrid3"));
    MSFlexGrid4 = new FlexGrid(this, QStringLiteral("MSFlexGrid4"));
    StatusBar1 = new BarraEstado(this, QStringLiteral("StatusBar1"));
    // Four panels, each 2400 wide with empty text.
    for (const char* clave : {"MENSAJE", "stock", "Stock", "DETALLE"})
        StatusBar1->Panels().Add(QString::fromLatin1(clave), QString(), 2400);
    TxtEdit = new TextBox(this, QStringLiteral("TxtEdit"));
    txtEdit2 = new TextBox(this, QStringLiteral("txtEdit2"));
    txtEdit3 = new TextBox(this, QStringLiteral("txtEdit3"));
    // The window's design: one fixed header row, no fixed column, the line grids with one empty line.
    const std::pair<FlexGrid*, int> grillas[] = {{MSFlexGrid1, GrillaTareas::kColumnas},
                                                 {MSFlexGrid2, GrillaArticulos::kColumnas},
                                                 {MSFlexGrid3, GrillaOtrosConceptos::kColumnas},
                                                 {MSFlexGrid4, GrillaTotalizador::kColumnas}};
    for (auto [g, columnas] : grillas) {
        // Two rows: the fixed header row and one empty line.
        g->Rows(2);
        g->Cols(columnas);
        g->FixedRows(1);
        g->FixedCols(0);
    }
    // The totals grid then gets its own row count in place of the two set in the loop.
    MSFlexGrid4->Rows(GrillaTotalizador::kFilas);
}

void ArnesComprobante::SetUp() {
    AplicacionDePrueba();
    RestablecerValoresGlobales();
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    LiberarDatos();
    ServicioMensajes::Guionizar();
    ventana_ = std::make_unique<VentanaComprobante>();
}

void ArnesComprobante::TearDown() {
    // The classes go before the window, and the database after gDatos() data is released.
    totales_.reset();
    cptes_.reset();
    ventana_.reset();
    LiberarDatos();
    ServicioMensajes::DejarDeGuionizar();
    FijarNombreEjecutable(QString());
    RestablecerValoresGlobales();
    base_.reset();
}

void ArnesComprobante::Preparar(const QStringList& fixtures, const QStringList& textos, const QString& usuario) {
    base_ = std::make_unique<BaseDePrueba>(fixtures, textos);
    // A failed assertion ends only Preparar, leaving gUsuario as it was; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
    ASSERT_TRUE(base_->Conectar(gDatos(), usuario));
    gUsuario = usuario;
}

void ArnesComprobante::Configurar(const QString& clave, const QString& valor) {
    auto d = base_->Abrir();
    // Delete then insert, so the key ends with exactly one row whether or not it existed.
    d->Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), {clave});
    d->Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"), {clave, valor});
}

ClsCmnCptes& ArnesComprobante::Cptes() {
    // Made once and reused for the rest of the test.
    if (!cptes_) cptes_ = std::make_unique<ClsCmnCptes>();
    return *cptes_;
}

clsTotales& ArnesComprobante::Totales() {
    if (!totales_) totales_ = std::make_unique<clsTotales>();
    return *totales_;
}

void ArnesComprobante::CargarArticulos(const std::vector<Celdas>& lineas) {
    FlexGrid& g = Articulos();
    // The grid is cut back to its header row before growing to one row per line; line i goes into
    // row i + 1, so two lines give three rows.
    g.Rows(1);
    g.Rows(static_cast<int>(lineas.size()) + 1);
    for (int i = 0; i < static_cast<int>(lineas.size()); ++i)
        for (const auto& [columna, texto] : lineas[i]) g.TextMatrix(i + 1, columna, texto);
}

ArnesComprobante::Celdas ArnesComprobante::Linea(const QString& art, const QString& cant, Celdas mas) {
    Celdas c{{GrillaArticulos::Articulo, art}, {GrillaArticulos::Descripcion, QStringLiteral("Desc ") + art},
             {GrillaArticulos::Unidad, QStringLiteral("UN")}, {GrillaArticulos::UnidadBase, QStringLiteral("UN")},
             {GrillaArticulos::Cantidad, cant}, {GrillaArticulos::AuxPideSerie, QStringLiteral("0")},
             {GrillaArticulos::AuxPideTalle, QStringLiteral("0")}, {GrillaArticulos::Auxesperecedero, QStringLiteral("0")}};
    for (const auto& [col, texto] : mas) {
        // A column named in mas replaces the default cell, and any other column is appended, so
        // each column appears once and a repeated column in mas keeps its last text.
        auto it = std::find_if(c.begin(), c.end(), [&](const auto& x) { return x.first == col; });
        if (it != c.end()) it->second = texto;
        else c.emplace_back(col, texto);
    }
    return c;
}

QStringList ArnesComprobante::TextosGrilla(FlexGrid& g) {
    QStringList r;
    // Row 0, the fixed header, is included.
    for (int f = 0; f < g.Rows(); ++f) {
        QStringList fila;
        for (int c = 0; c < g.Cols(); ++c) fila << g.TextMatrix(f, c);
        r << fila.join(QLatin1Char('|'));
    }
    return r;
}

void ArnesComprobante::Responder(std::deque<int> respuestas) { ServicioMensajes::Guionizar(std::move(respuestas)); }

QStringList ArnesComprobante::TextosMostrados() const {
    QStringList t;
    for (const auto& m : ServicioMensajes::Mostrados()) t << m.texto;
    return t;
}

QVariant ArnesComprobante::Valor(const QString& sql, const QVariantList& parametros) const {
    auto d = base_->Abrir();
    Recordset rs;
    d->ObtenerRecordset(sql, parametros, rs);
    // Only the first column of the first row is read; with no row the QVariant is null, which
    // Contar reads as 0.
    return rs.HayFila() ? rs.Valor(0) : QVariant();
}

long long ArnesComprobante::Contar(const QString& tablaYCondicion) const {
    // The argument follows FROM as written, e.g. "V_MV_STOCK WHERE TC = '  PE'".
    return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tablaYCondicion).toLongLong();
}

void ArnesComprobante::EjecutarSqlite(const QString& texto) const {
    QString error;
    // On failure the SQLite error text is reported with the assertion.
    ASSERT_TRUE(base_->EjecutarSqlite(texto, &error)) << error.toStdString();
}

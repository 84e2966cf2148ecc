#include "vouchers/detail/ConsultaComprobante.h"

#include "components/AccesoDatos.h"
#include "components/PatronContiene.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "platform/Eventos.h"
#include "platform/Vb.h"
#include "platform/VistaLista.h"
#include "vouchers/detail/CargaCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QPainter>
#include <QRegularExpression>

#include <cstring>

namespace {

bool EsSi(const QString& valor) { return vb::IgualTexto(valor, QStringLiteral("SI")); }
bool Es(const QString& tipo, const char* codigo) { return vb::IgualTexto(vb::Trim(tipo), QString::fromLatin1(codigo)); }
bool EsUno(const QString& tipo, std::initializer_list<const char*> codigos) {
    for (const char* c : codigos)
        if (Es(tipo, c)) return true;
    return false;
}

const std::initializer_list<const char*> kGenerales = {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"};
const std::initializer_list<const char*> kCompras = {"FCC", "NCC", "NCCP", "NDC", "RMC"};
const std::initializer_list<const char*> kAsientos = {"NCPE", "NDPR"};

// A flag read from a row: NULL counts as false.
bool Bandera(const QVariant& v) {
    if (v.isNull()) return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0 : vb::IgualTexto(v.toString().trimmed(), QStringLiteral("true"));
}

// A stored date as the list shows it: "dd/mm/yyyy", with the time when it is not midnight. Any other text
// is shown as it is.
QString TextoFecha(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    const QString t = v.toString().trimmed();
    const auto digitos = [&](qsizetype desde, qsizetype cuantos) {
        for (qsizetype i = desde; i < desde + cuantos; ++i)
            if (i >= t.size() || !t[i].isDigit()) return false;
        return true;
    };
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !digitos(0, 4) || !digitos(5, 2) || !digitos(8, 2))
        return t;
    QString r = t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.left(4);
    QString hora = t.mid(10).trimmed();
    if (hora.startsWith(u'T')) hora.remove(0, 1);
    if (hora.isEmpty() || hora == QLatin1String("00:00") || hora.startsWith(QLatin1String("00:00:00"))) return r;
    return r + u' ' + hora.left(8);
}

QString SinWhereInicial(const QString& columna) {
    static const QRegularExpression where(QStringLiteral(R"(^\s*where\s+)"), QRegularExpression::CaseInsensitiveOption);
    return columna.trimmed().remove(where).trimmed();
}

bool EsColumna(const QString& nombre) {
    static const QRegularExpression plano(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return plano.match(nombre).hasMatch();
}

QString Fuente(const char* tabla) { return QString::fromLatin1(tabla) + QStringLiteral(" with(nolock)"); }

}  // namespace

QString CondicionConsultaSql(const FiltroConsulta& filtro, QVariantList& parametros) {
    using Op = CondicionConsulta::Operador;
    QStringList partes;
    for (const CondicionConsulta& c : filtro) {
        const QString columna = SinWhereInicial(c.Columna);
        if (!EsColumna(columna))
            throw ErrorVB(5, QStringLiteral("La condición de la consulta nombra una columna no válida: %1").arg(c.Columna),
                          0, QStringLiteral("ConsultaCptes"));
        switch (c.Op) {
        case Op::EsNulo: partes << columna + QStringLiteral(" IS NULL"); continue;
        case Op::NoEsNulo: partes << columna + QStringLiteral(" IS NOT NULL"); continue;
        case Op::Contiene:
            partes << columna + QStringLiteral(" LIKE ?") + EscapeLike();
            parametros << PatronContiene(c.Valor.toString());
            continue;
        case Op::Igual: partes << columna + QStringLiteral(" = ?"); break;
        case Op::Distinto: partes << columna + QStringLiteral(" <> ?"); break;
        case Op::Menor: partes << columna + QStringLiteral(" < ?"); break;
        case Op::MenorOIgual: partes << columna + QStringLiteral(" <= ?"); break;
        case Op::Mayor: partes << columna + QStringLiteral(" > ?"); break;
        case Op::MayorOIgual: partes << columna + QStringLiteral(" >= ?"); break;
        }
        parametros << c.Valor;
    }
    return partes.join(QStringLiteral(" AND "));
}

void TipoBaseConsulta(const QString& tipoDado, QString& tipoBase, bool& pendientes) {
    static const struct { const char* dado; const char* base; bool pendientes; } kPseudo[] = {
        {"RM/PENDIENTES", "RM", true},   {"NP/PENDIENTES", "NP", true},          {"OT/PENDIENTES", "OT", true},
        {"RM/PENDIENTES_COMPRAS", "RMC", true}, {"PR/PENDIENTES", "PR", true}, {"FC/ANTICIPOS", "FC", false},
        {"FP/PENDIENTES", "FP", false}};
    for (const auto& p : kPseudo)
        if (vb::IgualTexto(tipoDado, QString::fromLatin1(p.dado))) {
            tipoBase = QString::fromLatin1(p.base);
            pendientes = p.pendientes;
            return;
        }
    tipoBase = tipoDado;
    pendientes = false;
}

SentenciaConsulta ArmarSentenciaConsulta(const PedidoConsulta& p) {
    SentenciaConsulta s;
    const QString& t = p.Tipo;

    // The search: the number box wins over the name box; a box with its prompt or empty adds nothing.
    QString busqueda;
    QVariant patron;
    const auto usa = [](const QString& texto, const QString& prompt) {
        return !texto.isEmpty() && !vb::IgualTexto(texto, prompt);
    };
    if (usa(p.Nombre, FrmConsComprobantes::kPromptNombre)) {
        busqueda = QStringLiteral("NOMBRE LIKE ?") + EscapeLike();
        patron = PatronContiene(vb::Trim(p.Nombre));
    }
    if (usa(p.Numero, FrmConsComprobantes::kPromptNumero)) {
        busqueda = QStringLiteral("IDCOMPROBANTE LIKE ?") + EscapeLike();
        patron = PatronContiene(vb::Trim(p.Numero));
    }
    QVariantList parametrosFiltro;
    const QString filtro = CondicionConsultaSql(p.Filtro, parametrosFiltro);

    // Conditions after the type test, in their order; "C" the caller's, "B" the search.
    QStringList partes;
    const auto agregar = [&](const QString& condicion) { if (!condicion.isEmpty()) partes << condicion; };
    const auto buscar = [&] {
        if (!busqueda.isEmpty()) {
            partes << busqueda;
            s.Parametros << patron;
        }
    };
    const auto llamador = [&] {
        if (!filtro.isEmpty()) {
            partes << filtro;
            s.Parametros << parametrosFiltro;
        }
    };
    QString desde, columnas = QStringLiteral("*"), orden = QStringLiteral("ORDER BY IDCOMPROBANTE DESC");
    bool testTipo = true;
    const QString cols9 = QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe");
    const bool conFiltro = !filtro.isEmpty();
    s.Parametros << NormalizarTipoCpte(t);   // the type test comes first

    if (Es(t, "RMC") && p.Pendientes) {
        desde = Fuente("C_RemitosPendientes");
        columnas = QStringLiteral("CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe");
        buscar(); llamador();
    } else if (Es(t, "RM") && p.Pendientes) {
        const bool pendientesPropios = conFiltro ? p.UsaRemitoContado : (p.UsaRemitoContado && !p.EntregaParcialRemito);
        if (pendientesPropios) {
            desde = Fuente("V_RemitosPendientes");
            columnas = cols9 + QStringLiteral(", '' AS OBSERVACIONES");
            buscar(); llamador();
        } else {
            desde = Fuente("V_MV_CPTE");
            columnas = cols9 + QStringLiteral(", OBSERVACIONES");
            buscar(); llamador(); agregar(QStringLiteral("FINALIZADA = 0"));
        }
    } else if (Es(t, "T3")) {
        desde = Fuente("V_MV_CPTETERCEROS");
        testTipo = false;
        s.Parametros.clear();
        orden = QStringLiteral("ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    } else if (EsUno(t, kAsientos)) {
        desde = Fuente("MV_ASIENTOS");
        columnas = QStringLiteral("MV_ASIENTOS.*, (SELECT RAZON_SOCIAL FROM VT_PROVEEDORES WHERE VT_PROVEEDORES.CODIGO = "
                                  "MV_ASIENTOS.Cuenta) AS RazonSocialProveedor");
        if (conFiltro) llamador(); else agregar(QStringLiteral("SECUENCIA = 1"));
        orden = QStringLiteral("ORDER BY SUCURSAL, NUMERO, LETRA DESC");
    } else if (EsUno(t, kCompras)) {
        desde = Fuente("C_MV_CPTE");
        buscar(); llamador();
    } else if (Es(t, "OT")) {
        desde = Fuente("V_OT_Pendientes");
        columnas = QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe");
        buscar(); llamador();
    } else if (Es(t, "NP") && p.Pendientes) {
        desde = Fuente("V_MV_CPTE");
        columnas = cols9 + QStringLiteral(", FechaPreparacion, OBSERVACIONES");
        buscar(); llamador(); agregar(QStringLiteral("FINALIZADA = 0 and anulada = 0"));
    } else if (Es(t, "PR") && p.Pendientes) {
        columnas = cols9 + QStringLiteral(", comentarios");
        if (conFiltro) {
            desde = Fuente("V_MV_CPTE");
            buscar(); agregar(QStringLiteral("APROBADO = 1")); llamador(); agregar(QStringLiteral("FINALIZADA = 0"));
        } else {
            desde = Fuente("V_PR_PENDIENTES");
            buscar(); agregar(QStringLiteral("APROBADO = 1"));
        }
    } else if (Es(t, "OC")) {
        desde = Fuente("C_MV_CPTE");
        // The receipt made from each order, read with the rows (one indexed look-up each, no round trip);
        // the types are compared as stored, right-aligned.
        columnas = QStringLiteral("FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, "
                                  "Garantia, (SELECT MIN(S.IdComprobante) FROM V_MV_STOCK S WHERE S.Tc_Origen = ? AND "
                                  "S.IdComprobante_Origen = C_MV_CPTE.IDCOMPROBANTE AND S.TC = ?) AS NroRecepcion");
        s.Parametros.prepend(NormalizarTipoCpte(QStringLiteral("IR")));
        s.Parametros.prepend(NormalizarTipoCpte(QStringLiteral("OC")));
        buscar(); agregar(QStringLiteral("(APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)")); llamador();
    } else if (Es(t, "FP")) {
        desde = Fuente("V_MV_CPTE");
        columnas = cols9;
        llamador(); buscar(); agregar(QStringLiteral("FINALIZADA = 0"));
    } else {
        desde = Fuente("V_MV_CPTE");
        buscar(); llamador();
        orden = QStringLiteral("ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    }
    QStringList condiciones;
    if (testTipo) condiciones << QStringLiteral("TC = ?");
    condiciones << partes;
    s.Sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + desde;
    if (!condiciones.isEmpty()) s.Sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    s.Sql += u' ' + orden;
    return s;
}

// ---------------------------------------------------------------------------------------------------

namespace {
QPixmap Dibujo(const QColor& color, const QString& letra) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(color);
    g.setPen(color.darker(160));
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = g.font();
    f.setPixelSize(letra.size() > 1 ? 7 : 10);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letra);
    return p;
}
}  // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget* padre) : FormularioVB(padre, QStringLiteral("FrmConsComprobantes")) {
    Caption(QStringLiteral("Consulta de Comprobantes"));
    BorderStyle(vb::vbFixedSingle);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(vb::vbStartUpScreen);
    Width(9090);
    Height(4995);

    ImageList1 = new ListaImagenes(this, QStringLiteral("ImageList1"));
    const struct { const char* tag; QColor color; const char* letra; } kImagenes[] = {
        {"PR", QColor(70, 110, 200), "P"},   {"Anulado", QColor(200, 40, 40), "X"}, {"Aprobado", QColor(40, 150, 60), "✓"},
        {"FC", QColor(30, 120, 160), "F"},   {"NC", QColor(150, 90, 30), "C"},     {"ND", QColor(120, 60, 150), "D"},
        {"OT", QColor(90, 90, 90), "T"},     {"Generico", QColor(140, 140, 140), "·"}, {"T3", QColor(60, 140, 140), "3"},
        {"OC", QColor(190, 130, 20), "O"},   {"OCG", QColor(190, 130, 20), "G"}};
    for (const auto& i : kImagenes)
        ImageList1->Add(Dibujo(i.color, QString::fromUtf8(i.letra)), QString(), QString::fromLatin1(i.tag));

    TxtNombre = new TextBox(this, QStringLiteral("TxtNombre"));
    TxtNombre->Text(kPromptNombre);
    TxtNombre->ToolTipText(QStringLiteral("Ingrese parte del nombre buscado"));
    TxtNombre->Move(120, 120, 3615, 285);
    TxtNumero = new TextBox(this, QStringLiteral("TxtNumero"));
    TxtNumero->Text(kPromptNumero);
    TxtNumero->ToolTipText(QStringLiteral("Ingrese parte del numero buscado"));
    TxtNumero->Move(3840, 120, 3495, 285);
    CmdBuscar = new CommandButton(this, QStringLiteral("CmdBuscar"));
    CmdBuscar->Caption(QStringLiteral("&Buscar"));
    CmdBuscar->Move(7440, 120, 1575, 255);
    ListView1 = new VistaLista(this, QStringLiteral("ListView1"));
    ListView1->Move(0, 480, 9015, 4095);
    ListView1->FullRowSelect(true);
    ListView1->LabelEdit(vb::lvwManual);
    ListView1->OrdenarAlPulsarEncabezado(true);
    ListView1->SmallIcons(ImageList1);
    ListView1->Icons(ImageList1);
    CmdAceptar = new CommandButton(this, QStringLiteral("CmdAceptar"));
    CmdAceptar->Caption(QStringLiteral("&Aceptar"));
    CmdAceptar->Move(2198, 4680, 2055, 255);
    CmdCancelar = new CommandButton(this, QStringLiteral("CmdCancelar"));
    CmdCancelar->Caption(QStringLiteral("&Cancelar"));
    CmdCancelar->Move(4838, 4680, 2055, 255);
    // Escape leaves the lookup as Cancelar does, as in the other lookup windows.
    CmdCancelar->Cancel(true);

    ListView1->TabIndex(0);
    CmdAceptar->TabIndex(1);
    CmdCancelar->TabIndex(2);
    TxtNombre->TabIndex(3);
    TxtNumero->TabIndex(4);
    CmdBuscar->TabIndex(5);

    Load = [this] {
        ConsultaCptes();
        ListView1->setFocus();
    };
    QueryUnload = [this](int& Cancel, int) {
        if (mEnConsulta) Cancel = 1;   // a close waits for the list being filled
    };
    Unload = [this](int&) { ListView1->ListItems().Clear(); };
    CmdBuscar->Click = [this] { ConsultaCptes(); };
    CmdAceptar->Click = [this] { Aceptar(); };
    CmdCancelar->Click = [this] { CmdCancelar_Click(); };
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { Aceptar(); });
    ListView1->KeyDown = [this](int& KeyCode, int Shift) {
        if (KeyCode == vb::vbKeyReturn && Shift == 0) {
            KeyCode = 0;
            Aceptar();
        }
    };
    ListView1->KeyPress = [this](int& KeyAscii) {
        if (KeyAscii == vb::vbKeySpace && ListView1->Checkboxes()) {
            // Space ticks the chosen order whichever of its cells has the focus.
            KeyAscii = 0;
            if (ListItem* item = ListView1->SelectedItem()) item->Checked(!item->Checked());
        }
    };
    ListView1->BeforeLabelEdit = [](int& Cancel) { Cancel = 1; };
    ListView1->AfterLabelEdit = [](int& Cancel, QString&) { Cancel = 1; };
    for (TextBox* caja : {TxtNombre, TxtNumero})
        caja->GotFocus = [caja] {
            caja->SelStart(0);
            caja->SelLength(static_cast<int>(vb::Trim(caja->Text()).size()));
        };
    TxtNombre->KeyDown = [this](int& KeyCode, int Shift) {
        if (KeyCode == vb::vbKeyReturn && Shift == 0) {
            KeyCode = 0;
            TxtNumero->SetFocus();
        }
    };
    TxtNumero->KeyDown = [this](int& KeyCode, int Shift) {
        if (KeyCode == vb::vbKeyReturn && Shift == 0) {
            KeyCode = 0;
            CmdBuscar->SetFocus();
        }
    };
}

FrmConsComprobantes::~FrmConsComprobantes() = default;

int FrmConsComprobantes::ObtieneIndiceImagen(const QString& clave) const {
    const QString buscada = vb::Trim(clave);
    for (const QString& k : {buscada, QStringLiteral("Generico")})
        for (int i = 1; i <= ImageList1->Count(); ++i)
            if (vb::IgualTexto(vb::Trim(ImageList1->Item(i).Tag), k)) return i;
    return 0;
}

void FrmConsComprobantes::Encolumnar() {
    struct Col { const char* titulo; int equis; int orden; };
    const int T = vb::lvwOrdenTexto, N = vb::lvwOrdenNumero, F = vb::lvwOrdenFecha;
    std::vector<Col> cols;
    const QString& t = tc;
    if (EsUno(t, kGenerales)) {
        cols = {{"FECHA", 13, F}, {"COMPROBANTE", 15, T}, {"ID", 5, N}, {"NOMBRE", 21, T}};
        if (mUsaReferencia) cols.push_back({"Referencia", 21, T});
        cols.push_back({"IMPORTE", 10, N});
    } else if (EsUno(t, kCompras) || EsUno(t, kAsientos)) {
        cols = {{"FECHA", 13, F}, {"COMPROBANTE", 15, T}, {"PROVEEDOR", 15, T}, {"NOMBRE", 21, T}, {"CONCEPTO", 21, T},
                {"IMPORTE", 10, N}};
    } else if (Es(t, "PR")) {
        cols = {{"FECHA", 13, F}, {"COMPROBANTE", 15, T}, {"NOMBRE", 21, T}, {"ID", 5, N}};
        if (mUsaReferencia) cols.push_back({"Referencia", 21, T});
        cols.push_back({"IMPORTE", 10, N});
    } else if (Es(t, "T3")) {
        cols = {{"Nº Int.", 7, N}, {"FECHA", 13, F}, {"COMPROBANTE", 15, T}, {"ID", 4, N}, {"FH Envio", 10, F},
                {"FH Recep", 10, F}};
    } else if (Es(t, "OC")) {
        cols = {{"FECHA", 13, F}, {"PROVEEDOR", 13, T}, {"COMPROBANTE", 17, T}, {"IMPORTE", 9, N}, {"COMENTARIOS", 15, T},
                {"Inf. Recepción", 15, T}};
    } else {
        cols = {{"FECHA", 13, F}, {"COMPROBANTE", 15, T}, {"CUENTA", 15, T}, {"NOMBRE", 21, T}, {"CONCEPTO", 21, T},
                {"IMPORTE", 10, N}};
    }
    const MedidaTexto medida = MedidaDeVentana(this);
    ListView1->ColumnHeaders().Clear();
    for (const Col& c : cols) {
        ColumnHeader& h = ListView1->ColumnHeaders().Add(0, QString(), QString::fromUtf8(c.titulo),
                                                          medida(QString(c.equis, u'X')), vb::lvwColumnLeft);
        h.TipoOrden(c.orden);
    }
}

void FrmConsComprobantes::ConsultaCptes() {
    if (mEnConsulta) return;
    mEnConsulta = true;
    // Nothing the user does reaches the dialog while its list is rebuilt (an error box may run events).
    BloqueoEntrada bloqueo({this});
    if (mTipoDado.isEmpty()) mTipoDado = tc;
    Recordset rs;
    PedidoConsulta pedido;
    const std::vector<Paso> pasos = {
        {[&] {
            ListView1->ListItems().Clear();
            ListView1->MultiSelect(false);
            ListView1->Checkboxes(false);
        }},
        {[&] { mUsaReferencia = EsSi(Cfg(QStringLiteral("UsaReferenciaPresupuestos"))); }},
        {[&] {
            // Every run starts from the type as given, so a later search keeps a pending-only list pending.
            TipoBaseConsulta(mTipoDado, tc, mPendientes);
        }},
        {[&] { if (Es(tc, "OC")) ListView1->Checkboxes(true); }},
        {[&] {
            // The common window look only: the framework's full set-up lets window events run, which a run
            // started by a key must not (keys typed ahead would act on a list being rebuilt).
            gUtil().PrepararFormulario(this, false);
        }},
        {[&] {
            pedido.Tipo = tc;
            pedido.Pendientes = mPendientes;
            pedido.Nombre = TxtNombre->Text();
            pedido.Numero = TxtNumero->Text();
            pedido.Filtro = Filtro;
            if (Es(tc, "RM") && mPendientes) {
                pedido.UsaRemitoContado = EsSi(Cfg(QStringLiteral("UsaRemitoContado")));
                pedido.EntregaParcialRemito = EsSi(Cfg(QStringLiteral("EntregaParcialRemito")));
            }
            mSentencia = ArmarSentenciaConsulta(pedido);
        }},
        {[&] { gDatos().ObtenerRecordset(mSentencia.Sql, mSentencia.Parametros, rs, 0, 1); }},
        {[&] {
            if (rs.Abierto()) LlenarLista(rs);
            ListView1->AsegurarOrden();
        }},
    };
    // The column headers come in their own trapped run, named as their operation.
    const std::vector<Paso> antes(pasos.begin(), pasos.begin() + 4);
    const std::vector<Paso> despues(pasos.begin() + 4, pasos.end());
    if (EjecutarPasosCpte(QString(), antes)) {
        EjecutarPasosCpte(QStringLiteral("Encolumnar"), {{[&] { Encolumnar(); }}});
        EjecutarPasosCpte(QString(), despues);
    }
    rs.Cerrar();
    mEnConsulta = false;
}

void FrmConsComprobantes::LlenarLista(const Recordset& rsConst) {
    auto& rs = const_cast<Recordset&>(rsConst);
    if (rs.RecordCount() == 0) return;
    Utilidades& u = gUtil();
    // Field positions are looked up once, not per row; a field the source lacks reads as empty.
    struct Campos {
        const Recordset& rs;
        std::vector<std::pair<const char*, int>> vistos;
        int operator()(const char* nombre) {
            for (const auto& [n, i] : vistos)
                if (std::strcmp(n, nombre) == 0) return i;
            const int i = rs.IndiceCampo(QString::fromLatin1(nombre));
            vistos.emplace_back(nombre, i);
            return i;
        }
    } campo{rs, {}};
    const auto texto = [&](const char* nombre) {
        const int i = campo(nombre);
        return i < 0 ? QString() : u.ValorCampo(rs.Valor(i));
    };
    const auto textoSiHay = texto;
    const auto fecha = [&](const char* nombre) {
        const int i = campo(nombre);
        return i < 0 ? QString() : TextoFecha(rs.Valor(i));
    };
    const auto bandera = [&](const char* nombre) {
        const int i = campo(nombre);
        return i >= 0 && Bandera(rs.Valor(i));
    };
    const auto nulo = [&](const char* nombre) {
        const int i = campo(nombre);
        return i < 0 || rs.Valor(i).isNull();
    };

    const QString& t = tc;
    const bool interno = Es(t, "T3"), compras = EsUno(t, kCompras), asientos = EsUno(t, kAsientos), presupuestos = Es(t, "PR"),
               ordenes = Es(t, "OC");
    const bool generalPropio = EsUno(t, kGenerales);
    const bool conObservaciones = Es(t, "NP") || Es(t, "RM");
    const bool conComplemento = Es(t, "OT") || Es(t, "FC");
    const bool npPendiente = Es(t, "NP") && mPendientes;
    const QString tipoNP = NormalizarTipoCpte(QStringLiteral("NP"));
    const int imagenTipo = ObtieneIndiceImagen(t), imagenAnulado = ObtieneIndiceImagen(QStringLiteral("Anulado")),
              imagenAprobado = ObtieneIndiceImagen(QStringLiteral("Aprobado")),
              imagenOCG = ObtieneIndiceImagen(QStringLiteral("OCG")), imagenPR = ObtieneIndiceImagen(QStringLiteral("PR")),
              imagenOC = ObtieneIndiceImagen(QStringLiteral("OC"));

    QStringList valores;
    ElementosLista& items = ListView1->ListItems();
    // The items join the list together at the end, or as far as they were made when a row fails.
    QList<ListItem*> lote;
    lote.reserve(rs.RecordCount());
    struct AlFinal {
        ElementosLista& items;
        QList<ListItem*>& lote;
        ~AlFinal() { items.AgregarPreparados(lote); }
    } alFinal{items, lote};
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        valores.clear();
        int imagen = 0;
        if (interno) {
            valores << texto("ID") << fecha("Fecha") << texto("IdComprobante") << texto("IdComplemento")
                    << fecha("FECHAENVIADO") << fecha("FECHARECIBIDO");
        } else if (compras) {
            imagen = bandera("Anulada") ? imagenAnulado : imagenTipo;
            valores << fecha("Fecha") << texto("IdComprobante") << texto("Cuenta") << texto("Nombre")
                    << textoSiHay("Observaciones") << texto("Importe");
        } else if (asientos) {
            imagen = imagenTipo;
            valores << fecha("Fecha") << texto("Sucursal") + texto("Numero") + texto("Letra") << texto("Cuenta")
                    << texto("RazonSocialProveedor") << texto("Detalle") << texto("Importe");
        } else if (presupuestos) {
            imagen = bandera("Anulada") ? imagenAnulado : imagenPR;
            valores << fecha("Fecha") << texto("IdComprobante") << texto("Nombre") << texto("ID");
            if (mUsaReferencia) valores << textoSiHay("COMENTARIOS");
            valores << texto("Importe");
        } else if (ordenes) {
            imagen = imagenOC;
            if (bandera("Garantia")) imagen = imagenOCG;
            if (bandera("Anulada")) imagen = imagenAnulado;
            valores << fecha("Fecha") << texto("Cuenta") + u' ' + texto("Nombre") << texto("IdComprobante")
                    << texto("Importe") << texto("COMENTARIOS") << texto("NroRecepcion");
        } else {
            imagen = imagenTipo;
            if (bandera("Anulada")) imagen = imagenAnulado;
            else if (bandera("APROBADO")) imagen = imagenAprobado;
            if (npPendiente && NormalizarTipoCpte(texto("tc")) == tipoNP) {
                if (nulo("FechaPreparacion")) continue;
                imagen = imagenAprobado;
            }
            valores << fecha("Fecha") << texto("IdComprobante");
            if (generalPropio) {
                valores << (conComplemento ? textoSiHay("IdComplemento") : QString()) << texto("Nombre");
                if (mUsaReferencia) valores << (conObservaciones ? textoSiHay("Observaciones") : QString());
            } else {
                valores << textoSiHay("Cuenta") << texto("Nombre") << textoSiHay("Observaciones");
            }
            valores << texto("Importe");
        }
        ListItem* item = items.Preparar(valores.value(0), imagen, imagen);
        for (int i = 1; i < valores.size(); ++i) item->setText(i, valores[i]);
        lote << item;
    }
}

void FrmConsComprobantes::Aceptar() {
    if (mEnConsulta) return;
    ListItem* sel = ListView1->SelectedItem();
    if (!sel) {
        NroComprobante.clear();
    } else {
        const QString& t = tc;
        const auto sub = [&](int i) { return i < ListView1->ColumnHeaders().Count() ? sel->SubItems(i) : QString(); };
        if (EsUno(t, kGenerales)) {
            NroComprobante = sub(1);
            IdComplemento = sub(2);
        } else if (EsUno(t, kCompras) || EsUno(t, kAsientos)) {
            NroComprobante = sub(1);
            Proveedor = sub(2);
        } else if (Es(t, "PR")) {
            NroComprobante = sub(1);
            IdComplemento = QStringLiteral("0");
        } else if (Es(t, "T3")) {
            NroComprobante = sel->Text();
            IdComplemento = QStringLiteral("0");
        } else if (Es(t, "OC")) {
            QStringList marcados;
            ElementosLista& items = ListView1->ListItems();
            for (int i = 1; i <= items.Count(); ++i)
                if (items.Item(i).Checked()) marcados << items.Item(i).SubItems(2);
            NroComprobante = marcados.isEmpty() ? sub(2) : marcados.join(u',');
            IdComplemento = QStringLiteral("0");
        } else {
            NroComprobante = sub(1);
        }
    }
    Descargar();
}

void FrmConsComprobantes::CmdCancelar_Click() {
    if (mEnConsulta) return;
    Descargar();
}

// ---------------------------------------------------------------------------------------------------

void ClsCmnCptes::ConsultaComprobante(const QString& tc, QString& Respuesta, const FiltroConsulta& Filtro,
                                      QString& IdComplemento, QString& Proveedor) {
    // A new dialog for every call: its members start empty.
    FrmConsComprobantes dialogo;
    EjecutarPasosCpte(QStringLiteral("ConsultaComprobante"),
                      {{[&] { dialogo.tc = tc; }},
                       {[&] { dialogo.Filtro = Filtro; }},
                       {[&] { dialogo.NroComprobante.clear(); }},
                       {[&] { dialogo.Show(vb::vbModal); }},
                       {[&] {
                           Respuesta = dialogo.NroComprobante;
                           IdComplemento = dialogo.IdComplemento;
                           Proveedor = dialogo.Proveedor;
                       }}});
}

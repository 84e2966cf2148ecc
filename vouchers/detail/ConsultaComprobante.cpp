/*
 * Builds the voucher lookup's statement and runs the dialog whose list it fills.
 * ArmarSentenciaConsulta turns the type, the search boxes and the caller's conditions into SQL
 * with ? placeholders and a value list in the same order. ConsultaCptes builds it under trapped
 * steps; iniciarLlenado then reads it through a background reader, whose batches reach the list
 * through tomarLotes, or, when none can be prepared, reads here and converts in timed slices.
 * ArmadorFilas turns each row into cells and an image by rules fixed once per fill; a run number
 * voids callbacks of a dropped fill.
 */
#include "vouchers/detail/ConsultaComprobante.h"

#include "core/AccesoDatos.h"
#include "core/LecturaFondo.h"
#include "core/PatronContiene.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Varios.h"
#include "platform/Eventos.h"
#include "core/Vb.h"
#include "platform/Twips.h"
#include "platform/VistaLista.h"
#include "vouchers/detail/ListaConsulta.h"
#include "vouchers/numbering/CargaCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// Type codes are trimmed before comparing, so a stored right-aligned code such as "  FC" still
// matches "FC".
bool Es(const QString& tipo, const char* codigo) { return vb::IgualTexto(vb::Trim(tipo), QString::fromLatin1(codigo)); }
bool EsUno(const QString& tipo, std::initializer_list<const char*> codigos) {
    for (const char* c : codigos)
        if (Es(tipo, c)) return true;
    return false;
}

// These lists pick the columns in Encolumnar, the row layout in iniciarLlenado (generalPropio) and
// what Aceptar returns; a type moved between them changes all three at once.
const std::initializer_list<const char*> kGenerales = {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"};
const std::initializer_list<const char*> kCompras = {"FCC", "NCC", "NCCP", "NDC", "RMC"};
// Both read MV_ASIENTOS in ArmarSentenciaConsulta, but share the purchases' columns and return the
// supplier in Aceptar.
const std::initializer_list<const char*> kAsientos = {"NCPE", "NDPR"};

// A stored date as the list shows it: "dd/mm/yyyy", with the time when it is not midnight. Any other text
// is shown as it is.
QString TextoFecha(const QVariant& v) {
    // A NULL shows as an empty cell; typed dates and date-times are formatted directly, and only
    // other values fall through to the text test below.
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // Text shaped like "yyyy-mm-dd…" is rebuilt as "dd/mm/yyyy"; whatever follows the tenth
    // character is the time part.
    const QString t = v.toString().trimmed();
    const auto digitos = [&](qsizetype desde, qsizetype cuantos) {
        for (qsizetype i = desde; i < desde + cuantos; ++i)
            if (i >= t.size() || !t[i].isDigit()) return false;
        return true;
    };
    // The dashes must sit at positions 4 and 7 and the other eight of the first ten characters be
    // digits; anything shorter or shaped otherwise comes back trimmed and unchanged.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !digitos(0, 4) || !digitos(5, 2) || !digitos(8, 2))
        return t;
    QString r = t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.left(4);
    QString hora = t.mid(10).trimmed();
    // An ISO "T" separator is dropped; then left(8) keeps hh:mm:ss, so "T10:15:30.250" shows
    // "10:15:30".
    if (hora.startsWith(u'T')) hora.remove(0, 1);
    // Midnight written as "00:00" or "00:00:00" (with or without fractions) counts as no time, as
    // a midnight QDateTime does above.
    if (hora.isEmpty() || hora == QLatin1String("00:00") || hora.startsWith(QLatin1String("00:00:00"))) return r;
    return r + u' ' + hora.left(8);
}

// A caller's column may come as "WHERE Cuenta"; the leading keyword and its spaces go, leaving
// "Cuenta" for EsColumna.
QString SinWhereInicial(const QString& columna) {
    static const QRegularExpression where(QStringLiteral(R"(^\s*where\s+)"), QRegularExpression::CaseInsensitiveOption);
    return columna.trimmed().remove(where).trimmed();
}

// Only a bare identifier passes: letters, digits and underscores, not starting with a digit.
// "C.Cuenta", "Cuenta = 1" or an empty text fail, so a caller's column text never carries an
// operator or a value into the SQL.
bool EsColumna(const QString& nombre) {
    static const QRegularExpression plano(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    return plano.match(nombre).hasMatch();
}

// Every source of the lookup is read with the with(nolock) table hint.
QString Fuente(const char* tabla) { return QString::fromLatin1(tabla) + QStringLiteral(" with(nolock)"); }

}  // namespace

// Each condition becomes "column op ?" and the parts are joined by AND; its value is appended to
// parametros at the same moment, so the n-th ? takes the n-th value. An empty filter gives an
// empty text and adds no values.
QString CondicionConsultaSql(const FiltroConsulta& filtro, QVariantList& parametros) {
    using Op = CondicionConsulta::Operador;
    QStringList partes;
    for (const CondicionConsulta& c : filtro) {
        const QString columna = SinWhereInicial(c.Columna);
        // Raised for the first condition whose column, once a leading WHERE is stripped, is not a
        // bare name; the message shows the text as the caller gave it.
        if (!EsColumna(columna))
            throw ErrorVB(5, QStringLiteral("La condición de la consulta nombra una columna no válida: %1").arg(c.Columna),
                          0, QStringLiteral("ConsultaCptes"));
        switch (c.Op) {
        // continue skips the shared value push below: the null tests have no ?, and Contiene has
        // already pushed its own pattern in place of the raw value.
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
        // Reached only by the comparison operators, each of which wrote exactly one ?.
        parametros << c.Valor;
    }
    return partes.join(QStringLiteral(" AND "));
}

// Pseudo-types name a base type and whether only pending vouchers are wanted:
// "RM/PENDIENTES_COMPRAS" gives "RMC" with pending set, while "FC/ANTICIPOS" and "FP/PENDIENTES"
// give their base with pending cleared. Anything else is kept as given, not pending.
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

// Values must line up with the ? in the text read left to right: the select list's own (OC only),
// then "TC = ?", then each condition in the order it joins partes. Each branch below picks the
// source, the columns, which conditions apply and their order.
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
    // Built once, but its text and values enter the statement only when a branch calls llamador;
    // the T3 branch never does, so it leaves the caller's conditions out entirely.
    const QString filtro = CondicionConsultaSql(p.Filtro, parametrosFiltro);

    // Conditions after the type test, in their order; "C" the caller's, "B" the search.
    QStringList partes;
    // Fixed conditions with no ?, so they can go anywhere in partes without moving any value.
    const auto agregar = [&](const QString& condicion) { if (!condicion.isEmpty()) partes << condicion; };
    // buscar and llamador push their text and their values together, so the order a branch calls
    // them in never sets a value against the wrong ?.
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
    // Pushed before any condition because "TC = ?" is placed first in condiciones below; a branch
    // without the type test removes it again.
    s.Parametros << NormalizarTipoCpte(t);   // the type test comes first

    // Pending purchase delivery notes come from their own view, with a column list that has no
    // APROBADO.
    if (Es(t, "RMC") && p.Pendientes) {
        desde = Fuente("C_RemitosPendientes");
        columnas = QStringLiteral("CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe");
        buscar(); llamador();
    } else if (Es(t, "RM") && p.Pendientes) {
        // With a caller's filter only UsaRemitoContado decides; without one, partial deliveries
        // also send the search to V_MV_CPTE. Example: both settings on and no filter gives
        // V_MV_CPTE with FINALIZADA = 0.
        const bool pendientesPropios = conFiltro ? p.UsaRemitoContado : (p.UsaRemitoContado && !p.EntregaParcialRemito);
        if (pendientesPropios) {
            desde = Fuente("V_RemitosPendientes");
            // An empty OBSERVACIONES keeps the same column set as the V_MV_CPTE branch below.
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
        // With no "TC = ?" written for this source, the type's value goes too; neither the search
        // boxes nor the caller's conditions are used, so the statement has no WHERE.
        s.Parametros.clear();
        orden = QStringLiteral("ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    } else if (EsUno(t, kAsientos)) {
        desde = Fuente("MV_ASIENTOS");
        columnas = QStringLiteral("MV_ASIENTOS.*, (SELECT RAZON_SOCIAL FROM VT_PROVEEDORES WHERE VT_PROVEEDORES.CODIGO = "
                                  "MV_ASIENTOS.Cuenta) AS RazonSocialProveedor");
        // A caller's conditions replace SECUENCIA = 1 rather than joining it; the search boxes are
        // never used for these types.
        if (conFiltro) llamador(); else agregar(QStringLiteral("SECUENCIA = 1"));
        orden = QStringLiteral("ORDER BY SUCURSAL, NUMERO, LETRA DESC");
    } else if (EsUno(t, kCompras)) {
        desde = Fuente("C_MV_CPTE");
        buscar(); llamador();
    } else if (Es(t, "OT")) {
        // OT is tested before the pending-only branches and reads V_OT_Pendientes whether or not
        // pending was asked.
        desde = Fuente("V_OT_Pendientes");
        columnas = QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe");
        buscar(); llamador();
    } else if (Es(t, "NP") && p.Pendientes) {
        // The caller may narrow further, but finished and cancelled orders are always left out;
        // rows without a preparation date are then dropped by ArmadorFilas.
        desde = Fuente("V_MV_CPTE");
        columnas = cols9 + QStringLiteral(", FechaPreparacion, OBSERVACIONES");
        buscar(); llamador(); agregar(QStringLiteral("FINALIZADA = 0 and anulada = 0"));
    } else if (Es(t, "PR") && p.Pendientes) {
        columnas = cols9 + QStringLiteral(", comentarios");
        // With a filter the general view is read and the finished test added here; without one
        // V_PR_PENDIENTES is read and only approval is tested.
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
        // Prepended in reverse, the list starts OC, IR, then the type: the subselect's first ?
        // (Tc_Origen) takes OC and its second (TC) takes IR, both ahead of the WHERE's ?.
        s.Parametros.prepend(NormalizarTipoCpte(QStringLiteral("IR")));
        s.Parametros.prepend(NormalizarTipoCpte(QStringLiteral("OC")));
        buscar(); agregar(QStringLiteral("(APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)")); llamador();
    } else if (Es(t, "FP")) {
        desde = Fuente("V_MV_CPTE");
        columnas = cols9;
        // The caller's conditions come before the search here; their values follow them, so the
        // order changes only the text.
        llamador(); buscar(); agregar(QStringLiteral("FINALIZADA = 0"));
    } else {
        // Every type not matched above, pending or not, reads the general view, newest first and
        // complements in ascending order.
        desde = Fuente("V_MV_CPTE");
        buscar(); llamador();
        orden = QStringLiteral("ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    }
    // Example: type FC, name box "ana", number box on its prompt and no filter give "SELECT * FROM
    // V_MV_CPTE with(nolock) WHERE TC = ? AND NOMBRE LIKE ?" plus the escape clause and the order,
    // with the normalised FC and the pattern of "ana" as values.
    QStringList condiciones;
    if (testTipo) condiciones << QStringLiteral("TC = ?");
    condiciones << partes;
    s.Sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + desde;
    // With no type test and no conditions (T3) the WHERE is left out altogether.
    if (!condiciones.isEmpty()) s.Sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    s.Sql += u' ' + orden;
    return s;
}

// ---------------------------------------------------------------------------------------------------

namespace {
// A 16×16 icon: a rounded square in the colour with a darker edge and the letter in white bold, 7
// px for two or more characters and 10 px otherwise.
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

// ---------------------------------------------------------------------------------------------------
// From a row of the result to an item of the list

namespace {

// What turns a row of the result into an item: fixed for one run, read by the reading thread.
struct ReglasFilas {
    // Each layout writes as many cells as Encolumnar makes columns for the same type, for example
    // 6 for T3; a change to one needs the same change in the other.
    enum class Grupo { Interno, Compras, Asientos, Presupuestos, Ordenes, General };
    Grupo grupo = Grupo::General;
    // generalPropio marks the kGenerales types; conComplemento (OT, FC) and conObservaciones (NP,
    // RM) decide whether their optional cells carry data or stay empty.
    bool usaReferencia = false, generalPropio = false, conObservaciones = false, conComplemento = false,
         npPendiente = false;
    QString tipoNP;
    // Indices into ImageList1, 1-based; 0 only when neither the key nor "Generico" was found.
    int imagenTipo = 0, imagenAnulado = 0, imagenAprobado = 0, imagenOCG = 0, imagenPR = 0, imagenOC = 0;
    int columnas = 0;
};

// The fields a row may be read by, found once per result by name (case ignored); a field the source lacks
// reads as empty.
enum CampoFila {
    // Each enumerator indexes both kNombresCampos and ArmadorFilas::indices_, so the names below
    // keep the same order; kCampos is their count.
    kID, kFecha, kIdComprobante, kIdComplemento, kFechaEnviado, kFechaRecibido, kAnulada, kCuenta, kNombre,
    kObservaciones, kImporte, kSucursal, kNumero, kLetra, kRazonSocial, kDetalle, kComentarios, kGarantia,
    kNroRecepcion, kAprobado, kTc, kFechaPreparacion, kCampos
};
const char* const kNombresCampos[kCampos] = {"ID", "Fecha", "IdComprobante", "IdComplemento", "FECHAENVIADO",
                                             "FECHARECIBIDO", "Anulada", "Cuenta", "Nombre", "Observaciones",
                                             "Importe", "Sucursal", "Numero", "Letra", "RazonSocialProveedor",
                                             "Detalle", "COMENTARIOS", "Garantia", "NroRecepcion", "APROBADO", "tc",
                                             "FechaPreparacion"};

class ArmadorFilas {
public:
    // The index of every field is looked up once per result; -1 marks a field the source lacks.
    ArmadorFilas(const ReglasFilas& reglas, const std::function<int(const QString&)>& indice) : r_(reglas) {
        for (int c = 0; c < kCampos; ++c) indices_[c] = indice(QString::fromLatin1(kNombresCampos[c]));
    }

    // One row into `lote`; a pending order without its preparation date adds nothing.
    template <class Leer>
    void Agregar(const Leer& valor, LoteFilas& lote) const {
        // Leer reads a value by column index, so the same code serves the reading thread's rows
        // and a Recordset read here.
        const Utilidades& u = gUtil();
        // A missing field reads as empty text, an unset flag and a NULL, so a layout can name
        // fields its source does not have.
        const auto texto = [&](CampoFila c) { return indices_[c] < 0 ? QString() : u.ValorCampo(valor(indices_[c])); };
        const auto fecha = [&](CampoFila c) { return indices_[c] < 0 ? QString() : TextoFecha(valor(indices_[c])); };
        const auto bandera = [&](CampoFila c) { return indices_[c] >= 0 && BanderaDeBase(valor(indices_[c])); };
        const auto nulo = [&](CampoFila c) { return indices_[c] < 0 || valor(indices_[c]).isNull(); };
        using G = ReglasFilas::Grupo;
        int imagen = 0;
        switch (r_.grupo) {
        case G::Interno:
            lote.Celda(texto(kID));
            lote.Celda(fecha(kFecha));
            lote.Celda(texto(kIdComprobante));
            lote.Celda(texto(kIdComplemento));
            lote.Celda(fecha(kFechaEnviado));
            lote.Celda(fecha(kFechaRecibido));
            break;
        case G::Compras:
            // Cancelled wins over the type's own image.
            imagen = bandera(kAnulada) ? r_.imagenAnulado : r_.imagenTipo;
            lote.Celda(fecha(kFecha));
            for (const CampoFila c : {kIdComprobante, kCuenta, kNombre, kObservaciones, kImporte}) lote.Celda(texto(c));
            break;
        case G::Asientos:
            imagen = r_.imagenTipo;
            lote.Celda(fecha(kFecha));
            // Branch, number and letter are joined with no separator into one voucher cell.
            lote.Celda(texto(kSucursal) + texto(kNumero) + texto(kLetra));
            for (const CampoFila c : {kCuenta, kRazonSocial, kDetalle, kImporte}) lote.Celda(texto(c));
            break;
        case G::Presupuestos:
            imagen = bandera(kAnulada) ? r_.imagenAnulado : r_.imagenPR;
            lote.Celda(fecha(kFecha));
            for (const CampoFila c : {kIdComprobante, kNombre, kID}) lote.Celda(texto(c));
            if (r_.usaReferencia) lote.Celda(texto(kComentarios));
            lote.Celda(texto(kImporte));
            break;
        case G::Ordenes:
            // Later assignments win: cancelled over guarantee, guarantee over the plain order
            // image.
            imagen = r_.imagenOC;
            if (bandera(kGarantia)) imagen = r_.imagenOCG;
            if (bandera(kAnulada)) imagen = r_.imagenAnulado;
            lote.Celda(fecha(kFecha));
            lote.Celda(texto(kCuenta) + u' ' + texto(kNombre));
            for (const CampoFila c : {kIdComprobante, kImporte, kComentarios, kNroRecepcion}) lote.Celda(texto(c));
            break;
        case G::General:
            imagen = r_.imagenTipo;
            // Cancelled wins over approved, and approved over the type's image.
            if (bandera(kAnulada))
                imagen = r_.imagenAnulado;
            else if (bandera(kAprobado))
                imagen = r_.imagenAprobado;
            // Pending orders are told apart by the row's own type, aligned as stored; a row of
            // another type keeps the image chosen above.
            if (r_.npPendiente && AlinearTipo(texto(kTc)) == r_.tipoNP) {
                // Returning before any cell is written leaves no partial row: the order is
                // skipped, and when it has a date it shows as approved even if cancelled.
                if (nulo(kFechaPreparacion)) return;
                imagen = r_.imagenAprobado;
            }
            lote.Celda(fecha(kFecha));
            lote.Celda(texto(kIdComprobante));
            // The third cell is always written, empty for types other than OT and FC, so every
            // general type fills its ID column.
            if (r_.generalPropio) {
                lote.Celda(r_.conComplemento ? texto(kIdComplemento) : QString());
                lote.Celda(texto(kNombre));
                if (r_.usaReferencia) lote.Celda(r_.conObservaciones ? texto(kObservaciones) : QString());
            } else {
                for (const CampoFila c : {kCuenta, kNombre, kObservaciones}) lote.Celda(texto(c));
            }
            lote.Celda(texto(kImporte));
            break;
        }
        // Closes the row with its image; 0 when the layout chose none, as the internal one does.
        lote.CerrarFila(imagen);
    }

private:
    // The type code as stored, right-aligned to 4 (NormalizarTipoCpte, without the shared instance).
    static QString AlinearTipo(const QString& t) {
        // "FC" becomes "  FC"; codes of four or more characters are kept as they are.
        const QString x = vb::Trim(t);
        return x.size() >= 4 ? x : x.rightJustified(4, u' ');
    }
    ReglasFilas r_;
    int indices_[kCampos];
};

// Index of a field by name, case ignored; -1 when there is none.
int IndiceEn(const QStringList& nombres, const QString& nombre) {
    // Called once per field name per result, so a linear search over the columns is enough.
    for (int i = 0; i < nombres.size(); ++i)
        if (nombres[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// The fill under way: the reader behind and the batches it has made that the list has not taken yet, or,
// where no reader of its own can run, the rows read here and how far they have gone into the list.
struct FrmConsComprobantes::Llenado {
    // Equals mCorrida when the fill started; every deferred call compares it and does nothing once
    // another fill has replaced this one.
    quint64 corrida = 0;
    ReglasFilas reglas;
    QElapsedTimer reloj;
    bool sinHilo = false;
    // ---- the reader behind ----
    std::unique_ptr<LecturaFondo> lectura;
    // Built on the first row, the only point where the reader knows the column names; the reading
    // done here builds it from the Recordset before any row.
    std::optional<ArmadorFilas> armador;   // made by the reading thread on its first row
    // Filled row by row by the reader, and swapped for an empty batch under m at each handover.
    LoteFilas enCurso;                      // the reading thread's
    std::mutex m;
    std::vector<LoteFilas> listos;          // under m
    bool fin = false;                       // under m: the reader has handed over its last rows
    // At most one tomarLotes call is queued at a time: a handover queues one only when this was
    // false, and tomarLotes clears it before taking the batches.
    std::atomic<bool> avisoPendiente{false};
    // Rows converted so far, by either path; only the progress text reads it, so relaxed order is
    // enough.
    std::atomic<qint64> leidas{0};
    // ---- no reader of its own ----
    Recordset rs;
    bool leido = false;
    // 1-based position of the next record to convert; past RecordCount the fill is over.
    long siguiente = 1;

    // The reader goes first: until its thread has ended it uses what is declared after it.
    ~Llenado() { lectura.reset(); }
};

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
    // ObtieneIndiceImagen finds images by these tags: a type's own image is the one tagged with
    // its code, and a type without one, such as RM, gets "Generico".
    const struct { const char* tag; QColor color; const char* letra; } kImagenes[] = {
        {"PR", QColor(70, 110, 200), "P"},   {"Anulado", QColor(200, 40, 40), "X"}, {"Aprobado", QColor(40, 150, 60), "✓"},
        {"FC", QColor(30, 120, 160), "F"},   {"NC", QColor(150, 90, 30), "C"},     {"ND", QColor(120, 60, 150), "D"},
        {"OT", QColor(90, 90, 90), "T"},     {"Generico", QColor(140, 140, 140), "·"}, {"T3", QColor(60, 140, 140), "3"},
        {"OC", QColor(190, 130, 20), "O"},   {"OCG", QColor(190, 130, 20), "G"}};
    // Images are added in this order, so their 1-based indices follow it.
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
    ListView1 = new ListaConsulta(this, QStringLiteral("ListView1"));
    MoverTw(ListView1, 0, 480, 9015, 4095);
    ListView1->SmallIcons(ImageList1);
    CmdAceptar = new CommandButton(this, QStringLiteral("CmdAceptar"));
    CmdAceptar->Caption(QStringLiteral("&Aceptar"));
    CmdAceptar->Move(2198, 4680, 2055, 255);
    CmdCancelar = new CommandButton(this, QStringLiteral("CmdCancelar"));
    CmdCancelar->Caption(QStringLiteral("&Cancelar"));
    CmdCancelar->Move(4838, 4680, 2055, 255);
    // Escape leaves the lookup as Cancelar does, as in the other lookup windows (while no fill is under way).
    CmdCancelar->Cancel(true);

    // The progress of a long fill, over the foot of the list: how many vouchers have come, and how to stop.
    auto* progreso = new QFrame(this);
    progreso->setObjectName(QStringLiteral("Progreso"));
    progreso->setFrameShape(QFrame::StyledPanel);
    progreso->setAutoFillBackground(true);
    auto* filaProgreso = new QHBoxLayout(progreso);
    filaProgreso->setContentsMargins(6, 2, 6, 2);
    mTextoProgreso = new QLabel(progreso);
    auto* barra = new QProgressBar(progreso);
    // A range of 0 to 0 makes the bar a busy indicator, since the number of rows is not known
    // ahead.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(TwipsAPixelesX(1500));
    filaProgreso->addWidget(mTextoProgreso, 1);
    filaProgreso->addWidget(barra);
    // Hidden until mostrarProgreso runs for a fill still under way kMomentoMs after it started.
    progreso->hide();
    mProgreso = progreso;

    FijarTabIndex(ListView1, 0);
    CmdAceptar->TabIndex(1);
    CmdCancelar->TabIndex(2);
    TxtNombre->TabIndex(3);
    TxtNumero->TabIndex(4);
    CmdBuscar->TabIndex(5);

    // The first query starts once the window is on screen (its first paint): the window never waits for it.
    Load = [this] {
        // Only a flag: paintEvent turns it into a queued ConsultaCptes after the first paint.
        mConsultaPendiente = true;
        ListView1->setFocus();
    };
    // A close stops the fill; the list goes with the window.
    Unload = [this](int&) {
        // Cleared first so that a paint still to come on the closing window does not start a
        // query.
        mConsultaPendiente = false;
        cancelarLlenado();
        ListView1->ListItems().Clear();
    };
    CmdBuscar->Click = [this] { ConsultaCptes(); };
    CmdAceptar->Click = [this] { Aceptar(); };
    CmdCancelar->Click = [this] { CmdCancelar_Click(); };
    ListView1->AlAceptar = [this] { Aceptar(); };
    // A box's prompt is no search: it goes when the box takes the focus (by key or by click, which would
    // place the caret inside a selected prompt), and comes back when the box is left empty.
    for (const auto& [cajaPrompt, textoPrompt] : {std::pair{TxtNombre, kPromptNombre}, std::pair{TxtNumero, kPromptNumero}}) {
        // Copied out of the pair so that each box's handlers keep their own box and prompt.
        TextBox* caja = cajaPrompt;
        const QString prompt = textoPrompt;
        // Focus selects the whole trimmed text, so typing replaces it.
        caja->GotFocus = [caja, prompt] {
            if (caja->Text() == prompt) caja->Text(QString());
            caja->SelStart(0);
            caja->SelLength(static_cast<int>(vb::Trim(caja->Text()).size()));
        };
        caja->LostFocus = [caja, prompt] {
            if (vb::Trim(caja->Text()).isEmpty()) caja->Text(prompt);
        };
    }
    TxtNombre->KeyDown = [this](int& KeyCode, int Shift) {
        // Plain Enter moves on from name to number and from number to Buscar; setting KeyCode to 0
        // keeps the key from the box.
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

// Stops the reader thread before the window members it calls into are gone.
FrmConsComprobantes::~FrmConsComprobantes() { cancelarLlenado(); }

// First by the trimmed key, then by "Generico"; the first image whose trimmed tag matches wins,
// and 0 comes back when neither is found.
int FrmConsComprobantes::ObtieneIndiceImagen(const QString& clave) const {
    const QString buscada = vb::Trim(clave);
    for (const QString& k : {buscada, QStringLiteral("Generico")})
        for (int i = 1; i <= ImageList1->Count(); ++i)
            if (vb::IgualTexto(vb::Trim(ImageList1->Item(i).Tag), k)) return i;
    return 0;
}

// Each column is as wide as its given number of X characters, as MedidaDeVentana measures them,
// and its third value is how it sorts.
void FrmConsComprobantes::Encolumnar() {
    struct Col { const char* titulo; int equis; int orden; };
    const int T = vb::lvwOrdenTexto, N = vb::lvwOrdenNumero, F = vb::lvwOrdenFecha;
    std::vector<Col> cols;
    const QString& t = tc;
    // kGenerales holds OT, FC and NP, so they get this layout; PR, T3 and OC are not in it and
    // have their own.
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
    for (const Col& c : cols)
        ListView1->ColumnHeaders().Add(QString::fromUtf8(c.titulo), medida(QString(c.equis, u'X')), c.orden);
}

// The first paint after Load queues one ConsultaCptes; mConsultaPedida keeps the paints before it
// runs from queuing more.
void FrmConsComprobantes::paintEvent(QPaintEvent* e) {
    FormularioVB::paintEvent(e);
    if (!mConsultaPendiente || mConsultaPedida) return;
    mConsultaPedida = true;
    // Still pending when it comes: a caller that waited for the fill has run it already.
    QMetaObject::invokeMethod(this, [this] {
        mConsultaPedida = false;
        if (mConsultaPendiente) ConsultaCptes();
    }, Qt::QueuedConnection);
}

void FrmConsComprobantes::ConsultaCptes() {
    mConsultaPendiente = false;
    // mEnConsulta with no fill means a statement is still being built, so a second entry returns;
    // with a fill under way it goes on and that fill is cancelled.
    if (mEnConsulta && !mLlenado) return;   // the statement of a run is being built (an error box is up)
    // A fill under way is of another search: it stops, and its rows go with the list.
    cancelarLlenado();
    mEnConsulta = true;
    // The retry limit of terminarLlenado counts from here, once per search.
    mReintentos = 0;
    // Nothing the user does reaches the dialog while the statement is built (an error box may run events).
    BloqueoEntrada bloqueo({this});
    // mTipoDado keeps the type as first given, such as "RM/PENDIENTES", while tc is rewritten to
    // its base on each run.
    if (mTipoDado.isEmpty()) mTipoDado = tc;
    PedidoConsulta pedido;
    // Each step is trapped on its own by EjecutarPasosCpte, in this order.
    const std::vector<Paso> pasos = {
        {[&] {
            ListView1->ListItems().Clear();
            ListView1->Checkboxes(false);
        }},
        {[&] { mUsaReferencia = CfgEsSi(QStringLiteral("UsaReferenciaPresupuestos")); }},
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
                pedido.UsaRemitoContado = CfgEsSi(QStringLiteral("UsaRemitoContado"));
                pedido.EntregaParcialRemito = CfgEsSi(QStringLiteral("EntregaParcialRemito"));
            }
            mSentencia = ArmarSentenciaConsulta(pedido);
        }},
    };
    // The column headers come in their own trapped run, named as their operation.
    const std::vector<Paso> antes(pasos.begin(), pasos.begin() + 4);
    const std::vector<Paso> despues(pasos.begin() + 4, pasos.end());
    bool armada = false;
    // Encolumnar reads tc and mUsaReferencia, so it runs after the first four steps; its outcome
    // does not stop the rest.
    if (EjecutarPasosCpte(QString(), antes)) {
        EjecutarPasosCpte(QStringLiteral("Encolumnar"), {{[&] { Encolumnar(); }}});
        armada = EjecutarPasosCpte(QString(), despues);
    }
    // A failed build clears mEnConsulta, so the next search or Cancelar is not taken for a build
    // still under way.
    if (!armada) {
        mEnConsulta = false;
        return;
    }
    // mEnConsulta stays set through the fill; terminarLlenado or cancelarLlenado clears it.
    iniciarLlenado();
}

void FrmConsComprobantes::iniciarLlenado() {
    auto l = std::make_unique<Llenado>();
    // Each fill takes a new number, so callbacks queued by an older one no longer match.
    l->corrida = ++mCorrida;
    l->reloj.start();
    // What turns each row into an item, worked out here once: the reading thread only reads it.
    ReglasFilas& r = l->reglas;
    using G = ReglasFilas::Grupo;
    const QString& t = tc;
    // Checked in this order, T3 first; any type not listed lays out as general.
    r.grupo = Es(t, "T3") ? G::Interno
              : EsUno(t, kCompras) ? G::Compras
              : EsUno(t, kAsientos) ? G::Asientos
              : Es(t, "PR") ? G::Presupuestos
              : Es(t, "OC") ? G::Ordenes
                            : G::General;
    r.usaReferencia = mUsaReferencia;
    r.generalPropio = EsUno(t, kGenerales);
    r.conObservaciones = Es(t, "NP") || Es(t, "RM");
    r.conComplemento = Es(t, "OT") || Es(t, "FC");
    r.npPendiente = Es(t, "NP") && mPendientes;
    r.tipoNP = NormalizarTipoCpte(QStringLiteral("NP"));
    r.imagenTipo = ObtieneIndiceImagen(t);
    r.imagenAnulado = ObtieneIndiceImagen(QStringLiteral("Anulado"));
    r.imagenAprobado = ObtieneIndiceImagen(QStringLiteral("Aprobado"));
    r.imagenOCG = ObtieneIndiceImagen(QStringLiteral("OCG"));
    r.imagenPR = ObtieneIndiceImagen(QStringLiteral("PR"));
    r.imagenOC = ObtieneIndiceImagen(QStringLiteral("OC"));
    // Taken from the headers Encolumnar just built, so each batch has one slot per column.
    r.columnas = ListView1->ColumnHeaders().Count();
    l->enCurso = LoteFilas(r.columnas);

    const quint64 corrida = l->corrida;
    QPointer<FrmConsComprobantes> yo(this);
    // The progress appears only when this same fill is still running after kMomentoMs, so short
    // fills never show it.
    QTimer::singleShot(kMomentoMs, this, [this, corrida] {
        if (mLlenado && mLlenado->corrida == corrida) mostrarProgreso();
    });
    // Nothing comes back when no background reader can be prepared for this statement; the rows
    // are then read on the window's thread.
    std::optional<LecturaFondo::Pedido> pedido = LecturaFondo::Preparar(gDatos(), mSentencia.Sql, mSentencia.Parametros);
    Llenado* p = l.get();
    // Stored before any reader starts, so the first callback already finds this fill under its
    // number.
    mLlenado = std::move(l);
    if (!pedido) {
        // No reader of its own: the rows are read here once the window has shown, and put in a slice at a
        // time, so that the window paints and Escape is heard between slices.
        p->sinHilo = true;
        // Deferred so this returns and the window paints before the read.
        QTimer::singleShot(0, this, [this, corrida] { leerSinHilo(corrida); });
        return;
    }
    // Taken once here and called before each row on the reading thread.
    const auto pausa = PausaLecturaPrueba;
    p->lectura = std::make_unique<LecturaFondo>(
        std::move(*pedido),
        [p, pausa](const FilaSqlite& fila) {
            if (pausa) pausa();
            // Runs on the reading thread for each row: the first row's column names build the
            // armador, and every row goes into enCurso.
            if (!p->armador) {
                QStringList nombres;
                for (int i = 0; i < fila.Columnas(); ++i) nombres << fila.Nombre(i);
                p->armador.emplace(p->reglas, [&](const QString& n) { return IndiceEn(nombres, n); });
            }
            p->armador->Agregar([&](int i) { return fila.Valor(i); }, p->enCurso);
            p->leidas.fetch_add(1, std::memory_order_relaxed);
        },
        [this, p, corrida](bool fin) {
            {
                // Each handover moves enCurso into listos and starts a fresh batch; fin is set
                // under the same lock, so a tomarLotes that sees fin also sees the last batch.
                std::lock_guard<std::mutex> g(p->m);
                if (!p->enCurso.Vacio()) {
                    p->listos.push_back(std::move(p->enCurso));
                    p->enCurso = LoteFilas(p->reglas.columnas);
                }
                if (fin) p->fin = true;
            }
            if (!p->avisoPendiente.exchange(true))
                QMetaObject::invokeMethod(this, [this, corrida] { tomarLotes(corrida); }, Qt::QueuedConnection);
        });
}

// The batches the reader has handed over go into the list; after its last one, the fill ends.
void FrmConsComprobantes::tomarLotes(quint64 corrida) {
    // Calls queued by a dropped or older fill, or arriving during a fill read here, do nothing.
    if (!mLlenado || mLlenado->corrida != corrida || mLlenado->sinHilo) return;
    Llenado& l = *mLlenado;
    // Cleared before the batches are taken, so a handover after this queues a new call and no
    // batch is left waiting unseen.
    l.avisoPendiente.store(false);
    std::vector<LoteFilas> lotes;
    bool fin = false;
    {
        std::lock_guard<std::mutex> g(l.m);
        lotes.swap(l.listos);
        fin = l.fin;
    }
    for (const LoteFilas& lote : lotes) ListView1->Modelo().Agregar(lote);
    if (mProgreso->isVisible()) mostrarProgreso();
    // Until the last handover only batches go in; after it the reader's end is awaited, and an
    // error is kept only when the read neither completed nor was cancelled, so Escape brings no
    // error.
    if (!fin) return;
    l.lectura->Esperar();
    const bool completa = l.lectura->Completa(), cancelada = l.lectura->Cancelada();
    const QString error = completa || cancelada ? QString() : l.lectura->Error();
    terminarLlenado(error, l.lectura->CodigoError());
}

void FrmConsComprobantes::leerSinHilo(quint64 corrida) {
    // leido keeps the read to one, as both the queued call and convertirSinHilo may ask for it.
    if (!mLlenado || mLlenado->corrida != corrida || mLlenado->leido) return;
    Llenado& l = *mLlenado;
    l.leido = true;
    const bool abierta = EjecutarPasosCpte(
        QString(), {{[&] { gDatos().ObtenerRecordset(mSentencia.Sql, mSentencia.Parametros, l.rs, 0, 1); }}});
    // A failed or unopened read ends the fill with an empty list and no error of its own here.
    if (!abierta || !l.rs.Abierto()) {
        terminarLlenado(QString(), 0);
        return;
    }
    // Fields are located by the Recordset's own index lookup.
    l.armador.emplace(l.reglas, [&](const QString& n) { return l.rs.IndiceCampo(n); });
    convertirSinHilo(corrida, false);
}

// Rows read here go into the list a slice at a time (all of them when `todo`).
void FrmConsComprobantes::convertirSinHilo(quint64 corrida, bool todo) {
    if (!mLlenado || mLlenado->corrida != corrida) return;
    Llenado& l = *mLlenado;
    // EsperarLlenado can get here before the queued read has run.
    if (!l.leido) {
        leerSinHilo(corrida);
        if (!mLlenado || mLlenado->corrida != corrida) return;
    }
    QElapsedTimer rebanada;
    rebanada.start();
    LoteFilas lote(l.reglas.columnas);
    const long total = l.rs.RecordCount();
    while (l.siguiente <= total && (todo || rebanada.elapsed() < 15)) {
        l.rs.SetAbsolutePosition(l.siguiente++);
        l.armador->Agregar([&](int i) { return l.rs.Valor(i); }, lote);
        l.leidas.fetch_add(1, std::memory_order_relaxed);
    }
    // Added even when empty; the fill then ends once every record has been converted, including
    // when there were none.
    ListView1->Modelo().Agregar(lote);
    if (mProgreso->isVisible()) mostrarProgreso();
    if (l.siguiente > total) {
        terminarLlenado(QString(), 0);
        return;
    }
    QTimer::singleShot(0, this, [this, corrida] { convertirSinHilo(corrida, false); });
}

void FrmConsComprobantes::terminarLlenado(const QString& error, int codigo) {
    // The reader has to have ended before its Llenado goes, as it uses the Llenado's members.
    if (mLlenado && mLlenado->lectura) mLlenado->lectura->Esperar();
    mLlenado.reset();
    mProgreso->hide();
    mEnConsulta = false;
    if (error.isEmpty()) return;
    // A statement the database refused: said through the error service. Retry runs it again from an empty
    // list; anything else leaves the list as far as it was filled.
    const int r = gDatos().ManejarError(ErrorVB(ErrNum::BaseDeDatos, error, codigo, QStringLiteral("ConsultaCptes")));
    // The retry limit is kMaxReintentosSinPersona when messages run scripted, else 100.
    const int tope = ServicioMensajes::Guionizado() ? Utilidades::kMaxReintentosSinPersona : 100;
    // With a limit of 100, Retry answers 1 to 100 start a new fill and the 101st is not acted on;
    // each new search resets mReintentos.
    if (r == RespuestaReintentar && mReintentos++ < tope) {
        ListView1->ListItems().Clear();
        mEnConsulta = true;
        // The same statement runs again; nothing of it is rebuilt.
        iniciarLlenado();
    }
}

// Unlike DetenerLlenado, batches not yet taken are dropped with the fill, and calls it queued find
// no fill and do nothing.
void FrmConsComprobantes::cancelarLlenado() {
    if (!mLlenado) return;
    if (mLlenado->lectura) mLlenado->lectura->Cancelar();
    mLlenado.reset();   // waits for the reader
    mProgreso->hide();
    mEnConsulta = false;
}

// Unlike cancelarLlenado, what has already been read is kept in the list.
void FrmConsComprobantes::DetenerLlenado() {
    if (!mLlenado) return;
    Llenado& l = *mLlenado;
    if (l.lectura) {
        // The reader stops at once; what it read goes into the list.
        l.lectura->Cancelar();
        l.lectura->Esperar();
        tomarLotes(l.corrida);
        return;
    }
    // A fill read here ends where it is: records not yet converted stay out of the list.
    terminarLlenado(QString(), 0);
}

// Also true before the first query has started, so a caller waiting for the list counts that as
// filling.
bool FrmConsComprobantes::Llenando() const { return mLlenado != nullptr || mConsultaPendiente; }

// Starts a pending first query at once, then loops until no fill is left, which includes a fill
// restarted by a retry in terminarLlenado.
void FrmConsComprobantes::EsperarLlenado() {
    if (mConsultaPendiente) ConsultaCptes();
    while (mLlenado) {
        Llenado& l = *mLlenado;
        // A fill read here converts all its remaining rows in one call.
        if (l.sinHilo) {
            convertirSinHilo(l.corrida, true);
            continue;
        }
        l.lectura->Esperar();
        tomarLotes(l.corrida);
    }
}

bool FrmConsComprobantes::ProgresoVisible() const { return mProgreso->isVisible(); }
QString FrmConsComprobantes::TextoProgreso() const { return mTextoProgreso->text(); }

void FrmConsComprobantes::mostrarProgreso() {
    if (!mLlenado) return;
    // Rows counted so far by either path.
    const qint64 n = mLlenado->leidas.load(std::memory_order_relaxed);
    mTextoProgreso->setText(QStringLiteral("Leyendo comprobantes: %1 hasta ahora. Esc detiene la lectura.").arg(n));
    if (!mProgreso->isVisible()) {
        const QRect lista = ListView1->geometry();
        const int alto = std::max(mTextoProgreso->sizeHint().height(), 16) + 8;
        // Placed over the foot of the list only when first shown; later calls only change the
        // text.
        mProgreso->setGeometry(lista.left() + 2, lista.bottom() - alto - 1, lista.width() - 4, alto);
        mProgreso->raise();
        mProgreso->show();
    }
}

// Escape with Ctrl or Alt, or with no fill, goes on to the window's own handling, where Escape
// acts as Cancelar.
void FrmConsComprobantes::keyPressEvent(QKeyEvent* e) {
    // Escape during a fill stops the fill; the rows read stay, and so does the window.
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && mLlenado) {
        e->accept();
        DetenerLlenado();
        return;
    }
    FormularioVB::keyPressEvent(e);
}

void FrmConsComprobantes::Aceptar() {
    // What is in the list is what can be chosen: a fill under way stops.
    DetenerLlenado();
    // Still set while a statement is being built or a stopped fill has not ended yet; nothing is
    // chosen then.
    if (mEnConsulta) return;
    const std::optional<FilaConsulta> sel = ListView1->SelectedItem();
    if (!sel) {
        NroComprobante.clear();
    } else {
        const QString& t = tc;
        // A column index past the list's columns gives empty text rather than reading outside the
        // item.
        const auto sub = [&](int i) { return i < ListView1->ColumnHeaders().Count() ? sel->SubItems(i) : QString(); };
        if (EsUno(t, kGenerales)) {
            // Column 1 holds the voucher and column 2 the ID or complement.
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
            ListaConsulta::Items& items = ListView1->ListItems();
            for (int i = 1; i <= items.Count(); ++i)
                if (items.Item(i).Checked()) marcados << items.Item(i).SubItems(2);
            // Checked orders go as their numbers joined by commas, as "A,B"; with none checked,
            // the selected order's number goes alone.
            NroComprobante = marcados.isEmpty() ? sub(2) : marcados.join(u',');
            IdComplemento = QStringLiteral("0");
        } else {
            NroComprobante = sub(1);
        }
    }
    // The dialog closes and the caller reads NroComprobante, IdComplemento and Proveedor.
    Descargar();
}

void FrmConsComprobantes::CmdCancelar_Click() {
    // Ignored while a statement is being built, as in ConsultaCptes.
    if (mEnConsulta && !mLlenado) return;
    cancelarLlenado();
    Descargar();
}

// ---------------------------------------------------------------------------------------------------

void ClsCmnCptes::ConsultaComprobante(const QString& tc, QString& Respuesta, const FiltroConsulta& Filtro,
                                      QString& IdComplemento, QString& Proveedor) {
    // A new dialog for every call: its members start empty.
    FrmConsComprobantes dialogo;
    // Show with vbModal returns only once the dialog is closed, so the last step copies what was
    // chosen; with nothing chosen Respuesta comes back empty, as NroComprobante was cleared before
    // the dialog showed.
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

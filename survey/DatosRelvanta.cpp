#include "survey/DatosRelvanta.h"

#include "core/Recordset.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/EjecutorSql.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "platform/ControlesUsuario.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "survey/frmRelvanta.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace DatosRelvanta {

namespace {

constexpr int kAnchoArticulo = 25;
constexpr int kAnchoLista = 4;
constexpr qint32 kNumeroMaximo = 99999999;
const QString kCrLf = QStringLiteral("\r\n");

struct DefColumna {
    ColumnaEditable columna;
    const char* nombre;   // the table's column, the only text that becomes part of the statement
    int grilla;
};
constexpr std::array<DefColumna, 9> kColumnas{{
    {ColumnaEditable::IdArticulo, "IdArticulo", Columna::IdArticulo},
    {ColumnaEditable::DescripcionArticulo, "DescripcionArticulo", Columna::DescripcionArticulo},
    {ColumnaEditable::Presentacion, "Presentacion", Columna::Presentacion},
    {ColumnaEditable::Marca, "Marca", Columna::Marca},
    {ColumnaEditable::Comentario, "Comentario", Columna::Comentario},
    {ColumnaEditable::Precio, "Precio", Columna::Precio},
    {ColumnaEditable::Relvanta1, "Relvanta1", Columna::Relvanta1},
    {ColumnaEditable::Relvanta2, "Relvanta2", Columna::Relvanta2},
    {ColumnaEditable::Relvanta3, "Relvanta3", Columna::Relvanta3},
}};

const DefColumna& Def(ColumnaEditable c) {
    for (const DefColumna& d : kColumnas)
        if (d.columna == c)
            return d;
    throw ErrorVB(5, QStringLiteral("Columna de la Relvanta desconocida"));
}

bool NumeroValido(qint32 n) { return n >= 1 && n <= kNumeroMaximo; }

// A text bound as a text, never as NULL (an empty text stays an empty text).
QVariant Texto(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }
// A text bound as NULL when blank.
QVariant TextoONulo(const QString& s) { return vb::Trim(s).isEmpty() ? QVariant() : QVariant(s); }
QVariant Importe(const Moneda& m) { return QVariant::fromValue(m); }

QString CodigoArticulo(const QString& celda) { return gUtil().AlinearCodigo(vb::Trim(celda), kAnchoArticulo); }

void Avisar(const QString& texto, int icono, const QString& titulo = Textos::TituloAviso) {
    if (AvisosRetenidos::Activos()) {
        RetenerAviso(texto);
        return;
    }
    ServicioMensajes::MsgBox(texto, vb::vbOKOnly | icono, titulo);
}

// The amounts of the cells a statement writes, read before anything runs.
struct Importes {
    Moneda precio, r1, r2, r3;
};

// Reads the price cell of `columna`; refuses with a message naming the column's caption when it is no price.
// `tecleado`: the cell holds what the clerk just typed (LeerNumeroTecleado); otherwise the value the screen
// holds for it (the own price its article's validation found, the stored values), and only without one the
// cell's text as code wrote it (LeerImporte: a bulk load's rows).
bool LeerCeldaImporte(const FilaGrilla& f, ColumnaEditable columna, const EncabezadoRelvanta& e, bool tecleado,
                      Moneda& destino) {
    if (!tecleado && columna == ColumnaEditable::Precio && f.PrecioPropio) {
        destino = *f.PrecioPropio;
        return true;
    }
    if (!tecleado && f.Valores) {
        destino = f.Valores->Importe(columna);
        return true;
    }
    const QString texto = f.Celda(Def(columna).grilla);
    const CampoNumerico campo = CampoPrecio(TituloImporte(columna, e));
    NumeroLeido leido;
    if (tecleado) {
        leido = LeerNumeroTecleado(texto, campo);
    } else if (const auto m = LeerImporte(texto)) {
        leido.estado = NumeroLeido::Numero;
        leido.valor = *m;
    } else {
        leido.estado = vb::IsNumeric(texto) ? NumeroLeido::FueraDeRango : NumeroLeido::NoEsNumero;
        leido.aviso = AvisoNumero(leido.estado, texto, campo);
    }
    if (!leido.Rechazado()) {
        destino = leido.valor;   // blank is 0
        return true;
    }
    Avisar(leido.aviso + QStringLiteral("\r\nNo se guardó la fila."), vb::vbExclamation);
    return false;
}

ServicioError ServicioOPorDefecto(const ServicioError& servicio, const QString& procedimiento) {
    return servicio ? servicio : gUtil().Servicio(procedimiento);
}

bool ExisteArticulo(AccesoDatos& datos, qint32 numero, const QString& codigo, qint64 idPropio) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 ID FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND IdArticulo = ? "
                                          "AND ID <> ?"),
                           {numero, codigo, idPropio}, rs, 0, 1);
    return rs.HayFila();
}

// A new row, only while the relvanta is not finalized: nothing is inserted (and no ID given) otherwise.
const QString kSqlInsertar = QStringLiteral(
    "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
    "Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, "
    "Usuario, Competidor1, Competidor2, Competidor3, DatosOferta) "
    "SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ? WHERE 1 = 1") + CondicionSinFinalizar();

// The values of kSqlInsertar that come from the header, the 10th to the 18th; the row's own come before them,
// then the offer text and the relvanta's number of the condition.
constexpr int kPrimeroDelEncabezado = 9, kPosicionOferta = 18, kPosicionCondicion = 19, kValoresInsertar = 20;
QVariantList ValoresDelEncabezado(const EncabezadoRelvanta& e, const ListaDeFila& lista) {
    return {
        e.IdRelvanta,
        e.FechaCarga,
        Texto(vb::Trim(e.Observaciones)),
        lista.IdLista.isEmpty() ? QVariant() : QVariant(lista.IdLista),
        lista.Grupo.isEmpty() ? QVariant() : QVariant(lista.Grupo),
        Texto(vb::Trim(e.Usuario)),
        Texto(vb::Trim(e.Competidor1)),
        Texto(vb::Trim(e.Competidor2)),
        Texto(vb::Trim(e.Competidor3)),
    };
}

// The row's own values of kSqlInsertar, each handed to `poner` with its position.
template <typename Poner>
void ValoresDeLaFila(const FilaGrilla& f, const Importes& imp, Poner&& poner) {
    poner(0, Texto(CodigoArticulo(f.IdArticulo)));
    poner(1, Texto(vb::Trim(f.DescripcionArticulo)));
    poner(2, Texto(f.Presentacion));
    poner(3, Texto(f.Marca));
    poner(4, Texto(vb::Trim(f.Comentario)));   // as the cell's own save stores it
    poner(5, Importe(imp.precio));
    poner(6, Importe(imp.r1));
    poner(7, Importe(imp.r2));
    poner(8, Importe(imp.r3));
    poner(kPosicionOferta, Texto(f.DatosOferta));
}

// The values of kSqlInsertar for the whole row, in order.
QVariantList ValoresFilaNueva(const EncabezadoRelvanta& e, const ListaDeFila& lista, const FilaGrilla& f,
                              const Importes& imp) {
    QVariantList v(kValoresInsertar);
    const QVariantList encabezado = ValoresDelEncabezado(e, lista);
    for (qsizetype k = 0; k < encabezado.size(); ++k)
        v[kPrimeroDelEncabezado + k] = encabezado[k];
    ValoresDeLaFila(f, imp, [&v](int i, QVariant valor) { v[i] = std::move(valor); });
    v[kPosicionCondicion] = e.IdRelvanta;
    return v;
}

// The INSERT of the whole row; returns the ID the database gave it, 0 when the relvanta is finalized.
qint64 InsertarFila(AccesoDatos& datos, const EncabezadoRelvanta& e, const ListaDeFila& lista, const FilaGrilla& f,
                    const Importes& imp) {
    return datos.EjecutarInsercion(kSqlInsertar, ValoresFilaNueva(e, lista, f, imp));
}

// The UPDATE of a stored row, while the relvanta is not finalized; returns the rows it met. With `esperado`,
// only while the column still holds that value (as read: a null for NULL).
long ActualizarFila(AccesoDatos& datos, qint32 numero, qint64 id, ColumnaEditable columna, const QString& valor,
                    const FilaGrilla& f, const Importes& imp, const std::optional<QVariant>& esperado) {
    QString asignaciones;
    QVariantList valores;
    switch (columna) {
    case ColumnaEditable::IdArticulo:
        asignaciones = QStringLiteral("IdArticulo = ?");
        valores << Texto(CodigoArticulo(valor));
        if (!valor.isEmpty()) {
            // A row stored before its article: the columns the article's validation filled go with the code.
            asignaciones += QStringLiteral(", DescripcionArticulo = ?, Presentacion = ?, Marca = ?, Precio = ?, "
                                           "DatosOferta = ?");
            valores << Texto(vb::Trim(f.DescripcionArticulo)) << Texto(f.Presentacion) << Texto(f.Marca)
                    << Importe(imp.precio) << Texto(f.DatosOferta);
        }
        break;
    case ColumnaEditable::Precio: asignaciones = QStringLiteral("Precio = ?"); valores << Importe(imp.precio); break;
    case ColumnaEditable::Relvanta1: asignaciones = QStringLiteral("Relvanta1 = ?"); valores << Importe(imp.r1); break;
    case ColumnaEditable::Relvanta2: asignaciones = QStringLiteral("Relvanta2 = ?"); valores << Importe(imp.r2); break;
    case ColumnaEditable::Relvanta3: asignaciones = QStringLiteral("Relvanta3 = ?"); valores << Importe(imp.r3); break;
    case ColumnaEditable::DescripcionArticulo:
    case ColumnaEditable::Presentacion:
    case ColumnaEditable::Marca:
    case ColumnaEditable::Comentario:
        asignaciones = QLatin1String(Def(columna).nombre) + QStringLiteral(" = ?");
        valores << TextoONulo(valor);
        break;
    }
    valores << id << numero << numero;
    QString condicion = QStringLiteral(" WHERE ID = ? AND IdRelvanta = ?") + CondicionSinFinalizar();
    if (esperado) {
        const QString nombre = QLatin1String(Def(columna).nombre);
        if (esperado->isNull()) {
            condicion += QStringLiteral(" AND ") + nombre + QStringLiteral(" IS NULL");
        } else {
            condicion += QStringLiteral(" AND ") + nombre + QStringLiteral(" = ?");
            valores << *esperado;
        }
    }
    long filas = 0;
    datos.Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET ") + asignaciones + condicion, valores, &filas);
    return filas;
}

// What a stored row's column holds now (null for NULL); nothing when the row is gone.
std::optional<QVariant> LeerGuardado(AccesoDatos& datos, qint32 numero, qint64 id, ColumnaEditable columna) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT ") + QLatin1String(Def(columna).nombre) +
                               QStringLiteral(" FROM V_MV_RELVANTA WHERE ID = ? AND IdRelvanta = ?"),
                           {id, numero}, rs, 0, 1);
    if (!rs.HayFila())
        return std::nullopt;
    return rs.Valor(0);
}

// The value a save stores into `columna`, as the database keeps it (a price as its exact text).
QVariant ValorGuardado(ColumnaEditable columna, const QString& valor, const Importes& imp) {
    switch (columna) {
    case ColumnaEditable::IdArticulo: return Texto(CodigoArticulo(valor));
    case ColumnaEditable::Precio: return imp.precio.ToString();
    case ColumnaEditable::Relvanta1: return imp.r1.ToString();
    case ColumnaEditable::Relvanta2: return imp.r2.ToString();
    case ColumnaEditable::Relvanta3: return imp.r3.ToString();
    default: return TextoONulo(valor);
    }
}

// Whether two stored values of `columna` are the same value: prices by amount, texts trimmed (NULL is "").
bool MismoValor(ColumnaEditable columna, const QVariant& a, const QVariant& b) {
    ValoresFila x, y;
    x.Guardado(columna, a);
    y.Guardado(columna, b);
    if (EsImporte(columna))
        return x.Importe(columna) == y.Importe(columna);
    return vb::Trim(x.Texto(columna)) == vb::Trim(y.Texto(columna));
}

// How the question about another workstation's change names a stored value.
QString ValorParaMostrar(ColumnaEditable columna, const QVariant& v) {
    ValoresFila f;
    f.Guardado(columna, v);
    if (EsImporte(columna))
        return TextoPrecio(f.Importe(columna));
    const QString t = vb::Trim(f.Texto(columna));
    return t.isEmpty() ? QStringLiteral("(vacío)") : QLatin1Char('"') + t + QLatin1Char('"');
}

QString QueEs(ColumnaEditable columna, const EncabezadoRelvanta& e) {
    switch (columna) {
    case ColumnaEditable::IdArticulo: return QStringLiteral("el código de artículo");
    case ColumnaEditable::Comentario: return QStringLiteral("el comentario");
    case ColumnaEditable::Precio: return QStringLiteral("el precio propio");
    case ColumnaEditable::Relvanta1:
    case ColumnaEditable::Relvanta2:
    case ColumnaEditable::Relvanta3: return QStringLiteral("el precio de %1").arg(TituloImporte(columna, e));
    default: return QStringLiteral("el dato \"%1\"").arg(QLatin1String(Def(columna).nombre));
    }
}

QDate LeerFecha(const QString& texto) {
    const QString t = vb::Trim(texto);
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid())
        return d;
    const auto dt = vb::CDate(t);
    return dt ? dt->date() : QDate();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// A finalized relvanta

namespace {
QString CondicionSinFinalizarDe(const QString& numero) {
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM V_MV_RELVANTA F WHERE F.IdRelvanta = %1 AND F.Finalizado <> 0)")
        .arg(numero);
}
}  // namespace

QString CondicionSinFinalizar() { return CondicionSinFinalizarDe(QStringLiteral("?")); }

QString CondicionSinFinalizar(qint32 numero) {
    return CondicionSinFinalizarDe(AccesoDatos::ValorSql(QVariant(static_cast<qint64>(numero)), MarcaSql::Numero));
}

bool RelvantaFinalizada(AccesoDatos& datos, qint32 numero) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 ID FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND Finalizado <> 0"),
                           {numero}, rs, 0, 1);
    return rs.HayFila();
}

QString AvisoFinalizadaEnOtra(qint32 numero, const QString& queNoSeHizo) {
    QString texto = QStringLiteral("Otra estación de trabajo finalizó la Relvanta %1: ya no se puede modificar.")
                        .arg(NumeroRelvanta::Formatear(numero));
    if (!queNoSeHizo.isEmpty())
        texto += kCrLf + queNoSeHizo;
    return texto;
}

namespace {
constexpr long kErrFinalizadaEnOtra = 3197;   // as the engines of old said of data another user changed
}

ErrorVB ErrorFinalizadaEnOtra(qint32 numero) {
    return ErrorVB(kErrFinalizadaEnOtra, AvisoFinalizadaEnOtra(numero), 0, QStringLiteral("V_MV_RELVANTA"));
}

bool EsFinalizadaEnOtra(const ErrorVB& error) { return error.Numero == kErrFinalizadaEnOtra; }

// ---------------------------------------------------------------------------------------------------
// Columns and rows

std::optional<ColumnaEditable> ColumnaPorDataField(const QString& dataField) {
    const QString campo = vb::Trim(dataField);
    if (vb::IgualTexto(campo, QStringLiteral("Descripcion")))
        return ColumnaEditable::DescripcionArticulo;
    for (const DefColumna& d : kColumnas)
        if (vb::IgualTexto(campo, QLatin1String(d.nombre)))
            return d.columna;
    return std::nullopt;
}

QString NombreColumna(ColumnaEditable columna) { return QLatin1String(Def(columna).nombre); }

QVariant ValoresFila::Guardado(ColumnaEditable columna) const {
    switch (columna) {
    case ColumnaEditable::IdArticulo: return IdArticulo;
    case ColumnaEditable::Comentario: return Comentario;
    case ColumnaEditable::Precio: return Precio;
    case ColumnaEditable::Relvanta1: return Relvanta1;
    case ColumnaEditable::Relvanta2: return Relvanta2;
    case ColumnaEditable::Relvanta3: return Relvanta3;
    default: return QVariant();
    }
}

void ValoresFila::Guardado(ColumnaEditable columna, const QVariant& valor) {
    switch (columna) {
    case ColumnaEditable::IdArticulo: IdArticulo = valor; break;
    case ColumnaEditable::Comentario: Comentario = valor; break;
    case ColumnaEditable::Precio: Precio = valor; break;
    case ColumnaEditable::Relvanta1: Relvanta1 = valor; break;
    case ColumnaEditable::Relvanta2: Relvanta2 = valor; break;
    case ColumnaEditable::Relvanta3: Relvanta3 = valor; break;
    default: break;
    }
}

Moneda ValoresFila::Importe(ColumnaEditable columna) const {
    const QVariant v = Guardado(columna);
    if (v.isNull())
        return Moneda();
    return LeerImporte(v.toString()).value_or(Moneda());   // the database's exact text
}

QString ValoresFila::Texto(ColumnaEditable columna) const {
    const QVariant v = Guardado(columna);
    return v.isNull() ? QString() : v.toString();
}

QHash<qint64, ValoresFila> LeerValoresFilas(AccesoDatos& datos, qint32 numero, const QList<qint64>& ids) {
    QHash<qint64, ValoresFila> r;
    constexpr qsizetype kPorLectura = 200;
    for (qsizetype desde = 0; desde < ids.size(); desde += kPorLectura) {
        const QList<qint64> tramo = ids.mid(desde, kPorLectura);
        QVariantList valores{numero};
        for (qint64 id : tramo)
            valores << id;
        Recordset rs;
        datos.ObtenerRecordset(QStringLiteral("SELECT ID, IdArticulo, Comentario, Precio, Relvanta1, Relvanta2, Relvanta3 "
                                              "FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND ID IN (") +
                                   AccesoDatos::MarcasParametros(static_cast<int>(tramo.size())) + QStringLiteral(")"),
                               valores, rs, 0, 1);
        for (; rs.HayFila(); rs.MoveNext()) {
            ValoresFila f;
            f.Id = rs.Valor(0).toLongLong();
            f.IdArticulo = rs.Valor(1);
            f.Comentario = rs.Valor(2);
            f.Precio = rs.Valor(3);
            f.Relvanta1 = rs.Valor(4);
            f.Relvanta2 = rs.Valor(5);
            f.Relvanta3 = rs.Valor(6);
            r.insert(f.Id, f);
        }
    }
    return r;
}

QString TextoPrecio(const Moneda& valor) {
    // The configured decimals (the workstation's currency digits when none are), as FmtMoneda takes them.
    int decimales = DecimalesDeMoneda(DecimalesMoneda::Configurados);
    // More when the value has them: a price is never shown rounded.
    int propios = 4;
    for (qint64 resto = valor.Diezmilesimos() % Moneda::kEscala; propios > 0 && resto % 10 == 0; resto /= 10)
        --propios;
    decimales = std::clamp(std::max(decimales, propios), 0, 4);
    // "12,345" could be twelve thousand: written "12,3450".
    const qint64 entero = valor.Diezmilesimos() / Moneda::kEscala;
    if (decimales == 3 && entero != 0 && entero >= -999 && entero <= 999)
        decimales = 4;
    const QString signo = gTerminal().SeparadorDecimal();
    const bool conPunto = signo != QStringLiteral(".") && signo != QStringLiteral(",");
    return FmtMoneda(valor, decimales == 0 ? DecimalesMoneda::SinDecimales : decimales, conPunto);
}
int ColumnaDeGrilla(ColumnaEditable columna) { return Def(columna).grilla; }

bool EsImporte(ColumnaEditable c) {
    return c == ColumnaEditable::Precio || c == ColumnaEditable::Relvanta1 || c == ColumnaEditable::Relvanta2 ||
           c == ColumnaEditable::Relvanta3;
}

QString FilaGrilla::Celda(int columna) const {
    switch (columna) {
    case Columna::IdArticulo: return IdArticulo;
    case Columna::DescripcionArticulo: return DescripcionArticulo;
    case Columna::Presentacion: return Presentacion;
    case Columna::Marca: return Marca;
    case Columna::Comentario: return Comentario;
    case Columna::Precio: return Precio;
    case Columna::Relvanta1: return Relvanta1;
    case Columna::Relvanta2: return Relvanta2;
    case Columna::Relvanta3: return Relvanta3;
    case Columna::DatosOferta: return DatosOferta;
    case Columna::Id: return Id;
    default: return QString();
    }
}

void FilaGrilla::Celda(int columna, const QString& texto) {
    switch (columna) {
    case Columna::IdArticulo: IdArticulo = texto; break;
    case Columna::DescripcionArticulo: DescripcionArticulo = texto; break;
    case Columna::Presentacion: Presentacion = texto; break;
    case Columna::Marca: Marca = texto; break;
    case Columna::Comentario: Comentario = texto; break;
    case Columna::Precio: Precio = texto; break;
    case Columna::Relvanta1: Relvanta1 = texto; break;
    case Columna::Relvanta2: Relvanta2 = texto; break;
    case Columna::Relvanta3: Relvanta3 = texto; break;
    case Columna::DatosOferta: DatosOferta = texto; break;
    case Columna::Id: Id = texto; break;
    default: break;
    }
}

qint64 FilaGrilla::IdGuardado() const {
    const QString t = vb::Trim(Id);
    if (t.isEmpty() || t.size() > 18)
        return 0;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return t.toLongLong();
}

FilaGrilla LeerFilaGrilla(const FlexGrid& grilla, int fila) {
    FilaGrilla f;
    for (int c = Columna::IdArticulo; c <= Columna::Id; ++c)
        f.Celda(c, grilla.TextMatrix(fila, c));
    return f;
}

QString AvisoTextoLargo(const QString& campo, const QString& texto, int ancho) {
    // Text set by code (the scripted driver, a pick list) never passed the box's own check.
    if (textos::TieneNoAdmitidos(texto))
        return QStringLiteral("%1 tiene caracteres de control (tabulación, salto de línea, NUL...) o caracteres "
                              "incompletos.\r\nNo se guardó; corríjalo.")
            .arg(campo);
    const qsizetype largo = textos::CaracteresGuardados(texto);
    if (largo <= ancho)
        return QString();
    return QStringLiteral("%1 tiene %2 caracteres: el máximo es %3.\r\nNo se guardó; acórtelo.")
        .arg(campo)
        .arg(largo)
        .arg(ancho);
}

QString AvisoEncabezadoLargo(const EncabezadoRelvanta& e) {
    const std::pair<QString, const QString*> textos[] = {
        {QStringLiteral("Competidor 1"), &e.Competidor1},
        {QStringLiteral("Competidor 2"), &e.Competidor2},
        {QStringLiteral("Competidor 3"), &e.Competidor3},
    };
    for (const auto& [campo, texto] : textos)
        if (QString aviso = AvisoTextoLargo(campo, *texto, Ancho::Competidor); !aviso.isEmpty())
            return aviso;
    return AvisoTextoLargo(QStringLiteral("Observaciones"), e.Observaciones, Ancho::Observaciones);
}

std::optional<Moneda> LeerImporte(const QString& texto) {
    if (vb::Trim(texto).isEmpty())
        return Moneda();
    std::optional<Moneda> m;
    try {
        m = Moneda::LeerTexto(texto);
    } catch (const ErrorVB&) {
        return std::nullopt;   // out of range
    }
    // Beyond ImporteMaximo an SQLite NUMERIC column keeps the amount as a double that no longer holds all its
    // digits (nor reads back as an amount): refused rather than stored altered.
    constexpr qint64 tope = ImporteMaximo * Moneda::kEscala;
    if (m && (m->Diezmilesimos() >= tope || m->Diezmilesimos() <= -tope))
        return std::nullopt;
    return m;
}

CampoNumerico CampoPrecio(const QString& titulo) {
    return {titulo, 4, false, Moneda(ImporteMaximo)};
}

QString TituloImporte(ColumnaEditable columna, const EncabezadoRelvanta& e) {
    switch (columna) {
    case ColumnaEditable::Relvanta1: return TituloCompetidor(1, e.Competidor1);
    case ColumnaEditable::Relvanta2: return TituloCompetidor(2, e.Competidor2);
    case ColumnaEditable::Relvanta3: return TituloCompetidor(3, e.Competidor3);
    default: return QStringLiteral("Precio");
    }
}

std::optional<ListaDeFila> ListaParaFilaNueva(AccesoDatos& datos, const EntradaListaPrecios& lista) {
    if (lista.EsLista())
        return ListaDeFila{lista.CodigoListaAlineado(), QString()};
    if (!lista.EsGrupo())
        return std::nullopt;
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT TOP 1 IdLista FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = 'V' AND Grupo = ? "
                                          "AND IdLista IS NOT NULL ORDER BY IdLista"),
                           {lista.CodigoGrupo()}, rs, 0, 1);
    const QString idLista = rs.HayFila() ? vb::Trim(rs.Texto(0)) : QString();
    return ListaDeFila{idLista.isEmpty() ? QString() : gUtil().AlinearCodigo(idLista, kAnchoLista), lista.CodigoGrupo()};
}

namespace {

// What the save of a new row refuses, in its order, before any SQL: the message is shown and the refusal given
// back; otherwise the row's amounts are read into `imp`. Without `conEncabezado` the header's and the list's
// checks are left out (passed already for an earlier row under the same header). `tecleada`: the price
// column that holds what the clerk just typed, if any.
std::optional<EstadoGuardado> NegativaFilaNueva(const EncabezadoRelvanta& e, const EntradaListaPrecios& lista,
                                                const FilaGrilla& f, bool conEncabezado, Importes& imp,
                                                std::optional<ColumnaEditable> tecleada = std::nullopt) {
    QString largo;
    if (conEncabezado)
        largo = AvisoEncabezadoLargo(e);
    if (largo.isEmpty())
        largo = AvisoTextoLargo(QStringLiteral("El comentario"), f.Comentario, Ancho::Comentario);
    if (!largo.isEmpty()) {
        Avisar(largo, vb::vbExclamation);
        return EstadoGuardado::TextoLargo;
    }
    if (conEncabezado) {
        if (lista.EsSinLista()) {
            Avisar(Textos::SinLista, vb::vbCritical, frmRelvanta::TituloPrograma);
            return EstadoGuardado::SinLista;
        }
        if (!e.FechaCarga.isValid()) {
            Avisar(QStringLiteral("La fecha de carga de la Relvanta no es válida: no se guardó la fila."),
                   vb::vbCritical);
            return EstadoGuardado::EncabezadoInvalido;
        }
    }
    for (const auto& [c, destino] : std::array<std::pair<ColumnaEditable, Moneda*>, 4>{
             {{ColumnaEditable::Precio, &imp.precio},
              {ColumnaEditable::Relvanta1, &imp.r1},
              {ColumnaEditable::Relvanta2, &imp.r2},
              {ColumnaEditable::Relvanta3, &imp.r3}}})
        if (!LeerCeldaImporte(f, c, e, c == tecleada, *destino))
            return EstadoGuardado::ImporteInvalido;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Saving one cell

namespace {

// What the save of a stored row's cell refuses before any SQL (a comment longer than its column, a price that is
// no number): the message is shown and the refusal given back; otherwise the amount it writes is read into `imp`.
std::optional<EstadoGuardado> NegativaFilaGuardada(const EncabezadoRelvanta& e, const FilaGrilla& f,
                                                   ColumnaEditable columna, const QString& valor, bool tecleado,
                                                   Importes& imp) {
    if (columna == ColumnaEditable::Comentario) {
        if (const QString largo = AvisoTextoLargo(QStringLiteral("El comentario"), f.Comentario, Ancho::Comentario);
            !largo.isEmpty()) {
            Avisar(largo, vb::vbExclamation);
            return EstadoGuardado::TextoLargo;
        }
    }
    // An article's save writes the own price its validation found with it.
    const bool conArticulo = columna == ColumnaEditable::IdArticulo && !valor.isEmpty();
    if ((columna == ColumnaEditable::Precio || conArticulo) &&
        !LeerCeldaImporte(f, ColumnaEditable::Precio, e, tecleado && columna == ColumnaEditable::Precio, imp.precio))
        return EstadoGuardado::ImporteInvalido;
    const std::array<std::pair<ColumnaEditable, Moneda*>, 3> competidores{
        {{ColumnaEditable::Relvanta1, &imp.r1}, {ColumnaEditable::Relvanta2, &imp.r2}, {ColumnaEditable::Relvanta3, &imp.r3}}};
    for (const auto& [c, destino] : competidores)
        if (columna == c && !LeerCeldaImporte(f, c, e, tecleado, *destino))
            return EstadoGuardado::ImporteInvalido;
    return std::nullopt;
}

// What the write of a stored row's column came to.
struct Escritura {
    long filas = 0;                 // rows it met (1 also when the row held the value already)
    bool finalizada = false;        // the relvanta is finalized: nothing written
    QVariant guardado;              // what the column holds once it is over
    std::optional<QVariant> otro;   // another workstation's value, which the clerk kept
};

// The question about another workstation's change: what the row holds now, what this screen showed, and the
// clerk's value.
QString PreguntaCambiadaEnOtra(const EncabezadoRelvanta& e, const FilaGrilla& f, ColumnaEditable columna,
                               const QVariant& actual, const QVariant& visto) {
    const QString articulo = vb::Trim(f.IdArticulo).isEmpty() ? QStringLiteral("(sin código)") : vb::Trim(f.IdArticulo);
    return QStringLiteral("Otra estación de trabajo cambió %1 del artículo %2 después de que esta pantalla lo "
                          "leyera: ahora es %3 (aquí se veía %4).")
        .arg(QueEs(columna, e), articulo, ValorParaMostrar(columna, actual), ValorParaMostrar(columna, visto));
}

// The UPDATE of one column of stored row `id`, only over `esperado` (the value this screen holds as stored; none:
// over whatever is stored). When another workstation stored something else since, the clerk is asked, with both
// values named, whether to replace it (No, the default, or nobody to ask keeps it); a Yes writes over that value
// only. Each round works from what it reads: Retry of a failed round starts again from the screen's value.
Escritura EscribirColumna(AccesoDatos& datos, const EncabezadoRelvanta& e, qint64 id, ColumnaEditable columna,
                          const QString& valor, const FilaGrilla& f, const Importes& imp, const QVariant& nuevo,
                          std::optional<QVariant> esperado) {
    const qint32 numero = e.IdRelvanta;
    Escritura w{0, false, nuevo, std::nullopt};
    bool otraForma = false;   // the guard was taken once from the form the row holds the screen's value in
    for (;;) {
        w.filas = ActualizarFila(datos, numero, id, columna, valor, f, imp, esperado);
        if (w.filas > 0)
            return w;
        if (RelvantaFinalizada(datos, numero)) {   // what kept the statement off the row
            w.finalizada = true;
            return w;
        }
        if (!esperado)
            return w;   // the row is gone
        const std::optional<QVariant> actual = LeerGuardado(datos, numero, id, columna);
        if (!actual)
            return w;   // the row is gone
        if (MismoValor(columna, *actual, nuevo)) {   // the other workstation stored this very value
            w.guardado = *actual;
            w.filas = 1;
            return w;
        }
        // The value the screen showed, held in another form (an empty comment as NULL or as "", a price 0 as NULL):
        // nobody changed it, nothing to ask; the write is guarded by that form.
        if (!otraForma && MismoValor(columna, *actual, *esperado)) {
            otraForma = true;
            esperado = *actual;
            continue;
        }
        const QString pregunta = PreguntaCambiadaEnOtra(e, f, columna, *actual, *esperado);
        if (AvisosRetenidos::Activos()) {   // nobody to ask: what the other stored stays
            RetenerAviso(pregunta + QStringLiteral(" No se guardó %1.").arg(ValorParaMostrar(columna, nuevo)));
            w.otro = *actual;
            return w;
        }
        if (ServicioMensajes::MsgBox(pregunta + kCrLf +
                                         QStringLiteral("¿Desea reemplazarlo por %1?").arg(ValorParaMostrar(columna, nuevo)),
                                     vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, Textos::TituloAviso) != vb::vbYes) {
            w.otro = *actual;
            return w;
        }
        esperado = *actual;
    }
}

// The values a new row was stored with (what its cells show).
ValoresFila ValoresInsertados(qint64 id, const FilaGrilla& f, const Importes& imp) {
    ValoresFila v;
    v.Id = id;
    v.IdArticulo = Texto(CodigoArticulo(f.IdArticulo));
    v.Comentario = Texto(vb::Trim(f.Comentario));
    v.Precio = imp.precio.ToString();
    v.Relvanta1 = imp.r1.ToString();
    v.Relvanta2 = imp.r2.ToString();
    v.Relvanta3 = imp.r3.ToString();
    return v;
}

// What the save of a stored row's column tells: the row's values as now stored, or why nothing was written.
ResultadoGuardado ResultadoEscritura(const EncabezadoRelvanta& e, const FilaGrilla& fila, qint64 id,
                                     ColumnaEditable columna, const QString& valor, const Importes& imp,
                                     const Escritura& w) {
    ValoresFila v = fila.Valores && fila.Valores->Id == id ? *fila.Valores : ValoresFila{};
    v.Id = id;
    if (w.otro) {
        v.Guardado(columna, *w.otro);
        return {EstadoGuardado::CambiadaEnOtra, id, v};
    }
    if (w.filas == 0) {
        Avisar(QStringLiteral("La fila ya no existe en la Relvanta %1 (fue eliminada mientras se editaba).\r\n"
                              "El cambio no se guardó; se vuelve a cargar la página.")
                   .arg(NumeroRelvanta::Formatear(e.IdRelvanta)),
               vb::vbExclamation);
        return {EstadoGuardado::FilaInexistente, 0, std::nullopt};
    }
    v.Guardado(columna, w.guardado);
    // The article's save writes the own price its validation found with it.
    if (columna == ColumnaEditable::IdArticulo && !valor.isEmpty())
        v.Precio = imp.precio.ToString();
    return {EstadoGuardado::Actualizada, id, v};
}

}  // namespace

ResultadoGuardado UpdateaCampo(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                               const EntradaListaPrecios& lista, const FilaGrilla& fila, const QString& dataField,
                               const QString& texto, const ServicioError& servicio, OrigenTexto origen) {
    const auto columna = ColumnaPorDataField(dataField);
    if (!columna)
        return {EstadoGuardado::ColumnaInvalida, 0, std::nullopt};
    return UpdateaCampo(datos, encabezado, lista, fila, *columna, texto, servicio, origen);
}

ResultadoGuardado UpdateaCampo(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                               const EntradaListaPrecios& lista, const FilaGrilla& fila, ColumnaEditable columna,
                               const QString& texto, const ServicioError& servicio, OrigenTexto origen) {
    const qint32 numero = encabezado.IdRelvanta;
    if (!NumeroValido(numero)) {
        Avisar(QStringLiteral("El número de Relvanta no es válido: no se guardó la fila."), vb::vbCritical);
        return {EstadoGuardado::EncabezadoInvalido, 0, std::nullopt};
    }

    // The row as it stands once the edited cell holds the editor's text.
    FilaGrilla f = fila;
    f.Celda(ColumnaDeGrilla(columna), texto);
    const QString valor = vb::Trim(texto);
    const qint64 id = fila.IdGuardado();
    const bool nueva = id <= 0;
    // A price the clerk typed is read as typed; the cell's own text (left as it was) as the grid holds it.
    const bool tecleado = texto != fila.Celda(ColumnaDeGrilla(columna));

    // Refusals come before any SQL: a text longer than its column is never cut (the engine would refuse it),
    // and a text that is not a number never reaches a statement.
    Importes imp;
    if (const auto negativa =
            nueva ? NegativaFilaNueva(encabezado, lista, f, true, imp, tecleado ? std::optional(columna) : std::nullopt)
                  : NegativaFilaGuardada(encabezado, f, columna, valor, tecleado, imp))
        return {*negativa, 0, std::nullopt};

    // A cell passed over, still holding what this screen holds as stored, writes nothing and reads nothing. What the
    // clerk typed or copied is set against what is stored now, however stale the screen: the write is guarded by
    // the screen's value and asks when another workstation's stands there.
    const QVariant nuevo = ValorGuardado(columna, valor, imp);
    const bool conValores = !nueva && fila.Valores && fila.Valores->Id == id;
    // Without the row's values (a page whose read failed) the cell's text is all this screen holds of it.
    if (origen == OrigenTexto::Celda && !nueva &&
        (conValores ? MismoValor(columna, fila.Valores->Guardado(columna), nuevo) : !tecleado))
        return {EstadoGuardado::SinCambios, id, fila.Valores};

    const QString codigo = vb::Trim(f.IdArticulo);
    const bool probarRepetido = !codigo.isEmpty() && (nueva || columna == ColumnaEditable::IdArticulo);
    bool repetido = false;
    bool escrita = false;
    qint64 idNuevo = 0;
    Escritura w;
    // A group whose list could not be looked up (and the user went on) still stores its group code.
    ListaDeFila destinoLista{QString(), lista.CodigoGrupo()};
    std::vector<Paso> pasos;
    if (probarRepetido)
        pasos.push_back({[&] { repetido = ExisteArticulo(datos, numero, CodigoArticulo(codigo), nueva ? 0 : id); }});
    if (nueva)
        pasos.push_back({[&] {
            if (!repetido)
                destinoLista = *ListaParaFilaNueva(datos, lista);
        }});
    pasos.push_back({[&] {
        if (repetido)
            return;
        if (nueva) {
            idNuevo = InsertarFila(datos, encabezado, destinoLista, f, imp);
            w.finalizada = idNuevo == 0;
        } else {
            w = EscribirColumna(datos, encabezado, id, columna, valor, f, imp, nuevo,
                                conValores ? std::optional(fila.Valores->Guardado(columna)) : std::nullopt);
        }
        escrita = true;
    }});
    EjecutarPasos(pasos, ServicioOPorDefecto(servicio, QStringLiteral("UpdateaCampo")));
    datos.Errores().Clear();

    if (repetido) {
        Avisar(Textos::ArticuloRepetido, vb::vbInformation);
        return {EstadoGuardado::ArticuloRepetido, 0, std::nullopt};
    }
    if (!escrita)
        return {EstadoGuardado::Fallo, 0, std::nullopt};
    if (w.finalizada) {
        Avisar(AvisoFinalizadaEnOtra(numero, QStringLiteral("No se guardó %1 %2.")
                                                 .arg(QueEs(columna, encabezado), ValorParaMostrar(columna, nuevo))),
               vb::vbExclamation);
        return {EstadoGuardado::Finalizada, 0, std::nullopt};
    }
    if (nueva)
        return {EstadoGuardado::Insertada, idNuevo, ValoresInsertados(idNuevo, f, imp)};
    return ResultadoEscritura(encabezado, fila, id, columna, valor, imp, w);
}

// ---------------------------------------------------------------------------------------------------
// New rows of a bulk load

namespace {

// A code as the SQLSRV collation tells codes apart: trailing blanks left out, case folded, taken as the database
// gets it (a text that is no valid UTF-16 reaches it with replacements, equal to each other).
QString ClaveCodigo(const QString& codigo) {
    const QString guardado = QString::fromUtf8(codigo.toUtf8());
    qsizetype n = guardado.size();
    while (n > 0 && guardado[n - 1] == u' ')
        --n;
    return guardado.left(n).toCaseFolded();
}

constexpr int kCodigosPorLectura = 200;

// Which of `codigos` (stored forms, at most kCodigosPorLectura) relvanta `numero` holds, by ClaveCodigo; nothing
// when a row read answers none of them (a server whose collation compares otherwise): then each is asked alone.
std::optional<QSet<QString>> Repetidos(AccesoDatos& datos, qint32 numero, const QStringList& codigos) {
    QSet<QString> pedidas, halladas;
    for (const QString& c : codigos)
        pedidas.insert(ClaveCodigo(c));
    if (codigos.isEmpty())
        return halladas;
    static const QString sql = QStringLiteral("SELECT IdArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND IdArticulo IN (") +
                               AccesoDatos::MarcasParametros(kCodigosPorLectura) + QStringLiteral(")");
    QVariantList valores{numero};
    for (const QString& c : codigos)
        valores << c;
    // Always the same number of values: one statement, prepared once, serves every chunk.
    while (valores.size() <= kCodigosPorLectura)
        valores << codigos.constLast();
    Recordset rs;
    datos.ObtenerRecordset(sql, valores, rs, 0, 1);
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString clave = ClaveCodigo(rs.Texto(0));
        if (!pedidas.contains(clave))
            return std::nullopt;
        halladas.insert(clave);
    }
    return halladas;
}

}  // namespace

std::optional<std::vector<qint64>> InsertarFilasNuevas(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                                                       const EntradaListaPrecios& lista,
                                                       const std::vector<FilaGrilla>& filas) {
    std::vector<qint64> ids(filas.size(), 0);
    if (filas.empty())
        return ids;
    // What the save of each new row would refuse, row after row in its order, before anything is written: the
    // message is the first refused row's, as saving them one by one would stop there. The header's refusals
    // are met with the first row.
    const qint32 numero = encabezado.IdRelvanta;
    if (!NumeroValido(numero)) {
        Avisar(QStringLiteral("El número de Relvanta no es válido: no se guardó la fila."), vb::vbCritical);
        return std::nullopt;
    }
    std::vector<Importes> importes(filas.size());
    for (size_t i = 0; i < filas.size(); ++i)
        if (NegativaFilaNueva(encabezado, lista, filas[i], i == 0, importes[i]))
            return std::nullopt;

    const ListaDeFila destinoLista = *ListaParaFilaNueva(datos, lista);
    // The header's values are the same for every row: worked out once.
    const QVariantList delEncabezado = ValoresDelEncabezado(encabezado, destinoLista);
    auto insertar = [&](const std::vector<size_t>& cuales) {
        std::vector<qlonglong> nuevos;
        nuevos.reserve(cuales.size());
        datos.EjecutarInserciones(
            kSqlInsertar, static_cast<qsizetype>(cuales.size()),
            [&](qsizetype n, ValoresEnlace& e) {
                const size_t i = cuales[static_cast<size_t>(n)];
                ValoresDeLaFila(filas[i], importes[i], [&e](int k, const QVariant& valor) { e.Valor(k, valor); });
                for (qsizetype k = 0; k < delEncabezado.size(); ++k)
                    e.Valor(kPrimeroDelEncabezado + static_cast<int>(k), delEncabezado[k]);
                e.Valor(kPosicionCondicion, numero);
                return kValoresInsertar;
            },
            nuevos);
        for (size_t n = 0; n < cuales.size(); ++n) {
            if (nuevos[n] <= 0)   // the statement found the relvanta finalized
                throw ErrorFinalizadaEnOtra(numero);
            ids[cuales[n]] = nuevos[n];
        }
    };
    // A chunk at a time: its codes already stored are read at once, after the chunks before it were written, so
    // that those count too; within the chunk, the second of two codes the collation takes for one is left out.
    for (size_t desde = 0; desde < filas.size(); desde += kCodigosPorLectura) {
        const size_t hasta = std::min(filas.size(), desde + kCodigosPorLectura);
        QStringList codigoDe;   // each row's stored code, empty for a row without one
        QStringList codigos;
        for (size_t i = desde; i < hasta; ++i) {
            codigoDe << (vb::Trim(filas[i].IdArticulo).isEmpty() ? QString() : CodigoArticulo(filas[i].IdArticulo));
            if (!codigoDe.constLast().isEmpty())
                codigos << codigoDe.constLast();
        }
        const auto repetidos = Repetidos(datos, numero, codigos);
        std::vector<size_t> nuevas;
        QSet<QString> tomadas;
        for (size_t i = desde; i < hasta; ++i) {
            const QString& codigo = codigoDe[static_cast<qsizetype>(i - desde)];
            const bool conCodigo = !codigo.isEmpty();
            if (!repetidos) {   // each row on its own, its code asked as the save of one row asks it
                if (!conCodigo || !ExisteArticulo(datos, numero, codigo, 0))
                    insertar({i});
                continue;
            }
            if (conCodigo) {
                const QString clave = ClaveCodigo(codigo);
                if (repetidos->contains(clave) || tomadas.contains(clave))
                    continue;
                tomadas.insert(clave);
            }
            nuevas.push_back(i);
        }
        insertar(nuevas);
    }
    datos.Errores().Clear();
    return ids;
}

// ---------------------------------------------------------------------------------------------------
// Opening a stored relvanta

RelvantaGuardada LeerEncabezado(AccesoDatos& datos, qint32 numero, const ServicioError& servicio) {
    RelvantaGuardada r;
    bool leida = false;
    EjecutarPasos(
        {{[&] {
            Recordset rs;
            datos.ObtenerRecordset(
                QStringLiteral("SELECT TOP 1 R.ID, R.Fechacarga, R.Competidor1, R.Competidor2, R.Competidor3, R.IdLista, "
                               "R.Grupo, R.IdRelvanta, R.Usuario, R.Observaciones, (SELECT MAX(F.Finalizado) FROM "
                               "V_MV_RELVANTA F WHERE F.IdRelvanta = R.IdRelvanta) AS Finalizada FROM V_MV_RELVANTA R "
                               "WHERE R.IdRelvanta = ? ORDER BY R.ID"),
                {numero}, rs, 0, 1);
            leida = true;
            if (!rs.HayFila()) {
                r.Estado = EstadoLectura::SinFilas;
                return;
            }
            EncabezadoRelvanta& e = r.Encabezado;
            e.IdRelvanta = numero;
            e.FechaCargaTexto = rs.Texto(QStringLiteral("Fechacarga"));
            e.FechaCarga = LeerFecha(e.FechaCargaTexto);
            e.Competidor1 = rs.Texto(QStringLiteral("Competidor1"));
            e.Competidor2 = rs.Texto(QStringLiteral("Competidor2"));
            e.Competidor3 = rs.Texto(QStringLiteral("Competidor3"));
            e.Observaciones = rs.Texto(QStringLiteral("Observaciones"));
            e.IdLista = rs.Texto(QStringLiteral("IdLista"));
            e.Grupo = rs.Texto(QStringLiteral("Grupo"));
            e.Usuario = rs.Texto(QStringLiteral("Usuario"));
            e.Finalizada = vb::Val(rs.Texto(QStringLiteral("Finalizada"))) != 0;
            r.Estado = EstadoLectura::Encontrada;
        }}},
        ServicioOPorDefecto(servicio, QStringLiteral("Asignar Datos")));
    datos.Errores().Clear();
    if (!leida)
        r.Estado = EstadoLectura::Fallo;
    return r;
}

int IndiceEntradaDeRelvanta(const QStringList& entradas, const EncabezadoRelvanta& e) {
    if (!vb::Trim(e.Grupo).isEmpty())
        return EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Grupo, e.Grupo);
    if (!vb::Trim(e.IdLista).isEmpty())
        return EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Lista, e.IdLista);
    return -1;
}

bool ElegirListaDeRelvanta(ComboBox& dpdLista, const EncabezadoRelvanta& e) {
    const int indice = IndiceEntradaDeRelvanta(EntradasDe(dpdLista), e);
    dpdLista.ListIndex(indice);
    if (indice >= 0)
        return true;
    const bool grupo = !vb::Trim(e.Grupo).isEmpty();
    const QString cual = grupo ? QStringLiteral("El grupo de listas \"%1\"").arg(vb::Trim(e.Grupo))
                         : vb::Trim(e.IdLista).isEmpty() ? QStringLiteral("La lista de precios")
                                                         : QStringLiteral("La lista de precios \"%1\"").arg(vb::Trim(e.IdLista));
    Avisar(cual + QStringLiteral(" de la Relvanta %1 ya no existe.").arg(NumeroRelvanta::Formatear(e.IdRelvanta)) + kCrLf +
               QStringLiteral("No podrá finalizarla, actualizar sus precios ni insertar articulos hasta elegir una "
                              "lista o un grupo de listas."),
           vb::vbExclamation);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The grid

void PropiedadesGrilla(BolsaPropiedades& b) {
    b.WriteProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    b.WriteProperty(QStringLiteral("PageSize"), 20);
    b.WriteProperty(QStringLiteral("FormatDate"), 103);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), false);
    b.WriteProperty(QStringLiteral("Columnas"), false);
    b.WriteProperty(QStringLiteral("OcultarOrdenar"), false);
    b.WriteProperty(QStringLiteral("OrdenSent"), 0);
    for (const char* vacio : {"SQL", "CamposSel", "Campos", "OrdinalSel", "OrderBy"})
        b.WriteProperty(QString::fromLatin1(vacio), QString());
}

ConsultaGrilla ConsultaGrillaRelvanta(qint32 numero) {
    return {QStringLiteral("SELECT IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, "
                           "Relvanta2, Relvanta3, DatosOferta, ID FROM V_MV_RELVANTA WHERE IdRelvanta = %1 ORDER BY ID")
                .arg(AccesoDatos::ValorSql(QVariant(static_cast<qint64>(NumeroValido(numero) ? numero : 0)),
                                           MarcaSql::Numero)),
            QStringLiteral("ID")};
}

QString TituloCompetidor(int n, const QString& nombre) {
    return nombre.isEmpty() ? QStringLiteral("Relvanta %1").arg(n) : nombre;
}

void PonerTitulosCompetidores(FlexGrid& grilla, const QString& competidor1, const QString& competidor2,
                              const QString& competidor3) {
    grilla.TextMatrix(0, Columna::Relvanta1, TituloCompetidor(1, competidor1));
    grilla.TextMatrix(0, Columna::Relvanta2, TituloCompetidor(2, competidor2));
    grilla.TextMatrix(0, Columna::Relvanta3, TituloCompetidor(3, competidor3));
}

// ---------------------------------------------------------------------------------------------------
// Deleting a relvanta

QStringList SentenciasBorrado(qint32 numero) {
    return {NumeroRelvanta::SentenciaBorrarReserva(numero) + CondicionSinFinalizar(numero),
            QStringLiteral(" DELETE FROM V_MV_Relvanta WHERE IDRELVANTA=") +
                AccesoDatos::ValorSql(QVariant(static_cast<qint64>(numero)), MarcaSql::Numero) +
                CondicionSinFinalizar(numero)};
}

ResultadoBorrado BorrarRelvanta(qint32 numero, const ServicioError& servicio) {
    ResultadoBorrado r;
    if (!NumeroValido(numero)) {
        r.Estado = EstadoBorrado::NumeroInvalido;
        return r;
    }
    AccesoDatos& datos = gDatos();
    bool finalizada = false;
    bool finalizadaEnOtra = false;
    bool corrido = false;
    EjecutarPasos({{[&] { finalizada = RelvantaFinalizada(datos, numero); }},
                   {[&] {
                       if (finalizada)
                           return;
                       bool fallo = false;
                       qint32 numeroError = 0;
                       QString descripcion;
                       GActualizarDatoScript(SentenciasBorrado(numero), fallo, numeroError, false, false, r.Lote,
                                             descripcion, true);
                       r.NumeroError = numeroError;
                       r.Estado = fallo ? EstadoBorrado::FalloLote : EstadoBorrado::Borrada;
                       corrido = true;
                   }},
                   {[&] {
                       // The batch's statements delete nothing of a relvanta finalized meanwhile: told so.
                       if (r.Estado == EstadoBorrado::Borrada)
                           finalizadaEnOtra = RelvantaFinalizada(datos, numero);
                   }}},
                  ServicioOPorDefecto(servicio, QString()));
    datos.Errores().Clear();
    if (finalizada) {
        ServicioMensajes::MsgBox(Textos::RelvantaFinalizada, vb::vbOKOnly | vb::vbCritical,
                                 frmRelvanta::TituloPrograma);
        r.Estado = EstadoBorrado::Finalizada;
    } else if (finalizadaEnOtra) {
        ServicioMensajes::MsgBox(AvisoFinalizadaEnOtra(numero, QStringLiteral("No se eliminó.")),
                                 vb::vbOKOnly | vb::vbCritical, frmRelvanta::TituloPrograma);
        r.Estado = EstadoBorrado::Finalizada;
    } else if (!corrido) {
        r.Estado = EstadoBorrado::Abandonada;
    }
    return r;
}

namespace {
AvisosRetenidos*& Retenedor() {
    static AvisosRetenidos* r = nullptr;
    return r;
}
}  // namespace

AvisosRetenidos::AvisosRetenidos() : anteriores_(Retenedor()) { Retenedor() = this; }
AvisosRetenidos::~AvisosRetenidos() { Retenedor() = anteriores_; }
AvisosRetenidos* AvisosRetenidos::Activos() { return Retenedor(); }

void RetenerAviso(const QString& texto) {
    if (AvisosRetenidos* r = Retenedor())
        r->textos_ << texto;
}

}  // namespace DatosRelvanta

/*
 * Takes a typed or scanned code apart and looks up the article it names. BuscaArticulo first
 * strips a quantity prefix, then a lot prefix. DecodificarBalanza then replaces a weighing barcode
 * by the article code it carries, filling Cantidad and Importe. The remaining code is
 * right-aligned to 25 and tried by a fixed sequence of queries on V_MA_ARTICULOS, each reopening
 * the same Recordset, until one returns a row. Provider price-list and provider-code queries
 * follow only when none did. gMascaraBalanza selects one row of kMascaras and gDecimalesBalanza
 * scales the value packed in the barcode.
 */
#include "framework/BuscaArticulo.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "core/Vb.h"

#include <functional>

QString gMascaraBalanza;
QString gDecimalesBalanza;

const QStringList kProgramasMaestroArticulos = {QStringLiteral("MaArticulos"), QStringLiteral("MaestroArticulos")};

namespace {

// Matches NombreEjecutable against each name in kProgramasMaestroArticulos with vb::IgualTexto;
// for those programs BuscaArticulo skips the quantity and lot prefixes.
bool EsProgramaMaestroArticulos() {
    const QString nombre = NombreEjecutable();
    for (const QString& p : kProgramasMaestroArticulos)
        if (vb::IgualTexto(nombre, p))
            return true;
    return false;
}

bool EsNumero(const QString& texto) { return gUtil().EsNumerico(texto); }

// What a weighing mask makes of the barcode: where the article code lies (relative to the start s),
// and what becomes of the quantity and the amount. V is the value packed after the code.
enum class Cant { SinCambio, Signo, ValorPorSigno };
struct MascaraBalanza {
    const char* mascara;
    int desde;   // the code starts at s + desde
    int largo;
    Cant cantidad;
    bool importeEsValor;
};

// At most one entry can match, since the twelve masks all differ. Every mask that uses the value
// reads it from the same five characters, s + 6 onward, whatever the mask's length; the entries
// differ only in where the code is cut and in what the value fills.
constexpr MascaraBalanza kMascaras[] = {
    {"CCCC0TTTTTT", 0, 4, Cant::Signo, false},         {"CCCCCTTTTTT", 0, 5, Cant::Signo, false},
    {"CCCCC0PPPPP", 0, 5, Cant::SinCambio, false},     {"CCCCC0QQQQQ", 0, 5, Cant::SinCambio, false},
    {"CCCCCCPPPPP", 0, 6, Cant::ValorPorSigno, false}, {"CCCCCTTTTT", 1, 5, Cant::Signo, true},
    {"CCCCTTTTT", 2, 4, Cant::Signo, true},            {"CCCCCCQQQQQ", 0, 6, Cant::ValorPorSigno, false},
    {"00CCCCPPPPP", 2, 4, Cant::ValorPorSigno, false}, {"00CCCCQQQQQ", 2, 4, Cant::ValorPorSigno, false},
    {"0CCCCCPPPPP", 1, 5, Cant::ValorPorSigno, false}, {"0CCCCCQQQQQ", 1, 5, Cant::ValorPorSigno, false},
};

// 10 to the configured decimals. Anything but a whole number from 0 to 4 is refused: dividing by an
// undefined divisor would make up a quantity.
Moneda DivisorBalanza() {
    const QString texto = vb::Trim(gDecimalesBalanza);
    const auto n = texto.isEmpty() ? std::optional<vb::NumeroDecimal>(vb::NumeroDecimal{}) : vb::NumeroCompleto(texto);
    const double d = n ? n->ADouble() : -1;
    // Refuses a text that is no number, a negative, anything above 4 and a fraction: "2.5" fails
    // the whole-number test. "2" passes and the loop below gives 100; an empty setting gives 1.
    if (!n || d < 0 || d > 4 || d != static_cast<int>(d))
        throw ErrorVB(vb::ErrLlamadaNoValida,
                      QStringLiteral("Los decimales de la balanza deben ser un número entero de 0 a 4 (\"%1\")")
                          .arg(gDecimalesBalanza),
                      0, QStringLiteral("BuscaArticulo"));
    qint64 divisor = 1;
    for (int i = 0; i < static_cast<int>(d); ++i)
        divisor *= 10;
    return Moneda::DesdeEntero(divisor);
}

void DecodificarBalanza(QString& codigo, double& cantidad, Moneda& importe) {
    int s = 0, signo = 1;
    // Only all-numeric codes of 13 characters starting with "2", or of 14 starting with "-2", are
    // weighing barcodes. s is 3 rather than 2 for the negative form so that the same offsets reach
    // the same digits past the extra "-"; that form also turns the sign negative.
    if (codigo.size() == 13 && codigo.startsWith(u'2') && EsNumero(codigo))
        s = 2;
    else if (codigo.size() == 14 && codigo.startsWith(QStringLiteral("-2")) && EsNumero(codigo))
        s = 3, signo = -1;
    // Any other code, or no mask configured, leaves the code, quantity and amount untouched.
    if (s == 0 || gMascaraBalanza.isEmpty())
        return;
    for (const MascaraBalanza& m : kMascaras) {
        if (!vb::IgualTexto(gMascaraBalanza, QLatin1String(m.mascara)))
            continue;
        const bool usaValor = m.cantidad == Cant::ValorPorSigno || m.importeEsValor;
        // DivisorBalanza is reached only for masks that use the value, so a bad decimals setting
        // raises only for those.
        const Moneda v = usaValor ? gUtil().TextoAImporte(vb::Mid(codigo, s + 6, 5)) / DivisorBalanza() : Moneda();
        const QString nuevo = vb::Mid(codigo, s + m.desde, m.largo);
        // Signo makes the quantity plus or minus one; ValorPorSigno makes it the packed value with
        // the sign; SinCambio keeps the caller's quantity, such as one given by a "3*" prefix.
        if (m.cantidad == Cant::Signo)
            cantidad = signo;
        else if (m.cantidad == Cant::ValorPorSigno)
            cantidad = v.ToDouble() * signo;
        if (m.importeEsValor)
            importe = v;
        // The code is replaced only after the value was read from it.
        codigo = nuevo;
        return;
    }
}

// A null string is passed as "", so every value enters the SQL through AccesoDatos::ValorSql as
// text.
QString Texto(const QString& v) { return AccesoDatos::ValorSql(v.isNull() ? QStringLiteral("") : v, MarcaSql::Texto); }

}  // namespace

bool BuscaArticulo(QString& CodigoArticulo, Recordset& Registro, bool SoloLectura, bool& BarraPrimero,
                   QString& DescripcionArticulo, const QString& Proveedor, QString& UnidadBase,
                   const QString& ListaPrecios, double& Cantidad, Moneda& Importe, QString& Lote) {
    UnidadBase.clear();
    // The length is taken before any prefix is stripped.
    if (CodigoArticulo.size() <= 3)
        BarraPrimero = false;
    const bool maestro = EsProgramaMaestroArticulos();

    // Quantity prefix: "3*code".
    if (!maestro && CodigoArticulo.size() >= 3) {
        // Example: "3*7790" gives Cantidad 3 and code "7790". A left part that reads as 0 leaves
        // the code as typed, asterisk included, while Cantidad is still set to 0.
        if (const qsizetype p = CodigoArticulo.indexOf(u'*'); p >= 0) {
            Cantidad = gUtil().TextoAImporte(CodigoArticulo.left(p)).ToDouble();
            if (Cantidad != 0)
                CodigoArticulo = vb::Trim(CodigoArticulo.mid(p + 1));
        }
    }

    // Lot prefix: "15A123", or "A123" for no lot.
    if (gAsignacionAutomaticaDeLoteING && !maestro && CodigoArticulo.size() >= 3) {
        // vb::InStr counts from 1 and gives 0 when absent, so left(p - 1) is the text before the
        // first "A" and mid(p) the text after it. Example: "15A123" gives Lote "15" and code
        // "123"; "A123" clears Lote and gives "123"; "X5A1" stays as it is.
        if (const qsizetype p = vb::InStr(CodigoArticulo, QStringLiteral("A"), vb::Comparacion::Texto); p > 0) {
            const QString antes = CodigoArticulo.left(p - 1);
            const QString despues = CodigoArticulo.mid(p);
            if (EsNumero(antes) && EsNumero(despues)) {
                Lote = vb::Trim(antes);
                CodigoArticulo = vb::Trim(despues);
            } else if (p == 1 && EsNumero(despues)) {
                Lote.clear();
                CodigoArticulo = vb::Trim(despues);
            }
        }
    }

    DecodificarBalanza(CodigoArticulo, Cantidad, Importe);

    const int cursor = SoloLectura ? 0 : 2;
    const int bloqueo = SoloLectura ? 1 : 3;
    // Each query reopens Registro, so after a miss it holds no row; on a hit UnidadBase takes that
    // row's UdBase.
    auto consultar = [&](const QString& sql) {
        gDatos().ObtenerRecordset(sql, Registro, cursor, bloqueo);
        if (!Registro.HayFila())
            return false;
        UnidadBase = Registro.Texto(QStringLiteral("UdBase"));
        return true;
    };
    auto alineado = [](const QString& codigo) { return Texto(gUtil().AlinearCodigo(codigo, 25)); };

    // Aligned to 25 and quoted once, and used by every query below.
    const QString codigo = alineado(CodigoArticulo);
    const QString porCodigo =
        QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + codigo;
    const QString porBarra = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ") +
                             codigo + QStringLiteral(" ORDER BY IDARTICULO");
    // The barcode's unit under a name of its own: "IDUNIDAD" already names the article's unit.
    auto porOtraBarra = [&](const char* unidad, const char* columna) {
        return QStringLiteral("SELECT *,IDUNIDAD AS UDBASE , ISNULL(%1,IDUNIDAD) AS UDBARRA FROM V_MA_ARTICULOS WHERE %2 = ")
                   .arg(QLatin1String(unidad), QLatin1String(columna)) +
               codigo + QStringLiteral(" ORDER BY IDARTICULO");
    };
    // Tried in this order until one returns a row: article code and barcode (swapped when
    // BarraPrimero), then the DUN and the four further barcode columns. A code that is one
    // article's code and another's barcode finds whichever is tried first.
    const QString pasos[] = {
        BarraPrimero ? porBarra : porCodigo,
        BarraPrimero ? porCodigo : porBarra,
        porOtraBarra("UD_TTE", "CODIGOBARRADUN"),
        porOtraBarra("UMCB1", "CODIGOBARRA1"),
        porOtraBarra("UMCB2", "CODIGOBARRA2"),
        porOtraBarra("UMCB3", "CODIGOBARRA3"),
        porOtraBarra("UMCB4", "CODIGOBARRA4"),
    };

    bool encontrado = false;
    for (const QString& sql : pasos) {
        if (consultar(sql)) {
            // CodigoArticulo becomes the stored IdArticulo, so a barcode input comes back as the
            // article's code.
            CodigoArticulo = Registro.Texto(QStringLiteral("IdArticulo"));
            encontrado = true;
            break;
        }
    }

    // Provider steps run only when no step above found a row and a provider is given.
    if (!encontrado && !vb::Trim(Proveedor).isEmpty()) {
        bool enLista = false;
        if (!vb::Trim(ListaPrecios).isEmpty()) {
            // The list code is right-aligned to 4, and only rows whose TIPOLISTA is 'C' count.
            enLista = consultar(
                QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
                               "IDARTICULOPROVEEDOR = ") +
                codigo + QStringLiteral(" and IDLISTA = ") + Texto(gUtil().AlinearCodigo(vb::Trim(ListaPrecios), 4)) +
                QStringLiteral(" AND TIPOLISTA = 'C' ORDER BY IDARTICULO"));
            // The price-list row carries no article columns, so the article is read again by its
            // code. If that finds nothing, Registro ends empty and CodigoArticulo keeps the price
            // list's article code.
            if (enLista) {
                CodigoArticulo = Registro.Texto(QStringLiteral("IdArticulo"));
                consultar(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = ") +
                          alineado(CodigoArticulo));
            }
        }
        // Without a price-list hit, the provider's own article code is matched for this provider's
        // account.
        if (!enLista)
            consultar(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ") +
                      codigo + QStringLiteral(" and CuentaProveedor = ") + Texto(vb::Trim(Proveedor)) +
                      QStringLiteral(" ORDER BY IDARTICULO"));
        if (Registro.HayFila()) {
            encontrado = true;
            CodigoArticulo = Registro.Texto(QStringLiteral("IdArticulo"));
        }
    }

    // Registro can only hold a row here when an article was found, so the description is that
    // article's.
    if (Registro.HayFila())
        DescripcionArticulo = Registro.Texto(QStringLiteral("Descripcion"));
    return encontrado;
}

// BarraPrimero is a by-value copy here, so resetting it for short codes does not reach the caller.
// Quantity, amount, lot, description and unit land in locals and are dropped.
bool BuscaArticulo(QString& CodigoArticulo, Recordset& Registro, bool SoloLectura, bool BarraPrimero) {
    QString descripcion, unidad, lote;
    double cantidad = 0;
    Moneda importe;
    return BuscaArticulo(CodigoArticulo, Registro, SoloLectura, BarraPrimero, descripcion, QString(), unidad,
                         QString(), cantidad, importe, lote);
}

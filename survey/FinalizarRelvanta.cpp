#include "survey/FinalizarRelvanta.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/EjecutorSql.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/totals/ClasesPrecio.h"

#include <QRegularExpression>

#include <functional>

namespace {

using namespace TextosFinalizar;

constexpr qint32 kNumeroMaximo = 99999999;
constexpr int kAnchoArticulo = 25;
constexpr int kAnchoLista = 4;
const QString kCrLf = QStringLiteral("\r\n");

QString Texto(const QString& v) { return AccesoDatos::ValorSql(v, MarcaSql::Texto); }
QString Numero(qint64 v) { return AccesoDatos::ValorSql(QVariant(v), MarcaSql::Numero); }

// The lowest competitor price of one stored row (alias R): the least of Relvanta1 to Relvanta3 that is
// above 0, NULL when none is. Only comparisons: the value written is one of the stored amounts as stored.
QString MinimoCompetencia() {
    return QStringLiteral(
        "CASE WHEN R.Relvanta1 > 0"
        " AND (R.Relvanta2 IS NULL OR R.Relvanta2 <= 0 OR R.Relvanta1 <= R.Relvanta2)"
        " AND (R.Relvanta3 IS NULL OR R.Relvanta3 <= 0 OR R.Relvanta1 <= R.Relvanta3) THEN R.Relvanta1"
        " WHEN R.Relvanta2 > 0 AND (R.Relvanta3 IS NULL OR R.Relvanta3 <= 0 OR R.Relvanta2 <= R.Relvanta3)"
        " THEN R.Relvanta2"
        " WHEN R.Relvanta3 > 0 THEN R.Relvanta3 END");
}

// Stored rows of the relvanta whose article code has the stored form (25 characters, right-aligned):
// an empty code, or one that no price row could match, takes no part.
QString FilasDeRelvanta(qint32 numero) {
    return QStringLiteral("R.IdRelvanta = %1 AND LEN(R.IdArticulo) = %2").arg(Numero(numero)).arg(kAnchoArticulo);
}

QString ListaLiterales(const QStringList& listas) {
    QStringList l;
    for (const QString& c : listas)
        l << Texto(c);
    return l.join(QStringLiteral(","));
}

// Where the prices go.
struct Destino {
    bool grupo = false;
    QString codigoGrupo;   // group: its code
    QStringList listas;    // the lists written into, right-aligned to 4
    QString nombreLista;   // single list: its name, for an inserted row
};

QStringList ArmarLote(qint32 numero, const QString& columna, const Destino& d) {
    QStringList lote;
    lote << QStringLiteral("UPDATE v_mv_Relvanta set finalizado=1 where IdRelvanta=") + Numero(numero);

    const QString minimo = MinimoCompetencia();
    // Existing sale rows of the lists, for the articles that have a price: the lowest price of the
    // article's stored rows (an article stored twice takes the lowest of both).
    lote << QStringLiteral("UPDATE @admin_v_ma_Precios SET %1 = (SELECT MIN(%2) FROM V_MV_RELVANTA R WHERE "
                           "R.IdRelvanta = %3 AND R.IdArticulo = V_MA_PRECIOS.IDARTICULO), IdRelvanta = %3 "
                           "WHERE TIPOLISTA = 'V' AND IDLISTA IN (%4) AND IDARTICULO IN (SELECT R.IdArticulo FROM "
                           "V_MV_RELVANTA R WHERE %5 AND (%2) IS NOT NULL)")
                .arg(columna, minimo, Numero(numero), ListaLiterales(d.listas), FilasDeRelvanta(numero));
    if (!d.grupo) {
        // The single list gets a sale row for each priced article it lacks; a group's lists only change
        // the rows they already have.
        const QString lista = Texto(d.listas.value(0));
        lote << QStringLiteral("INSERT INTO @admin_v_ma_Precios (IDLISTA,TIPOLISTA,NOMBRE,IDARTICULO,"
                               "DESCRIPCIONARTICULO,%1,IdRelvanta) SELECT %2, 'V', %3, R.IdArticulo, "
                               "MAX(R.DescripcionArticulo), MIN(%4), %5 FROM V_MV_RELVANTA R WHERE %6 AND NOT EXISTS "
                               "(SELECT 1 FROM @admin_v_ma_Precios P WHERE P.IDLISTA = %2 AND P.TIPOLISTA = 'V' AND "
                               "P.IDARTICULO = R.IdArticulo) GROUP BY R.IdArticulo HAVING MIN(%4) IS NOT NULL")
                    .arg(columna, lista, Texto(d.nombreLista), minimo, Numero(numero), FilasDeRelvanta(numero));
    }
    return lote;
}

// Reads before the batch run as a step of the error reporter: Retry runs the read again; any other answer
// (Ignore included) leaves the read unfinished, and the finalizing is abandoned, so no batch is ever built
// from a read that failed.
bool Leer(const std::function<void()>& lectura) {
    bool leido = false;
    EjecutarPasos({{[&] {
                      lectura();
                      leido = true;
                  }}},
                  gUtil().Servicio());
    if (!leido)
        gDatos().Errores().Clear();   // the read's errors are not the batch's
    return leido;
}

// The group's sale lists, right-aligned to 4, once each, in code order. Marker rows take no part.
QStringList ListasDelGrupo(const QString& grupo) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdLista FROM V_MA_PRECIOSCAB WHERE Grupo = ? AND TIPOLISTA = 'V' "
                                             "ORDER BY IdLista"),
                              {grupo}, rs, 0, 1);
    QStringList listas;
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString codigo = gUtil().AlinearCodigo(rs.Texto(QStringLiteral("IdLista")), kAnchoLista);
        if (vb::Trim(codigo).isEmpty() || vb::IgualTexto(codigo, EntradaListaPrecios::MarcaGrupo) ||
            vb::IgualTexto(codigo, EntradaListaPrecios::MarcaSinLista))
            continue;
        bool repetida = false;
        for (const QString& l : listas)
            repetida = repetida || vb::IgualTexto(l, codigo);
        if (!repetida)
            listas << codigo;
    }
    return listas;
}

// The name of a sale list's header, "" when it has none. The header may keep the code trimmed.
QString NombreLista(const QString& alineado) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT nombre FROM V_MA_PRECIOSCAB WHERE (IdLista = ? OR IdLista = ?) "
                                             "AND TIPOLISTA = 'V' ORDER BY IdLista DESC"),
                              {alineado, vb::Trim(alineado)}, rs, 0, 1);
    return rs.HayFila() ? rs.Texto(QStringLiteral("nombre")) : QString();
}

// Counts what the batch will do, with the same rules, in one row: by article (grouped as the database
// compares codes), then summed.
void Contar(qint32 numero, const Destino& d, ResultadoFinalizar& r) {
    Recordset rs;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT SUM(CASE WHEN T.Largo = %1 THEN 0 ELSE T.Filas END) AS SinArticulo, "
                       "SUM(CASE WHEN T.Largo = %1 THEN 1 ELSE 0 END) AS Articulos, "
                       "SUM(CASE WHEN T.Largo = %1 AND T.Minimo IS NULL THEN 1 ELSE 0 END) AS SinPrecio, "
                       "SUM(CASE WHEN T.Largo = %1 AND T.Minimo IS NOT NULL AND T.Listas > 0 THEN 1 ELSE 0 END) AS ConFila, "
                       "SUM(CASE WHEN T.Largo = %1 AND T.Minimo IS NOT NULL AND T.Listas = 0 THEN 1 ELSE 0 END) AS SinFila, "
                       "SUM(CASE WHEN T.Largo = %1 AND T.Minimo IS NOT NULL THEN T.Listas ELSE 0 END) AS Filas "
                       "FROM (SELECT LEN(R.IdArticulo) AS Largo, COUNT(*) AS Filas, MIN(%2) AS Minimo, "
                       "(SELECT COUNT(*) FROM @admin_v_ma_Precios P WHERE P.TIPOLISTA = 'V' AND P.IDLISTA IN (%3) AND "
                       "P.IDARTICULO = R.IdArticulo) AS Listas FROM V_MV_RELVANTA R WHERE R.IdRelvanta = %4 "
                       "GROUP BY R.IdArticulo) T")
            .arg(kAnchoArticulo)
            .arg(MinimoCompetencia(), ListaLiterales(d.listas), Numero(numero)),
        rs, 0, 1);
    auto n = [&rs](const char* campo) { return rs.HayFila() ? rs.Valor(QLatin1String(campo)).toInt() : 0; };
    r.FilasSinArticulo = n("SinArticulo");
    r.Articulos = n("Articulos");
    r.ArticulosSinPrecio = n("SinPrecio");
    r.PreciosActualizados = n("Filas");
    const int conFila = n("ConFila");
    const int sinFila = n("SinFila");
    r.ArticulosEscritos = d.grupo ? conFila : conFila + sinFila;
    r.ArticulosSinLista = d.grupo ? sinFila : 0;
    r.PreciosInsertados = d.grupo ? 0 : sinFila;
}

QString MensajeFinal(const ResultadoFinalizar& r) {
    QString m = QStringLiteral("Relvanta Finalizada Correctamente.") + kCrLf +
                QStringLiteral("Se han actualizado los precios de Relvanta de los articulos seleccionados") + kCrLf +
                QStringLiteral("Para la lista Seleccionada.");
    m += kCrLf + kCrLf +
         QStringLiteral("Artículos con el precio actualizado: %1 (precios modificados: %2, agregados: %3).")
             .arg(r.ArticulosEscritos)
             .arg(r.PreciosActualizados)
             .arg(r.PreciosInsertados);
    if (r.ArticulosSinPrecio > 0)
        m += kCrLf + QStringLiteral("Artículos sin precio de la competencia, no actualizados: %1.").arg(r.ArticulosSinPrecio);
    if (r.ArticulosSinLista > 0)
        m += kCrLf +
             QStringLiteral("Artículos que ninguna lista del grupo tiene, no actualizados: %1.").arg(r.ArticulosSinLista);
    if (r.FilasSinArticulo > 0)
        m += kCrLf + QStringLiteral("Filas sin código de artículo válido, no actualizadas: %1.").arg(r.FilasSinArticulo);
    return m;
}

ResultadoFinalizar Rechazar(EstadoFinalizar estado, const QString& texto, int icono, const QString& titulo) {
    ResultadoFinalizar r;
    r.Estado = estado;
    r.Mensaje = texto;
    ServicioMensajes::MsgBox(texto, icono | vb::vbOKOnly, titulo);
    return r;
}

}  // namespace

std::optional<int> ClaseFinalizaConfigurada(QString* valorLeido) {
    const QString valor = vb::Trim(Cfg(ClaveClase));
    if (valorLeido)
        *valorLeido = valor;
    static const QRegularExpression entero(QStringLiteral(R"(^\d{1,4}$)"));
    if (!entero.match(valor).hasMatch())
        return std::nullopt;
    const int clase = valor.toInt();
    if (clase < ClaseMinima || clase > ClaseMaxima)
        return std::nullopt;
    return clase;
}

ResultadoFinalizar FinalizarRelvanta(qint32 idRelvanta, const EntradaListaPrecios& lista) {
    if (idRelvanta < 1 || idRelvanta > kNumeroMaximo)
        return Rechazar(EstadoFinalizar::NumeroInvalido,
                        QStringLiteral("La Relvanta no tiene un número válido (de 1 a 99999999): no se puede "
                                       "finalizar."),
                        vb::vbExclamation, TituloAtencion);
    if (!lista.EsLista() && !lista.EsGrupo())
        return Rechazar(EstadoFinalizar::SinLista,
                        QStringLiteral("Debe elegir una Lista de Precios o un Grupo de Listas para finalizar la "
                                       "Relvanta."),
                        vb::vbExclamation, TituloAtencion);

    QString valorClase;
    const std::optional<int> clase = ClaseFinalizaConfigurada(&valorClase);
    if (!clase)
        return Rechazar(EstadoFinalizar::ClaseInvalida,
                        QStringLiteral("No se puede finalizar la Relvanta: la clave de configuración %1 tiene el "
                                       "valor \"%2\", que no es una clase de precio válida.\r\nDebe ser un número "
                                       "entero de %3 a %4 (la columna Precio%3 a Precio%4 que recibe los precios). "
                                       "Corríjala en la configuración.")
                            .arg(ClaveClase, valorClase, QString::number(ClaseMinima), QString::number(ClaseMaxima)),
                        vb::vbCritical, TituloConfiguracion);

    ResultadoFinalizar r;
    r.Columna = ColumnaPrecio(*clase);

    Destino d;
    d.grupo = lista.EsGrupo();
    if (d.grupo) {
        d.codigoGrupo = lista.CodigoGrupo();
        if (!Leer([&] { d.listas = ListasDelGrupo(d.codigoGrupo); }))
            return r;
        if (d.listas.isEmpty())
            return Rechazar(EstadoFinalizar::SinLista,
                            QStringLiteral("El grupo de listas \"%1\" no tiene listas de precios de venta: no se "
                                           "puede finalizar la Relvanta.")
                                .arg(d.codigoGrupo),
                            vb::vbExclamation, TituloAtencion);
    } else {
        d.listas << lista.CodigoListaAlineado();
        if (!Leer([&] { d.nombreLista = NombreLista(d.listas.front()); }))
            return r;
    }
    r.Listas = d.listas;
    if (!Leer([&] { Contar(idRelvanta, d, r); }))
        return r;

    bool fallo = false;
    qint32 nativo = 0;
    QString lote, descripcion;
    GActualizarDatoScript(ArmarLote(idRelvanta, r.Columna, d), fallo, nativo, false, false, lote, descripcion, true);
    r.Lote = lote;
    if (fallo) {
        r.Estado = EstadoFinalizar::FalloLote;
        r.NumeroError = nativo;
        r.DescripcionError = descripcion;
        return r;
    }
    // Committed into a file that is no longer the one its name gives: not finalized where the program looks.
    if (!gDatos().ArchivoEnSuLugar()) {
        r.Estado = EstadoFinalizar::FalloLote;
        r.NumeroError = static_cast<qint32>(AccesoDatos::NativoArchivoMovido);
        r.DescripcionError = gDatos().TextoArchivoMovido();
        ServicioMensajes::MsgBox(r.DescripcionError, vb::vbCritical | vb::vbOKOnly, TituloAvisoOperador);
        return r;
    }
    r.Estado = EstadoFinalizar::Finalizada;
    r.Mensaje = MensajeFinal(r);
    return r;
}

void MostrarMensajeFinalizada(const ResultadoFinalizar& resultado) {
    ServicioMensajes::MsgBox(resultado.Mensaje, vb::vbInformation | vb::vbOKOnly, TituloFinalizada);
}

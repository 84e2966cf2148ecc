// Pipe lists of lots, serials, positions and quantities ("|A|B|C|"), and the automatic lot number.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Vb.h"
#include "vouchers/numbering/Stock.h"

#include <algorithm>

namespace {

const QChar kPipe = u'|';
constexpr long kArgumentoNoValido = 5;

// The text a reader walks: trimmed, without one leading "|".
QString Preparar(const QString& texto) {
    QString t = vb::Trim(texto);
    if (t.startsWith(kPipe)) t.remove(0, 1);
    return t;
}

// A prepared list whose one "|" was its leading one ("|A"): that is one item, closed here so that every
// reader takes it as DescomponeSerieLote does. A text that never had a "|" is left as it is.
QString CerrarUnItem(const QString& original, QString t) {
    if (!t.isEmpty() && !t.contains(kPipe) && vb::Trim(original).startsWith(kPipe)) t += kPipe;
    return t;
}

// Nothing but blanks (what Trim removes), without copying the text.
bool SoloBlancos(QStringView t) {
    for (QChar c : t)
        if (c != u' ') return false;
    return true;
}

// The items of a prepared list that holds at least one "|", each exactly as it lies between its pipes.
// `malformada` when non-blank text follows the last "|": the items before it are kept.
QStringList Items(const QString& t, bool* malformada = nullptr) {
    QStringList items;
    qsizetype inicio = 0;
    if (malformada) *malformada = false;
    while (true) {
        const qsizetype fin = t.indexOf(kPipe, inicio);
        if (fin < 0) {
            if (malformada && !SoloBlancos(QStringView(t).mid(inicio))) *malformada = true;
            break;
        }
        items << t.mid(inicio, fin - inicio);
        inicio = fin + 1;
        if (SoloBlancos(QStringView(t).mid(inicio))) break;
    }
    return items;
}

// A malformed list is reported through the error service under the method's name; the method then ends
// with what it split before.
void ReportarMalformada(const QString& metodo, const QString& lista) {
    gDatos().ManejarError(ErrorVB(kArgumentoNoValido,
                                  QStringLiteral("Lista mal formada (falta el \"|\" final): ") + lista),
                          metodo);
}

}  // namespace

QString ClsCmnCptes::ObtieneLoteAutomatico() { return SiguienteLoteAutomatico(); }

QString ClsCmnCptes::StrSerieLote(const QString& Serie_Lote) {
    const QString t = CerrarUnItem(Serie_Lote, Preparar(Serie_Lote));
    if (!t.contains(kPipe)) return {};
    QString resultado;
    QStringList vistos{QString()};
    for (const QString& item : Items(t)) {
        const QString v = vb::Trim(item);
        bool visto = false;
        for (const QString& x : vistos) visto = visto || vb::IgualTexto(x, v);
        if (visto) continue;
        resultado += u' ' + v;
        vistos << v;
    }
    return resultado;
}

void ClsCmnCptes::DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo) {
    arreglo = QStringList{QString()};
    const QString t = Preparar(Serie_Lote);
    if (!t.contains(kPipe)) {
        if (!t.isEmpty()) arreglo = QStringList{vb::Trim(t), QString()};
        return;
    }
    bool malformada = false;
    const QStringList items = Items(t, &malformada);
    arreglo.clear();
    for (const QString& item : items) arreglo << vb::Trim(item);
    arreglo << QString();
    if (malformada) ReportarMalformada(QStringLiteral("DescomponeSerieLote"), Serie_Lote);
}

void ClsCmnCptes::DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                 QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                                 QStringList& ArrLote) {
    ArrPosiciones = QStringList{QString()};
    ArrCantidades = QStringList{QString()};
    ArrLote = QStringList{QString()};
    const QString t = Preparar(Posicion_Lote);
    if (t.contains(kPipe)) {
        bool malformada = false;
        const QStringList items = Items(t, &malformada);
        QStringList posiciones, cantidades;
        for (const QString& item : items) {
            const QString v = vb::Trim(item);
            const qsizetype asterisco = v.indexOf(u'*');
            if (asterisco < 0) {
                ArrPosiciones = posiciones << QString();
                ArrCantidades = cantidades << QString();
                gDatos().ManejarError(ErrorVB(kArgumentoNoValido,
                                              QStringLiteral("Posición sin cantidad (falta \"*\"): ") + v),
                                      QStringLiteral("DescomponePosicionCantidadLote"));
                return;
            }
            posiciones << v.left(asterisco);
            cantidades << v.mid(asterisco + 1);
        }
        ArrPosiciones = posiciones << QString();
        ArrCantidades = cantidades << QString();
        if (malformada) {
            ReportarMalformada(QStringLiteral("DescomponePosicionCantidadLote"), Posicion_Lote);
            return;
        }
    }
    DescomponeSerieLote(PIPELotes, ArrLote);
}

qint32 ClsCmnCptes::Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar) {
    QStringList series, lotes;
    DescomponeSerieLote(PipeSeries, series);
    DescomponeSerieLote(PIPELotes, lotes);
    // When serials are given, the lots play no part in the count.
    if (!PipeSeries.isEmpty()) {
        lotes = QStringList();
        for (qsizetype i = 0; i < series.size(); ++i) lotes << QString();
    } else if (!PIPELotes.isEmpty()) {
        series = QStringList();
        for (qsizetype i = 0; i < lotes.size(); ++i) series << QString();
    }
    if (SinConsolidar) return static_cast<qint32>(series.size() - 1);
    QStringList claves;
    for (qsizetype i = 0; i < series.size(); ++i) {
        const QString clave = vb::Trim(series[i]) + kPipe + vb::Trim(i < lotes.size() ? lotes[i] : QString());
        if (std::all_of(clave.cbegin(), clave.cend(), [](QChar c) { return c == u' ' || c == kPipe; })) continue;
        bool repetida = false;
        for (const QString& c : claves) repetida = repetida || vb::IgualTexto(c, clave);
        if (!repetida) claves << clave;
    }
    return static_cast<qint32>(claves.size());
}

// A text without "|" is one item, and so is "|A": reading it as empty would post its units without lot.
QStringList ClsCmnCptes::ItemsSerieLote(const QString& Serie_Lote) {
    QString t = Preparar(Serie_Lote);
    if (!t.isEmpty() && !t.contains(kPipe)) t += kPipe;
    if (!t.contains(kPipe)) return {};
    return Items(t);
}

QString ClsCmnCptes::ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion) {
    if (QuePosicion < 1) return {};
    const QStringList items = ItemsSerieLote(Serie_Lote);
    return QuePosicion <= items.size() ? items[QuePosicion - 1] : QString();
}

qint32 ClsCmnCptes::Cantidad_Series_Lotes(const QString& Pipes) {
    if (Pipes.isEmpty()) return 0;
    QStringList arreglo;
    DescomponeSerieLote(Pipes, arreglo);
    return static_cast<qint32>(arreglo.size() - 1);
}

QString ClsCmnCptes::InsertaCHR255(const QString& iPipe) {
    return QString(kPipe) + vb::Mid(iPipe, 2).replace(kPipe, QString(QChar(0xFF)) + kPipe);
}

qint32 ClsCmnCptes::Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote) {
    const QString t = CerrarUnItem(PipeSeriesLotes, Preparar(PipeSeriesLotes));
    if (!t.contains(kPipe)) return 0;
    bool malformada = false;
    const QStringList items = Items(t, &malformada);
    const QString buscado = vb::Trim(QueSerieLote);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (vb::IgualTexto(vb::Trim(items[i]), buscado)) return static_cast<qint32>(i + 1);
    if (malformada) {
        ReportarMalformada(QStringLiteral("Busca_Lotes_Series"), PipeSeriesLotes);
        return 0;
    }
    return static_cast<qint32>(items.size() + 1);
}

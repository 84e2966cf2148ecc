// The grid's spreadsheet export (GuardarGrillaExcel) on a grid of any texts and numbers, written to a
// workbook in the private temporary folder. No crash, no leak, and
//  - the export says it is done and leaves the workbook under the name asked for, and nothing else: no
//    temporary file beside it or in the temporary folder, nothing written anywhere else in the private folder;
//  - the workbook is a well-formed package whose parts are well-formed XML;
//  - it holds what the grid shows, read back from the package: the titles, the header row with every visible
//    column's title (a width above 50 twips or the default), then one row per data row, a column whose
//    every non-blank cell is a plain number written as numbers, any other cell as its text without the blanks
//    around it (cut to the 32767 characters a cell holds); no cell where the text is blank.
// Input: titles, the grid's size and widths, then its cells.
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "grid/ModExportarExcel.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>

namespace {

// ---- the package: a zip archive read by its central directory ----

quint32 U32(const QByteArray& b, qsizetype i) {
    return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8 | quint32(uchar(b[i + 2])) << 16 | quint32(uchar(b[i + 3])) << 24;
}
quint16 U16(const QByteArray& b, qsizetype i) { return quint16(uchar(b[i]) | uchar(b[i + 1]) << 8); }

// The parts of the archive by name; nothing when it is not a readable archive.
std::optional<std::map<QString, QByteArray>> Partes(const QByteArray& zip) {
    std::map<QString, QByteArray> r;
    qsizetype fin = -1;
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i)
        if (U32(zip, i) == 0x06054b50) { fin = i; break; }
    if (fin < 0) return std::nullopt;
    const quint16 entradas = U16(zip, fin + 10);
    qsizetype p = U32(zip, fin + 16);
    for (quint16 e = 0; e < entradas; ++e) {
        if (p + 46 > zip.size() || U32(zip, p) != 0x02014b50) return std::nullopt;
        const qsizetype cabecera = p;
        const quint16 metodo = U16(zip, p + 10);
        const quint32 comprimido = U32(zip, p + 20), largo = U32(zip, p + 24);
        const quint16 nombre = U16(zip, p + 28), extra = U16(zip, p + 30), comentario = U16(zip, p + 32);
        const qsizetype local = U32(zip, p + 42);
        const QString n = QString::fromUtf8(zip.mid(p + 46, nombre));
        p += 46 + nombre + extra + comentario;
        if (local + 30 > zip.size() || U32(zip, local) != 0x04034b50) return std::nullopt;
        const qsizetype datos = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        if (datos + qsizetype(comprimido) > zip.size()) return std::nullopt;
        QByteArray salida(qsizetype(largo), '\0');
        if (metodo == 0) {
            salida = zip.mid(datos, comprimido);
        } else if (metodo == 8) {
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + datos));
            z.avail_in = comprimido;
            z.next_out = reinterpret_cast<Bytef*>(salida.data());
            z.avail_out = largo;
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END || z.total_out != largo) return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (quint32(crc32(0, reinterpret_cast<const Bytef*>(salida.constData()), uInt(salida.size()))) != U32(zip, cabecera + 16))
            return std::nullopt;
        r[n] = salida;
    }
    return r;
}

// A cell's text as the workbook keeps it: "_xHHHH_" stands for the character HHHH (and "_x005F_" for "_").
QString SinEscapes(const QString& t) {
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString r;
    qsizetype desde = 0;
    for (auto it = re.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        r += t.mid(desde, m.capturedStart() - desde) + QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        desde = m.capturedEnd();
    }
    return r + t.mid(desde);
}

struct Celda {
    bool numero = false;
    bool conValor = false;
    QString texto;
    double valor = 0;
};
using Hoja = std::map<std::pair<int, int>, Celda>;   // (row, column) from 1

// "B12" as (12, 2).
std::pair<int, int> Referencia(const QString& r) {
    int c = 0, i = 0;
    while (i < r.size() && r[i].isLetter()) c = c * 26 + (r[i++].unicode() - u'A' + 1);
    return {r.mid(i).toInt(), c};
}

// The sheet's cells, or why the package cannot be read.
std::optional<Hoja> LeerHoja(const std::map<QString, QByteArray>& partes, QString& motivo) {
    for (const auto& [nombre, xml] : partes) {
        if (!nombre.endsWith(QStringLiteral(".xml")) && !nombre.endsWith(QStringLiteral(".rels"))) continue;
        QXmlStreamReader x(xml);
        while (!x.atEnd()) x.readNext();
        if (x.hasError()) {
            motivo = nombre + QStringLiteral(": ") + x.errorString();
            return std::nullopt;
        }
    }
    QStringList compartidos;
    if (partes.count(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(partes.at(QStringLiteral("xl/sharedStrings.xml")));
        QString actual;
        bool enSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") { enSi = true; actual.clear(); }
            else if (x.isStartElement() && x.name() == u"t" && enSi) actual += x.readElementText();
            else if (x.isEndElement() && x.name() == u"si") { enSi = false; compartidos << SinEscapes(actual); }
        }
    }
    const auto hoja = partes.find(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (hoja == partes.end()) {
        motivo = QStringLiteral("sin hoja");
        return std::nullopt;
    }
    Hoja r;
    QXmlStreamReader x(hoja->second);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c") continue;
        const auto ref = Referencia(x.attributes().value(QLatin1String("r")).toString());
        const QString tipo = x.attributes().value(QLatin1String("t")).toString();
        Celda c;
        while (!x.atEnd() && !(x.isEndElement() && x.name() == u"c")) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"v") {
                const QString v = x.readElementText();
                c.conValor = true;
                if (tipo == u"s") {
                    const int i = v.toInt();
                    c.texto = i >= 0 && i < compartidos.size() ? compartidos[i] : QStringLiteral("\x01fuera\x01");
                } else {
                    c.numero = true;
                    c.valor = v.toDouble();
                    c.texto = v;
                }
            }
        }
        if (c.conValor) r[ref] = c;   // a blank cell keeps only its format
    }
    return r;
}

// ---- the grid ----

QString TextoDeCelda(FuzzedDataProvider& d) {
    switch (d.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return QString::number(d.ConsumeIntegralInRange<qint64>(-999999999, 999999999));
    case 1: {
        const qint64 v = d.ConsumeIntegralInRange<qint64>(-99999999999999, 99999999999999);
        const int decimales = d.ConsumeIntegralInRange<int>(0, 6);
        QString t = QString::number(v);
        if (decimales > 0) t = QString::number(v / 1000000) + u'.' + QString::number(std::abs(v) % 1000000).rightJustified(6, u'0').left(decimales);
        return t;
    }
    case 2: return QString();
    default: return QString::fromStdString(d.ConsumeRandomLengthString(300));
    }
}

bool EsNumeroPlano(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!re.match(t).hasMatch()) return false;
    qsizetype digitos = 0;
    bool cero = true;
    for (QChar c : t) {
        digitos += c.isDigit() ? 1 : 0;
        cero = cero && (c == u'0' || c == u'.' || c == u'-');
    }
    return digitos <= 15 && !(t.startsWith(u'-') && cero);
}

// The workbook writes a number with 16 significant digits: the last may differ from the double's own.
bool MismoNumero(double a, double b) { return std::abs(a - b) <= 1e-15 * std::max(1.0, std::abs(a)); }

// What toUtf8 makes of a text: half a character becomes the replacement character.
QString ComoUtf8(const QString& t) { return QString::fromUtf8(t.toUtf8()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntornoFuzz& e = Entorno();
    static FlexGrid* grilla = new FlexGrid;

    FuzzedDataProvider d(data, size);
    const QString titulo1 = d.ConsumeBool() ? QString::fromStdString(d.ConsumeRandomLengthString(80)) : QString();
    const QString titulo2 = d.ConsumeBool() ? QString::fromStdString(d.ConsumeRandomLengthString(80)) : QString();
    const int filas = d.ConsumeIntegralInRange<int>(1, 20), columnas = d.ConsumeIntegralInRange<int>(1, 6);
    FlexGrid& g = *grilla;
    g.Clear();
    g.FixedRows(0);
    g.FixedCols(0);
    g.Rows(filas);
    g.Cols(columnas);
    g.FixedRows(1);
    std::vector<int> anchos;
    for (int c = 0; c < columnas; ++c) {
        static const int kAnchos[] = {-1, 0, 50, 51, 1500};
        anchos.push_back(kAnchos[d.ConsumeIntegralInRange<int>(0, 4)]);
        g.ColWidth(c, anchos.back());
        anchos.back() = g.ColWidth(c);
    }
    for (int r = 0; r < filas; ++r)
        for (int c = 0; c < columnas; ++c) g.TextMatrix(r, c, r == 0 ? QString::fromStdString(d.ConsumeRandomLengthString(40)) : TextoDeCelda(d));

    const QString ruta = e.salida + QStringLiteral("/grilla.xlsx");
    QFile::remove(ruta);
    QString motivo;
    const ResultadoExportacion r = GuardarGrillaExcel(g, ruta, titulo1, titulo2, &motivo);
    OlvidarMensajes();

    // The columns shown, and which of them are numbers.
    std::vector<int> visibles;
    std::map<int, bool> numerica;
    for (int c = 0; c < columnas; ++c) {
        if (!(anchos[c] > 50 || anchos[c] == -1)) continue;
        visibles.push_back(c);
        bool hay = false, todas = true;
        for (int f = 1; f < filas; ++f) {
            const QString t = g.TextMatrix(f, c);
            if (vb::Trim(t).isEmpty()) continue;
            hay = true;
            todas = todas && EsNumeroPlano(t);
        }
        numerica[c] = hay && todas;
    }
    if (visibles.empty()) {
        RV_EXIGIR(r == ResultadoExportacion::Fallido && !QFile::exists(ruta), Mostrar("motivo", motivo));
        return 0;
    }
    RV_EXIGIR(r == ResultadoExportacion::Exportado, Mostrar("motivo", motivo), Mostrar("titulo1", titulo1));
    RV_EXIGIR(EntornoFuzz::Archivos(e.salida) == QStringList{QStringLiteral("grilla.xlsx")},
              Mostrar("salida", EntornoFuzz::Archivos(e.salida).join(u'|')));
    NadaFuera();

    QFile f(ruta);
    RV_EXIGIR(f.open(QIODevice::ReadOnly));
    const auto partes = Partes(f.readAll());
    RV_EXIGIR(partes.has_value(), Mostrar("archivo", ruta));
    QString porque;
    const auto hoja = LeerHoja(*partes, porque);
    RV_EXIGIR(hoja.has_value(), Mostrar("paquete", porque));

    // What the sheet must hold.
    Hoja esperada;
    int h = 1;
    auto texto = [](int fila, int col, const QString& t) { return std::pair{std::pair{fila, col}, Celda{false, true, t, 0}}; };
    if (!titulo1.isEmpty()) esperada.insert(texto(h++, 1, ComoUtf8(titulo1)));
    if (!titulo2.isEmpty()) esperada.insert(texto(h++, 1, ComoUtf8(titulo2)));
    int k = 1;
    for (int c : visibles) {
        if (!g.TextMatrix(0, c).isEmpty()) esperada.insert(texto(h, k, ComoUtf8(g.TextMatrix(0, c).left(32767))));
        for (int fila = 1; fila < filas; ++fila) {
            const QString t = g.TextMatrix(fila, c);
            if (numerica[c] && EsNumeroPlano(t))
                esperada[{h + fila, k}] = Celda{true, true, t, t.toDouble()};
            else if (!vb::Trim(t).isEmpty())
                esperada.insert(texto(h + fila, k, ComoUtf8(vb::Trim(t).left(32767))));
        }
        ++k;
    }
    for (const auto& [ref, celda] : *hoja) {
        // The date beside the first title is the one cell the grid does not give.
        if (!titulo1.isEmpty() && ref.first == 1 && celda.numero && !esperada.count(ref)) continue;
        const auto it = esperada.find(ref);
        RV_EXIGIR(it != esperada.end(), std::fprintf(stderr, "celda de mas en %d,%d\n", ref.first, ref.second),
                  Mostrar("celda", celda.texto));
        RV_EXIGIR(it->second.numero == celda.numero &&
                      (celda.numero ? MismoNumero(it->second.valor, celda.valor) : it->second.texto == celda.texto),
                  std::fprintf(stderr, "celda %d,%d\n", ref.first, ref.second), Mostrar("esperada", it->second.texto),
                  Mostrar("escrita", celda.texto));
    }
    for (const auto& [ref, celda] : esperada)
        RV_EXIGIR(hoja->count(ref), std::fprintf(stderr, "falta la celda %d,%d\n", ref.first, ref.second),
                  Mostrar("esperada", celda.texto));
    QFile::remove(ruta);
    return 0;
}

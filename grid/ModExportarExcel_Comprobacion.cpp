// The written workbook read back before it is called saved: the package (a zip archive) part by part, each
// inflated as it streams, and the sheet's cells against those written.
#include "grid/ModExportarExcel.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <set>

namespace {

// Signatures of the zip format's end-of-central-directory record, central directory header and
// local file header. Each is read as a little-endian 32-bit value at the start of its record.
constexpr quint32 kFirmaFinZip = 0x06054b50;
constexpr quint32 kFirmaCentralZip = 0x02014b50;
constexpr quint32 kFirmaLocalZip = 0x04034b50;
// The output buffer of each inflate pass, and the chunk size for a stored entry. A part of any
// size is checked through buffers of 256 KiB.
constexpr qint64 kTrozoInflado = 256 * 1024;
// The one sheet whose rows and cells are counted and compared with those written.
const QString kParteHoja = QStringLiteral("xl/worksheets/sheet1.xml");

// The archive's bytes, read little-endian; nothing past the end.
class BytesZip {
public:
    // Views the mapped bytes without owning them. U16, U32 and En do no bounds check of their own,
    // so callers bound the offset first, with Hay or with their loop's limits.
    BytesZip(const uchar* p, qint64 n) : p_(p), n_(n) {}
    // True when the range of largo bytes starting at desde lies inside the archive. Comparing
    // largo with n_ - desde avoids the sum, which could overflow for offsets read from the file.
    // An empty range at desde == n_ counts as inside.
    bool Hay(qint64 desde, qint64 largo) const { return desde >= 0 && largo >= 0 && desde <= n_ && largo <= n_ - desde; }
    // Little-endian: the byte at i is the low one, so bytes 0x34 0x12 read as 0x1234.
    quint16 U16(qint64 i) const { return quint16(p_[i] | p_[i + 1] << 8); }
    quint32 U32(qint64 i) const { return quint32(U16(i)) | quint32(U16(i + 2)) << 16; }
    const uchar* En(qint64 i) const { return p_ + i; }
    qint64 Largo() const { return n_; }

private:
    const uchar* p_;
    qint64 n_;
};

// "AB12" as (12, 28); (0, 0) when it is no cell reference.
std::pair<int, int> CeldaDeReferencia(QStringView r) {
    // Capital letters build the column in base 26 with A as 1: "AB" is 1*26 + 2 = 28. Letters stop
    // being added once the column passes 16384, so a long run of letters cannot overflow, and the
    // reference is then turned down.
    qsizetype i = 0;
    qint64 columna = 0;
    while (i < r.size() && r[i] >= u'A' && r[i] <= u'Z' && columna <= 16384)
        columna = columna * 26 + (r[i++].unicode() - u'A' + 1);
    bool ok = false;
    const qint64 fila = i > 0 ? r.mid(i).toLongLong(&ok) : 0;
    // The row must parse, lie between 1 and 1048576, and start with a digit; the isDigit test
    // turns down a row written with a sign. The column must be 1 to 16384, the sheet's bounds.
    // Lowercase "ab12" takes no letters, so i is 0, ok stays false and (0, 0) is returned.
    if (!ok || fila < 1 || fila > 1048576 || columna < 1 || columna > 16384 || !r[i].isDigit())
        return {0, 0};
    return {static_cast<int>(fila), static_cast<int>(columna)};
}

// One XML part read as its bytes come: whether it ends whole, and what the workbook's check needs of it.
class ParteXml {
public:
    // Rows and cells are counted only in the part named kParteHoja; Override elements are
    // collected from any part.
    explicit ParteXml(const QString& nombre) : nombre_(nombre), hoja_(nombre == kParteHoja) {}
    // Each chunk is appended and parsed as far as it reaches. When the data runs out, the reader
    // stops with a premature-end error that more data clears, so a part can come across many
    // inflate passes. The depth counts open elements, and the end element that brings it back to 0
    // closes the root.
    void Agregar(const char* datos, qint64 n) {
        x_.addData(QByteArray::fromRawData(datos, static_cast<qsizetype>(n)));
        while (!x_.atEnd()) {
            x_.readNext();
            if (x_.isStartElement()) {
                ++profundidad_;
                Elemento();
            } else if (x_.isEndElement() && --profundidad_ == 0) {
                cerrada_ = true;
            }
        }
    }
    // "" when the part is complete and well formed.
    QString Fin() const {
        // A premature end only means no more bytes were given; whether the part is whole is judged
        // by cerrada_.
        if (x_.hasError() && x_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return QStringLiteral("la parte %1 no es XML válido: %2").arg(nombre_, x_.errorString());
        if (!cerrada_)
            return QStringLiteral("la parte %1 está cortada").arg(nombre_);
        return referenciaMala_ ? QStringLiteral("la hoja tiene una celda sin referencia válida") : QString();
    }
    // Number of row elements in the sheet.
    qint64 filas = 0;
    // (row, column) of each c element in document order, with (0, 0) for a reference that does not
    // parse.
    std::vector<std::pair<int, int>> celdas;
    QStringList partesNombradas;

private:
    void Elemento() {
        const QStringView n = x_.name();
        if (hoja_ && n == u"row") {
            ++filas;
        } else if (hoja_ && n == u"c") {
            const auto celda = CeldaDeReferencia(x_.attributes().value(QLatin1String("r")));
            referenciaMala_ = referenciaMala_ || celda.first == 0;
            celdas.push_back(celda);
        } else if (n == u"Override") {
            // A PartName begins with '/', which zip entry names lack, so its first character is
            // dropped: "/xl/workbook.xml" then matches the entry "xl/workbook.xml".
            partesNombradas << x_.attributes().value(QLatin1String("PartName")).toString().mid(1);
        }
    }

    QString nombre_;
    bool hoja_;
    QXmlStreamReader x_;
    int profundidad_ = 0;
    bool cerrada_ = false;
    bool referenciaMala_ = false;
};

// Inflates (or copies, when stored) one entry's data, checking its length and checksum, and hands the bytes to
// `parte` when it is XML. "" when whole.
QString LeerEntrada(const BytesZip& zip, qint64 datos, quint32 comprimido, quint32 largo, quint16 metodo, quint32 crc,
                    const QString& nombre, ParteXml* parte) {
    const QString cortada = QStringLiteral("la parte %1 está cortada").arg(nombre);
    // crc32 with a null buffer gives zlib's starting value for the checksum.
    quint32 suma = crc32(0, nullptr, 0);
    qint64 total = 0;
    // Every byte that comes out, by either method, passes through here. The checksum and the total
    // therefore cover the whole unpacked part.
    auto recibir = [&](const uchar* p, qint64 n) {
        suma = crc32(suma, p, static_cast<uInt>(n));
        total += n;
        if (parte)
            parte->Agregar(reinterpret_cast<const char*>(p), n);
    };
    if (metodo == 0) {
        // A stored entry has the same length packed and unpacked.
        if (comprimido != largo)
            return cortada;
        for (qint64 i = 0; i < largo; i += kTrozoInflado)
            recibir(zip.En(datos + i), std::min<qint64>(kTrozoInflado, largo - i));
    } else if (metodo == Z_DEFLATED) {
        z_stream z{};
        // Negative window bits select raw deflate with no zlib header, as a zip entry holds it.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return QStringLiteral("sin memoria para leer la parte %1").arg(nombre);
        std::vector<uchar> salida(kTrozoInflado);
        z.next_in = const_cast<Bytef*>(zip.En(datos));
        z.avail_in = comprimido;
        int rc = Z_OK;
        // Each pass offers a fresh full buffer. Z_OK means progress and Z_STREAM_END the end of
        // the deflate data. Z_BUF_ERROR means no progress: with output room left the input ran
        // out, and with the buffer full the loop goes on. Any other code, such as Z_DATA_ERROR,
        // ends the loop and the part counts as cut.
        while (rc == Z_OK) {
            z.next_out = salida.data();
            z.avail_out = static_cast<uInt>(salida.size());
            rc = inflate(&z, Z_NO_FLUSH);
            recibir(salida.data(), static_cast<qint64>(salida.size() - z.avail_out));
            if (rc == Z_BUF_ERROR && z.avail_out > 0)
                break;   // no input left before the stream's end
            if (rc == Z_BUF_ERROR)
                rc = Z_OK;
        }
        const uInt sobra = z.avail_in;
        inflateEnd(&z);
        // Input left over after the stream's end means the entry's packed size does not match its
        // deflate data.
        if (rc != Z_STREAM_END || sobra != 0)
            return cortada;
    } else {
        return QStringLiteral("la parte %1 usa una compresión desconocida (%2)").arg(nombre).arg(metodo);
    }
    // The unpacked length and the CRC-32 must equal those in the central directory.
    if (total != largo || suma != crc)
        return cortada;
    // Only a part that passed the length and checksum tests is judged on its XML completeness.
    return parte ? parte->Fin() : QString();
}

// The sheet against what was written.
QString CompararHoja(const ParteXml& hoja, std::vector<std::pair<int, int>> escritas) {
    // A cell written twice appears once in the sheet, so the written cells are sorted and made
    // unique. The cells read are only sorted, so a cell repeated in the sheet makes the lists
    // differ. Example: written (1,1), (2,1), (1,3), (1,1) give three cells on two rows. The sheet
    // then needs exactly two row elements and the cells (1,1), (1,3), (2,1).
    std::sort(escritas.begin(), escritas.end());
    escritas.erase(std::unique(escritas.begin(), escritas.end()), escritas.end());
    std::set<int> filas;
    for (const auto& c : escritas)
        filas.insert(c.first);
    if (hoja.filas != static_cast<qint64>(filas.size()))
        return QStringLiteral("la hoja tiene %1 de las %2 filas escritas").arg(hoja.filas).arg(filas.size());
    std::vector<std::pair<int, int>> leidas = hoja.celdas;
    std::sort(leidas.begin(), leidas.end());
    if (leidas != escritas)
        return QStringLiteral("la hoja tiene %1 celdas y se escribieron %2").arg(leidas.size()).arg(escritas.size());
    return QString();
}

}  // namespace

QString ComprobarLibroExcel(const QString& ruta, std::vector<std::pair<int, int>> celdas) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer: %1").arg(f.errorString());
    const qint64 n = f.size();
    // 22 bytes is an end-of-central-directory record with no comment, the smallest archive there
    // can be.
    if (n < 22)
        return QStringLiteral("el archivo tiene %1 bytes").arg(n);
    // The bytes are mapped, not read; the map lasts while f is open, which is the rest of the
    // function.
    const uchar* mapa = f.map(0, n);
    if (!mapa)
        return QStringLiteral("no se puede leer: %1").arg(f.errorString());
    const BytesZip zip(mapa, n);

    // The end of the central directory: the last thing written, so the archive was closed.
    qint64 fin = -1;
    // Scans back from the last offset where the record fits, at most 65535 bytes further, the
    // longest comment it can carry. It takes the last signature whose comment length, at offset
    // 20, makes the record end exactly at the file's end, so trailing bytes are refused.
    for (qint64 i = n - 22; i >= 0 && i >= n - 22 - 65535 && fin < 0; --i)
        if (zip.U32(i) == kFirmaFinZip && i + 22 + zip.U16(i + 20) == n)
            fin = i;
    if (fin < 0)
        return QStringLiteral("el archivo está cortado: falta el índice del paquete");
    // The record holds the entries on this disk at 8, the total at 10, the directory's size at 12
    // and its start at 16. In a one-disk archive the counts are equal and the directory ends where
    // this record starts.
    const quint16 entradas = zip.U16(fin + 10);
    const qint64 central = zip.U32(fin + 16);
    if (zip.U16(fin + 8) != entradas || central + zip.U32(fin + 12) != fin)
        return QStringLiteral("el índice del paquete no corresponde al archivo");

    std::set<QString> leidas;
    // Parts every workbook needs; the names that Override elements give are added as their parts
    // are read.
    QStringList nombradas{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"), kParteHoja};
    std::optional<QString> comparacion;
    qint64 p = central;
    for (quint16 e = 0; e < entradas; ++e) {
        if (!zip.Hay(p, 46) || zip.U32(p) != kFirmaCentralZip)
            return QStringLiteral("el índice del paquete está dañado");
        // Central header fields at fixed offsets: flags 8, method 10, CRC 16, packed size 20, size
        // 24, name length 28, extra and comment lengths 30 and 32, local header offset 42.
        const quint16 banderas = zip.U16(p + 8), metodo = zip.U16(p + 10);
        const quint32 crc = zip.U32(p + 16), comprimido = zip.U32(p + 20), largo = zip.U32(p + 24);
        const quint16 largoNombre = zip.U16(p + 28);
        const qint64 local = zip.U32(p + 42);
        // The next header follows this one's 46 fixed bytes, its name, its extra field and its
        // comment, and may not run into the end record.
        const qint64 siguiente = p + 46 + largoNombre + zip.U16(p + 30) + zip.U16(p + 32);
        if (!zip.Hay(p + 46, largoNombre) || siguiente > fin)
            return QStringLiteral("el índice del paquete está dañado");
        const QByteArray nombreBytes(reinterpret_cast<const char*>(zip.En(p + 46)), largoNombre);
        const QString nombre = QString::fromUtf8(nombreBytes);
        // Bit 0 of the flags marks an encrypted entry.
        if (banderas & 1)
            return QStringLiteral("la parte %1 está cifrada").arg(nombre);
        // The local header must be at the offset the directory gives and carry the same name. Its
        // own extra-field length, at 28, may differ from the directory's, so the data's start is
        // taken from the local header.
        if (!zip.Hay(local, 30) || zip.U32(local) != kFirmaLocalZip || zip.U16(local + 26) != largoNombre ||
            !zip.Hay(local + 30, largoNombre) ||
            QByteArray::fromRawData(reinterpret_cast<const char*>(zip.En(local + 30)), largoNombre) != nombreBytes)
            return QStringLiteral("la parte %1 no está donde el índice la pone").arg(nombre);
        const qint64 datos = local + 30 + largoNombre + zip.U16(local + 28);
        // The packed data must fit in the file and end before the central directory.
        if (!zip.Hay(datos, comprimido) || datos + comprimido > central)
            return QStringLiteral("la parte %1 está cortada").arg(nombre);

        // Only .xml and .rels parts are parsed; any other part is checked for length and checksum
        // alone.
        const bool xml = nombre.endsWith(QStringLiteral(".xml")) || nombre.endsWith(QStringLiteral(".rels"));
        std::optional<ParteXml> parte;
        if (xml)
            parte.emplace(nombre);
        const QString falla = LeerEntrada(zip, datos, comprimido, largo, metodo, crc, nombre, parte ? &*parte : nullptr);
        if (!falla.isEmpty())
            return falla;
        leidas.insert(nombre);
        if (parte) {
            nombradas << parte->partesNombradas;
            if (nombre == kParteHoja)
                comparacion = CompararHoja(*parte, celdas);
        }
        p = siguiente;
    }
    // Checked once every entry is read, so a part counts whether it comes before or after the
    // content types that name it.
    for (const QString& parte : nombradas)
        if (!leidas.count(parte))
            return QStringLiteral("falta la parte %1").arg(parte);
    // The sheet's comparison; the fallback text stands when no entry named kParteHoja was
    // compared.
    return comparacion.value_or(QStringLiteral("falta la hoja"));
}

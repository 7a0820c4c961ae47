/*
 * Writes a cell sheet to bytes and reads it back with every field checked. The layout is
 * big-endian: an eight-byte signature, a version, a reserved zero, then column, row and merge
 * counts, four numbers per merge rectangle, and each cell as a byte length followed by its UTF-8
 * text. A CRC-32 of all of that forms the last four bytes. Reading checks size, signature and
 * checksum first, then the counts against the limits and the bytes left, and only then allocates.
 */
#include "CellFile.h"

#include <QStringDecoder>
#include <array>
#include <cstring>

namespace grid {

namespace {

constexpr char Magic[8] = {'G', 'R', 'I', 'D', 'C', 'E', 'L', 'L'};
constexpr quint16 Version = 1;
// Signature, version, reserved, columns, rows and merge count make 24 bytes, and the trailing
// checksum adds 4, so no valid file is under 28.
constexpr qsizetype HeaderBytes = 8 + 2 + 2 + 4 + 4 + 4;

quint32 crc32(const char* data, qsizetype size) {
    // The lookup table is built once, on first use, from the reflected CRC-32 polynomial.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> result{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            result[i] = value;
        }
        return result;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putU32(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void putU16(QByteArray& out, quint16 value) {
    const char bytes[2] = {char(value >> 8), char(value)};
    out.append(bytes, 2);
}

// Reads big-endian fields from a fixed buffer; any read fails without moving when fewer bytes
// remain than it needs.
class Reader {
public:
    Reader(const char* data, qsizetype size) : data_(data), size_(size) {}
    qsizetype left() const { return size_ - position_; }
    bool u32(quint32* value) {
        if (left() < 4)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data_ + position_);
        *value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        position_ += 4;
        return true;
    }
    bool u16(quint16* value) {
        if (left() < 2)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data_ + position_);
        *value = quint16(quint16(p[0]) << 8 | p[1]);
        position_ += 2;
        return true;
    }
    // Returns a pointer into the buffer, not a copy, valid only as long as the bytes being read.
    const char* take(qsizetype count) {
        if (count < 0 || left() < count)
            return nullptr;
        const char* start = data_ + position_;
        position_ += count;
        return start;
    }

private:
    const char* data_;
    qsizetype size_;
    qsizetype position_ = 0;
};

std::optional<CellSheet> refuse(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

QByteArray CellFile::write(const CellSheet& sheet) {
    QByteArray out;
    out.append(Magic, sizeof Magic);
    putU16(out, Version);
    putU16(out, 0);
    putU32(out, quint32(sheet.columns));
    putU32(out, quint32(sheet.rows));
    putU32(out, quint32(sheet.merges.size()));
    for (const GridRect& merge : sheet.merges) {
        putU32(out, quint32(merge.left));
        putU32(out, quint32(merge.top));
        putU32(out, quint32(merge.right));
        putU32(out, quint32(merge.bottom));
    }
    // Cells go out in vector order; read() expects exactly columns times rows of them.
    for (const QString& text : sheet.cells) {
        const QByteArray bytes = text.toUtf8();
        putU32(out, quint32(bytes.size()));
        out.append(bytes);
    }
    putU32(out, crc32(out.constData(), out.size()));
    return out;
}

std::optional<CellSheet> CellFile::read(const QByteArray& bytes, QString* error) {
    // The size limit is checked first, so the checksum never runs over oversized input.
    if (bytes.size() > MaxFileBytes)
        return refuse(error, QStringLiteral("larger than %1 bytes").arg(MaxFileBytes));
    if (bytes.size() < HeaderBytes + 4 || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        return refuse(error, QStringLiteral("not a cell file"));
    const qsizetype body = bytes.size() - 4;
    Reader checksum(bytes.constData() + body, 4);
    quint32 stored = 0;
    checksum.u32(&stored);
    if (stored != crc32(bytes.constData(), body))
        return refuse(error, QStringLiteral("damaged or cut short (checksum)"));

    // Spans the bytes between the signature and the checksum, so left() is 0 exactly when the last
    // cell ends. The 28-byte minimum guarantees the 16 header bytes read next, which is why those
    // reads are not tested.
    Reader in(bytes.constData() + sizeof Magic, body - qsizetype(sizeof Magic));
    quint16 version = 0, reserved = 0;
    quint32 columns = 0, rows = 0, mergeCount = 0;
    in.u16(&version);
    in.u16(&reserved);
    in.u32(&columns);
    in.u32(&rows);
    in.u32(&mergeCount);
    if (version != Version)
        return refuse(error, QStringLiteral("version %1 is not known").arg(version));
    // Each count is checked alone, and the product is taken in 64 bits, so two large 32-bit counts
    // cannot wrap to a small product.
    if (columns > quint32(MaxColumns) || rows > quint32(MaxRows) || qint64(columns) * rows > MaxCells)
        return refuse(error, QStringLiteral("%1 columns by %2 rows is too large").arg(columns).arg(rows));
    const qint64 cellCount = qint64(columns) * rows;
    // Every merge takes 16 bytes and every cell at least 4: counts that the bytes left cannot
    // hold are refused before anything is allocated for them.
    if (qint64(mergeCount) * 16 + cellCount * 4 > in.left())
        return refuse(error, QStringLiteral("cut short"));

    CellSheet sheet;
    sheet.columns = int(columns);
    sheet.rows = int(rows);
    sheet.merges.reserve(mergeCount);
    // The byte check above guarantees 16 bytes for each merge, so these reads are not tested.
    for (quint32 i = 0; i < mergeCount; ++i) {
        quint32 left = 0, top = 0, right = 0, bottom = 0;
        in.u32(&left);
        in.u32(&top);
        in.u32(&right);
        in.u32(&bottom);
        // Corners must be ordered and inside the grid: with 3 columns, left and right may each be
        // 0 to 2, with left not above right.
        if (left > right || top > bottom || right >= columns || bottom >= rows)
            return refuse(error, QStringLiteral("merge %1 lies outside the grid").arg(i + 1));
        sheet.merges.push_back(GridRect{int(left), int(top), int(right), int(bottom)});
    }
    sheet.cells.reserve(std::size_t(cellCount));
    for (qint64 i = 0; i < cellCount; ++i) {
        quint32 length = 0;
        if (!in.u32(&length))
            return refuse(error, QStringLiteral("cut short"));
        const char* text = in.take(qsizetype(length));
        if (!text)
            return refuse(error, QStringLiteral("cut short"));
        // A fresh stateless decoder per cell, so an incomplete sequence at the end of one cell is
        // an error there and is not carried into the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = decoder.decode(QByteArrayView(text, qsizetype(length)));
        if (decoder.hasError())
            return refuse(error, QStringLiteral("cell %1 is not UTF-8 text").arg(i + 1));
        sheet.cells.push_back(std::move(decoded));
    }
    // Bytes left over before the checksum are refused, not ignored.
    if (in.left() != 0)
        return refuse(error, QStringLiteral("%1 bytes after the last cell").arg(in.left()));
    return sheet;
}

} // namespace grid

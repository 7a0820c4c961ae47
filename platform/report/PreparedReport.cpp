/*
 * Saves and opens a prepared report as a QDataStream: magic and format number, title, pages with
 * their items, then the outline entries. writeItem and readItem must keep the same fields in the
 * same order, and fromBytes reads the counts in the order toBytes wrote them. fromBytes builds
 * into a local report and replaces *report only when the whole stream was read without error. save
 * writes through QSaveFile; load reads the file whole and prefixes any parse message with the
 * path.
 */
#include "PreparedReport.h"
#include "FailureText.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {
namespace {

constexpr quint32 Magic = 0x4F4D5250; // "OMRP"
// fromBytes rejects every other number, so any change to the fields written by writeItem needs a
// new number here.
constexpr quint32 FormatVersion = 2;

void writeItem(QDataStream& out, const PreparedItem& item) {
    // A font keeps only its family, point size and four style flags; enums and ints go out as
    // qint32 so that their size does not depend on the platform.
    out << qint32(item.kind) << item.rect << item.text << item.font.family() << item.font.pointSizeF()
        << item.font.bold() << item.font.italic() << item.font.underline() << item.font.strikeOut()
        << item.color << qint32(item.alignment) << item.wordWrap << item.gap << item.fill
        << qint32(item.frameSides) << item.frameWidth << item.frameColor << qint32(item.penStyle) << item.line
        << item.keepAspectRatio << qint32(item.rotation);
    // A null image is written as an empty byte array, which readItem takes as "no picture".
    QByteArray png;
    if (!item.image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.image.save(&buffer, "PNG");
    }
    out << png << item.bars;
}

void readItem(QDataStream& in, PreparedItem& item) {
    qint32 kind = 0, alignment = 0, sides = 0, penStyle = 0;
    QString family;
    double pointSize = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    in >> kind >> item.rect >> item.text >> family >> pointSize >> bold >> italic >> underline >> strikeOut >>
        item.color >> alignment >> item.wordWrap >> item.gap >> item.fill >> sides >> item.frameWidth >>
        item.frameColor >> penStyle >> item.line >> item.keepAspectRatio;
    // Read in the position writeItem gives it, just after keepAspectRatio.
    qint32 rotation = 0;
    in >> rotation;
    item.rotation = rotation;
    QByteArray png;
    in >> png >> item.bars;
    // An out-of-range kind is pulled to the nearest valid one, Text or Bars, rather than left
    // undefined.
    item.kind = PreparedItem::Kind(std::clamp<qint32>(kind, 0, qint32(PreparedItem::Kind::Bars)));
    item.font = QFont(family);
    // A pixel-sized font was written with a non-positive point size (QFont gives -1), so QFont's
    // default size is kept.
    if (pointSize > 0)
        item.font.setPointSizeF(pointSize);
    item.font.setBold(bold);
    item.font.setItalic(italic);
    item.font.setUnderline(underline);
    item.font.setStrikeOut(strikeOut);
    item.alignment = alignment;
    item.frameSides = sides;
    item.penStyle = penStyle;
    if (!png.isEmpty())
        item.image.loadFromData(png, "PNG");
}

} // namespace

// Items that are not text, and empty texts, give no line.
QStringList PreparedPage::texts() const {
    QStringList result;
    for (const auto& item : items)
        if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
            result.append(item.text);
    return result;
}

QByteArray PreparedReport::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pinned on both sides so that colours, fonts, rectangles and images are encoded alike
    // whichever Qt version runs.
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << FormatVersion << title << qint32(pages.size());
    for (const auto& page : pages) {
        out << page.size << qint32(page.items.size());
        for (const auto& item : page.items)
            writeItem(out, item);
    }
    out << qint32(outline.size());
    for (const auto& entry : outline)
        out << entry.text << qint32(entry.page) << entry.top << qint32(entry.level);
    return bytes;
}

bool PreparedReport::fromBytes(const QByteArray& bytes, PreparedReport* report, QString* error) {
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    if (magic != Magic)
        return fail(QStringLiteral("不是生成好的报表文件"));
    if (version != FormatVersion)
        return fail(QStringLiteral("报表文件的版本 %1 无法识别").arg(version));
    PreparedReport result;
    qint32 pageCount = 0;
    in >> result.title >> pageCount;
    // Each loop also stops once the stream has failed, so a damaged count cannot run through
    // millions of empty reads.
    for (qint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        qint32 itemCount = 0;
        in >> page.size >> itemCount;
        for (qint32 i = 0; i < itemCount && in.status() == QDataStream::Ok; ++i) {
            PreparedItem item;
            readItem(in, item);
            page.items.append(item);
        }
        result.pages.append(page);
    }
    qint32 outlineCount = 0;
    in >> outlineCount;
    for (qint32 i = 0; i < outlineCount && in.status() == QDataStream::Ok; ++i) {
        OutlineEntry entry;
        qint32 page = 0, level = 0;
        in >> entry.text >> page >> entry.top >> level;
        entry.page = page;
        entry.level = level;
        result.outline.append(entry);
    }
    // This one check covers every read above; on failure the partly built result is dropped and
    // *report is left as it was.
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("the prepared report file is damaged or cut short"));
    *report = std::move(result);
    return true;
}

bool PreparedReport::save(const QString& path, QString* error) const {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit()) {
        if (error)
            *error = errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString());
        return false;
    }
    return true;
}

bool PreparedReport::load(const QString& path, PreparedReport* report, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = errortext::failure(QStringLiteral("无法打开文件“%1”").arg(path), file.errorString());
        return false;
    }
    QString message;
    // The parse message carries no path of its own, so it is prefixed here.
    if (!fromBytes(file.readAll(), report, &message)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, message);
        return false;
    }
    return true;
}

} // namespace report

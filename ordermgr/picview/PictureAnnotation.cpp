/*
 * Parses, rewrites and places the "x,y,text" entries the viewer records, maps texts that equal a
 * variable to an editor column, and picks line picture codes and free copy names. drawEntries
 * combines these helpers. It parses each entry, places its point for the target picture's size,
 * and replaces its text through textOf when the text is a variable. PictureReadAhead holds at most
 * one pending read. Both start and the destructor wait for that read before image_ is touched
 * again.
 */
#include "ordermgr/picview/PictureAnnotation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "OwnThread.h"
#include "TextOnPicture.h"

namespace ordermgr {

namespace picview {

// variableRole scans this table in order and matches by exact equality.
const TextVariable TextVariables[7] = {
    {u"{当前编号}", 2}, {u"{引用号}", 3},   {u"{当前价格}", 6}, {u"{当前单位}", 5},
    {u"{当前数量}", 4}, {u"{客户编号}", 8}, {u"{当前描述}", 7},
};

QString TextEntry::toString() const {
    return QString::number(at.x()) + ',' + QString::number(at.y()) + ',' + text;
}

// Only the first two commas split the entry, so the text may itself hold commas. The numbers are
// trimmed but the text is not. Example: "10, 20,a,b" gives (10,20) and "a,b", while "10,x,a" gives
// nothing.
std::optional<TextEntry> TextEntry::parse(const QString& entry) {
    const qsizetype first = entry.indexOf(',');
    const qsizetype second = first < 0 ? -1 : entry.indexOf(',', first + 1);
    if (second < 0)
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const int x = entry.left(first).trimmed().toInt(&xRead);
    const int y = entry.mid(first + 1, second - first - 1).trimmed().toInt(&yRead);
    if (!xRead || !yRead)
        return std::nullopt;
    return TextEntry{{x, y}, entry.mid(second + 1)};
}

// This uses the same comma search as parse but does not check the numbers. An entry with fewer
// than two commas comes back unchanged. Example: "5,6,old" with "new" gives "5,6,new".
QString withText(const QString& entry, const QString& text) {
    const qsizetype first = entry.indexOf(',');
    const qsizetype second = first < 0 ? -1 : entry.indexOf(',', first + 1);
    if (second < 0)
        return entry;
    return entry.left(second + 1) + text;
}

// An empty shown size returns the point unscaled, which avoids dividing by zero. Example: a
// 1000x500 picture shown at 500x250 turns (30,40) into (60,80).
QPoint picturePoint(const QPoint& inShown, const QSize& picture, const QSize& shown) {
    if (shown.isEmpty())
        return inShown;
    return {qRound(inShown.x() * (double(picture.width()) / shown.width())),
            qRound(inShown.y() * (double(picture.height()) / shown.height()))};
}

QPoint placedPoint(const QPoint& at, bool relative, const QSize& linePicture, const QSize& viewerPicture) {
    if (!relative || viewerPicture.isEmpty())
        return at;
    return {qRound(at.x() * (double(linePicture.width()) / viewerPicture.width())),
            qRound(at.y() * (double(linePicture.height()) / viewerPicture.height()))};
}

QStringList variableNames() {
    QStringList names;
    for (const TextVariable& variable : TextVariables)
        names << QString::fromUtf16(variable.name);
    return names;
}

int variableRole(const QString& text) {
    for (const TextVariable& variable : TextVariables)
        if (text == QString::fromUtf16(variable.name))
            return variable.role;
    return 0;
}

QString linePictureCode(const QString& productCode, const QString& secondCode) {
    if (secondCode.size() >= 15)
        return secondCode;
    return productCode.size() > 14 ? productCode : QString();
}

// The base is everything but the last four characters. Example: when "p.jpg" and "p(2).jpg" both
// exist, the loop returns "p(3).jpg".
QString numberedCopyName(const QString& file) {
    const QString base = file.left(file.size() - 4);
    const QString extension = file.right(4);
    QString name = file;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + '(' + QString::number(n) + ')' + extension;
    return name;
}

bool saveJpeg(const QImage& picture, const QString& file) {
    QImageWriter writer(file, "jpeg");
    writer.setQuality(80);
    writer.setOptimizedWrite(true);
    return writer.write(picture);
}

// Lines that do not parse are skipped. Without textOf, or for a text that is no variable, the
// recorded text is drawn as it stands.
void drawEntries(QImage& picture, const QStringList& entries, bool relative, const QSize& viewerPicture,
                 const QFont& font, const std::function<QString(int role)>& textOf) {
    for (const QString& line : entries) {
        const std::optional<TextEntry> entry = TextEntry::parse(line);
        if (!entry)
            continue;
        const int role = variableRole(entry->text);
        const QString text = role != 0 && textOf ? textOf(role) : entry->text;
        textonpicture::drawText(picture, placedPoint(entry->at, relative, picture.size(), viewerPicture),
                                text, font);
    }
}

PictureReadAhead::~PictureReadAhead() {
    finish();
}

void PictureReadAhead::finish() {
    if (read_.valid())
        read_.wait();
}

void PictureReadAhead::start(const QString& file) {
    // Waiting first keeps two workers from writing image_ at once.
    finish();
    // take compares file_ with the requested file to decide whether this read serves it.
    file_ = file;
    read_ = ownthread::start([this, file] {
        QImageReader reader(file);
        return reader.read(&image_);
    });
}

bool PictureReadAhead::take(const QString& file, QImage& picture) {
    // ahead is decided before get(), because get() leaves read_ invalid.
    const bool ahead = read_.valid() && file_ == file;
    // A read of another file (the line's code changed meanwhile) is dropped, never kept for later.
    const bool read = read_.valid() && read_.get();
    file_.clear();
    if (ahead) {
        // The swap hands the read picture to the caller and gives image_ the caller's old memory
        // for the next read. A failed read leaves picture as it was.
        if (read)
            picture.swap(image_);
        return read;
    }
    // Nothing was read ahead for this file, so it is read here on the caller's thread.
    QImageReader reader(file);
    return reader.read(&picture);
}

} // namespace picview

} // namespace ordermgr

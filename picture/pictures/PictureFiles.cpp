/*
 * Builds the file names pictures are saved and exported under from a product or part code and,
 * optionally, a price. Every name is checked with picturecache::namesFile, and an empty string
 * stands for "no usable name", which callers treat as "propose nothing" or "write nothing".
 */
#include "picture/pictures/PictureFiles.h"

#include "PictureCache.h"

namespace picture {

namespace picturefiles {

namespace {

// The short variants keep only this many leading characters of the code.
constexpr int ShortCodeLength = 8;

QString withPrice(const QString& name, const QString& price) {
    return name + '(' + price + ')';
}

} // namespace

QString defaultName(SaveVariant variant, const QString& code, const QString& price) {
    // With code "ABCDEFGHIJ" and price "12.5", Short gives "ABCDEFGH" and ShortWithPrice gives
    // "ABCDEFGH(12.5)"; a code shorter than 8 characters is kept whole.
    const QString shortCode = code.left(ShortCodeLength);
    QString name;
    switch (variant) {
    case SaveVariant::Full:
        name = code;
        break;
    case SaveVariant::Short:
        name = shortCode;
        break;
    case SaveVariant::FullWithPrice:
        name = withPrice(code, price);
        break;
    case SaveVariant::ShortWithPrice:
        name = withPrice(shortCode, price);
        break;
    }
    // The whole name, price and brackets included, must pass the check, not only the code.
    return picturecache::namesFile(name) ? name : QString();
}

// "photo" becomes "photo.jpg"; "A.JPG" is kept as it is.
QString jpegName(const QString& chosen) {
    if (chosen.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".jpg");
}

QString exportFile(const QString& folder, const QString& code, const std::optional<QString>& price) {
    // Only the code is trimmed; the price goes in as given.
    const QString name = price ? withPrice(code.trimmed(), *price) : code.trimmed();
    if (!picturecache::namesFile(name))
        return {};
    QString path = folder;
    // Folder "C:/out", code " P01 " and price "9.9" give "C:/out/P01(9.9).jpg"; a folder already
    // ending in '/' gets no second one.
    if (!path.endsWith('/'))
        path += '/';
    return path + name + QStringLiteral(".jpg");
}

} // namespace picturefiles

} // namespace picture

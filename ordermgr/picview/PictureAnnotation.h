// 图片浏览 (the texts written on a picture, and its files).
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ordermgr {

// What the picture viewer remembers of the texts written on a picture, and how the same texts are
// written again on the pictures of other lines of an order.
namespace picview {

// One remembered text: "x,y,text", the point in the picture's own pixels.
struct TextEntry {
    QPoint at;
    QString text;

    QString toString() const;
    // Nothing when the entry holds no two numbers before its second ",".
    static std::optional<TextEntry> parse(const QString& entry);
};

// The entry with its text part (after the second ",") replaced; its point stays.
QString withText(const QString& entry, const QString& text);

// The point of the picture under a point of the shown picture (both relative to the shown
// picture's top left), rounded.
QPoint picturePoint(const QPoint& inShown, const QSize& picture, const QSize& shown);
// Relative mode scales a remembered point from the viewer's picture to another line's picture;
// absolute mode keeps it.
QPoint placedPoint(const QPoint& at, bool relative, const QSize& linePicture, const QSize& viewerPicture);

// The text variables and the editor column (its number in cols.ini, 2 .. 8) each stands for.
struct TextVariable {
    const char16_t* name;
    int role;
};
extern const TextVariable TextVariables[7];
QStringList variableNames();
// The role of a text that equals a variable, else 0.
int variableRole(const QString& text);

// The picture code of a line: the second code when it has 15 characters or more, else the product
// code when that has more than 14; empty when neither.
QString linePictureCode(const QString& productCode, const QString& secondCode);

// The file itself when free, else the first of name(2).ext, name(3).ext, ... that does not exist.
QString numberedCopyName(const QString& file);

// The picture as JPEG, quality 80, optimised; false when the file cannot be written.
bool saveJpeg(const QImage& picture, const QString& file);

// Draws every entry on the picture: each point placed for the picture's size, each text through
// the line's own value where it is a variable (textOf(role)).
void drawEntries(QImage& picture, const QStringList& entries, bool relative, const QSize& viewerPicture,
                 const QFont& font, const std::function<QString(int role)>& textOf);

} // namespace picview

} // namespace ordermgr

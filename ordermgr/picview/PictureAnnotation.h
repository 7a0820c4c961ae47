// 图片浏览 (the texts written on a picture, and its files).
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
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

// The next picture of a batch read on a worker thread while the current one is drawn on, saved
// and reloaded by the editor. The reads alternate between two images, so that each keeps its
// memory from one picture to the next of the same size.
class PictureReadAhead {
public:
    PictureReadAhead() = default;
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;
    // Waits for a read under way: the worker owns its image until then.
    ~PictureReadAhead();

    // Starts reading the file; a read already under way is finished first.
    void start(const QString& file);
    // The picture of the file into picture (which gives its memory to the next read): the one
    // read ahead when it was this file, else read now. False when it cannot be read.
    bool take(const QString& file, QImage& picture);

private:
    void finish();

    QString file_;
    QImage image_;
    std::future<bool> read_;
};

} // namespace picview

} // namespace ordermgr

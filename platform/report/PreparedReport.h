#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace report {

// One drawn thing on a prepared page, in page units (96 per inch) from the paper's top left.
struct PreparedItem {
    enum class Kind { Text, Line, Rectangle, RoundRectangle, Ellipse, Picture, Bars };
    enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

    Kind kind = Kind::Text;
    QRectF rect;
    // Text: the shown text, its font (point size), colour, Qt alignment flags, wrapping and
    // the inner gap between frame and text.
    QString text;
    QFont font;
    QColor color = Qt::black;
    int alignment = 0;
    bool wordWrap = true;
    QPointF gap;
    // Fill behind a text or inside a shape; invalid for none.
    QColor fill;
    // Frame of a text (sides), outline of a shape, pen of a line.
    int frameSides = 0;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    int penStyle = Qt::SolidLine;
    QLineF line;
    // Picture: scaled into rect, keeping its aspect ratio when asked, centred.
    QImage image;
    bool keepAspectRatio = false;
    // Barcode bars, in page units.
    QList<QRectF> bars;
    // Turned counter-clockwise by 90, 180 or 270 degrees about the centre of rect; rect, line
    // and bars are then given as before turning.
    int rotation = 0;
};

} // namespace report

// Every member moves by its bytes, so pages of thousands of items grow without copying each one.
Q_DECLARE_TYPEINFO(report::PreparedItem, Q_RELOCATABLE_TYPE);

namespace report {

struct PreparedPage {
    QSizeF size; // page units
    QList<PreparedItem> items;

    // The texts of the page in drawing order, one per line, for find and plain-text export.
    QStringList texts() const;
};

struct OutlineEntry {
    QString text;
    int page = 0;
    double top = 0;
    int level = 0;
};

// The result of a report run: pages ready to paint, print or export, and the outline.
// It is saved and opened in the engine's own file format (a versioned binary stream).
class PreparedReport {
public:
    QList<PreparedPage> pages;
    QList<OutlineEntry> outline;
    QString title;
    // Faults of the template met while rendering ("[视图.\"cpbh\"]：报表数据“视图”不存在"); the
    // pages leave their places empty. Not kept by save().
    QStringList problems;

    int pageCount() const { return int(pages.size()); }

    bool save(const QString& path, QString* error = nullptr) const;
    static bool load(const QString& path, PreparedReport* report, QString* error = nullptr);
    QByteArray toBytes() const;
    static bool fromBytes(const QByteArray& bytes, PreparedReport* report, QString* error = nullptr);

    static constexpr double UnitsPerInch = 96.0;
    static double millimetresToUnits(double mm) { return mm * UnitsPerInch / 25.4; }
};

} // namespace report

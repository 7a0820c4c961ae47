/*
 * Writes a prepared report as one self-contained HTML document built in memory and saved as UTF-8
 * through ExportFile. Each page becomes a relatively positioned div of its size. Each text item
 * becomes an absolutely positioned div styled from its font, alignment, fill and frame sides.
 * Every other item becomes an img tag with a PNG data URI, holding either the picture's own image
 * or a drawing made by PagePainter.
 */
#include "HtmlExport.h"

#include "ExportFile.h"
#include "PagePainter.h"

#include <QBuffer>
#include <QPainter>

namespace report {
namespace {

QString css(const QColor& color) {
    return color.name(QColor::HexRgb);
}

QString number(double value) {
    // Every coordinate and size is written with two decimals, so 12.5 becomes "12.50".
    return QString::number(value, 'f', 2);
}

QString pngDataUri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Barcodes and shapes are drawn into an image at 4 times the page resolution.
QImage rasterise(const PreparedItem& item) {
    // A line's bounds span its two end points and are normalized, so a line drawn right-to-left or
    // bottom-up still has a non-negative width and height.
    const QRectF bounds = item.kind == PreparedItem::Kind::Line
                              ? QRectF(item.line.p1(), item.line.p2()).normalized()
                              : item.rect;
    const double scale = 4;
    // The image is the scaled size plus two pixels. For example, a 10.3 by 2 rect gives
    // ceil(41.2)+2 = 44 by 8+2 = 10 pixels.
    QImage image(std::max(1, int(std::ceil(bounds.width() * scale)) + 2),
                 std::max(1, int(std::ceil(bounds.height() * scale)) + 2), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Scaling first and then translating by the top-left maps the item's page position to the
    // image origin, so PagePainter can draw in page units at scale 1.0.
    painter.translate(-bounds.topLeft());
    PagePainter::paintItem(painter, item, 1.0);
    return image;
}

} // namespace

bool HtmlExport::write(const PreparedReport& report, const QString& path, QString* error) {
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
               .arg(report.title.toHtmlEscaped());
    out += QStringLiteral(
        "<style>\n.page{position:relative;margin:8px auto;background:#fff;box-shadow:0 0 4px #888;"
        "overflow:hidden;page-break-after:always}\n.t{position:absolute;box-sizing:border-box;"
        "overflow:hidden}\nimg{position:absolute}\nbody{background:#ddd}\n</style>\n</head>\n<body>\n");
    for (const auto& page : report.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                   .arg(number(page.size.width()), number(page.size.height()));
        for (const auto& item : page.items) {
            const QRectF r = item.rect;
            if (item.kind == PreparedItem::Kind::Text) {
                // gap.y becomes the top and bottom padding and gap.x the left and right padding.
                QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;padding:%5px %6px;")
                                    .arg(number(r.left()), number(r.top()), number(r.width()),
                                         number(r.height()), number(item.gap.y()), number(item.gap.x()));
                QString family = item.font.family();
                // Quotes and backslashes are stripped so the family name cannot end the quoted CSS
                // string early.
                family.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
                style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                             .arg(family, number(item.font.pointSizeF()), css(item.color));
                if (item.font.bold())
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic())
                    style += QStringLiteral("font-style:italic;");
                if (item.font.underline())
                    style += QStringLiteral("text-decoration:underline;");
                // Right wins over centre, and centre wins over justify. Left alignment adds no
                // rule because it is the CSS default.
                if (item.alignment & Qt::AlignRight)
                    style += QStringLiteral("text-align:right;");
                else if (item.alignment & Qt::AlignHCenter)
                    style += QStringLiteral("text-align:center;");
                else if (item.alignment & Qt::AlignJustify)
                    style += QStringLiteral("text-align:justify;");
                // pre keeps spaces and line breaks as they are, and pre-wrap also wraps long
                // lines.
                style += item.wordWrap ? QStringLiteral("white-space:pre-wrap;")
                                       : QStringLiteral("white-space:pre;");
                if (item.fill.isValid())
                    style += QStringLiteral("background:%1;").arg(css(item.fill));
                const QString border =
                    QStringLiteral("%1px solid %2").arg(number(item.frameWidth), css(item.frameColor));
                if (item.frameSides & PreparedItem::FrameLeft)
                    style += QStringLiteral("border-left:%1;").arg(border);
                if (item.frameSides & PreparedItem::FrameRight)
                    style += QStringLiteral("border-right:%1;").arg(border);
                if (item.frameSides & PreparedItem::FrameTop)
                    style += QStringLiteral("border-top:%1;").arg(border);
                if (item.frameSides & PreparedItem::FrameBottom)
                    style += QStringLiteral("border-bottom:%1;").arg(border);
                // The style is HTML-escaped because it sits in a double-quoted attribute. Carriage
                // returns are removed so that CRLF gives a single break under pre whitespace.
                out += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n")
                           .arg(style.toHtmlEscaped(),
                                QString(item.text).remove(QLatin1Char('\r')).toHtmlEscaped());
                continue;
            }
            QRectF bounds = item.kind == PreparedItem::Kind::Line
                                ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                : r;
            // A picture that does not keep its aspect ratio is embedded as its own image and
            // stretched to the box. Other items, including ratio-keeping pictures, are drawn by
            // PagePainter into an image of their bounds.
            const QImage image = item.kind == PreparedItem::Kind::Picture && !item.keepAspectRatio
                                     ? item.image
                                     : rasterise(item);
            // An item that yields no image is left out of the page.
            if (image.isNull())
                continue;
            out +=
                QStringLiteral("<img style=\"left:%1px;top:%2px;width:%3px;height:%4px\" src=\"%5\">\n")
                    .arg(number(bounds.left()), number(bounds.top()), number(std::max(1.0, bounds.width())),
                         number(std::max(1.0, bounds.height())), pngDataUri(image));
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return ExportFile::write(path, out.toUtf8(), error);
}

} // namespace report

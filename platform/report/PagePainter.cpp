#include "PagePainter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <vector>

namespace report {

// A page repeats a handful of fonts over hundreds of texts: each is sized for the device once,
// with the advances of the characters met so far, so that most texts are known to fit their
// box without laying them out twice.
class PagePainter::FontCache {
public:
    struct Entry {
        Entry(const QFont& source, const QFont& layout, const QPaintDevice* device)
            : source(source), layout(layout), metrics(layout, device), height(metrics.height()) {
            asciiAdvances.fill(-1);
        }
        QFont source;
        QFont layout;
        QFontMetricsF metrics;
        qreal height;
        // The advances met so far: ASCII in place, the rest by character.
        std::array<qreal, 128> asciiAdvances;
        QHash<char16_t, qreal> advances;

        qreal advance(QChar c) {
            const char16_t u = c.unicode();
            if (u < asciiAdvances.size()) {
                qreal& known = asciiAdvances[u];
                if (known < 0)
                    known = metrics.horizontalAdvance(c);
                return known;
            }
            auto it = advances.constFind(u);
            if (it == advances.constEnd())
                it = advances.insert(u, metrics.horizontalAdvance(c));
            return it.value();
        }
    };

    FontCache(const QPaintDevice* device, double fontScale) : device_(device), fontScale_(fontScale) {}

    Entry& entry(const QFont& font) {
        for (Entry& e : entries_)
            if (e.source == font)
                return e;
        if (entries_.size() >= 32)
            entries_.clear();
        const QFont layout = layoutFont(font, fontScale_);
        entries_.emplace_back(font, layout, device_);
        return entries_.back();
    }

    // True when the text surely fits the box on one line; false when that takes a layout to tell.
    // Only scripts drawn a character per glyph are summed (Latin letters, digits and signs, CJK
    // ideographs and punctuation); kerning and rounding are covered by a margin.
    static bool surelyFits(Entry& font, const QString& text, const QRectF& box) {
        if (font.height + 1.0 > box.height())
            return false;
        qreal width = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            const bool simple = (u >= 0x20 && u < 0x7f) || (u >= 0x3000 && u < 0x3040) ||
                                (u >= 0x4e00 && u < 0xa000) || (u >= 0xff01 && u < 0xff5f);
            if (!simple)
                return false;
            width += font.advance(c);
        }
        return width * 1.02 + 1.0 <= box.width();
    }

private:
    const QPaintDevice* device_;
    double fontScale_;
    std::vector<Entry> entries_;
};

// The whole frames of a run of texts, drawn together after the texts: a table's cells draw one
// path per pen instead of one stroked path each, which in a PDF is a saved state, a colour and a
// fill apiece, and the edges the cells share only once. A fill, a shape, a picture or a turned
// item draws them first, so that nothing is stacked differently against them.
class PagePainter::FrameBatch {
public:
    void add(QPainter& painter, const QPen& pen, const QRectF& rect) {
        if (!rects_.isEmpty() && pen != pen_)
            flush(painter);
        pen_ = pen;
        rects_.append(rect);
    }

    void flush(QPainter& painter) {
        if (rects_.isEmpty())
            return;
        painter.setBrush(Qt::NoBrush);
        if (rects_.size() > 1 && pen_.style() == Qt::SolidLine && pen_.widthF() <= 1) {
            // The cells of a table share their edges: each edge is drawn once, as long lines
            // (a row's bottoms, a column's sides), and its ends are squared so that the corners
            // are closed as a rectangle's are. A thicker frame keeps its rectangles, whose
            // corners are bevelled.
            QPen squared = pen_;
            squared.setCapStyle(Qt::SquareCap);
            painter.setPen(squared);
            const QList<QLineF> lines = sharedEdges();
            painter.drawLines(lines.constData(), int(lines.size()));
        } else {
            painter.setPen(pen_);
            painter.drawRects(rects_.constData(), int(rects_.size()));
        }
        rects_.clear();
    }

private:
    // An edge along a row (at = y, from/to = x) or down a column (at = x, from/to = y).
    struct Edge {
        qint64 key; // at, to 1/256 of a unit: edges of one key lie on one line
        double at;
        double from;
        double to;
    };

    static constexpr double Grid = 256;

    static Edge edge(double at, double from, double to) {
        return Edge{qRound64(at * Grid), at, std::min(from, to), std::max(from, to)};
    }

    // Edges on one line that touch or overlap become one; the rest stay as they are.
    static void mergeInto(std::vector<Edge>& edges, bool alongRow, QList<QLineF>& lines) {
        std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
            return a.key != b.key ? a.key < b.key : a.from < b.from;
        });
        const auto append = [&](const Edge& e) {
            lines.append(alongRow ? QLineF(e.from, e.at, e.to, e.at) : QLineF(e.at, e.from, e.at, e.to));
        };
        for (std::size_t i = 0; i < edges.size();) {
            Edge joined = edges[i++];
            while (i < edges.size() && edges[i].key == joined.key && edges[i].from <= joined.to + 1 / Grid)
                joined.to = std::max(joined.to, edges[i++].to);
            append(joined);
        }
    }

    QList<QLineF> sharedEdges() const {
        std::vector<Edge> rows;
        std::vector<Edge> columns;
        rows.reserve(2 * rects_.size());
        columns.reserve(2 * rects_.size());
        for (const QRectF& rect : rects_) {
            const QRectF r = rect.normalized();
            rows.push_back(edge(r.top(), r.left(), r.right()));
            rows.push_back(edge(r.bottom(), r.left(), r.right()));
            columns.push_back(edge(r.left(), r.top(), r.bottom()));
            columns.push_back(edge(r.right(), r.top(), r.bottom()));
        }
        QList<QLineF> lines;
        lines.reserve(rects_.size());
        mergeInto(rows, true, lines);
        mergeInto(columns, false, lines);
        return lines;
    }

    QPen pen_;
    QList<QRectF> rects_;
};

QPageSize PagePainter::pageSize(const PreparedPage& page, QPageSize::SizeMatchPolicy match) {
    const QSizeF millimetres(page.size.width() * 25.4 / PreparedReport::UnitsPerInch,
                             page.size.height() * 25.4 / PreparedReport::UnitsPerInch);
    return QPageSize(millimetres, QPageSize::Millimeter, QString(), match);
}

QFont PagePainter::layoutFont(const QFont& font, double fontScale) {
    QFont result = font;
    if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF() * fontScale);
    return result;
}

int PagePainter::textFlags(const PreparedItem& item) {
    int flags = item.alignment;
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

void PagePainter::paint(QPainter& painter, const PreparedPage& page) {
    // Point sizes are converted by the device's resolution and then scaled again by the
    // painter's transform; dividing by the device resolution keeps 1 pt = 1/72 inch on paper.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    const double fontScale = PreparedReport::UnitsPerInch / deviceDpi;
    FontCache fonts(painter.device(), fontScale);
    FrameBatch frames;
    // Each item sets the pen, brush and font it draws with, so the page saves the painter's
    // state once; only a turned item needs its own.
    painter.save();
    for (const auto& item : page.items) {
        const bool turned = item.rotation % 360 != 0;
        if (turned || item.kind != PreparedItem::Kind::Text || item.fill.isValid())
            frames.flush(painter);
        if (turned)
            painter.save();
        drawItem(painter, item, fontScale, &fonts, turned ? nullptr : &frames);
        if (turned)
            painter.restore();
    }
    frames.flush(painter);
    painter.restore();
}

void PagePainter::paintItem(QPainter& painter, const PreparedItem& item, double fontScale) {
    painter.save();
    drawItem(painter, item, fontScale, nullptr, nullptr);
    painter.restore();
}

void PagePainter::drawItem(QPainter& painter, const PreparedItem& item, double fontScale, FontCache* fonts,
                           FrameBatch* frames) {
    if (item.rotation % 360 != 0) {
        const QPointF centre = item.rect.center();
        painter.translate(centre);
        painter.rotate(-item.rotation);
        painter.translate(-centre);
    }
    QPen pen(item.frameColor, item.frameWidth, Qt::PenStyle(item.penStyle));
    pen.setCapStyle(Qt::FlatCap);
    switch (item.kind) {
    case PreparedItem::Kind::Text: {
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        if (!item.text.isEmpty()) {
            FontCache::Entry* cached = fonts ? &fonts->entry(item.font) : nullptr;
            painter.setFont(cached ? cached->layout : layoutFont(item.font, fontScale));
            // A text takes only the colour of its pen: a frame of the same colour keeps one pen
            // for both, so that a page of framed cells does not switch pens twice per cell.
            if (item.frameSides && item.penStyle == Qt::SolidLine && item.frameColor == item.color)
                painter.setPen(pen);
            else
                painter.setPen(item.color);
            const QRectF inner = item.rect.adjusted(item.gap.x(), item.gap.y(), -item.gap.x(), -item.gap.y());
            // A clip costs a clip path in every PDF; only texts that overflow their box get one.
            bool overflows = false;
            if (!cached || item.gap.x() < 0 || item.gap.y() < 0 ||
                !FontCache::surelyFits(*cached, item.text, inner)) {
                const QRectF needed = painter.boundingRect(inner, textFlags(item), item.text);
                overflows = !item.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(needed);
            }
            if (overflows)
                painter.setClipRect(item.rect);
            painter.drawText(inner, textFlags(item), item.text);
            if (overflows)
                painter.setClipping(false);
        }
        if (item.frameSides) {
            const QRectF r = item.rect;
            if (item.frameSides == 15 && frames) {
                frames->add(painter, pen, r);
            } else if (item.frameSides == 15) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            } else {
                if (frames)
                    frames->flush(painter);
                painter.setPen(pen);
                if (item.frameSides & PreparedItem::FrameLeft)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (item.frameSides & PreparedItem::FrameRight)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (item.frameSides & PreparedItem::FrameTop)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (item.frameSides & PreparedItem::FrameBottom)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        break;
    }
    case PreparedItem::Kind::Line:
        painter.setPen(pen);
        painter.drawLine(item.line);
        break;
    case PreparedItem::Kind::Rectangle:
    case PreparedItem::Kind::RoundRectangle:
    case PreparedItem::Kind::Ellipse:
        painter.setPen(item.frameWidth > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        if (item.kind == PreparedItem::Kind::Ellipse)
            painter.drawEllipse(item.rect);
        else if (item.kind == PreparedItem::Kind::RoundRectangle)
            painter.drawRoundedRect(item.rect, 8, 8);
        else
            painter.drawRect(item.rect);
        break;
    case PreparedItem::Kind::Picture: {
        if (item.image.isNull())
            break;
        QRectF target = item.rect;
        if (item.keepAspectRatio) {
            QSizeF size = item.image.size();
            size.scale(item.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(item.rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, item.image);
        break;
    }
    case PreparedItem::Kind::Bars: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const QRectF& bar : item.bars)
            path.addRect(bar);
        painter.fillPath(path, item.color);
        break;
    }
    }
}

} // namespace report

#include "PagePainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace report {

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
    for (const auto& item : page.items)
        paintItem(painter, item, fontScale);
}

void PagePainter::paintItem(QPainter& painter, const PreparedItem& item, double fontScale) {
    painter.save();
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
            const QFont font = layoutFont(item.font, fontScale);
            painter.setFont(font);
            painter.setPen(item.color);
            const QRectF inner = item.rect.adjusted(item.gap.x(), item.gap.y(), -item.gap.x(), -item.gap.y());
            // A clip costs a clip path in every PDF; only texts that overflow their box get one.
            const QRectF needed = painter.boundingRect(inner, textFlags(item), item.text);
            const bool overflows = !item.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(needed);
            if (overflows)
                painter.setClipRect(item.rect);
            painter.drawText(inner, textFlags(item), item.text);
            if (overflows)
                painter.setClipping(false);
        }
        if (item.frameSides) {
            painter.setPen(pen);
            const QRectF r = item.rect;
            if (item.frameSides == 15) {
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            } else {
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
    painter.restore();
}

} // namespace report

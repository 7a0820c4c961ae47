#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "FontResolver.h"
#include "PagePainter.h"
#include "PreparedReport.h"

using namespace report;

namespace {

PreparedItem text(const QRectF& rect, const QString& shown, QColor color = Qt::black, int frameSides = 0,
                  QColor frameColor = Qt::black) {
    PreparedItem item;
    item.kind = PreparedItem::Kind::Text;
    item.rect = rect;
    item.text = shown;
    item.font = FontResolver::font(QStringLiteral("宋体"), 9, 0);
    item.color = color;
    item.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    item.gap = QPointF(2, 1);
    item.frameSides = frameSides;
    item.frameColor = frameColor;
    return item;
}

QImage blankPage(const PreparedPage& page) {
    QImage image(page.size.toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    return image;
}

QImage paintedAsPage(const PreparedPage& page) {
    QImage image = blankPage(page);
    QPainter painter(&image);
    PagePainter::paint(painter, page);
    painter.end();
    return image;
}

// Each item from a clean painter.
QImage paintedOneByOne(const PreparedPage& page) {
    QImage image = blankPage(page);
    QPainter painter(&image);
    const double fontScale = PreparedReport::UnitsPerInch / image.logicalDpiY();
    for (const PreparedItem& item : page.items)
        PagePainter::paintItem(painter, item, fontScale);
    painter.end();
    return image;
}

// A page of mixed items: a filled shape before framed texts, texts whose frame shares their
// colour and texts whose frame does not, a text too wide for its box, a line, a turned text.
PreparedPage mixedPage() {
    PreparedPage page;
    page.size = QSizeF(400, 300);
    PreparedItem shape;
    shape.kind = PreparedItem::Kind::Rectangle;
    shape.rect = QRectF(10, 10, 60, 30);
    shape.fill = QColor(Qt::yellow);
    shape.frameColor = Qt::darkGreen;
    shape.frameWidth = 2;
    page.items << shape;
    page.items << text(QRectF(10, 50, 120, 20), QStringLiteral("P00001 耳环"), Qt::black, 15, Qt::black);
    page.items << text(QRectF(130, 50, 120, 20), QStringLiteral("玫瑰金 12.50"), Qt::red, 15, Qt::blue);
    page.items << text(QRectF(10, 70, 40, 20), QStringLiteral("a text far too long for its narrow box"));
    page.items.last().wordWrap = false;
    page.items << text(QRectF(60, 70, 120, 20), QStringLiteral("Ünïcødé ﬁ ligature"), Qt::darkBlue, 15);
    PreparedItem line;
    line.kind = PreparedItem::Kind::Line;
    line.line = QLineF(10, 100, 300, 100);
    line.rect = QRectF(10, 100, 290, 0);
    line.frameColor = Qt::magenta;
    page.items << line;
    page.items << text(QRectF(200, 120, 30, 120), QStringLiteral("竖排"), Qt::black, 15);
    page.items.last().rotation = 90;
    return page;
}

// A page paints as its items do one by one, each from a clean painter: no state of one item
// leaks into the next, and a text that fits needs no measuring to be drawn the same.
TEST(PagePainter, APageLooksLikeItsItemsPaintedOneByOne) {
    const PreparedPage page = mixedPage();
    EXPECT_TRUE(paintedAsPage(page) == paintedOneByOne(page));
}

// A table's framed cells share their edges; drawn together, the page shows the same frames as
// the cells drawn one by one, also where a cell sits a hair off the others' lines or an edge lies
// within a longer one.
TEST(PagePainter, ATableOfFramedCellsLooksLikeItsCellsPaintedOneByOne) {
    PreparedPage page;
    page.size = QSizeF(400, 200);
    const double widths[] = {90, 120, 60};
    for (int row = 0; row < 4; ++row) {
        double x = 12;
        for (double width : widths) {
            page.items << text(QRectF(x, 20 + 19 * row, width, 19), QStringLiteral("格%1").arg(row),
                               Qt::black, 15);
            x += width;
        }
    }
    page.items << text(QRectF(12.001, 96, 150, 19), QStringLiteral("off by a hair"), Qt::black, 15);
    // Its top lies inside the longer bottom edge of the cell above.
    page.items << text(QRectF(40, 115, 30, 19), QStringLiteral("窄"), Qt::black, 15);
    page.items << text(QRectF(200, 140, 80, 30), QStringLiteral("alone"), Qt::black, 15);
    EXPECT_TRUE(paintedAsPage(page) == paintedOneByOne(page));
}

// A text wider than its box is cut at the box; its neighbours stay clean.
TEST(PagePainter, OverflowingTextStaysInsideItsBox) {
    PreparedPage page;
    page.size = QSizeF(300, 60);
    const QRectF box(20, 20, 40, 20);
    page.items << text(box, QStringLiteral("一段放不下的很长很长的文字 and more"));
    page.items.last().wordWrap = false;
    QImage image = blankPage(page);
    {
        QPainter painter(&image);
        PagePainter::paint(painter, page);
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++(box.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace

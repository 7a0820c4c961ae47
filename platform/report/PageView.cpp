/*
 * Lays the pages of a prepared report one below another in a fixed-size widget and paints them at
 * a zoom factor. setReport and setZoom both call relayout, which fills tops_ with each page's top
 * in widget pixels and sizes the widget. pagePosition and pageAt read tops_, so they match what is
 * shown only after relayout. paintEvent skips pages outside the exposed rectangle, scales the
 * painter from page units to pixels and hands each item to PagePainter::paintItem, then lays the
 * search highlight over its page.
 */
#include "PageView.h"

#include "PagePainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace report {
namespace {
// Pixels of grey desk left of the pages, above the first page and below each page.
constexpr int Gap = 12;
}

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(palette);
}

void PageView::setReport(const PreparedReport* report) {
    report_ = report;
    highlightPage_ = -1;
    relayout();
}

void PageView::setZoom(double zoom) {
    // A fit computed for a tiny or huge viewport is held inside 10% to 800%; for example 0.05 is
    // shown at 0.1.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

void PageView::relayout() {
    tops_.clear();
    double y = Gap;
    double width = 0;
    // Pixels per page unit: at 96 dpi and zoom 1.5, a page 793.7 units wide is 1190.6 pixels.
    const double scale = zoom_ * logicalDpiX() / PreparedReport::UnitsPerInch;
    if (report_) {
        for (const auto& page : report_->pages) {
            tops_.append(y);
            y += page.size.height() * scale + Gap;
            width = std::max(width, page.size.width() * scale);
        }
    }
    // The height already ends with a Gap, since each page adds its height plus Gap; a fixed size
    // is what lets the enclosing scroll area scroll over all pages.
    size_ = QSize(int(width) + 2 * Gap, int(y));
    setFixedSize(size_);
    update();
}

QSize PageView::sizeHint() const {
    return size_;
}

double PageView::pageTop(int page) const {
    // An index outside the pages gives 0, the widget's top edge, rather than failing.
    return page >= 0 && page < tops_.size() ? tops_.at(page) : 0;
}

QPoint PageView::pagePosition(int page, double top) const {
    const double scale = zoom_ * logicalDpiX() / PreparedReport::UnitsPerInch;
    // The x is always Gap because every page starts at the left margin; top is in page units and
    // uses the same scale as relayout.
    return QPoint(Gap, int(pageTop(page) + top * scale));
}

int PageView::pageAt(int y) const {
    int result = 0;
    // Keeps the last page whose top is at most y + Gap, so a height in the gap just above a page
    // counts as that page; with tops 12 and 1135, y = 1125 gives page 1. No pages, or a height
    // above the first page, gives 0.
    for (int i = 0; i < tops_.size(); ++i)
        if (tops_.at(i) <= y + Gap)
            result = i;
    return result;
}

void PageView::setHighlight(int page, const QRectF& rect) {
    highlightPage_ = page;
    highlight_ = rect;
    update();
}

void PageView::paintEvent(QPaintEvent* event) {
    if (!report_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = zoom_ * logicalDpiX() / PreparedReport::UnitsPerInch;
    // Same font scale as PagePainter::paint uses, so on-screen text has the size it has in print.
    const double fontScale = PreparedReport::UnitsPerInch / logicalDpiY();
    for (int i = 0; i < report_->pages.size(); ++i) {
        const PreparedPage& page = report_->pages.at(i);
        const QRectF paper(Gap, tops_.at(i), page.size.width() * scale, page.size.height() * scale);
        if (!paper.intersects(event->rect()))
            continue;
        // The shadow is filled before the paper, so only its offset 3-pixel edge stays visible.
        painter.fillRect(paper.translated(3, 3), QColor(60, 60, 60));
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.translate(paper.topLeft());
        painter.scale(scale, scale);
        // The clip is in page units, after the scale, so items reaching beyond the paper do not
        // paint onto the desk.
        painter.setClipRect(QRectF(QPointF(0, 0), page.size));
        for (const auto& item : page.items)
            PagePainter::paintItem(painter, item, fontScale);
        // Drawn after all items and translucent, so the found text stays readable under it; the
        // rectangle is in page units like the items.
        if (i == highlightPage_)
            painter.fillRect(highlight_, QColor(255, 200, 0, 110));
        painter.restore();
    }
}

} // namespace report

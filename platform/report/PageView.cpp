#include "PageView.h"

#include "PagePainter.h"

#include <QPaintEvent>
#include <QPainter>

namespace report {
namespace {
constexpr int Gap = 12;
}

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(palette);
}

void PageView::setReport(const PreparedReport* report) {
    m_report = report;
    m_highlightPage = -1;
    relayout();
}

void PageView::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    relayout();
}

void PageView::relayout() {
    m_tops.clear();
    double y = Gap;
    double width = 0;
    const double scale = m_zoom * logicalDpiX() / PreparedReport::UnitsPerInch;
    if (m_report) {
        for (const auto& page : m_report->pages) {
            m_tops.append(y);
            y += page.size.height() * scale + Gap;
            width = std::max(width, page.size.width() * scale);
        }
    }
    m_size = QSize(int(width) + 2 * Gap, int(y));
    setFixedSize(m_size);
    update();
}

QSize PageView::sizeHint() const {
    return m_size;
}

double PageView::pageTop(int page) const {
    return page >= 0 && page < m_tops.size() ? m_tops.at(page) : 0;
}

QPoint PageView::pagePosition(int page, double top) const {
    const double scale = m_zoom * logicalDpiX() / PreparedReport::UnitsPerInch;
    return QPoint(Gap, int(pageTop(page) + top * scale));
}

int PageView::pageAt(int y) const {
    int result = 0;
    for (int i = 0; i < m_tops.size(); ++i)
        if (m_tops.at(i) <= y + Gap)
            result = i;
    return result;
}

void PageView::setHighlight(int page, const QRectF& rect) {
    m_highlightPage = page;
    m_highlight = rect;
    update();
}

void PageView::paintEvent(QPaintEvent* event) {
    if (!m_report)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = m_zoom * logicalDpiX() / PreparedReport::UnitsPerInch;
    const double fontScale = PreparedReport::UnitsPerInch / logicalDpiY();
    for (int i = 0; i < m_report->pages.size(); ++i) {
        const PreparedPage& page = m_report->pages.at(i);
        const QRectF paper(Gap, m_tops.at(i), page.size.width() * scale, page.size.height() * scale);
        if (!paper.intersects(event->rect()))
            continue;
        painter.fillRect(paper.translated(3, 3), QColor(60, 60, 60));
        painter.fillRect(paper, Qt::white);
        painter.save();
        painter.translate(paper.topLeft());
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(QPointF(0, 0), page.size));
        for (const auto& item : page.items)
            PagePainter::paintItem(painter, item, fontScale);
        if (i == m_highlightPage)
            painter.fillRect(m_highlight, QColor(255, 200, 0, 110));
        painter.restore();
    }
}

} // namespace report

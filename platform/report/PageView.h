#pragma once

#include "PreparedReport.h"

#include <QWidget>

namespace report {

// The pages of a prepared report one below the other on a grey desk, at a zoom factor, with
// one found text marked.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Where a page's top (and a point on it, in page units) lies in the widget.
    QPoint pagePosition(int page, double top = 0) const;
    // The page shown at a widget height.
    int pageAt(int y) const;
    void setHighlight(int page, const QRectF& rect);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pageTop(int page) const;
    void relayout();

    const PreparedReport* m_report = nullptr;
    double m_zoom = 1.0;
    int m_highlightPage = -1;
    QRectF m_highlight;
    QList<double> m_tops;
    QSize m_size;
};

} // namespace report

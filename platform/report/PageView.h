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
    double zoom() const { return zoom_; }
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

    const PreparedReport* report_ = nullptr;
    double zoom_ = 1.0;
    int highlightPage_ = -1;
    QRectF highlight_;
    QList<double> tops_;
    QSize size_;
};

} // namespace report

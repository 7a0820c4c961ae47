#pragma once

#include <QWidget>

namespace report {

// A ruler along the canvas in millimetres from the printable area's corner; a click on it
// asks for a guide at that place.
class DesignerRuler : public QWidget {
    Q_OBJECT
public:
    DesignerRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Canvas position of the ruler's 0 mark and the scroll offset of the canvas.
    void setOrigin(double origin);
    void setScroll(int scroll);

signals:
    void guideRequested(double position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
    double origin_ = 0;
    int scroll_ = 0;
};

} // namespace report

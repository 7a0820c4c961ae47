// The messenger's emoticon picker (a borderless pop-up without caption).
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace ordermgr {

// The emoticon picker: the picture gif/gif.bmp in a borderless pop-up over the messenger. A press
// on the picture posts WM_MESSENGER_EVENT with the emoticon number (EmoticonAt) to the messenger
// and closes; it closes too as soon as it loses the focus.
class EmoticonPicker : public QWidget {
    Q_OBJECT
public:
    EmoticonPicker(const QPixmap& picture, QWidget* messenger);

    // The press at (x, y) of the picture.
    void pickAt(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    QPointer<QWidget> messenger_;
};

} // namespace ordermgr

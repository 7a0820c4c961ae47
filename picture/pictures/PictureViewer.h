// PictureView (the picture viewer).
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace picture {

// The picture viewer: one picture on black, the window maximised. The mouse wheel zooms, a double
// click closes, Ctrl+S runs the main window's "另存简+单价". Its context menu is the main
// window's picture menu.
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);

    // Loads the picture and sizes the image to it.
    void setPicture(const QImage& picture);
    void setPictureMenu(QMenu* menu) { menu_ = menu; }

    // Opens the picture in a viewer of its own, modally, and releases the viewer afterwards.
    // save runs on Ctrl+S; menu may be null. opened sees the viewer once it is made.
    static void showPicture(const QImage& picture, QMenu* menu, std::function<void()> save,
                            const std::function<void(PictureViewer*)>& opened = {});

    std::function<void()> onSave;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    QImage picture_;
    QMenu* menu_ = nullptr;
    bool zoomed_ = false;
    QLabel* pictureLabel_;
    QAction* saveEntry_; // "保存", Ctrl+S, in no menu
};

} // namespace picture

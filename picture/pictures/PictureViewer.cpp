/*
 * Shows one picture in a modal, maximised dialog with a black background, where the wheel zooms
 * through picturezoom, a double-click closes it, Ctrl+S runs the caller's save and a right-click
 * opens the caller's menu. showPicture makes the dialog on the stack, passes it to the caller's
 * opened callback and blocks in exec until it closes. The picture sits in a scaled label kept
 * centred by showEvent and resizeEvent until the first zoom.
 */
#include "picture/pictures/PictureViewer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "PictureZoom.h"
#include "WindowPlacement.h"
#include "picture/common/ErrorHandler.h"

namespace picture {

PictureViewer::PictureViewer(QWidget* parent) : QDialog(parent) {
    setObjectName("PictureView");
    setWindowTitle(QStringLiteral("PictureView"));
    // The window colour fills the background only with auto fill on, which gives the black
    // surround.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    pictureLabel_ = new QLabel(this);
    pictureLabel_->setObjectName("Image1");
    // Scaled contents let zooming work by changing only the label's geometry.
    pictureLabel_->setScaledContents(true);
    pictureLabel_->setToolTip(QStringLiteral("滚轮缩放，双击关闭，CTRL+ S 保存。"));
    // The filter lets a double-click on the picture close the dialog as one on the background
    // does.
    pictureLabel_->installEventFilter(this);

    saveEntry_ = new QAction(QStringLiteral("保存"), this);
    saveEntry_->setObjectName("SaveEntry");
    saveEntry_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Added to the dialog so the shortcut works while the dialog has focus.
    addAction(saveEntry_);
    connect(saveEntry_, &QAction::triggered, this, [this] {
        // Without a save routine the shortcut does nothing.
        if (onSave)
            ErrorHandler::guard(onSave);
    });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (menu_)
            menu_->popup(mapToGlobal(at));
    });
    // The label has its own handler so right-clicks on the picture open the menu too, mapped from
    // the label's coordinates.
    pictureLabel_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pictureLabel_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (menu_)
            menu_->popup(pictureLabel_->mapToGlobal(at));
    });
}

void PictureViewer::setPicture(const QImage& picture) {
    picture_ = picture;
    pictureLabel_->setPixmap(QPixmap::fromImage(picture));
    // The label starts at the picture's own size; centre places it later.
    pictureLabel_->resize(picture.size());
}

void PictureViewer::showPicture(const QImage& picture, QMenu* menu, std::function<void()> save,
                                const std::function<void(PictureViewer*)>& opened) {
    // The dialog lives on the stack, so the pointer passed to opened is valid only until exec
    // returns.
    PictureViewer view;
    view.setPicture(picture);
    view.setPictureMenu(menu);
    view.onSave = std::move(save);
    ui::maximise(&view);
    if (opened)
        opened(&view);
    view.exec();
}

void PictureViewer::centre() {
    // The label keeps its size and is moved into the middle of the dialog.
    pictureLabel_->setGeometry(picturezoom::centred(pictureLabel_->size(), size()));
}

void PictureViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre();
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The maximised size may come after the showing; until the user zooms the picture stays centred.
    if (!zoomed_)
        centre();
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    const int turn = event->angleDelta().y();
    if (turn == 0)
        return;
    const QRect shown = pictureLabel_->geometry();
    // Turning forward enlarges the shown rectangle; turning back reduces it within the dialog's
    // size.
    pictureLabel_->setGeometry(turn > 0 ? picturezoom::enlarged(shown) : picturezoom::reduced(shown, size()));
    // Once zoomed, resizes no longer recentre the picture.
    zoomed_ = true;
    // The title is built from the shown width and the picture's own width.
    setWindowTitle(picturezoom::caption(pictureLabel_->width(), picture_.width()));
    event->accept();
}

void PictureViewer::mouseDoubleClickEvent(QMouseEvent*) {
    // A double-click on the background closes the viewer.
    close();
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pictureLabel_ && event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    // Other events go on to QDialog's handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace picture

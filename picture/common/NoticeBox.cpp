#include "picture/common/NoticeBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace picture {

namespace {

constexpr int CountdownSeconds = 29;

// The notice box the program made first (the main window makes it at start).
QPointer<NoticeBox> theNoticeBox;

QLabel* makeLabel(QWidget* parent, const QRect& geometry, const QString& text, const QString& colour,
                  int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
    QFont font("宋体");
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

NoticeBox::NoticeBox(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("MDialoge");
    if (!theNoticeBox)
        theNoticeBox = this;
    setWindowTitle("对话框");
    setFixedSize(599, 85);
    setAttribute(Qt::WA_TranslucentBackground);
    // The user goes on typing where he was while a notice shows (a notice at start-up must not
    // take the password that is being typed); a click into the box makes it the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);

    background_ = new QLabel(this);
    background_->setObjectName("Image1");
    background_->setGeometry(rect());
    background_->setStyleSheet("background: rgba(24, 40, 56, 225); border-radius: 8px;");
    background_->installEventFilter(this);

    textLabel_ = makeLabel(this, QRect(12, 8, 520, 69), {}, "lime", 16);
    textLabel_->setWordWrap(true);
    textLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    secondsLabel_ = makeLabel(this, QRect(540, 52, 50, 20), QString::number(CountdownSeconds), "aqua", 14);
    secondsLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeLabel_ = makeLabel(this, QRect(540, 28, 50, 20), "关闭", "aqua", 14);
    closeLabel_->setObjectName("Label4");
    closeLabel_->setCursor(Qt::PointingHandCursor);
    closeLabel_->installEventFilter(this);
    cornerLabel_ = new QLabel(this);
    cornerLabel_->setObjectName("Label3");
    cornerLabel_->setGeometry(width() - 25, 0, 25, 25);
    cornerLabel_->setStyleSheet("background: transparent;");
    cornerLabel_->installEventFilter(this);

    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &NoticeBox::countDown);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Boxes and menus opened anywhere in the program while a notice shows.
    qApp->installEventFilter(this);
}

NoticeBox* NoticeBox::instance() {
    if (!theNoticeBox)
        new NoticeBox;
    return theNoticeBox;
}

void NoticeBox::ShowNotice(const QString& text) {
    textLabel_->setText(text);
    // The countdown is not restarted by a notice that comes while one shows.
    if (!countdown_.isActive())
        countdown_.start();
    // A box or menu is open: the notice shows once they are closed.
    if (steppedAside_) {
        emit noticeShown(text);
        return;
    }
    QWidget* working = QApplication::activeWindow();
    followModalWindow();
    show();
    raise();
    // Where the window system activates every window it shows, the user's window gets the keys
    // back.
    if (working && working != this)
        working->activateWindow();
    emit noticeShown(text);
}

void NoticeBox::followModalWindow() {
    // A window open over the program blocks every other one; the notice belongs to it while it
    // is open, so that its 关闭 can be clicked.
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal && modal != this ? modal->windowHandle() : nullptr;
    if (!owner && !windowHandle())
        return;
    winId();
    if (windowHandle()->transientParent() != owner)
        windowHandle()->setTransientParent(owner);
}

bool NoticeBox::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &NoticeBox::followModalWindow, Qt::QueuedConnection);
    return QWidget::event(event);
}

QString NoticeBox::text() const {
    return textLabel_->text();
}

QString NoticeBox::secondsText() const {
    return secondsLabel_->text();
}

void NoticeBox::countDown() {
    if (counter_ == 0)
        counter_ = CountdownSeconds;
    --counter_;
    secondsLabel_->setText(QString::number(counter_));
    if (counter_ == 0)
        close();
}

bool NoticeBox::covers(const QObject* watched) const {
    const auto* window = qobject_cast<const QWidget*>(watched);
    return window && window != this && window->isWindow() &&
           (window->isModal() || window->windowType() == Qt::Popup);
}

void NoticeBox::windowShownOrHidden(QWidget* window, bool shown) {
    if (shown) {
        if (!isVisible() && !steppedAside_)
            return;
        covering_.append(window);
        if (isVisible()) {
            steppedAside_ = true;
            hide();
        }
        return;
    }
    if (covering_.removeAll(window) == 0)
        return;
    covering_.removeAll(nullptr);
    if (!covering_.isEmpty() || !steppedAside_)
        return;
    steppedAside_ = false;
    if (countdown_.isActive())
        show();
}

void NoticeBox::closeEvent(QCloseEvent* event) {
    covering_.clear();
    steppedAside_ = false;
    counter_ = CountdownSeconds;
    secondsLabel_->setText(QString::number(CountdownSeconds));
    countdown_.stop();
    dragging_ = false;
    event->accept();
}

void NoticeBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NoticeBox::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && covers(watched)) {
        windowShownOrHidden(static_cast<QWidget*>(watched), event->type() == QEvent::Show);
        return false;
    }
    if (watched == closeLabel_) {
        if (event->type() == QEvent::Enter)
            closeLabel_->setStyleSheet("color: red; background: transparent;");
        else if (event->type() == QEvent::Leave)
            closeLabel_->setStyleSheet("color: aqua; background: transparent;");
    }
    if ((watched == closeLabel_ || watched == cornerLabel_) && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    if (watched == background_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // The window system moves the window where it can; elsewhere we follow the mouse.
                if (!(windowHandle() && windowHandle()->startSystemMove())) {
                    dragging_ = true;
                    dragOffset_ = mouse->globalPosition().toPoint() - pos();
                }
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_) {
                move(mouse->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShowNotice(const QString& text) {
    NoticeBox::instance()->ShowNotice(text);
}

} // namespace picture

#include "app/NoticeBox.h"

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

    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
    Image1->setStyleSheet("background: rgba(24, 40, 56, 225); border-radius: 8px;");
    Image1->installEventFilter(this);

    Label1 = makeLabel(this, QRect(12, 8, 520, 69), {}, "lime", 16);
    Label1->setWordWrap(true);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2 = makeLabel(this, QRect(540, 52, 50, 20), QString::number(CountdownSeconds), "aqua", 14);
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label4 = makeLabel(this, QRect(540, 28, 50, 20), "关闭", "aqua", 14);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);
    Label3 = new QLabel(this);
    Label3->setGeometry(width() - 25, 0, 25, 25);
    Label3->setStyleSheet("background: transparent;");
    Label3->installEventFilter(this);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &NoticeBox::Timer1Timer);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

NoticeBox* NoticeBox::instance() {
    if (!theNoticeBox)
        new NoticeBox;
    return theNoticeBox;
}

void NoticeBox::ShowNotice(const QString& text) {
    Label1->setText(text);
    // The countdown is not restarted by a notice that comes while one shows.
    if (!Timer1.isActive())
        Timer1.start();
    QWidget* working = QApplication::activeWindow();
    show();
    raise();
    // Where the window system activates every window it shows, the user's window gets the keys
    // back.
    if (working && working != this)
        working->activateWindow();
    emit noticeShown(text);
}

QString NoticeBox::text() const {
    return Label1->text();
}

QString NoticeBox::secondsText() const {
    return Label2->text();
}

void NoticeBox::Timer1Timer() {
    if (counter_ == 0)
        counter_ = CountdownSeconds;
    --counter_;
    Label2->setText(QString::number(counter_));
    if (counter_ == 0)
        close();
}

void NoticeBox::closeEvent(QCloseEvent* event) {
    counter_ = CountdownSeconds;
    Label2->setText(QString::number(CountdownSeconds));
    Timer1.stop();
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
    if (watched == Label4) {
        if (event->type() == QEvent::Enter)
            Label4->setStyleSheet("color: red; background: transparent;");
        else if (event->type() == QEvent::Leave)
            Label4->setStyleSheet("color: aqua; background: transparent;");
    }
    if ((watched == Label4 || watched == Label3) && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    if (watched == Image1) {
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

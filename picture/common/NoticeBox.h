// 对话框 (the notice box).
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace picture {

// The notice box: a small frameless window on top of the others that shows one text and closes
// itself after 29 seconds, so the user can go on working while it shows. Created once and reused
// for every notice. A new notice while one shows replaces the text; the countdown goes on.
// While a box of the program (a modal window) or a menu is open, the notice steps aside, so that
// it never covers what the user has to answer; it comes back when they close, if its time is not
// up.
class NoticeBox : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBox(QWidget* parent = nullptr);

    // The notice box of the program: the first one made, or a new one when none lives.
    static NoticeBox* instance();

    // Sets the text, starts the countdown unless it runs, shows the window; returns at once.
    void ShowNotice(const QString& text);

    QString text() const;
    // The seconds shown (secondsLabel_).
    QString secondsText() const;
    int counter() const { return counter_; }
    bool countdownRunning() const { return countdown_.isActive(); }

    // One second of the countdown.
    void countDown();

signals:
    // Each notice as it is shown.
    void noticeShown(const QString& text);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window that the notice must not cover while it shows: a modal one or a menu.
    bool covers(const QObject* watched) const;
    void windowShownOrHidden(QWidget* window, bool shown);

    // Makes the notice a window of the modal window open, if one is, so that it is not blocked.
    void followModalWindow();
    QLabel* background_;
    QLabel* textLabel_;
    QLabel* secondsLabel_;
    QLabel* cornerLabel_;
    QLabel* closeLabel_;
    QTimer countdown_;
    int counter_ = 0;
    // The open boxes and menus the notice stepped aside for.
    QList<QPointer<QWidget>> covering_;
    bool steppedAside_ = false;
    // Dragging by hand where the window system cannot move the window itself.
    bool dragging_ = false;
    QPoint dragOffset_;
};

// Shows the text in the program's notice box.
void ShowNotice(const QString& text);

} // namespace picture

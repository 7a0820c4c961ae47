// 发送文件 (the send-file window).
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ordermgr {

class FileSendJob;
class MessengerWindow;

// The window "发送文件" of one file sent to one user: the status Label1, ProgressBar1, Button1
// "发送文件", Button2 "关闭" and CheckBox1 "文件发完后自动关闭", which mirrors the user's personal
// setting. A top-level window of its own; several may be open at once. The file goes on a job of
// its own (FileSendJob) once the peer accepted the offer; closing the window stops it.
class SendFileWindow : public QWidget {
    Q_OBJECT
public:
    explicit SendFileWindow(MessengerWindow& messenger);
    ~SendFileWindow() override;

    void SetPort(int port) { port_ = port; }
    void SetTargetAddress(const QString& address) { peerAddress_ = address; }
    void SetTargetName(const QString& name) { peerName_ = name; }

    void Button1Click();
    // WM_FILE_OFFER_REPLY: 1 accepted, 0 refused, anything else nothing.
    void WMFileOfferReply(int reply);
    // WM_SEND_PROGRESS: 1 status "停止", 2 sending off, 3 Button1 enabled, 4 maximum, 5 position,
    // 6 done.
    void WMSendProgress(int code, qint64 value);

    bool sending() const { return sending_; }

protected:
    // FormCloseQuery: while sending, the user confirms; closing stops the transfer.
    void closeEvent(QCloseEvent* event) override;

private:
    void startSending();
    void stopJob();

    // The messenger may go first when the program ends.
    QPointer<MessengerWindow> messenger_;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QPushButton* Button1;
    QPushButton* Button2;
    QCheckBox* CheckBox1;
    QString peerAddress_;
    QString peerName_;
    int port_ = 0;
    bool sending_ = false;
    QString path_;
    QString offerId_;
    // The progress bar counts in units that fit its int range.
    int progressShift_ = 0;
    QPointer<FileSendJob> job_;
};

} // namespace ordermgr

// 发送文件 (the send-file window).
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ordermgr {

class FileSendJob;
class MessengerWindow;

// The window "发送文件" of one file sent to one user: the status line, the progress bar, the buttons
// "发送文件" and "关闭" and the tick box "文件发完后自动关闭", which mirrors the user's personal
// setting. A top-level window of its own; several may be open at once. The file goes on a job of
// its own (FileSendJob) once the peer accepted the offer; closing the window stops it.
class SendFileWindow : public QWidget {
    Q_OBJECT
public:
    // The answers to an offer (WM_FILE_OFFER_REPLY).
    enum OfferReply { Refused = 0, Accepted = 1, PeerLeft = 3 };
    // How long an offer waits for the peer's answer.
    static constexpr int AnswerTimeLimitMs = 120000;

    explicit SendFileWindow(MessengerWindow& messenger);
    ~SendFileWindow() override;

    void SetPort(int port) { port_ = port; }
    void SetTargetAddress(const QString& address) { peerAddress_ = address; }
    void SetTargetName(const QString& name) { peerName_ = name; }
    void SetAnswerTimeLimit(int milliseconds);

    // "发送文件": the file is chosen and offered to the user (2200).
    void chooseAndOfferFile();
    // WM_FILE_OFFER_REPLY: 1 accepted, 0 refused, 3 the peer left the bus, anything else nothing.
    void WMFileOfferReply(int reply);
    // WM_SEND_PROGRESS: 1 status "停止", 2 sending off, 3 "发送文件" enabled, 4 maximum, 5 position,
    // 6 done.
    void WMSendProgress(int code, qint64 value);

    bool sending() const { return sending_; }

protected:
    // While sending, the user confirms; closing stops the transfer.
    void closeEvent(QCloseEvent* event) override;

private:
    void startSending();
    // The offer ends unanswered: it is withdrawn, the window says why and may offer again.
    void endOffer(const QString& text, const QString& caption = QStringLiteral("文件发送"));
    // The peer as the boxes name it.
    QString peerText() const;
    void stopJob();

    // The messenger may go first when the program ends.
    QPointer<MessengerWindow> messenger_;
    QLabel* statusLabel_;
    QProgressBar* progressBar_;
    QPushButton* sendButton_;
    QPushButton* closeButton_;
    QCheckBox* closeWhenDoneBox_;
    QString peerAddress_;
    QString peerName_;
    int port_ = 0;
    bool sending_ = false;
    QString path_;
    QString offerId_;
    // The progress bar counts in units that fit its int range.
    int progressShift_ = 0;
    QPointer<FileSendJob> job_;
    QTimer* answerTimer_;
};

} // namespace ordermgr

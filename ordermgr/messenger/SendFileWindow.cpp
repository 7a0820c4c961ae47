/*
 * Runs one file offer and its transfer. chooseAndOfferFile picks a file, offers it through the
 * messenger and starts the answer timer. WMFileOfferReply either starts a FileSendJob thread or
 * ends the offer, and the job's signals are turned into WMSendProgress codes that drive the label,
 * the bar and the button. offerId_ holds the open offer, so it can be withdrawn when it is
 * replaced, times out or the window is destroyed. stopJob cancels, waits for and deletes the job
 * before a new one starts and on close.
 */
#include "ordermgr/messenger/SendFileWindow.h"

#include "Boxes.h"
#include "WindowMessages.h"
#include "ordermgr/messenger/FileSendJob.h"
#include "ordermgr/messenger/MessengerWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ordermgr {

namespace {

// The codes of WM_SEND_PROGRESS; startSending also feeds them straight to WMSendProgress from the
// job's signals.
enum SendProgress {
    ProgressStopped = 1,
    ProgressSendingOff = 2,
    ProgressButtonOn = 3,
    ProgressMaximum = 4,
    ProgressPosition = 5,
    ProgressDone = 6,
};

} // namespace

SendFileWindow::SendFileWindow(MessengerWindow& messenger)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      messenger_(&messenger) {
    setObjectName(QStringLiteral("TFormSendfile"));
    // The window is deleted once closed, so closeEvent and the destructor are where a running job
    // is stopped.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("发送文件"));
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("Label1"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    sendButton_ = new QPushButton(QStringLiteral("发送文件"), this);
    sendButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_ = new QPushButton(QStringLiteral("关闭"), this);
    closeButton_->setObjectName(QStringLiteral("Button2"));
    closeWhenDoneBox_ = new QCheckBox(QStringLiteral("文件发完后自动关闭"), this);
    closeWhenDoneBox_->setObjectName(QStringLiteral("CheckBox1"));
    // The box starts from the messenger's setting and writes back to it on user clicks only, since
    // setChecked does not emit clicked.
    closeWhenDoneBox_->setChecked(messenger.closeAfterFileSend());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeWhenDoneBox_, 1);
    buttons->addWidget(sendButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addWidget(progressBar_);
    layout->addLayout(buttons);
    resize(360, 120);
    // The window is centred on the primary screen's available area; with no screen it stays where
    // it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(sendButton_, &QPushButton::clicked, this, &SendFileWindow::chooseAndOfferFile);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(closeWhenDoneBox_, &QCheckBox::clicked, this, [this](bool checked) {
        if (messenger_)
            messenger_->setCloseAfterFileSend(checked);
    });
    answerTimer_ = new QTimer(this);
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(AnswerTimeLimitMs);
    connect(answerTimer_, &QTimer::timeout, this,
            [this] { endOffer(peerText() + QStringLiteral("没有在限定时间内接收文件，发送已取消。")); });
    ui::setMessageHandler(this, ui::WM_FILE_OFFER_REPLY, [this](qintptr reply, const QVariant&) {
        WMFileOfferReply(int(reply));
        return qintptr(0);
    });
    ui::setMessageHandler(this, ui::WM_SEND_PROGRESS, [this](qintptr code, const QVariant& value) {
        WMSendProgress(int(code), value.toLongLong());
        return qintptr(0);
    });
}

SendFileWindow::~SendFileWindow() {
    stopJob();
    if (!offerId_.isEmpty() && messenger_)
        messenger_->withdrawFileOffer(offerId_);
}

QString SendFileWindow::peerText() const {
    return peerName_.isEmpty() ? QStringLiteral("对方") : peerName_;
}

void SendFileWindow::SetAnswerTimeLimit(int milliseconds) {
    answerTimer_->setInterval(milliseconds);
}

void SendFileWindow::chooseAndOfferFile() {
    if (!messenger_)
        return;
    const QString path = ui::openFileName(QStringLiteral("打开"), QStringLiteral("全部文件|*.*"), {}, this);
    if (path.isEmpty())
        return;
    // Its size would not fit the number the receiver is told.
    if (QFileInfo(path).size() > FileSendJob::MaximumSize) {
        ui::warning(QStringLiteral("文件超过2GB，不能发送。"), QStringLiteral("文件发送"), this);
        return;
    }
    path_ = path;
    statusLabel_->setText(QStringLiteral("等待对方接收"));
    // The bar of a file sent before does not stand for this one.
    progressShift_ = 0;
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    // A file offered again replaces the open offer, which is withdrawn before the new one is made.
    if (!offerId_.isEmpty())
        messenger_->withdrawFileOffer(offerId_);
    // The returned id stays in offerId_ until the peer answers, the time runs out or the window
    // goes.
    offerId_ = messenger_->offerFile(this, peerAddress_, path);
    // The button stays off until an answer, a timeout or the end of the transfer turns it on
    // again.
    sendButton_->setEnabled(false);
    answerTimer_->start();
    // The check ignores case, so ".jpg" also counts, but ".jpeg" does not.
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("JPG"))
        messenger_->ShowSentPicture(path);
}

void SendFileWindow::WMFileOfferReply(int reply) {
    // An accepted offer is spent, so its id is cleared; otherwise a later endOffer or the
    // destructor would withdraw it.
    if (reply == Accepted) {
        answerTimer_->stop();
        offerId_.clear();
        startSending();
    } else if (reply == PeerLeft) {
        offerId_.clear();
        endOffer(peerText() + QStringLiteral("已下线，文件未发送。"));
    } else if (reply == Refused) {
        offerId_.clear();
        endOffer(QStringLiteral("对方拒绝接收文件。"), QStringLiteral("拒绝接收"));
    }
}

void SendFileWindow::endOffer(const QString& text, const QString& caption) {
    answerTimer_->stop();
    // Only the timeout reaches here with the id still set.
    if (!offerId_.isEmpty() && messenger_)
        messenger_->withdrawFileOffer(offerId_);
    offerId_.clear();
    statusLabel_->setText(QStringLiteral("停止"));
    sendButton_->setEnabled(true);
    ui::warning(text, caption, this);
}

void SendFileWindow::startSending() {
    // sending_ is set first so that closeEvent asks for confirmation while the job runs; codes 2
    // and 6 clear it.
    sending_ = true;
    // Any earlier job is cancelled and deleted before the new one takes its place.
    stopJob();
    const QString bindAddress = messenger_ ? messenger_->fileTransferBindAddress() : QString();
    auto* job = new FileSendJob(peerAddress_, port_, path_, bindAddress, this);
    job_ = job;
    // A failed connection shows an error box, while other failures are only logged. Both then
    // replay codes 1, 2 and 3: the status becomes "停止", sending_ is cleared and the button comes
    // back on.
    connect(job, &FileSendJob::connectFailed, this, [this] {
        ui::error(QStringLiteral("连接对方机器失败。"), QStringLiteral("连接失败"), this);
        WMSendProgress(ProgressStopped, 0);
        WMSendProgress(ProgressSendingOff, 0);
        WMSendProgress(ProgressButtonOn, 0);
    });
    connect(job, &FileSendJob::failed, this, [this](const QString& reason) {
        qWarning("file transfer failed: %s", qUtf8Printable(reason));
        WMSendProgress(ProgressStopped, 0);
        WMSendProgress(ProgressSendingOff, 0);
        WMSendProgress(ProgressButtonOn, 0);
    });
    connect(job, &FileSendJob::sizeKnown, this,
            [this](qint64 size) { WMSendProgress(ProgressMaximum, size); });
    connect(job, &FileSendJob::progress, this,
            [this](qint64 sent) { WMSendProgress(ProgressPosition, sent); });
    connect(job, &FileSendJob::sent, this, [this] { WMSendProgress(ProgressDone, 0); });
    // A job that ends on its own deletes itself later, and job_ then reads null.
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    job->start();
}

void SendFileWindow::stopJob() {
    if (!job_)
        return;
    // The job's signals are cut from this window before it is cancelled, waited for and deleted.
    // The QPointer then reads null, so a second call returns at once.
    job_->disconnect(this);
    job_->cancel();
    // This blocks the GUI thread until the job's thread has returned.
    job_->wait();
    delete job_;
}

void SendFileWindow::WMSendProgress(int code, qint64 value) {
    switch (code) {
    case ProgressStopped:
        statusLabel_->setText(QStringLiteral("停止"));
        break;
    case ProgressSendingOff:
        sending_ = false;
        break;
    case ProgressButtonOn:
        sendButton_->setEnabled(true);
        break;
    case ProgressMaximum:
        progressShift_ = 0;
        // The shift halves the size until it fits an int. 5000000000 bytes needs a shift of 2,
        // giving a range of 1250000000, and positions are shifted the same way. A size of 0 still
        // gets a range of 1, so the bar never becomes a busy indicator.
        while ((value >> progressShift_) > std::numeric_limits<int>::max())
            ++progressShift_;
        progressBar_->setRange(0, int(qMax<qint64>(1, value >> progressShift_)));
        progressBar_->setValue(0);
        break;
    case ProgressPosition:
        progressBar_->setValue(int(value >> progressShift_));
        break;
    case ProgressDone:
        sending_ = false;
        // Done fills the bar whatever the last position was.
        progressBar_->setValue(progressBar_->maximum());
        sendButton_->setEnabled(true);
        statusLabel_->setText(QStringLiteral("文件发送完成。"));
        // With the box ticked, the window beeps and closes, which also deletes it; otherwise an
        // information box reports the success.
        if (closeWhenDoneBox_->isChecked()) {
            ui::beep();
            close();
        } else {
            ui::information(QStringLiteral("文件发送完成。"), QStringLiteral("发送完成"), this);
        }
        break;
    default:
        break;
    }
}

void SendFileWindow::closeEvent(QCloseEvent* event) {
    // The question is asked only while sending_ is set; answering No leaves the window open and
    // the transfer running.
    if (sending_ && !ui::askYesNo(QStringLiteral("文件正在发送中，是否退出？"), QStringLiteral("文件发送中"),
                                  ui::Icon::Question, this)) {
        event->ignore();
        return;
    }
    // Cleared so that nothing asks again; the destructor's own stopJob then finds no job.
    sending_ = false;
    stopJob();
    event->accept();
}

} // namespace ordermgr

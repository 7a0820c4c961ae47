/*
 * Shows one user's chat log a page at a time and exports it. loadLog keeps the log's stored, still
 * enciphered lines in lines_ and builds a ChatLogPager over them; only the lines of the page on
 * screen are deciphered. Choosing the other pane, changing the owner, or a show by the program
 * calls reset, which empties the text, the lines and the pager and disables paging and export.
 * Paging and export therefore need a loadLog first. Export deciphers every loaded line and writes
 * them all as one GBK text file.
 */
#include "ordermgr/messenger/ChatLogViewer.h"

#include "Boxes.h"
#include "Gbk.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ordermgr {

ChatLogViewer::ChatLogViewer(const QString& officeFolder, quint16 key, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(officeFolder), key_(key) {
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(QStringLiteral("查看聊天记录"));
    logText_ = new QPlainTextEdit(this);
    logText_->setObjectName(QStringLiteral("Memo1"));
    logText_->setReadOnly(true);
    kindGroup_ = new QGroupBox(QStringLiteral("查看类型"), this);
    kindGroup_->setObjectName(QStringLiteral("RadioGroup1"));
    privateLogButton_ = new QRadioButton(QStringLiteral("私人聊天记录"), kindGroup_);
    privateLogButton_->setObjectName(QStringLiteral("RadioButton1"));
    privateLogButton_->setChecked(true);
    publicLogButton_ = new QRadioButton(QStringLiteral("公共聊天记录"), kindGroup_);
    publicLogButton_->setObjectName(QStringLiteral("RadioButton2"));
    loadButton_ = new QPushButton(QStringLiteral("载入……"), this);
    loadButton_->setObjectName(QStringLiteral("Button3"));
    // The captions follow PageSize, so with 50 they read "显示前50条" and "显示后50条".
    previousButton_ = new QPushButton(QStringLiteral("显示前%1条").arg(ChatLogPager::PageSize), this);
    previousButton_->setObjectName(QStringLiteral("Button1"));
    nextButton_ = new QPushButton(QStringLiteral("显示后%1条").arg(ChatLogPager::PageSize), this);
    nextButton_->setObjectName(QStringLiteral("Button2"));
    exportButton_ = new QPushButton(QStringLiteral("导出全部聊天记录"), this);
    exportButton_->setObjectName(QStringLiteral("Button4"));

    auto* radios = new QHBoxLayout(kindGroup_);
    radios->addWidget(privateLogButton_);
    radios->addWidget(publicLogButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(kindGroup_);
    buttons->addWidget(loadButton_);
    buttons->addWidget(previousButton_);
    buttons->addWidget(nextButton_);
    buttons->addWidget(exportButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logText_, 1);
    layout->addLayout(buttons);
    resize(600, 460);

    connect(privateLogButton_, &QRadioButton::clicked, this, &ChatLogViewer::reset);
    connect(publicLogButton_, &QRadioButton::clicked, this, &ChatLogViewer::reset);
    connect(previousButton_, &QPushButton::clicked, this, &ChatLogViewer::showPreviousPage);
    connect(nextButton_, &QPushButton::clicked, this, &ChatLogViewer::showNextPage);
    connect(loadButton_, &QPushButton::clicked, this, &ChatLogViewer::loadLog);
    connect(exportButton_, &QPushButton::clicked, this, &ChatLogViewer::exportLog);
    // Starts in the reset state, so paging and export stay disabled until a log is loaded.
    reset();
}

void ChatLogViewer::SetLogOwner(const QString& userId) {
    // Compared before owner_ is assigned, so naming the same owner again keeps a loaded log on
    // screen.
    if (userId != owner_)
        reset();
    owner_ = userId;
}

ChatPane ChatLogViewer::chosenPane() const {
    return publicLogButton_->isChecked() ? ChatPane::Public : ChatPane::Private;
}

void ChatLogViewer::reset() {
    logText_->clear();
    lines_.clear();
    // A default pager counts 0 lines, so it has nothing to page through.
    pager_ = ChatLogPager();
    previousButton_->setEnabled(false);
    nextButton_->setEnabled(false);
    exportButton_->setEnabled(false);
}

void ChatLogViewer::showPage(const ChatLogPager::Page& page) {
    // The ChatLog is built here only to decipher with key_; lines_ holds the stored form.
    const ChatLog log(folder_, owner_, key_);
    QStringList shown;
    for (int i = page.first; i < page.end; ++i)
        shown.append(log.decipher(lines_.at(i)));
    // Moving the cursor to the end shows the newest line of the page.
    logText_->setPlainText(shown.join(QLatin1Char('\n')));
    logText_->moveCursor(QTextCursor::End);
}

void ChatLogViewer::loadLog() {
    // Reset first, so a failed load leaves nothing of the previous log on screen or enabled.
    reset();
    QString error;
    const auto lines = ChatLog(folder_, owner_, key_).load(chosenPane(), &error);
    if (!lines) {
        // load reports a missing file and an unreadable one alike. The existence check chooses
        // between "没有聊天记录" and the reason load gave.
        const bool missing = !QFile::exists(ChatLog(folder_, owner_, key_).path(chosenPane()));
        ui::error(missing ? QStringLiteral("没有聊天记录") : QStringLiteral("无法读取聊天记录：") + error,
                  QStringLiteral("错误"), this);
        return;
    }
    lines_ = *lines;
    // The pager starts on the last page, as ChatLogPager's loading rule sets it.
    pager_ = ChatLogPager(int(lines_.size()));
    showPage(pager_.current());
    // Enabled even for an empty log; the pager then returns nothing and the buttons change
    // nothing.
    previousButton_->setEnabled(true);
    nextButton_->setEnabled(true);
    exportButton_->setEnabled(true);
}

void ChatLogViewer::showPreviousPage() {
    // At the first page previous() returns nothing, and the text stays as it is.
    if (const auto page = pager_.previous())
        showPage(*page);
}

void ChatLogViewer::showNextPage() {
    if (const auto page = pager_.next())
        showPage(*page);
}

void ChatLogViewer::exportLog() {
    QString name = ui::saveFileName(QStringLiteral("导出全部聊天记录"),
                                    QStringLiteral("文本文件(*.txt)|*.TXT"), {}, nullptr, this);
    // An empty name is a cancelled dialog.
    if (name.isEmpty())
        return;
    // The suffix is added unless the name already ends in ".txt" in any letter case, so "a.TXT"
    // stays as it is.
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    QString failure;
    {
        // The hourglass lives only in this block, so it is gone before any error box appears.
        ui::WaitCursor hourglass;
        const ChatLog log(folder_, owner_, key_);
        QStringList text;
        for (const QByteArray& line : std::as_const(lines_))
            text.append(log.decipher(line));
        // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
        // unchanged.
        QSaveFile file(name);
        // An empty log gives an empty file. Otherwise every line, the last one included, ends in
        // CR LF.
        const QByteArray bytes =
            text.isEmpty() ? QByteArray()
                           : gbk::encode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // A short write counts as a failure, like a failed open or commit.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            failure = file.errorString();
    }
    if (!failure.isEmpty())
        ui::error(QStringLiteral("导出失败：") + name + QStringLiteral("：") + failure,
                  QStringLiteral("错误"), this);
}

void ChatLogViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimized; those keep
    // the loaded log. A show by the program starts empty.
    if (!event->spontaneous())
        reset();
}

void ChatLogViewer::closeEvent(QCloseEvent* event) {
    // Frees the loaded lines. The text and the buttons are cleared by the reset of the next show
    // by the program.
    lines_.clear();
    pager_ = ChatLogPager();
    QWidget::closeEvent(event);
}

} // namespace ordermgr

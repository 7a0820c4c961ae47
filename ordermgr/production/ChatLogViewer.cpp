/*
 * Builds the chat log viewer window: a read-only text pane, a choice between the private and the
 * public log, and buttons to load, page back, page forward and export. Loading reads the chosen
 * log's raw lines with ChatLog into lines_ and builds a ChatLogPager over their count. Paging asks
 * the pager for a range and deciphers only those lines, while export deciphers all of them.
 * Changing the pane or the owner, or showing the window from the program, calls reset. reset drops
 * the lines and disables paging and export until the next load.
 */
#include "ChatLogViewer.h"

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

// Qt::Window makes this a top-level window even when it has a parent.
ChatLogViewer::ChatLogViewer(const QString& officeFolder, quint16 key, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(officeFolder), key_(key) {
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(QStringLiteral("查看聊天记录"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    RadioGroup1 = new QGroupBox(QStringLiteral("查看类型"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButton1 = new QRadioButton(QStringLiteral("私人聊天记录"), RadioGroup1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("公共聊天记录"), RadioGroup1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Button3 = new QPushButton(QStringLiteral("载入……"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    // The captions take PageSize, so the shown count follows the pager's page size.
    Button1 = new QPushButton(QStringLiteral("显示前%1条").arg(ChatLogPager::PageSize), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("显示后%1条").arg(ChatLogPager::PageSize), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button4 = new QPushButton(QStringLiteral("导出全部聊天记录"), this);
    Button4->setObjectName(QStringLiteral("Button4"));

    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RadioGroup1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(600, 460);

    // Switching panes resets the viewer, so lines loaded from one log are never paged under the
    // other choice.
    connect(RadioButton1, &QRadioButton::clicked, this, &ChatLogViewer::reset);
    connect(RadioButton2, &QRadioButton::clicked, this, &ChatLogViewer::reset);
    connect(Button1, &QPushButton::clicked, this, &ChatLogViewer::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ChatLogViewer::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ChatLogViewer::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &ChatLogViewer::Button4Click);
    reset();
}

// The viewer is reset only when the owner changes. Setting the same owner again keeps the loaded
// lines.
void ChatLogViewer::SetLogOwner(const QString& userId) {
    if (userId != owner_)
        reset();
    owner_ = userId;
}

ChatPane ChatLogViewer::chosenPane() const {
    return RadioButton2->isChecked() ? ChatPane::Public : ChatPane::Private;
}

void ChatLogViewer::reset() {
    Memo1->clear();
    lines_.clear();
    pager_ = ChatLogPager();
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button4->setEnabled(false);
}

void ChatLogViewer::showPage(const ChatLogPager::Page& page) {
    // Lines are kept enciphered and deciphered one page at a time. A page covers first up to but
    // not including end, so first 50 and end 100 shows 50 lines. The cursor then moves to the end
    // so the last line is visible.
    const ChatLog log(folder_, owner_, key_);
    QStringList shown;
    for (int i = page.first; i < page.end; ++i)
        shown.append(log.decipher(lines_.at(i)));
    Memo1->setPlainText(shown.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::End);
}

void ChatLogViewer::Button3Click() {
    // Resetting first means a failed load leaves nothing shown and the paging and export buttons
    // disabled.
    reset();
    QString error;
    const auto lines = ChatLog(folder_, owner_, key_).load(chosenPane(), &error);
    if (!lines) {
        // Whether the file exists decides the message: a missing file gives the "no chat log"
        // text, and any other failure gives the reader's error text.
        const bool missing = !QFile::exists(ChatLog(folder_, owner_, key_).path(chosenPane()));
        ui::error(missing ? QStringLiteral("没有聊天记录") : QStringLiteral("无法读取聊天记录：") + error,
                  QStringLiteral("错误"), this);
        return;
    }
    lines_ = *lines;
    pager_ = ChatLogPager(int(lines_.size()));
    showPage(pager_.current());
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button4->setEnabled(true);
}

void ChatLogViewer::Button1Click() {
    // When the pager has no page before the current one, the pane stays as it is.
    if (const auto page = pager_.previous())
        showPage(*page);
}

void ChatLogViewer::Button2Click() {
    if (const auto page = pager_.next())
        showPage(*page);
}

void ChatLogViewer::Button4Click() {
    QString name = ui::saveFileName(QStringLiteral("导出全部聊天记录"),
                                    QStringLiteral("文本文件(*.txt)|*.TXT"), {}, nullptr, this);
    if (name.isEmpty())
        return;
    // .txt is added unless the name already ends with it in any case: "log" becomes "log.txt",
    // while "LOG.TXT" stays as it is.
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    QString failure;
    {
        // The inner scope ends the wait cursor before any error box is shown.
        ui::WaitCursor hourglass;
        const ChatLog log(folder_, owner_, key_);
        QStringList text;
        for (const QByteArray& line : std::as_const(lines_))
            text.append(log.decipher(line));
        QSaveFile file(name);
        // Lines are joined by CRLF with a CRLF after the last one and encoded with gbk::encode; no
        // lines give an empty file. QSaveFile replaces the target only on commit, so a failed
        // export leaves an existing file untouched.
        const QByteArray bytes =
            text.isEmpty() ? QByteArray()
                           : gbk::encode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            failure = file.errorString();
    }
    if (!failure.isEmpty())
        ui::error(QStringLiteral("导出失败：") + name + QStringLiteral("：") + failure,
                  QStringLiteral("错误"), this);
}

void ChatLogViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored.
    // Only a show requested by the program resets the viewer.
    if (!event->spontaneous())
        reset();
}

void ChatLogViewer::closeEvent(QCloseEvent* event) {
    // Closing drops the lines and the pager but leaves the pane text and the buttons; the next
    // show from the program clears those.
    lines_.clear();
    pager_ = ChatLogPager();
    QWidget::closeEvent(event);
}

} // namespace ordermgr

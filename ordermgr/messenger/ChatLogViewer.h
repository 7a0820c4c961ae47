// 查看聊天记录 (the chat log viewer).
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

#include "ordermgr/messenger/ChatLog.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ordermgr {

// The chat log viewer "查看聊天记录": the private (the default) or public log of its owner, loaded
// with "载入……" and shown fifty lines at a time ("显示前50条" the page before, "显示后50条" the page
// after), and exported whole as a text file with "导出全部聊天记录". Not modal; the messenger makes
// one and shows it again.
class ChatLogViewer : public QWidget {
    Q_OBJECT
public:
    // The logs are read from the office folder with the key.
    ChatLogViewer(const QString& officeFolder, quint16 key, QWidget* parent = nullptr);

    // Whose logs are read.
    void SetLogOwner(const QString& userId);
    QString logOwner() const { return owner_; }

    void showPreviousPage();
    void showNextPage();
    void loadLog();
    void exportLog();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ChatPane chosenPane() const;
    void reset();
    void showPage(const ChatLogPager::Page& page);

    QString folder_;
    quint16 key_;
    QString owner_;
    QList<QByteArray> lines_;
    ChatLogPager pager_;
    QPlainTextEdit* logText_;
    QGroupBox* kindGroup_;
    QRadioButton* privateLogButton_;
    QRadioButton* publicLogButton_;
    QPushButton* previousButton_;
    QPushButton* nextButton_;
    QPushButton* loadButton_;
    QPushButton* exportButton_;
};

} // namespace ordermgr

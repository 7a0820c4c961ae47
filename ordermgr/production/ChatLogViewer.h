// 查看聊天记录 (the chat log viewer).
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

#include "ChatLog.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ordermgr {

// The chat log viewer "查看聊天记录": the private (RadioButton1, the default) or public
// (RadioButton2) log of its owner, loaded with Button3 "载入……" and shown in Memo1 fifty lines at
// a time (Button1 the page before, Button2 the page after), and exported whole as a text file
// with Button4. Not modal; the messenger makes one and shows it again.
class ChatLogViewer : public QWidget {
    Q_OBJECT
public:
    // The logs are read from the office folder with the key.
    ChatLogViewer(const QString& officeFolder, quint16 key, QWidget* parent = nullptr);

    // Whose logs are read.
    void SetLogOwner(const QString& userId);
    QString logOwner() const { return owner_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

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
    QPlainTextEdit* Memo1;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
};

} // namespace ordermgr

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QTextDocument;
class WorkstationSettings;

namespace ordermgr {

// The messenger's panes, as the chat logs know them.
enum class ChatPane { Private = 0, Public = 1 };

// The key of a fresh office's chat logs. An office whose logs were written with another key sets it
// as [Keys] ChatLogKey of omrane.ini (a number of 0 to 65535, decimal or "0x" hexadecimal).
constexpr quint16 DefaultChatLogKey = 0x5C3A;
quint16 ChatLogKey(const WorkstationSettings& settings);

// The lines of a pane as the logs store them: its paragraphs as plain text, pictures left out.
QStringList PaneLines(const QTextDocument& pane);

// "chat" in the office folder, created when missing, and the current date and time as a file name
// stem ("2026-12-14 013005", no ":").
QString ChatFileStamp(const QString& officeFolder, const QDateTime& now = QDateTime::currentDateTime());

// A user's two chat logs, chat/PBL<id>.cht (public pane) and chat/PRV<id>.cht (private pane) in the
// office folder: text files of CR LF lines, each a non-empty pane line in GBK, enciphered with the
// key and written in Base64. The logs only ever grow.
class ChatLog {
public:
    ChatLog(const QString& officeFolder, const QString& userId, quint16 key);

    // The log's file. A "/", "\", "%" or ".." of the user id is written as "%2F", "%5C", "%25" and
    // "%2E%2E", so that no id names a file outside the chat folder; other ids are kept as they are.
    QString path(ChatPane pane) const;

    // Appends the non-empty lines in order, creating the folder and the file when missing; nothing
    // is written (and no file made) when all lines are empty. False with the reason on failure.
    bool append(ChatPane pane, const QStringList& lines, QString* error = nullptr) const;

    // The stored lines of the log (CR LF or LF ended, empty lines skipped); nothing when the log is
    // missing or cannot be read, with the reason.
    std::optional<QList<QByteArray>> load(ChatPane pane, QString* error = nullptr) const;

    // A stored line as text; a line that is no Base64 reads as an empty text.
    QString decipher(const QByteArray& stored) const;

private:
    QString folder_;
    QString userId_;
    quint16 key_;
};

// The viewer's paging over a loaded log of count lines, fifty lines a page. Loading shows the last
// page; previous() shows up to fifty lines before the first one shown, next() up to fifty after the
// last one shown; at either end they show nothing new (nothing returned).
class ChatLogPager {
public:
    static constexpr int PageSize = 50;

    struct Page {
        int first = 0; // the first line shown
        int end = 0;   // one past the last line shown
    };

    explicit ChatLogPager(int count = 0);

    Page current() const { return shown_; }
    std::optional<Page> previous();
    std::optional<Page> next();

private:
    int count_;
    Page shown_;
};

} // namespace ordermgr

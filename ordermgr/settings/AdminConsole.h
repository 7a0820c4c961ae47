// 系统设置 (the settings tab): the administrator console behind 发送管理消息.
#pragma once

#include <QMap>
#include <QString>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class BusSender;
class OrderDataModule;

// The administrator's one-line console of the settings tab:
//   ? or ？                      the usage text glinfo.txt of the program folder
//   SET <letter><value>         a messaging or updater setting (A P F U T V S)
//   SEND <letter><address>[note] an administrator command to one workstation, or to all
//                                 without an address (C D F G H K M P Q R V)
// Commands are read without regard to case.
class AdminConsole {
public:
    enum class Kind { Empty, Help, Set, Send, Other };

    struct Line {
        Kind kind = Kind::Empty;
        QChar letter;  // upper case
        QString value; // SET: between the first "<" and the next ">"; SEND: the target
        QString note;  // SEND: between the first "[" and the next "]", "没有说明。" when empty
    };

    // The text between the first open and the next close after it; empty when either is missing.
    static QString between(const QString& text, QChar open, QChar close);
    static Line parse(const QString& line);

    // The bus code of a SEND letter, 0 for none.
    static int sendCode(QChar letter);

    static QString usageFileName() { return QStringLiteral("glinfo.txt"); }

    // prompts: where the refusals and the outcome of a line go.
    AdminConsole(OrderDataModule& data, BusSender* sender, userprompts::UserPrompts& prompts)
        : data_(data), sender_(sender), prompts_(prompts) {}
    void setSender(BusSender* sender) { sender_ = sender; }

    // "发送管理消息": runs the line, its rights check and messages included. Returns whether the
    // line is to be cleared (always, except for a missing right and an empty line).
    bool run(const QString& line);

    // Reads the values of the SET rows as stored, the values a later SET replaces: the settings
    // tab does so when it is shown. A SET before any load reads them first. A database error is
    // logged, and the rows are read at the first SET.
    void load();

private:
    void help();
    void set(const Line& line);
    void readKnown();
    void send(const Line& line);

    OrderDataModule& data_;
    BusSender* sender_;
    userprompts::UserPrompts& prompts_;
    // The value of each SET row as last read or written here, by letter; a row missing from the
    // table is not there.
    QMap<QChar, QString> known_;
    bool loaded_ = false;
};

} // namespace ordermgr

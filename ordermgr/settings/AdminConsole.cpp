/*
 * Runs the administrator's one-line console. parse() splits a line into a kind, an upper-case
 * letter, a value between "<" and ">" and, for SEND, a note between "[" and "]". run() checks the
 * 系统设置/管理 right and then hands the line to help(), set() or send(). SET writes one row of the
 * SetRows table through SettingsTable, and only while the stored value still equals the one known_
 * holds. known_ is filled by load() or by the first SET, and updated after each write or
 * changed-value conflict. SEND maps the letter to a bus code and sends it to one address through
 * the BusSender, or broadcasts it when no address is given.
 */
#include "ordermgr/settings/AdminConsole.h"

#include <QFileInfo>
#include <QHostAddress>

#include "AppFolder.h"
#include "DbError.h"
#include "ErrorText.h"
#include "RecordConflict.h"
#include "UserPrompts.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/SettingsTable.h"

namespace ordermgr {

namespace {

const QString NoNote = QStringLiteral("没有说明。");

// One SET letter: the settings key and number of its row, how its value is checked, and its fixed
// label.
struct SetRow {
    char letter;
    const char* key;
    int number;
    enum { Text, Integer, Decimal } kind;
    bool valueIsFlag; // the value goes to rcflag and the label to rctext; else the reverse
    const char16_t* label;
};

// The letters are distinct, so the lookup in set() finds at most one row. Rows of key "update"
// keep the value in rctext and rows of key "main" keep it in rcflag.
const SetRow SetRows[] = {
    {'A', "update", 1, SetRow::Text, false, u"ip"},
    {'P', "update", 2, SetRow::Integer, false, u"端口号"},
    {'F', "main", 1200, SetRow::Integer, true, u"无"},
    {'U', "main", 1201, SetRow::Integer, true, u"UDP端口号"},
    {'T', "main", 1202, SetRow::Integer, true, u"TCP端口号"},
    {'V', "main", 1203, SetRow::Decimal, true, u"当前版本号"},
    {'S', "main", 1204, SetRow::Text, true, u"当前版本状态"},
};

} // namespace

QString AdminConsole::between(const QString& text, QChar open, QChar close) {
    // Only the first open character counts. Example: between("a<b<c>", '<', '>') gives "b<c".
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(close, start + 1);
    return end < 0 ? QString() : text.mid(start + 1, end - start - 1);
}

AdminConsole::Line AdminConsole::parse(const QString& text) {
    Line line;
    if (text.isEmpty())
        return line;
    if (text == QStringLiteral("?") || text == QStringLiteral("？")) {
        line.kind = Kind::Help;
        return line;
    }
    // The prefix test ignores case, and the letter is the character straight after the space.
    // Example: "set a<x>" gives letter 'A' and value "x". "SETA<x>" is Other.
    if (text.left(4).toUpper() == QStringLiteral("SET ")) {
        line.kind = Kind::Set;
        line.letter = text.size() > 4 ? text.at(4).toUpper() : QChar();
        line.value = between(text, '<', '>');
        return line;
    }
    // Example: "send m[hi]" gives letter 'M', an empty value (so the command is broadcast) and the
    // note "hi".
    if (text.left(5).toUpper() == QStringLiteral("SEND ")) {
        line.kind = Kind::Send;
        line.letter = text.size() > 5 ? text.at(5).toUpper() : QChar();
        line.value = between(text, '<', '>');
        line.note = between(text, '[', ']');
        if (line.note.isEmpty())
            line.note = NoNote;
        return line;
    }
    line.kind = Kind::Other;
    return line;
}

int AdminConsole::sendCode(QChar letter) {
    switch (letter.unicode()) {
    case 'C':
        return BUS_ASK_MODULE;
    case 'D':
        return BUS_FORBID_FILES;
    case 'F':
        return BUS_ALLOW_FILES;
    case 'G':
        return BUS_REMOTE_CLOSE;
    case 'H':
        return BUS_REMOTE_UPGRADE;
    case 'K':
        return BUS_FORBID_PUBLIC_CHAT;
    case 'M':
        return BUS_ADMIN_NOTICE;
    case 'P':
        return BUS_FORBID_PRIVATE_CHAT;
    case 'Q':
        return BUS_ALLOW_PRIVATE_CHAT;
    case 'R':
        return BUS_ALLOW_PUBLIC_CHAT;
    case 'V':
        return BUS_ASK_VERSION;
    default:
        return 0;
    }
}

bool AdminConsole::run(const QString& text) {
    // The right is checked before the line is parsed, so even an empty line is refused with a
    // message when the right is missing.
    if (!data_.HasRight(QStringLiteral("系统设置"), QStringLiteral("管理"))) {
        prompts_.error(QStringLiteral("您不能发送管理消息，权限不足。"));
        return false;
    }
    const Line line = parse(text);
    switch (line.kind) {
    case Kind::Empty:
        return false;
    case Kind::Help:
        help();
        break;
    case Kind::Set:
        set(line);
        break;
    case Kind::Send:
        send(line);
        break;
    // An unknown line does nothing but is still cleared.
    case Kind::Other:
        break;
    }
    return true;
}

void AdminConsole::help() {
    const QString path = AppFolder::findFile(usageFileName());
    // findFile may return an empty path or the path of something that is not a file; both get the
    // "not found" warning.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompts_.warning(QStringLiteral("找不到使用说明文件 ") + usageFileName() + QStringLiteral("。"));
        return;
    }
    if (!prompts_.tryOpenFile(path))
        prompts_.warning(QStringLiteral("无法打开使用说明文件 ") + usageFileName() + QStringLiteral("。"));
}

void AdminConsole::set(const Line& line) {
    // A SET with no value, or with a letter not in SetRows, is dropped without a message.
    if (line.value.isEmpty())
        return;
    const SetRow* row = nullptr;
    for (const SetRow& candidate : SetRows)
        if (line.letter == QLatin1Char(candidate.letter))
            row = &candidate;
    if (!row)
        return;
    // The rows are read back line by line; a line break would split the setting.
    if (line.value.contains('\n') || line.value.contains('\r')) {
        prompts_.error(QStringLiteral("设置值不能包含换行。"));
        return;
    }
    QString value = line.value;
    bool ok = true;
    // Numbers are written in their canonical form. Example: " 08 " on P is written as "8", and
    // "1.50" on V is written as "1.5". Text rows keep the value untrimmed, as typed.
    if (row->kind == SetRow::Integer)
        value = QString::number(value.trimmed().toInt(&ok));
    else if (row->kind == SetRow::Decimal)
        value = QString::number(value.trimmed().toDouble(&ok), 'g', 15);
    if (!ok) {
        prompts_.error(QStringLiteral("“") + line.value +
                       (row->kind == SetRow::Integer ? QStringLiteral("”不是有效的整数。")
                                                     : QStringLiteral("”不是有效的数字。")));
        return;
    }
    const QString label = QString::fromUtf16(row->label);
    const QChar letter = QLatin1Char(row->letter);
    try {
        if (!loaded_)
            readKnown();
        // Written only while the stored value is the one read when the tab was shown (or the last
        // one this console wrote), so that another administrator's change is not replaced unseen.
        const QString known = known_.value(letter);
        const bool valueIsFlag = row->valueIsFlag;
        // A row never read (missing from known_) never counts as shown.
        const SettingsTable::AsShown asShown = [&](const SystemSettings::Row& stored) {
            return known_.contains(letter) && (valueIsFlag ? stored.flag : stored.text) == known;
        };
        SystemSettings::Row stored;
        // The inner catch handles only the conflict. Any other db::Error, including one from
        // readKnown, reaches the outer catch, and known_ is left as it was.
        try {
            SettingsTable(data_.IBTransaction3)
                .write(QString::fromLatin1(row->key), valueIsFlag ? label : value,
                       valueIsFlag ? value : label, row->number, asShown,
                       QStringLiteral("设置 %1").arg(letter), &stored);
        } catch (const db::RecordConflict& conflict) {
            QString text = conflict.message();
            if (conflict.kind() == db::RecordConflict::Kind::Changed) {
                // Read again: the same line typed once more replaces the value now shown.
                known_[letter] = valueIsFlag ? stored.flag : stored.text;
                text += QStringLiteral("现在的值为“%1”，").arg(known_.value(letter));
            } else {
                // After a conflict other than a changed value, the letter is forgotten, so the
                // next SET of that letter does not count as shown until the rows are read again.
                known_.remove(letter);
            }
            prompts_.error(text + QStringLiteral("本次操作没有写入任何数据。"));
            return;
        }
        // The written value becomes the known one, so a second SET from this console is not seen
        // as another administrator's change.
        known_[letter] = value;
    } catch (const db::Error& error) {
        prompts_.error(QStringLiteral("设置保存失败：") + errortext::databaseFailure(error));
    }
}

void AdminConsole::load() {
    try {
        readKnown();
    } catch (const db::Error& error) {
        // Read again at the first SET.
        qWarning("console settings not read: %s", qPrintable(error.message()));
    }
}

void AdminConsole::readKnown() {
    // known_ is cleared first, so a row deleted from the table since the last read drops out and
    // counts as unknown.
    known_.clear();
    SettingsTable table(data_.IBTransaction3);
    for (const SetRow& row : SetRows)
        if (const std::optional<SystemSettings::Row> stored =
                table.read(QString::fromLatin1(row.key), row.number))
            known_[QLatin1Char(row.letter)] = row.valueIsFlag ? stored->flag : stored->text;
    loaded_ = true;
}

void AdminConsole::send(const Line& line) {
    // An unknown letter, or a missing letter, is dropped without a message.
    const int code = sendCode(line.letter);
    if (code == 0)
        return;
    const QString target = line.value.trimmed();
    // An empty target broadcasts. A non-empty one must parse as a host address, so a name or a
    // typo is refused before anything is sent.
    if (!target.isEmpty() && QHostAddress(target).isNull()) {
        prompts_.error(QStringLiteral("“") + target + QStringLiteral("”不是一个工作站地址。"));
        return;
    }
    // The sender can be absent, and setSender can replace it at any time.
    if (!sender_) {
        prompts_.error(QStringLiteral("管理消息发送失败。"));
        return;
    }
    const bool sent =
        target.isEmpty() ? sender_->broadcast(code, line.note) : sender_->send(target, code, line.note);
    if (!sent) {
        qWarning("administrator command not sent: %s", qPrintable(sender_->lastError()));
        prompts_.error(QStringLiteral("管理消息发送失败。"));
    }
}

} // namespace ordermgr

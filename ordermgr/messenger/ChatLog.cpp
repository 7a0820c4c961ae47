/*
 * Keeps each user's public and private chat panes in ciphered GBK log files in the office folder's
 * chat subfolder. PaneLines turns a pane into plain lines, and append ciphers them with the key
 * ChatLogKey reads and adds them to the pane's file. load and decipher read the lines back, and
 * ChatLogPager steps through them a page at a time.
 */
#include "ordermgr/messenger/ChatLog.h"

#include "ChatCipher.h"
#include "Gbk.h"
#include "WorkstationSettings.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace ordermgr {

namespace {

const QString ChatFolderName = QStringLiteral("chat");
constexpr QChar ObjectReplacement(0xFFFC);

QString chatFolder(const QString& officeFolder) {
    QString folder = officeFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + ChatFolderName + QLatin1Char('/');
}

QString safeFilePart(const QString& userId) {
    // Percent signs are escaped first so the later escapes stay unambiguous. Slashes, backslashes
    // and ".." are escaped so the id names no other folder: a/b becomes a%2Fb.
    QString part = userId;
    part.replace(QLatin1Char('%'), QLatin1String("%25"));
    part.replace(QLatin1Char('/'), QLatin1String("%2F"));
    part.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    part.replace(QLatin1String(".."), QLatin1String("%2E%2E"));
    return part;
}

} // namespace

quint16 ChatLogKey(const WorkstationSettings& settings) {
    const QString stored = settings.value(QStringLiteral("Keys"), QStringLiteral("ChatLogKey")).trimmed();
    if (stored.isEmpty())
        return DefaultChatLogKey;
    bool ok = false;
    // Base 0 accepts decimal, 0x hexadecimal and leading-0 octal, so 0x1A2B gives 6699. A value
    // over 0xFFFF, or text that is no number, falls back to the default with a warning.
    const uint key = stored.toUInt(&ok, 0);
    if (!ok || key > 0xFFFF) {
        qWarning("[Keys] ChatLogKey \"%s\" is no number of 0 to 65535; the default key is used",
                 qUtf8Printable(stored));
        return DefaultChatLogKey;
    }
    return quint16(key);
}

QStringList PaneLines(const QTextDocument& pane) {
    QStringList lines;
    for (QTextBlock block = pane.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                line += it.fragment().text();
        }
        // Embedded objects leave U+FFFC in the text. A soft line break becomes a space, so each
        // block stays one line when append writes it and load splits at line ends.
        line.remove(ObjectReplacement);
        line.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.append(line);
    }
    return lines;
}

QString ChatFileStamp(const QString& officeFolder, const QDateTime& now) {
    QDir().mkpath(chatFolder(officeFolder));
    // Colons are removed for use in a file name, so the time 14:05:09 becomes 140509. The call
    // also creates the chat folder.
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).remove(QLatin1Char(':'));
}

ChatLog::ChatLog(const QString& officeFolder, const QString& userId, quint16 key)
    : folder_(chatFolder(officeFolder)), userId_(userId), key_(key) {}

QString ChatLog::path(ChatPane pane) const {
    return folder_ + (pane == ChatPane::Public ? QStringLiteral("PBL") : QStringLiteral("PRV")) +
           safeFilePart(userId_) + QStringLiteral(".cht");
}

bool ChatLog::append(ChatPane pane, const QStringList& lines, QString* error) const {
    const textcipher::ChatCipher cipher(key_);
    QByteArray bytes;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        bytes += cipher.encodeLine(gbk::encode(line));
        bytes += "\r\n";
    }
    // When every line is empty, the file and folder are left untouched and the call counts as
    // done.
    if (bytes.isEmpty())
        return true;
    const QString file = path(pane);
    auto fail = [&](const QString& reason) {
        if (error)
            *error = file + QStringLiteral("：") + reason;
        return false;
    };
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("无法创建文件夹"));
    QFile log(file);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(log.errorString());
    if (log.write(bytes) != bytes.size() || !log.flush())
        return fail(log.errorString());
    return true;
}

std::optional<QList<QByteArray>> ChatLog::load(ChatPane pane, QString* error) const {
    QFile log(path(pane));
    if (!log.open(QIODevice::ReadOnly)) {
        if (error)
            *error = log.fileName() + QStringLiteral("：") + log.errorString();
        return std::nullopt;
    }
    QList<QByteArray> lines;
    // Splitting at LF and trimming also drops the CR of each CR LF and any blank line. The lines
    // stay ciphered until decipher.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QByteArray stored = line.trimmed();
        if (!stored.isEmpty())
            lines.append(stored);
    }
    return lines;
}

QString ChatLog::decipher(const QByteArray& stored) const {
    const auto plain = textcipher::ChatCipher(key_).decodeLine(stored);
    // A line the cipher cannot decode comes back as an empty string.
    return plain ? gbk::decode(*plain) : QString();
}

ChatLogPager::ChatLogPager(int count) : count_(std::max(count, 0)) {
    // Pages are half-open ranges [first, end), and the pager starts on the last one. With P =
    // PageSize and 2P + k lines (0 < k ≤ P), it shows [P+k, 2P+k); previous gives [k, P+k), then
    // [0, k), then nothing. next from [0, k) gives [k, P+k).
    shown_ = {std::max(count_ - PageSize, 0), count_};
}

std::optional<ChatLogPager::Page> ChatLogPager::previous() {
    if (shown_.first == 0)
        return std::nullopt;
    shown_ = {std::max(shown_.first - PageSize, 0), shown_.first};
    return shown_;
}

std::optional<ChatLogPager::Page> ChatLogPager::next() {
    if (shown_.end >= count_)
        return std::nullopt;
    shown_ = {shown_.end, std::min(shown_.end + PageSize, count_)};
    return shown_;
}

} // namespace ordermgr

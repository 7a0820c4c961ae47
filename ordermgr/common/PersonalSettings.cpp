/*
 * Keeps a user's personal settings and personal information as "name=value" lines in one file per
 * user, and reads the workstation's relocation file. Each save first reads the whole existing
 * file, sets only its own names and writes the file back. That lets the settings and the
 * information share one file without erasing each other. A flag is written as Yes or "no" and
 * reads as true only when it equals Yes exactly.
 */
#include "ordermgr/common/PersonalSettings.h"

#include "AppFolder.h"
#include "KeyValueFile.h"

namespace ordermgr {

namespace {

const QString StartModuleKey = QStringLiteral("启动模块");
const QString ShowPicturesKey = QStringLiteral("显示图片");
const QString ShowAmountsKey = QStringLiteral("显示金额");
const QString ShowMessengerKey = QStringLiteral("显示通讯窗口");
const QString MessengerOnTopKey = QStringLiteral("通讯窗口固顶");
const QString CloseAfterFileSendKey = QStringLiteral("传文件后关闭");
const QString Yes = QStringLiteral("是");

// Load tests only for Yes, so the "no" written for false needs no constant of its own.
QString flagText(bool flag) {
    return flag ? Yes : QStringLiteral("no");
}

// fileName escapes path separators, the escape character itself and control characters, including
// DEL (0x7f).
bool unsafeInFileName(QChar c) {
    return c == '/' || c == '\\' || c == '%' || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

// Builds the name one character at a time. Escaping "%" as well keeps the mapping one to one: user
// "a/b" becomes "a%2Fb.inf", while a user literally named "a%2Fb" becomes "a%252Fb.inf".
QString PersonalSettings::fileName(const QString& userId) {
    QString name;
    for (const QChar c : userId) {
        if (!unsafeInFileName(c)) {
            name += c;
            continue;
        }
        // Writes the code unit as at least two upper-case hex digits after "%": a tab (9) becomes
        // "%09" and "\" becomes "%5C".
        name += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name + QStringLiteral(".inf");
}

QString PersonalSettings::filePath(const QString& userId) {
    return AppFolder::findFile(fileName(userId));
}

void PersonalSettings::load(const QString& path) {
    const KeyValueFile file = KeyValueFile::read(path);
    if (!file.exists()) {
        *this = PersonalSettings();
        return;
    }
    if (file.contains(StartModuleKey)) {
        bool ok = false;
        // Surrounding blanks are ignored: " 3 " gives 3, while "x" fails to convert and gives -1.
        const int value = file.value(StartModuleKey).trimmed().toInt(&ok);
        StartModule = ok ? value : -1;
    }
    // A flag line missing from an existing file reads as false here, not as its default. That is
    // why PersonalInformation::save seeds a new file with the defaults.
    ShowPictures = file.value(ShowPicturesKey) == Yes;
    ShowAmounts = file.value(ShowAmountsKey) == Yes;
    ShowMessenger = file.value(ShowMessengerKey) == Yes;
    MessengerOnTop = file.value(MessengerOnTopKey) == Yes;
    CloseAfterFileSend = file.value(CloseAfterFileSendKey) == Yes;
}

namespace {

void writeSettings(const PersonalSettings& settings, KeyValueFile& file) {
    file.set(StartModuleKey, QString::number(settings.StartModule));
    file.set(ShowPicturesKey, flagText(settings.ShowPictures));
    file.set(ShowAmountsKey, flagText(settings.ShowAmounts));
    file.set(ShowMessengerKey, flagText(settings.ShowMessenger));
    file.set(MessengerOnTopKey, flagText(settings.MessengerOnTop));
    file.set(CloseAfterFileSendKey, flagText(settings.CloseAfterFileSend));
}

} // namespace

// Reading first keeps every other line of the file, such as the personal information, in what is
// written back.
bool PersonalSettings::save(const QString& path, QString* error) const {
    KeyValueFile file = KeyValueFile::read(path);
    writeSettings(*this, file);
    return file.write(path, error);
}

const QStringList PersonalInformation::Keys = {QStringLiteral("个人电子邮件"), QStringLiteral("个人总机"),
                                               QStringLiteral("个人分机号"),   QStringLiteral("个人手机"),
                                               QStringLiteral("个人电话"),     QStringLiteral("个人小灵通"),
                                               QStringLiteral("个人MSN"),      QStringLiteral("个人信息1"),
                                               QStringLiteral("个人信息2"),    QStringLiteral("个人信息3")};

void PersonalInformation::load(const QString& path) {
    const KeyValueFile file = KeyValueFile::read(path);
    // Values is rebuilt at the size of Keys, so each index matches its name whatever the list held
    // before.
    Values = QStringList(Keys.size());
    for (qsizetype index = 0; index < Keys.size(); ++index)
        Values[index] = file.value(Keys.at(index));
}

bool PersonalInformation::save(const QString& path, QString* error) const {
    KeyValueFile file = KeyValueFile::read(path);
    // A file made here holds the settings as the user has them without a file: a flag missing
    // from an existing file reads as "no", and the information alone would turn them off.
    if (!file.exists())
        writeSettings(PersonalSettings(), file);
    // The loop stops at the shorter list, so a Values list shorter than Keys writes only its
    // leading names.
    for (qsizetype index = 0; index < Keys.size() && index < Values.size(); ++index)
        if (!Values.at(index).isEmpty())
            file.set(Keys.at(index), Values.at(index));
    return file.write(path, error);
}

// Without the file the defaults stand. With it, a line that is missing or not Yes reads as false,
// including SimplifiedButtonVisible, whose default is true.
RelocationSettings RelocationSettings::read() {
    RelocationSettings settings;
    const KeyValueFile file = KeyValueFile::read(AppFolder::findFile(QStringLiteral("重定位.txt")));
    if (!file.exists())
        return settings;
    settings.RelocateToPartsStore = file.value(QStringLiteral("重定位到配件库")) == Yes;
    settings.SimplifiedButtonVisible = file.value(QStringLiteral("简化按钮显示")) == Yes;
    return settings;
}

} // namespace ordermgr

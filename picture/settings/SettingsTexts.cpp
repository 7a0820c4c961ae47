/*
 * Turns settings texts into whole numbers and a parsed Version row, then chooses the start-up
 * action by comparing that row's version with the program's.
 */
#include "picture/settings/SettingsTexts.h"

#include "ConversionError.h"
#include "picture/core/ProgramVersion.h"

namespace picture {

namespace settingstexts {

int ParseWholeNumber(const QString& text) {
    bool ok = false;
    // Blanks around the number are trimmed. Empty text, trailing characters or an int overflow
    // leave ok false and throw.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的整数").arg(text));
    return value;
}

VersionRow ParseVersionRow(const QString& text) {
    VersionRow row;
    try {
        row.version = ParseDecimal(text.mid(3, 3));
    } catch (const ConversionError&) {
        throw ConversionError(QStringLiteral("版本设置“%1”中的版本号不是有效的数字").arg(text));
    }
    // For "MM:5.9;请升级。;;" this drops "MM:5.9;" and the last two characters, giving "请升级。".
    row.message = text.mid(7, qMax(0, text.size() - 9));
    row.forced = text.startsWith('M');
    return row;
}

VersionAction DecideVersionAction(const VersionRow& row, double programVersion) {
    using programversion::VersionTolerance;
    // A row at or below 5.6, within the tolerance, such as 5.5, asks for the database upgrade
    // before any update check.
    if (row.version - 5.6 < VersionTolerance)
        return VersionAction::UpgradeDatabase;
    if (row.version <= programVersion + VersionTolerance)
        return VersionAction::None;
    return row.forced ? VersionAction::ForceUpdate : VersionAction::OfferUpdate;
}

QString InitialVersionText() {
    return QStringLiteral("MM:5.5;您使用的版本太低，不能登陆系统，请升级。;;");
}

QString UpgradedVersionText() {
    return QStringLiteral("PP:5.7;您使用的版本太低，会导致数据不正确或者丢失，请升级到5.3正式版;;");
}

} // namespace settingstexts

} // namespace picture

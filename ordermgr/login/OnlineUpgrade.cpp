/*
 * Gets the external updater going in four steps: it reads the update address from the database,
 * puts it into update.ini through WithUpdateAddress, writes the file back in GBK, then starts the
 * program UpdaterPath names. Each failing step shows a box captioned 在线升级 and returns false before
 * the next step runs.
 */
#include "ordermgr/login/OnlineUpgrade.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"
#include "ordermgr/login/LoginStore.h"

#include <QCoreApplication>

namespace ordermgr {

namespace {

const QString Caption = QStringLiteral("在线升级");

} // namespace

QString UpdaterPath() {
    // The updater is looked for in the folder of the running executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/update");
}

std::optional<QStringList> WithUpdateAddress(const QStringList& lines, const QString& address) {
    if (lines.size() < 2)
        return std::nullopt;
    QStringList result = lines;
    // Only the second line changes: lines [Update], X, Y become [Update], URL=address, Y, and any
    // lines past the second are kept.
    result[1] = QStringLiteral("URL=") + address;
    return result;
}

bool StartOnlineUpgrade(db::Transaction& mainTransaction) {
    QString address;
    try {
        // The address is read before update.ini is touched, so a database failure leaves the file
        // as it was. A missing row gives an empty address, written as a bare URL=.
        address = LoginStore(mainTransaction).updateAddress();
    } catch (const db::Error& e) {
        ui::error(QStringLiteral("读取升级地址失败，无法在线升级。\r\n%1").arg(errortext::databaseFailure(e)),
                  Caption);
        return false;
    }

    const QString path = AppFolder::findFile(UpdateIniName());
    std::optional<QStringList> lines = gbktextfile::readLines(path);
    // The line end of the last line starts no line of its own.
    if (lines && !lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    const std::optional<QStringList> updated = lines ? WithUpdateAddress(*lines, address) : std::nullopt;
    if (!updated) {
        ui::error(lines ? QStringLiteral("升级设置文件 %1 不足两行，无法在线升级。").arg(path)
                        : QStringLiteral("找不到升级设置文件 %1，无法在线升级。").arg(path),
                  Caption);
        return false;
    }
    QByteArray bytes;
    for (const QString& line : *updated)
        bytes += gbk::encode(line) + "\r\n";
    QString writeError;
    if (!gbktextfile::replace(path, bytes, &writeError)) {
        ui::error(QStringLiteral("无法写入升级设置文件 %1：%2").arg(path, writeError), Caption);
        return false;
    }

    if (!ui::startProgram(UpdaterPath())) {
        ui::error(QStringLiteral("无法启动升级程序：%1").arg(UpdaterPath()), Caption);
        return false;
    }
    return true;
}

} // namespace ordermgr

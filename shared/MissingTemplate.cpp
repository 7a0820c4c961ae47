/*
 * Builds the message for a missing template from the lead, the file's name, its folder in native
 * separators, advice chosen by the kind, and the application folder for the picture-office
 * command.
 */
#include "MissingTemplate.h"

#include <QDir>
#include <QFileInfo>

#include "AppFolder.h"

namespace missingtemplate {

QString text(const QString& path, Kind kind, const QString& lead) {
    const QFileInfo file(path);
    QString how;
    // The advice for each kind: design in reporthost, follow new.htm with a web editor, or make an
    // .xlsx, each saved under this file name in the folder above.
    switch (kind) {
    case Kind::Report:
        how = QStringLiteral("可以在报表程序 reporthost 中用“设计”做一个，以这个文件名保存到上面的文件夹。");
        break;
    case Kind::HtmlPage:
        how = QStringLiteral("可以照 打印模板/new.htm 用网页编辑器做一个，以这个文件名保存到上面的文件夹"
                             "（数据写作 {键名}，键名见 打印模板/list.txt）。");
        break;
    case Kind::Spreadsheet:
        how = QStringLiteral(
            "可以用电子表格程序做一个 .xlsx，以这个文件名保存到上面的文件夹（数据写作 {键名}）。");
        break;
    }
    return QStringLiteral(
               "%1：%2\n文件夹：%3\n%4\n办公室自带的模板可以用 picture-office %5 补上，已有的文件不会改动。")
        .arg(lead, file.fileName(), QDir::toNativeSeparators(file.absolutePath()), how,
             QDir::toNativeSeparators(QDir(AppFolder::path()).absolutePath()));
}

} // namespace missingtemplate

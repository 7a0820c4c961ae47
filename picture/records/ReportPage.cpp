/*
 * Writes collected page lines as GBK text with CRLF line ends into the office folder and opens the
 * file; html prepares stored or typed text for those pages.
 */
#include "picture/records/ReportPage.h"

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Launcher.h"

namespace picture::reportpage {

QString pathOf(const QString& fileName) {
    return AppFolder::filePath(fileName);
}

QByteArray encode(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += gbk::encode(line) + "\r\n";
    return bytes;
}

QString writeAndOpen(const QString& fileName, const QStringList& lines) {
    const QString path = pathOf(fileName);
    QString error;
    if (!gbktextfile::replace(path, encode(lines), &error))
        throw ReportPageError(QStringLiteral("无法写入文件 %1：%2").arg(path, error));
    ui::openFile(path);
    return path;
}

QString html(const QString& text) {
    // Only trailing whitespace is cut; leading blanks stay and are escaped with the rest.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end).toHtmlEscaped();
}

} // namespace picture::reportpage

/*
 * Turns a GBK label file into TSPL print jobs. printLabelFile reads the file and parseLabelLine
 * splits each non-empty line into eight fields. labelJob fills those fields into a layout from
 * loadLayout or defaultLayout, and rawprint::send delivers one job per label. Failures come back
 * as false with a message in *error.
 */
#include "TagJob.h"

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "RawPrint.h"
#include "WorkstationSettings.h"

#include <QDir>

namespace tagwriter {

// The built-in layout; %BH% appears twice, once as printed text and once as the barcode content.
QStringList defaultLayout() {
    return {QStringLiteral("SIZE 40 mm,30 mm"),
            QStringLiteral("GAP 2 mm,0 mm"),
            QStringLiteral("CLS"),
            QStringLiteral("TEXT 20,20,\"TSS24.BF2\",0,1,1,\"%BH%\""),
            QStringLiteral("TEXT 20,60,\"TSS24.BF2\",0,1,1,\"%MC%\""),
            QStringLiteral("BARCODE 20,100,\"128\",60,1,0,2,2,\"%BH%\""),
            QStringLiteral("TEXT 20,190,\"TSS24.BF2\",0,1,1,\"%DJ%\""),
            QStringLiteral("PRINT 1,1")};
}

QString missingPrinterText() {
    // The settings path is shown with the platform's native separators, for example backslashes on
    // Windows.
    const QString settings = QDir::toNativeSeparators(AppFolder::findFile(WorkstationSettings::fileName()));
    return QStringLiteral("没有设置TSC条码机。\n请用文本编辑器在设置文件 %1 中加入下面两行"
                          "（文件没有时新建它），TSC= 后写条码机的设备路径，网络条码机写“地址:端口”：\n\n"
                          "[Printers]\nTSC=/dev/usb/lp0")
        .arg(settings);
}

QString layoutPath() {
    return AppFolder::findFile(QStringLiteral("tagwriter.lay"));
}

// A missing, unreadable or empty file gives the default layout; otherwise one trailing empty line
// is dropped so that it does not become an empty command line in every job.
QStringList loadLayout() {
    std::optional<QStringList> lines = gbktextfile::readLines(layoutPath());
    if (!lines || lines->isEmpty())
        return defaultLayout();
    if (lines->back().isEmpty())
        lines->removeLast();
    return *lines;
}

// Fields must follow each other with a single comma and nothing else: "a","b" parses, but "a", "b"
// fails at the space. A comma after the eighth field is still accepted, and no field can hold a
// double quote. An empty line gives zero fields and so fails.
std::optional<QStringList> parseLabelLine(const QString& line) {
    QStringList fields;
    qsizetype at = 0;
    while (at < line.size()) {
        if (line[at] != '"')
            return std::nullopt;
        const qsizetype end = line.indexOf('"', at + 1);
        if (end < 0)
            return std::nullopt;
        fields.append(line.mid(at + 1, end - at - 1));
        at = end + 1;
        if (at < line.size()) {
            if (line[at] != ',')
                return std::nullopt;
            ++at;
        }
    }
    if (fields.size() != 8)
        return std::nullopt;
    return fields;
}

QByteArray labelJob(const QStringList& layout, const QStringList& fields) {
    static const char* names[] = {"%BH%", "%MC%", "%DL%", "%ZL%", "%QX%", "%DD%", "%XG%", "%DJ%"};
    QByteArray job;
    // A line is a remark only when // are its first two characters; a field missing from a shorter
    // list is replaced by empty text.
    for (QString line : layout) {
        if (line.startsWith(QStringLiteral("//")))
            continue;
        for (int i = 0; i < 8; ++i)
            line.replace(QString::fromLatin1(names[i]), fields.value(i));
        job += gbk::encode(line) + "\r\n";
    }
    return job;
}

bool printLabelFile(const QString& labelFile, const QStringList& layout, const QString& printer,
                    QString* error) {
    const std::optional<QStringList> lines = gbktextfile::readLines(labelFile);
    if (!lines) {
        if (error)
            *error = QStringLiteral("无法读取标签文件 %1").arg(labelFile);
        return false;
    }
    // number counts empty lines too, so the reported number matches the line in the file. The loop
    // stops at the first bad line, after the labels before it have already been sent.
    int number = 0;
    for (const QString& line : *lines) {
        ++number;
        if (line.isEmpty())
            continue;
        const std::optional<QStringList> fields = parseLabelLine(line);
        if (!fields) {
            if (error)
                *error = QStringLiteral("标签文件 %1 第 %2 行格式不对").arg(labelFile).arg(number);
            return false;
        }
        if (!rawprint::send(printer, labelJob(layout, *fields), error))
            return false;
    }
    return true;
}

} // namespace tagwriter

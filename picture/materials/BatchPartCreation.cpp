/*
 * Reads and writes GBK line files, and runs a batch of part creations from colour lines. run walks
 * the colours in order. In single-code mode it saves each colour under the base code. In separate
 * mode it forms a code from the base plus that line's suffix, checks it, and saves it only if
 * callbacks.exists denies it. A bad line or a thrown error becomes a numbered problem and the loop
 * goes on, so the Report holds both what was created and what was not.
 */
#include "picture/materials/BatchPartCreation.h"

#include <QFile>
#include <QSaveFile>
#include <exception>

#include "DbError.h"
#include "Gbk.h"

namespace picture {

namespace {

QString rightTrimmed(const QString& text) {
    // Only trailing whitespace goes; leading spaces stay in the suffix: "  -R  " becomes "  -R".
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString failureText(const std::exception& error) {
    if (const auto* database = dynamic_cast<const db::Error*>(&error))
        return database->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QStringList BatchPartCreation::readLines(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QByteArray line : file.readAll().split('\n')) {
        // Chopping '\r' makes CRLF and LF files read alike.
        if (line.endsWith('\r'))
            line.chop(1);
        lines << gbk::decode(line);
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool BatchPartCreation::writeLines(const QString& path, const QStringList& lines) {
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        file.write(gbk::encode(line) + "\r\n");
    return file.commit();
}

BatchPartCreation::Report BatchPartCreation::run(const QString& baseCode, const QStringList& colours,
                                                 const QStringList& suffixes, Mode mode,
                                                 const Callbacks& callbacks) {
    Report report;
    // Not const: shortening it for one suffix carries over to every later line.
    QString base = baseCode.trimmed();
    for (int i = 0; i < colours.size(); ++i) {
        const QString colour = colours[i].trimmed();
        if (colour.isEmpty())
            continue;
        const auto problem = [&](const QString& text) {
            // Numbers are 1-based over all colour lines, blank ones included.
            report.problems << QStringLiteral("第%1行（%2）：%3").arg(i + 1).arg(colour, text);
        };
        // The length is counted in GBK bytes, so a Chinese character counts two.
        if (gbk::byteLength(colour) > MaximumColourBytes) {
            problem(QStringLiteral("颜色最多允许%1个字符，一个汉字算两个字符。").arg(MaximumColourBytes));
            continue;
        }
        try {
            if (mode == Mode::SingleCode) {
                callbacks.save(base, colour);
                report.created << colour;
                continue;
            }
            // value(i) gives an empty string past the last suffix, which is then reported as
            // missing.
            const QString suffix = rightTrimmed(suffixes.value(i));
            if (suffix.trimmed().isEmpty()) {
                problem(QStringLiteral("没有对应的后缀。"));
                continue;
            }
            // The code names the part's picture file, so it never holds a path.
            if (suffix.contains('/') || suffix.contains('\\') || suffix.contains(QStringLiteral(".."))) {
                problem(QStringLiteral("后缀“%1”不能包含“/”、“\\”或“..”。").arg(suffix));
                continue;
            }
            if (suffix.size() >= MaximumCodeLength) {
                problem(
                    QStringLiteral("后缀“%1”太长，编号最多%2个字符。").arg(suffix).arg(MaximumCodeLength));
                continue;
            }
            // With L as MaximumCodeLength, a base of L-1 characters and a 3-character suffix gives
            // a base cut to L-3 and a code of exactly L.
            if (base.size() + suffix.size() > MaximumCodeLength)
                base = base.left(MaximumCodeLength - suffix.size());
            const QString code = base + suffix;
            // An existing code is reported, not overwritten.
            if (callbacks.exists(code)) {
                problem(QStringLiteral("编号%1已经存在，没有创建。").arg(code));
                continue;
            }
            callbacks.save(code, colour);
            report.created << code;
        } catch (const std::exception& error) {
            problem(failureText(error));
        }
    }
    return report;
}

} // namespace picture

/*
 * Builds and sends the raw job for one row of Zebra labels. parse splits a template into printer
 * commands and the "//cols" and "//space" settings, and load feeds it the lines of a GBK file.
 * buildZebraJob makes the barcode digits from the code and price and appends a check digit from
 * MygetEAN. It raises the quantity by the compensation percent, rounds it up to whole rows, fills
 * the placeholders, and encodes each command as GBK ending in CR LF. printZebraRow sends those
 * bytes to the port that zebraPort reads from the settings.
 */
#include "ZebraJob.h"

#include "Gbk.h"
#include "GbkTextFile.h"

namespace labels {

ZebraTemplate ZebraTemplate::parse(const QStringList& lines) {
    ZebraTemplate layout;
    for (QString line : lines) {
        // A template saved with bare CR line ends keeps them out of the commands.
        while (line.endsWith('\r'))
            line.chop(1);
        // Only lines that begin exactly with "//" are settings; one with a leading blank is sent
        // as a command.
        if (!line.startsWith(QStringLiteral("//"))) {
            layout.commands.append(line);
            continue;
        }
        // A "//" line without '=' is a remark and is dropped, so it is neither sent nor read as a
        // setting.
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        // The name is trimmed and lower-cased, so "//COLS = 4" sets cols to 4.
        const QString name = line.left(equals).trimmed().toLower();
        bool ok = false;
        const int value = line.mid(equals + 1).trimmed().toInt(&ok);
        if (name == QStringLiteral("//cols"))
            layout.cols = ok && value >= 1 ? value : 3;
        else if (name == QStringLiteral("//space"))
            layout.space = ok && value > 0 ? value : 0;
    }
    return layout;
}

// On failure the optional is empty and *error is set only when error is non-null.
std::optional<ZebraTemplate> ZebraTemplate::load(const QString& path, QString* error) {
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines) {
        if (error)
            *error = QStringLiteral("无法读取条码格式文件 %1").arg(path);
        return std::nullopt;
    }
    // A line end after the last line ends that line; it opens no empty command.
    QStringList read = *lines;
    // Only one trailing empty line is removed, so a blank line in the middle or a second one at
    // the end still becomes an empty command.
    if (!read.isEmpty() && read.back().isEmpty())
        read.removeLast();
    return parse(read);
}

QString huoquqianliangweibianma(const QString& code) {
    auto capital = [](QChar c) { return c >= QChar('A') && c <= QChar('Z'); };
    if (code.size() < 2 || !capital(code[0]) || !capital(code[1]))
        return QStringLiteral("000");
    // "AB" gives 0 * 38 + 2 = 2, padded to "002"; "ZZ" gives 25 * 38 + 26 = 976, so the value
    // always fits three digits.
    const int value = (code[0].unicode() - 'A') * 38 + (code[1].unicode() - 'A' + 1);
    return QStringLiteral("%1").arg(value, 3, 10, QChar('0'));
}

int MygetEAN(const QString& digits) {
    int sum = 0;
    int weight = 3;
    // "12" is weighted from the right as 2×3 + 1×1 = 7, giving (10 − 7) % 10 = 3; a sum ending in
    // 0 gives 0 and an empty string gives 0.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer % 10 turns the 10 that a sum ending in 0 would give into 0.
    return (10 - sum % 10) % 10;
}

long long compensatedCount(long long n, int percent) {
    const long long total = n * (100 + percent);
    long long whole = total / 100;
    const long long rest = total % 100;
    // n=10 and 5% give 1050, which is 10 rest 50 with 10 even, so it stays 10; n=30 and 5% give
    // 3150, 31 rest 50 with 31 odd, so it becomes 32.
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return whole;
}

namespace {

QString priceDigits(const QString& price) {
    const int dot = price.indexOf('.');
    // Only the first decimal is kept and the dot dropped: "12.56" gives "125" and then "0125";
    // "12" gives "120" and then "0120".
    QString digits = dot < 0 ? price + '0' : price.left(dot) + price.mid(dot + 1, 1);
    while (digits.size() < 4)
        digits.prepend('0');
    return digits;
}

QString codeWithBlank(const QString& code, int space) {
    if (space <= 0)
        return code;
    QString text = code;
    // With space 3, "ABCDEF" becomes "AB CDEF"; a position past the end appends the blank.
    text.insert(qMin<qsizetype>(space - 1, text.size()), ' ');
    return text;
}

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < QChar('0') || c > QChar('9'))
            return false;
    // An empty string counts as not all digits.
    return !text.isEmpty();
}

} // namespace

std::optional<ZebraJob> buildZebraJob(const ZebraTemplate& layout, const QString& code, const QString& price,
                                      int quantity, int compensation, int rowNumber, QString* error) {
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const QString prices = priceDigits(price);
    // Five or more digits means 1000 or more: "999.9" gives "9999" and passes, while "1000" gives
    // "10000" and is refused.
    if (prices.size() >= 5)
        return refuse(QStringLiteral("价格异常，单个价格不能 > 999 元。"));
    // Three prefix digits, up to seven code characters from index 3, and four price digits; a code
    // of three characters or fewer adds nothing in the middle.
    const QString digits = huoquqianliangweibianma(code) + code.mid(3, 7) + prices;
    // A check digit over anything but digits would mean nothing to a scanner.
    if (!allDigits(digits))
        return refuse(QStringLiteral("第：%1 行的条码“%2”含有非数字字符，无法打印。").arg(rowNumber).arg(digits));
    // The checks run in this order, so a row with a bad price and zero quantity reports the price.
    if (quantity <= 0)
        return refuse(QStringLiteral("打印数量不能为零。"));

    const int cols = layout.cols >= 1 ? layout.cols : 3;
    long long count = compensatedCount(quantity, compensation);
    // 10 labels at 5% stay 10, and with cols 3 this rounds to (10 + 2) / 3 * 3 = 12, that is 4
    // rows.
    count = (count + cols - 1) / cols * cols;

    ZebraJob job;
    job.barcode = digits + QString::number(MygetEAN(digits));
    job.codeText = codeWithBlank(code, layout.space);
    job.rows = static_cast<int>(count / cols);
    // %BH% is replaced first, then %TM%, then %QTY%; each line gets CR LF, including the last.
    for (QString line : layout.commands) {
        line.replace(QStringLiteral("%BH%"), job.codeText);
        line.replace(QStringLiteral("%TM%"), job.barcode);
        line.replace(QStringLiteral("%QTY%"), QString::number(job.rows));
        job.bytes += gbk::encode(line) + "\r\n";
    }
    return job;
}

} // namespace labels

#include "RawPrint.h"
#include "WorkstationSettings.h"

namespace labels {

QString zebraPort(const WorkstationSettings& settings) {
    const QString port = settings.value(QStringLiteral("Printers"), QStringLiteral("LPT1")).trimmed();
    // A blank or whitespace-only value falls back to /dev/lp0.
    return port.isEmpty() ? QStringLiteral("/dev/lp0") : port;
}

bool printZebraRow(const ZebraTemplate& layout, const QString& port, const QString& code, const QString& price,
                   int quantity, int compensation, int rowNumber, QString* error) {
    const std::optional<ZebraJob> job = buildZebraJob(layout, code, price, quantity, compensation, rowNumber, error);
    // The short-circuit sends nothing when the build fails; *error then holds the build's message.
    return job && rawprint::send(port, job->bytes, error);
}

} // namespace labels

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The Zebra label printer's job for one label row: the template codemob.mob with its three
// placeholders filled, sent as GBK lines ending in CR LF.
namespace labels {

// codemob.mob: lines beginning "//" are settings (name=value) and never sent; the others are
// printer commands holding %BH% (product code), %TM% (barcode digits) and %QTY% (printed rows).
struct ZebraTemplate {
    QStringList commands;
    int cols = 3;  // labels per printed row; "//cols" below 1 or not a number counts as 3
    int space = 0; // "//space": the position in the code where one blank goes; 0 for none

    static ZebraTemplate parse(const QStringList& lines);
    // Reads the GBK file; nothing (and the reason in *error) when it cannot be read.
    static std::optional<ZebraTemplate> load(const QString& path, QString* error = nullptr);
};

// The code digits of the first two characters: two capitals A-Z give
// (first - 'A') * 38 + (second - 'A' + 1) with at least three digits, anything else "000".
QString huoquqianliangweibianma(const QString& code);

// The check digit of a digit string: weights 3 and 1 alternating from the rightmost digit (3).
int MygetEAN(const QString& digits);

// n × (100 + percent) / 100 rounded to the nearest whole number, halves to even.
long long compensatedCount(long long n, int percent);

struct ZebraJob {
    QByteArray bytes;
    QString barcode;  // %TM%
    QString codeText; // %BH%
    int rows = 0;     // %QTY%
};

// The job for a row, or the message that refuses it in *error: a price of 1000 or more, a
// quantity of 0, or a barcode holding something other than digits (rowNumber names the row).
std::optional<ZebraJob> buildZebraJob(const ZebraTemplate& layout, const QString& code, const QString& price,
                                      int quantity, int compensation, int rowNumber, QString* error);

} // namespace labels

class WorkstationSettings;

namespace labels {

// The printer port LPT1: [Printers] LPT1 of omrane.ini, /dev/lp0 when unset.
QString zebraPort(const WorkstationSettings& settings);

// Builds the row's job and writes it to the port. Returns false with the message in *error.
bool printZebraRow(const ZebraTemplate& layout, const QString& port, const QString& code, const QString& price,
                   int quantity, int compensation, int rowNumber, QString* error);

} // namespace labels

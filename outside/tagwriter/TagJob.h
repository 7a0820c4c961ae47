#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The TSC label printer's jobs: one TSPL job per line of a label file (eight fields in double
// quotes, separated by commas), made from a layout whose lines hold a placeholder per field:
// %BH% code, %MC% name, %DL% class, %ZL% subclass, %QX% paint colour, %DD% plating colour,
// %XG% effect, %DJ% label price. Lines beginning "//" are remarks.
namespace tagwriter {

// The layout used when the office has none.
QStringList defaultLayout();
// tagwriter.lay of the office folder, or the default.
QString layoutPath();
QStringList loadLayout();

// The eight fields of a label line; nothing for a line that is not eight quoted fields.
std::optional<QStringList> parseLabelLine(const QString& line);

// The job of one label, GBK, each line ending in CR LF.
QByteArray labelJob(const QStringList& layout, const QStringList& fields);

// Sends one job per label line of the file to the printer ([Printers] TSC of omrane.ini).
// Returns false with the reason in *error (naming the file, the line or the printer).
bool printLabelFile(const QString& labelFile, const QStringList& layout, const QString& printer,
                    QString* error);

// What to do when no TSC printer is set: the settings file of this office (made when missing)
// and the lines to put into it.
QString missingPrinterText();

} // namespace tagwriter

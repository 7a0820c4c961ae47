#pragma once

#include <QString>

#include "ShownTable.h"

class QWidget;

namespace grid {

// Export of what a grid shows (ShownTable) to a file a user opens elsewhere. "Excel" writes an
// Office Open XML workbook (.xlsx); the old binary spreadsheet format is not written.
namespace gridexport {

enum class Format { Excel, Text, Csv, Html, Rtf };

// The save dialog's filter ("description|mask|..."): Excel, text, CSV, HTML, RTF in that order.
QString dialogFilter();
// The format of the dialog's chosen filter (1-based): 2 to 5 text, CSV, HTML, RTF; else Excel.
Format formatOfFilter(int filterIndex);
// ".xlsx", ".txt", ".csv", ".htm", ".rtf".
QString extension(Format format);
// The chosen name as it is written: a name without "." (in its file part) gets the format's
// extension.
QString fileName(const QString& chosen, Format format);

// Writes the table in the format, through a temporary file (a failed export leaves no half file
// and keeps an old one). Text: tab-separated lines; CSV: comma-separated, quoted where needed;
// both GBK-encoded as the office's other text files, titles first. HTML: one table, texts escaped,
// UTF-8. RTF: one table. Excel: one worksheet, titles in the first row, plain numbers as numbers
// shown with the grid's decimals. False with a developer's error when it could not be written.
bool write(const ShownTable& table, Format format, const QString& path, QString* error = nullptr);

// The export as a user runs it: the save dialog (through ui), the file written in the chosen
// format and opened with the desktop's program (ui::openFile). False when cancelled or not
// written (a message tells the user).
bool exportWithDialog(const ShownTable& table, QWidget* parent = nullptr);

} // namespace gridexport

} // namespace grid

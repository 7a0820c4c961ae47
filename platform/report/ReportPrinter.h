#pragma once

#include "PreparedReport.h"

#include <QString>

class QPrinter;
class QWidget;

namespace report {

// Prints prepared pages through QPrinter, each page on paper of its own size from the paper's
// corner, in the printer's copies and page range.
class ReportPrinter {
public:
    static bool print(const PreparedReport& report, QPrinter& printer, QString* error = nullptr);

    // The system print dialog first; false without printing when the user cancels it. Without a
    // printer (or with OMRANE_PRINT_TO_PDF set) it is printOrKeepPdf under the report's title.
    static bool printWithDialog(const PreparedReport& report, QWidget* parent, QString* error = nullptr);

    // Straight to the default printer. When the workstation has no printer, or the environment
    // variable OMRANE_PRINT_TO_PDF names a file, the pages go to a PDF file instead: that file,
    // else fallbackPdf, else print-<time>.pdf in the office's pdf folder. *printedTo
    // says where they went: the printer's name or the PDF file's path.
    static bool printToDefault(const PreparedReport& report, const QString& fallbackPdf = {},
                               QString* printedTo = nullptr, QString* error = nullptr);

    // printToDefault with the PDF named after the document in the office's pdf folder;
    // when there was no printer the user is told so and where the file is (*pdf: that path, else empty).
    static bool printOrKeepPdf(const PreparedReport& report, const QString& documentName, QWidget* parent,
                               QString* pdf = nullptr, QString* error = nullptr);

    // What the user is told when there is no printer.
    static QString noPrinterText(const QString& pdf);
};

} // namespace report

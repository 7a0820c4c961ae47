/*
 * Sends prepared pages to a QPrinter, which is either a real printer or a PDF file. print paints
 * the chosen page range page by page, and sets each page's own paper size before painting it.
 * printWithDialog puts the system dialog in front of print. printToDefault and printOrKeepPdf
 * choose their target through printTarget, which falls back to a PDF file when there is no default
 * printer or when the print-to-PDF environment variable is set. printOrKeepPdf also tells the user
 * where the file went, but only when the workstation has no printer.
 */
#include "ReportPrinter.h"

#include "PagePainter.h"

#include "AppFolder.h"
#include "Boxes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {
bool ReportPrinter::print(const PreparedReport& report, QPrinter& printer, QString* error) {
    if (report.pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("the report has no pages to print");
        return false;
    }
    // The range is 1-based and clamped to the report. With 5 pages, a dialog range of 3 to 9
    // prints pages 3 to 5. A from page with a to page of 0 prints from there to the end. A from
    // page of 0 prints every page.
    int first = 1, last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, report.pageCount());
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : last, first, report.pageCount());
    }
    // Full page with portrait orientation puts the painter's origin at the paper's corner. The
    // page's own size then carries its shape, so a landscape page is given by its width and height
    // rather than by turning.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    // The first page's size is set before begin, so the opening page gets it.
    printer.setPageSize(PagePainter::pageSize(report.pages.at(first - 1), QPageSize::FuzzyMatch));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error =
                QStringLiteral("无法在“%1”上打印。")
                    .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName());
        return false;
    }
    // Page units are scaled to printer pixels at the printer's resolution. The transform is reset
    // on each page so the scales do not compound.
    const double scale = PagePainter::unitScale(printer.resolution());
    for (int index = first - 1; index < last; ++index) {
        // Every page after the first sets its size before newPage, so a report with mixed page
        // sizes gives each page its own paper.
        if (index > first - 1) {
            printer.setPageSize(PagePainter::pageSize(report.pages.at(index), QPageSize::FuzzyMatch));
            if (!printer.newPage()) {
                // The painter is ended before the early return, so the print job is closed with
                // the pages painted so far.
                painter.end();
                if (error)
                    *error = QStringLiteral("打印机拒绝了第 %1 页。").arg(index + 1);
                return false;
            }
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        PagePainter::paint(painter, report.pages.at(index));
    }
    // Success depends on end, which finishes the job.
    return painter.end();
}

bool ReportPrinter::printWithDialog(const PreparedReport& report, QWidget* parent, QString* error) {
    // Without a printer the system dialog would offer only a file of its own choosing; the pages
    // go to the office's pdf folder instead, and the user is told where.
    if (!qEnvironmentVariableIsEmpty("OMRANE_PRINT_TO_PDF") || QPrinterInfo::defaultPrinter().isNull())
        return printOrKeepPdf(report, report.title, parent, nullptr, error);
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // The range limits are 1 to the page count, and at least 1, so an empty report still opens the
    // dialog; print then returns its "no pages" error.
    dialog.setMinMax(1, std::max(1, report.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(report, printer, error);
}

namespace {

// The default printer, or the PDF file the pages go to in its place (and whether the
// workstation simply has no printer, as against a PDF asked for).
struct PrintTarget {
    QString printerName;
    QString pdf;
    bool noPrinter = false;
};

// A set print-to-PDF variable wins over any printer and names the PDF file. noPrinter is true only
// when the variable is empty and no default printer exists, so a forced PDF never triggers the "no
// printer" message.
PrintTarget printTarget(const QString& fallbackPdf) {
    PrintTarget target;
    const QString forced = qEnvironmentVariable("OMRANE_PRINT_TO_PDF");
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (forced.isEmpty() && !defaultPrinter.isNull()) {
        target.printerName = defaultPrinter.printerName();
        return target;
    }
    target.noPrinter = forced.isEmpty();
    target.pdf = !forced.isEmpty() ? forced : fallbackPdf;
    // When both the variable and fallbackPdf are empty, the path comes from AppFolder::pdfPathFor
    // for the name "print".
    if (target.pdf.isEmpty())
        target.pdf = AppFolder::pdfPathFor(QStringLiteral("print"));
    // The path is made absolute against the working directory and its folder is created, so the
    // PDF printer has a place to write.
    target.pdf = QFileInfo(target.pdf).absoluteFilePath();
    QDir().mkpath(QFileInfo(target.pdf).absolutePath());
    return target;
}

bool printTo(const PreparedReport& report, const PrintTarget& target, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    // An empty printer name means PDF output to target.pdf. Otherwise the named printer is used
    // with its default settings and every page.
    if (target.printerName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target.pdf);
    } else {
        printer.setPrinterName(target.printerName);
    }
    return ReportPrinter::print(report, printer, error);
}

} // namespace

bool ReportPrinter::printToDefault(const PreparedReport& report, const QString& fallbackPdf,
                                   QString* printedTo, QString* error) {
    const PrintTarget target = printTarget(fallbackPdf);
    // printedTo is filled before printing, so it names the target even when printing then fails.
    if (printedTo)
        *printedTo = target.printerName.isEmpty() ? target.pdf : target.printerName;
    return printTo(report, target, error);
}

bool ReportPrinter::printOrKeepPdf(const PreparedReport& report, const QString& documentName, QWidget* parent,
                                   QString* pdf, QString* error) {
    // The document's name gives the fallback PDF path; a set print-to-PDF variable still overrides
    // it.
    const PrintTarget target = printTarget(AppFolder::pdfPathFor(documentName));
    if (pdf)
        *pdf = target.pdf;
    if (!printTo(report, target, error))
        return false;
    // The message is shown only after a successful print, and only when there was no printer at
    // all.
    if (target.noPrinter)
        ui::information(noPrinterText(target.pdf), QStringLiteral("提示"), parent);
    return true;
}

QString ReportPrinter::noPrinterText(const QString& pdf) {
    return QStringLiteral("这台电脑没有安装打印机，打印内容已存为 PDF 文件：\n%1")
        .arg(QDir::toNativeSeparators(pdf));
}

} // namespace report

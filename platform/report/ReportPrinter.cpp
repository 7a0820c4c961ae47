#include "ReportPrinter.h"

#include "PagePainter.h"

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
    int first = 1, last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage(), 1, report.pageCount());
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() : last, first, report.pageCount());
    }
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(PagePainter::pageSize(report.pages.at(first - 1), QPageSize::FuzzyMatch));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error =
                QStringLiteral("无法在“%1”上打印。")
                    .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName());
        return false;
    }
    const double scale = PagePainter::unitScale(printer.resolution());
    for (int index = first - 1; index < last; ++index) {
        if (index > first - 1) {
            printer.setPageSize(PagePainter::pageSize(report.pages.at(index), QPageSize::FuzzyMatch));
            if (!printer.newPage()) {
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
    return painter.end();
}

bool ReportPrinter::printWithDialog(const PreparedReport& report, QWidget* parent, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, report.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(report, printer, error);
}

bool ReportPrinter::printToDefault(const PreparedReport& report, const QString& fallbackPdf,
                                   QString* printedTo, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    const QString forced = qEnvironmentVariable("OMRANE_PRINT_TO_PDF");
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (!forced.isEmpty() || defaultPrinter.isNull()) {
        QString path = !forced.isEmpty() ? forced : fallbackPdf;
        if (path.isEmpty())
            path = QDir::temp().filePath(
                QStringLiteral("print-%1.pdf")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (printedTo)
            *printedTo = QFileInfo(path).absoluteFilePath();
    } else {
        printer.setPrinterName(defaultPrinter.printerName());
        if (printedTo)
            *printedTo = defaultPrinter.printerName();
    }
    return print(report, printer, error);
}

} // namespace report

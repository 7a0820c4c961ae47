/*
 * Writes a prepared report to a PDF through QPdfWriter at 600 dpi with no margins. Each page gets
 * its own paper size: the first is set before the painter begins, since beginning opens the first
 * page, and later ones are set just before newPage. The painter is scaled from page units to
 * device units for each page, and success is judged from the file left on disk.
 */
#include "PdfExport.h"

#include "PagePainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace report {

bool PdfExport::write(const PreparedReport& report, const QString& path, QString* error) {
    QPdfWriter writer(path);
    // unitScale(600) is 600 / 96 = 6.25 device units per page unit.
    writer.setResolution(600);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Omrane"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!report.pages.isEmpty())
        writer.setPageSize(PagePainter::pageSize(report.pages.first(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("无法写入 PDF 文件“%1”。").arg(path);
        return false;
    }
    const double scale = PagePainter::unitScale(writer.resolution());
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages.at(i);
        if (i > 0) {
            // The size must be set before newPage so that the new page takes it.
            writer.setPageSize(PagePainter::pageSize(page, QPageSize::ExactMatch));
            writer.newPage();
        }
        // Reset so that the scale is not multiplied again for each page.
        painter.resetTransform();
        painter.scale(scale, scale);
        PagePainter::paint(painter, page);
    }
    painter.end();
    // A missing or zero-byte file after end counts as failure, even though begin succeeded.
    if (!QFileInfo(path).exists() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("无法写入 PDF 文件“%1”。").arg(path);
        return false;
    }
    return true;
}

} // namespace report

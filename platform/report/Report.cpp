/*
 * Drives one report from template to output. Load and save go through the template reader and
 * writer. Prepare renders the template, with the report's datasets, functions and host variables,
 * into prepared_. Preview, print and export all work on that prepared_ copy, so prepare has to run
 * before any of them shows anything. Page setup in the preview writes paper size, orientation and
 * margins into every report page of the template and prepares again. Export picks a writer by
 * Format, and formatForFile derives a Format from a file extension.
 */
#include "Report.h"

#include "HtmlExport.h"
#include "PdfExport.h"
#include "PreviewWindow.h"
#include "ReportPrinter.h"
#include "ReportRenderer.h"
#include "RtfExport.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"
#include "TextExport.h"
#include "XlsxExport.h"

#include <QFileInfo>

namespace report {

bool Report::load(const QString& path, QString* error) {
    // template_ is replaced only when the reader returns a template; on failure the current
    // template stays as it was.
    auto loaded = TemplateReader::readFile(path, error);
    if (!loaded)
        return false;
    template_ = *loaded;
    return true;
}

bool Report::save(const QString& path, QString* error) const {
    return TemplateWriter::writeFile(template_, path, error);
}

const PreparedReport& Report::prepare() {
    // A new renderer on each call. The host variables are copied into it before render, so a
    // variable set after prepare takes effect only at the next prepare.
    ReportRenderer renderer(template_, dataSets_, &functions_);
    for (auto it = variables_.constBegin(); it != variables_.constEnd(); ++it)
        renderer.setVariable(it.key(), it.value());
    prepared_ = renderer.render();
    return prepared_;
}

void Report::applyPageLayout(const QPageLayout& layout) {
    // Size and margins are both taken in millimetres. Landscape swaps the size: an A4 sheet of 210
    // × 297 mm in landscape is written as PaperWidth 297 and PaperHeight 210.
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    for (TemplateNode* page : template_.reportPages()) {
        page->setNumber(QStringLiteral("PaperWidth"), landscape ? size.height() : size.width());
        page->setNumber(QStringLiteral("PaperHeight"), landscape ? size.width() : size.height());
        page->setAttribute(QStringLiteral("Orientation"),
                           landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
        page->setNumber(QStringLiteral("LeftMargin"), margins.left());
        page->setNumber(QStringLiteral("RightMargin"), margins.right());
        page->setNumber(QStringLiteral("TopMargin"), margins.top());
        page->setNumber(QStringLiteral("BottomMargin"), margins.bottom());
    }
}

int Report::showPreview(QWidget* parent) {
    // The window gets prepared_ as it stands now. Its page setup runs applyPageLayout and then
    // prepare on this report, so the template keeps the new layout after the preview closes. The
    // lambda captures this and is only used while exec runs. The return value is the dialog's exec
    // result.
    PreviewWindow window(prepared_, parent);
    window.setReprepare([this](const QPageLayout& layout) -> std::optional<PreparedReport> {
        applyPageLayout(layout);
        return prepare();
    });
    return window.exec();
}

bool Report::print(QWidget* parent, QString* error) const {
    return ReportPrinter::printWithDialog(prepared_, parent, error);
}

bool Report::printToDefault(const QString& fallbackPdf, QString* printedTo, QString* error) const {
    return ReportPrinter::printToDefault(prepared_, fallbackPdf, printedTo, error);
}

bool Report::printOrKeepPdf(const QString& documentName, QWidget* parent, QString* pdf,
                            QString* error) const {
    return ReportPrinter::printOrKeepPdf(prepared_, documentName, parent, pdf, error);
}

bool Report::exportTo(Format format, const QString& path, QString* error) const {
    return exportReport(prepared_, format, path, error);
}

bool Report::exportReport(const PreparedReport& prepared, Format format, const QString& path,
                          QString* error) {
    // The switch has one case for each Format. The final false is reached only for a value outside
    // the enum.
    switch (format) {
    case Format::Pdf:
        return PdfExport::write(prepared, path, error);
    case Format::Html:
        return HtmlExport::write(prepared, path, error);
    case Format::Xlsx:
        return XlsxExport::write(prepared, path, error);
    case Format::Rtf:
        return RtfExport::write(prepared, path, error);
    case Format::Text:
        return TextExport::write(prepared, path, error);
    }
    return false;
}

Report::Format Report::formatForFile(const QString& path) {
    // Only the text after the last dot counts, in any letter case. "report.HTML" gives Html;
    // "data.tar.gz" or a name without an extension gives Pdf.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return Format::Html;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("rtf"))
        return Format::Rtf;
    if (suffix == QLatin1String("txt"))
        return Format::Text;
    return Format::Pdf;
}

} // namespace report

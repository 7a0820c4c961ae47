#pragma once

#include "DataSetList.h"
#include "FunctionRegistry.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QPageLayout>
#include <QString>
#include <QVariant>

class QWidget;

namespace report {

// One report as the host drives it: a template, the datasets and functions it may use, and
// the prepared pages once prepared.
//
//     report::Report report;
//     report.load(path, &error);
//     report.dataSets().addModel("视图", model);
//     report.dataSets().setEnabled("视图2", false);
//     report.functions().add("getfirstint", ...);
//     report.prepare();
//     report.exportTo(report::Report::Format::Pdf, file, &error);
class Report {
public:
    enum class Format { Pdf, Html, Xlsx, Rtf, Text };

    bool load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;
    void setReportTemplate(const ReportTemplate& report) { template_ = report; }
    const ReportTemplate& reportTemplate() const { return template_; }
    ReportTemplate& reportTemplate() { return template_; }

    DataSetList& dataSets() { return dataSets_; }
    const DataSetList& dataSets() const { return dataSets_; }
    FunctionRegistry& functions() { return functions_; }
    void setVariable(const QString& name, const QVariant& value) { variables_.insert(name, value); }

    // Renders the template into pages; the result stays until the next prepare.
    const PreparedReport& prepare();
    const PreparedReport& prepared() const { return prepared_; }
    void setPrepared(const PreparedReport& prepared) { prepared_ = prepared; }

    // Paper size, orientation and margins of every report page, as the page setup dialog gives
    // them; takes effect at the next prepare.
    void applyPageLayout(const QPageLayout& layout);

    // The modal preview of the prepared pages (page setup in it prepares again).
    int showPreview(QWidget* parent = nullptr);
    // The system print dialog, then the printer; false when cancelled or failed.
    bool print(QWidget* parent = nullptr, QString* error = nullptr) const;
    // Straight to the default printer, or to a PDF file when there is none (see ReportPrinter).
    bool printToDefault(const QString& fallbackPdf = {}, QString* printedTo = nullptr,
                        QString* error = nullptr) const;
    // The same, the PDF named after the document, and the user told when there is no printer.
    bool printOrKeepPdf(const QString& documentName, QWidget* parent = nullptr, QString* pdf = nullptr,
                        QString* error = nullptr) const;

    bool exportTo(Format format, const QString& path, QString* error = nullptr) const;
    static bool exportReport(const PreparedReport& prepared, Format format, const QString& path,
                             QString* error = nullptr);
    // The format of a file name's extension (.pdf .htm .html .xlsx .rtf .txt); Pdf when unknown.
    static Format formatForFile(const QString& path);

private:
    ReportTemplate template_ = ReportTemplate::createEmpty();
    DataSetList dataSets_;
    FunctionRegistry functions_;
    QHash<QString, QVariant> variables_;
    PreparedReport prepared_;
};

} // namespace report

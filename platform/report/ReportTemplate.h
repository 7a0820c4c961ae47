#pragma once

#include "TemplateNode.h"

#include <QList>

namespace report {

// A report template: the TfrxReport element with its data, dialog and report pages. Report pages
// hold bands, bands hold the drawn objects. The class names are those of the .fr3 format.
class ReportTemplate {
public:
    ReportTemplate();
    explicit ReportTemplate(const TemplateNode& root) : root_(root) {}

    // A new template as the designer starts one: one A4 portrait page with 10 mm margins.
    static ReportTemplate createEmpty();
    // A report page node with the given paper (mm) and margins (mm).
    static TemplateNode makePage(const QString& name, double paperWidth, double paperHeight, double margin);

    const TemplateNode& root() const { return root_; }
    TemplateNode& root() { return root_; }

    // The TfrxReportPage elements, in print order (dialog and data pages are not among them).
    QList<const TemplateNode*> reportPages() const;
    QList<TemplateNode*> reportPages();

    // The report's own name (ReportOptions.Name).
    QString reportName() const;
    // A Name no element of the template has yet: stem followed by the next free number
    // ("Memo12").
    QString unusedName(const QString& stem) const;

    static bool isBand(const TemplateNode& node);
    static bool isReportPage(const TemplateNode& node);

    bool operator==(const ReportTemplate& other) const = default;

private:
    TemplateNode root_;
};

} // namespace report

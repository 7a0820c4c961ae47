/*
 * Builds and queries a template whose root is a single TfrxReport node. createEmpty adds one page
 * made by makePage under a fresh root. reportPages filters the root's direct children with
 * isReportPage and returns pointers into the root's child list, so those pointers last only until
 * that list changes. unusedName walks the whole tree to find the next free numbered Name. isBand
 * and isReportPage classify a node by its class name alone.
 */
#include "ReportTemplate.h"

#include <functional>

namespace report {

// The default root carries only a Version attribute and has no pages; createEmpty is what adds the
// first page.
ReportTemplate::ReportTemplate() : root_(QStringLiteral("TfrxReport")) {
    root_.setAttribute(QStringLiteral("Version"), QStringLiteral("4.0"));
}

ReportTemplate ReportTemplate::createEmpty() {
    ReportTemplate result;
    // 210 × 297 mm, with a 10 mm margin on all four sides.
    result.root().appendChild(makePage(QStringLiteral("Page1"), 210, 297, 10));
    return result;
}

TemplateNode ReportTemplate::makePage(const QString& name, double paperWidth, double paperHeight,
                                      double margin) {
    TemplateNode page(QStringLiteral("TfrxReportPage"));
    page.setAttribute(QStringLiteral("Name"), name);
    // Numbers are stored as text attributes, formatted by displayformat::plainNumber through
    // setNumber.
    page.setNumber(QStringLiteral("PaperWidth"), paperWidth);
    page.setNumber(QStringLiteral("PaperHeight"), paperHeight);
    page.setAttribute(QStringLiteral("PaperSize"), QStringLiteral("9"));
    page.setNumber(QStringLiteral("LeftMargin"), margin);
    page.setNumber(QStringLiteral("RightMargin"), margin);
    page.setNumber(QStringLiteral("TopMargin"), margin);
    page.setNumber(QStringLiteral("BottomMargin"), margin);
    return page;
}

// Only direct children of the root are looked at, so a report page nested deeper is not returned;
// the order is the children's order.
QList<const TemplateNode*> ReportTemplate::reportPages() const {
    QList<const TemplateNode*> pages;
    for (const auto& child : root_.children())
        if (isReportPage(child))
            pages.append(&child);
    return pages;
}

// Appending, inserting or removing children of the root can leave these pointers dangling.
QList<TemplateNode*> ReportTemplate::reportPages() {
    QList<TemplateNode*> pages;
    for (auto& child : root_.children())
        if (isReportPage(child))
            pages.append(&child);
    return pages;
}

QString ReportTemplate::reportName() const {
    return root_.attribute(QStringLiteral("ReportOptions.Name"));
}

// Example: with Memo3 and Memo12 in the tree, stem "Memo" gives highest 12 and returns "Memo13";
// with no match it returns "Memo1". A name such as "MemoTitle" fails toInt and is ignored. A
// negative suffix cannot lower highest below 0.
QString ReportTemplate::unusedName(const QString& stem) const {
    int highest = 0;
    // The lambda is held in a std::function so that it can call itself for each child.
    std::function<void(const TemplateNode&)> visit = [&](const TemplateNode& node) {
        const QString name = node.name();
        if (name.startsWith(stem)) {
            bool ok = false;
            const int number = name.mid(stem.size()).toInt(&ok);
            if (ok)
                highest = std::max(highest, number);
        }
        for (const auto& child : node.children())
            visit(child);
    };
    visit(root_);
    return stem + QString::number(highest + 1);
}

bool ReportTemplate::isBand(const TemplateNode& node) {
    static const QStringList bands = {
        QStringLiteral("TfrxReportTitle"),   QStringLiteral("TfrxReportSummary"),
        QStringLiteral("TfrxPageHeader"),    QStringLiteral("TfrxPageFooter"),
        QStringLiteral("TfrxMasterData"),    QStringLiteral("TfrxDetailData"),
        QStringLiteral("TfrxSubdetailData"), QStringLiteral("TfrxGroupHeader"),
        QStringLiteral("TfrxGroupFooter"),   QStringLiteral("TfrxColumnHeader"),
        QStringLiteral("TfrxColumnFooter"),  QStringLiteral("TfrxHeader"),
        QStringLiteral("TfrxFooter"),        QStringLiteral("TfrxChild"),
        QStringLiteral("TfrxOverlay")};
    // Band status needs an exact class-name match against these fifteen names.
    return bands.contains(node.className());
}

bool ReportTemplate::isReportPage(const TemplateNode& node) {
    return node.className() == QLatin1String("TfrxReportPage");
}

} // namespace report

/*
 * Builders for writing report templates and table data in test code. node creates an element with
 * its Name and the caller's extra properties. band and memo add geometry on top of node.
 * withChildren and withPage nest finished nodes, and table fills a data source one row at a time.
 * Nodes come back by value, so a tree is built bottom-up and each result is passed to the next
 * helper.
 */
#pragma once

#include "ReportTemplate.h"
#include "TableDataSource.h"

#include <initializer_list>
#include <memory>

#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Small helpers the report tests use to write templates in code, the way the designer would
// save them.
namespace testtemplate {

using report::TemplateNode;

// Name is set before the caller's pairs, so it leads the attribute order, which the round-trip
// test relies on.
inline TemplateNode node(const QString& className, const QString& name,
                         std::initializer_list<std::pair<const char*, QString>> properties = {}) {
    TemplateNode result(className);
    result.setAttribute("Name", name);
    for (const auto& property : properties)
        result.setAttribute(property.first, property.second);
    return result;
}

inline TemplateNode band(const QString& className, const QString& name, double top, double height,
                         std::initializer_list<std::pair<const char*, QString>> properties = {}) {
    TemplateNode result = node(className, name, properties);
    // Every band sits at left 0 with the same fixed width; only top and height come from the
    // caller.
    result.setGeometry(0, top, 718, height);
    return result;
}

inline TemplateNode memo(const QString& name, double left, double top, double width, double height,
                         const QString& text,
                         std::initializer_list<std::pair<const char*, QString>> properties = {}) {
    TemplateNode result = node("TfrxMemoView", name, properties);
    result.setGeometry(left, top, width, height);
    // Font defaults are added only when the caller's pairs left them out, so a test can override
    // either one; Text is set last and replaces any Text given in properties.
    if (!result.hasAttribute("Font.Name"))
        result.setAttribute("Font.Name", "宋体");
    if (!result.hasAttribute("Font.Height"))
        result.setAttribute("Font.Height", "-13");
    result.setAttribute("Text", text);
    return result;
}

// The parent is taken by value and returned, so the caller's node is untouched and the call can be
// nested straight into another helper.
inline TemplateNode withChildren(TemplateNode parent, const QList<TemplateNode>& children) {
    for (const auto& child : children)
        parent.appendChild(child);
    return parent;
}

inline report::ReportTemplate withPage(const QList<TemplateNode>& bands) {
    report::ReportTemplate result;
    // All bands go onto one page with paper 210 by 297 and margin 10, the same values the designer
    // test expects for a new template.
    TemplateNode page = report::ReportTemplate::makePage("Page1", 210, 297, 10);
    for (const auto& item : bands)
        page.appendChild(item);
    result.root().appendChild(page);
    return result;
}

inline std::shared_ptr<report::TableDataSource> table(const QStringList& fields,
                                                      const QList<QVariantList>& rows) {
    // Rows are appended in the given order; each row's values line up with fields by position.
    auto result = std::make_shared<report::TableDataSource>(fields);
    for (const auto& row : rows)
        result->appendRow(row);
    return result;
}

} // namespace testtemplate

/*
 * Shows the designer document as a tree: a root item, one item per page with dialog pages marked,
 * the page's bands and drawn objects under it, and their drawn objects under those. The tree
 * rebuilds itself whenever the document signals a change or a page change. Clicking an item makes
 * its page current and selects the object it names.
 */
#include "ReportTree.h"

#include "DesignerDocument.h"

namespace report {

ReportTree::ReportTree(DesignerDocument* document, QWidget* parent)
    : QTreeWidget(parent), document_(document) {
    setHeaderHidden(true);
    connect(document, &DesignerDocument::changed, this, &ReportTree::reload);
    connect(document, &DesignerDocument::pageChanged, this, &ReportTree::reload);
    connect(this, &QTreeWidget::itemClicked, this, &ReportTree::chosen);
    reload();
}

void ReportTree::reload() {
    // While set, chosen ignores clicks, so nothing is selected while the items are being removed
    // and rebuilt.
    loading_ = true;
    clear();
    auto* root = new QTreeWidgetItem(this, {tr("报表")});
    const auto pages = document_->pages();
    for (int index = 0; index < pages.size(); ++index) {
        const TemplateNode& page = *pages.at(index);
        QString title = page.name();
        if (document_->isDialogPage(page))
            title = tr("%1 (对话框，打印时不显示)").arg(title);
        auto* pageItem = new QTreeWidgetItem(root, {title});
        // Each item stores its page's index under UserRole, and below page level the object's name
        // under UserRole + 1. The root stores neither, so clicking it does nothing.
        pageItem->setData(0, Qt::UserRole, index);
        for (const auto& child : page.children()) {
            // Only bands and drawn objects are listed under a page, and only drawn objects one
            // level below them; other children are skipped.
            if (!ReportTemplate::isBand(child) && !DesignerDocument::isDrawnObject(child))
                continue;
            auto* item = new QTreeWidgetItem(pageItem, {child.name()});
            item->setData(0, Qt::UserRole, index);
            item->setData(0, Qt::UserRole + 1, child.name());
            for (const auto& object : child.children())
                if (DesignerDocument::isDrawnObject(object)) {
                    auto* objectItem = new QTreeWidgetItem(item, {object.name()});
                    objectItem->setData(0, Qt::UserRole, index);
                    objectItem->setData(0, Qt::UserRole + 1, object.name());
                }
        }
    }
    expandAll();
    loading_ = false;
}

void ReportTree::chosen(QTreeWidgetItem* item) {
    if (loading_ || !item || !item->data(0, Qt::UserRole).isValid())
        return;
    document_->setCurrentPageIndex(item->data(0, Qt::UserRole).toInt());
    const QString name = item->data(0, Qt::UserRole + 1).toString();
    // A page item carries no name, so clicking it clears the selection.
    document_->select(name.isEmpty() ? QStringList() : QStringList{name});
}

} // namespace report

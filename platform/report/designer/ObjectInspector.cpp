/*
 * Shows the properties of the selected object, or of the current page when nothing is selected, in
 * a two-column table and sends edits to the document. reload rebuilds the table on every
 * selection, change and page signal from the document. While it runs, loading_ is raised so the
 * cellChanged signals caused by its own setItem calls are ignored. cellEdited turns a completed
 * row into one setProperty call and then reloads, which also puts back a value the document
 * refused.
 */
#include "ObjectInspector.h"

#include "Boxes.h"
#include "DesignerDocument.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

ObjectInspector::ObjectInspector(DesignerDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    objects_ = new QComboBox(this);
    objects_->setEditable(false);
    table_ = new QTableWidget(0, 2, this);
    table_->setHorizontalHeaderLabels({tr("属性"), tr("值")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    layout->addWidget(objects_);
    layout->addWidget(table_);
    connect(table_, &QTableWidget::cellChanged, this, &ObjectInspector::cellEdited);
    connect(document, &DesignerDocument::selectionChanged, this, &ObjectInspector::reload);
    connect(document, &DesignerDocument::changed, this, &ObjectInspector::reload);
    connect(document, &DesignerDocument::pageChanged, this, &ObjectInspector::reload);
    reload();
}

void ObjectInspector::reload() {
    loading_ = true;
    const QStringList& selection = document_->selection();
    // subject_ stays empty both for the page and for a multiple selection; cellEdited checks the
    // selection size to tell the two apart.
    subject_ = selection.size() == 1 ? selection.first() : QString();
    // Several objects at once are changed with the toolbars, not here.
    const TemplateNode* node = selection.size() > 1 ? nullptr
                               : subject_.isEmpty() ? document_->currentPage()
                                                    : document_->find(subject_);
    objects_->clear();
    table_->setRowCount(0);
    if (selection.size() > 1)
        objects_->addItem(tr("选中 %1 个对象").arg(selection.size()));
    if (node) {
        objects_->addItem(QStringLiteral("%1: %2").arg(node->name(), node->className()));
        const auto& attributes = node->attributes();
        // One row past the attributes is left blank, so a new property can be typed there.
        table_->setRowCount(int(attributes.size()) + 1);
        for (int row = 0; row < attributes.size(); ++row) {
            auto* key = new QTableWidgetItem(attributes.at(row).first);
            // Names of existing properties are read-only, so only the blank row's name can be
            // typed.
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            table_->setItem(row, 0, key);
            table_->setItem(row, 1, new QTableWidgetItem(attributes.at(row).second));
        }
        table_->setItem(int(attributes.size()), 0, new QTableWidgetItem);
        table_->setItem(int(attributes.size()), 1, new QTableWidgetItem);
    }
    loading_ = false;
}

void ObjectInspector::cellEdited(int row, int column) {
    if (loading_)
        return;
    const QTableWidgetItem* key = table_->item(row, 0);
    const QTableWidgetItem* value = table_->item(row, 1);
    // A row counts only once its name is not blank. Typing the name in the blank row first does
    // nothing until a value is filled in. A multiple selection is never edited here.
    if (!key || !value || key->text().trimmed().isEmpty() || (column == 0 && value->text().isEmpty()) ||
        document_->selection().size() > 1)
        return;
    const QString name = subject_.isEmpty() && document_->currentPage() ? QString() : subject_;
    // The warning is shown only when a Name change is refused, since that is where the document
    // applies its naming rules.
    if (!document_->setProperty(name, key->text().trimmed(), value->text()) &&
        key->text() == QLatin1String("Name"))
        ui::warning(tr("\"%1\" 不能作为对象名：名称须以字母开头、只含字母数字和下划线，且在报表中唯一。")
                        .arg(value->text()));
    // The reload is queued so the table is not cleared while it is still delivering this
    // cellChanged signal. The reload also puts back the old text when setProperty refused the
    // edit.
    QMetaObject::invokeMethod(this, &ObjectInspector::reload, Qt::QueuedConnection);
}

} // namespace report

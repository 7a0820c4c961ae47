#include "ObjectInspector.h"

#include "Boxes.h"
#include "DesignerDocument.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

ObjectInspector::ObjectInspector(DesignerDocument* document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_objects = new QComboBox(this);
    m_objects->setEditable(false);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_objects);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::cellChanged, this, &ObjectInspector::cellEdited);
    connect(document, &DesignerDocument::selectionChanged, this, &ObjectInspector::reload);
    connect(document, &DesignerDocument::changed, this, &ObjectInspector::reload);
    connect(document, &DesignerDocument::pageChanged, this, &ObjectInspector::reload);
    reload();
}

void ObjectInspector::reload() {
    m_loading = true;
    const QStringList& selection = m_document->selection();
    m_subject = selection.size() == 1 ? selection.first() : QString();
    // Several objects at once are changed with the toolbars, not here.
    const TemplateNode* node = selection.size() > 1  ? nullptr
                               : m_subject.isEmpty() ? m_document->currentPage()
                                                     : m_document->find(m_subject);
    m_objects->clear();
    m_table->setRowCount(0);
    if (selection.size() > 1)
        m_objects->addItem(tr("选中 %1 个对象").arg(selection.size()));
    if (node) {
        m_objects->addItem(QStringLiteral("%1: %2").arg(node->name(), node->className()));
        const auto& attributes = node->attributes();
        m_table->setRowCount(int(attributes.size()) + 1);
        for (int row = 0; row < attributes.size(); ++row) {
            auto* key = new QTableWidgetItem(attributes.at(row).first);
            key->setFlags(key->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(row, 0, key);
            m_table->setItem(row, 1, new QTableWidgetItem(attributes.at(row).second));
        }
        m_table->setItem(int(attributes.size()), 0, new QTableWidgetItem);
        m_table->setItem(int(attributes.size()), 1, new QTableWidgetItem);
    }
    m_loading = false;
}

void ObjectInspector::cellEdited(int row, int column) {
    if (m_loading)
        return;
    const QTableWidgetItem* key = m_table->item(row, 0);
    const QTableWidgetItem* value = m_table->item(row, 1);
    if (!key || !value || key->text().trimmed().isEmpty() || (column == 0 && value->text().isEmpty()) ||
        m_document->selection().size() > 1)
        return;
    const QString name = m_subject.isEmpty() && m_document->currentPage() ? QString() : m_subject;
    if (!m_document->setProperty(name, key->text().trimmed(), value->text()) &&
        key->text() == QLatin1String("Name"))
        ui::warning(tr("\"%1\" 不能作为对象名：名称须以字母开头、只含字母数字和下划线，且在报表中唯一。")
                        .arg(value->text()));
    QMetaObject::invokeMethod(this, &ObjectInspector::reload, Qt::QueuedConnection);
}

} // namespace report

#pragma once

#include <QTreeWidget>

namespace report {

class DesignerDocument;

// The report's pages (dialog pages marked as such), their bands and objects. Choosing an entry
// shows its page and selects it.
class ReportTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportTree(DesignerDocument* document, QWidget* parent = nullptr);

    void reload();

private:
    void chosen(QTreeWidgetItem* item);

    DesignerDocument* document_;
    bool loading_ = false;
};

} // namespace report

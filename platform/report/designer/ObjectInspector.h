#pragma once

#include <QWidget>

class QComboBox;
class QTableWidget;

namespace report {

class DesignerDocument;

// The properties of the selected object (or of the page when nothing is selected), as the
// template holds them; a changed value is one undoable change. A new property is added by
// typing its name and value in the last, empty row.
class ObjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit ObjectInspector(DesignerDocument* document, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // The object shown, or empty for the page.
    const QString& subject() const { return subject_; }

private:
    void reload();
    void cellEdited(int row, int column);

    DesignerDocument* document_;
    QComboBox* objects_ = nullptr;
    QTableWidget* table_ = nullptr;
    QString subject_;
    bool loading_ = false;
};

} // namespace report

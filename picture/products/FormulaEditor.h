// 编辑成本公式 (the cost formula editor).
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QLineEdit;

namespace picture {

class CostStore;

// The cost formula editor "编辑成本公式": the four formulas as stored when it opens, checked
// before they are stored. What is stored takes effect when the settings are loaded again.
class FormulaEditor : public QDialog {
    Q_OBJECT
public:
    explicit FormulaEditor(CostStore& store, QWidget* parent = nullptr);

    // The warning for the first formula that names a value it may not use (a formula using its
    // own result would never end); nothing when all four may be stored.
    static std::optional<QString> check(const QStringList& formulas);

    QStringList formulas() const;
    // "保存": checks, asks, stores; true when the formulas were stored (the dialog then closes).
    bool save();

private:
    CostStore& store_;
    // The formula rows as stored when the editor opened (or read again after a refused save).
    QStringList shownRows_;
    QLineEdit* fields_[4];
};

} // namespace picture

#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QLineEdit;
class QKeyEvent;

namespace grid {
class DataGrid;
}

namespace picture {

class CatalogueMainWindow;
class CostCommands;

// The small handlers of the main window's fields that no page owns: the key filters of the number
// fields, the keyboard path through a new part or process line, the live barcode price of the
// added value, the cost fields' hints, the part code field's length and new-record question, the
// zoom of the two BOM grids, the product list's drops, the queries closed with their page and the
// button "流程单".
class FieldHandlers : public QObject {
    Q_OBJECT
public:
    FieldHandlers(CatalogueMainWindow& form, CostCommands* costs);

    // Key filters: true when the key is swallowed.
    static bool swallowsNonIntegerKey(const QKeyEvent* key); // digits, "-", backspace
    static bool swallowsNonDecimalKey(const QKeyEvent* key); // digits, "-", ".", backspace
    // The part code: false when the key is refused.
    bool acceptsPartCodeKey(const QKeyEvent* key);
    void addedValueChanged();
    // The code field entered: a product without a date gets today and the user as its keeper.
    void productCodeEntered();
    // Enter in the new part and process line fields: true when the key was used.
    bool lineFieldEnter(QObject* field);
    // The hints of the cost fields in the status line.
    void showTotalCostHint();
    void showBarcodePriceHint();
    void costFieldExit();
    // A page was left for the page at newIndex: its queries close.
    void pageHidden(int oldIndex, int newIndex);
    // Zooms the part-line or process-line grid, or brings it back.
    void zoomGrid(grid::DataGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const char* name, int kind);
    void watch(const char* name);
    void dropDownProcesses();

    CatalogueMainWindow& form_;
    QPointer<CostCommands> costs_;
    int shownPage_ = -1;
    // The process list was dropped down for the part line's process field.
    bool processForPartLine_ = false;
};

inline const QString ProductsStatusText =
    QStringLiteral("按F2键可以新建一产品档案，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。");
inline const QString WorkingTimeHintText = QStringLiteral("工时仅供参考，不与工价相乘");

inline const QString PartCodeTooLongText = QStringLiteral("不能多于18个！");
inline const QString NewPartQuestionText =
    QStringLiteral("您要建一个新的物料主档吗，推荐按 F2 键来新建，这样能自动添加日期和初始化一些数据。");

void setUpFieldHandlers(CatalogueMainWindow& form, CostCommands* costs);

} // namespace picture

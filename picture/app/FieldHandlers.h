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

class TForm1;
class CostCommands;

// The small handlers of the main window's fields that no page owns: the key filters of the number
// fields, the keyboard path through a new part or process line, the live barcode price of the
// added value, the part code field's length and new-record question, the zoom of the two BOM
// grids.
class FieldHandlers : public QObject {
    Q_OBJECT
public:
    FieldHandlers(TForm1& form, CostCommands* costs);

    // Key filters: true when the key is swallowed.
    static bool Edit8eyPress(const QKeyEvent* key);   // digits, "-", backspace
    static bool Edit72KeyPress(const QKeyEvent* key); // digits, "-", ".", backspace
    // The part code: false when the key is refused.
    bool Edit44KeyPress(const QKeyEvent* key);
    void Edit76Change();
    // Zooms the part-line or process-line grid, or brings it back.
    void zoomGrid(grid::DataGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const char* name, int kind);

    TForm1& form_;
    QPointer<CostCommands> costs_;
};

inline const QString PartCodeTooLongText = QStringLiteral("不能多于18个！");
inline const QString NewPartQuestionText = QStringLiteral(
    "您要建一个新的物料主档吗，推荐按 F2 键来新建，这样能自动添加日期和初始化一些数据。");

void setUpFieldHandlers(TForm1& form, CostCommands* costs);

} // namespace picture

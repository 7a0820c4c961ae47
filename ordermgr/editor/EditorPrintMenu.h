// 订单编辑器 > 打印 (the print menu of the editor).
#pragma once

#include <QObject>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QWidget;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class EditorPrinting;
class OrderEditorSheet;
class OrderDataModule;

// The order editor's print drop-down printMenu_ under its button 打印 (the button itself prints
// 报价单), the custom entries of the template folders, and the banner bannerLabel_ that shows how far
// a document has come. What each entry does is EditorPrinting's.
class EditorPrintMenu : public QObject {
    Q_OBJECT
public:
    // Builds the menu on the editor's button and the banner in the box under the grid.
    static EditorPrintMenu* install(QWidget& editor, OrderDataModule& data, OrderEditorSheet& sheet,
                                    grid::StringGrid& grid, QToolBar& toolBar, QAction& printButton,
                                    QWidget& bannerBox);
    ~EditorPrintMenu() override;

    static EditorPrintMenu* of(const QWidget& editor);
    EditorPrinting& printing() const { return *printing_; }

private:
    EditorPrintMenu(QWidget& editor, OrderDataModule& data, OrderEditorSheet& sheet);
    // AddCustomPrintMenus: one entry per template of 打印模板/临时报表 and 打印模板/excel.
    void AddCustomPrintMenus(QMenu& pictureMenu, QMenu& excelMenu);
    QAction* addItem(QMenu& menu, const char* name, const QString& caption,
                     void (EditorPrinting::*handler)());

    std::unique_ptr<EditorPrinting> printing_;
    QMenu* printMenu_ = nullptr;
    QLabel* bannerLabel_ = nullptr;
};

} // namespace ordermgr

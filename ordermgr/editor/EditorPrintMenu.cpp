/*
 * Builds the order editor's print drop-down and its progress banner, and sends every entry to an
 * EditorPrinting that this object owns. install creates the object as a child of the editor, adds
 * the banner label, and gives EditorPrinting a banner callback and a current-row callback. It then
 * fills the menu through addItem, which runs each handler inside the error reporter's guard. The
 * print button's existing triggered connections are replaced so that the button prints 报价单 and its
 * arrow opens the menu, and of finds the installed object again by its object name.
 */
#include "ordermgr/editor/EditorPrintMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "ErrorReporter.h"
#include "StringGrid.h"
#include "ordermgr/editor/EditorPrinting.h"
#include "ordermgr/editor/OrderEditorWindow.h"

namespace ordermgr {

// The editor is the QObject parent, so this object is deleted with the editor. The mayPrint lambda
// holds a reference to data, so the data module must outlive it.
EditorPrintMenu::EditorPrintMenu(QWidget& editor, OrderDataModule& data, OrderEditorSheet& sheet)
    : QObject(&editor), printing_(std::make_unique<EditorPrinting>(
                            orderDocumentSources(data), [&data] { return mayPrintOrders(data); }, sheet)) {
    // of searches for exactly this name, so changing it here alone makes of return null.
    setObjectName(QStringLiteral("EditorPrintMenu"));
}

EditorPrintMenu::~EditorPrintMenu() = default;

// Only direct children are searched, and the result is null when install was never run on this
// editor.
EditorPrintMenu* EditorPrintMenu::of(const QWidget& editor) {
    return editor.findChild<EditorPrintMenu*>(QStringLiteral("EditorPrintMenu"), Qt::FindDirectChildrenOnly);
}

// handler is a member-function pointer that is called on printing_ only when the entry is
// triggered. The object name lets the entry be found later.
QAction* EditorPrintMenu::addItem(QMenu& menu, const char* name, const QString& caption,
                                  void (EditorPrinting::*handler)()) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QLatin1String(name));
    // A template or a list that cannot be read, or a database error, goes to the program's error
    // handler, as everything else that reaches the message loop.
    connect(action, &QAction::triggered, this,
            [this, handler] { ui::ErrorReporter::guard([&] { (printing_.get()->*handler)(); }); });
    return action;
}

EditorPrintMenu* EditorPrintMenu::install(QWidget& editor, OrderDataModule& data, OrderEditorSheet& sheet,
                                          grid::StringGrid& grid, QToolBar& toolBar, QAction& printButton,
                                          QWidget& bannerBox) {
    // The returned pointer belongs to the editor through the QObject parent set in the
    // constructor.
    auto* self = new EditorPrintMenu(editor, data, sheet);
    self->bannerLabel_ = new QLabel(&bannerBox);
    self->bannerLabel_->setObjectName(QStringLiteral("Label3"));
    self->bannerLabel_->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
    self->bannerLabel_->hide();
    // When the box has no layout, the label is only parented to the box and is not placed by any
    // layout.
    if (bannerBox.layout())
        bannerBox.layout()->addWidget(self->bannerLabel_);
    // The lambda copies the label pointer, so it does not depend on self.
    QLabel* banner = self->bannerLabel_;
    self->printing_->setBanner([banner](const QString& text) {
        banner->setText(text);
        banner->setVisible(!text.isEmpty());
        // The banner is seen while the document is made.
        banner->repaint();
    });
    // The grid is captured by reference and must outlive printing_. When this callback is unset,
    // EditorPrinting falls back to row 1.
    self->printing_->currentRow = [&grid] { return grid.currentRow(); };

    QMenu* menu = new QMenu(&editor);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    self->printMenu_ = menu;
    self->addItem(*menu, "N47", QStringLiteral("自定义报表"), &EditorPrinting::printCustomReport);
    self->addItem(*menu, "N210", QStringLiteral("自定义报表2"), &EditorPrinting::printCustomReport2);
    menu->addSeparator();
    QMenu* pictures = menu->addMenu(QStringLiteral("图片单"));
    pictures->setObjectName(QStringLiteral("PictureListMenu"));
    self->addItem(*pictures, "N11", QStringLiteral("说明"), &EditorPrinting::explainPictureLists);
    self->addItem(*menu, "N9", QStringLiteral("客户标签列表"), &EditorPrinting::printCustomerLabels);
    self->addItem(*menu, "N10", QStringLiteral("意向单"), &EditorPrinting::printIntentOrder);
    self->addItem(*menu, "N12", QStringLiteral("报价单"), &EditorPrinting::printQuotation);
    self->addItem(*menu, "Quotation1", QStringLiteral("Quotation"), &EditorPrinting::printEnglishQuotation);
    menu->addSeparator();
    QMenu* excel = menu->addMenu(QStringLiteral("外销和生产单"));
    excel->setObjectName(QStringLiteral("ExcelDocumentMenu"));
    self->addItem(*excel, "N18", QStringLiteral("修改模板…"), &EditorPrinting::openExcelTemplates);
    QMenu* fr3 = menu->addMenu(QStringLiteral("FR3 流程单(推荐)"));
    fr3->setObjectName(QStringLiteral("ReportProcessSheetMenu"));
    self->addItem(*fr3, "N48", QStringLiteral("当前编号"), &EditorPrinting::printCurrentProcessSheet);
    self->addItem(*fr3, "N49", QStringLiteral("全部"), &EditorPrinting::printAllProcessSheets);
    self->addItem(*fr3, "N52", QStringLiteral("修改模版"), &EditorPrinting::designProcessSheet);
    QMenu* sheets = menu->addMenu(QStringLiteral("EXCEL 流程单"));
    sheets->setObjectName(QStringLiteral("ExcelProcessSheetMenu"));
    self->addItem(*sheets, "N42", QStringLiteral("全部"), &EditorPrinting::printAllExcelProcessSheets);
    self->addItem(*sheets, "N43", QStringLiteral("当前编号"), &EditorPrinting::printCurrentExcelProcessSheet);
    self->addItem(*sheets, "N44", QStringLiteral("任意编号"), &EditorPrinting::printTypedExcelProcessSheet);
    self->addItem(*sheets, "N46", QStringLiteral("修改模版"), &EditorPrinting::openCustomTemplates);
    // The template entries come after the fixed ones. The picture submenu's entries follow 说明, and
    // the spreadsheet submenu's entries follow 修改模板….
    self->AddCustomPrintMenus(*pictures, *excel);

    // 打印 itself (and Ctrl+P) prints 报价单; its arrow opens the menu.
    QObject::disconnect(&printButton, &QAction::triggered, nullptr, nullptr);
    // The preceding disconnect removes every receiver of the action's triggered signal, so any
    // handler connected earlier no longer runs when the button is pressed.
    QObject::connect(&printButton, &QAction::triggered, self,
                     [self] { ui::ErrorReporter::guard([self] { self->printing_->printQuotation(); }); });
    printButton.setMenu(menu);
    // widgetForAction is null when the action is not on this tool bar, and then the popup mode is
    // left unchanged.
    if (auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(&printButton)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    return self;
}

// The picture menu gets a separator only when there is at least one HTML template. Each caption is
// the file name without its last suffix, so "a.b.htm" shows as "a.b". Each lambda copies its own
// path.
void EditorPrintMenu::AddCustomPrintMenus(QMenu& pictureMenu, QMenu& excelMenu) {
    const QStringList pages = EditorPrinting::htmlTemplates();
    if (!pages.isEmpty())
        pictureMenu.addSeparator();
    for (const QString& page : pages) {
        QAction* action = pictureMenu.addAction(QFileInfo(page).completeBaseName());
        connect(action, &QAction::triggered, this,
                [this, page] { ui::ErrorReporter::guard([&] { printing_->printHtml(page); }); });
    }
    for (const QString& workbook : EditorPrinting::excelTemplates()) {
        QAction* action = excelMenu.addAction(QFileInfo(workbook).completeBaseName());
        connect(action, &QAction::triggered, this,
                [this, workbook] { ui::ErrorReporter::guard([&] { printing_->printExcel(workbook); }); });
    }
}

} // namespace ordermgr

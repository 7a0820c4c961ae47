/*
 * Wires the warehouse record commands into the main window: the receipt and issue period dialogs,
 * the per-part stock card, the voucher lookup and printing the current page's record. setUpRecords
 * attaches these routines to the context menu, the stock reports submenu and the warehouse page's
 * request signals, and wraps each one in ErrorHandler::guard. Each routine reads what a page
 * shows, such as the stock list's current row, the product editor, or the suppliers or parts page.
 * It gathers lines from the records modules and passes them to reportpage::writeAndOpen under a
 * fixed file name.
 */
#include "picture/app/RecordsSetup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "Boxes.h"
#include "Dataset.h"
#include "WaitCursor.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/records/PeriodChoiceDialog.h"
#include "picture/records/RecordPrintPage.h"
#include "picture/records/ReportPage.h"
#include "picture/records/StockCard.h"
#include "picture/records/VoucherLookup.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/ReceiptEntryGrid.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace {

// A window without Settings counts as level 0, which is below the 3 that the period windows and
// the stock card require.
int viewLevel(const CatalogueMainWindow& form) {
    return form.Settings ? form.Settings->ViewLevel : 0;
}

// The field of the stock list's current row, trailing blanks removed; empty without a row.
QString stockRowField(CatalogueMainWindow& form, const QString& field) {
    db::Dataset& list = form.warehousePage()->stockList();
    // These checks guard the fieldText call: a closed or empty list, no current row, or a field
    // the list lacks each give an empty string.
    if (!list.isOpen() || list.isEmpty() || list.currentRow() < 0 || list.fieldIndex(field) < 0)
        return {};
    QString text = list.fieldText(field);
    // Only trailing spaces are chopped, so "A12  " becomes "A12" while any leading blanks stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Shared by the receipt and issue lists. The modal dialog starts on today's date, with the current
// stock row's part code and a party.
void openPeriodWindow(CatalogueMainWindow& form, PeriodChoiceDialog::Kind kind) {
    if (viewLevel(form) < 3)
        refuseHiddenData();
    PeriodChoiceDialog window(form.data->IBTransaction1, kind, QDate::currentDate(), &form);
    window.ReportPartCode = stockRowField(form, QStringLiteral("pjbh"));
    WarehousePage& warehouse = *form.warehousePage();
    // Issues take the applicant typed on the warehouse page. Receipts take the page's supplier
    // code, or the stock row's gysbh field when that code is empty.
    if (kind == PeriodChoiceDialog::Kind::Issues)
        window.ReportParty = warehouse.applicantBoxText();
    else
        window.ReportParty = !warehouse.supplierCode().isEmpty()
                                 ? warehouse.supplierCode()
                                 : stockRowField(form, QStringLiteral("gysbh"));
    window.exec();
}

// Collects the product editor's fields and its part and process lines into the record that
// recordprint::productRows prints. The product and each part get a cached picture looked up by
// code.
recordprint::Product shownProduct(CatalogueMainWindow& form) {
    ProductEditor& editor = form.productsPage()->editor();
    recordprint::Product product;
    product.code = editor.shownCode();
    product.name = editor.field(QStringLiteral("mingc"));
    product.barcodePrice = editor.field(QStringLiteral("price"));
    product.remark = editor.field(QStringLiteral("sming"));
    product.totalCost = editor.field(QStringLiteral("total"));
    product.picture = materialpicture::CachePicture(*form.data, product.code);
    const db::Dataset& parts = editor.partLines();
    // Because isOpen is tested in the loop condition, a closed part list adds no lines instead of
    // reading rows.
    for (int row = 0; parts.isOpen() && row < parts.rowCount(); ++row) {
        recordprint::PartLine line;
        // The part code is trimmed before it also serves as the key for the cached picture below.
        line.code = parts.value(row, QStringLiteral("pjbh")).toString().trimmed();
        line.name = parts.value(row, QStringLiteral("pjmc")).toString();
        line.specification = parts.value(row, QStringLiteral("guige")).toString();
        line.quantity = parts.value(row, QStringLiteral("shul")).toDouble();
        line.unit = parts.value(row, QStringLiteral("danwei")).toString();
        line.price = parts.value(row, QStringLiteral("danjia")).toDouble();
        line.picture = materialpicture::CachePicture(*form.data, line.code);
        product.parts.push_back(line);
    }
    const db::Dataset& processes = editor.processLines();
    for (int row = 0; processes.isOpen() && row < processes.rowCount(); ++row) {
        recordprint::ProcessLine line;
        line.name = processes.value(row, QStringLiteral("gymc")).toString();
        line.price = processes.value(row, QStringLiteral("gongjia")).toDouble();
        line.minutes = processes.value(row, QStringLiteral("gxsj")).toInt();
        line.notes = processes.value(row, QStringLiteral("gyzy")).toString();
        product.processes.push_back(line);
    }
    return product;
}

recordprint::Supplier shownSupplier(const SuppliersPage& page) {
    return page.printableSupplier();
}

// The parts page supplies the printable part, and its picture is then looked up in the cache by
// the part's code.
recordprint::Part shownPart(CatalogueMainWindow& form) {
    recordprint::Part p = form.partsPage()->printablePart();
    p.picture = materialpicture::CachePicture(*form.data, p.code);
    return p;
}

} // namespace

void openReceiptPeriods(CatalogueMainWindow& form) {
    openPeriodWindow(form, PeriodChoiceDialog::Kind::Receipts);
}

void openIssuePeriods(CatalogueMainWindow& form) {
    openPeriodWindow(form, PeriodChoiceDialog::Kind::Issues);
}

// The part code comes from the stock list's current row; without one, the user is asked. An empty
// or cancelled answer ends the command, and so does an empty start or end month.
void writeStockCard(CatalogueMainWindow& form) {
    QString code = stockRowField(form, QStringLiteral("pjbh"));
    if (code.isEmpty()) {
        code = ui::inputText(QStringLiteral("输入编号"), QStringLiteral("请输入一个配件编号：    "))
                   .value_or(QString());
        if (code.isEmpty())
            return;
    }
    const QDate today = QDate::currentDate();
    const QString startText =
        ui::inputText(QStringLiteral("输入月份"), QStringLiteral("请输入起始月份,保留空则退出：    "),
                      stockcard::presetStartMonth(today))
            .value_or(QString());
    if (startText.isEmpty())
        return;
    const QString endText =
        ui::inputText(QStringLiteral("输入月份"), QStringLiteral("请输入结束月份,保留空则退出：  "),
                      stockcard::presetEndMonth(today))
            .value_or(QString());
    if (endText.isEmpty())
        return;
    const std::optional<QDate> first = stockcard::parseMonth(startText);
    const std::optional<QDate> endMonth = stockcard::parseMonth(endText);
    // Both texts must parse as months before anything is read.
    if (!first || !endMonth) {
        ShowNotice(stockcard::BadMonthText);
        return;
    }
    // The level check comes after the prompts, so a user below level 3 is refused only once both
    // months have parsed.
    if (viewLevel(form) < 3)
        refuseHiddenData();
    // The last day is endMonth plus daysInMonth minus 1 days. For a 31-day month with endMonth on
    // day 1, that is day 31, so the whole end month is read.
    const QDate last = endMonth->addDays(endMonth->daysInMonth() - 1);
    ui::WaitCursor hourglass;
    const stockcard::Card card = stockcard::read(form.data->IBTransaction1, code, *first, last);
    // A dropped card still goes on to show its entries after the notice; only a card with no
    // entries stops before the page is written.
    if (card.dropped)
        ShowNotice(stockcard::TooManyText);
    if (card.entries.empty()) {
        ShowNotice(stockcard::NoEntriesText);
        return;
    }
    reportpage::writeAndOpen(QStringLiteral("ka.htm"), stockcard::pageLines(card, startText, endText, code));
}

// Refuses while the warehouse page has unbooked entries or no document number. A number with no
// voucher gives the not-found notice; otherwise the lines go to chaxun.txt, which is then opened.
void lookUpVouchers(CatalogueMainWindow& form) {
    WarehousePage& warehouse = *form.warehousePage();
    if (warehouse.hasUnbookedEntries()) {
        ShowNotice(voucherlookup::UnbookedRowText);
        return;
    }
    const QString number = warehouse.documentNumber();
    if (number.isEmpty()) {
        ShowNotice(voucherlookup::NoNumberText);
        return;
    }
    const std::optional<QStringList> lines = voucherlookup::lines(form.data->IBTransaction1, number);
    if (!lines) {
        ShowNotice(voucherlookup::NotFoundText);
        return;
    }
    reportpage::writeAndOpen(QStringLiteral("chaxun.txt"), *lines);
}

// The content is chosen by WorkArea. Every area, including settings and warehouse, which only show
// a notice, still writes head and tail into h.htm and opens it.
void printCurrentRecord(CatalogueMainWindow& form) {
    QStringList lines = recordprint::head();
    const int area = form.WorkArea;
    // The hourglass once the quantity is typed.
    std::optional<ui::WaitCursor> hourglass;
    // On the products page the hourglass waits until the quantity dialog closes; every other area
    // starts it at once.
    if (area != workAreaOf(Page::Products))
        hourglass.emplace();
    if (area == workAreaOf(Page::Products)) {
        const std::optional<recordprint::Quantity> quantity =
            recordprint::readQuantity(ui::inputText(QStringLiteral("同步统计：请输入要统计的数量   "),
                                                    QStringLiteral("请输入数量：    "), QStringLiteral("1")));
        // A cancelled or unreadable quantity returns before anything is written.
        if (!quantity)
            return;
        hourglass.emplace();
        // Cost columns need a login with the kkan right, so a window with no login prints no cost.
        const bool costRight = form.Login && form.Login->rights().kkan;
        lines += recordprint::productRows(shownProduct(form), *quantity, costRight);
    } else if (area == workAreaOf(Page::Suppliers)) {
        lines += recordprint::supplierRows(shownSupplier(*form.suppliersPage()));
    } else if (area == workAreaOf(Page::Parts)) {
        lines += recordprint::partRows(shownPart(form));
    } else if (area == workAreaOf(Page::Settings)) {
        ShowNotice(QStringLiteral("不可打印。"));
    } else if (area == workAreaOf(Page::Warehouse)) {
        ShowNotice(QStringLiteral("请使用在右键菜单内的仓库报表功能。"));
    }
    lines += recordprint::tail();
    reportpage::writeAndOpen(QStringLiteral("h.htm"), lines);
}

void setUpRecords(CatalogueMainWindow& form) {
    MainWindowCommands& commands = *form.Commands;
    // guarded turns a plain routine into a slot that runs the routine on this window inside
    // ErrorHandler::guard. Each connection below uses the form as its context object.
    const auto guarded = [window = &form](void (*routine)(CatalogueMainWindow&)) {
        return [window, routine] { ErrorHandler::guard([&] { routine(*window); }); };
    };

    // "入库明细……" is the menu's receipts entry; "出库明细……" follows it.
    commands.setEntryRoutine(commands.Receipts, [window = &form] { openReceiptPeriods(*window); });
    auto* issueDetailsEntry = new QAction(QStringLiteral("出库明细……"), commands.ContextMenu);
    issueDetailsEntry->setObjectName("N59");
    const QList<QAction*> entries = commands.ContextMenu->actions();
    const qsizetype receipts = entries.indexOf(commands.Receipts);
    // The new entry is inserted before the action that follows Receipts, which puts it right after
    // Receipts. If Receipts is last, value() returns null and insertAction appends the entry. If
    // Receipts is absent, the index -1 + 1 = 0 puts the entry first.
    commands.ContextMenu->insertAction(entries.value(receipts + 1), issueDetailsEntry);
    QObject::connect(issueDetailsEntry, &QAction::triggered, &form, guarded(&openIssuePeriods));

    // The stock card entry is added only when the window has a StockReportsEntryMenu; otherwise
    // the warehouse page's stockCardRequested signal is its only trigger.
    if (QMenu* reports = form.findChild<QMenu*>(QStringLiteral("StockReportsEntryMenu"))) {
        QAction* stockCardEntry = reports->addAction(QStringLiteral("时段物料库存卡"));
        stockCardEntry->setObjectName("N129");
        QObject::connect(stockCardEntry, &QAction::triggered, &form, guarded(&writeStockCard));
    }

    auto* printMenu = new QMenu(QStringLiteral("打印(&P)"), commands.ContextMenu);
    printMenu->setObjectName("PrintMenu");
    // The menu and its menu action both carry the name PrintMenu, so a lookup by that name finds
    // either one.
    printMenu->menuAction()->setObjectName("PrintMenu");
    QAction* printCurrentEntry = printMenu->addAction(QStringLiteral("预览和打印当前"));
    printCurrentEntry->setObjectName("N55");
    QObject::connect(printCurrentEntry, &QAction::triggered, &form, guarded(&printCurrentRecord));
    // The print submenu is placed just before the show-all-parts entry.
    commands.ContextMenu->insertMenu(commands.ShowAllPartsEntry, printMenu);

    WarehousePage& warehouse = *form.warehousePage();
    // The warehouse page's requests reach the same guarded routines as the menu entries.
    QObject::connect(&warehouse, &WarehousePage::receiptsListRequested, &form, guarded(&openReceiptPeriods));
    QObject::connect(&warehouse, &WarehousePage::issuesListRequested, &form, guarded(&openIssuePeriods));
    QObject::connect(&warehouse, &WarehousePage::documentLookupRequested, &form, guarded(&lookUpVouchers));
    QObject::connect(&warehouse, &WarehousePage::stockCardRequested, &form, guarded(&writeStockCard));
}

} // namespace picture

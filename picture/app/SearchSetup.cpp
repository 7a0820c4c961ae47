/*
 * Connects the main window to one lazily made SearchWindow. SearchOpener picks the dataset and
 * table to search from the current work area, puts the window into keyword or column mode, runs it
 * modally and then commits IBTransaction1. Each search must call chooseTarget, made, the mode
 * preparation and showModal in that order, because showModal reads the window_, dataset_ and
 * table_ those steps set. setUpSearch routes the router's Search command for five work areas to
 * the keyword search, and the title clicks of four named lists to the column search.
 */
#include "picture/app/SearchSetup.h"

#include <QComboBox>

#include "DataGrid.h"
#include "DataGridColumn.h"
#include "Dataset.h"
#include "ErrorReporter.h"
#include "Transaction.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/search/SearchWindow.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

SearchOpener::SearchOpener(CatalogueMainWindow& form) : QObject(&form), form_(form) {}

void SearchOpener::chooseTarget(int workArea) {
    if (workArea == workarea::Products) {
        dataset_ = &form_.productsPage()->editor().productList();
        table_ = QStringLiteral("bombiao");
    } else if (workArea == workarea::Suppliers) {
        dataset_ = &form_.suppliersPage()->supplierList();
        table_ = QStringLiteral("gysbiao");
    } else if (workArea == workarea::Parts) {
        dataset_ = &form_.partsPage()->partsList();
        table_ = QStringLiteral("ljxinxib");
    } else if (workArea == workarea::Warehouse) {
        dataset_ = &form_.warehousePage()->stockList();
        table_ = QStringLiteral("ljckb");
    }
}

// The window is made once and reused. Its callbacks set the main window's RecordDisplayEnabled
// flag and send notices to the notice box or the free ShowNotice.
SearchWindow& SearchOpener::made() {
    if (!window_) {
        window_ = new SearchWindow(&form_);
        window_->recordDisplay = [window = &form_](bool enabled) { window->RecordDisplayEnabled = enabled; };
        window_->notice = [window = &form_](const QString& text) {
            if (window->noticeBox)
                window->noticeBox->ShowNotice(text);
            else
                ShowNotice(text);
        };
    }
    return *window_;
}

// A failed run schedules the window for deletion and clears window_, so made() builds a new one
// next time. The commit runs whether or not the run failed. On the suppliers area, the current
// supplier is shown again afterwards.
void SearchOpener::showModal() {
    SearchWindow& window = *window_;
    window.SearchDataset = dataset_;
    window.SearchTable = table_;
    window.exec();
    const bool failed = window.failed();
    if (failed) {
        // Made anew next time.
        window_->deleteLater();
        window_ = nullptr;
    }
    form_.data->IBTransaction1.commit();
    if (form_.WorkArea == workarea::Suppliers)
        form_.suppliersPage()->showCurrentSupplier();
}

void SearchOpener::searchByKeyword() {
    chooseTarget(form_.WorkArea);
    SearchWindow& window = made();
    window.prepareKeywordMode();
    window.SearchField.clear();
    showModal();
}

// The grid's own dataset replaces the area's target when it has one, while table_ stays the
// area's. fixedText becomes true when the column's field matches any text field of the table,
// ignoring case, so "NAME" matches "name". The shown text stays empty when the field is not in the
// list or there is no current row.
void SearchOpener::searchByColumn(grid::DataGrid* grid, grid::DataGridColumn* column) {
    if (!grid || !column)
        return;
    chooseTarget(form_.WorkArea);
    db::Dataset* list = grid->dataset();
    if (list)
        dataset_ = list;
    SearchWindow& window = made();
    bool fixedText = false;
    QString shown;
    if (list && list->isOpen()) {
        const QStringList text = search::textFieldsOf(list->transaction(), table_);
        for (const QString& field : text)
            fixedText = fixedText || field.compare(column->fieldName(), Qt::CaseInsensitive) == 0;
        const int at = list->fieldIndex(column->fieldName());
        if (at >= 0 && list->currentRow() >= 0)
            shown = list->displayText(list->currentRow(), at);
    }
    window.prepareColumnMode(column->title(), fixedText, shown);
    window.SearchField = column->fieldName();
    showModal();
}

void setUpSearch(CatalogueMainWindow& form) {
    auto* opener = new SearchOpener(form);
    opener->setObjectName("SearchOpener");
    if (form.Commands) {
        constexpr int Any = CommandRouter::AnySubArea;
        for (int area : {workarea::Products, workarea::Suppliers, workarea::Parts, workarea::Warehouse,
                         workarea::Settings})
            form.Commands->Router.setRoutine(area, Any, Command::Search,
                                             [opener] { opener->searchByKeyword(); });
    }
    // Lists not found in the window are skipped. SearchRefused is caught inside the guard and
    // shown as a notice, so it never reaches the error reporter.
    for (const char* name : {"DBGridEh7", "DBGridEh10", "DBGridEh15", "DBGridEh12"}) {
        auto* list = form.findChild<grid::DataGrid*>(QLatin1String(name));
        if (!list)
            continue;
        QObject::connect(list, &grid::DataGrid::titleClicked, opener,
                         [opener, grid = list](grid::DataGridColumn* column) {
                             ui::ErrorReporter::guard([&] {
                                 try {
                                     opener->searchByColumn(grid, column);
                                 } catch (const search::SearchRefused& refused) {
                                     ShowNotice(refused.userText());
                                 }
                             });
                         });
    }
}

} // namespace picture

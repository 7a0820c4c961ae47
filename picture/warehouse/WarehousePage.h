// 配件仓库 (the parts warehouse page).
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "picture/core/MaterialPageContext.h"
#include "picture/warehouse/ReceiptBooking.h"
#include "picture/warehouse/WarehouseLayout.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPushButton;

namespace db {
class Dataset;
}

namespace grid {
class DataGrid;
class DataGridColumn;
class ThumbnailCache;
} // namespace grid

namespace stock {
struct IssueHeader;
}

namespace picture {

using stock::IssueHeader;

class CachedPictures;
class ReceiptEntryGrid;
class WarehouseStore;

// The parts warehouse page "配件仓库" (TabSheet11): the entry grid of receipts and returns, the
// receipt and issue buttons and the stock grid.
class WarehousePage : public QWidget {
    Q_OBJECT
public:
    explicit WarehousePage(QWidget* parent = nullptr);
    ~WarehousePage() override;

    // Gives the page the database object; the page's lists are made on it.
    void attach(const MaterialPageContext& context);
    void setRights(std::function<picture::UserRights()> rights) { context_.rights = std::move(rights); }

    // Entering the page: entry grid titles, the supplier picker and today's stock list.
    void ActivateWarehousePage();

    // Receipt of what the entry grid holds into the stock kind (picture::StockKind); true when
    // it was booked.
    bool bookReceipt(int stockKind = picture::QualifiedParts);
    bool bookBlankReceipt() { return bookReceipt(picture::Blanks); }
    // Return to the supplier of the kind chosen in the return kind box; true when it was booked.
    bool bookReturn();
    void addBlankRow();       // "增加空白行"
    void clearEntries();      // "清空列表"
    void designReceiptForm(); // "设计入库单"

    // Fills the entry row from the part master (and the price of the colour when one is given);
    // false when the part code is unknown.
    bool LoadPartIntoEntryRow(int gridRow, const QString& colour = {});
    // The part list under the code cell for the typed beginning of a code.
    void refreshPartList(int gridRow, const QString& typed);
    // Takes the part list's current item into the entry row.
    void takePartListItem();
    // The colours a part may be received in: its own colour first, then its further colours.
    QStringList partColours(const QString& code);
    void openTodaysReceipts();
    // Today's stock records: of the chosen warehouse when "仅显示当前仓库物品" is checked, else of
    // every warehouse (the page shown, a warehouse chosen, the box switched).
    void openTodaysList();
    void warehouseChosen() { openTodaysList(); }
    void currentWarehouseOnlyToggled() { openTodaysList(); }
    // "显示全部": the stock records of every day, of the warehouse when that box is checked.
    void showAllStock();
    // "删除当前": every stock record of the current row's part code, in every colour and
    // warehouse; true when they were removed.
    bool deleteCurrentStock();
    // "列定义…": the layout file opened for editing; it applies at the next start.
    void editColumnLayout();
    // The stock alerts on the stock list: records at or below the safety stock, the reorder point.
    void showSafetyStockAlerts();
    void showReorderAlerts();
    // The stock alerts on another list (the parts list): the list reopened on the statement of
    // WarehouseStore::partsAlertSql; false without the right to see them.
    bool showAlerts(db::Dataset& list, const QString& sql);
    // "设库存调整认证码": a new stock-adjustment access code; true when it was stored.
    bool setAdjustmentCode();
    // A click on a cell of the stock grid: editing is off on the picture column, on elsewhere.
    void stockCellClicked(const grid::DataGridColumn* column);
    // A double-click on the stock grid: the picture of the row's part in the viewer, on the
    // picture column.
    void stockGridDoubleClicked(const QModelIndex& index);
    // The picture file of a part code as the stock grid draws it; empty when it has none.
    QString stockPictureFile(const QString& code);
    // Where the stock grid's pictures come from (null before the page is attached).
    const CachedPictures* stockPictures() const { return pictures_.get(); }
    // The stock list the grid shows; the page must be attached.
    db::Dataset& stockList();
    // Record display of the stock list: the current record's part becomes the item of the
    // per-item issue.
    void showStockItem();

    // The pinyin lookup of the supplier field: the list for the typed initials, and an item taken.
    void supplierCodeTyped(const QString& typed);
    void takeSupplierListItem();

    // Multi-item issue "配件出库" / "毛胚出库": the module multiout lists the items, each is then
    // issued from its stock record; false when nothing was issued.
    bool issueItems(int stockKind = picture::QualifiedParts);
    bool issueBlanks() { return issueItems(picture::Blanks); }
    // Per-item issue of the stock list's item and the quantity given; partOfIssue: as an item
    // of a multi-item issue (no question, the running number kept).
    bool issueSingleItem(bool partOfIssue = false);
    // Calls the module; the items it returns ("code;colour^quantity@"...), empty when the user
    // left without issuing; nullopt when the module or its entry is missing (said to the user).
    std::optional<QString> runIssueModule(int stockKind);
    // The applicant of an issue: the applicant box, or the supplier code when it reads "供应商编号".
    QString applicantText() const;
    // "预扣转存": the withheld-stock conversion.
    void convertWithheldStock();

    int StockKind = picture::QualifiedParts;

    // What the page's fields hold, for the period lists and the document lookup.
    QString supplierCode() const;     // the supplier field as typed
    QString applicantBoxText() const; // the applicant box as it reads
    QString documentNumber() const;   // the receipt or issue number while it runs
    // True while a row of the entry grid holds a part code that is not booked.
    bool hasUnbookedEntries() const;
    // "入库后打印", kept in the program's settings.
    bool printsAfterReceipt() const;
    void setPrintsAfterReceipt(bool print);

signals:
    // The page was shown: the main window hides its tool bar and shows the text in its status bar.
    void activated(const QString& statusText);
    // "入库明细" and "出库明细": the period lists of receipts and of issues are asked for.
    void receiptsListRequested();
    void issuesListRequested();
    // "查询", or Enter in the number field: the document of the number is asked for.
    void documentLookupRequested();
    // "库存卡": the stock card of the current part is asked for.
    void stockCardRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The layout file sets the buttons, the specification caption and the stock grid's columns.
    friend QStringList warehouselayout::LoadWarehouseLayout(const QString& path, WarehousePage& page);

    bool receive(int stockKind, bool isReturn);
    void loadSupplierPicker();
    // The header of an issue in the stock kind: the running number, the applicant, the user,
    // the remark and today.
    IssueHeader issueHeader(int stockKind) const;
    // Whether the applicant fits its column; says so when it does not.
    bool applicantFits();
    void printReceipt(const QString& number, const QString& supplierCode, bool design);
    void showWarehouseLookups();
    // The stock list again with its statement, the record display suspended meanwhile.
    void reopenStockList();
    void runStockAlerts(int limit);

    MaterialPageContext context_;
    std::unique_ptr<WarehouseStore> store_;
    std::unique_ptr<CachedPictures> pictures_;
    std::shared_ptr<grid::ThumbnailCache> thumbnails_;
    int partListRow_ = 0;

    QPushButton* receiptButton_;         // part receipt "配件入库"
    QPushButton* blankReceiptButton_;    // blank receipt "毛胚入库"
    QPushButton* returnButton_;          // return "退货↑"
    QPushButton* addRowButton_;          // "增加空白行"
    QPushButton* clearEntriesButton_;    // "清空列表"
    QPushButton* designReceiptButton_;   // "设计入库单"
    QPushButton* issueButton_;           // part issue "配件出库"
    QPushButton* blankIssueButton_;      // blank issue "毛胚出库"
    QLabel* specificationCaption_;       // specification label
    QLabel* supplierCaption_;            // "供应商编号："
    QCheckBox* printAfterReceiptBox_;    // "入库后打印"
    QLineEdit* supplierCodeEdit_;        // supplier code
    QComboBox* supplierPicker_;          // supplier picker: company " ^ " code
    QComboBox* warehouseBox_;            // warehouse
    QComboBox* applicantBox_;            // applicant: "供应商编号" and the applicants
    QLabel* warehouseCaption_;           // "仓库号："; a double-click edits the warehouse list
    QLabel* applicantCaption_;           // "申领人："; a double-click edits the applicant list
    QComboBox* returnKindBox_;           // what a return takes back: "配件" or "毛胚"
    QLineEdit* receiptRemarkEdit_;       // receipt remark
    QLineEdit* issueRemarkEdit_;         // issue remark
    QLineEdit* documentNumberEdit_;      // receipt or issue number while it runs
    QLineEdit* issueQuantityEdit_;       // issue quantity; not shown
    QLineEdit* issueItemEdit_;           // item of the per-item issue; not shown
    QCheckBox* currentWarehouseOnlyBox_; // "仅显示当前仓库物品"
    QPushButton* showAllButton_;         // "显示全部"
    QPushButton* deleteCurrentButton_;   // "删除当前"
    QPushButton* columnLayoutButton_;    // "列定义…"
    QPushButton* receiptsButton_;        // "入库明细": the period lists of receipts
    QPushButton* issuesButton_;          // "出库明细": the period lists of issues
    QPushButton* lookupButton_;          // "查询": the document numbered in Edit41
    QPushButton* stockCardButton_;       // "库存卡": the stock card of the current part
    ReceiptEntryGrid* entryGrid_;
    QListWidget* partList_;     // parts matching the typed code
    QListWidget* supplierList_; // suppliers matching the pinyin initials typed into Edit87
    grid::DataGrid* stockGrid_; // stock list
    // The number drawn for a multi-item issue that booked nothing yet (a dialog left, every item
    // refused): the workstation's next issue of that day takes it, so that leaving uses none up.
    QString unusedIssueNumber_;
    QDate unusedIssueDay_;
};

} // namespace picture

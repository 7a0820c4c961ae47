#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "materials/MaterialPageContext.h"
#include "warehouse/ReceiptBooking.h"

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
}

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
    bool Button5Click(int stockKind = picture::QualifiedParts);
    bool Button11Click() { return Button5Click(picture::Blanks); }
    // Return to the supplier of the kind chosen in ReturnKindBox; true when it was booked.
    bool Button9Click();
    void Button12Click(); // "增加空白行"
    void Button26Click(); // "清空列表"
    void Button17Click(); // "设计入库单"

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
    // Today's stock records: of the warehouse in ComboBox16 when CheckBox17 is checked, else of
    // every warehouse (the page shown, a warehouse chosen, the box switched).
    void openTodaysList();
    void ComboBox16Select() { openTodaysList(); }
    void CheckBox17Click() { openTodaysList(); }
    // "显示全部": the stock records of every day, of the warehouse when CheckBox17 is checked.
    void Button16Click();
    // "删除当前": every stock record of the current row's part code, in every colour and
    // warehouse; true when they were removed.
    bool Button15Click();
    // "列定义…": the layout file opened for editing; it applies at the next start.
    void Button23Click();
    // The stock alerts on the stock list: records at or below the safety stock, the reorder point.
    void N152Click();
    void N153Click();
    // The stock alerts on another list (the parts list): the list reopened on the statement of
    // WarehouseStore::partsAlertSql; false without the right to see them.
    bool showAlerts(db::Dataset& list, const QString& sql);
    // "设库存调整认证码": a new stock-adjustment access code; true when it was stored.
    bool N87Click();
    // A click on a cell of the stock grid: editing is off on the picture column, on elsewhere.
    void DBGridEh12CellClick(const grid::DataGridColumn* column);
    // A double-click on the stock grid: the picture of the row's part in the viewer, on the
    // picture column.
    void DBGridEh12DblClick(const QModelIndex& index);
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
    void Edit87Change(const QString& typed);
    void takeSupplierListItem();

    // Multi-item issue "配件出库" / "毛胚出库": the module multiout lists the items, each is then
    // issued from its stock record; false when nothing was issued.
    bool Button6Click(int stockKind = picture::QualifiedParts);
    bool Button28Click() { return Button6Click(picture::Blanks); }
    // Per-item issue of the item in Edit122 and the quantity in Edit88; partOfIssue: as an item
    // of a multi-item issue (no question, the number in Edit41 kept).
    bool Button8Click(bool partOfIssue = false);
    // Calls the module; the items it returns ("code;colour^quantity@"...), empty when the user
    // left without issuing; nullopt when the module or its entry is missing (said to the user).
    std::optional<QString> StockOutDllCall(int stockKind);
    // The applicant of an issue: the applicant box, or the supplier code when it reads "供应商编号".
    QString applicantText() const;
    // "预扣转存": the withheld-stock conversion.
    void N158Click();

    int StockKind = picture::QualifiedParts;

    QPushButton* Button5;     // part receipt "配件入库"
    QPushButton* Button11;    // blank receipt "毛胚入库"
    QPushButton* Button9;     // return "退货↑"
    QPushButton* Button12;    // "增加空白行"
    QPushButton* Button26;    // "清空列表"
    QPushButton* Button17;    // "设计入库单"
    QPushButton* Button6;     // part issue "配件出库"
    QPushButton* Button28;    // blank issue "毛胚出库"
    QLabel* Label53;          // specification label
    QLabel* SupplierLabel;    // "供应商编号："
    QCheckBox* CheckBox18;    // "入库后打印"
    QLineEdit* Edit87;        // supplier code
    QComboBox* ComboBox28;    // supplier picker: company " ^ " code
    QComboBox* ComboBox16;    // warehouse
    QComboBox* ComboBox17;    // applicant: "供应商编号" and the applicants
    QLabel* Label16;          // "仓库号："; a double-click edits the warehouse list
    QLabel* Label17;          // "申领人："; a double-click edits the applicant list
    QComboBox* ReturnKindBox; // what a return takes back: "配件" or "毛胚"
    QLineEdit* Edit120;       // receipt remark
    QLineEdit* Edit121;       // issue remark
    QLineEdit* Edit41;        // receipt or issue number while it runs
    QLineEdit* Edit88;        // issue quantity; not shown
    QLineEdit* Edit122;       // item of the per-item issue; not shown
    QCheckBox* CheckBox17;    // "仅显示当前仓库物品"
    QPushButton* Button16;    // "显示全部"
    QPushButton* Button15;    // "删除当前"
    QPushButton* Button23;    // "列定义…"
    QPushButton* ReceiptsButton; // "入库明细": the period lists of receipts
    QPushButton* IssuesButton;   // "出库明细": the period lists of issues
    QPushButton* Button32;       // "查询": the document numbered in Edit41
    QPushButton* Button34;       // "库存卡": the stock card of the current part
    ReceiptEntryGrid* StringGrid2;
    QListWidget* ListBox4;      // parts matching the typed code
    QListWidget* ListBox3;      // suppliers matching the pinyin initials typed into Edit87
    grid::DataGrid* DBGridEh12; // stock list

signals:
    // The page was shown: the main window hides its tool bar and shows the text in its status bar.
    void activated(const QString& statusText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool receive(int stockKind, bool isReturn);
    void loadSupplierPicker();
    // The header of an issue in the stock kind: the number in Edit41, the applicant, the user,
    // the remark and today.
    IssueHeader issueHeader(int stockKind) const;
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
};

} // namespace picture

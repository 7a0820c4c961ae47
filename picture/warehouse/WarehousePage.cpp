/*
 * Builds the warehouse tab. It has a receipt entry grid with supplier, warehouse and applicant
 * boxes above it, booking buttons below it, and a read-only stock grid fed from WarehouseStore's
 * stockList. attach creates the store, the picture resolver and the lookup editors from the page
 * context; methods that need the store return early while it is absent. Receipts and returns go
 * from the entry grid's lines through ReceiptBooking, while issues go through the external module
 * multiout.so, whose item text PartsIssue books. Pop-up lists for part codes and supplier initials
 * are driven by typing signals and by this page's event filter.
 */
#include "picture/warehouse/WarehousePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "AppFolder.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "InputLimitValidator.h"
#include "Launcher.h"
#include "PasswordHash.h"
#include "RecordConflict.h"
#include "ReportModuleEntries.h"
#include "ReportRequest.h"
#include "StockUnit.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/pictures/CachedPictures.h"
#include "picture/pictures/PictureViewer.h"
#include "picture/reports/ModuleLibrary.h"
#include "picture/settings/LookupBoxEditor.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsStore.h"
#include "picture/suppliers/SupplierPinyin.h"
#include "picture/warehouse/PartsIssue.h"
#include "picture/warehouse/ReceiptEntryGrid.h"
#include "picture/warehouse/WarehouseStore.h"
#include "picture/warehouse/WithheldTransferDialog.h"

namespace picture {

namespace {

// A dataset field, its column title in UTF-8 and its design width in pixels. The title is the key
// a layout file matches.
struct StockColumn {
    const char* field;
    const char* title;
    int width;
};

// The stock grid's design columns, in order; "配件仓设置.txt" may rearrange them.
const StockColumn stockColumns[] = {
    {"pjbh", "配件编号", 96},    {"img", "图片", 64},       {"pjpm", "名称", 96},
    {"muju", "模具", 48},        {"zongliang", "单重", 64}, {"mpSHUL", "毛胚存量", 64},
    {"kcdw", "计量单位", 64},    {"shul", "配件存量", 64},  {"BLGDD", "颜色", 64},
    {"guige", "包装个数", 64},   {"danj", "单价", 64},      {"zong", "配件总值", 64},
    {"leiji", "二次累计", 64},   {"rksj", "入库时间", 80},  {"youxiaoqi", "有效期", 64},
    {"gysbh", "供应商编号", 96}, {"gys", "供应商", 64},     {"rkbz", "入库备注", 96},
    {"cksj", "出库时间", 80},    {"mdd", "申领者", 64},     {"ckbz", "出库备注", 96},
    {"ckh", "仓库号", 64},       {"dalei", "大类", 64},     {"zilei", "子类", 64},
};

// Looked up through AppFolder::findFile when the column layout is edited.
const QString WarehouseLayoutFile = QStringLiteral("配件仓设置.txt");
// The access code box's preset: confirming it unchanged stores nothing.
const QString AccessCodePreset = QStringLiteral("xx");

// A handler run under the program's exception handler.
template <class... Args, class Handler> auto guardedSlot(Handler handler) {
    // Whatever the handler throws reaches ErrorHandler::guard. Args cannot be deduced, so it must
    // be given explicitly for a signal whose parameters the handler needs; every use here passes
    // none.
    return [handler](Args... args) { ErrorHandler::guard([&] { handler(args...); }); };
}

const QString UnknownPartText = QStringLiteral("该编号不存在，无法入库，请先填写物料主档");
const QString ReceiptTemplate = QStringLiteral("入库单.fr3");
// The applicant box's first entry: an issue to it goes to the supplier of Edit87.
const QString SupplierApplicant = QStringLiteral("供应商编号");
// What the applicant box reads until the user picks or types another: an issue for the
// workshop's own use.
const QString DefaultApplicant = QStringLiteral("内耗");
const QString NoAlertsText = QStringLiteral("没有库存在这一限值或以下的记录。");
// Typed initials of this many GBK bytes or more are taken as a code, not looked up.
constexpr int PinyinLookupBytes = 5;
// What the issue and receipt records hold (GBK bytes): the applicant (ckckb.slbm) and the
// remarks (ckckb.ckbz, ljckb.ckbz, ckrkb.rkbz).
constexpr int ApplicantBytes = 18;
constexpr int RemarkBytes = 48;

// Shared by the edit's tooltip, its refusal notice and applicantFits, so the three texts read the
// same.
QString tooLongText(const QString& field, int bytes) {
    return QStringLiteral("%1最多允许%2个字符，一个汉字算两个字符。").arg(field).arg(bytes);
}

// The edit takes no more than its column holds, and says so when a key or a paste is refused.
void limitInput(QLineEdit* edit, const QString& field, int bytes) {
    edit->setToolTip(tooLongText(field, bytes));
    grid::limitLineEdit(edit, grid::InputLimit::gbkBytes(bytes),
                        [text = tooLongText(field, bytes)] { ShowNotice(text); });
}

// Creates a child button with the given object name and tooltip; an empty hint leaves no tooltip.
QPushButton* button(const QString& caption, const char* name, QWidget* parent, const QString& hint = {}) {
    auto* result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setToolTip(hint);
    return result;
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* result = new QLineEdit(parent);
    result->setObjectName(name);
    return result;
}

} // namespace

// Widgets are created here with fixed object names and laid out. Nothing reads the database until
// attach and ActivateWarehousePage.
WarehousePage::WarehousePage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet11");
    receiptButton_ =
        button(QStringLiteral("配件入库"), "Button5", this, QStringLiteral("将上列货物入到配件库存内。"));
    blankReceiptButton_ =
        button(QStringLiteral("毛胚入库"), "Button11", this, QStringLiteral("将上列数据入库到毛胚库存内。"));
    returnButton_ =
        button(QStringLiteral("退货↑"), "Button9", this, QStringLiteral("将上列货物退货给供应商！"));
    addRowButton_ = button(QStringLiteral("增加空白行"), "Button12", this);
    clearEntriesButton_ = button(QStringLiteral("清空列表"), "Button26", this);
    designReceiptButton_ = button(QStringLiteral("设计入库单"), "Button17", this);
    issueButton_ = button(QStringLiteral("配件出库"), "Button6", this);
    blankIssueButton_ = button(QStringLiteral("毛胚出库"), "Button28", this);
    specificationCaption_ = new QLabel(QStringLiteral("规格："), this);
    specificationCaption_->setObjectName("Label53");
    supplierCaption_ = new QLabel(QStringLiteral("供应商编号："), this);
    supplierCaption_->setObjectName("SupplierLabel");
    printAfterReceiptBox_ = new QCheckBox(QStringLiteral("入库后打印"), this);
    printAfterReceiptBox_->setObjectName("CheckBox18");
    supplierCodeEdit_ = edit("Edit87", this);
    supplierPicker_ = new QComboBox(this);
    supplierPicker_->setObjectName("ComboBox28");
    warehouseBox_ = new QComboBox(this);
    warehouseBox_->setObjectName("ComboBox16");
    warehouseBox_->setEditable(true);
    applicantBox_ = new QComboBox(this);
    applicantBox_->setObjectName("ComboBox17");
    applicantBox_->setEditable(true);
    // Typed text is not added to the lists; the lists themselves come from the settings, and
    // attach installs their editors.
    applicantBox_->setInsertPolicy(QComboBox::NoInsert);
    warehouseBox_->setInsertPolicy(QComboBox::NoInsert);
    // Names of warehouses run to six characters or more; an applicant takes the nine characters
    // its column holds. The row gives its room to the supplier's edit otherwise.
    warehouseBox_->setMinimumWidth(
        warehouseBox_->fontMetrics().horizontalAdvance(QStringLiteral("申领人申领人")) + 40);
    applicantBox_->setMinimumWidth(
        applicantBox_->fontMetrics().horizontalAdvance(QStringLiteral("申领人申领人申领人")) + 40);
    // A supplier's entry is its name of five characters or more with its code.
    supplierPicker_->setMinimumWidth(
        supplierPicker_->fontMetrics().horizontalAdvance(QStringLiteral("华美电镀厂 ^ HM001")) + 40);
    warehouseCaption_ = new QLabel(QStringLiteral("仓库号："), this);
    warehouseCaption_->setObjectName("Label16");
    applicantCaption_ = new QLabel(QStringLiteral("申领人："), this);
    applicantCaption_->setObjectName("Label17");
    returnKindBox_ = new QComboBox(this);
    returnKindBox_->setObjectName("ReturnKindBox");
    returnKindBox_->addItems({QStringLiteral("配件"), QStringLiteral("毛胚")});
    returnKindBox_->setToolTip(QStringLiteral("退货时从配件存量或毛胚存量中扣减。"));
    receiptRemarkEdit_ = edit("Edit120", this);
    issueRemarkEdit_ = edit("Edit121", this);
    documentNumberEdit_ = edit("Edit41", this);
    issueQuantityEdit_ = edit("Edit88", this);
    // The quantity and item edits stay hidden. issueSingleItem reads both, and receive takes its
    // applicant text from the quantity edit.
    issueQuantityEdit_->hide();
    issueItemEdit_ = edit("Edit122", this);
    issueItemEdit_->setToolTip(QStringLiteral("仅适用于“所选出库”。"));
    issueItemEdit_->hide();
    // The box has a line edit because it was made editable above. The limit counts GBK bytes, so a
    // Chinese character counts as two.
    limitInput(applicantBox_->lineEdit(), QStringLiteral("申领人"), ApplicantBytes);
    limitInput(receiptRemarkEdit_, QStringLiteral("入库备注"), RemarkBytes);
    limitInput(issueRemarkEdit_, QStringLiteral("出库备注"), RemarkBytes);

    entryGrid_ = new ReceiptEntryGrid(this);
    // The part list is a child of the entry grid, so refreshPartList places it in grid
    // coordinates. Both pop-up lists start hidden and report keys and focus loss to eventFilter.
    partList_ = new QListWidget(entryGrid_);
    partList_->setObjectName("ListBox4");
    partList_->hide();
    partList_->installEventFilter(this);
    supplierList_ = new QListWidget(this);
    supplierList_->setObjectName("ListBox3");
    supplierList_->hide();
    supplierList_->installEventFilter(this);
    supplierCodeEdit_->installEventFilter(this);

    currentWarehouseOnlyBox_ = new QCheckBox(QStringLiteral("仅显示当前仓库物品"), this);
    currentWarehouseOnlyBox_->setObjectName("CheckBox17");
    currentWarehouseOnlyBox_->setChecked(true);
    showAllButton_ = button(QStringLiteral("显示全部"), "Button16", this);
    deleteCurrentButton_ = button(QStringLiteral("删除当前"), "Button15", this);
    columnLayoutButton_ = button(QStringLiteral("列定义…"), "Button23", this);
    receiptsButton_ = button(QStringLiteral("入库明细"), "ReceiptsButton", this);
    issuesButton_ = button(QStringLiteral("出库明细"), "IssuesButton", this);
    lookupButton_ = button(QStringLiteral("查询"), "Button32", this);
    stockCardButton_ = button(QStringLiteral("库存卡"), "Button34", this);

    stockGrid_ = new grid::DataGrid(this);
    stockGrid_->setObjectName("DBGridEh12");
    stockGrid_->setToolTip(
        QStringLiteral("已经入库的产品列表，默认只显示今天的入库内容。要显示全部，请按“显示全部”按钮。"));
    // Columns are added in table order. Their titles are the keys a layout file uses to reorder,
    // hide or retitle them.
    for (const StockColumn& column : stockColumns)
        stockGrid_->addColumn(column.field, QString::fromUtf8(column.title), column.width);
    // The stock figures in red bold.
    grid::CellLook figures;
    figures.textColour = Qt::red;
    figures.bold = true;
    for (const char* field : {"mpSHUL", "shul", "leiji"})
        stockGrid_->columnByField(QLatin1String(field))->setLook(figures);
    // The part's picture, drawn small from the picture cache.
    thumbnails_ = std::make_shared<grid::ThumbnailCache>();
    stockGrid_->columnByField(QStringLiteral("img"))->setPictures(thumbnails_);

    auto* entry = new QGridLayout;
    entry->addWidget(supplierCaption_, 0, 0);
    entry->addWidget(supplierCodeEdit_, 0, 1);
    entry->addWidget(supplierPicker_, 0, 2);
    // Beside its list: the column below it holds the wide issue note.
    entry->addWidget(warehouseCaption_, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
    entry->addWidget(warehouseBox_, 0, 4);
    entry->addWidget(applicantCaption_, 0, 5);
    entry->addWidget(applicantBox_, 0, 6);
    entry->addWidget(new QLabel(QStringLiteral("入库备注："), this), 1, 0);
    entry->addWidget(receiptRemarkEdit_, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("出库备注："), this), 1, 2);
    entry->addWidget(issueRemarkEdit_, 1, 3);
    entry->addWidget(documentNumberEdit_, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QWidget* widget :
         {static_cast<QWidget*>(receiptButton_), static_cast<QWidget*>(blankReceiptButton_),
          static_cast<QWidget*>(returnButton_), static_cast<QWidget*>(returnKindBox_),
          static_cast<QWidget*>(addRowButton_), static_cast<QWidget*>(clearEntriesButton_),
          static_cast<QWidget*>(designReceiptButton_), static_cast<QWidget*>(issueButton_),
          static_cast<QWidget*>(blankIssueButton_), static_cast<QWidget*>(printAfterReceiptBox_),
          static_cast<QWidget*>(specificationCaption_)})
        buttons->addWidget(widget);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(entryGrid_, 1);
    layout->addLayout(buttons);
    auto* stockTools = new QHBoxLayout;
    for (QWidget* widget :
         {static_cast<QWidget*>(currentWarehouseOnlyBox_), static_cast<QWidget*>(showAllButton_),
          static_cast<QWidget*>(deleteCurrentButton_), static_cast<QWidget*>(columnLayoutButton_)})
        stockTools->addWidget(widget);
    for (QWidget* widget : {static_cast<QWidget*>(receiptsButton_), static_cast<QWidget*>(issuesButton_),
                            static_cast<QWidget*>(lookupButton_), static_cast<QWidget*>(stockCardButton_)})
        stockTools->addWidget(widget);
    stockTools->addStretch();
    layout->addLayout(stockTools);
    layout->addWidget(stockGrid_, 2);

    connect(receiptButton_, &QPushButton::clicked, this, [this] { bookReceipt(); });
    connect(blankReceiptButton_, &QPushButton::clicked, this, [this] { bookBlankReceipt(); });
    connect(returnButton_, &QPushButton::clicked, this, [this] { bookReturn(); });
    connect(addRowButton_, &QPushButton::clicked, this, &WarehousePage::addBlankRow);
    connect(clearEntriesButton_, &QPushButton::clicked, this, &WarehousePage::clearEntries);
    connect(designReceiptButton_, &QPushButton::clicked, this, &WarehousePage::designReceiptForm);
    connect(entryGrid_, &ReceiptEntryGrid::notice, this, [](const QString& text) { ShowNotice(text); });
    connect(entryGrid_, &ReceiptEntryGrid::codeEdited, this, &WarehousePage::refreshPartList);
    // Down from a code cell moves into the part list and selects its second entry, since
    // refreshPartList already highlighted the first. A hidden list leaves the focus where it is.
    connect(entryGrid_, &ReceiptEntryGrid::downFromCode, this, [this] {
        if (partList_->isHidden())
            return;
        partList_->setFocus();
        if (partList_->count() > 1)
            partList_->setCurrentRow(1);
    });
    // The colour drop-down offers the colours stored for the code currently in that row.
    entryGrid_->setColourSource(
        [this](int gridRow) { return partColours(entryGrid_->cell(gridRow, ReceiptEntryGrid::Code)); });
    connect(entryGrid_, &ReceiptEntryGrid::colourChosen, this,
            [this](int gridRow, const QString& colour) { LoadPartIntoEntryRow(gridRow, colour); });
    // Enter takes the highlighted part only while the list is showing and has entries; otherwise
    // nothing is taken.
    connect(entryGrid_, &ReceiptEntryGrid::codeEntered, this, [this] {
        if (!partList_->isHidden() && partList_->count() > 0)
            takePartListItem();
    });
    // Moving to another cell hides the part list, so it never stays beside a row it was not typed
    // for.
    connect(entryGrid_, &QTableWidget::currentCellChanged, this, [this] { partList_->hide(); });
    connect(partList_, &QListWidget::itemClicked, this, [this] { takePartListItem(); });
    connect(supplierCodeEdit_, &QLineEdit::textEdited, this, &WarehousePage::supplierCodeTyped);
    connect(supplierList_, &QListWidget::itemClicked, this, &WarehousePage::takeSupplierListItem);
    // Picker entries end in " ^ " and the code. The text after the last separator goes into the
    // supplier edit, so "name ^ HM001" gives HM001. An entry without the separator changes
    // nothing.
    connect(supplierPicker_, &QComboBox::activated, this, [this](int index) {
        const QString item = supplierPicker_->itemText(index);
        const qsizetype separator = item.lastIndexOf(QStringLiteral(" ^ "));
        if (separator >= 0)
            supplierCodeEdit_->setText(item.mid(separator + 3).trimmed());
    });
    connect(warehouseBox_, &QComboBox::activated, this, guardedSlot([this] { warehouseChosen(); }));
    connect(currentWarehouseOnlyBox_, &QCheckBox::clicked, this,
            guardedSlot([this] { currentWarehouseOnlyToggled(); }));
    connect(showAllButton_, &QPushButton::clicked, this, guardedSlot([this] { showAllStock(); }));
    connect(deleteCurrentButton_, &QPushButton::clicked, this, guardedSlot([this] { deleteCurrentStock(); }));
    connect(columnLayoutButton_, &QPushButton::clicked, this, guardedSlot([this] { editColumnLayout(); }));
    connect(stockGrid_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { stockCellClicked(stockGrid_->column(index.column())); });
    // The double-click's cell is the current one: its press made it so.
    connect(stockGrid_, &grid::DataGrid::enlargeRequested, this,
            guardedSlot([this] { stockGridDoubleClicked(stockGrid_->currentIndex()); }));
    connect(issueButton_, &QPushButton::clicked, this, [this] { issueItems(); });
    connect(blankIssueButton_, &QPushButton::clicked, this, [this] { issueBlanks(); });
    connect(receiptsButton_, &QPushButton::clicked, this, &WarehousePage::receiptsListRequested);
    connect(issuesButton_, &QPushButton::clicked, this, &WarehousePage::issuesListRequested);
    connect(lookupButton_, &QPushButton::clicked, this, &WarehousePage::documentLookupRequested);
    connect(documentNumberEdit_, &QLineEdit::returnPressed, this, &WarehousePage::documentLookupRequested);
    connect(stockCardButton_, &QPushButton::clicked, this, &WarehousePage::stockCardRequested);
}

QString WarehousePage::supplierCode() const {
    return supplierCodeEdit_->text();
}

QString WarehousePage::applicantBoxText() const {
    return applicantBox_->currentText();
}

QString WarehousePage::documentNumber() const {
    return documentNumberEdit_->text();
}

// A code cell with any non-blank text counts, even if the rest of its row is empty.
bool WarehousePage::hasUnbookedEntries() const {
    for (int row = 1; row <= entryGrid_->dataRows(); ++row)
        if (!entryGrid_->cell(row, ReceiptEntryGrid::Code).trimmed().isEmpty())
            return true;
    return false;
}

bool WarehousePage::printsAfterReceipt() const {
    return printAfterReceiptBox_->isChecked();
}

void WarehousePage::setPrintsAfterReceipt(bool print) {
    printAfterReceiptBox_->setChecked(print);
}

WarehousePage::~WarehousePage() = default;

void WarehousePage::attach(const MaterialPageContext& context) {
    // The rights may have been given first (setRights); a context without them keeps those.
    std::function<picture::UserRights()> rights = std::move(context_.rights);
    context_ = context;
    if (!context_.rights)
        context_.rights = std::move(rights);
    if (context_.data) {
        // The store works in the data module's main transaction. The resolver captures a raw
        // pointer to the CachedPictures that pictures_ owns.
        store_ = std::make_unique<WarehouseStore>(context_.data->IBTransaction1);
        pictures_ = std::make_unique<CachedPictures>(*context_.data);
        thumbnails_->setResolver(
            [pictures = pictures_.get()](const QString& code) { return pictures->file(code); });
        // Pictures cached under an earlier context are dropped.
        thumbnails_->clear();
        // Each reading of the list (refresh, another list, the page shown again) looks for the
        // pictures again: a code without picture may have one now.
        connect(&store_->stockList, &db::Dataset::afterOpen, this, [this] { thumbnails_->clear(); });
    }
    // Without settings the lookup boxes get no editors and no list updates.
    SettingsLoader* settings = context_.settings;
    if (!settings)
        return;
    connect(settings, &SettingsLoader::warehouseLookupsLoaded, this, &WarehousePage::showWarehouseLookups);
    // Editing the warehouse list needs both the pckxie and zkan rights, read afresh from the
    // context each time the check runs.
    LookupBoxEditor* warehouses = LookupBoxEditor::install(
        warehouseBox_, [] { return LookupBox::of(LookupBox::Warehouse); }, &settings->store(),
        [this] {
            const picture::UserRights rights = context_.userRights();
            return rights.pckxie && rights.zkan;
        },
        [settings](const QStringList& items) { settings->Warehouses = items; });
    warehouses->alsoOn(warehouseCaption_);
    LookupBoxEditor* applicants = LookupBoxEditor::install(
        applicantBox_, [] { return LookupBox::of(LookupBox::Applicant); }, &settings->store(), {},
        [settings](QStringList items) {
            items.removeOne(SupplierApplicant);
            settings->Applicants = items;
        });
    applicants->alsoOn(applicantCaption_);
}

void WarehousePage::showWarehouseLookups() {
    const SettingsLoader& settings = *context_.settings;
    warehouseBox_->clear();
    warehouseBox_->addItems(settings.Warehouses);
    // The first warehouse is selected, or none when the list is empty.
    warehouseBox_->setCurrentIndex(warehouseBox_->count() > 0 ? 0 : -1);
    // The list's first entry stands for the supplier in Edit87; the box starts on the design
    // text, and a list loaded again keeps what the user has picked or typed.
    const QString applicant = applicantBox_->currentText();
    applicantBox_->clear();
    applicantBox_->addItem(SupplierApplicant);
    applicantBox_->addItems(settings.Applicants);
    // Adding the supplier entry to an emptied editable box selects it. Index -1 clears that, and
    // the edit text is then set: an empty text, as on the first load, becomes the default
    // applicant.
    applicantBox_->setCurrentIndex(-1);
    applicantBox_->setEditText(applicant.isEmpty() ? DefaultApplicant : applicant);
}

void WarehousePage::ActivateWarehousePage() {
    // On a remote server the lists are loaded when the page is first shown.
    if (context_.settings)
        context_.settings->loadForPage(Page::Warehouse);
    // Titles go back to the plain code heading, without the row count.
    entryGrid_->showTitles(false);
    loadSupplierPicker();
    openTodaysList();
    emit activated(QStringLiteral("您可以进行入库和出库操作。"));
}

void WarehousePage::loadSupplierPicker() {
    if (!store_)
        return;
    supplierPicker_->clear();
    supplierPicker_->addItems(store_->supplierEntries());
}

// Calls openReceiptsOf with the date alone, without the warehouse name and the check box that
// openTodaysList passes. receive uses it after a booking.
void WarehousePage::openTodaysReceipts() {
    if (!store_)
        return;
    // Record display is switched off while the dataset reopens and on again after it, as around
    // every reopen on this page.
    context_.recordDisplay(false);
    store_->openReceiptsOf(QDate::currentDate());
    context_.recordDisplay(true);
    stockGrid_->setDataset(&store_->stockList);
}

void WarehousePage::openTodaysList() {
    if (!store_)
        return;
    context_.recordDisplay(false);
    store_->openReceiptsOf(QDate::currentDate(), warehouseBox_->currentText(),
                           currentWarehouseOnlyBox_->isChecked());
    context_.recordDisplay(true);
    stockGrid_->setDataset(&store_->stockList);
}

void WarehousePage::showAllStock() {
    if (!store_)
        return;
    ui::WaitCursor wait;
    context_.recordDisplay(false);
    store_->openAll(warehouseBox_->currentText(), currentWarehouseOnlyBox_->isChecked());
    context_.recordDisplay(true);
    stockGrid_->setDataset(&store_->stockList);
}

bool WarehousePage::deleteCurrentStock() {
    // Deletion needs the kxie right; the check comes before any store access.
    if (!context_.userRights().kxie) {
        ui::information(QStringLiteral("权限不足，需要管理员权限"));
        return false;
    }
    // There is nothing to delete without an open list, a current row, or a pjbh field in the list.
    if (!store_ || !store_->stockList.isOpen() || store_->stockList.currentRow() < 0 ||
        store_->stockList.fieldIndex(QStringLiteral("pjbh")) < 0)
        return false;
    const QString code = store_->stockList.fieldText(QStringLiteral("pjbh"));
    // What the user decides on: the records listed as listed, the part's others as stored now.
    const QList<stock::ListedRecord> shown = store_->partStockToDelete(code);
    if (!ui::askYesNo(QStringLiteral("是否删除当前？"), QStringLiteral("提示")))
        return false;
    try {
        // deletePartStock receives the code and the records as listed before the question. Each of
        // the three exceptions ends in false; a conflict or an unlisted record also reads the list
        // again, a busy record does not.
        store_->deletePartStock(code, shown);
    } catch (const stock::RecordBusy& busy) {
        ShowNotice(busy.message());
        return false;
    } catch (const db::RecordConflict& conflict) {
        // The list is read again, so that what is stored now is what the user decides on.
        ui::warning(conflict.message() + QStringLiteral("本次删除没有删除任何数据。"),
                    QStringLiteral("提示"));
        reopenStockList();
        return false;
    } catch (const stock::UnlistedRecord& unlisted) {
        ui::warning(unlisted.message(), QStringLiteral("提示"));
        reopenStockList();
        return false;
    }
    reopenStockList();
    return true;
}

void WarehousePage::editColumnLayout() {
    // The path is used even when no file is there, since the warning shows its folder.
    const QString path = AppFolder::findFile(WarehouseLayoutFile);
    if (!QFileInfo(path).isFile()) {
        // Opening a file that is not there does nothing a user could see.
        ui::warning(
            QStringLiteral("列定义文件不存在：%1\n文件夹：%2\n运行 picture-office %3 可写入默认的列定义"
                           "（已有的文件不会改动）。")
                .arg(WarehouseLayoutFile, QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                     QDir::toNativeSeparators(QDir(AppFolder::path()).absolutePath())),
            QStringLiteral("提示"));
        return;
    }
    // The restart notice comes before the file is opened in its associated program.
    ui::information(QStringLiteral("修改配置文件后请重新启动程序。"), QStringLiteral("提示"));
    ui::openFile(path);
}

void WarehousePage::showSafetyStockAlerts() {
    // The alert limit travels to runStockAlerts as an int and is cast back to AlertLimit there.
    runStockAlerts(int(WarehouseStore::AlertLimit::Safety));
}

void WarehousePage::showReorderAlerts() {
    runStockAlerts(int(WarehouseStore::AlertLimit::Reorder));
}

void WarehousePage::runStockAlerts(int limit) {
    if (!store_)
        return;
    // The grid is pointed at stockList only when showAlerts ran the query; a refusal leaves the
    // grid as it was.
    if (showAlerts(store_->stockList, WarehouseStore::stockAlertSql(WarehouseStore::AlertLimit(limit))))
        stockGrid_->setDataset(&store_->stockList);
}

bool WarehousePage::showAlerts(db::Dataset& list, const QString& sql) {
    // pjkan is needed to see alerts. The rights check comes before the store check, so a user
    // without the right is warned even before attach.
    if (!context_.userRights().pjkan) {
        ui::warning(QStringLiteral("您没有权限查看"));
        return false;
    }
    if (!store_)
        return false;
    ui::WaitCursor wait;
    context_.recordDisplay(false);
    store_->openAlerts(list, sql);
    context_.recordDisplay(true);
    // An empty list would look as if the command had done nothing.
    if (list.rowCount() == 0)
        ShowNotice(NoAlertsText);
    return true;
}

bool WarehousePage::setAdjustmentCode() {
    const picture::UserRights rights = context_.userRights();
    // Both sfkan and zkan are required.
    if (!(rights.sfkan && rights.zkan)) {
        ShowNotice(QStringLiteral("权限不够！您无法设置！"));
        return false;
    }
    if (!context_.settings)
        return false;
    // The code replaced is the one stored when the question opened; one set meanwhile elsewhere stays.
    const std::optional<QString> stored =
        context_.settings->store().readSetting(QStringLiteral("renzhengma"));
    const std::optional<QString> code =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("输入认证码："), AccessCodePreset, window());
    if (!code || *code == AccessCodePreset)
        return false;
    // Kept as a salted hash: nothing reads the code back, and a check compares with the hash.
    context_.settings->store().writeSetting(QStringLiteral("renzhengma"), passwordhash::hash(*code), stored,
                                            QStringLiteral("认证码"));
    ShowNotice(QStringLiteral("认证码设置成功！"));
    return true;
}

void WarehousePage::stockCellClicked(const grid::DataGridColumn* column) {
    // The list is read only: no column opens an editor, the picture column least of all.
    Q_UNUSED(column);
}

// Only a column with pictures opens the viewer. The code is read from the double-clicked row, not
// from the dataset's current row, and its file comes from the thumbnail cache's resolver.
void WarehousePage::stockGridDoubleClicked(const QModelIndex& index) {
    const grid::DataGridColumn* column = stockGrid_->column(index.column());
    if (!index.isValid() || !column || !column->pictures() || !store_ || !store_->stockList.isOpen())
        return;
    const QString code = store_->stockList.value(index.row(), QStringLiteral("pjbh")).toString();
    const QString file = stockPictureFile(code);
    if (file.isEmpty())
        return;
    QImage picture(file);
    // A file that exists but is not a readable image is passed over without a notice.
    if (picture.isNull())
        return;
    PictureViewer::showPicture(picture, nullptr, {});
}

QString WarehousePage::stockPictureFile(const QString& code) {
    return thumbnails_->file(code);
}

db::Dataset& WarehousePage::stockList() {
    return store_->stockList;
}

// Copies the current stock row's code, trimmed, into the hidden item edit that issueSingleItem
// reads.
void WarehousePage::showStockItem() {
    if (!store_)
        return;
    const db::Dataset& list = store_->stockList;
    if (list.currentRow() >= 0 && list.fieldIndex(QStringLiteral("pjbh")) >= 0)
        issueItemEdit_->setText(list.fieldText(QStringLiteral("pjbh")).trimmed());
}

// Receipts share receive with returns; with isReturn false, receive asks its own confirmation.
bool WarehousePage::bookReceipt(int stockKind) {
    return receive(stockKind, false);
}

bool WarehousePage::bookReturn() {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    // A grid whose only row has no code is refused before the supplier is checked.
    if (entryGrid_->dataRows() == 1 && entryGrid_->cell(1, ReceiptEntryGrid::Code).trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("请输入需退货的商品编号和数量。"));
        return false;
    }
    if (supplierCodeEdit_->text().trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("请先选择要退货的供应商。"));
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("您真的要把上述配件退回给供应商吗？"), {}, ui::Icon::Warning))
        return false;
    // Index 1 of the return kind box means blanks, and any other index means qualified parts,
    // following the box's item order.
    const int kind = returnKindBox_->currentIndex() == 1 ? picture::Blanks : picture::QualifiedParts;
    // isReturn is true, so the return's question above replaces receive's confirmation, and the
    // rest of the booking runs as for a receipt.
    if (!receive(kind, true))
        return false;
    ShowNotice(QStringLiteral("退货成功。"));
    return true;
}

bool WarehousePage::receive(int stockKind, bool isReturn) {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    const QList<picture::ReceiptLine> lines = entryGrid_->lines();
    if (lines.size() == 1 && lines.first().code.isEmpty()) {
        ShowNotice(QStringLiteral("请输入需入库的商品编号和数量。"));
        return false;
    }
    // StockKind keeps the kind of the last booking attempt; issueSingleItem issues with it.
    StockKind = stockKind;
    if (!isReturn &&
        !ui::askYesNo(stockKind == picture::QualifiedParts ? QStringLiteral("确定进行合格配件入库？")
                                                           : QStringLiteral("确定进行毛胚配件入库？")))
        return false;

    // The booking works on the main database connection.
    picture::ReceiptBooking booking(context_.data->IBDatabase1);
    const QString supplierCode = supplierCodeEdit_->text();
    // An unknown supplier turns its caption red and puts the focus on its code. The colour is
    // reset once a supplier passes.
    if (!booking.supplierExists(supplierCode)) {
        ShowNotice(picture::ReceiptBooking::NoSupplierText);
        supplierCaption_->setStyleSheet(QStringLiteral("color: red"));
        supplierCodeEdit_->setFocus();
        return false;
    }
    supplierCaption_->setStyleSheet({});
    // A problem carries the grid row it concerns, and the cursor goes to that row's code cell.
    if (const std::optional<picture::RowProblem> problem = booking.validate(lines)) {
        entryGrid_->focusCell(problem->gridRow, ReceiptEntryGrid::Code);
        ShowNotice(problem->message);
        return false;
    }

    picture::ReceiptHeader header;
    header.supplierCode = supplierCode;
    header.stockKind = stockKind;
    header.isReturn = isReturn;
    header.remark = receiptRemarkEdit_->text();
    header.issueRemark = issueRemarkEdit_->text();
    header.warehouse = warehouseBox_->currentText();
    header.applicantText = issueQuantityEdit_->text();
    header.userName = context_.user();
    header.date = QDate::currentDate();
    // The wait cursor ends with this block, before any message box or notice is shown.
    picture::ReceiptResult result;
    {
        ui::WaitCursor wait;
        try {
            result = booking.book(header, lines);
        } catch (const picture::ReceiptError& error) {
            // A failed booking also unticks print-after-receipt, so later bookings do not print
            // until it is ticked again.
            printAfterReceiptBox_->setChecked(false);
            // A grid row above 0 names the row at fault; 0 or less means the error belongs to no
            // row.
            if (error.gridRow() > 0)
                entryGrid_->focusCell(error.gridRow(), ReceiptEntryGrid::Code);
            ui::error(error.message());
            return false;
        }
    }
    documentNumberEdit_->setText(result.number);
    for (int gridRow : result.ignoredRows)
        ShowNotice(QStringLiteral("第%1 行无效，被忽略").arg(gridRow + 1));
    // Only the rows the booking took are removed, so the ignored rows stay in the grid.
    entryGrid_->removeRows(result.bookedRows);
    openTodaysReceipts();
    // The receipt prints with the new number before the number edit is cleared.
    if (printAfterReceiptBox_->isChecked())
        printReceipt(result.number, supplierCode, false);
    ShowNotice(QStringLiteral("入库完成！"));
    documentNumberEdit_->clear();
    entryGrid_->showTitles(false);
    return true;
}

// View texts are numbered from 1 in the request. Design mode uses the empty views, so the form can
// be laid out with no receipt. If the report program cannot start, only a notice follows.
void WarehousePage::printReceipt(const QString& number, const QString& supplierCode, bool design) {
    using Type = ReportRequest::PrintType;
    ReportRequest request(ReceiptTemplate, design ? Type::Design : Type::Print);
    const QStringList views =
        design ? WarehouseStore::emptyReceiptViews() : WarehouseStore::receiptViews(number, supplierCode);
    for (int view = 0; view < views.size(); ++view)
        request.setView(view + 1, views[view]);
    if (!ui::startProgram(ReportRequest::programName(), {request.text()}))
        ShowNotice(QStringLiteral("报表程序无法启动！"));
}

// Adding a row switches the titles to show the row count.
void WarehousePage::addBlankRow() {
    entryGrid_->addEmptyRow();
    entryGrid_->showTitles(true);
}

void WarehousePage::clearEntries() {
    entryGrid_->clearRows();
}

void WarehousePage::designReceiptForm() {
    printReceipt({}, {}, true);
}

// With no store, every code counts as unknown. On success the unit, specification, colour and
// price are filled, the price with four decimals (2.5 shows as 2.5000), and the cursor moves to
// the price.
bool WarehousePage::LoadPartIntoEntryRow(int gridRow, const QString& colour) {
    const QString code = entryGrid_->cell(gridRow, ReceiptEntryGrid::Code).trimmed();
    const std::optional<WarehouseStore::EntryPart> part =
        store_ ? store_->entryPart(code, colour) : std::nullopt;
    if (!part) {
        ShowNotice(UnknownPartText);
        entryGrid_->focusCell(gridRow, ReceiptEntryGrid::Code);
        return false;
    }
    entryGrid_->setCell(gridRow, ReceiptEntryGrid::Unit, part->unit);
    entryGrid_->setCell(gridRow, ReceiptEntryGrid::Specification, part->specification);
    entryGrid_->setCell(gridRow, ReceiptEntryGrid::Colour, part->colour);
    entryGrid_->setCell(gridRow, ReceiptEntryGrid::Price, displayformat::formatNumber(part->price, "0.0000"));
    entryGrid_->focusCell(gridRow, ReceiptEntryGrid::Price);
    return true;
}

QStringList WarehousePage::partColours(const QString& code) {
    return store_ ? store_->partColours(code) : QStringList();
}

void WarehousePage::refreshPartList(int gridRow, const QString& typed) {
    // Records which row the list belongs to, so takePartListItem writes back there even after the
    // focus has moved into the list.
    partListRow_ = gridRow;
    partList_->clear();
    if (typed.trimmed().isEmpty() || !store_) {
        partList_->hide();
        return;
    }
    partList_->addItems(store_->partsBeginningWith(typed));
    if (partList_->count() == 0) {
        partList_->hide();
        return;
    }
    // Below the cell being typed in, never over it: the cell's place is the grid's view's.
    const QRect cell =
        entryGrid_->visualRect(entryGrid_->model()->index(gridRow - 1, ReceiptEntryGrid::Code));
    // Placed a few pixels right of and below the cell's bottom-left corner. The point is mapped
    // from the viewport to the grid, the list's parent.
    partList_->move(entryGrid_->viewport()->mapTo(entryGrid_, cell.bottomLeft() + QPoint(9, 2)));
    // The first match is highlighted so Enter in the code cell can take it at once.
    partList_->setCurrentRow(0);
    partList_->show();
    partList_->raise();
}

void WarehousePage::takePartListItem() {
    const QListWidgetItem* current = partList_->currentItem();
    if (!current)
        return;
    // The text before the first " ^ " is the code; an item without the separator is taken whole.
    const QString code = current->text().section(QStringLiteral(" ^ "), 0, 0);
    // Falls back to the current row when no row was recorded (partListRow_ 0 or less).
    const int gridRow = partListRow_ > 0 ? partListRow_ : entryGrid_->currentGridRow();
    entryGrid_->setCell(gridRow, ReceiptEntryGrid::Code, code);
    partList_->clear();
    partList_->hide();
    // LoadPartIntoEntryRow moves the grid's current cell to the price; setFocus afterwards gives
    // the keyboard back to the grid from the list.
    LoadPartIntoEntryRow(gridRow);
    entryGrid_->setFocus();
}

void WarehousePage::supplierCodeTyped(const QString& typed) {
    supplierList_->clear();
    // Short input counts as pinyin initials matched against the picker's entries: "HM" (2 bytes)
    // is looked up, while "HM001" (5 bytes) is taken as a code and closes the list.
    if (typed.isEmpty() || gbk::byteLength(typed) >= PinyinLookupBytes) {
        supplierList_->hide();
        return;
    }
    QStringList suppliers;
    for (int i = 0; i < supplierPicker_->count(); ++i)
        suppliers << supplierPicker_->itemText(i);
    supplierList_->addItems(supplierpinyin::SearchByPYIndexStr(typed, suppliers));
    if (supplierList_->count() == 0) {
        supplierList_->hide();
        return;
    }
    const QPoint under = supplierCodeEdit_->mapTo(this, QPoint(0, supplierCodeEdit_->height()));
    // At least 240 pixels wide and 130 high, placed just under the edit in page coordinates.
    supplierList_->setGeometry(under.x(), under.y(), std::max(supplierCodeEdit_->width(), 240), 130);
    supplierList_->show();
    supplierList_->raise();
}

void WarehousePage::takeSupplierListItem() {
    const QListWidgetItem* current = supplierList_->currentItem();
    if (!current)
        return;
    const QString item = current->text();
    // The separator here is "^ " with no leading space, and the rest is trimmed, so "name ^ HM001"
    // gives HM001; an item without it is taken whole as the code.
    const qsizetype separator = item.lastIndexOf(QStringLiteral("^ "));
    supplierCodeEdit_->setText(separator >= 0 ? item.mid(separator + 2).trimmed() : item.trimmed());
    supplierList_->hide();
    supplierCodeEdit_->setFocus();
}

bool WarehousePage::eventFilter(QObject* watched, QEvent* event) {
    // Down in the supplier edit hands over to its list only while the list is visible; the key is
    // consumed so the edit does not act on it.
    if (watched == supplierCodeEdit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && supplierList_->isVisible()) {
        // After the main window's own arrow handling, which moves the focus on.
        QMetaObject::invokeMethod(
            this,
            [this] {
                supplierList_->setFocus();
                supplierList_->setCurrentRow(0);
            },
            Qt::QueuedConnection);
        return true;
    }
    // Enter in either list takes its item. Losing focus hides the supplier list when it is showing
    // and the part list in any case; other events go on to QWidget.
    if (watched == supplierList_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takeSupplierListItem();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && supplierList_->isVisible()) {
            supplierList_->hide();
        }
    }
    if (watched == partList_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takePartListItem();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            partList_->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Parts issues.

void WarehousePage::reopenStockList() {
    // Refreshes the list in place with the query it was opened with; a closed list is left alone.
    if (!store_ || !store_->stockList.isOpen())
        return;
    context_.recordDisplay(false);
    store_->stockList.refresh();
    context_.recordDisplay(true);
}

QString WarehousePage::applicantText() const {
    const QString applicant = applicantBox_->currentText();
    // The supplier entry stands for the code in the supplier edit: with it chosen and HM001 typed
    // there, the applicant is HM001.
    return applicant == SupplierApplicant ? supplierCodeEdit_->text().trimmed() : applicant.trimmed();
}

std::optional<QString> WarehousePage::runIssueModule(int stockKind) {
    // The module gets a dataset and a statement of the main transaction to work with, its own for
    // this call.
    db::Dataset lentDataset(context_.data->IBTransaction1);
    db::Statement lentStatement(context_.data->IBTransaction1);
    // Texts go to the module GBK-encoded. The byte arrays are locals, so they outlive the module
    // call.
    const QByteArray warehouse = gbk::encode(warehouseBox_->currentText());
    const QByteArray applicant = gbk::encode(applicantText());
    const QByteArray user = gbk::encode(context_.user());
    const QByteArray number = gbk::encode(documentNumberEdit_->text());
    QString items;
    const ModuleLibrary::Outcome outcome =
        ModuleLibrary::run(QStringLiteral("multiout.so"), reportmodules::ShowReport, [&](void* address) {
            char* result = nullptr;
            reinterpret_cast<StockOutEntry>(address)(&result, window(), stockKind, warehouse.constData(),
                                                     applicant.constData(), user.constData(),
                                                     number.constData(), &lentDataset, &lentStatement);
            if (result) {
                items = gbk::decode(QByteArray(result));
                std::free(result);
            }
        });
    // A module that cannot be loaded or lacks the entry point gives a notice and nullopt. A run
    // that returns nothing gives an empty string, which issueItems treats as no issue.
    if (outcome == ModuleLibrary::Outcome::NotLoadable) {
        ShowNotice(QStringLiteral("该报表模块不存在！"));
        return std::nullopt;
    }
    if (outcome == ModuleLibrary::Outcome::EntryMissing) {
        ShowNotice(QStringLiteral("定位函数错误！"));
        return std::nullopt;
    }
    return items;
}

bool WarehousePage::issueItems(int stockKind) {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    // An issue without an applicant would book nothing; it is refused before a number is used.
    if (applicantText().isEmpty()) {
        ShowNotice(PartsIssue::NoApplicantText);
        applicantBox_->setFocus();
        return false;
    }
    if (!applicantFits())
        return false;
    StockKind = stockKind;
    // The module file is checked before any number is drawn, so a missing module uses up none.
    if (!QFileInfo::exists(ModuleLibrary::modulePath(QStringLiteral("multiout.so")))) {
        ShowNotice(QStringLiteral("该报表模块不存在！"));
        return false;
    }
    // The dialog prints the slip with the issue's number, so the number is drawn before it
    // shows; one that booked nothing is kept for the next issue.
    const QDate today = QDate::currentDate();
    // A number drawn today but not yet booked is reused; a new day draws afresh, so yesterday's
    // unused number is dropped.
    if (unusedIssueNumber_.isEmpty() || unusedIssueDay_ != today) {
        unusedIssueNumber_ = PartsIssue(context_.data->IBDatabase1).drawIssueNumber(today);
        unusedIssueDay_ = today;
    }
    documentNumberEdit_->setText(unusedIssueNumber_);
    const std::optional<QString> items = runIssueModule(stockKind);
    // Cancelled or empty module output books nothing, and the number stays in unusedIssueNumber_
    // for the next try.
    if (!items || items->isEmpty())
        return false;
    IssueSummary summary;
    {
        ui::WaitCursor wait;
        PartsIssue issue(context_.data->IBDatabase1);
        IssueHeader header = issueHeader(stockKind);
        header.number = unusedIssueNumber_;
        header.date = unusedIssueDay_;
        // All items parsed from the module's text are issued under the drawn number and day, not
        // under the edit's text.
        summary = issue.issueAll(header, parseStockOutItems(*items));
    }
    // Only a booking of at least one item uses up the number.
    if (summary.booked > 0)
        unusedIssueNumber_.clear();
    reopenStockList();
    ShowNotice(summary.notice());
    documentNumberEdit_->setFocus();
    documentNumberEdit_->clear();
    return summary.booked > 0;
}

bool WarehousePage::applicantFits() {
    // A list entry or a supplier code is set without the edit's limit.
    if (gbk::byteLength(applicantText()) <= ApplicantBytes)
        return true;
    // The notice adds that the issue did not go ahead, and the focus returns to the box.
    ShowNotice(tooLongText(QStringLiteral("申领人"), ApplicantBytes) + QStringLiteral("出库未进行。"));
    applicantBox_->setFocus();
    return false;
}

IssueHeader WarehousePage::issueHeader(int stockKind) const {
    IssueHeader header;
    // An empty number edit gives an empty number; issueSingleItem then lets the booking draw one.
    // The remark is cut to RemarkBytes GBK bytes here as well.
    header.number = documentNumberEdit_->text();
    header.stockKind = stockKind;
    header.applicant = applicantText();
    header.userName = context_.user();
    header.remark = gbk::limit(issueRemarkEdit_->text(), RemarkBytes);
    header.date = QDate::currentDate();
    return header;
}

// With partOfIssue true there is no question, the document number is kept, and the refresh and
// success notice are left to the caller.
bool WarehousePage::issueSingleItem(bool partOfIssue) {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    const QString quantity = issueQuantityEdit_->text();
    // Empty, "0" and "00" are refused; any other quantity text is left to parseStockOutItems and
    // the booking.
    if (quantity.isEmpty() || quantity == QLatin1String("0") || quantity == QLatin1String("00")) {
        ShowNotice(QStringLiteral("无效的出库数量，请重新输入。"));
        return false;
    }
    if (applicantText().isEmpty()) {
        ShowNotice(PartsIssue::NoApplicantText);
        return false;
    }
    if (!applicantFits())
        return false;
    if (!partOfIssue) {
        if (!ui::askYesNo(QStringLiteral("确定出库操作？")))
            return false;
        // The item takes the day's next number as it is booked.
        documentNumberEdit_->clear();
    }
    // Builds the item in the module's item format, code then "^" then the quantity closed by "@":
    // code P1 and quantity 5 give "P1^5@".
    const QList<IssueItem> items = parseStockOutItems(issueItemEdit_->text() + '^' + quantity + '@');
    ItemOutcome outcome;
    try {
        ui::WaitCursor wait;
        PartsIssue issue(context_.data->IBDatabase1);
        // Issues with StockKind, the kind of the last receipt or issue attempt.
        IssueHeader header = issueHeader(StockKind);
        if (header.number.isEmpty())
            header.drawNumber = [day = header.date](db::Transaction& transaction) {
                return PartsIssue::drawIssueNumber(transaction, day);
            };
        // items.value(0) gives a default item when the text parsed to nothing.
        outcome = issue.issueItem(header, items.value(0));
    } catch (const stock::RecordBusy& busy) {
        ShowNotice(busy.message());
        return false;
    }
    // The item edit is rewritten with the parsed code whatever the outcome.
    issueItemEdit_->setText(items.value(0).code);
    if (outcome.kind != ItemOutcome::Kind::Issued) {
        ShowNotice(outcome.message);
        return false;
    }
    if (!partOfIssue) {
        reopenStockList();
        ShowNotice(QStringLiteral("操作成功执行！"));
    }
    return true;
}

// Shows the withheld-stock dialog on the main database and refreshes the stock list only when the
// dialog is accepted.
void WarehousePage::convertWithheldStock() {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return;
    }
    PartsIssue issue(context_.data->IBDatabase1);
    WithheldTransferDialog form(issue, window());
    form.loadWithheldParts();
    if (form.exec() == QDialog::Accepted) {
        reopenStockList();
    }
}

} // namespace picture

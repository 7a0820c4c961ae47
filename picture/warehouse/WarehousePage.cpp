#include "warehouse/WarehousePage.h"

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
#include "Launcher.h"
#include "PasswordHash.h"
#include "ReportModuleEntries.h"
#include "ReportRequest.h"
#include "StockUnit.h"
#include "ThumbnailCache.h"
#include "WaitCursor.h"
#include "app/CatalogueDataModule.h"
#include "app/ErrorHandler.h"
#include "app/NoticeBox.h"
#include "pictures/CachedPictures.h"
#include "pictures/PictureViewer.h"
#include "reports/ModuleLibrary.h"
#include "settings/LookupBoxEditor.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsStore.h"
#include "suppliers/SupplierPinyin.h"
#include "warehouse/PartsIssue.h"
#include "warehouse/ReceiptEntryGrid.h"
#include "warehouse/WarehouseStore.h"
#include "warehouse/WithheldTransferDialog.h"

namespace picture {

namespace {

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

const QString WarehouseLayoutFile = QStringLiteral("配件仓设置.txt");
// The access code box's preset: confirming it unchanged stores nothing.
const QString AccessCodePreset = QStringLiteral("xx");

// A handler run under the program's exception handler.
template <class... Args, class Handler> auto guardedSlot(Handler handler) {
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

WarehousePage::WarehousePage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet11");
    Button5 =
        button(QStringLiteral("配件入库"), "Button5", this, QStringLiteral("将上列货物入到配件库存内。"));
    Button11 =
        button(QStringLiteral("毛胚入库"), "Button11", this, QStringLiteral("将上列数据入库到毛胚库存内。"));
    Button9 = button(QStringLiteral("退货↑"), "Button9", this, QStringLiteral("将上列货物退货给供应商！"));
    Button12 = button(QStringLiteral("增加空白行"), "Button12", this);
    Button26 = button(QStringLiteral("清空列表"), "Button26", this);
    Button17 = button(QStringLiteral("设计入库单"), "Button17", this);
    Button6 = button(QStringLiteral("配件出库"), "Button6", this);
    Button28 = button(QStringLiteral("毛胚出库"), "Button28", this);
    Label53 = new QLabel(QStringLiteral("规格："), this);
    Label53->setObjectName("Label53");
    SupplierLabel = new QLabel(QStringLiteral("供应商编号："), this);
    SupplierLabel->setObjectName("SupplierLabel");
    CheckBox18 = new QCheckBox(QStringLiteral("入库后打印"), this);
    CheckBox18->setObjectName("CheckBox18");
    Edit87 = edit("Edit87", this);
    ComboBox28 = new QComboBox(this);
    ComboBox28->setObjectName("ComboBox28");
    ComboBox16 = new QComboBox(this);
    ComboBox16->setObjectName("ComboBox16");
    ComboBox16->setEditable(true);
    ComboBox17 = new QComboBox(this);
    ComboBox17->setObjectName("ComboBox17");
    ComboBox17->setEditable(true);
    ComboBox17->setInsertPolicy(QComboBox::NoInsert);
    ComboBox16->setInsertPolicy(QComboBox::NoInsert);
    // Names of warehouses and applicants run to six characters or more; the row gives its room
    // to the supplier's edit otherwise.
    for (QComboBox* box : {ComboBox16, ComboBox17})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("申领人申领人")) + 40);
    Label16 = new QLabel(QStringLiteral("仓库号："), this);
    Label16->setObjectName("Label16");
    Label17 = new QLabel(QStringLiteral("申领人："), this);
    Label17->setObjectName("Label17");
    ReturnKindBox = new QComboBox(this);
    ReturnKindBox->setObjectName("ReturnKindBox");
    ReturnKindBox->addItems({QStringLiteral("配件"), QStringLiteral("毛胚")});
    ReturnKindBox->setToolTip(QStringLiteral("退货时从配件存量或毛胚存量中扣减。"));
    Edit120 = edit("Edit120", this);
    Edit121 = edit("Edit121", this);
    Edit41 = edit("Edit41", this);
    Edit88 = edit("Edit88", this);
    Edit88->hide();
    Edit122 = edit("Edit122", this);
    Edit122->setToolTip(QStringLiteral("仅适用于“所选出库”。"));
    Edit122->hide();

    StringGrid2 = new ReceiptEntryGrid(this);
    ListBox4 = new QListWidget(StringGrid2);
    ListBox4->setObjectName("ListBox4");
    ListBox4->hide();
    ListBox4->installEventFilter(this);
    ListBox3 = new QListWidget(this);
    ListBox3->setObjectName("ListBox3");
    ListBox3->hide();
    ListBox3->installEventFilter(this);
    Edit87->installEventFilter(this);

    CheckBox17 = new QCheckBox(QStringLiteral("仅显示当前仓库物品"), this);
    CheckBox17->setObjectName("CheckBox17");
    CheckBox17->setChecked(true);
    Button16 = button(QStringLiteral("显示全部"), "Button16", this);
    Button15 = button(QStringLiteral("删除当前"), "Button15", this);
    Button23 = button(QStringLiteral("列定义…"), "Button23", this);
    ReceiptsButton = button(QStringLiteral("入库明细"), "ReceiptsButton", this);
    IssuesButton = button(QStringLiteral("出库明细"), "IssuesButton", this);
    Button32 = button(QStringLiteral("查询"), "Button32", this);
    Button34 = button(QStringLiteral("库存卡"), "Button34", this);

    DBGridEh12 = new grid::DataGrid(this);
    DBGridEh12->setObjectName("DBGridEh12");
    DBGridEh12->setToolTip(
        QStringLiteral("已经入库的产品列表，默认只显示今天的入库内容。要显示全部，请按“显示全部”按钮。"));
    for (const StockColumn& column : stockColumns)
        DBGridEh12->addColumn(column.field, QString::fromUtf8(column.title), column.width);
    // The stock figures in red bold.
    grid::CellLook figures;
    figures.textColour = Qt::red;
    figures.bold = true;
    for (const char* field : {"mpSHUL", "shul", "leiji"})
        DBGridEh12->columnByField(QLatin1String(field))->setLook(figures);
    // The part's picture, drawn small from the picture cache.
    thumbnails_ = std::make_shared<grid::ThumbnailCache>();
    DBGridEh12->columnByField(QStringLiteral("img"))->setPictures(thumbnails_);

    auto* entry = new QGridLayout;
    entry->addWidget(SupplierLabel, 0, 0);
    entry->addWidget(Edit87, 0, 1);
    entry->addWidget(ComboBox28, 0, 2);
    // Beside its list: the column below it holds the wide issue note.
    entry->addWidget(Label16, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
    entry->addWidget(ComboBox16, 0, 4);
    entry->addWidget(Label17, 0, 5);
    entry->addWidget(ComboBox17, 0, 6);
    entry->addWidget(new QLabel(QStringLiteral("入库备注："), this), 1, 0);
    entry->addWidget(Edit120, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("出库备注："), this), 1, 2);
    entry->addWidget(Edit121, 1, 3);
    entry->addWidget(Edit41, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QWidget* widget :
         {static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button9),
          static_cast<QWidget*>(ReturnKindBox), static_cast<QWidget*>(Button12),
          static_cast<QWidget*>(Button26), static_cast<QWidget*>(Button17), static_cast<QWidget*>(Button6),
          static_cast<QWidget*>(Button28), static_cast<QWidget*>(CheckBox18), static_cast<QWidget*>(Label53)})
        buttons->addWidget(widget);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(StringGrid2, 1);
    layout->addLayout(buttons);
    auto* stockTools = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(CheckBox17), static_cast<QWidget*>(Button16),
                            static_cast<QWidget*>(Button15), static_cast<QWidget*>(Button23)})
        stockTools->addWidget(widget);
    for (QWidget* widget : {static_cast<QWidget*>(ReceiptsButton), static_cast<QWidget*>(IssuesButton),
                            static_cast<QWidget*>(Button32), static_cast<QWidget*>(Button34)})
        stockTools->addWidget(widget);
    stockTools->addStretch();
    layout->addLayout(stockTools);
    layout->addWidget(DBGridEh12, 2);

    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button12, &QPushButton::clicked, this, &WarehousePage::Button12Click);
    connect(Button26, &QPushButton::clicked, this, &WarehousePage::Button26Click);
    connect(Button17, &QPushButton::clicked, this, &WarehousePage::Button17Click);
    connect(StringGrid2, &ReceiptEntryGrid::notice, this, [](const QString& text) { ShowNotice(text); });
    connect(StringGrid2, &ReceiptEntryGrid::codeEdited, this, &WarehousePage::refreshPartList);
    connect(StringGrid2, &ReceiptEntryGrid::downFromCode, this, [this] {
        if (ListBox4->isHidden())
            return;
        ListBox4->setFocus();
        if (ListBox4->count() > 1)
            ListBox4->setCurrentRow(1);
    });
    StringGrid2->setColourSource(
        [this](int gridRow) { return partColours(StringGrid2->cell(gridRow, ReceiptEntryGrid::Code)); });
    connect(StringGrid2, &ReceiptEntryGrid::colourChosen, this,
            [this](int gridRow, const QString& colour) { LoadPartIntoEntryRow(gridRow, colour); });
    connect(StringGrid2, &ReceiptEntryGrid::codeEntered, this, [this] {
        if (!ListBox4->isHidden() && ListBox4->count() > 0)
            takePartListItem();
    });
    connect(StringGrid2, &QTableWidget::currentCellChanged, this, [this] { ListBox4->hide(); });
    connect(ListBox4, &QListWidget::itemClicked, this, [this] { takePartListItem(); });
    connect(Edit87, &QLineEdit::textEdited, this, &WarehousePage::Edit87Change);
    connect(ListBox3, &QListWidget::itemClicked, this, &WarehousePage::takeSupplierListItem);
    connect(ComboBox28, &QComboBox::activated, this, [this](int index) {
        const QString item = ComboBox28->itemText(index);
        const qsizetype separator = item.lastIndexOf(QStringLiteral(" ^ "));
        if (separator >= 0)
            Edit87->setText(item.mid(separator + 3).trimmed());
    });
    connect(ComboBox16, &QComboBox::activated, this, guardedSlot([this] { ComboBox16Select(); }));
    connect(CheckBox17, &QCheckBox::clicked, this, guardedSlot([this] { CheckBox17Click(); }));
    connect(Button16, &QPushButton::clicked, this, guardedSlot([this] { Button16Click(); }));
    connect(Button15, &QPushButton::clicked, this, guardedSlot([this] { Button15Click(); }));
    connect(Button23, &QPushButton::clicked, this, guardedSlot([this] { Button23Click(); }));
    connect(DBGridEh12, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { DBGridEh12CellClick(DBGridEh12->column(index.column())); });
    // The double-click's cell is the current one: its press made it so.
    connect(DBGridEh12, &grid::DataGrid::enlargeRequested, this,
            guardedSlot([this] { DBGridEh12DblClick(DBGridEh12->currentIndex()); }));
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button28, &QPushButton::clicked, this, [this] { Button28Click(); });
}

WarehousePage::~WarehousePage() = default;

void WarehousePage::attach(const MaterialPageContext& context) {
    // The rights may have been given first (setRights); a context without them keeps those.
    std::function<picture::UserRights()> rights = std::move(context_.rights);
    context_ = context;
    if (!context_.rights)
        context_.rights = std::move(rights);
    if (context_.data) {
        store_ = std::make_unique<WarehouseStore>(*context_.data);
        pictures_ = std::make_unique<CachedPictures>(*context_.data);
        thumbnails_->setResolver(
            [pictures = pictures_.get()](const QString& code) { return pictures->file(code); });
        thumbnails_->clear();
    }
    SettingsLoader* settings = context_.settings;
    if (!settings)
        return;
    connect(settings, &SettingsLoader::warehouseLookupsLoaded, this, &WarehousePage::showWarehouseLookups);
    LookupBoxEditor* warehouses = LookupBoxEditor::install(
        ComboBox16, [] { return LookupBox::of(LookupBox::Warehouse); }, &settings->store(),
        [this] {
            const picture::UserRights rights = context_.userRights();
            return rights.pckxie && rights.zkan;
        },
        [settings](const QStringList& items) { settings->Warehouses = items; });
    warehouses->alsoOn(Label16);
    LookupBoxEditor* applicants = LookupBoxEditor::install(
        ComboBox17, [] { return LookupBox::of(LookupBox::Applicant); }, &settings->store(), {},
        [settings](QStringList items) {
            items.removeOne(SupplierApplicant);
            settings->Applicants = items;
        });
    applicants->alsoOn(Label17);
}

void WarehousePage::showWarehouseLookups() {
    const SettingsLoader& settings = *context_.settings;
    ComboBox16->clear();
    ComboBox16->addItems(settings.Warehouses);
    ComboBox16->setCurrentIndex(ComboBox16->count() > 0 ? 0 : -1);
    // The list's first entry stands for the supplier in Edit87; the box starts on the design
    // text, and a list loaded again keeps what the user has picked or typed.
    const QString applicant = ComboBox17->currentText();
    ComboBox17->clear();
    ComboBox17->addItem(SupplierApplicant);
    ComboBox17->addItems(settings.Applicants);
    ComboBox17->setCurrentIndex(-1);
    ComboBox17->setEditText(applicant.isEmpty() ? DefaultApplicant : applicant);
}

void WarehousePage::ActivateWarehousePage() {
    // On a remote server the lists are loaded when the page is first shown.
    if (context_.settings)
        context_.settings->loadForPage(Page::Warehouse);
    StringGrid2->showTitles(false);
    loadSupplierPicker();
    openTodaysList();
    emit activated(QStringLiteral("您可以进行入库和出库操作。"));
}

void WarehousePage::loadSupplierPicker() {
    if (!store_)
        return;
    ComboBox28->clear();
    ComboBox28->addItems(store_->supplierEntries());
}

void WarehousePage::openTodaysReceipts() {
    if (!store_)
        return;
    context_.recordDisplay(false);
    store_->openReceiptsOf(QDate::currentDate());
    context_.recordDisplay(true);
    DBGridEh12->setDataset(&store_->ljxxQuery10);
}

void WarehousePage::openTodaysList() {
    if (!store_)
        return;
    context_.recordDisplay(false);
    store_->openReceiptsOf(QDate::currentDate(), ComboBox16->currentText(), CheckBox17->isChecked());
    context_.recordDisplay(true);
    DBGridEh12->setDataset(&store_->ljxxQuery10);
}

void WarehousePage::Button16Click() {
    if (!store_)
        return;
    ui::WaitCursor wait;
    context_.recordDisplay(false);
    store_->openAll(ComboBox16->currentText(), CheckBox17->isChecked());
    context_.recordDisplay(true);
    DBGridEh12->setDataset(&store_->ljxxQuery10);
}

bool WarehousePage::Button15Click() {
    if (!context_.userRights().kxie) {
        ui::information(QStringLiteral("权限不足，需要管理员权限"));
        return false;
    }
    if (!store_ || !store_->ljxxQuery10.isOpen() || store_->ljxxQuery10.currentRow() < 0 ||
        store_->ljxxQuery10.fieldIndex(QStringLiteral("pjbh")) < 0)
        return false;
    if (!ui::askYesNo(QStringLiteral("是否删除当前？"), QStringLiteral("提示")))
        return false;
    try {
        store_->deletePartStock(store_->ljxxQuery10.fieldText(QStringLiteral("pjbh")));
    } catch (const stock::RecordBusy& busy) {
        ShowNotice(busy.message());
        return false;
    }
    reopenStockList();
    return true;
}

void WarehousePage::Button23Click() {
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
    ui::information(QStringLiteral("修改配置文件后请重新启动程序。"), QStringLiteral("提示"));
    ui::openFile(path);
}

void WarehousePage::N152Click() {
    runStockAlerts(int(WarehouseStore::AlertLimit::Safety));
}

void WarehousePage::N153Click() {
    runStockAlerts(int(WarehouseStore::AlertLimit::Reorder));
}

void WarehousePage::runStockAlerts(int limit) {
    if (!store_)
        return;
    if (showAlerts(store_->ljxxQuery10, WarehouseStore::stockAlertSql(WarehouseStore::AlertLimit(limit))))
        DBGridEh12->setDataset(&store_->ljxxQuery10);
}

bool WarehousePage::showAlerts(db::Dataset& list, const QString& sql) {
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

bool WarehousePage::N87Click() {
    const picture::UserRights rights = context_.userRights();
    if (!(rights.sfkan && rights.zkan)) {
        ShowNotice(QStringLiteral("权限不够！您无法设置！"));
        return false;
    }
    if (!context_.settings)
        return false;
    const std::optional<QString> code =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("输入认证码："), AccessCodePreset, window());
    if (!code || *code == AccessCodePreset)
        return false;
    // Kept as a salted hash: nothing reads the code back, and a check compares with the hash.
    context_.settings->store().writeSetting(QStringLiteral("renzhengma"), passwordhash::hash(*code));
    ShowNotice(QStringLiteral("认证码设置成功！"));
    return true;
}

void WarehousePage::DBGridEh12CellClick(const grid::DataGridColumn* column) {
    // The list is read only: no column opens an editor, the picture column least of all.
    Q_UNUSED(column);
}

void WarehousePage::DBGridEh12DblClick(const QModelIndex& index) {
    const grid::DataGridColumn* column = DBGridEh12->column(index.column());
    if (!index.isValid() || !column || !column->pictures() || !store_ || !store_->ljxxQuery10.isOpen())
        return;
    const QString code = store_->ljxxQuery10.value(index.row(), QStringLiteral("pjbh")).toString();
    const QString file = stockPictureFile(code);
    if (file.isEmpty())
        return;
    QImage picture(file);
    if (picture.isNull())
        return;
    PictureViewer::showPicture(picture, nullptr, {});
}

QString WarehousePage::stockPictureFile(const QString& code) {
    return thumbnails_->file(code);
}

db::Dataset& WarehousePage::stockList() {
    return store_->ljxxQuery10;
}

void WarehousePage::showStockItem() {
    if (!store_)
        return;
    const db::Dataset& list = store_->ljxxQuery10;
    if (list.currentRow() >= 0 && list.fieldIndex(QStringLiteral("pjbh")) >= 0)
        Edit122->setText(list.fieldText(QStringLiteral("pjbh")).trimmed());
}

bool WarehousePage::Button5Click(int stockKind) {
    return receive(stockKind, false);
}

bool WarehousePage::Button9Click() {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    if (StringGrid2->dataRows() == 1 && StringGrid2->cell(1, ReceiptEntryGrid::Code).trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("请输入需退货的商品编号和数量。"));
        return false;
    }
    if (Edit87->text().trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("请先选择要退货的供应商。"));
        return false;
    }
    if (!ui::askYesNo(QStringLiteral("您真的要把上述配件退回给供应商吗？"), {}, ui::Icon::Warning))
        return false;
    const int kind = ReturnKindBox->currentIndex() == 1 ? picture::Blanks : picture::QualifiedParts;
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
    const QList<picture::ReceiptLine> lines = StringGrid2->lines();
    if (lines.size() == 1 && lines.first().code.isEmpty()) {
        ShowNotice(QStringLiteral("请输入需入库的商品编号和数量。"));
        return false;
    }
    StockKind = stockKind;
    if (!isReturn &&
        !ui::askYesNo(stockKind == picture::QualifiedParts ? QStringLiteral("确定进行合格配件入库？")
                                                           : QStringLiteral("确定进行毛胚配件入库？")))
        return false;

    picture::ReceiptBooking booking(context_.data->IBDatabase1);
    const QString supplierCode = Edit87->text();
    if (!booking.supplierExists(supplierCode)) {
        ShowNotice(picture::ReceiptBooking::NoSupplierText);
        SupplierLabel->setStyleSheet(QStringLiteral("color: red"));
        Edit87->setFocus();
        return false;
    }
    SupplierLabel->setStyleSheet({});
    if (const std::optional<picture::RowProblem> problem = booking.validate(lines)) {
        StringGrid2->focusCell(problem->gridRow, ReceiptEntryGrid::Code);
        ShowNotice(problem->message);
        return false;
    }

    picture::ReceiptHeader header;
    header.supplierCode = supplierCode;
    header.stockKind = stockKind;
    header.isReturn = isReturn;
    header.remark = Edit120->text();
    header.issueRemark = Edit121->text();
    header.warehouse = ComboBox16->currentText();
    header.applicantText = Edit88->text();
    header.userName = context_.user();
    header.date = QDate::currentDate();
    picture::ReceiptResult result;
    {
        ui::WaitCursor wait;
        try {
            result = booking.book(header, lines);
        } catch (const picture::ReceiptError& error) {
            CheckBox18->setChecked(false);
            if (error.gridRow() > 0)
                StringGrid2->focusCell(error.gridRow(), ReceiptEntryGrid::Code);
            ui::error(error.message());
            return false;
        }
    }
    Edit41->setText(result.number);
    for (int gridRow : result.ignoredRows)
        ShowNotice(QStringLiteral("第%1 行无效，被忽略").arg(gridRow + 1));
    StringGrid2->removeRows(result.bookedRows);
    openTodaysReceipts();
    if (CheckBox18->isChecked())
        printReceipt(result.number, supplierCode, false);
    ShowNotice(QStringLiteral("入库完成！"));
    Edit41->clear();
    StringGrid2->showTitles(false);
    return true;
}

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

void WarehousePage::Button12Click() {
    StringGrid2->addEmptyRow();
    StringGrid2->showTitles(true);
}

void WarehousePage::Button26Click() {
    StringGrid2->clearRows();
}

void WarehousePage::Button17Click() {
    printReceipt({}, {}, true);
}

bool WarehousePage::LoadPartIntoEntryRow(int gridRow, const QString& colour) {
    const QString code = StringGrid2->cell(gridRow, ReceiptEntryGrid::Code).trimmed();
    const std::optional<WarehouseStore::EntryPart> part =
        store_ ? store_->entryPart(code, colour) : std::nullopt;
    if (!part) {
        ShowNotice(UnknownPartText);
        StringGrid2->focusCell(gridRow, ReceiptEntryGrid::Code);
        return false;
    }
    StringGrid2->setCell(gridRow, ReceiptEntryGrid::Unit, part->unit);
    StringGrid2->setCell(gridRow, ReceiptEntryGrid::Specification, part->specification);
    StringGrid2->setCell(gridRow, ReceiptEntryGrid::Colour, part->colour);
    StringGrid2->setCell(gridRow, ReceiptEntryGrid::Price,
                         displayformat::formatNumber(part->price, "0.0000"));
    StringGrid2->focusCell(gridRow, ReceiptEntryGrid::Price);
    return true;
}

QStringList WarehousePage::partColours(const QString& code) {
    return store_ ? store_->partColours(code) : QStringList();
}

void WarehousePage::refreshPartList(int gridRow, const QString& typed) {
    partListRow_ = gridRow;
    ListBox4->clear();
    if (typed.trimmed().isEmpty() || !store_) {
        ListBox4->hide();
        return;
    }
    ListBox4->addItems(store_->partsBeginningWith(typed));
    if (ListBox4->count() == 0) {
        ListBox4->hide();
        return;
    }
    const QRect cell = StringGrid2->visualItemRect(StringGrid2->item(gridRow - 1, ReceiptEntryGrid::Code));
    ListBox4->move(cell.left() + 9, cell.bottom() + 18);
    ListBox4->setCurrentRow(0);
    ListBox4->show();
    ListBox4->raise();
}

void WarehousePage::takePartListItem() {
    const QListWidgetItem* current = ListBox4->currentItem();
    if (!current)
        return;
    const QString code = current->text().section(QStringLiteral(" ^ "), 0, 0);
    const int gridRow = partListRow_ > 0 ? partListRow_ : StringGrid2->currentGridRow();
    StringGrid2->setCell(gridRow, ReceiptEntryGrid::Code, code);
    ListBox4->clear();
    ListBox4->hide();
    LoadPartIntoEntryRow(gridRow);
    StringGrid2->setFocus();
}

void WarehousePage::Edit87Change(const QString& typed) {
    ListBox3->clear();
    if (typed.isEmpty() || gbk::byteLength(typed) >= PinyinLookupBytes) {
        ListBox3->hide();
        return;
    }
    QStringList suppliers;
    for (int i = 0; i < ComboBox28->count(); ++i)
        suppliers << ComboBox28->itemText(i);
    ListBox3->addItems(supplierpinyin::SearchByPYIndexStr(typed, suppliers));
    if (ListBox3->count() == 0) {
        ListBox3->hide();
        return;
    }
    const QPoint under = Edit87->mapTo(this, QPoint(0, Edit87->height()));
    ListBox3->setGeometry(under.x(), under.y(), std::max(Edit87->width(), 240), 130);
    ListBox3->show();
    ListBox3->raise();
}

void WarehousePage::takeSupplierListItem() {
    const QListWidgetItem* current = ListBox3->currentItem();
    if (!current)
        return;
    const QString item = current->text();
    const qsizetype separator = item.lastIndexOf(QStringLiteral("^ "));
    Edit87->setText(separator >= 0 ? item.mid(separator + 2).trimmed() : item.trimmed());
    ListBox3->hide();
    Edit87->setFocus();
}

bool WarehousePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit87 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && ListBox3->isVisible()) {
        // After the main window's own arrow handling, which moves the focus on.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ListBox3->setFocus();
                ListBox3->setCurrentRow(0);
            },
            Qt::QueuedConnection);
        return true;
    }
    if (watched == ListBox3) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takeSupplierListItem();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && ListBox3->isVisible()) {
            ListBox3->hide();
        }
    }
    if (watched == ListBox4) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                takePartListItem();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ListBox4->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Parts issues.

void WarehousePage::reopenStockList() {
    if (!store_ || !store_->ljxxQuery10.isOpen())
        return;
    context_.recordDisplay(false);
    store_->ljxxQuery10.refresh();
    context_.recordDisplay(true);
}

QString WarehousePage::applicantText() const {
    const QString applicant = ComboBox17->currentText();
    return applicant == SupplierApplicant ? Edit87->text().trimmed() : applicant.trimmed();
}

std::optional<QString> WarehousePage::StockOutDllCall(int stockKind) {
    CatalogueDataModule& data = *context_.data;
    const QByteArray warehouse = gbk::encode(ComboBox16->currentText());
    const QByteArray applicant = gbk::encode(applicantText());
    const QByteArray user = gbk::encode(context_.user());
    const QByteArray number = gbk::encode(Edit41->text());
    QString items;
    const ModuleLibrary::Outcome outcome =
        ModuleLibrary::run(QStringLiteral("multiout.so"), reportmodules::ShowReport, [&](void* address) {
            char* result = nullptr;
            reinterpret_cast<StockOutEntry>(address)(&result, window(), stockKind, warehouse.constData(),
                                                     applicant.constData(), user.constData(),
                                                     number.constData(), &data.biaobiaoIBQuery, &data.IBSQL3);
            if (result) {
                items = gbk::decode(QByteArray(result));
                std::free(result);
            }
        });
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

bool WarehousePage::Button6Click(int stockKind) {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    // An issue without an applicant would book nothing; it is refused before a number is used.
    if (applicantText().isEmpty()) {
        ShowNotice(PartsIssue::NoApplicantText);
        ComboBox17->setFocus();
        return false;
    }
    StockKind = stockKind;
    if (!QFileInfo::exists(ModuleLibrary::modulePath(QStringLiteral("multiout.so")))) {
        ShowNotice(QStringLiteral("该报表模块不存在！"));
        return false;
    }
    Edit41->setText(context_.data->createcukuId());
    const std::optional<QString> items = StockOutDllCall(stockKind);
    if (!items || items->isEmpty())
        return false;
    IssueSummary summary;
    {
        ui::WaitCursor wait;
        PartsIssue issue(context_.data->IBDatabase1);
        summary = issue.issueAll(issueHeader(stockKind), parseStockOutItems(*items));
    }
    reopenStockList();
    ShowNotice(summary.notice());
    Edit41->setFocus();
    Edit41->clear();
    return summary.booked > 0;
}

IssueHeader WarehousePage::issueHeader(int stockKind) const {
    IssueHeader header;
    header.number = Edit41->text();
    header.stockKind = stockKind;
    header.applicant = applicantText();
    header.userName = context_.user();
    header.remark = gbk::limit(Edit121->text(), 48);
    header.date = QDate::currentDate();
    return header;
}

bool WarehousePage::Button8Click(bool partOfIssue) {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return false;
    }
    const QString quantity = Edit88->text();
    if (quantity.isEmpty() || quantity == QLatin1String("0") || quantity == QLatin1String("00")) {
        ShowNotice(QStringLiteral("无效的出库数量，请重新输入。"));
        return false;
    }
    if (applicantText().isEmpty()) {
        ShowNotice(PartsIssue::NoApplicantText);
        return false;
    }
    if (!partOfIssue) {
        if (!ui::askYesNo(QStringLiteral("确定出库操作？")))
            return false;
        Edit41->setText(context_.data->createcukuId());
    }
    const QList<IssueItem> items = parseStockOutItems(Edit122->text() + '^' + quantity + '@');
    ItemOutcome outcome;
    try {
        ui::WaitCursor wait;
        PartsIssue issue(context_.data->IBDatabase1);
        outcome = issue.issueItem(issueHeader(StockKind), items.value(0));
    } catch (const stock::RecordBusy& busy) {
        ShowNotice(busy.message());
        return false;
    }
    Edit122->setText(items.value(0).code);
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

void WarehousePage::N158Click() {
    if (!context_.userRights().pckxie) {
        ShowNotice(QStringLiteral("您没有此权限！该操作被取消。"));
        return;
    }
    PartsIssue issue(context_.data->IBDatabase1);
    WithheldTransferDialog form(issue, window());
    form.FormShow();
    if (form.exec() == QDialog::Accepted) {
        reopenStockList();
    }
}

} // namespace picture

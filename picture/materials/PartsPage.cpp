/*
 * The parts page: a form over one ljxinxib row with its further colours, picture and supplier part
 * numbers, above a grid listing parts. Reads and writes go through MaterialStore on the database
 * object's IBTransaction1, so attach must give a context with data before ActivatePartsPage opens
 * the list. ShownPartRecord and ShownColourRow keep the row and colour row as last shown, and
 * form_ keeps the user's typing over the loaded values; savePart passes both so the store writes
 * only changed columns, and afterwards the page reopens the list and shows the part again.
 */
#include "picture/materials/PartsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "AppFolder.h"
#include "BoxPrompts.h"
#include "Boxes.h"
#include "ConversionError.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "FailureText.h"
#include "FormTyping.h"
#include "Gbk.h"
#include "Launcher.h"
#include "PictureCache.h"
#include "Progress.h"
#include "RecordConflictPrompt.h"
#include "WaitCursor.h"
#include "picture/commands/CommandRouter.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/common/ShownPicture.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/BatchColoursWindow.h"
#include "picture/materials/BatchPartCreation.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/MaterialStore.h"
#include "picture/materials/MaterialUnits.h"
#include "picture/materials/PictureStore.h"
#include "picture/materials/StockUnitEditor.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsStore.h"
#include "picture/suppliers/SupplierStore.h"

namespace picture {

namespace {

// Height in pixels of the supplier part-number list that bindSupplierCode opens; it shrinks to the
// page height when the page is lower.
constexpr int PartNumberListHeight = 380;

const QString Locked = QStringLiteral("锁定");
const QString Open = QStringLiteral("开放");
const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");
const QString LockedText = QStringLiteral("您没有此权限或资料已经锁定！该操作被取消。");
const QString HiddenSupplierCaption = QStringLiteral("供应商(隐)");
const QString SupplierCaption = QStringLiteral("供应商名：");
const QString NoSubclassText = QStringLiteral("无子类信息");
// The colour's column in the part's form.
const QString ColourColumn = QStringLiteral("yans");

// Only a state that trims to Open shows as open, in blue; any other stored text, an empty one too,
// shows as Locked in red, and the save, rename and lock checks compare with that shown text.
void showLock(QLineEdit* edit, const QString& state) {
    const bool open = state.trimmed() == Open;
    edit->setText(open ? Open : Locked);
    edit->setStyleSheet(open ? QStringLiteral("color: blue") : QStringLiteral("color: red"));
}

QLineEdit* makeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Editable, yet typed text is never added to the items, so findText in savePart and
// bindSupplierCode sees only entries the code added.
QComboBox* makeCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// Builds the fields, side panel, options row and parts grid, then wires the handlers; none of it
// reads the database, which attach supplies later.
PartsPage::PartsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet7");
    codeEdit_ = makeEdit(this, "Edit44");
    nameEdit_ = makeEdit(this, "Edit45");
    specificationEdit_ = makeEdit(this, "Edit46");
    weightEdit_ = makeEdit(this, "Edit47");
    conversionEdit_ = makeEdit(this, "Edit49");
    conversionEdit_->setToolTip(QStringLiteral("一个库存单位对应的使用单位个数！"));
    rejectRateEdit_ = makeEdit(this, "Edit50");
    remarkEdit_ = makeEdit(this, "Edit52");
    useUnitEdit_ = makeEdit(this, "Edit53");
    propertyEdit_ = makeEdit(this, "Edit54");
    mouldEdit_ = makeEdit(this, "Edit55");
    lockEdit_ = makeEdit(this, "Edit56");
    lockEdit_->setReadOnly(true);
    validDaysEdit_ = makeEdit(this, "Edit57");
    safetyStockEdit_ = makeEdit(this, "Edit58");
    reorderPointEdit_ = makeEdit(this, "Edit59");
    economicLotEdit_ = makeEdit(this, "Edit60");
    standardPriceEdit_ = makeEdit(this, "Edit61");
    adjustedPriceEdit_ = makeEdit(this, "Edit62");
    makingFeeEdit_ = makeEdit(this, "Edit63");
    // Hidden, yet still in fields_ below, so the fee is loaded, saved and counted in the standard
    // cost.
    makingFeeEdit_->hide();
    processingFeeEdit_ = makeEdit(this, "Edit64");
    processingFeeEdit_->hide();
    standardCostEdit_ = makeEdit(this, "Edit65");
    qualityGradeEdit_ = makeEdit(this, "Edit66");
    createdDateEdit_ = makeEdit(this, "Edit67");
    createdByEdit_ = makeEdit(this, "Edit68");
    stockUnitBox_ = makeCombo(this, "ComboBox2");
    colourBox_ = makeCombo(this, "ComboBox3");
    classBox_ = makeCombo(this, "ComboBox4");
    subclassBox_ = makeCombo(this, "ComboBox5");
    warehouseBox_ = makeCombo(this, "ComboBox26");
    supplierCompanyBox_ = makeCombo(this, "edit48");
    supplierCodeBox_ = makeCombo(this, "ComboBox18");
    supplierPartNumberBox_ = makeCombo(this, "edit51");
    companyChoiceBox_ = makeCombo(this, "ComboBox27");
    // Not editable and hidden: chooseSupplierCompany shows it as a drop-down and bindChosenCompany
    // hides it again.
    companyChoiceBox_->setEditable(false);
    companyChoiceBox_->hide();
    supplierCaption_ = new QLabel(SupplierCaption, this);
    supplierCaption_->setObjectName("Label75");
    lastChangeLabel_ = new QLabel(this);
    lastChangeLabel_->setObjectName("Label174");
    pictureLabel_ = new QLabel(this);
    pictureLabel_->setObjectName("Image2");
    pictureLabel_->setMinimumSize(200, 150);
    coloursList_ = new QListWidget(this);
    coloursList_->setObjectName("ListBox6");
    coloursList_->setToolTip(QStringLiteral("添加同一配件下的多种颜色，可直接修改颜色，然后保存即可。"));
    currentClassOnlyBox_ = new QCheckBox(QStringLiteral("仅显示当前大类的物料信息"), this);
    currentClassOnlyBox_->setObjectName("CheckBox28");
    batchCreateButton_ = new QPushButton(QStringLiteral("批量创建"), this);
    batchCreateButton_->setObjectName("Button14");
    partsGrid_ = new grid::DataGrid(this);
    partsGrid_->setObjectName("DBGridEh7");
    partsGrid_->setToolTip(QStringLiteral("全部的配件清单"));
    // The grid's columns, each a field of the list dataset with its caption, all 80 wide.
    const std::pair<const char*, const char*> columns[] = {
        {"ljbh", "配件编号"},   {"ljmc", "配件名称"},   {"leib", "大类"},     {"zlei", "子类"},
        {"kcdw", "库存单位"},   {"cpdj", "配件等级"},   {"jlrq", "建立日期"}, {"jlry", "制作人"},
        {"zgys", "活动供应商"}, {"dgys", "活动的料号"}, {"sux", "属性1"},     {"suxt", "属性2"},
        {"bzu", "备注"}};
    for (const auto& [field, title] : columns)
        partsGrid_->addColumn(QLatin1String(field), QString::fromUtf8(title), 80);

    using Kind = FormFields::Kind;
    // The columns the fields show and save, read in this order (the first mistyped one is named).
    // Colour, lock, class and subclass, date and user have rules of their own below.
    fields_ = FormFields{
        {codeEdit_, "ljbh", Kind::Text, QStringLiteral("配件编号")},
        {nameEdit_, "ljmc", Kind::Text, QStringLiteral("配件名称")},
        {specificationEdit_, "guig", Kind::Text, QStringLiteral("配件规格")},
        {classBox_, "leib", Kind::ComboText, QStringLiteral("大类")},
        {subclassBox_, "zlei", Kind::ComboText, QStringLiteral("子类")},
        {stockUnitBox_, "kcdw", Kind::ComboText, QStringLiteral("库存单位")},
        {useUnitEdit_, "hsdw", Kind::Text, QStringLiteral("使用单位")},
        {conversionEdit_, "hsl", Kind::Integer, QStringLiteral("换算")},
        {rejectRateEdit_, "bll", Kind::Integer, QStringLiteral("不良率")},
        {validDaysEdit_, "yxts", Kind::Integer, QStringLiteral("有效天数")},
        {safetyStockEdit_, "aqcl", Kind::Integer, QStringLiteral("安全存量")},
        {reorderPointEdit_, "bhd", Kind::Integer, QStringLiteral("补货点")},
        {economicLotEdit_, "jjpl", Kind::Integer, QStringLiteral("经济批量")},
        {standardPriceEdit_, "bzjj", Kind::Number, QStringLiteral("库存标准进价"), QStringLiteral("0.0000")},
        {adjustedPriceEdit_, "rgf", Kind::Number, QStringLiteral("调节价"), QStringLiteral("0.0000")},
        {makingFeeEdit_, "zfei", Kind::Number, QStringLiteral("制费"), QStringLiteral("0.00")},
        {weightEdit_, "zliang", Kind::Number, QStringLiteral("重量"), QStringLiteral("0.####")},
        {propertyEdit_, "sux", Kind::Text, QStringLiteral("属性")},
        {mouldEdit_, "suxt", Kind::Text, QStringLiteral("模具号")},
        {processingFeeEdit_, "jgf", Kind::Number, QStringLiteral("加工费"), QStringLiteral("0.00")},
        {standardCostEdit_, "bzcb", Kind::Number, QStringLiteral("单个标准成本"), QStringLiteral("0.0000")},
        {qualityGradeEdit_, "cpdj", Kind::Text, QStringLiteral("配件质量等级")},
        {supplierCompanyBox_, "zgys", Kind::ComboText, QStringLiteral("供应商名")},
        {supplierPartNumberBox_, "dgys", Kind::ComboText, QStringLiteral("供方料号")},
        {remarkEdit_, "bzu", Kind::Text, QStringLiteral("备注")}};
    fields_.setTable(QStringLiteral("ljxinxib"));

    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> captions[] = {{"配件编号：", codeEdit_},
                                                         {"配件名称：", nameEdit_},
                                                         {"配件规格：", specificationEdit_},
                                                         {"大类：", classBox_},
                                                         {"子类：", subclassBox_},
                                                         {"库存单位：", stockUnitBox_},
                                                         {"使用单位：", useUnitEdit_},
                                                         {"换算：", conversionEdit_},
                                                         {"不良率：", rejectRateEdit_},
                                                         {"有效天数：", validDaysEdit_},
                                                         {"安全存量：", safetyStockEdit_},
                                                         {"补货点：", reorderPointEdit_},
                                                         {"经济批量：", economicLotEdit_},
                                                         {"库存标准进价：", standardPriceEdit_},
                                                         {"调节价：", adjustedPriceEdit_},
                                                         {"单个标准成本：", standardCostEdit_},
                                                         {"重量(克)：", weightEdit_},
                                                         {"颜色：", colourBox_},
                                                         {"属性：", propertyEdit_},
                                                         {"模具号", mouldEdit_},
                                                         {"锁定：", lockEdit_},
                                                         {"配件质量等级：", qualityGradeEdit_},
                                                         {"制档日期：", createdDateEdit_},
                                                         {"制档人员：", createdByEdit_},
                                                         {"备注：", remarkEdit_},
                                                         {"供方编号：", supplierCodeBox_},
                                                         {"供方料号：", supplierPartNumberBox_}};
    // Three caption and widget pairs per grid row: caption n goes to row n / 3, label column (n %
    // 3) * 2 and widget column one right of it; the eighth caption (n = 7) lands in row 2, columns
    // 2 and 3. After the 27 captions row is 27, so the supplier line sits in grid row 10.
    int row = 0;
    for (const auto& [caption, widget] : captions) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), row / 3, (row % 3) * 2);
        fields->addWidget(widget, row / 3, (row % 3) * 2 + 1);
        ++row;
    }
    fields->addWidget(supplierCaption_, row / 3 + 1, 0);
    fields->addWidget(supplierCompanyBox_, row / 3 + 1, 1);
    fields->addWidget(companyChoiceBox_, row / 3 + 1, 2);
    fields->addWidget(lastChangeLabel_, row / 3 + 1, 3, 1, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(pictureLabel_);
    side->addWidget(new QLabel(QStringLiteral("其他颜色："), this));
    side->addWidget(coloursList_);
    side->addWidget(batchCreateButton_);
    // The part's fields are one group: a key pressed in them works on the part (sub-area 1).
    auto* partFieldsBox = new QGroupBox(this);
    partFieldsBox->setObjectName("GroupBox6");
    partFieldsBox->setLayout(fields);
    auto* top = new QHBoxLayout;
    top->addWidget(partFieldsBox, 3);
    top->addLayout(side, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(currentClassOnlyBox_);
    options->addWidget(new QLabel(QStringLiteral("仓库："), this));
    options->addWidget(warehouseBox_);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(partsGrid_, 1);
    statusText_ = new QLabel(this);
    statusText_->setObjectName("StatusText");
    layout->addWidget(statusText_);

    // Wraps a handler so it runs inside ErrorHandler::guard; the handlers that reach the database
    // use it, while the plain field handlers below are connected directly.
    const auto guarded = [](auto work) { return [work] { picture::ErrorHandler::guard(work); }; };
    connect(stockUnitBox_, &QComboBox::activated, this, guarded([this] { chooseStockUnit(); }));
    // textChanged fires on setText as well as on typing, so loading a part would recompute the
    // cost; recomputeStandardCost skips that while showingRecord_ is set.
    for (QLineEdit* edit : {standardPriceEdit_, conversionEdit_, adjustedPriceEdit_})
        connect(edit, &QLineEdit::textChanged, this, [this] { recomputeStandardCost(); });
    connect(conversionEdit_, &QLineEdit::editingFinished, this, [this] { fixEmptyConversion(); });
    connect(coloursList_, &QListWidget::itemClicked, this, guarded([this] { showChosenColour(); }));
    connect(batchCreateButton_, &QPushButton::clicked, this, guarded([this] { openBatchCreation(); }));

    adjustMenu_ = new QMenu(this);
    adjustMenu_->setObjectName("PartsAdjustMenu");
    const auto adjustItem = [&](const char* name, const QString& caption, auto handler) {
        QAction* item = adjustMenu_->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, guarded(handler));
    };
    adjustItem("N119", QStringLiteral("当前大类统一调价"), [this] { adjustClassPrices(); });
    adjustItem("N120", QStringLiteral("当前子类统一调价"), [this] { adjustSubclassPrices(); });
    adjustItem("N124", QStringLiteral("当前大类价格从仓库刷新"), [this] { refreshClassPricesFromStock(); });
    adjustItem("N78", QStringLiteral("设置当前大类默认损耗"), [this] { setClassDefaultLoss(); });
    connect(companyChoiceBox_, &QComboBox::activated, this, guarded([this] { bindChosenCompany(); }));
    // The subclass list is read from the settings list named by the class, and only once attach
    // has given the page a database.
    connect(classBox_, &QComboBox::activated, this, [this] {
        if (context_.data)
            picture::ErrorHandler::guard([this] {
                showSubclasses(SettingsStore(context_.data->IBTransaction1)
                                   .readList(classBox_->currentText().trimmed()));
            });
    });
    // The three supplier boxes hold one binding per index, so picking an item in one moves the
    // other two to the same index.
    for (QComboBox* box : {supplierCompanyBox_, supplierCodeBox_, supplierPartNumberBox_})
        connect(box, &QComboBox::activated, this, [this, box] { selectSameIndex(box); });
    // The event filter handles double clicks on the lock, the supplier caption and the supplier
    // company and code edits, and focus changes of the stock unit box.
    for (QObject* watched :
         {static_cast<QObject*>(lockEdit_), static_cast<QObject*>(supplierCaption_),
          static_cast<QObject*>(supplierCompanyBox_->lineEdit()),
          static_cast<QObject*>(supplierCodeBox_->lineEdit()), static_cast<QObject*>(stockUnitBox_)})
        watched->installEventFilter(this);
    // Any edit of the shown part enables the save button (when the part may be saved).
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this,
                [this] { setSaveEnabled(partsWrite() && lockEdit_->text().trimmed() != Locked); });
    // What the user types into the fields belongs to the part they show.
    formtyping::follow(fields_, form_, this);
    // The colour has rules of its own at a save, yet its typing belongs to the part all the same.
    connect(colourBox_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.type(ColourColumn, text); });
    connect(colourBox_, &QComboBox::activated, this,
            [this] { form_.type(ColourColumn, colourBox_->currentText()); });
}

PartsPage::~PartsPage() = default;

// The dataset is made once, on the first attach that brings data, with the database object as its
// parent; a later attach keeps that first dataset.
void PartsPage::attach(const MaterialPageContext& context) {
    context_ = context;
    if (!partsList_ && context_.data) {
        // The list lives as long as the database object whose transaction it reads on.
        partsList_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
    }
}

// Every list command goes through here and fails with a logic_error until attach has created the
// dataset.
db::Dataset& PartsPage::partsList() const {
    if (!partsList_)
        throw std::logic_error("the parts page is not attached to a database");
    return *partsList_;
}

// Double-clicking the company edit only arms companyChoiceOnRelease_; the next release on that
// edit opens the company list. The base filter's result is returned, so the watched widgets still
// receive every event.
bool PartsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lockEdit_)
            picture::ErrorHandler::guard([this] { toggleLock(); });
        else if (watched == supplierCaption_)
            toggleSupplierFields();
        else if (watched == supplierCompanyBox_->lineEdit())
            // Dropped down once the double click's button is up: a list opened before would take
            // that release for a click and close at once.
            companyChoiceOnRelease_ = true;
        else if (watched == supplierCodeBox_->lineEdit())
            picture::ErrorHandler::guard([this] { addSupplierCode(); });
    } else if (event->type() == QEvent::MouseButtonRelease && companyChoiceOnRelease_ &&
               watched == supplierCompanyBox_->lineEdit()) {
        companyChoiceOnRelease_ = false;
        picture::ErrorHandler::guard([this] { chooseSupplierCompany(); });
    } else if (event->type() == QEvent::FocusIn && watched == stockUnitBox_) {
        rememberUnitOnEnter();
    } else if (event->type() == QEvent::FocusOut && watched == stockUnitBox_) {
        showUnitPriceHint();
    }
    return QWidget::eventFilter(watched, event);
}

void PartsPage::notice(const QString& text) const {
    ShowNotice(text);
}

bool PartsPage::partsWrite() const {
    return context_.userRights().partsWrite;
}

// Emits saveEnabledChanged only when the state actually changes.
void PartsPage::setSaveEnabled(bool enabled) {
    if (saveEnabled_ == enabled)
        return;
    saveEnabled_ = enabled;
    emit saveEnabledChanged(enabled);
}

// Empty when the list is missing, closed or has no current row; the code is trimmed like the code
// field, so savePart can compare the two directly.
QString PartsPage::currentListCode() const {
    if (!partsList_)
        return {};
    const db::Dataset& list = *partsList_;
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return list.fieldText(QStringLiteral("ljbh")).trimmed();
}

// The current text survives the refill. A missing or empty list file gives the default units; the
// edit entry is always appended last, which chooseStockUnit relies on when it restores a unit.
void PartsPage::loadUnits() {
    const QString current = stockUnitBox_->currentText();
    QStringList units = materialunits::readUnitList(AppFolder::findFile(materialunits::UnitListFile));
    if (units.isEmpty())
        units = materialunits::defaultUnits();
    stockUnitBox_->clear();
    stockUnitBox_->addItems(units);
    stockUnitBox_->addItem(materialunits::EditEntry);
    stockUnitBox_->setCurrentText(current);
}

// Reloads the settings lists, refilling the class and colour boxes while keeping their texts and
// choosing the first warehouse, then reopens the newest parts, 5 on a remote connection and 30
// otherwise, of the current class only when the box is checked.
void PartsPage::ActivatePartsPage() {
    ui::WaitCursor wait;
    partsGrid_->setDataset(&partsList());
    if (context_.settings) {
        context_.settings->loadForPage(Page::Parts);
        // The stock box shows the warehouse list, which a remote server loads on demand too.
        context_.settings->loadForPage(Page::Warehouse);
        const QString partClass = classBox_->currentText();
        classBox_->clear();
        classBox_->addItems(context_.settings->PartClasses);
        classBox_->setCurrentText(partClass);
        const QString colour = colourBox_->currentText();
        colourBox_->clear();
        colourBox_->addItems(context_.settings->PartColours);
        colourBox_->setCurrentText(colour);
        warehouseBox_->clear();
        warehouseBox_->addItems(context_.settings->Warehouses);
        warehouseBox_->setCurrentIndex(warehouseBox_->count() > 0 ? 0 : -1);
    }
    if (stockUnitBox_->count() == 0)
        loadUnits();
    standardPriceEdit_->setToolTip(
        QStringLiteral("按库存单位 %1 核准的价格").arg(stockUnitBox_->currentText()));
    const int rows = context_.remote() ? 5 : 30;
    db::Dataset& list = partsList();
    // The form's part code and the list's query and parameters are kept before openList replaces
    // them, so the page can return to the list the part was found in.
    const QString shown = form_.key();
    const QString previousSql = list.sql();
    const QHash<QString, QVariant> previousParams = list.params();
    context_.recordDisplay(false);
    MaterialStore::openList(
        list, currentClassOnlyBox_->isChecked() ? classBox_->currentText().trimmed() : QString(), rows);
    // The page comes back to the part it showed: among the newest, or else in the list it was chosen
    // from (a search, all parts), read again.
    if (!shown.isEmpty() && !list.locate(QStringLiteral("ljbh"), shown) && !previousSql.isEmpty() &&
        previousSql != list.sql()) {
        list.setSql(previousSql);
        for (auto it = previousParams.cbegin(); it != previousParams.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
        list.locate(QStringLiteral("ljbh"), shown);
    }
    context_.recordDisplay(true);
    partsGrid_->setToolTip(
        QStringLiteral("当前显示最新的 %1 份资料，要显示全部请按鼠标右键，并点击“显示全部”").arg(rows));
    // A new part being typed is in no list: it stays as typed.
    if (!(form_.isLoaded() && shown.isEmpty() && saveEnabled_ && form_.hasTyping()))
        showCurrentPart();
    statusText_->setText(QStringLiteral(
        "按F2键可以新建一物料主档，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。"));
    emit partsListOpened();
}

// Opens every part; unlike ActivatePartsPage it does not reload the fields, only moves the list to
// the part they hold.
void PartsPage::showAllParts() {
    context_.recordDisplay(false);
    MaterialStore::openAll(partsList());
    context_.recordDisplay(true);
    // The list shows the part the fields hold, so that a save finds it there.
    moveListTo(form_.key());
    partsGrid_->setToolTip(QStringLiteral("显示全部的物料主档！"));
}

// While saving is off the typing is dropped first. When the form must ask before showing another
// part, the user saves, drops or stays, and staying leaves the page as it is. A picture chosen for
// the previous part is forgotten.
void PartsPage::showCurrentPart() {
    const QString code = currentListCode();
    if (code.isEmpty())
        return;
    // Typing counts while the page holds it as unsaved: a save, a refused save read again or the
    // user's own choice ends it.
    if (!saveEnabled_)
        form_.dropTyping();
    if (form_.mustAskBeforeShowing(code) && !leaveShownPart(code))
        return;
    PendingPicturePath.clear();
    showPart(code);
}

// Reads the part, its further colours and, while the supplier fields are shown, its bindings, then
// fills the form. showingRecord_ is set while the fields are filled so the stored standard cost is
// not recomputed; class and subclass are left out of the general load and set after the subclass
// list is refilled. The stored values then become form_'s baseline, and typing of the same part is
// laid back over them.
void PartsPage::showPart(const QString& code) {
    const bool suppliersShown = supplierCaption_->text() != HiddenSupplierCaption;
    const std::optional<MaterialStore::ShownPart> found =
        MaterialStore(context_.data->IBTransaction1).shownPart(code, suppliersShown);
    // A part missing from the store leaves the form as it was.
    if (!found)
        return;
    const MaterialRecord& r = found->record;
    // Computed before ShownPartRecord is replaced: true only when the user has typing on this same
    // code and the stored row now differs from the one shown before, the case the notice at the
    // end reports.
    const bool changedElsewhere = form_.hasTyping() && form_.key() == code && ShownPartRecord &&
                                  ShownPartRecord->ljbh.trimmed() == code &&
                                  r.values() != ShownPartRecord->values();
    ShownPartRecord = r;
    ShownColourRow.reset();
    showingRecord_ = true;
    QVariantMap values = r.values();
    // The class shown decides the subclasses offered: both follow below.
    values.remove(QStringLiteral("leib"));
    values.remove(QStringLiteral("zlei"));
    fields_.load(values);
    lastChangeLabel_->setText(QStringLiteral("更新：") + r.sming);
    PartColourKey = r.yans;
    colourBox_->setCurrentText(r.yans);
    showLock(lockEdit_, r.suxs);
    createdDateEdit_->setText(displayformat::formatDate(r.jlrq));
    createdByEdit_->setText(r.jlry);
    showPicture(r.ljbh);
    coloursList_->clear();
    // Row 0 is always the part row's own colour and later rows are its ljyanse colours;
    // showChosenColour and savePart treat row 0 as the part and any higher row as a colour row.
    coloursList_->addItem(colourBox_->currentText());
    coloursList_->addItems(found->colours);
    coloursList_->setCurrentRow(0);
    if (suppliersShown)
        showSupplierBindings(found->bindings);
    // The subclass list is refilled only when the class changes, so a part of the class already
    // shown keeps the list as it is.
    if (r.leib != classBox_->currentText()) {
        classBox_->setCurrentText(r.leib);
        showSubclasses(SettingsStore(context_.data->IBTransaction1).readList(r.leib));
    }
    subclassBox_->setCurrentText(r.zlei);
    showNoSubclassHint();
    standardPriceEdit_->setToolTip(QStringLiteral("每%1的入库价").arg(r.kcdw));
    showingRecord_ = false;

    // The stored part is the baseline; typing of this same part comes back over it, still unsaved.
    const FormRecord::Reloaded reloaded = form_.reload(code, shownValues());
    // With no typing kept the form matches what is stored, so saving is switched off; otherwise
    // the typing is shown and saving is offered where the right and the lock allow.
    if (reloaded.typingKept.isEmpty()) {
        setSaveEnabled(false);
        return;
    }
    formtyping::showTyping(fields_, form_);
    if (form_.isTyped(ColourColumn))
        colourBox_->setCurrentText(form_.value(ColourColumn).toString());
    setSaveEnabled(partsWrite() && lockEdit_->text().trimmed() != Locked);
    if (changedElsewhere)
        notice(MaterialStore::recordName(code) +
               QStringLiteral(" 已被其他工作站修改。您尚未保存的修改仍在窗口中，保存时会再次核对。"));
}

// The baseline form_ compares typing against: the field texts as shown plus the colour box, which
// fields_ does not hold.
QVariantMap PartsPage::shownValues() const {
    QVariantMap values = formtyping::shownTexts(fields_);
    values.insert(ColourColumn, colourBox_->currentText());
    return values;
}

// False when the list is not open, the code is empty or locate finds no row with it.
bool PartsPage::moveListTo(const QString& code) {
    if (!partsList_ || !partsList_->isOpen() || code.isEmpty())
        return false;
    context_.recordDisplay(false);
    const bool found = partsList_->locate(QStringLiteral("ljbh"), code);
    context_.recordDisplay(true);
    return found;
}

// Yes saves, No drops the typing, Cancel or a failed save stays on the shown part; true means the
// page may move on.
bool PartsPage::leaveShownPart(const QString& next) {
    const QString shown = form_.key();
    const QString name = shown.isEmpty() ? QStringLiteral("新配件") : MaterialStore::recordName(shown);
    const ui::Button answer =
        ui::question(name + QStringLiteral(" 的修改尚未保存，是否保存？点击“否”放弃这些修改。"), {},
                     ui::Buttons::YesNoCancel, ui::Icon::Question, this);
    if (answer == ui::Button::No) {
        form_.dropTyping();
        setSaveEnabled(false);
        return true;
    }
    // Saved from where it was shown, or stayed on: the list goes back to the part the fields hold.
    moveListTo(shown);
    if (answer != ui::Button::Yes || !savePart())
        return false;
    // The list is reopened at next, the part asked for, so it is the current row again.
    reopenListAt(next);
    return true;
}

void PartsPage::showSubclasses(const QStringList& subclasses) {
    subclassBox_->clear();
    subclassBox_->addItems(subclasses);
    // With no subclasses the box shows NoSubclassText as its text, not as a choice.
    if (subclasses.isEmpty())
        subclassBox_->setEditText(NoSubclassText);
    showNoSubclassHint();
}

void PartsPage::showNoSubclassHint() {
    // Also for a part shown without a subclass, whose empty subclass stays empty when saved.
    subclassBox_->lineEdit()->setPlaceholderText(subclassBox_->count() == 0 ? NoSubclassText : QString());
}

// A failed picture read still shows the part. Fewer bytes than MinimumPictureBytes, or bytes that
// do not decode, show a white placeholder saying there is no picture; a decoded picture is cached
// under the code, gets the firm name drawn 20 pixels from its right edge two thirds down, and is
// scaled to the label's height, or kept at its own height while the label has none yet.
void PartsPage::showPicture(const QString& code) {
    QByteArray bytes;
    try {
        bytes = materialpicture::read(*context_.data, code);
    } catch (const db::Error&) {
        // The part is shown without its picture; the next part tries the connection again.
        notice(QStringLiteral("图片数据库打开失败！"));
    }
    QImage image;
    if (bytes.size() < picturecache::MinimumPictureBytes || !image.loadFromData(bytes)) {
        QPixmap blank(pictureLabel_->minimumSize());
        blank.fill(Qt::white);
        QPainter painter(&blank);
        painter.drawText(20, 20, QStringLiteral("没有图片"));
        pictureLabel_->setPixmap(blank);
        return;
    }
    picturecache::store(code, bytes);
    const QString firm = context_.settings ? context_.settings->FirmName : QString();
    if (!firm.isEmpty()) {
        QPainter painter(&image);
        QFont font(QStringLiteral("宋体"), 24, QFont::Bold);
        painter.setFont(font);
        const int width = painter.fontMetrics().horizontalAdvance(firm);
        painter.drawText(image.width() - width - 20, int(image.height() / 1.5), firm);
    }
    const int height = pictureLabel_->height() > 0 ? pictureLabel_->height() : image.height();
    pictureLabel_->setPixmap(QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation)));
    shownpicture::remember(pictureLabel_, image);
}

// The three boxes are filled in step, one binding per index, which selectSameIndex relies on; each
// is set to its first item, or to none when there is no binding.
void PartsPage::showSupplierBindings(const QList<SupplierStore::PartNumber>& bindings) {
    supplierCompanyBox_->clear();
    supplierCodeBox_->clear();
    supplierPartNumberBox_->clear();
    for (const SupplierStore::PartNumber& binding : bindings) {
        supplierCompanyBox_->addItem(binding.company);
        supplierCodeBox_->addItem(binding.supplierCode);
        supplierPartNumberBox_->addItem(binding.number);
    }
    for (QComboBox* box : {supplierCompanyBox_, supplierCodeBox_, supplierPartNumberBox_})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Empties the texts, fills the unit defaults only where empty, zeroes the numbers, and shows the
// part as open, grade B, made today by the current user.
void PartsPage::clearPartFields() {
    for (QLineEdit* edit : {codeEdit_, nameEdit_, specificationEdit_, propertyEdit_, mouldEdit_, remarkEdit_})
        edit->clear();
    // The conversion first: the prices set below recompute the standard cost with it, and an empty
    // one would be reported as invalid to a user who has typed nothing yet.
    if (useUnitEdit_->text().trimmed().isEmpty())
        useUnitEdit_->setText(QStringLiteral("个"));
    if (conversionEdit_->text().trimmed().isEmpty())
        conversionEdit_->setText(QStringLiteral("1"));
    if (stockUnitBox_->currentText().trimmed().isEmpty())
        stockUnitBox_->setCurrentText(QStringLiteral("个"));
    for (QLineEdit* edit : {rejectRateEdit_, validDaysEdit_, safetyStockEdit_, reorderPointEdit_,
                            economicLotEdit_, standardPriceEdit_, adjustedPriceEdit_, makingFeeEdit_,
                            weightEdit_, processingFeeEdit_, standardCostEdit_})
        edit->setText(QStringLiteral("0"));
    showLock(lockEdit_, Open);
    qualityGradeEdit_->setText(QStringLiteral("B"));
    createdDateEdit_->setText(displayformat::formatDate(QDate::currentDate()));
    createdByEdit_->setText(context_.user());
    supplierCompanyBox_->setCurrentText(QString());
    supplierPartNumberBox_->setCurrentText(QString());
    codeEdit_->setFocus();
}

// The change stamp sming is the user followed by the current date and time, and jlrq and jlry
// become today and the current user at every save. A colour with a blank keeps its text up to and
// including the first blank: "红 A" becomes "红 ".
MaterialRecord PartsPage::recordFromFields(const QString& code, const QString& colour) const {
    QVariantMap values = fields_.read();
    values.insert(QStringLiteral("ljbh"), code);
    values.insert(QStringLiteral("sming"),
                  context_.user() + displayformat::formatDateTime(QDateTime::currentDateTime()));
    const qsizetype blank = colour.indexOf(' ');
    values.insert(QStringLiteral("yans"), blank >= 0 ? colour.left(blank + 1) : colour);
    values.insert(QStringLiteral("suxs"), lockEdit_->text().trimmed());
    values.insert(QStringLiteral("jlrq"), QDate::currentDate());
    values.insert(QStringLiteral("jlry"), context_.user());
    return MaterialRecord::fromValues(values);
}

// Saves the form and returns whether it was written; the Save command and leaveShownPart depend on
// that result. An empty colour is saved as 无色.
bool PartsPage::savePart() {
    CatalogueDataModule& data = *context_.data;
    const QString code = codeEdit_->text().trimmed();
    if (code.isEmpty()) {
        ui::error(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return false;
    }
    QString colour = colourBox_->currentText().trimmed();
    if (colour.isEmpty())
        colour = QStringLiteral("无色");
    // The fields are read first: a field that holds no number stops the save before anything is written.
    const MaterialRecord record = recordFromFields(code, colour);
    // A colour not yet offered is added to the yse list, through the loaded settings when there
    // are any, and to the box.
    if (colourBox_->findText(colour) < 0) {
        // Into the loaded list too: the page and the batch window refill from it.
        if (context_.settings)
            context_.settings->addListEntry(QStringLiteral("yse"), colour);
        else
            SettingsStore(data.IBTransaction1).addListText(QStringLiteral("yse"), colour);
        colourBox_->addItem(colour);
    }
    colourBox_->setCurrentText(colour);

    using ColourRow = MaterialStore::ColourRow;
    ColourRow colourRow = ColourRow::None;
    const int selected = coloursList_->currentRow();
    // A part typed after 新建 is added even under the code of the part the list shows: a code
    // that is taken is refused instead of writing over that part.
    const bool isNew = code != currentListCode() || (form_.isLoaded() && form_.key().isEmpty());
    if (!isNew) {
        // The colour changed from the row shown: Yes writes it over the shown row, the chosen
        // colour row when one is chosen (Update) or else the part row's own colour (None); No
        // makes it a further colour, updating the listed row of that name, leaving the part row
        // when that name is row 0, and otherwise inserting a colour row.
        if (colour != PartColourKey) {
            const ui::Button answer = ui::question(
                QStringLiteral(
                    "颜色修改了，是否保存修改？点击“是”更改当前资料的颜色，点击“否”创建一个新的颜色资料。"),
                {}, ui::Buttons::YesNoCancel, ui::Icon::Question, this);
            if (answer == ui::Button::Cancel || answer == ui::Button::None)
                return false;
            if (answer == ui::Button::Yes) {
                if (selected > 0)
                    colourRow = ColourRow::Update;
            } else {
                const QList<QListWidgetItem*> found = coloursList_->findItems(colour, Qt::MatchExactly);
                const int index = found.isEmpty() ? -1 : coloursList_->row(found.first());
                if (index < 0)
                    colourRow = ColourRow::Insert;
                else if (index > 0)
                    colourRow = ColourRow::Update;
            }
        } else if (selected > 0) {
            colourRow = ColourRow::Update;
        }
    }

    // The part row and its colour row are written together, or neither is.
    const std::optional<MaterialRecord> shown =
        ShownPartRecord && ShownPartRecord->ljbh.trimmed() == code ? ShownPartRecord : std::nullopt;
    // The colour row the list shows chosen is the one the user edited: only its changed fields go.
    const std::optional<MaterialStore::ShownColour> shownColour =
        colourRow == ColourRow::Update && selected > 0 && ShownColourRow &&
                ShownColourRow->stored.colour == PartColourKey
            ? ShownColourRow
            : std::nullopt;
    try {
        MaterialStore(data.IBTransaction1).save(record, isNew, colourRow, PartColourKey, shown, shownColour);
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        if (userprompts::answerRecordConflict(prompts, conflict)) {
            setSaveEnabled(false);
            reopenListAt(code);
            showCurrentPart();
        }
        return false;
    } catch (const RequestRefused& refused) {
        // The part read again shows what is stored; the typing stays, unsaved. A new part whose
        // code is taken keeps the form as typed: the stored part is another one.
        ui::warning(refused.message(), {}, this);
        if (!isNew)
            showPart(code);
        return false;
    }
    // The pending picture is stored after the part's unit, so its refusal or conflict is reported
    // without undoing the saved part, and the save still counts.
    if (!PendingPicturePath.isEmpty()) {
        try {
            PictureStore pictures(data);
            MaterialStore(data.IBTransaction1).storePicture(code, PendingPicturePath, pictures);
        } catch (const RequestRefused& refused) {
            ui::warning(refused.message(), {}, this);
        } catch (const db::RecordConflict& conflict) {
            ui::warning(conflict.message() + QStringLiteral("图片没有保存。"), {}, this);
        }
    }
    PendingPicturePath.clear();
    // The typing is marked saved before the part is read again, so the re-read becomes the new
    // baseline and the save button is off.
    form_.saved();
    setSaveEnabled(false);
    reopenListAt(code);
    // The form shows what is stored now, another workstation's changes of other fields too, and
    // that is what the next save compares with; a colour row saved is shown again as chosen.
    showPart(code);
    // After a colour row was written the list picks that colour again and shows its row, so the
    // next save compares with it.
    if (colourRow != ColourRow::None) {
        const QList<QListWidgetItem*> found =
            coloursList_->findItems(record.yans.trimmed(), Qt::MatchExactly);
        if (!found.isEmpty() && coloursList_->row(found.first()) > 0) {
            coloursList_->setCurrentItem(found.first());
            showChosenColour();
        }
    }
    return true;
}

// With no query yet the newest parts of every class are opened; otherwise the current query, a
// search too, is run again, then the list moves to code.
void PartsPage::reopenListAt(const QString& code) {
    db::Dataset& list = partsList();
    context_.recordDisplay(false);
    if (list.sql().isEmpty())
        MaterialStore::openList(list, {}, context_.remote() ? 5 : 30);
    else
        list.open();
    list.locate(QStringLiteral("ljbh"), code);
    context_.recordDisplay(true);
}

void PartsPage::registerCommands(picture::CommandRouter& router) {
    using picture::Command;
    // The page's number for the router; sub-area 1 is the part-fields group, so CopyAndNew acts
    // only there.
    constexpr int Parts = 7;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    router_ = &router;
    router.setRoutine(Parts, Any, Command::New, [this] { newPart(); });
    // CopyAndNew only appends "-2" to the code, P-1 becoming P-1-2; every other field is kept, and
    // since the code no longer matches the listed part the next save inserts it.
    router.setRoutine(Parts, 1, Command::CopyAndNew,
                      [this] { codeEdit_->setText(codeEdit_->text() + QStringLiteral("-2")); });
    router.setCheckedRoutine(Parts, Any, Command::Save, [this] { return savePart(); });
    router.setCheckedRoutine(Parts, 2, Command::DeleteCurrent, [this] { return deleteCurrentPart(); });
}

void PartsPage::forgetTyping() {
    form_.dropTyping();
    PendingPicturePath.clear();
    setSaveEnabled(false);
}

// The empty key loaded here is what makes savePart treat the form as new even under a listed code.
void PartsPage::newPart() {
    // A new part replaces the one shown: its unsaved typing is saved or dropped first.
    if (saveEnabled_ && form_.hasTyping() && !leaveShownPart(QString()))
        return;
    clearPartFields();
    coloursList_->clear();
    pictureLabel_->clear();
    form_.load(QString(), shownValues());
}

// Two confirmations; a No to the second skips the delete yet still refreshes the page, since
// ActivatePartsPage runs in every case past the first. Returns true only when the part was
// deleted.
bool PartsPage::deleteCurrentPart() {
    const QString code = currentListCode();
    if (code.isEmpty())
        return false;
    if (ui::question(QStringLiteral("您真的要删除吗？这是无法恢复的。"), {}, ui::Buttons::YesNo,
                     ui::Icon::Warning, this) != ui::Button::Yes)
        return false;
    // The picture goes with the part only: a part kept keeps its picture.
    bool removed = false;
    if (ui::question(QStringLiteral("真的要删除该记录吗？这是一个无法恢复的操作。"), {}, ui::Buttons::YesNo,
                     ui::Icon::Warning, this) == ui::Button::Yes) {
        // The part as the page shows it: the fields' record, or the list's row where they show
        // another part.
        const MaterialRecord shown = ShownPartRecord && ShownPartRecord->ljbh.trimmed() == code
                                         ? *ShownPartRecord
                                         : MaterialStore::listedPart(partsList(), partsList().currentRow());
        PictureStore pictures(*context_.data);
        try {
            MaterialStore(context_.data->IBTransaction1).remove(shown, pictures);
            removed = true;
        } catch (const db::RecordConflict& conflict) {
            userprompts::BoxPrompts prompts;
            userprompts::answerRecordConflict(prompts, conflict, {}, userprompts::ConflictCommand::Delete);
        }
        if (removed) {
            // The part is gone: nothing typed into it is kept.
            form_.clear();
            setSaveEnabled(false);
        }
    }
    ActivatePartsPage();
    return removed;
}

// Needs the pjkan right; a search with exactly one hit shows that part at once.
void PartsPage::searchCommand(const QString& keyword) {
    if (!context_.userRights().pjkan) {
        notice(NoRightText);
        return;
    }
    db::Dataset& list = partsList();
    context_.recordDisplay(false);
    MaterialStore::search(list, keyword.trimmed());
    context_.recordDisplay(true);
    if (list.rowCount() == 1)
        showCurrentPart();
}

// Remembered on focus so that, after the unit editor closes, the unit chosen before can be
// restored.
void PartsPage::rememberUnitOnEnter() {
    unitIndexOnEnter_ = stockUnitBox_->currentIndex();
}

void PartsPage::showUnitPriceHint() {
    standardPriceEdit_->setToolTip(
        QStringLiteral("每%1的入库价").arg(stockUnitBox_->currentText().trimmed()));
}

// Choosing the edit entry opens the unit editor, reloads the list and restores the unit held on
// entering the box; an index at or past the edit entry, or none, leaves no unit chosen. Any other
// unit sets its usage unit and conversion, red for an easily mistaken one: 公斤 gives 克 and 1000 in
// red.
void PartsPage::chooseStockUnit() {
    const QString unit = stockUnitBox_->currentText().trimmed();
    standardPriceEdit_->setToolTip(QStringLiteral("每%1的入库价").arg(unit));
    if (unit == materialunits::EditEntry) {
        StockUnitEditor editor(AppFolder::findFile(materialunits::UnitListFile), this);
        editor.exec();
        loadUnits();
        stockUnitBox_->setCurrentIndex(
            unitIndexOnEnter_ >= 0 && unitIndexOnEnter_ < stockUnitBox_->count() - 1 ? unitIndexOnEnter_
                                                                                     : -1);
        return;
    }
    const materialunits::UsageUnit usage = materialunits::usageUnitOf(unit);
    useUnitEdit_->setText(usage.unit);
    conversionEdit_->setText(QString::number(usage.conversion));
    conversionEdit_->setStyleSheet(usage.highlighted ? QStringLiteral("color: red") : QString());
    // The usage unit and conversion come with the unit the user chose: typing of the part too.
    form_.type(QStringLiteral("hsdw"), useUnitEdit_->text());
    form_.type(QStringLiteral("hsl"), conversionEdit_->text());
    unitIndexOnEnter_ = stockUnitBox_->currentIndex();
    setSaveEnabled(partsWrite() && lockEdit_->text().trimmed() != Locked);
}

// Example: price 12, conversion 100, adjustment 0.5 and fees 0 show 0.6200. An empty or "0"
// conversion is replaced by 1 with a notice; an empty price or cost field leaves the cost alone.
void PartsPage::recomputeStandardCost() {
    // While a stored part is shown its own standard cost is shown, not one computed on the way.
    if (showingRecord_)
        return;
    const QString conversion = conversionEdit_->text().trimmed();
    if (conversion.isEmpty() || conversion == QStringLiteral("0")) {
        notice(QStringLiteral("换算率无效,将被更改为“1”"));
        conversionEdit_->setText(QStringLiteral("1"));
        return; // setting the text runs this again
    }
    if (standardPriceEdit_->text().trimmed().isEmpty() || standardCostEdit_->text().trimmed().isEmpty())
        return;
    // While a number is half typed the cost stays as it is; the save names a field that holds none.
    try {
        using fieldnumbers::readInteger;
        using fieldnumbers::readNumber;
        const double cost = materialunits::standardCost(
            readNumber(standardPriceEdit_->text(), {}), readInteger(conversion, {}),
            readNumber(adjustedPriceEdit_->text(), {}), readNumber(makingFeeEdit_->text(), {}),
            readNumber(processingFeeEdit_->text(), {}));
        standardCostEdit_->setText(displayformat::formatNumber(cost, "0.0000"));
    } catch (const ConversionError&) {
    }
}

// On leaving the field, an empty or "0" conversion quietly becomes 1.
void PartsPage::fixEmptyConversion() {
    const QString text = conversionEdit_->text().trimmed();
    if (text.isEmpty() || text == QStringLiteral("0"))
        conversionEdit_->setText(QStringLiteral("1"));
}

// Row 0 refills the fields from the stored part row and clears ShownColourRow; another row reads
// that colour row and remembers it both as stored and as displayed, with weight and price rounded
// to two places, so a save writes only what the user changed. PartColourKey becomes the shown
// colour, the row a save will target.
void PartsPage::showChosenColour() {
    const int index = coloursList_->currentRow();
    if (index < 0)
        return;
    const QString code = codeEdit_->text().trimmed();
    if (index == 0) {
        // Read fresh from the store; a part not yet stored leaves the fields as they are.
        const std::optional<MaterialRecord> part = MaterialStore(context_.data->IBTransaction1).load(code);
        if (!part)
            return;
        colourBox_->setCurrentText(part->yans);
        weightEdit_->setText(displayformat::formatNumber(part->zliang, "0.##"));
        standardPriceEdit_->setText(displayformat::formatNumber(part->bzjj, "0.##"));
        remarkEdit_->setText(part->bzu);
    } else {
        const std::optional<MaterialColour> colour =
            MaterialStore(context_.data->IBTransaction1).colour(code, coloursList_->currentItem()->text());
        if (!colour)
            return;
        colourBox_->setCurrentText(colour->colour);
        weightEdit_->setText(displayformat::formatNumber(colour->weight, "0.##"));
        standardPriceEdit_->setText(displayformat::formatNumber(colour->price, "0.##"));
        remarkEdit_->setText(colour->remark);
        MaterialColour displayed{colourBox_->currentText().trimmed(), weightEdit_->text().toDouble(),
                                 standardPriceEdit_->text().toDouble(), remarkEdit_->text()};
        ShownColourRow = MaterialStore::ShownColour{*colour, displayed};
    }
    if (index == 0)
        ShownColourRow.reset();
    PartColourKey = colourBox_->currentText().trimmed();
}

// Asks first, then checks the kxie right. A cancelled input box yields the "+0%" preset, which the
// parser takes as a cancel. A valid adjustment such as "+10%" or "-5%" changes the cost of every
// part whose column holds value, then the list and form are read again.
void PartsPage::adjustPartPrices(const QString& column, const QString& value) {
    if (ui::question(QStringLiteral("您要进行价格调整吗？"), {}, ui::Buttons::YesNo, ui::Icon::Question,
                     this) != ui::Button::Yes)
        return;
    if (!context_.userRights().kxie) {
        ui::error(QStringLiteral("您的权限不够，无法完成操作。"), {}, this);
        return;
    }
    const QString preset = QStringLiteral("+0%");
    const QString typed =
        ui::inputText(QStringLiteral("请输入"),
                      QStringLiteral("请您按下述百分比格式输入调节参数，加减号表示升降价格     "), preset,
                      this)
            .value_or(preset);
    materialunits::PriceAdjustment adjustment;
    switch (materialunits::parsePriceAdjustment(typed, adjustment)) {
    case materialunits::AdjustmentParse::Cancelled:
        return;
    case materialunits::AdjustmentParse::NoPercent:
        ui::warning(QStringLiteral("您输入的不是一个有效的条件参数。该操作失败。"), {}, this);
        return;
    case materialunits::AdjustmentParse::NoSign:
    case materialunits::AdjustmentParse::NoNumber:
        ui::warning(QStringLiteral("输入的格式有错误，请重新输入。"), {}, this);
        return;
    case materialunits::AdjustmentParse::Ok:
        break;
    }
    MaterialStore(context_.data->IBTransaction1).adjustClassPrices(column, value, adjustment);
    reopenListAt(codeEdit_->text().trimmed());
    showCurrentPart();
    notice(QStringLiteral("调节完成！"));
}

void PartsPage::adjustClassPrices() {
    adjustPartPrices(QStringLiteral("leib"), classBox_->currentText().trimmed());
}

void PartsPage::adjustSubclassPrices() {
    adjustPartPrices(QStringLiteral("zlei"), subclassBox_->currentText().trimmed());
}

// Checks the kxie right and asks first. The progress box lives only inside the block, so it closes
// before the report is written. The report goes to log.txt in GBK with CRLF line ends through
// QSaveFile and is then opened; a failed write is reported and nothing is opened.
void PartsPage::refreshClassPricesFromStock() {
    if (!context_.userRights().kxie) {
        ui::error(QStringLiteral("您的权限不够，无法完成操作。"), {}, this);
        return;
    }
    if (ui::question(QStringLiteral("对比并调价操作比较耗费时间，要继续吗？"), {}, ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return;
    QStringList report;
    {
        // Each part is committed as it is adjusted: a large class takes a while.
        ui::Progress progress(QStringLiteral("对比并调价"), QStringLiteral("已处理配件%1个，共%2个"), 0,
                              this);
        report =
            MaterialStore(context_.data->IBTransaction1)
                .pricesFromWarehouse(classBox_->currentText().trimmed(), [&progress](int done, int total) {
                    if (progress.maximum() != total)
                        progress.setMaximum(total);
                    progress.setValue(done);
                });
    }
    reopenListAt(codeEdit_->text().trimmed());
    const QString path = AppFolder::filePath(QStringLiteral("log.txt"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(gbk::encode(report.join(QStringLiteral("\r\n")))) < 0 || !file.commit()) {
        ui::warning(errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString()), {},
                    this);
        return;
    }
    ui::openFile(path);
}

// The default loss lives in the setting named by the class plus "SH": class X uses XSH. With a
// value stored, OK keeps it and Cancel asks for a new one, which replaces it unless empty or "0";
// without one, the typed value is added after a confirmation, even "0".
void PartsPage::setClassDefaultLoss() {
    const QString partClass = classBox_->currentText().trimmed();
    const QString name = partClass + QStringLiteral("SH");
    SettingsStore settings(context_.data->IBTransaction1);
    if (const std::optional<QString> loss = settings.readSetting(name)) {
        if (ui::question(
                QStringLiteral("大类：%1 的默认损耗为：%2 如需更改请按“cacel”").arg(partClass, *loss), {},
                ui::Buttons::OkCancel, ui::Icon::Information, this) != ui::Button::Cancel)
            return;
        const QString typed =
            ui::inputText(QStringLiteral("请输入"), QStringLiteral("输入系数："), QStringLiteral("0"), this)
                .value_or(QStringLiteral("0"))
                .trimmed();
        if (!typed.isEmpty() && typed != QStringLiteral("0"))
            settings.writeSetting(name, typed, *loss, QStringLiteral("大类 %1 的默认损耗").arg(partClass));
        return;
    }
    if (ui::question(QStringLiteral("该大类的损耗还没有绑定默认值，要马上绑定吗？"), {}, ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return;
    const QString typed =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("输入损耗：  "), QStringLiteral("0"), this)
            .value_or(QStringLiteral("0"))
            .trimmed();
    settings.addListText(name, typed);
}

// Writes the lock only while the stored lock still matches what lockEdit_ shows; otherwise the
// lock stored elsewhere is reported and shown instead.
void PartsPage::MP_lockwl(const QString& state) {
    const QString code = currentListCode();
    if (code.isEmpty())
        return;
    const std::optional<QString> storedElsewhere =
        MaterialStore(context_.data->IBTransaction1).setLock(code, state, lockEdit_->text().trimmed());
    if (storedElsewhere)
        ui::warning(MaterialStore::lockChangedText(code, *storedElsewhere), {}, this);
    // The page shows the lock as stored now; its own change is not taken for another's by a save.
    showStoredLock(storedElsewhere.value_or(state));
}

// Needs the partsLock right; flips between open and locked. A conflict is answered and the list is
// left alone; otherwise the list is reopened at the code field's part.
void PartsPage::toggleLock() {
    if (!context_.userRights().partsLock) {
        notice(QStringLiteral("您不能进行此操作！权限不够。"));
        return;
    }
    const QString state = lockEdit_->text().trimmed() == Open ? Locked : Open;
    try {
        MP_lockwl(state);
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        userprompts::answerRecordConflict(prompts, conflict);
        return;
    }
    reopenListAt(codeEdit_->text().trimmed());
}

// ShownPartRecord is updated only while it holds the list's current part.
void PartsPage::showStoredLock(const QString& state) {
    if (ShownPartRecord && ShownPartRecord->ljbh.trimmed() == currentListCode())
        ShownPartRecord->suxs = state;
    showLock(lockEdit_, state);
}

// Needs the write right, a part not shown as locked and a current row. Cancelling the input or
// keeping the code does nothing, and a taken new code is refused. Typing of the renamed part moves
// under the new code: the form is loaded again with the same baseline and the typing replayed.
void PartsPage::renamePart() {
    const QString oldCode = currentListCode();
    if (!partsWrite() || lockEdit_->text().trimmed() == Locked || oldCode.isEmpty()) {
        notice(LockedText);
        return;
    }
    const QString newCode =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入新的编号："), oldCode, this)
            .value_or(oldCode)
            .trimmed();
    if (newCode.isEmpty() || newCode == oldCode)
        return;
    PictureStore pictures(*context_.data);
    if (!MaterialStore(context_.data->IBTransaction1).rename(oldCode, newCode, pictures)) {
        notice(QStringLiteral("编号 %1 已经存在，该操作被取消。").arg(newCode));
        return;
    }
    // The typing belongs to the part under its new code.
    if (form_.key() == oldCode) {
        const QVariantMap typing = form_.typing();
        form_.load(newCode, form_.loaded());
        for (auto it = typing.cbegin(); it != typing.cend(); ++it)
            form_.type(it.key(), it.value());
    }
    reopenListAt(newCode);
    showCurrentPart();
    notice(QStringLiteral("修改成功！"));
}

// The window is made once and reused; its save callback puts the code and colour into the fields
// and runs the Save command as page 7 sub-area 1, so rights, lock and colour handling are those of
// savePart, and throws when the routine did not finish. The colour box's colours are handed over
// only when the colours file is absent.
void PartsPage::openBatchCreation() {
    ui::information(QStringLiteral("批量添加是以当前资料为模版的，所以请修改好当前资料。"), {}, this);
    if (!batchWindow_) {
        batchWindow_ = new BatchColoursWindow(this);
        batchWindow_->callbacks.exists = [this](const QString& code) {
            return MaterialStore(context_.data->IBTransaction1).exists(code);
        };
        batchWindow_->callbacks.save = [this](const QString& code, const QString& colour) {
            codeEdit_->setText(code);
            colourBox_->setCurrentText(colour);
            // Each part is saved by the Save command, so its rights and the lock hold here too.
            if (!router_ ||
                router_->run(picture::Command::Save, 7, 1) != picture::CommandRouter::Outcome::RoutineDone)
                throw std::runtime_error(QStringLiteral("没有保存。").toStdString());
        };
        batchWindow_->baseCode = [this] { return codeEdit_->text().trimmed(); };
    }
    QStringList colours;
    if (!QFile::exists(AppFolder::findFile(BatchPartCreation::ColoursFile)))
        for (int i = 0; i < colourBox_->count(); ++i)
            colours << colourBox_->itemText(i);
    batchWindow_->prepare(colours);
    batchWindow_->show();
}

// The first entry, 未指定, means no company: bindChosenCompany ignores index 0.
void PartsPage::chooseSupplierCompany() {
    companyChoiceBox_->clear();
    companyChoiceBox_->addItem(QStringLiteral("未指定"));
    companyChoiceBox_->addItems(SupplierStore(context_.data->IBTransaction1).companies());
    companyChoiceBox_->show();
    companyChoiceBox_->showPopup();
}

// A company name shared by several supplier codes is refused, as the code could not be told apart;
// a name with no code does nothing.
void PartsPage::bindChosenCompany() {
    const QString company = companyChoiceBox_->currentText().trimmed();
    companyChoiceBox_->hide();
    if (companyChoiceBox_->currentIndex() <= 0)
        return;
    if (ui::question(QStringLiteral("您确定%1能提供这配件吗？").arg(company), {}, ui::Buttons::OkCancel,
                     ui::Icon::Warning, this) != ui::Button::Ok)
        return;
    const QStringList codes = SupplierStore(context_.data->IBTransaction1).codesOfCompany(company);
    if (codes.size() > 1) {
        notice(QStringLiteral("提示：公司名相同的供应商已经存在，操作被取消。您可以通过双击供应商编号框来输入"
                              "一个编号即可解决此问题。"));
        return;
    }
    if (codes.isEmpty())
        return;
    bindSupplierCode(codes.first());
}

void PartsPage::addSupplierCode() {
    const QString code =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入要添加的供应商编号"), {}, this)
            .value_or(QString())
            .trimmed();
    if (code.isEmpty())
        return;
    bindSupplierCode(code);
}

// Refuses a code already in the box or a supplier without part numbers. The list is made once.
// Example: page height 500, box at y 300, list height 380: y becomes min(300, 500 - 380) = 120,
// and 0 when the page is lower than the list. Each item keeps the part it was bound to when
// listed; row 0 is the instruction. The company and code are added to the boxes before any number
// is chosen.
void PartsPage::bindSupplierCode(const QString& code) {
    if (supplierCodeBox_->findText(code) >= 0) {
        notice(QStringLiteral("该内容已经存在！"));
        return;
    }
    const QList<SupplierStore::PartNumber> numbers =
        SupplierStore(context_.data->IBTransaction1).partNumbersOf(code);
    if (numbers.isEmpty()) {
        notice(QStringLiteral("错误，该供应商没有提供料号！！请咨询采购人员！"));
        return;
    }
    if (!partNumberList_) {
        partNumberList_ = new QListWidget(this);
        partNumberList_->setObjectName("PartNumberList");
        partNumberList_->setStyleSheet(QStringLiteral("background-color: #c0dcc0"));
        connect(partNumberList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            picture::ErrorHandler::guard([&] { bindChosenPartNumber(item); });
        });
    }
    // Over the supplier code box, moved up as far as it takes to stay within the page.
    const QPoint at = supplierCodeBox_->mapTo(this, QPoint(0, 0));
    const int listHeight = std::min(PartNumberListHeight, height());
    partNumberList_->setGeometry(at.x(), std::max(0, std::min(at.y(), height() - listHeight)), 200,
                                 listHeight);
    partNumberList_->clear();
    partNumberList_->addItem(QStringLiteral("双击下列供方料号中的一个"));
    for (const SupplierStore::PartNumber& number : numbers) {
        // Each number remembers what it was bound to when listed: it is bound only while it still is.
        auto* item = new QListWidgetItem(number.number, partNumberList_);
        item->setData(Qt::UserRole, number.boundTo);
    }
    partNumberList_->show();
    partNumberList_->raise();
    supplierCompanyBox_->addItem(numbers.first().company);
    supplierCompanyBox_->setCurrentText(numbers.first().company);
    supplierCodeBox_->addItem(code);
    supplierCodeBox_->setCurrentText(code);
    notice(QStringLiteral("请选择一个与当前配件相对应的供方料号，并双击它。"));
    // The notice steps beside the list it asks the user to double-click.
    NoticeBox* box = NoticeBox::instance();
    const QRect list(partNumberList_->mapToGlobal(QPoint(0, 0)), partNumberList_->size());
    // The notice box moves just right of the list, or to its left when it would leave the screen,
    // and only when it overlaps the list.
    if (box && box->isVisible() && box->frameGeometry().intersects(list)) {
        const QRect screen = box->screen() ? box->screen()->availableGeometry() : QRect();
        int x = list.right() + 8;
        if (screen.isValid() && x + box->frameGeometry().width() > screen.right())
            x = std::max(screen.left(), list.left() - 8 - box->frameGeometry().width());
        box->move(x, list.top());
    }
}

// Any double click hides the list; row 0, the instruction, binds nothing. The bind passes the part
// the number was bound to when listed, so a number deleted or rebound elsewhere since is reported
// and not bound.
void PartsPage::bindChosenPartNumber(QListWidgetItem* item) {
    if (!item || !partNumberList_)
        return;
    partNumberList_->hide();
    if (partNumberList_->row(item) == 0)
        return;
    const QString number = item->text();
    const QString supplier = supplierCodeBox_->currentText().trimmed();
    const QString part = codeEdit_->text().trimmed();
    const SupplierStore::BindResult bound =
        SupplierStore(context_.data->IBTransaction1)
            .bindPartNumber(part, number, supplier, item->data(Qt::UserRole).toString());
    using Outcome = SupplierStore::BindResult::Outcome;
    if (bound.outcome == Outcome::NoSuchNumber) {
        // Deleted on another workstation since the list was shown.
        notice(QStringLiteral("供应商 %1 的料号 %2 已被其他工作站删除，没有绑定。").arg(supplier, number));
        return;
    }
    if (bound.outcome == Outcome::BoundElsewhere) {
        const QString now = bound.storedBoundTo.isEmpty()
                                ? QStringLiteral("现在未绑定任何配件")
                                : QStringLiteral("现在绑定的是配件 %1").arg(bound.storedBoundTo);
        ui::warning(
            QStringLiteral("供应商 %1 的料号 %2 在列出之后已被其他工作站重新绑定（%3），本次没有绑定。"
                           "请重新选择供方料号。")
                .arg(supplier, number, now),
            {}, this);
        return;
    }
    // Only a successful bind adds the number to the box.
    supplierPartNumberBox_->addItem(number);
    supplierPartNumberBox_->setCurrentText(number);
    notice(QStringLiteral("绑定成功！"));
}

// The clicked box's text is looked up in its own items, and the other boxes move to that index
// where they have one.
void PartsPage::selectSameIndex(QComboBox* clicked) {
    const int index = clicked->findText(clicked->currentText());
    if (index < 0)
        return;
    for (QComboBox* box : {supplierCompanyBox_, supplierCodeBox_, supplierPartNumberBox_})
        if (box != clicked && index < box->count())
            box->setCurrentIndex(index);
}

// Hides or shows the three supplier boxes; showPart reads bindings only while they are shown,
// telling the state from the caption text.
void PartsPage::toggleSupplierFields() {
    const bool hide = supplierCaption_->text() != HiddenSupplierCaption;
    supplierCaption_->setText(hide ? HiddenSupplierCaption : SupplierCaption);
    for (QComboBox* box : {supplierCompanyBox_, supplierCodeBox_, supplierPartNumberBox_})
        box->setVisible(!hide);
}

// The trimmed code field, which may differ from the list's current part.
QString PartsPage::shownCode() const {
    return codeEdit_->text().trimmed();
}

QString PartsPage::shownStandardCost() const {
    return standardCostEdit_->text().trimmed();
}

QString PartsPage::shownClass() const {
    return classBox_->currentText();
}

QString PartsPage::shownSubclass() const {
    return subclassBox_->currentText();
}

bool PartsPage::shownPartLocked() const {
    return lockEdit_->text().trimmed() == Locked;
}

void PartsPage::setPartsListHint(const QString& hint) {
    partsGrid_->setToolTip(hint);
}

// Copies the fields' texts as shown, untrimmed except the code, into the print record.
recordprint::Part PartsPage::printablePart() const {
    recordprint::Part p;
    p.code = codeEdit_->text().trimmed();
    p.name = nameEdit_->text();
    p.specification = specificationEdit_->text();
    p.category = classBox_->currentText();
    p.subcategory = subclassBox_->currentText();
    p.weight = weightEdit_->text();
    p.stockUnit = stockUnitBox_->currentText();
    p.usageUnit = useUnitEdit_->text();
    p.conversion = conversionEdit_->text();
    p.colour = colourBox_->currentText();
    p.attribute1 = propertyEdit_->text();
    p.attribute2 = mouldEdit_->text();
    p.defectRate = rejectRateEdit_->text();
    p.receiptPrice = standardPriceEdit_->text();
    p.adjustedPrice = adjustedPriceEdit_->text();
    p.unitCost = standardCostEdit_->text();
    p.grade = qualityGradeEdit_->text();
    p.supplier = supplierCompanyBox_->currentText();
    p.supplierCode = supplierCodeBox_->currentText();
    p.supplierNumber = supplierPartNumberBox_->currentText();
    p.batch = economicLotEdit_->text();
    p.remark = remarkEdit_->text();
    return p;
}

} // namespace picture

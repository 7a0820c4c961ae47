#include "materials/PartsPage.h"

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
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "ConversionError.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "FailureText.h"
#include "Gbk.h"
#include "Launcher.h"
#include "PictureCache.h"
#include "Progress.h"
#include "WaitCursor.h"
#include "app/CatalogueDataModule.h"
#include "app/ErrorHandler.h"
#include "app/NoticeBox.h"
#include "commands/CommandRouter.h"
#include "materials/BatchColoursWindow.h"
#include "materials/BatchPartCreation.h"
#include "materials/MaterialPicture.h"
#include "materials/MaterialStore.h"
#include "materials/MaterialUnits.h"
#include "materials/PictureStore.h"
#include "materials/StockUnitEditor.h"
#include "pictures/ShownPicture.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsStore.h"
#include "suppliers/SupplierStore.h"

namespace picture {

namespace {

const QString Locked = QStringLiteral("锁定");
const QString Open = QStringLiteral("开放");
const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");
const QString LockedText = QStringLiteral("您没有此权限或资料已经锁定！该操作被取消。");
const QString HiddenSupplierCaption = QStringLiteral("供应商(隐)");
const QString SupplierCaption = QStringLiteral("供应商名：");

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

QComboBox* makeCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

PartsPage::PartsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet7");
    Edit44 = makeEdit(this, "Edit44");
    Edit45 = makeEdit(this, "Edit45");
    Edit46 = makeEdit(this, "Edit46");
    Edit47 = makeEdit(this, "Edit47");
    Edit49 = makeEdit(this, "Edit49");
    Edit49->setToolTip(QStringLiteral("一个库存单位对应的使用单位个数！"));
    Edit50 = makeEdit(this, "Edit50");
    Edit52 = makeEdit(this, "Edit52");
    Edit53 = makeEdit(this, "Edit53");
    Edit54 = makeEdit(this, "Edit54");
    Edit55 = makeEdit(this, "Edit55");
    Edit56 = makeEdit(this, "Edit56");
    Edit56->setReadOnly(true);
    Edit57 = makeEdit(this, "Edit57");
    Edit58 = makeEdit(this, "Edit58");
    Edit59 = makeEdit(this, "Edit59");
    Edit60 = makeEdit(this, "Edit60");
    Edit61 = makeEdit(this, "Edit61");
    Edit62 = makeEdit(this, "Edit62");
    Edit63 = makeEdit(this, "Edit63");
    Edit63->hide();
    Edit64 = makeEdit(this, "Edit64");
    Edit64->hide();
    Edit65 = makeEdit(this, "Edit65");
    Edit66 = makeEdit(this, "Edit66");
    Edit67 = makeEdit(this, "Edit67");
    Edit68 = makeEdit(this, "Edit68");
    ComboBox2 = makeCombo(this, "ComboBox2");
    ComboBox3 = makeCombo(this, "ComboBox3");
    ComboBox4 = makeCombo(this, "ComboBox4");
    ComboBox5 = makeCombo(this, "ComboBox5");
    ComboBox26 = makeCombo(this, "ComboBox26");
    edit48 = makeCombo(this, "edit48");
    ComboBox18 = makeCombo(this, "ComboBox18");
    edit51 = makeCombo(this, "edit51");
    ComboBox27 = makeCombo(this, "ComboBox27");
    ComboBox27->setEditable(false);
    ComboBox27->hide();
    Label75 = new QLabel(SupplierCaption, this);
    Label75->setObjectName("Label75");
    Label174 = new QLabel(this);
    Label174->setObjectName("Label174");
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setMinimumSize(200, 150);
    ListBox6 = new QListWidget(this);
    ListBox6->setObjectName("ListBox6");
    ListBox6->setToolTip(QStringLiteral("添加同一配件下的多种颜色，可直接修改颜色，然后保存即可。"));
    CheckBox28 = new QCheckBox(QStringLiteral("仅显示当前大类的物料信息"), this);
    CheckBox28->setObjectName("CheckBox28");
    Button14 = new QPushButton(QStringLiteral("批量创建"), this);
    Button14->setObjectName("Button14");
    DBGridEh7 = new grid::DataGrid(this);
    DBGridEh7->setObjectName("DBGridEh7");
    DBGridEh7->setToolTip(QStringLiteral("全部的配件清单"));
    const std::pair<const char*, const char*> columns[] = {
        {"ljbh", "配件编号"},   {"ljmc", "配件名称"},   {"leib", "大类"},     {"zlei", "子类"},
        {"kcdw", "库存单位"},   {"cpdj", "配件等级"},   {"jlrq", "建立日期"}, {"jlry", "制作人"},
        {"zgys", "活动供应商"}, {"dgys", "活动的料号"}, {"sux", "属性1"},     {"suxt", "属性2"},
        {"bzu", "备注"}};
    for (const auto& [field, title] : columns)
        DBGridEh7->addColumn(QLatin1String(field), QString::fromUtf8(title), 80);

    using Kind = FormFields::Kind;
    // The columns the fields show and save, read in this order (the first mistyped one is named).
    // Colour, lock, class and subclass, date and user have rules of their own below.
    fields_ =
        FormFields{{Edit44, "ljbh", Kind::Text, {}},
                   {Edit45, "ljmc", Kind::Text, {}},
                   {Edit46, "guig", Kind::Text, {}},
                   {ComboBox4, "leib", Kind::ComboText, {}},
                   {ComboBox5, "zlei", Kind::ComboText, {}},
                   {ComboBox2, "kcdw", Kind::ComboText, {}},
                   {Edit53, "hsdw", Kind::Text, {}},
                   {Edit49, "hsl", Kind::Integer, QStringLiteral("换算")},
                   {Edit50, "bll", Kind::Integer, QStringLiteral("不良率")},
                   {Edit57, "yxts", Kind::Integer, QStringLiteral("有效天数")},
                   {Edit58, "aqcl", Kind::Integer, QStringLiteral("安全存量")},
                   {Edit59, "bhd", Kind::Integer, QStringLiteral("补货点")},
                   {Edit60, "jjpl", Kind::Integer, QStringLiteral("经济批量")},
                   {Edit61, "bzjj", Kind::Number, QStringLiteral("库存标准进价"), QStringLiteral("0.0000")},
                   {Edit62, "rgf", Kind::Number, QStringLiteral("调节价"), QStringLiteral("0.0000")},
                   {Edit63, "zfei", Kind::Number, QStringLiteral("制费"), QStringLiteral("0.00")},
                   {Edit47, "zliang", Kind::Number, QStringLiteral("重量"), QStringLiteral("0.####")},
                   {Edit54, "sux", Kind::Text, {}},
                   {Edit55, "suxt", Kind::Text, {}},
                   {Edit64, "jgf", Kind::Number, QStringLiteral("加工费"), QStringLiteral("0.00")},
                   {Edit65, "bzcb", Kind::Number, QStringLiteral("单个标准成本"), QStringLiteral("0.0000")},
                   {Edit66, "cpdj", Kind::Text, {}},
                   {edit48, "zgys", Kind::ComboText, {}},
                   {edit51, "dgys", Kind::ComboText, {}},
                   {Edit52, "bzu", Kind::Text, {}}};

    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> captions[] = {
        {"配件编号：", Edit44},     {"配件名称：", Edit45},     {"配件规格：", Edit46},
        {"大类：", ComboBox4},      {"子类：", ComboBox5},      {"库存单位：", ComboBox2},
        {"使用单位：", Edit53},     {"换算：", Edit49},         {"不良率：", Edit50},
        {"有效天数：", Edit57},     {"安全存量：", Edit58},     {"补货点：", Edit59},
        {"经济批量：", Edit60},     {"库存标准进价：", Edit61}, {"调节价：", Edit62},
        {"单个标准成本：", Edit65}, {"重量(克)：", Edit47},     {"颜色：", ComboBox3},
        {"属性：", Edit54},         {"模具号", Edit55},         {"锁定：", Edit56},
        {"配件质量等级：", Edit66}, {"制档日期：", Edit67},     {"制档人员：", Edit68},
        {"备注：", Edit52},         {"供方编号：", ComboBox18}, {"供方料号：", edit51}};
    int row = 0;
    for (const auto& [caption, widget] : captions) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), row / 3, (row % 3) * 2);
        fields->addWidget(widget, row / 3, (row % 3) * 2 + 1);
        ++row;
    }
    fields->addWidget(Label75, row / 3 + 1, 0);
    fields->addWidget(edit48, row / 3 + 1, 1);
    fields->addWidget(ComboBox27, row / 3 + 1, 2);
    fields->addWidget(Label174, row / 3 + 1, 3, 1, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(Image2);
    side->addWidget(new QLabel(QStringLiteral("其他颜色："), this));
    side->addWidget(ListBox6);
    side->addWidget(Button14);
    // The part's fields are one group: a key pressed in them works on the part (sub-area 1).
    auto* GroupBox6 = new QGroupBox(this);
    GroupBox6->setObjectName("GroupBox6");
    GroupBox6->setLayout(fields);
    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox6, 3);
    top->addLayout(side, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(CheckBox28);
    options->addWidget(new QLabel(QStringLiteral("仓库："), this));
    options->addWidget(ComboBox26);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(DBGridEh7, 1);
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    layout->addWidget(StatusText);

    const auto guarded = [](auto work) { return [work] { picture::ErrorHandler::guard(work); }; };
    connect(ComboBox2, &QComboBox::activated, this, guarded([this] { ComboBox2Select(); }));
    for (QLineEdit* edit : {Edit61, Edit49, Edit62})
        connect(edit, &QLineEdit::textChanged, this, [this] { Edit61Change(); });
    connect(Edit49, &QLineEdit::editingFinished, this, [this] { Edit49Exit(); });
    connect(ListBox6, &QListWidget::itemClicked, this, guarded([this] { ListBox6Click(); }));
    connect(Button14, &QPushButton::clicked, this, guarded([this] { Button14Click(); }));

    PartsAdjustMenu = new QMenu(this);
    PartsAdjustMenu->setObjectName("PartsAdjustMenu");
    const auto adjustItem = [&](const char* name, const QString& caption, auto handler) {
        QAction* item = PartsAdjustMenu->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, guarded(handler));
    };
    adjustItem("N119", QStringLiteral("当前大类统一调价"), [this] { N119Click(); });
    adjustItem("N120", QStringLiteral("当前子类统一调价"), [this] { N120Click(); });
    adjustItem("N124", QStringLiteral("当前大类价格从仓库刷新"), [this] { N124Click(); });
    adjustItem("N78", QStringLiteral("设置当前大类默认损耗"), [this] { N78Click(); });
    connect(ComboBox27, &QComboBox::activated, this, guarded([this] { ComboBox27Select(); }));
    connect(ComboBox4, &QComboBox::activated, this, [this] {
        if (context_.data)
            picture::ErrorHandler::guard([this] {
                showSubclasses(SettingsStore(*context_.data).readList(ComboBox4->currentText().trimmed()));
            });
    });
    for (QComboBox* box : {edit48, ComboBox18, edit51})
        connect(box, &QComboBox::activated, this, [this, box] { selectSameIndex(box); });
    for (QObject* watched : {static_cast<QObject*>(Edit56), static_cast<QObject*>(Label75),
                             static_cast<QObject*>(edit48->lineEdit()),
                             static_cast<QObject*>(ComboBox18->lineEdit()), static_cast<QObject*>(ComboBox2)})
        watched->installEventFilter(this);
    // Any edit of the shown part enables the save button (when the part may be saved).
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this,
                [this] { setSaveEnabled(partsWrite() && Edit56->text().trimmed() != Locked); });
}

PartsPage::~PartsPage() = default;

void PartsPage::attach(const MaterialPageContext& context) {
    context_ = context;
    if (!ljQuery7_ && context_.data) {
        // The list lives as long as the database object whose transaction it reads on.
        ljQuery7_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
    }
}

db::Dataset& PartsPage::partsList() const {
    if (!ljQuery7_)
        throw std::logic_error("the parts page is not attached to a database");
    return *ljQuery7_;
}

bool PartsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit56)
            picture::ErrorHandler::guard([this] { Edit56DblClick(); });
        else if (watched == Label75)
            Label75DblClick();
        else if (watched == edit48->lineEdit())
            picture::ErrorHandler::guard([this] { edit48DblClick(); });
        else if (watched == ComboBox18->lineEdit())
            picture::ErrorHandler::guard([this] { ComboBox18DblClick(); });
    } else if (event->type() == QEvent::FocusIn && watched == ComboBox2) {
        ComboBox2Enter();
    } else if (event->type() == QEvent::FocusOut && watched == ComboBox2) {
        ComboBox2Exit();
    }
    return QWidget::eventFilter(watched, event);
}

void PartsPage::notice(const QString& text) const {
    ShowNotice(text);
}

bool PartsPage::partsWrite() const {
    return context_.userRights().partsWrite;
}

void PartsPage::setSaveEnabled(bool enabled) {
    if (saveEnabled_ == enabled)
        return;
    saveEnabled_ = enabled;
    emit saveEnabledChanged(enabled);
}

QString PartsPage::currentListCode() const {
    if (!ljQuery7_)
        return {};
    const db::Dataset& list = *ljQuery7_;
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return list.fieldText(QStringLiteral("ljbh")).trimmed();
}

void PartsPage::loadUnits() {
    const QString current = ComboBox2->currentText();
    QStringList units = materialunits::readUnitList(AppFolder::findFile(materialunits::UnitListFile));
    if (units.isEmpty())
        units = materialunits::defaultUnits();
    ComboBox2->clear();
    ComboBox2->addItems(units);
    ComboBox2->addItem(materialunits::EditEntry);
    ComboBox2->setCurrentText(current);
}

void PartsPage::ActivatePartsPage() {
    ui::WaitCursor wait;
    DBGridEh7->setDataset(&partsList());
    if (context_.settings) {
        context_.settings->loadForPage(Page::Parts);
        // The stock box shows the warehouse list, which a remote server loads on demand too.
        context_.settings->loadForPage(Page::Warehouse);
        const QString partClass = ComboBox4->currentText();
        ComboBox4->clear();
        ComboBox4->addItems(context_.settings->PartClasses);
        ComboBox4->setCurrentText(partClass);
        const QString colour = ComboBox3->currentText();
        ComboBox3->clear();
        ComboBox3->addItems(context_.settings->PartColours);
        ComboBox3->setCurrentText(colour);
        ComboBox26->clear();
        ComboBox26->addItems(context_.settings->Warehouses);
        ComboBox26->setCurrentIndex(ComboBox26->count() > 0 ? 0 : -1);
    }
    if (ComboBox2->count() == 0)
        loadUnits();
    Edit61->setToolTip(QStringLiteral("按库存单位 %1 核准的价格").arg(ComboBox2->currentText()));
    const int rows = context_.remote() ? 5 : 30;
    context_.recordDisplay(false);
    MaterialStore::openList(partsList(),
                            CheckBox28->isChecked() ? ComboBox4->currentText().trimmed() : QString(), rows);
    context_.recordDisplay(true);
    DBGridEh7->setToolTip(
        QStringLiteral("当前显示最新的 %1 份资料，要显示全部请按鼠标右键，并点击“显示全部”").arg(rows));
    peijianxinxixianshi();
    StatusText->setText(QStringLiteral(
        "按F2键可以新建一物料主档，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。"));
    emit partsListOpened();
}

void PartsPage::N80Click() {
    context_.recordDisplay(false);
    MaterialStore::openAll(partsList());
    context_.recordDisplay(true);
    DBGridEh7->setToolTip(QStringLiteral("显示全部的物料主档！"));
}

void PartsPage::peijianxinxixianshi() {
    PendingPicturePath.clear();
    const QString code = currentListCode();
    if (code.isEmpty())
        return;
    const bool suppliersShown = Label75->text() != HiddenSupplierCaption;
    const std::optional<MaterialStore::ShownPart> found =
        MaterialStore(*context_.data).shownPart(code, suppliersShown);
    if (!found)
        return;
    const MaterialRecord& r = found->record;
    showingRecord_ = true;
    QVariantMap values = r.values();
    // The class shown decides the subclasses offered: both follow below.
    values.remove(QStringLiteral("leib"));
    values.remove(QStringLiteral("zlei"));
    fields_.load(values);
    Label174->setText(QStringLiteral("更新:") + r.sming);
    PartColourKey = r.yans;
    ComboBox3->setCurrentText(r.yans);
    showLock(Edit56, r.suxs);
    Edit67->setText(displayformat::formatDate(r.jlrq));
    Edit68->setText(r.jlry);
    showPicture(r.ljbh);
    ListBox6->clear();
    ListBox6->addItem(ComboBox3->currentText());
    ListBox6->addItems(found->colours);
    ListBox6->setCurrentRow(0);
    if (suppliersShown)
        showSupplierBindings(found->bindings);
    if (r.leib != ComboBox4->currentText()) {
        ComboBox4->setCurrentText(r.leib);
        showSubclasses(SettingsStore(*context_.data).readList(r.leib));
    }
    ComboBox5->setCurrentText(r.zlei);
    Edit61->setToolTip(QStringLiteral("每%1的入库价").arg(r.kcdw));
    showingRecord_ = false;
    setSaveEnabled(false);
}

void PartsPage::showSubclasses(const QStringList& subclasses) {
    ComboBox5->clear();
    ComboBox5->addItems(subclasses);
    if (subclasses.isEmpty())
        ComboBox5->setEditText(QStringLiteral("无子类信息"));
}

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
        QPixmap blank(Image2->minimumSize());
        blank.fill(Qt::white);
        QPainter painter(&blank);
        painter.drawText(20, 20, QStringLiteral("没有图片"));
        Image2->setPixmap(blank);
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
    const int height = Image2->height() > 0 ? Image2->height() : image.height();
    Image2->setPixmap(QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation)));
    shownpicture::remember(Image2, image);
}

void PartsPage::showSupplierBindings(const QList<SupplierStore::PartNumber>& bindings) {
    edit48->clear();
    ComboBox18->clear();
    edit51->clear();
    for (const SupplierStore::PartNumber& binding : bindings) {
        edit48->addItem(binding.company);
        ComboBox18->addItem(binding.supplierCode);
        edit51->addItem(binding.number);
    }
    for (QComboBox* box : {edit48, ComboBox18, edit51})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void PartsPage::wuliaozhudangxinjian() {
    for (QLineEdit* edit : {Edit44, Edit45, Edit46, Edit54, Edit55, Edit52})
        edit->clear();
    // The conversion first: the prices set below recompute the standard cost with it, and an empty
    // one would be reported as invalid to a user who has typed nothing yet.
    if (Edit53->text().trimmed().isEmpty())
        Edit53->setText(QStringLiteral("个"));
    if (Edit49->text().trimmed().isEmpty())
        Edit49->setText(QStringLiteral("1"));
    if (ComboBox2->currentText().trimmed().isEmpty())
        ComboBox2->setCurrentText(QStringLiteral("个"));
    for (QLineEdit* edit :
         {Edit50, Edit57, Edit58, Edit59, Edit60, Edit61, Edit62, Edit63, Edit47, Edit64, Edit65})
        edit->setText(QStringLiteral("0"));
    showLock(Edit56, Open);
    Edit66->setText(QStringLiteral("B"));
    Edit67->setText(displayformat::formatDate(QDate::currentDate()));
    Edit68->setText(context_.user());
    edit48->setCurrentText(QString());
    edit51->setCurrentText(QString());
    Edit44->setFocus();
}

MaterialRecord PartsPage::recordFromFields(const QString& code, const QString& colour) const {
    QVariantMap values = fields_.read();
    values.insert(QStringLiteral("ljbh"), code);
    values.insert(QStringLiteral("sming"),
                  context_.user() + displayformat::formatDateTime(QDateTime::currentDateTime()));
    const qsizetype blank = colour.indexOf(' ');
    values.insert(QStringLiteral("yans"), blank >= 0 ? colour.left(blank + 1) : colour);
    values.insert(QStringLiteral("suxs"), Edit56->text().trimmed());
    values.insert(QStringLiteral("jlrq"), QDate::currentDate());
    values.insert(QStringLiteral("jlry"), context_.user());
    return MaterialRecord::fromValues(values);
}

bool PartsPage::wuliaozhudangbaocun() {
    CatalogueDataModule& data = *context_.data;
    const QString code = Edit44->text().trimmed();
    if (code.isEmpty()) {
        ui::error(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return false;
    }
    QString colour = ComboBox3->currentText().trimmed();
    if (colour.isEmpty())
        colour = QStringLiteral("无色");
    // The fields are read first: a field that holds no number stops the save before anything is written.
    const MaterialRecord record = recordFromFields(code, colour);
    if (ComboBox3->findText(colour) < 0) {
        // Into the loaded list too: the page and the batch window refill from it.
        if (context_.settings)
            context_.settings->addListEntry(QStringLiteral("yse"), colour);
        else
            SettingsStore(data).tianjiafuzhuxinxi(QStringLiteral("yse"), colour);
        ComboBox3->addItem(colour);
    }
    ComboBox3->setCurrentText(colour);

    using ColourRow = MaterialStore::ColourRow;
    ColourRow colourRow = ColourRow::None;
    const int selected = ListBox6->currentRow();
    const bool isNew = code != currentListCode();
    if (!isNew) {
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
                const QList<QListWidgetItem*> found = ListBox6->findItems(colour, Qt::MatchExactly);
                const int index = found.isEmpty() ? -1 : ListBox6->row(found.first());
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
    MaterialStore(data).save(record, isNew, colourRow, PartColourKey);
    if (!PendingPicturePath.isEmpty())
        PictureStore(data).store(code, PendingPicturePath);

    if (colourRow == ColourRow::Insert)
        ListBox6->addItem(record.yans);
    if (colourRow != ColourRow::None) {
        const QList<QListWidgetItem*> found = ListBox6->findItems(record.yans, Qt::MatchExactly);
        if (!found.isEmpty())
            ListBox6->setCurrentItem(found.first());
        PartColourKey = record.yans;
    }
    PendingPicturePath.clear();
    reopenListAt(code);
    Label174->setText(context_.user() + displayformat::formatDateTime(QDateTime::currentDateTime()));
    setSaveEnabled(false);
    return true;
}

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
    constexpr int Parts = 7;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    router_ = &router;
    router.setRoutine(Parts, Any, Command::New, [this] { newPart(); });
    router.setRoutine(Parts, 1, Command::CopyAndNew,
                      [this] { Edit44->setText(Edit44->text() + QStringLiteral("-2")); });
    router.setCheckedRoutine(Parts, Any, Command::Save, [this] { return wuliaozhudangbaocun(); });
    router.setCheckedRoutine(Parts, 2, Command::DeleteCurrent, [this] { return deleteCurrentPart(); });
}

void PartsPage::newPart() {
    wuliaozhudangxinjian();
    ListBox6->clear();
    Image2->clear();
}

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
        removed = MaterialStore(*context_.data).remove(code);
    }
    ActivatePartsPage();
    return removed;
}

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
        peijianxinxixianshi();
}

void PartsPage::ComboBox2Enter() {
    unitIndexOnEnter_ = ComboBox2->currentIndex();
}

void PartsPage::ComboBox2Exit() {
    Edit61->setToolTip(QStringLiteral("每%1的入库价").arg(ComboBox2->currentText().trimmed()));
}

void PartsPage::ComboBox2Select() {
    const QString unit = ComboBox2->currentText().trimmed();
    Edit61->setToolTip(QStringLiteral("每%1的入库价").arg(unit));
    if (unit == materialunits::EditEntry) {
        StockUnitEditor editor(AppFolder::findFile(materialunits::UnitListFile), this);
        editor.exec();
        loadUnits();
        ComboBox2->setCurrentIndex(
            unitIndexOnEnter_ >= 0 && unitIndexOnEnter_ < ComboBox2->count() - 1 ? unitIndexOnEnter_ : -1);
        return;
    }
    const materialunits::UsageUnit usage = materialunits::usageUnitOf(unit);
    Edit53->setText(usage.unit);
    Edit49->setText(QString::number(usage.conversion));
    Edit49->setStyleSheet(usage.highlighted ? QStringLiteral("color: red") : QString());
    unitIndexOnEnter_ = ComboBox2->currentIndex();
    setSaveEnabled(partsWrite() && Edit56->text().trimmed() != Locked);
}

void PartsPage::Edit61Change() {
    // While a stored part is shown its own standard cost is shown, not one computed on the way.
    if (showingRecord_)
        return;
    const QString conversion = Edit49->text().trimmed();
    if (conversion.isEmpty() || conversion == QStringLiteral("0")) {
        notice(QStringLiteral("换算率无效,将被更改为“1”"));
        Edit49->setText(QStringLiteral("1"));
        return; // setting the text runs this again
    }
    if (Edit61->text().trimmed().isEmpty() || Edit65->text().trimmed().isEmpty())
        return;
    // While a number is half typed the cost stays as it is; the save names a field that holds none.
    try {
        using fieldnumbers::readInteger;
        using fieldnumbers::readNumber;
        const double cost = materialunits::standardCost(
            readNumber(Edit61->text(), {}), readInteger(conversion, {}), readNumber(Edit62->text(), {}),
            readNumber(Edit63->text(), {}), readNumber(Edit64->text(), {}));
        Edit65->setText(displayformat::formatNumber(cost, "0.0000"));
    } catch (const ConversionError&) {
    }
}

void PartsPage::Edit49Exit() {
    const QString text = Edit49->text().trimmed();
    if (text.isEmpty() || text == QStringLiteral("0"))
        Edit49->setText(QStringLiteral("1"));
}

void PartsPage::ListBox6Click() {
    const int index = ListBox6->currentRow();
    if (index < 0)
        return;
    const QString code = Edit44->text().trimmed();
    if (index == 0) {
        const std::optional<MaterialRecord> part = MaterialStore(*context_.data).load(code);
        if (!part)
            return;
        ComboBox3->setCurrentText(part->yans);
        Edit47->setText(displayformat::formatNumber(part->zliang, "0.##"));
        Edit61->setText(displayformat::formatNumber(part->bzjj, "0.##"));
        Edit52->setText(part->bzu);
    } else {
        const std::optional<MaterialColour> colour =
            MaterialStore(*context_.data).colour(code, ListBox6->currentItem()->text());
        if (!colour)
            return;
        ComboBox3->setCurrentText(colour->colour);
        Edit47->setText(displayformat::formatNumber(colour->weight, "0.##"));
        Edit61->setText(displayformat::formatNumber(colour->price, "0.##"));
        Edit52->setText(colour->remark);
    }
    PartColourKey = ComboBox3->currentText().trimmed();
}

void PartsPage::tiaojiejiage(const QString& column, const QString& value) {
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
    MaterialStore(*context_.data).adjustClassPrices(column, value, adjustment);
    reopenListAt(Edit44->text().trimmed());
    peijianxinxixianshi();
    notice(QStringLiteral("调节完成！"));
}

void PartsPage::N119Click() {
    tiaojiejiage(QStringLiteral("leib"), ComboBox4->currentText().trimmed());
}

void PartsPage::N120Click() {
    tiaojiejiage(QStringLiteral("zlei"), ComboBox5->currentText().trimmed());
}

void PartsPage::N124Click() {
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
            MaterialStore(*context_.data)
                .pricesFromWarehouse(ComboBox4->currentText().trimmed(), [&progress](int done, int total) {
                    if (progress.maximum() != total)
                        progress.setMaximum(total);
                    progress.setValue(done);
                });
    }
    reopenListAt(Edit44->text().trimmed());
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

void PartsPage::N78Click() {
    const QString partClass = ComboBox4->currentText().trimmed();
    const QString name = partClass + QStringLiteral("SH");
    SettingsStore settings(*context_.data);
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
            settings.writeSetting(name, typed);
        return;
    }
    if (ui::question(QStringLiteral("该大类的损耗还没有绑定默认值，要马上绑定吗？"), {}, ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return;
    const QString typed =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("输入损耗：  "), QStringLiteral("0"), this)
            .value_or(QStringLiteral("0"))
            .trimmed();
    settings.tianjiafuzhuxinxi(name, typed);
}

void PartsPage::MP_lockwl(const QString& state) {
    const QString code = currentListCode();
    if (code.isEmpty())
        return;
    MaterialStore(*context_.data).setLock(code, state);
}

void PartsPage::Edit56DblClick() {
    if (!context_.userRights().partsLock) {
        notice(QStringLiteral("您不能进行此操作！权限不够。"));
        return;
    }
    const QString state = Edit56->text().trimmed() == Open ? Locked : Open;
    MP_lockwl(state);
    showLock(Edit56, state);
    reopenListAt(Edit44->text().trimmed());
}

void PartsPage::N102Click() {
    const QString oldCode = currentListCode();
    if (!partsWrite() || Edit56->text().trimmed() == Locked || oldCode.isEmpty()) {
        notice(LockedText);
        return;
    }
    const QString newCode =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入新的编号："), oldCode, this)
            .value_or(oldCode)
            .trimmed();
    if (newCode.isEmpty() || newCode == oldCode)
        return;
    if (!MaterialStore(*context_.data).rename(oldCode, newCode)) {
        notice(QStringLiteral("编号 %1 已经存在，该操作被取消。").arg(newCode));
        return;
    }
    reopenListAt(newCode);
    peijianxinxixianshi();
    notice(QStringLiteral("修改成功！"));
}

void PartsPage::Button14Click() {
    ui::information(QStringLiteral("批量添加是以当前资料为模版的，所以请修改好当前资料。"), {}, this);
    if (!BatchForm) {
        BatchForm = new BatchColoursWindow(this);
        BatchForm->callbacks.exists = [this](const QString& code) {
            return MaterialStore(*context_.data).exists(code);
        };
        BatchForm->callbacks.save = [this](const QString& code, const QString& colour) {
            Edit44->setText(code);
            ComboBox3->setCurrentText(colour);
            // Each part is saved by the Save command, so its rights and the lock hold here too.
            if (!router_ ||
                router_->run(picture::Command::Save, 7, 1) != picture::CommandRouter::Outcome::RoutineDone)
                throw std::runtime_error(QStringLiteral("没有保存。").toStdString());
        };
        BatchForm->baseCode = [this] { return Edit44->text().trimmed(); };
    }
    QStringList colours;
    if (!QFile::exists(AppFolder::findFile(BatchPartCreation::ColoursFile)))
        for (int i = 0; i < ComboBox3->count(); ++i)
            colours << ComboBox3->itemText(i);
    BatchForm->prepare(colours);
    BatchForm->show();
}

void PartsPage::edit48DblClick() {
    ComboBox27->clear();
    ComboBox27->addItem(QStringLiteral("未指定"));
    ComboBox27->addItems(SupplierStore(*context_.data).companies());
    ComboBox27->show();
    ComboBox27->showPopup();
}

void PartsPage::ComboBox27Select() {
    const QString company = ComboBox27->currentText().trimmed();
    ComboBox27->hide();
    if (ComboBox27->currentIndex() <= 0)
        return;
    if (ui::question(QStringLiteral("您确定%1能提供这配件吗？").arg(company), {}, ui::Buttons::OkCancel,
                     ui::Icon::Warning, this) != ui::Button::Ok)
        return;
    const QStringList codes = SupplierStore(*context_.data).codesOfCompany(company);
    if (codes.size() > 1) {
        notice(QStringLiteral("提示：公司名相同的供应商已经存在，操作被取消。您可以通过双击供应商编号框来输入"
                              "一个编号即可解决此问题。"));
        return;
    }
    if (codes.isEmpty())
        return;
    bindSupplierCode(codes.first());
}

void PartsPage::ComboBox18DblClick() {
    const QString code =
        ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入要添加的供应商编号"), {}, this)
            .value_or(QString())
            .trimmed();
    if (code.isEmpty())
        return;
    bindSupplierCode(code);
}

void PartsPage::bindSupplierCode(const QString& code) {
    if (ComboBox18->findText(code) >= 0) {
        notice(QStringLiteral("该内容已经存在！"));
        return;
    }
    const QList<SupplierStore::PartNumber> numbers = SupplierStore(*context_.data).partNumbersOf(code);
    if (numbers.isEmpty()) {
        notice(QStringLiteral("错误，该供应商没有提供料号！！请咨询采购人员！"));
        return;
    }
    if (!PartNumberList) {
        PartNumberList = new QListWidget(this);
        PartNumberList->setObjectName("PartNumberList");
        PartNumberList->setStyleSheet(QStringLiteral("background-color: #c0dcc0"));
        PartNumberList->resize(200, 380);
        connect(PartNumberList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            picture::ErrorHandler::guard([&] { liaohaoshuangji(item); });
        });
    }
    PartNumberList->move(ComboBox18->mapTo(this, QPoint(0, 0)));
    PartNumberList->clear();
    PartNumberList->addItem(QStringLiteral("双击下列供方料号中的一个"));
    for (const SupplierStore::PartNumber& number : numbers)
        PartNumberList->addItem(number.number);
    PartNumberList->show();
    PartNumberList->raise();
    edit48->addItem(numbers.first().company);
    edit48->setCurrentText(numbers.first().company);
    ComboBox18->addItem(code);
    ComboBox18->setCurrentText(code);
    notice(QStringLiteral("请选择一个与当前配件相对应的供方料号，并双击它。"));
}

void PartsPage::liaohaoshuangji(QListWidgetItem* item) {
    if (!item || !PartNumberList)
        return;
    PartNumberList->hide();
    if (PartNumberList->row(item) == 0)
        return;
    const QString number = item->text();
    SupplierStore(*context_.data)
        .bindPartNumber(Edit44->text().trimmed(), number, ComboBox18->currentText().trimmed());
    edit51->addItem(number);
    edit51->setCurrentText(number);
    notice(QStringLiteral("绑定成功！"));
}

void PartsPage::selectSameIndex(QComboBox* clicked) {
    const int index = clicked->findText(clicked->currentText());
    if (index < 0)
        return;
    for (QComboBox* box : {edit48, ComboBox18, edit51})
        if (box != clicked && index < box->count())
            box->setCurrentIndex(index);
}

void PartsPage::Label75DblClick() {
    const bool hide = Label75->text() != HiddenSupplierCaption;
    Label75->setText(hide ? HiddenSupplierCaption : SupplierCaption);
    for (QComboBox* box : {edit48, ComboBox18, edit51})
        box->setVisible(!hide);
}

} // namespace picture

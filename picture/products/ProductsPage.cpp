#include "products/ProductsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "Boxes.h"
#include "ConversionError.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "PictureCache.h"
#include "Progress.h"
#include "WaitCursor.h"
#include "app/CatalogueDataModule.h"
#include "app/NoticeBox.h"
#include "commands/CommandRouter.h"
#include "materials/MaterialPicture.h"
#include "pictures/ShownPicture.h"
#include "products/BomLineStore.h"
#include "products/ProductEditor.h"
#include "products/ProductStore.h"
#include "products/VariantStore.h"
#include "settings/SettingsLoader.h"
#include "settings/SettingsStore.h"

namespace picture {

namespace {

const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");
const QString NoRightOrLockedText = QStringLiteral("您没有此权限或资料已锁定！该操作被取消。");
const QString OtherUsersProductText = QStringLiteral("您不能修改别人的产品资料，权限不够");
const QString SaveFirstText = QStringLiteral("该产品档案必须被保存后才能往里添加配件，要立即保存吗？");
const QString NotANumberText = QStringLiteral("输入的不是有效的数字，数据没有修改。");
constexpr int TemplatesLabelWidth = 39;
constexpr int TemplatesLabelWidthShown = 327;

// The caption beside a field of the product's header, in whichever of its two columns it stands.
QWidget* captionOf(const QWidget* header, QWidget* field) {
    for (QFormLayout* form : header->findChildren<QFormLayout*>())
        if (QWidget* caption = form->labelForField(field))
            return caption;
    return nullptr;
}

QLineEdit* field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

ProductsPage::ProductsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet5");
    editor_ = new ProductEditor(this);
    connect(editor_, &ProductEditor::productListScrolled, this, &ProductsPage::productListScrolled);
    notice = [](const QString& text) { ShowNotice(text); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    GroupBox7 = new QGroupBox(QStringLiteral("产品信息"), this);
    GroupBox7->setObjectName("GroupBox7");
    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName("GroupBox3");
    top->addWidget(GroupBox7, 3);
    top->addWidget(GroupBox3, 1);
    layout->addLayout(top);
    buildHeader();
    buildLines();
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    layout->addWidget(StatusText);
    bindHeader();
}

ProductsPage::~ProductsPage() = default;

bool ProductsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label16) {
        if (event->type() == QEvent::Enter)
            Label16MouseEnter();
        else if (event->type() == QEvent::Leave)
            Label16MouseLeave();
        else if (event->type() == QEvent::MouseButtonRelease)
            emit templatesLabelClicked();
    }
    if ((watched == Edit71 || watched == Label82) && event->type() == QEvent::MouseButtonDblClick) {
        Edit71DblClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit40 || (watched && watched == captionOf(GroupBox7, Edit40))) {
            emit labelPriceDoubleClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductsPage::buildHeader() {
    // Eighteen rows in two columns of close rows over three grids: the grids keep room for a few
    // lines each on a 768-pixel screen.
    auto* columns = new QHBoxLayout(GroupBox7);
    columns->setContentsMargins(6, 2, 6, 2);
    QFormLayout* halves[2];
    for (QFormLayout*& half : halves) {
        // Each column keeps half the width while the template hint hides rows of the first.
        auto* holder = new QWidget(GroupBox7);
        holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        half = new QFormLayout(holder);
        half->setVerticalSpacing(1);
        half->setContentsMargins(0, 0, 0, 0);
        columns->addWidget(holder, 1);
    }
    QFormLayout* form = halves[0];
    QFormLayout* second = halves[1];
    Edit69 = field(GroupBox7, "Edit69");
    Edit69->setMaxLength(18);
    Edit70 = field(GroupBox7, "Edit70");
    Edit70->setMaxLength(18);
    Edit71 = field(GroupBox7, "Edit71");
    Edit71->setReadOnly(true);
    Edit72 = field(GroupBox7, "Edit72");
    Edit72->hide();
    Edit73 = field(GroupBox7, "Edit73");
    Edit73->hide();
    Edit75 = field(GroupBox7, "Edit75");
    Edit76 = field(GroupBox7, "Edit76");
    Edit77 = field(GroupBox7, "Edit77");
    Edit77->setToolTip(
        QStringLiteral("总成本按公式计算，只有在配件和工序价格为零的时候手工修改的价格才会有效。"));
    Edit78 = field(GroupBox7, "Edit78");
    Edit79 = field(GroupBox7, "Edit79");
    Edit79->setReadOnly(true);
    // The creator comes from the stored row; nobody types it.
    Edit80 = field(GroupBox7, "Edit80");
    Edit80->setReadOnly(true);
    Edit81 = field(GroupBox7, "Edit81");
    Edit81->setMaxLength(512);
    Edit40 = field(GroupBox7, "Edit40");
    Label82 = new QLabel(QStringLiteral("保护："), GroupBox7);
    Label82->setObjectName("Label82");
    Label138 = new QLabel(GroupBox7);
    Label138->setObjectName("Label138");
    for (auto [box, name] : {std::pair{&ComboBox11, "ComboBox11"}, std::pair{&ComboBox12, "ComboBox12"},
                             std::pair{&ComboBox13, "ComboBox13"}, std::pair{&ComboBox14, "ComboBox14"},
                             std::pair{&ComboBox15, "ComboBox15"}}) {
        *box = new QComboBox(GroupBox7);
        (*box)->setObjectName(name);
        (*box)->setEditable(true);
    }
    form->addRow(QStringLiteral("编号："), Edit69);
    form->addRow(QStringLiteral("名称："), Edit70);
    form->addRow(Label82, Edit71);
    form->addRow(QStringLiteral("大类："), ComboBox11);
    form->addRow(QStringLiteral("子类："), ComboBox12);
    form->addRow(QStringLiteral("电镀："), ComboBox13);
    form->addRow(QStringLiteral("漆色："), ComboBox14);
    form->addRow(QStringLiteral("效果："), ComboBox15);
    second->addRow(QStringLiteral("重量(克："), Edit78);
    second->addRow(QStringLiteral("制费："), Edit75);
    second->addRow(QStringLiteral("附加值："), Edit76);
    second->addRow(QStringLiteral("总成本："), Edit77);
    second->addRow(QStringLiteral("条码价："), Edit40);
    second->addRow(QStringLiteral("日期："), Edit79);
    second->addRow(QStringLiteral("创建者："), Edit80);
    second->addRow(QStringLiteral("备注："), Edit81);
    second->addRow(Label138);
    Label16 = new QLabel(QStringLiteral("模板…"), GroupBox7);
    Label16->setObjectName("Label16");
    Label16->setToolTip(QStringLiteral("模板管理"));
    Label16->setFixedWidth(TemplatesLabelWidth);
    Label16->installEventFilter(this);
    // Above the colour lists that give way to its hint, so that it stays under the mouse.
    int platingRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(ComboBox13, &platingRow, &role);
    form->insertRow(platingRow, Label16);
    // The colour rows give way to the hint but keep their room, so that nothing moves under it.
    for (QComboBox* box : {ComboBox13, ComboBox14, ComboBox15})
        for (QWidget* widget : {static_cast<QWidget*>(box), form->labelForField(box)})
            if (widget) {
                QSizePolicy policy = widget->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                widget->setSizePolicy(policy);
            }
    // A class or colour the user picks or types offers the save; the colours mark the variant key
    // as changed.
    for (QComboBox* box : {ComboBox11, ComboBox12, ComboBox13, ComboBox14, ComboBox15}) {
        const bool colour = box != ComboBox11 && box != ComboBox12;
        const auto changed = [this, colour] { colour ? ComboBox13Change() : ComboBox11Change(); };
        connect(box, &QComboBox::activated, this, changed);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, changed);
    }
    Edit71->installEventFilter(this);
    Label82->installEventFilter(this);
    Edit40->installEventFilter(this);
    if (QWidget* caption = second->labelForField(Edit40))
        caption->installEventFilter(this);
    // The editor holds the typed text before the cost routines read it.
    connect(Edit77, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor_->typeField(QStringLiteral("total"), text);
        emit totalCostTyped();
    });
    connect(Edit40, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor_->typeField(QStringLiteral("price"), text);
        emit labelPriceTyped();
    });
    for (QLineEdit* left : {Edit72, Edit76})
        connect(left, &QLineEdit::editingFinished, this, [this] { emit costInputFinished(); });

    auto* side = new QVBoxLayout(GroupBox3);
    ListBox7 = new QListWidget(GroupBox3);
    ListBox7->setObjectName("ListBox7");
    Image3 = new QLabel(GroupBox3);
    Image3->setObjectName("Image3");
    Image3->setMinimumSize(200, 150);
    side->addWidget(ListBox7);
    side->addWidget(Image3, 1);
    ListBox7->setToolTip(QStringLiteral("同一款产品编号的不同效果和颜色"));
    // A click and the arrow keys both move the current row; the variant routines show the
    // variant chosen, so the page never holds a chosen variant it does not show.
    connect(ListBox7, &QListWidget::currentRowChanged, this, [this](int row) { emit variantChosen(row); });

    for (QLineEdit* edit : {Edit69, Edit70, Edit75, Edit76, Edit78, Edit81})
        connect(edit, &QLineEdit::textEdited, this, [this] { emit saveEnabled(true); });
}

void ProductsPage::buildLines() {
    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout()->addWidget(splitter);

    auto* partsBox = new QWidget(splitter);
    auto* partsLayout = new QVBoxLayout(partsBox);
    partsLayout->setContentsMargins(0, 2, 0, 0);
    auto* partInputs = new QHBoxLayout;
    Edit82 = field(partsBox, "Edit82");
    Edit82->setPlaceholderText(QStringLiteral("配件编号"));
    Edit74 = field(partsBox, "Edit74");
    Edit74->setText("8");
    Edit83 = field(partsBox, "Edit83");
    Edit83->setText("1");
    Edit141 = field(partsBox, "Edit141");
    Edit141->setMaxLength(8);
    Edit6 = field(partsBox, "Edit6");
    Edit6->setMaxLength(255);
    CheckBox1 = new QCheckBox(QStringLiteral("共享"), partsBox);
    CheckBox2 = new QCheckBox(QStringLiteral("独占"), partsBox);
    BitBtn7 = new QPushButton(QStringLiteral("添加配件"), partsBox);
    BitBtn7->setObjectName("BitBtn7");
    for (QWidget* w : std::initializer_list<QWidget*>{Edit82, Edit74, Edit83, Edit141, Edit6, CheckBox1,
                                                      CheckBox2, BitBtn7})
        partInputs->addWidget(w);
    partsLayout->addLayout(partInputs);
    DBGridEh8 = new grid::DataGrid(partsBox);
    DBGridEh8->setObjectName("DBGridEh8");
    DBGridEh8->setToolTip(QStringLiteral("所用的配件列表，双击鼠标可放大缩小。"));
    DBGridEh8->addColumn("PJBH", QStringLiteral("配件编号"), 90);
    DBGridEh8->addColumn("PJMC", QStringLiteral("配件名称"), 110);
    DBGridEh8->addColumn("SHUL", QStringLiteral("单件用量"), 64);
    DBGridEh8->addColumn("DANWEI", QStringLiteral("单位"), 40);
    DBGridEh8->addColumn("SHAOL", QStringLiteral("损耗率％"), 60);
    DBGridEh8->addColumn("DANJIA", QStringLiteral("单价(元)"), 70);
    DBGridEh8->addColumn("CEL", QStringLiteral("价格策略"), 70);
    DBGridEh8->addColumn("CBEN", QStringLiteral("成本"), 70);
    DBGridEh8->addColumn("LLGXU", QStringLiteral("领料工序"), 60);
    DBGridEh8->addColumn("MSXX", QStringLiteral("描述信息"), 200);
    partsLayout->addWidget(DBGridEh8);

    auto* processBox = new QWidget(splitter);
    auto* processLayout = new QVBoxLayout(processBox);
    processLayout->setContentsMargins(0, 2, 0, 0);
    auto* processInputs = new QHBoxLayout;
    ComboBox6 = new QComboBox(processBox);
    ComboBox6->setObjectName("ComboBox6");
    ComboBox6->setEditable(true);
    ComboBox6->setCurrentText(QStringLiteral("工艺流程"));
    Edit123 = field(processBox, "Edit123");
    Edit123->setText("0");
    Edit84 = field(processBox, "Edit84");
    Edit84->setMaxLength(120);
    Edit85 = field(processBox, "Edit85");
    Edit85->setText("1");
    CheckBox3 = new QCheckBox(QStringLiteral("共享"), processBox);
    CheckBox4 = new QCheckBox(QStringLiteral("独占"), processBox);
    BitBtn6 = new QPushButton(QStringLiteral("添加工序"), processBox);
    BitBtn6->setObjectName("BitBtn6");
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBox6, Edit123, Edit84, Edit85, CheckBox3, CheckBox4, BitBtn6})
        processInputs->addWidget(w);
    processLayout->addLayout(processInputs);
    DBGridEh9 = new grid::DataGrid(processBox);
    DBGridEh9->setObjectName("DBGridEh9");
    DBGridEh9->setToolTip(QStringLiteral("所用的流程列表，双击鼠标可放大缩小。"));
    DBGridEh9->addColumn("GYMC", QStringLiteral("工序名称"), 120);
    DBGridEh9->addColumn("GXSJ", QStringLiteral("工时(分)"), 60);
    DBGridEh9->addColumn("GONGJIA", QStringLiteral("工价(元)"), 70);
    DBGridEh9->addColumn("GYZY", QStringLiteral("注意事项"), 200);
    processLayout->addWidget(DBGridEh9);
    // The grids give way down to a title and a row; the splitter shares what the screen has.
    for (QWidget* grid : {static_cast<QWidget*>(DBGridEh8), static_cast<QWidget*>(DBGridEh9)})
        grid->setMinimumHeight(2 * grid->fontMetrics().height() + 16);

    DBGridEh10 = new grid::DataGrid(splitter);
    DBGridEh10->setObjectName("DBGridEh10");
    DBGridEh10->addColumn("CPBH", QStringLiteral("编号"), 100);
    DBGridEh10->addColumn("MINGC", QStringLiteral("名称"), 110);
    DBGridEh10->addColumn("DALEI", QStringLiteral("大类"), 70);
    DBGridEh10->addColumn("ZHILEI", QStringLiteral("子类"), 70);
    DBGridEh10->addColumn("DANJ", QStringLiteral("重量"), 60);
    DBGridEh10->addColumn("ZONG", QStringLiteral("净成本"), 70);
    DBGridEh10->addColumn("LBIE", QStringLiteral("保护"), 40);
    DBGridEh10->setMinimumHeight(2 * DBGridEh10->fontMetrics().height() + 16);
    DBGridEh10->addColumn("JLZ", QStringLiteral("创建者"), 70);
    DBGridEh10->addColumn("JLSJ", QStringLiteral("日期"), 80);

    // Quantities, loss, price, description and piece price are edited in place in the grids;
    // the strategy box lies over the focused cell of the strategy column.
    for (const char* name : {"SHUL", "SHAOL", "DANJIA", "MSXX"})
        DBGridEh8->columnByField(name)->setEditable(true);
    DBGridEh9->columnByField("GONGJIA")->setEditable(true);
    DBGridEh8->columnByField("CBEN")->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    DBGridEh9->columnByField("GONGJIA")->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    ComboBox20 = new QComboBox(this);
    ComboBox20->setObjectName("ComboBox20");
    ComboBox20->addItems(BomLineStore::Strategies());
    ComboBox20->hide();

    // Each "共享" box and its "独占" box hold opposite states.
    for (auto [shared, own, name] :
         {std::tuple{CheckBox1, CheckBox2, "CheckBox1"}, std::tuple{CheckBox3, CheckBox4, "CheckBox3"}}) {
        const bool parts = shared == CheckBox1;
        shared->setObjectName(name);
        own->setObjectName(parts ? "CheckBox2" : "CheckBox4");
        shared->setToolTip(parts ? QStringLiteral("该配件可被同编号的所有效果共同使用。")
                                 : QStringLiteral("该工艺可被同编号的所有效果共同使用。"));
        own->setToolTip(parts ? QStringLiteral("该配件仅允许当前效果使用。")
                              : QStringLiteral("该工艺只供当前效果使用。"));
        connect(shared, &QCheckBox::toggled, own, [own = own](bool on) { own->setChecked(!on); });
        connect(own, &QCheckBox::toggled, shared, [shared = shared](bool on) { shared->setChecked(!on); });
        own->setChecked(!shared->isChecked());
    }
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    for (auto [grid, subArea] : {std::pair{DBGridEh8, 2}, std::pair{DBGridEh9, 3}}) {
        connect(
            grid, &grid::DataGrid::cellEdited, this,
            [this, grid = grid, subArea = subArea](int row, const QString& fieldName, const QVariant& old) {
                db::Dataset* lines = grid->dataset();
                const int column = lines->fieldIndex(fieldName);
                const QString typed = lines->value(row, column).toString();
                lines->moveTo(row);
                if (!commitLineEdit(subArea, fieldName, typed))
                    lines->setValue(row, column, old);
            });
        connect(grid, &grid::DataGrid::editRefused, this, [this] { say(NotANumberText); });
    }
    connect(DBGridEh8, &QAbstractItemView::clicked, this, [this] { placeStrategyBox(); });
    connect(ComboBox20, &QComboBox::activated, this, [this] {
        ComboBox20KeyPress(ComboBox20->currentText());
        ComboBox20->hide();
    });
}

void ProductsPage::attach(CatalogueDataModule& data, SettingsLoader* settings,
                          std::function<picture::UserRights()> rights, std::function<QString()> loginName) {
    data_ = &data;
    settings_ = settings;
    editor_->attach(data, settings, std::move(rights), std::move(loginName));
}

void ProductsPage::setRights(std::function<picture::UserRights()> rights) {
    editor_->setRights(std::move(rights));
}

void ProductsPage::bindHeader() {
    using Kind = FormFields::Kind;
    header_ = FormFields{
        {Edit69, "cpbh", Kind::Text, QStringLiteral("编号")},
        {Edit70, "mingc", Kind::RawText},
        {Edit71, "lbie", Kind::RawText},
        {ComboBox11, "dalei", Kind::RawText},
        {ComboBox12, "zhilei", Kind::RawText},
        {ComboBox13, "duse", Kind::RawText},
        {ComboBox14, "qise", Kind::RawText},
        {ComboBox15, "xiaoguo", Kind::RawText},
        {Edit78, "danj", Kind::Number, QStringLiteral("重量")},
        {Edit72, "ddf", Kind::Number, QStringLiteral("电镀费")},
        {Edit73, "rgf", Kind::Number, QStringLiteral("人工费")},
        {Edit75, "qtf", Kind::Number, QStringLiteral("制费")},
        {Edit76, "qtft", Kind::Number, QStringLiteral("附加值")},
        {Edit77, "total", Kind::RawText},
        {Edit40, "price", Kind::RawText},
        {Edit79, "jlsj", Kind::RawText},
        {Edit80, "jlz", Kind::RawText},
        {Edit81, "sming", Kind::RawText},
    };
    // The editor follows every change of a control, typed or set here.
    for (const FormFields::Field& field : header_.fields()) {
        const QString column = field.column;
        if (auto* edit = qobject_cast<QLineEdit*>(field.control))
            connect(edit, &QLineEdit::textChanged, editor_,
                    [this, column](const QString& text) { editor_->typeField(column, text); });
        else if (auto* box = qobject_cast<QComboBox*>(field.control))
            connect(box, &QComboBox::currentTextChanged, editor_,
                    [this, column](const QString& text) { editor_->typeField(column, text); });
    }
    connect(editor_, &ProductEditor::fieldShown, this, &ProductsPage::showField);
    connect(editor_, &ProductEditor::variantsShown, this, &ProductsPage::showVariants);
    connect(editor_, &ProductEditor::newLinesShared, this, [this](bool shared) {
        (shared ? CheckBox1 : CheckBox2)->setChecked(true);
        (shared ? CheckBox3 : CheckBox4)->setChecked(true);
    });
}

void ProductsPage::showField(const QString& column, const QString& text) {
    if (column == QStringLiteral("zhuanse")) {
        Label138->setText(text);
        return;
    }
    for (const FormFields::Field& field : header_.fields()) {
        if (field.column != column)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(field.control))
            edit->setText(text);
        else if (auto* box = qobject_cast<QComboBox*>(field.control))
            box->setCurrentText(text);
    }
    if (column == QStringLiteral("lbie")) {
        QPalette palette = Edit71->palette();
        palette.setColor(QPalette::Text, text == ProductStore::Locked ? Qt::red : Qt::darkGreen);
        Edit71->setPalette(palette);
    }
}

void ProductsPage::showVariants(const QStringList& items, int current) {
    const QSignalBlocker blocker(ListBox7);
    ListBox7->clear();
    ListBox7->addItems(items);
    ListBox7->setCurrentRow(current);
}

void ProductsPage::showStatus(const QString& text) {
    StatusText->setText(text);
}

void ProductsPage::setLabelPriceHint(const QString& hint) {
    Edit40->setToolTip(hint);
}

void ProductsPage::registerCommands(picture::CommandRouter& router) {
    using picture::Command;
    constexpr int Products = 5;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    router.setRoutine(Products, Any, Command::New, [this] { bomxinjian(); });
    for (int subArea : {1, 2, 4})
        router.setRoutine(Products, subArea, Command::CopyAndNew, [this, subArea] { copyAndNew(subArea); });
    router.setRoutine(Products, Any, Command::Save, [this] { saveCommand(); });
    for (int subArea : {1, 2, 3, 4})
        router.setRoutine(Products, subArea, Command::DeleteCurrent,
                          [this, subArea] { deleteCurrent(subArea); });
    for (int subArea : {2, 3, 4})
        router.setRoutine(Products, subArea, Command::DeleteAll, [this, subArea] { deleteAll(subArea); });
}

void ProductsPage::say(const QString& text) {
    if (notice)
        notice(text);
}

picture::UserRights ProductsPage::rights() const {
    return editor_->rights();
}

QString ProductsPage::loginName() const {
    return editor_->loginName();
}

QString ProductsPage::listCode() const {
    return editor_->listCode();
}

QString ProductsPage::storedCreator() const {
    return Edit80->text().trimmed();
}

bool ProductsPage::lineGuards(const QString& otherUserText) {
    if (!editor_->ProductEditable) {
        say(QStringLiteral("您没有此权限，该操作被取消。"));
        return false;
    }
    return productGuards(otherUserText);
}

bool ProductsPage::productGuards(const QString& otherUserText) {
    if (storedCreator() != loginName() && !rights().zkan) {
        say(otherUserText);
        return false;
    }
    return true;
}

void ProductsPage::ActivateProductsPage() {
    // An activation that arrives while the connection is down (standby) has nothing to load.
    if (!data_ || !data_->IBDatabase1.isOpen())
        return;
    DBGridEh8->setDataset(&editor_->partLines());
    DBGridEh9->setDataset(&editor_->processLines());
    DBGridEh10->setDataset(&editor_->productList());
    const bool remote = RemoteServerMode && RemoteServerMode();
    editor_->openRecentProducts(remote);
    StatusText->setText(QStringLiteral(
        "按F2键可以新建一产品档案，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。"));
    DBGridEh10->setToolTip(
        remote ? QStringLiteral("现在处于广域网状态，默认显示数据2条，如需数据请查询即可。")
               : QStringLiteral("显示了 20 份 bom资料，要显示全部请按鼠标右键，并选择“显示全部”"));
    if (settings_) {
        settings_->loadForPage(Page::Products);
        // The pictures carry the company's remark, which a remote server loads on demand too.
        if (!settings_->CompanyInfoLoaded)
            settings_->LoadCompanyInfo();
    }
    if (settings_) {
        const std::pair<QComboBox*, const QStringList*> lists[] = {
            {ComboBox11, &settings_->ProductClasses}, {ComboBox12, &settings_->ProductSubclasses},
            {ComboBox13, &settings_->PlatingColours}, {ComboBox14, &settings_->PaintColours},
            {ComboBox15, &settings_->Effects},        {ComboBox6, &settings_->Processes}};
        for (auto [box, items] : lists) {
            const QString text = box->currentText();
            box->clear();
            box->addItems(*items);
            box->setCurrentText(text);
        }
    }
    Edit70->setFocus();
    data_->IBTransaction1.commitRetaining();
}

void ProductsPage::showAllProducts() {
    editor_->openAllProducts();
    DBGridEh10->setToolTip(QStringLiteral("全部的产品bom"));
}

void ProductsPage::closeProductList() {
    if (editor_->isAttached())
        editor_->productList().close();
}

void ProductsPage::bomxianshi() {
    if (!data_ || !editor_->showListRow())
        return;
    DBGridEh8->setFocus();
    const QString code = editor_->shownCode();
    const db::Dataset& row = editor_->productList();
    if (const auto failure =
            editor_->showStoredCosts(row.field("zong").toDouble(), row.field("qtft").toDouble()))
        ui::warning(QStringLiteral("成本公式无法计算，成本没有更新：") + *failure, {}, this);
    if (!editor_->BulkRecalculationRunning)
        showPicture(code);
    editor_->openLines();
    data_->IBTransaction1.commitRetaining();

    const picture::UserRights r = rights();
    const bool costs = r.kkan;
    for (QWidget* w : {static_cast<QWidget*>(Edit76), static_cast<QWidget*>(Edit77)}) {
        w->setVisible(costs);
        if (QWidget* label = captionOf(GroupBox7, w))
            label->setVisible(costs);
    }
    for (const QString& title :
         {QStringLiteral("单价(元)"), QStringLiteral("价格策略"), QStringLiteral("成本")})
        if (auto* column = DBGridEh8->columnByTitle(title))
            column->setVisible(costs);
    if (auto* column = DBGridEh9->columnByTitle(QStringLiteral("工价(元)")))
        column->setVisible(costs);
    if (auto* column = DBGridEh10->columnByTitle(QStringLiteral("净成本")))
        column->setVisible(costs);

    const double defaultCoefficient = settings_ ? settings_->DefaultBarcodeCoefficient : 3;
    double coefficient = barcodeCoefficient(code);
    if (coefficient < 0.001)
        coefficient = defaultCoefficient;
    const auto shortNumber = [](double v) { return QString::number(std::round(v * 100) / 100); };
    Edit40->setToolTip(QStringLiteral("当前实际条码系数为：") + shortNumber(coefficient) +
                       QStringLiteral(" 双击可更改默认条码系数， 当前默认条码系数为：") +
                       shortNumber(defaultCoefficient));

    editor_->fillVariants(editor_->CurrentVariantKey.join(':'));
    emit saveEnabled(false);
    ColoursChanged = false;
    templatesHintFilled_ = false;
    Label16->setText(QStringLiteral("模板…"));
}

double ProductsPage::barcodeCoefficient(const QString& code) const {
    return editor_->barcodeCoefficient(code);
}

void ProductsPage::showPicture(const QString& code) {
    QByteArray bytes;
    try {
        bytes = materialpicture::read(*data_, code);
    } catch (const db::Error&) {
        // The product is shown without its picture; the next product tries the connection again.
        say(QStringLiteral("图片数据库打开失败！"));
    }
    QImage picture;
    if (bytes.size() >= picturecache::MinimumPictureBytes)
        picture.loadFromData(bytes, "JPEG");
    pictureShown_ = !picture.isNull();
    if (!pictureShown_) {
        QPixmap empty(Image3->width() > 0 ? Image3->width() : 200,
                      Image3->height() > 0 ? Image3->height() : 150);
        empty.fill(Qt::white);
        QPainter painter(&empty);
        painter.drawText(20, 20 + painter.fontMetrics().ascent(), QStringLiteral("没有图片"));
        painter.end();
        Image3->setPixmap(empty);
        return;
    }
    picturecache::store(code, bytes);
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QString firm = settings_ ? settings_->FirmName : QString();
    const QString remark = settings_ ? settings_->PictureLabelText : QString();
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("宋体"));
        font.setBold(true);
        font.setPointSize(24);
        painter.setFont(font);
        const int firmWidth24 = painter.fontMetrics().horizontalAdvance(firm);
        painter.drawText(picture.width() - firmWidth24 - 20, picture.height() / 2, remark);
        font.setPointSize(18);
        painter.setFont(font);
        painter.drawText(picture.width() - painter.fontMetrics().horizontalAdvance(firm) - 20,
                         int(picture.height() / 1.142857), firm);
    }
    const int height = Image3->height() > 0 ? Image3->height() : 150;
    Image3->setPixmap(QPixmap::fromImage(picture.scaledToHeight(height, Qt::SmoothTransformation)));
    Image3->setFixedWidth(height * picture.width() / qMax(1, picture.height()));
    shownpicture::remember(Image3, picture);
}

double ProductsPage::partCostFooter() const {
    return editor_->partCostFooter();
}

double ProductsPage::labourFooter() const {
    return editor_->labourFooter();
}

void ProductsPage::bomxinjian() {
    editor_->showNewProduct();
    for (QComboBox* box : {ComboBox11, ComboBox12, ComboBox13, ComboBox14, ComboBox15})
        if (box->count() > 0)
            box->setCurrentIndex(0);
    Image3->clear();
    pictureShown_ = false;
}

void ProductsPage::copyAndNew(int subArea) {
    if (!rights().bxie) {
        say(NoRightText);
        return;
    }
    if (subArea == 3) {
        say(QStringLiteral("工序不能复制。"));
        return;
    }
    if (subArea != 1 && subArea != 2 && subArea != 4)
        return;
    newBomName();
    if (pictureShown_)
        secaizhuanhuan();
    editor_->showLock(false);
    editor_->ProductEditable = rights().bxie;
}

void ProductsPage::newBomName() {
    if (const auto code = editor_->products().newBomName(Edit69->text().trimmed()))
        Edit69->setText(*code);
    else
        say(QStringLiteral("自动命名失败，请适当更改“钻色”的前两位或其它的什么没有重复的编码"));
}

void ProductsPage::secaizhuanhuan() {
    QImage image = Image3->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar* p = line + 3 * x;
            const auto grey = uchar(std::lround(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]));
            p[0] = p[1] = p[2] = grey;
        }
    }
    Image3->setPixmap(QPixmap::fromImage(image));
    // One grey copy per user and program, in the user's temporary folder.
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
            .filePath(QStringLiteral("omrane-grey-%1.jpg").arg(QCoreApplication::applicationPid()));
    if (image.save(path, "JPEG", 55))
        editor_->PendingPicturePath = path;
}

void ProductsPage::saveCommand() {
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    if (!productGuards(OtherUsersProductText))
        return;
    const db::Dataset& list = editor_->productList();
    if (Edit69->text().trimmed() == listCode() && list.currentRow() >= 0 &&
        Edit80->text().trimmed() !=
            list.value(list.currentRow(), QStringLiteral("jlz")).toString().trimmed()) {
        say(QStringLiteral("您不能修改别人的产品资料。"));
        return;
    }
    // A mistyped number stops the save before the costs are worked out from it.
    header_.read();
    if (ShowProductCosts)
        ShowProductCosts();
    bombaocun();
}

void ProductsPage::addMissingLookups() {
    const std::pair<QComboBox*, const char*> lists[] = {{ComboBox11, "bdlei"},
                                                        {ComboBox12, "bomzilei"},
                                                        {ComboBox13, "bduse"},
                                                        {ComboBox14, "bqise"},
                                                        {ComboBox15, "bzse"}};
    for (auto [box, name] : lists) {
        const QString text = box->currentText();
        if (text.isEmpty() || box->findText(text, Qt::MatchExactly) >= 0)
            continue;
        // Into the loaded list too: the page refills its boxes from it each time it is shown.
        if (settings_)
            settings_->addListEntry(QString::fromLatin1(name), text);
        else
            SettingsStore(*data_).tianjiafuzhuxinxi(QString::fromLatin1(name), text);
        box->addItem(text);
    }
}

void ProductsPage::bombaocun() {
    const QString code = Edit69->text().trimmed();
    if (code.isEmpty()) {
        ui::error(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return;
    }
    const std::pair<QComboBox*, QString> defaults[] = {{ComboBox13, QStringLiteral("无电镀")},
                                                       {ComboBox14, QStringLiteral("无漆")},
                                                       {ComboBox15, QStringLiteral("默认效果")}};
    for (auto [box, text] : defaults)
        if (box->currentText().isEmpty())
            box->setCurrentText(text);
    // Read before anything is written: a field that holds no number stops the save.
    const QVariantMap values = header_.read();
    addMissingLookups();

    ProductRecord product;
    product.cpbh = code;
    product.mingc = Edit70->text();
    product.lbie = Edit71->text();
    product.danj = values.value("danj").toDouble();
    product.sming = Edit81->text();
    product.ddf = values.value("ddf").toDouble();
    product.rgf = values.value("rgf").toDouble();
    product.qtf = values.value("qtf").toDouble();
    product.qtft = values.value("qtft").toDouble();
    product.zong = editor_->ProductNetCost;
    product.jlsj = QDate::currentDate();
    product.jlz = Edit80->text();
    product.dalei = ComboBox11->currentText();
    product.zhilei = ComboBox12->currentText();
    product.duse = ComboBox13->currentText();
    product.qise = ComboBox14->currentText();
    product.xiaoguo = ComboBox15->currentText();

    const bool inserted = code != listCode();
    if (inserted) {
        editor_->CurrentProductId = editor_->products().insertProduct(product);
    } else {
        if (editor_->products().isLocked(code))
            throw picture::DataModuleError(QStringLiteral("该资料已存在并被锁定，无法修改，请核对后重试。"));
        const QStringList key{product.duse, product.qise, product.xiaoguo};
        const int variantIndex = editor_->variantIndex();
        if (key == editor_->CurrentVariantKey) {
            if (variantIndex > 0) {
                if (UpdateVariant)
                    UpdateVariant();
                return;
            }
        } else {
            const ui::Button answer =
                ui::question(QStringLiteral("当前颜色效果可能修改，可以创建为同编号新效果（在右上角电镀颜色列"
                                            "表显示）。点击“是”更改当前"
                                            "资料，点击“否”添加同编号新效果。"),
                             QStringLiteral("提示"), ui::Buttons::YesNoCancel, ui::Icon::Question, this);
            if (answer == ui::Button::Cancel)
                return;
            if (answer == ui::Button::Yes && variantIndex > 0) {
                if (UpdateVariant)
                    UpdateVariant();
                return;
            }
            if (answer == ui::Button::No) {
                const int index = editor_->variantItems().indexOf(key.join(':'));
                if (index < 0) {
                    if (InsertVariant)
                        InsertVariant();
                    return;
                }
                if (index > 0) {
                    if (UpdateVariant)
                        UpdateVariant();
                    return;
                }
            }
        }
        editor_->products().updateProduct(code, product);
    }

    if (inserted && editor_->partLines().isOpen() && editor_->processLines().isOpen()) {
        editor_->lines().bomfushufuzhi(editor_->partLines(), editor_->processLines(),
                                       editor_->CurrentProductId, code);
        editor_->closeLines();
    }
    if (inserted)
        editor_->openLines();
    QString& picturePath = editor_->PendingPicturePath;
    if (!picturePath.isEmpty()) {
        if (!materialpicture::store(*data_, code, picturePath))
            say(QStringLiteral("图片文件无法读取，图片没有保存：") + picturePath);
        picturePath.clear();
    }
    const QDateTime now = QDateTime::currentDateTime();
    editor_->products().M_writerlastinfo(code, now);
    reopenListAt(code);
    // The saved product is shown as stored, its picture too, at once rather than after the pause
    // of a scroll; a new product has only its base variant, whichever the page showed before.
    bomxianshi();
    editor_->showField(QStringLiteral("zhuanse"),
                       QStringLiteral("更新：") + displayformat::formatDateTime(now));
    emit saveEnabled(false);
}

void ProductsPage::N102Click() {
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    if (!productGuards(QStringLiteral("您不能修改其他人创建的产品资料，权限不够")))
        return;
    const QString newCode = Edit69->text().trimmed();
    const QString oldCode = listCode();
    ui::WaitCursor wait;
    switch (editor_->products().rename(oldCode, newCode)) {
    case ProductStore::RenameResult::Renamed:
        reopenListAt(newCode);
        say(QStringLiteral("修改成功！"));
        return;
    case ProductStore::RenameResult::EmptyCode:
        say(QStringLiteral("编号不能为空。"));
        return;
    case ProductStore::RenameResult::SameCode:
        say(QStringLiteral("新编号与原编号相同，请先在编号栏输入新编号。"));
        return;
    case ProductStore::RenameResult::CodeTaken:
        say(QStringLiteral("编号“%1”已经存在，不能改为该编号。").arg(newCode));
        return;
    case ProductStore::RenameResult::NoSuchProduct:
        say(QStringLiteral("该产品资料不存在，请先保存。"));
        return;
    }
}

void ProductsPage::Edit71DblClick() {
    const picture::UserRights r = rights();
    if (!r.bxie || !r.zkan) {
        say(QStringLiteral("您不能更改此资料的状态。锁定解锁需辅助权限和写权限"));
        return;
    }
    const QString code = Edit69->text().trimmed();
    const bool lock = Edit71->text() != ProductStore::Locked;
    editor_->products().setLocked(code, lock);
    editor_->showLock(lock);
    editor_->ProductEditable = !lock && r.bxie;
    reopenListAt(code);
}

void ProductsPage::reopenListAt(const QString& code) {
    editor_->reopenProductListAt(code);
    const db::Dataset& list = editor_->productList();
    if (list.isOpen() && list.currentRow() >= 0 && list.fieldIndex(QStringLiteral("id")) >= 0 &&
        list.field(QStringLiteral("id")).toInt() != editor_->CurrentProductId)
        bomxianshi();
}

void ProductsPage::afterLineChange(bool allVariants) {
    editor_->openLines();
    if (RecalcProductCost)
        RecalcProductCost(allVariants);
}

void ProductsPage::BitBtn7Click() {
    if (!lineGuards(OtherUsersProductText))
        return;
    const QString code = Edit69->text().trimmed();
    if (code.isEmpty()) {
        say(QStringLiteral("产品编号不能为空！"));
        return;
    }
    const QString part = Edit82->text().trimmed();
    if (part.isEmpty()) {
        say(QStringLiteral("请先输入配件编号！"));
        Edit82->setFocus();
        return;
    }
    if (code != listCode()) {
        if (!ui::askYesNo(SaveFirstText, {}, ui::Icon::Question, this))
            return;
        bombaocun();
        bomxianshi();
    }
    BitBtn7->setEnabled(false);
    BomLineStore::PartLine line;
    line.productId = editor_->CurrentProductId;
    line.productCode = code;
    line.partCode = part;
    if (!Edit74->text().trimmed().isEmpty())
        line.lossPercent = Edit74->text().trimmed().toInt();
    line.quantity = Edit83->text().trimmed().toInt();
    line.drawingProcess = Edit141->text();
    line.specification = Edit6->text();
    line.mask = CheckBox1->isChecked() ? BomLineStore::AllVariants : editor_->CurrentVariantMask;
    const bool added = editor_->lines().addPartLine(line);
    BitBtn7->setEnabled(true);
    if (!added) {
        say(QStringLiteral("该配件编号不存在！"));
        return;
    }
    afterLineChange(true);
    reopenListAt(code);
    Edit82->clear();
}

void ProductsPage::BitBtn6Click() {
    if (!lineGuards(OtherUsersProductText))
        return;
    const QString code = Edit69->text().trimmed();
    const int minutes = Edit85->text().trimmed().toInt();
    if (code.isEmpty() || minutes == 0) {
        say(QStringLiteral("产品编号不能是空！或者工时不能为零！"));
        Edit69->setFocus();
        return;
    }
    if (code != listCode()) {
        if (!ui::askYesNo(SaveFirstText, {}, ui::Icon::Question, this))
            return;
        bombaocun();
        bomxianshi();
    }
    const BomLineStore::ProcessLine line{editor_->CurrentProductId,
                                         code,
                                         ComboBox6->currentText().trimmed(),
                                         Edit84->text(),
                                         minutes,
                                         Edit123->text().trimmed().toDouble(),
                                         CheckBox3->isChecked() ? BomLineStore::AllVariants
                                                                : editor_->CurrentVariantMask};
    BitBtn6->setEnabled(false);
    const int existing = editor_->lines().processLineNamed(editor_->CurrentProductId, line.name);
    if (existing != 0 &&
        !ui::askYesNo(QStringLiteral("该工艺已经存在，如果是再次添加请选择'yes',更改内容请选择'no'。"), {},
                      ui::Icon::Question, this))
        editor_->lines().updateProcessLine(existing, line);
    else
        editor_->lines().addProcessLine(line);
    BitBtn6->setEnabled(true);
    afterLineChange(true);
    reopenListAt(code);
}

void ProductsPage::placeStrategyBox() {
    ComboBox20->hide();
    const QModelIndex index = DBGridEh8->currentIndex();
    const grid::DataGridColumn* column = index.isValid() ? DBGridEh8->column(index.column()) : nullptr;
    if (!column || column->fieldName().toUpper() != QStringLiteral("CEL"))
        return;
    const QRect cell = DBGridEh8->visualRect(index);
    // The column is narrower than a strategy's name and its arrow: the box reaches over the next
    // column rather than cut the name.
    const QSize size(std::max(cell.width(), ComboBox20->sizeHint().width()), cell.height());
    ComboBox20->setGeometry(QRect(DBGridEh8->viewport()->mapTo(this, cell.topLeft()), size));
    ComboBox20->setCurrentText(index.data().toString().trimmed());
    ComboBox20->show();
    ComboBox20->raise();
    ComboBox20->setFocus();
}

bool ProductsPage::commitLineEdit(int subArea, const QString& fieldName, const QString& text) {
    if (!lineGuards(OtherUsersProductText))
        return false;
    const QString field = fieldName.toUpper();
    const int lineId = editor_->currentLineId(subArea);
    if (lineId == 0)
        return false;
    if (ui::question(QStringLiteral("您真的要修改这数据？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return false;
    bool ok = true;
    const QString typed = text.trimmed();
    if (subArea == 2 && (field == "SHUL" || field == "SHAOL")) {
        const int number = typed.toInt(&ok);
        if (ok)
            field == "SHUL" ? editor_->lines().setQuantity(lineId, number)
                            : editor_->lines().setLoss(lineId, number);
    } else if (subArea == 2 && field == "DANJIA") {
        const double number = typed.toDouble(&ok);
        if (ok)
            editor_->lines().setUnitPrice(lineId, number);
    } else if (subArea == 2 && field == "MSXX") {
        editor_->lines().setDescription(lineId, text);
    } else if (subArea == 3 && field == "GONGJIA") {
        const double number = typed.toDouble(&ok);
        if (ok)
            editor_->lines().setProcessPrice(lineId, number);
    } else {
        return false;
    }
    if (!ok) {
        say(NotANumberText);
        return false;
    }
    db::Dataset& lines = editor_->linesOf(subArea);
    lines.refresh();
    lines.locate(QStringLiteral("lineid"), lineId);
    if (field != "MSXX" && RecalcProductCost)
        RecalcProductCost(false);
    return true;
}

void ProductsPage::ComboBox20KeyPress(const QString& strategy) {
    if (!lineGuards(OtherUsersProductText))
        return;
    const int lineId = editor_->currentLineId(2);
    if (lineId == 0)
        return;
    if (ui::question(QStringLiteral("真的要修改价格策略吗？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return;
    switch (editor_->lines().applyStrategy(lineId, strategy)) {
    case BomLineStore::StrategyResult::NoPartMaster:
        say(QStringLiteral("该配件没有相应的物料主档，库存单位转换失败。请先建立档案。"));
        return;
    case BomLineStore::StrategyResult::NoConversion:
        say(QStringLiteral("该配件的库存单位换算数为零，无法换算价格。请先在物料主档中填写换算数。"));
        return;
    case BomLineStore::StrategyResult::NoPrice:
        ui::error(QStringLiteral("仓库无此货物或者价格无效，获取价格失败。"), {}, this);
        return;
    case BomLineStore::StrategyResult::Unchanged:
        return;
    case BomLineStore::StrategyResult::FixedPriceKept:
    case BomLineStore::StrategyResult::Applied:
        break;
    }
    editor_->partLines().refresh();
    editor_->partLines().locate(QStringLiteral("lineid"), lineId);
    editor_->products().M_writerlastinfo(Edit69->text().trimmed(), QDateTime::currentDateTime());
    Edit77->setText(twoDecimals(Edit72->text().toDouble() + Edit73->text().toDouble() +
                                Edit75->text().toDouble() + Edit76->text().toDouble() + partCostFooter()));
}

void ProductsPage::tishizhuixinjiage(int kind) {
    const int lineId = editor_->currentLineId(2);
    if (lineId == 0)
        return;
    BomLineStore::StockPrice price;
    switch (editor_->lines().stockPrice(lineId, kind, price)) {
    case BomLineStore::HintResult::NoPrice:
        say(QStringLiteral("该配件不存在或价格为零。"));
        return;
    case BomLineStore::HintResult::NoPartMaster:
        say(QStringLiteral("该配件没有相应的物料主档，库存单位转换失败。请先建立档案。"));
        return;
    case BomLineStore::HintResult::NoConversion:
        say(QStringLiteral("该配件的库存单位换算数为零，无法换算价格。请先在物料主档中填写换算数。"));
        return;
    case BomLineStore::HintResult::Found:
        break;
    }
    static const QString labels[] = {QStringLiteral(" 在库加权平均价格为："),
                                     QStringLiteral(" 在库最高价格为："), QStringLiteral(" 在库最低价格为："),
                                     QStringLiteral(" 最早入库价格为："),
                                     QStringLiteral(" 最新入库价格为：")};
    const db::Dataset& lines = editor_->partLines();
    QString text = QStringLiteral("配件：") + lines.fieldText(QStringLiteral("pjbh")).trimmed() +
                   QStringLiteral(" 的原价为：") + QString::number(price.lineCost, 'f', 4) +
                   QStringLiteral("元") + '\r' + labels[kind - 1] + QString::number(price.price, 'f', 4) +
                   QStringLiteral("元") + '\r';
    if (kind >= 4)
        text += QStringLiteral(" 入库时间：") + displayformat::formatDate(price.receiptDate);
    say(text);
}

void ProductsPage::N26Click() {
    say(QStringLiteral("真的要删除吗？请您按住ctrl键，然后双击鼠标左键，就可以删除了。"));
}

void ProductsPage::N31Click() {
    say(QStringLiteral("双击放大图片。滚轮以缩放图片。"));
}

void ProductsPage::deleteCurrent(int subArea) {
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    if (!productGuards(QStringLiteral("您不能修改别人的产品资料，权限不够。")))
        return;
    ui::WaitCursor wait;
    const auto ask = [this](const QString& text) {
        return ui::question(text, {}, ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes;
    };
    const QString code = Edit69->text().trimmed();
    if (subArea == 2 || subArea == 3) {
        db::Dataset& lines = editor_->linesOf(subArea);
        const int lineId = editor_->currentLineId(subArea);
        if (lineId == 0)
            return;
        const QString shown =
            subArea == 2 ? lines.fieldText("pjbh").trimmed() + ' ' + lines.fieldText("pjmc").trimmed()
                         : lines.fieldText("gymc").trimmed();
        if (!ask((subArea == 2 ? QStringLiteral("是否删除当前配件？ ")
                               : QStringLiteral("是否删除当前工序？ ")) +
                 shown))
            return;
        subArea == 2 ? editor_->lines().deletePartLine(lineId) : editor_->lines().deleteProcessLine(lineId);
        afterLineChange(true);
    } else if (subArea == 1 || subArea == 4) {
        if (editor_->variantIndex() <= 0) {
            const db::Dataset& list = editor_->productList();
            if (!list.isOpen() || list.currentRow() < 0)
                return;
            const QString shown = list.fieldText("cpbh").trimmed() + ' ' + list.fieldText("mingc").trimmed();
            if (!ask(QStringLiteral("注意：必须至少保留一份产品资料在数据库里，否则会导致程序出错。是否删除当"
                                    "前产品资料？ ") +
                     shown))
                return;
            editor_->products().deleteProduct(listCode());
            ActivateProductsPage();
            bomxianshi();
        } else {
            if (ui::question(QStringLiteral("是否删除该颜色效果资料？"), QStringLiteral("提示"),
                             ui::Buttons::YesNo, ui::Icon::Warning, this) != ui::Button::Yes)
                return;
            QStringList items = editor_->variantItems();
            const int index = editor_->variantIndex();
            // The variant the page shows, as it was loaded.
            editor_->variants().deleteVariant(editor_->CurrentProductId, editor_->CurrentVariantKey);
            items.removeAt(index);
            editor_->showVariantItems(items, 0);
            bomxianshi();
        }
    } else {
        return;
    }
    reopenListAt(code);
}

void ProductsPage::deleteAll(int subArea) {
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    const auto askTwice = [this](const QString& text) {
        return ui::question(text, {}, ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes &&
               ui::question(QStringLiteral("再次提醒您，确定要删除吗？"), {}, ui::Buttons::YesNo,
                            ui::Icon::Warning, this) == ui::Button::Yes;
    };
    const QString code = Edit69->text().trimmed();
    switch (subArea) {
    case 1:
        say(QStringLiteral("无效的区域！"));
        return;
    case 2:
        if (!askTwice(QStringLiteral("您打算删除这些配件吗？该操作是不可逆转的，请慎重选择")))
            return;
        editor_->lines().deleteAllPartLines(code);
        editor_->partLines().close();
        say(QStringLiteral("您的操作被成功执行了。"));
        return;
    case 3:
        if (!askTwice(QStringLiteral("您要删除这些工艺吗？该操作是不可逆转的，请慎重选择")))
            return;
        editor_->lines().deleteAllProcessLines(code);
        editor_->processLines().close();
        say(QStringLiteral("执行成功！"));
        return;
    case 4: {
        const db::Dataset& list = editor_->productList();
        if (!list.isOpen())
            return;
        // Deleting every listed product deletes other users' products too: that needs the same
        // right as deleting one of them.
        QStringList codes;
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.value(row, "jlz").toString().trimmed() != loginName() && !rights().zkan) {
                say(QStringLiteral("您不能修改别人的产品资料，权限不够。"));
                return;
            }
            codes << list.value(row, "cpbh").toString().trimmed();
        }
        if (!askTwice(QStringLiteral("您要删除全部bom？该操作是不可逆转的，请慎重选择")))
            return;
        // One product after the other, each in a unit of work of its own: a long list shows its
        // progress.
        ui::Progress progress(QStringLiteral("删除全部bom"), QStringLiteral("已删除%1个，共%2个"),
                              int(codes.size()), this);
        for (const QString& product : codes) {
            editor_->products().deleteProduct(product);
            progress.setValue(progress.value() + 1);
        }
        editor_->productList().close();
        editor_->closeLines();
        say(QStringLiteral("只见一招“秋风扫落叶”，犹如摧枯拉朽般的把bom给清理了。"));
        return;
    }
    default:
        return;
    }
}

void ProductsPage::ComboBox11Change() {
    emit saveEnabled(true);
}

void ProductsPage::ComboBox13Change() {
    emit saveEnabled(true);
    ColoursChanged = true;
}

void ProductsPage::Label16MouseEnter() {
    for (QComboBox* box : {ComboBox13, ComboBox14, ComboBox15}) {
        box->hide();
        if (QWidget* caption = captionOf(GroupBox7, box))
            caption->hide();
    }
    // The hint covers the colour rows within the left half, so the header keeps its columns.
    const int halfWidth = Edit69->geometry().right() - Label16->geometry().left();
    Label16->setFixedWidth(halfWidth > TemplatesLabelWidth ? qMin(TemplatesLabelWidthShown, halfWidth)
                                                           : TemplatesLabelWidthShown);
    Label16->setAutoFillBackground(true);
    QPalette palette = Label16->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Label16->setPalette(palette);
    // Filled once per shown product: the display of a product resets it.
    if (!templatesHintFilled_ && templatesHint && data_) {
        templatesHintFilled_ = true;
        Label16->setText(templatesHint(Edit69->text().trimmed()));
    }
}

void ProductsPage::Label16MouseLeave() {
    Label16->setFixedWidth(TemplatesLabelWidth);
    Label16->setAutoFillBackground(false);
    Label16->setPalette(QPalette());
    for (QComboBox* box : {ComboBox13, ComboBox14, ComboBox15}) {
        box->show();
        if (QWidget* caption = captionOf(GroupBox7, box))
            caption->show();
    }
}

void ProductsPage::setProductListHint(const QString& hint) {
    DBGridEh10->setToolTip(hint);
}

} // namespace picture

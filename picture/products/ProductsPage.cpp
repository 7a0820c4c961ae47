/*
 * A Qt page for product records: a header of product fields in two form columns, a variant list
 * with the product's picture, and grids of the product's part lines and process lines over the
 * product list, all in a vertical splitter. ProductEditor (editor_) holds the datasets, ids,
 * variant key and loaded values and sends values back through fieldShown and variantsShown, while
 * every header control feeds it through typeField. form_ keeps the shown product's stored values
 * apart from what the user typed; unsavedEdits_ follows saveEnabled, so showing another product, a
 * save or a refused write keeps, asks about or drops that typing. Router commands arrive with a
 * sub-area (2 part lines, 3 process lines) and pass the rights guards before ProductStore,
 * BomLineStore or VariantStore writes. RecordConflict and LockChanged refusals end in
 * answerConflict or answerLockChanged, which read the product again.
 */
#include "picture/products/ProductsPage.h"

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
#include <utility>

#include "BoxPrompts.h"
#include "Boxes.h"
#include "ConversionError.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "FieldRules.h"
#include "FormTyping.h"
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
#include "picture/materials/MaterialPicture.h"
#include "picture/products/BomLineStore.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductStore.h"
#include "picture/products/VariantStore.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/settings/SettingsStore.h"

namespace picture {

namespace {

// Messages shown through say() when a rights or lock guard refuses a command, when a line is added
// before the product is stored, or when a grid cell gets a value that is no number.
const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");
const QString NoRightOrLockedText = QStringLiteral("您没有此权限或资料已锁定！该操作被取消。");
const QString OtherUsersProductText = QStringLiteral("您不能修改别人的产品资料，权限不够");
const QString SaveFirstText = QStringLiteral("该产品档案必须被保存后才能往里添加配件，要立即保存吗？");
const QString NotANumberText = QStringLiteral("输入的不是有效的数字，数据没有修改。");

// The lines of a product: a value typed for a line is held to the rule of its column before the
// line is written, named by its caption on the page.
const QString PartLinesTable = QStringLiteral("pjyyb");
const QString ProcessLinesTable = QStringLiteral("gyyyb");
// The lambda runs once during static initialisation, before any page exists. It registers the line
// columns with fieldrules, so that lineRefusal can check typed values against them; only its side
// effect matters.
[[maybe_unused]] const bool linesNoted = [] {
    fieldrules::noteForm(
        {QStringLiteral("产品配件"), PartLinesTable, {"shul", "shaol", "danjia", "msxx", "llgxu", "guige"}});
    fieldrules::noteForm(
        {QStringLiteral("产品工序"), ProcessLinesTable, {"gymc", "gyzy", "gxsj", "gongjia"}});
    return true;
}();
// One typed value to check: the column in the line table, the text as typed, and the caption the
// refusal names.
struct LineValue {
    const char* column;
    QString text;
    QString caption;
};
// The refusal of the first value its column cannot hold; nothing when all fit.
std::optional<QString> lineRefusal(const QString& table, std::initializer_list<LineValue> values) {
    // The first value that breaks its column's rule throws, and the values after it are not
    // checked; the caught refusal's message is returned.
    try {
        for (const LineValue& value : values)
            fieldrules::check(table, QLatin1String(value.column), value.text, value.caption);
    } catch (const fieldrules::FieldRefused& refused) {
        return refused.message();
    }
    return std::nullopt;
}
// The width of the label showing only its caption, and the cap on its width while it shows the
// templates hint.
constexpr int TemplatesLabelWidth = 39;
constexpr int TemplatesLabelWidthShown = 327;

// The caption beside a field of the product's header, in whichever of its two columns it stands.
QWidget* captionOf(const QWidget* header, QWidget* field) {
    // The header holds one QFormLayout per column, so both are searched. nullptr comes back for a
    // field added without a caption.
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

struct LineColumn {
    const char* field;
    const char* title;
    int width;
};

// A group of lines: the row of inputs for a new line over the grid of the product's lines.
grid::DataGrid* lineSection(QWidget* box, std::initializer_list<QWidget*> inputs, const char* gridName,
                            const QString& hint, std::initializer_list<LineColumn> columns) {
    // The new-line inputs sit in one row over the grid. The top margin is 2 pixels and there are
    // no side margins, so the grids line up with the splitter's edges.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 0);
    auto* inputRow = new QHBoxLayout;
    for (QWidget* input : inputs)
        inputRow->addWidget(input);
    layout->addLayout(inputRow);
    auto* lines = new grid::DataGrid(box);
    lines->setObjectName(gridName);
    lines->setToolTip(hint);
    for (const LineColumn& column : columns)
        lines->addColumn(column.field, QString::fromUtf8(column.title), column.width);
    layout->addWidget(lines);
    return lines;
}

} // namespace

// editor_ must exist before buildHeader and bindHeader connect to it. buildLines adds to layout(),
// so it runs after the page's layout is set, and bindHeader runs last because it needs every
// header control.
ProductsPage::ProductsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet5");
    editor_ = new ProductEditor(this);
    connect(editor_, &ProductEditor::productListScrolled, this, &ProductsPage::productListScrolled);
    // Every saveEnabled emission also sets unsavedEdits_, so the flag always matches what the save
    // offer last said.
    connect(this, &ProductsPage::saveEnabled, this, [this](bool enabled) { unsavedEdits_ = enabled; });
    // The default notice shows a box; say() does nothing when notice has been emptied.
    notice = [](const QString& text) { ShowNotice(text); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    headerBox_ = new QGroupBox(QStringLiteral("产品信息"), this);
    headerBox_->setObjectName("GroupBox7");
    variantBox_ = new QGroupBox(this);
    variantBox_->setObjectName("GroupBox3");
    top->addWidget(headerBox_, 3);
    top->addWidget(variantBox_, 1);
    layout->addLayout(top);
    buildHeader();
    buildLines();
    statusText_ = new QLabel(this);
    statusText_->setObjectName("StatusText");
    layout->addWidget(statusText_);
    bindHeader();
}

ProductsPage::~ProductsPage() = default;

// Enter and Leave on the templates label show and hide the hint without consuming the event. A
// double click on the lock field or its caption toggles the lock, and one on the label price or
// its caption emits a signal; both are consumed.
bool ProductsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == templatesLabel_) {
        if (event->type() == QEvent::Enter)
            showTemplatesHint();
        else if (event->type() == QEvent::Leave)
            hideTemplatesHint();
        else if (event->type() == QEvent::MouseButtonRelease)
            emit templatesLabelClicked();
    }
    if ((watched == lockEdit_ || watched == lockCaption_) && event->type() == QEvent::MouseButtonDblClick) {
        toggleLock();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // captionOf may return nullptr; checking watched first keeps a null caption from matching.
        if (watched == labelPriceEdit_ || (watched && watched == captionOf(headerBox_, labelPriceEdit_))) {
            emit labelPriceDoubleClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductsPage::buildHeader() {
    // Eighteen rows in two columns of close rows over three grids: the grids keep room for a few
    // lines each on a 768-pixel screen.
    auto* columns = new QHBoxLayout(headerBox_);
    columns->setContentsMargins(6, 2, 6, 2);
    QFormLayout* halves[2];
    for (QFormLayout*& half : halves) {
        // Each column keeps half the width while the template hint hides rows of the first.
        auto* holder = new QWidget(headerBox_);
        holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        half = new QFormLayout(holder);
        half->setVerticalSpacing(1);
        half->setContentsMargins(0, 0, 0, 0);
        columns->addWidget(holder, 1);
    }
    // The left column takes code, name, lock, classes and colours; the right column takes weight,
    // costs, price, date, creator and remark.
    QFormLayout* form = halves[0];
    QFormLayout* second = halves[1];
    codeEdit_ = field(headerBox_, "Edit69");
    codeEdit_->setMaxLength(18);
    nameEdit_ = field(headerBox_, "Edit70");
    nameEdit_->setMaxLength(18);
    lockEdit_ = field(headerBox_, "Edit71");
    lockEdit_->setReadOnly(true);
    platingFeeEdit_ = field(headerBox_, "Edit72");
    // Hidden, yet still bound in header_ as ddf and rgf. The save reads them, and chooseStrategy's
    // fallback total adds them.
    platingFeeEdit_->hide();
    labourFeeEdit_ = field(headerBox_, "Edit73");
    labourFeeEdit_->hide();
    makingFeeEdit_ = field(headerBox_, "Edit75");
    addedValueEdit_ = field(headerBox_, "Edit76");
    totalCostEdit_ = field(headerBox_, "Edit77");
    totalCostEdit_->setToolTip(
        QStringLiteral("总成本按公式计算，只有在配件和工序价格为零的时候手工修改的价格才会有效。"));
    weightEdit_ = field(headerBox_, "Edit78");
    dateEdit_ = field(headerBox_, "Edit79");
    dateEdit_->setReadOnly(true);
    // The creator comes from the stored row; nobody types it.
    creatorEdit_ = field(headerBox_, "Edit80");
    creatorEdit_->setReadOnly(true);
    remarkEdit_ = field(headerBox_, "Edit81");
    remarkEdit_->setMaxLength(512);
    labelPriceEdit_ = field(headerBox_, "Edit40");
    lockCaption_ = new QLabel(QStringLiteral("保护："), headerBox_);
    lockCaption_->setObjectName("Label82");
    colourChangeLabel_ = new QLabel(headerBox_);
    colourChangeLabel_->setObjectName("Label138");
    // Editable boxes, so a class or colour that is not in the list can be typed. addMissingLookups
    // adds such a text to the list at the next save.
    for (auto [box, name] : {std::pair{&classBox_, "ComboBox11"}, std::pair{&subclassBox_, "ComboBox12"},
                             std::pair{&platingBox_, "ComboBox13"}, std::pair{&paintBox_, "ComboBox14"},
                             std::pair{&effectBox_, "ComboBox15"}}) {
        *box = new QComboBox(headerBox_);
        (*box)->setObjectName(name);
        (*box)->setEditable(true);
    }
    form->addRow(QStringLiteral("编号："), codeEdit_);
    form->addRow(QStringLiteral("名称："), nameEdit_);
    form->addRow(lockCaption_, lockEdit_);
    form->addRow(QStringLiteral("大类："), classBox_);
    form->addRow(QStringLiteral("子类："), subclassBox_);
    form->addRow(QStringLiteral("电镀："), platingBox_);
    form->addRow(QStringLiteral("漆色："), paintBox_);
    form->addRow(QStringLiteral("效果："), effectBox_);
    second->addRow(QStringLiteral("重量(克："), weightEdit_);
    second->addRow(QStringLiteral("制费："), makingFeeEdit_);
    second->addRow(QStringLiteral("附加值："), addedValueEdit_);
    second->addRow(QStringLiteral("总成本："), totalCostEdit_);
    second->addRow(QStringLiteral("条码价："), labelPriceEdit_);
    second->addRow(QStringLiteral("日期："), dateEdit_);
    second->addRow(QStringLiteral("创建者："), creatorEdit_);
    second->addRow(QStringLiteral("备注："), remarkEdit_);
    second->addRow(colourChangeLabel_);
    templatesLabel_ = new QLabel(QStringLiteral("模板…"), headerBox_);
    templatesLabel_->setObjectName("Label16");
    templatesLabel_->setToolTip(QStringLiteral("模板管理"));
    templatesLabel_->setFixedWidth(TemplatesLabelWidth);
    templatesLabel_->installEventFilter(this);
    // Above the colour lists that give way to its hint, so that it stays under the mouse.
    int platingRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(platingBox_, &platingRow, &role);
    form->insertRow(platingRow, templatesLabel_);
    // The colour rows give way to the hint but keep their room, so that nothing moves under it.
    for (QComboBox* box : {platingBox_, paintBox_, effectBox_})
        for (QWidget* widget : {static_cast<QWidget*>(box), form->labelForField(box)})
            if (widget) {
                QSizePolicy policy = widget->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                widget->setSizePolicy(policy);
            }
    // A class or colour the user picks or types offers the save; the colours mark the variant key
    // as changed.
    for (QComboBox* box : {classBox_, subclassBox_, platingBox_, paintBox_, effectBox_}) {
        // Plating, paint and effect are the variant key's colours; the two class boxes only offer
        // the save.
        const bool colour = box != classBox_ && box != subclassBox_;
        const auto changed = [this, colour] { colour ? colourChanged() : classChanged(); };
        // activated fires only on a user's pick and textEdited only on typing, so setCurrentText
        // while a product is shown offers no save.
        connect(box, &QComboBox::activated, this, changed);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, changed);
    }
    // The filters let eventFilter catch double clicks on the lock and label price fields and on
    // their captions.
    lockEdit_->installEventFilter(this);
    lockCaption_->installEventFilter(this);
    labelPriceEdit_->installEventFilter(this);
    if (QWidget* caption = second->labelForField(labelPriceEdit_))
        caption->installEventFilter(this);
    // The editor holds the typed text before the cost routines read it.
    connect(totalCostEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor_->typeField(QStringLiteral("total"), text);
        emit totalCostTyped();
    });
    connect(labelPriceEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        editor_->typeField(QStringLiteral("price"), text);
        emit labelPriceTyped();
    });
    // Leaving the plating fee or the added value after editing emits costInputFinished.
    for (QLineEdit* left : {platingFeeEdit_, addedValueEdit_})
        connect(left, &QLineEdit::editingFinished, this, [this] { emit costInputFinished(); });

    auto* side = new QVBoxLayout(variantBox_);
    variantList_ = new QListWidget(variantBox_);
    variantList_->setObjectName("ListBox7");
    pictureLabel_ = new QLabel(variantBox_);
    pictureLabel_->setObjectName("Image3");
    pictureLabel_->setMinimumSize(200, 150);
    side->addWidget(variantList_);
    side->addWidget(pictureLabel_, 1);
    variantList_->setToolTip(QStringLiteral("同一款产品编号的不同效果和颜色"));
    // A click and the arrow keys both move the current row; the variant routines show the
    // variant chosen, so the page never holds a chosen variant it does not show.
    connect(variantList_, &QListWidget::currentRowChanged, this, [this](int row) {
        emit variantChosen(row);
        variantShown();
    });

    // Only user typing in these fields offers the save. Lock, date and creator are read only;
    // total and label price have their own handlers above.
    for (QLineEdit* edit : {codeEdit_, nameEdit_, makingFeeEdit_, addedValueEdit_, weightEdit_, remarkEdit_})
        connect(edit, &QLineEdit::textEdited, this, [this] { emit saveEnabled(true); });
}

void ProductsPage::buildLines() {
    // The splitter goes into the page's layout after the header row, and statusText_ is added
    // below it afterwards.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout()->addWidget(splitter);

    auto* partsBox = new QWidget(splitter);
    partCodeEdit_ = field(partsBox, "Edit82");
    partCodeEdit_->setPlaceholderText(QStringLiteral("配件编号"));
    partLossEdit_ = field(partsBox, "Edit74");
    // Start values for a new part line; they stay as typed between additions.
    partLossEdit_->setText("8");
    partQuantityEdit_ = field(partsBox, "Edit83");
    partQuantityEdit_->setText("1");
    drawingProcessEdit_ = field(partsBox, "Edit141");
    drawingProcessEdit_->setMaxLength(8);
    partSpecificationEdit_ = field(partsBox, "Edit6");
    partSpecificationEdit_->setMaxLength(255);
    partSharedBox_ = new QCheckBox(QStringLiteral("共享"), partsBox);
    partOwnBox_ = new QCheckBox(QStringLiteral("独占"), partsBox);
    addPartButton_ = new QPushButton(QStringLiteral("添加配件"), partsBox);
    addPartButton_->setObjectName("BitBtn7");
    partLinesGrid_ = lineSection(partsBox,
                                 {partCodeEdit_, partLossEdit_, partQuantityEdit_, drawingProcessEdit_,
                                  partSpecificationEdit_, partSharedBox_, partOwnBox_, addPartButton_},
                                 "DBGridEh8", QStringLiteral("所用的配件列表，双击鼠标可放大缩小。"),
                                 {{"PJBH", "配件编号", 90},
                                  {"PJMC", "配件名称", 110},
                                  {"SHUL", "单件用量", 64},
                                  {"DANWEI", "单位", 40},
                                  {"SHAOL", "损耗率％", 60},
                                  {"DANJIA", "单价(元)", 70},
                                  {"CEL", "价格策略", 70},
                                  {"CBEN", "成本", 70},
                                  {"LLGXU", "领料工序", 60},
                                  {"MSXX", "描述信息", 200}});

    auto* processBox = new QWidget(splitter);
    processNameBox_ = new QComboBox(processBox);
    processNameBox_->setObjectName("ComboBox6");
    processNameBox_->setEditable(true);
    processNameBox_->setCurrentText(QStringLiteral("工艺流程"));
    piecePriceEdit_ = field(processBox, "Edit123");
    piecePriceEdit_->setText("0");
    processNoteEdit_ = field(processBox, "Edit84");
    processNoteEdit_->setMaxLength(120);
    processMinutesEdit_ = field(processBox, "Edit85");
    processMinutesEdit_->setText("1");
    processSharedBox_ = new QCheckBox(QStringLiteral("共享"), processBox);
    processOwnBox_ = new QCheckBox(QStringLiteral("独占"), processBox);
    addProcessButton_ = new QPushButton(QStringLiteral("添加工序"), processBox);
    addProcessButton_->setObjectName("BitBtn6");
    processLinesGrid_ = lineSection(processBox,
                                    {processNameBox_, piecePriceEdit_, processNoteEdit_, processMinutesEdit_,
                                     processSharedBox_, processOwnBox_, addProcessButton_},
                                    "DBGridEh9", QStringLiteral("所用的流程列表，双击鼠标可放大缩小。"),
                                    {{"GYMC", "工序名称", 120},
                                     {"GXSJ", "工时(分)", 60},
                                     {"GONGJIA", "工价(元)", 70},
                                     {"GYZY", "注意事项", 200}});
    // The grids give way down to a title and a row; the splitter shares what the screen has.
    for (QWidget* grid : {static_cast<QWidget*>(partLinesGrid_), static_cast<QWidget*>(processLinesGrid_)})
        grid->setMinimumHeight(2 * grid->fontMetrics().height() + 16);

    productListGrid_ = new grid::DataGrid(splitter);
    productListGrid_->setObjectName("DBGridEh10");
    productListGrid_->addColumn("CPBH", QStringLiteral("编号"), 100);
    productListGrid_->addColumn("MINGC", QStringLiteral("名称"), 110);
    productListGrid_->addColumn("DALEI", QStringLiteral("大类"), 70);
    productListGrid_->addColumn("ZHILEI", QStringLiteral("子类"), 70);
    productListGrid_->addColumn("DANJ", QStringLiteral("重量"), 60);
    productListGrid_->addColumn("ZONG", QStringLiteral("净成本"), 70);
    productListGrid_->addColumn("LBIE", QStringLiteral("保护"), 40);
    productListGrid_->setMinimumHeight(2 * productListGrid_->fontMetrics().height() + 16);
    productListGrid_->addColumn("JLZ", QStringLiteral("创建者"), 70);
    productListGrid_->addColumn("JLSJ", QStringLiteral("日期"), 80);

    // Quantities, loss, price, description and piece price are edited in place in the grids;
    // the strategy box lies over the focused cell of the strategy column.
    for (const char* name : {"SHUL", "SHAOL", "DANJIA", "MSXX"})
        partLinesGrid_->columnByField(name)->setEditable(true);
    processLinesGrid_->columnByField("GONGJIA")->setEditable(true);
    // The footers sum each line's cost and each process's piece price. partCostFooter and
    // labourFooter read these sums through the editor.
    partLinesGrid_->columnByField("CBEN")->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    processLinesGrid_->columnByField("GONGJIA")->setFooter(grid::DataGridColumn::Footer::Sum, "#0.00");
    // A child of the page, not of the grid; placeStrategyBox maps the cell into page coordinates
    // and lays the box over it. It stays hidden until a strategy cell is clicked.
    strategyBox_ = new QComboBox(this);
    strategyBox_->setObjectName("ComboBox20");
    strategyBox_->addItems(BomLineStore::Strategies());
    strategyBox_->hide();

    // Each "共享" box and its "独占" box hold opposite states.
    for (auto [shared, own, name] : {std::tuple{partSharedBox_, partOwnBox_, "CheckBox1"},
                                     std::tuple{processSharedBox_, processOwnBox_, "CheckBox3"}}) {
        const bool parts = shared == partSharedBox_;
        shared->setObjectName(name);
        own->setObjectName(parts ? "CheckBox2" : "CheckBox4");
        shared->setToolTip(parts ? QStringLiteral("该配件可被同编号的所有效果共同使用。")
                                 : QStringLiteral("该工艺可被同编号的所有效果共同使用。"));
        own->setToolTip(parts ? QStringLiteral("该配件仅允许当前效果使用。")
                              : QStringLiteral("该工艺只供当前效果使用。"));
        // setChecked to the state a box already has emits no toggled, so the two connections stop
        // after one round instead of looping.
        connect(shared, &QCheckBox::toggled, own, [own = own](bool on) { own->setChecked(!on); });
        connect(own, &QCheckBox::toggled, shared, [shared = shared](bool on) { shared->setChecked(!on); });
        // Starts each pair in opposite states: an unchecked 共享 box leaves its 独占 box checked.
        own->setChecked(!shared->isChecked());
    }
    connect(addPartButton_, &QPushButton::clicked, this, [this] { addPartLine(); });
    connect(addProcessButton_, &QPushButton::clicked, this, [this] { addProcessLine(); });
    // The sub-area numbers tell commitLineEdit and the line store which grid a cell belongs to: 2
    // for parts, 3 for processes.
    for (auto [grid, subArea] : {std::pair{partLinesGrid_, 2}, std::pair{processLinesGrid_, 3}}) {
        connect(
            grid, &grid::DataGrid::cellEdited, this,
            [this, grid = grid, subArea = subArea](int row, const QString& fieldName, const QVariant& old) {
                // The grid has already written the typed text into the dataset. moveTo makes the
                // edited row current, so currentLineId finds its line; a refused edit puts the old
                // value back.
                db::Dataset* lines = grid->dataset();
                const int column = lines->fieldIndex(fieldName);
                const QString typed = lines->value(row, column).toString();
                lines->moveTo(row);
                if (!commitLineEdit(subArea, fieldName, typed, old))
                    lines->setValue(row, column, old);
            });
        // editRefused comes from the grid itself, before any line is written.
        connect(grid, &grid::DataGrid::editRefused, this, [this] { say(NotANumberText); });
    }
    // Every click in the parts grid hides the strategy box, and shows it again only over a
    // strategy cell.
    connect(partLinesGrid_, &QAbstractItemView::clicked, this, [this] { placeStrategyBox(); });
    // activated fires only on a user's pick, so placing the box and setting its text does not
    // apply a strategy.
    connect(strategyBox_, &QComboBox::activated, this, [this] {
        chooseStrategy(strategyBox_->currentText());
        strategyBox_->hide();
    });
}

void ProductsPage::attach(CatalogueDataModule& data, SettingsLoader* settings,
                          std::function<picture::UserRights()> rights, std::function<QString()> loginName) {
    // The page keeps the data module and settings loader for its own reads; the rights and login
    // callbacks pass to the editor, which answers rights() and loginName().
    data_ = &data;
    settings_ = settings;
    editor_->attach(data, settings, std::move(rights), std::move(loginName));
}

void ProductsPage::setRights(std::function<picture::UserRights()> rights) {
    editor_->setRights(std::move(rights));
}

void ProductsPage::bindHeader() {
    using Kind = FormFields::Kind;
    // Each entry binds a control to a bombiao column, with how header_.read() parses it and the
    // caption a refusal names. Number fields that do not parse stop the read.
    header_ = FormFields{
        {codeEdit_, "cpbh", Kind::Text, QStringLiteral("编号")},
        {nameEdit_, "mingc", Kind::RawText, QStringLiteral("名称")},
        {lockEdit_, "lbie", Kind::RawText, QStringLiteral("保护")},
        {classBox_, "dalei", Kind::RawText, QStringLiteral("大类")},
        {subclassBox_, "zhilei", Kind::RawText, QStringLiteral("子类")},
        {platingBox_, "duse", Kind::RawText, QStringLiteral("电镀")},
        {paintBox_, "qise", Kind::RawText, QStringLiteral("漆色")},
        {effectBox_, "xiaoguo", Kind::RawText, QStringLiteral("效果")},
        {weightEdit_, "danj", Kind::Number, QStringLiteral("重量")},
        {platingFeeEdit_, "ddf", Kind::Number, QStringLiteral("电镀费")},
        {labourFeeEdit_, "rgf", Kind::Number, QStringLiteral("人工费")},
        {makingFeeEdit_, "qtf", Kind::Number, QStringLiteral("制费")},
        {addedValueEdit_, "qtft", Kind::Number, QStringLiteral("附加值")},
        // Worked out by the cost formulas, and the date set at the save: shown, not written.
        {totalCostEdit_, "total", Kind::RawText, {}, {}, false},
        {labelPriceEdit_, "price", Kind::RawText, {}, {}, false},
        {dateEdit_, "jlsj", Kind::RawText, {}, {}, false},
        {creatorEdit_, "jlz", Kind::RawText, QStringLiteral("创建者")},
        {remarkEdit_, "sming", Kind::RawText, QStringLiteral("备注")},
    };
    header_.setTable(QStringLiteral("bombiao"));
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
    // What the user types into the header belongs to the product it shows.
    formtyping::follow(header_, form_, this);
    connect(editor_, &ProductEditor::fieldShown, this, &ProductsPage::showField);
    connect(editor_, &ProductEditor::variantsShown, this, &ProductsPage::showVariants);
    // Checking one box of a pair unchecks its partner through the toggle connections made in
    // buildLines.
    connect(editor_, &ProductEditor::newLinesShared, this, [this](bool shared) {
        (shared ? partSharedBox_ : partOwnBox_)->setChecked(true);
        (shared ? processSharedBox_ : processOwnBox_)->setChecked(true);
    });
}

// zhuanse has no header field; its text goes to the colour-change label. Every other column is
// written into each control bound to it.
void ProductsPage::showField(const QString& column, const QString& text) {
    if (column == QStringLiteral("zhuanse")) {
        colourChangeLabel_->setText(text);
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
    // The lock text is compared untrimmed. Locked shows red, and any other text shows dark green.
    if (column == QStringLiteral("lbie")) {
        QPalette palette = lockEdit_->palette();
        palette.setColor(QPalette::Text, text == ProductStore::Locked ? Qt::red : Qt::darkGreen);
        lockEdit_->setPalette(palette);
    }
}

void ProductsPage::showVariants(const QStringList& items, int current) {
    // Blocks currentRowChanged while the list is refilled, so neither variantChosen nor
    // variantShown runs for a row the editor chose itself.
    const QSignalBlocker blocker(variantList_);
    variantList_->clear();
    variantList_->addItems(items);
    variantList_->setCurrentRow(current);
}

void ProductsPage::showStatus(const QString& text) {
    statusText_->setText(text);
}

void ProductsPage::setLabelPriceHint(const QString& hint) {
    labelPriceEdit_->setToolTip(hint);
}

void ProductsPage::registerCommands(picture::CommandRouter& router) {
    using picture::Command;
    constexpr int Products = 5;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    // New and Save act in any sub-area. Copy, delete and delete-all are routed only for the
    // sub-areas listed.
    router.setRoutine(Products, Any, Command::New, [this] { newProduct(); });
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
    // The creator field is read only and shows the stored jlz, so it names the owner as stored.
    return creatorEdit_->text().trimmed();
}

// The editable check comes first, with its own message; the owner check follows.
bool ProductsPage::lineGuards(const QString& otherUserText) {
    if (!editor_->ProductEditable) {
        say(QStringLiteral("您没有此权限，该操作被取消。"));
        return false;
    }
    return productGuards(otherUserText);
}

bool ProductsPage::productGuards(const QString& otherUserText) {
    // Only the creator, or a user with the zkan right, may change a product.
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
    // The grids are bound to the editor's datasets again on each activation.
    partLinesGrid_->setDataset(&editor_->partLines());
    processLinesGrid_->setDataset(&editor_->processLines());
    productListGrid_->setDataset(&editor_->productList());
    // RemoteServerMode is an optional callback; an empty one counts as local.
    const bool remote = RemoteServerMode && RemoteServerMode();
    db::Dataset& list = editor_->productList();
    // The shown product's key and the list's previous query are taken before openRecentProducts
    // replaces the list.
    const QString shown = form_.key();
    const QString previousSql = list.sql();
    const QHash<QString, QVariant> previousParams = list.params();
    editor_->openRecentProducts(remote);
    // The page comes back to the product it showed: among the newest, or else in the list it was
    // chosen from (a search, all products), read again. The list's move shows it after the pause.
    if (!shown.isEmpty() && !list.locate(QStringLiteral("cpbh"), shown) && !previousSql.isEmpty() &&
        previousSql != list.sql()) {
        list.close();
        list.setSql(previousSql);
        for (auto it = previousParams.cbegin(); it != previousParams.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
        list.locate(QStringLiteral("cpbh"), shown);
    }
    // A new product being typed is in no list: it stays as typed when the list's row would show.
    keepNewProduct_ = form_.isLoaded() && shown.isEmpty() && unsavedEdits_ && form_.hasTyping();
    statusText_->setText(QStringLiteral(
        "按F2键可以新建一产品档案，F3 复制并新建、CTRL+S 键保存。或点鼠标右键来选择更多功能。"));
    productListGrid_->setToolTip(
        remote ? QStringLiteral("现在处于广域网状态，默认显示数据2条，如需数据请查询即可。")
               : QStringLiteral("显示了 20 份 bom资料，要显示全部请按鼠标右键，并选择“显示全部”"));
    if (settings_) {
        settings_->loadForPage(Page::Products);
        // The pictures carry the company's remark, which a remote server loads on demand too.
        if (!settings_->CompanyInfoLoaded)
            settings_->LoadCompanyInfo();
    }
    if (settings_) {
        // Each box is refilled from the loaded lists. The text kept beforehand is set back, so a
        // shown or typed value survives clear().
        const std::pair<QComboBox*, const QStringList*> lists[] = {
            {classBox_, &settings_->ProductClasses},   {subclassBox_, &settings_->ProductSubclasses},
            {platingBox_, &settings_->PlatingColours}, {paintBox_, &settings_->PaintColours},
            {effectBox_, &settings_->Effects},         {processNameBox_, &settings_->Processes}};
        for (auto [box, items] : lists) {
            const QString text = box->currentText();
            box->clear();
            box->addItems(*items);
            box->setCurrentText(text);
        }
    }
    nameEdit_->setFocus();
    // The commit ends the reads the activation made in the shared transaction.
    data_->IBTransaction1.commit();
}

void ProductsPage::showAllProducts() {
    editor_->openAllProducts();
    productListGrid_->setToolTip(QStringLiteral("全部的产品bom"));
}

void ProductsPage::closeProductList() {
    if (editor_->isAttached())
        editor_->productList().close();
}

void ProductsPage::showCurrentProduct() {
    if (!data_)
        return;
    // One call after an activation leaves a new product with typing as it is, instead of showing
    // the list's row over it.
    if (std::exchange(keepNewProduct_, false) && form_.key().isEmpty() && form_.hasTyping())
        return;
    const QString code = listCode();
    // Typing counts while the page holds it as unsaved: a save, a refused save read again or the
    // user's own choice ends it.
    if (!unsavedEdits_)
        form_.dropTyping();
    // A false answer from leaveShownProduct (cancel, or a failed save) keeps the current product
    // shown.
    if (!code.isEmpty() && form_.mustAskBeforeShowing(code) && !leaveShownProduct(code))
        return;
    // The product shown again comes back on the variant it showed; its typing comes back over the
    // stored values.
    const bool sameProduct = form_.isLoaded() && form_.key() == code;
    const bool reloading = sameProduct && form_.hasTyping();
    const QString shownVariant = sameProduct && editor_->variantIndex() > 0
                                     ? editor_->variantItems().value(editor_->variantIndex())
                                     : QString();
    bool changedElsewhere = false;
    // Only when typing is kept: the list row's compared columns are checked against the values
    // loaded with the form, to warn that another workstation saved the product.
    if (reloading && !editor_->LoadedProduct.isEmpty()) {
        const db::Dataset& row = editor_->productList();
        QVariantMap stored;
        for (const QString& column : ProductStore::comparedColumns())
            stored.insert(column, row.field(column));
        changedElsewhere = !editor_->LoadedProduct.changedColumns(stored).isEmpty();
    }
    // showListRow returns false when nothing was shown; the rest then does not run.
    if (!editor_->showListRow())
        return;
    unsavedEdits_ = false;
    partLinesGrid_->setFocus();
    const db::Dataset& row = editor_->productList();
    // A cost formula that fails returns its reason; the stored costs stay shown and the user is
    // warned.
    if (const auto failure =
            editor_->showStoredCosts(row.field("zong").toDouble(), row.field("qtft").toDouble()))
        ui::warning(QStringLiteral("成本公式无法计算，成本没有更新：") + *failure, {}, this);
    // Pictures are not read while a bulk recalculation moves through the products.
    if (!editor_->BulkRecalculationRunning)
        showPicture(code);
    // The lines are opened for the shown product, and the commit ends the reads.
    editor_->openLines();
    data_->IBTransaction1.commit();

    const picture::UserRights r = rights();
    // Users without the kkan right see no costs: the added value, the total with its captions, the
    // line price, strategy, cost and piece price columns, and the list's net cost.
    const bool costs = r.kkan;
    for (QWidget* w : {static_cast<QWidget*>(addedValueEdit_), static_cast<QWidget*>(totalCostEdit_)}) {
        w->setVisible(costs);
        if (QWidget* label = captionOf(headerBox_, w))
            label->setVisible(costs);
    }
    for (const QString& title :
         {QStringLiteral("单价(元)"), QStringLiteral("价格策略"), QStringLiteral("成本")})
        if (auto* column = partLinesGrid_->columnByTitle(title))
            column->setVisible(costs);
    if (auto* column = processLinesGrid_->columnByTitle(QStringLiteral("工价(元)")))
        column->setVisible(costs);
    if (auto* column = productListGrid_->columnByTitle(QStringLiteral("净成本")))
        column->setVisible(costs);

    // Without settings the default coefficient is 3, and a product coefficient below 0.001 counts
    // as unset. For example, a coefficient of 0 shows the default.
    const double defaultCoefficient = settings_ ? settings_->DefaultBarcodeCoefficient : 3;
    double coefficient = barcodeCoefficient(code);
    if (coefficient < 0.001)
        coefficient = defaultCoefficient;
    // Rounds to two decimals and prints without trailing zeros: 2.456 shows as 2.46, and 3 as 3.
    const auto shortNumber = [](double v) { return QString::number(std::round(v * 100) / 100); };
    labelPriceEdit_->setToolTip(QStringLiteral("当前实际条码系数为：") + shortNumber(coefficient) +
                                QStringLiteral(" 双击可更改默认条码系数， 当前默认条码系数为：") +
                                shortNumber(defaultCoefficient));

    // The variant list is filled with the current variant key joined by ':', the same form as the
    // items saveProduct looks up.
    editor_->fillVariants(editor_->CurrentVariantKey.join(':'));
    emit saveEnabled(false);
    // The new product starts with no colour change, and with a templates hint still to be filled.
    ColoursChanged = false;
    templatesHintFilled_ = false;
    templatesLabel_->setText(QStringLiteral("模板…"));

    // reloadingForm_ keeps variantShown from re-basing the form while the remembered variant row
    // is chosen again.
    if (!shownVariant.isEmpty()) {
        reloadingForm_ = true;
        if (const int row = variantRow(shownVariant); row > 0)
            variantList_->setCurrentRow(row);
        reloadingForm_ = false;
    }
    // reload compares the kept typing with the texts now shown. With nothing kept, the save stays
    // unoffered.
    const FormRecord::Reloaded reloaded = form_.reload(code, formtyping::shownTexts(header_));
    if (reloaded.typingKept.isEmpty())
        return;
    // The kept typing goes back into the controls, and a typed colour marks the variant key as
    // changed again.
    formtyping::showTyping(header_, form_);
    for (const char* column : {"duse", "qise", "xiaoguo"})
        if (form_.isTyped(QLatin1String(column)))
            ColoursChanged = true;
    emit saveEnabled(true);
    if (changedElsewhere)
        say(ProductStore::recordName(code) +
            QStringLiteral(" 已被其他工作站修改。您尚未保存的修改仍在窗口中，保存时会再次核对。"));
}

bool ProductsPage::leaveShownProduct(const QString& next) {
    const QString shown = form_.key();
    // A form with an empty key is a new product that has never been stored.
    const QString name = shown.isEmpty() ? QStringLiteral("新产品") : ProductStore::recordName(shown);
    const ui::Button answer =
        ui::question(name + QStringLiteral(" 的修改尚未保存，是否保存？点击“否”放弃这些修改。"), {},
                     ui::Buttons::YesNoCancel, ui::Icon::Question, this);
    // "No" drops the typing, and the caller goes on to show the next product.
    if (answer == ui::Button::No) {
        form_.dropTyping();
        emit saveEnabled(false);
        return true;
    }
    // Saved from where it was shown, or stayed on: the list goes back to the product the header holds.
    if (!shown.isEmpty())
        editor_->reopenProductListAt(shown);
    // "Cancel", or any answer other than Yes, stays on the shown product.
    if (answer != ui::Button::Yes)
        return false;
    // ErrorHandler::guard returns false when saveCommand threw. unsavedEdits_ still set means the
    // save stopped at a guard or a conflict.
    if (!picture::ErrorHandler::guard([this] { saveCommand(); }) || unsavedEdits_)
        return false;
    // After a successful save the list moves on to the product the user was going to.
    if (!next.isEmpty())
        editor_->reopenProductListAt(next);
    return true;
}

void ProductsPage::variantShown() {
    if (reloadingForm_ || !form_.isLoaded())
        return;
    // The variant's own fields show its stored values now: they are the baseline, and what was
    // typed into them before is gone from the form as from the screen.
    static const QStringList variantColumns{
        QStringLiteral("duse"),  QStringLiteral("qise"),  QStringLiteral("xiaoguo"),
        QStringLiteral("sming"), QStringLiteral("danj"),  QStringLiteral("jlsj"),
        QStringLiteral("jlz"),   QStringLiteral("total"), QStringLiteral("price")};
    // The stored and typed maps are copied, changed, and loaded again as a whole.
    QVariantMap baseline = form_.loaded();
    QVariantMap typing = form_.typing();
    const QVariantMap shown = formtyping::shownTexts(header_);
    for (const QString& column : variantColumns) {
        baseline.insert(column, shown.value(column));
        typing.remove(column);
    }
    // Loading starts the form over; the typing kept for the other columns is applied again
    // afterwards.
    form_.load(form_.key(), baseline);
    for (auto it = typing.cbegin(); it != typing.cend(); ++it)
        form_.type(it.key(), it.value());
}

void ProductsPage::variantSaved() {
    // After a variant is saved, its fields are the new baseline; the save stays offered only while
    // other typing remains.
    variantShown();
    emit saveEnabled(form_.hasTyping());
}

int ProductsPage::variantRow(const QString& item) const {
    return int(editor_->variantItems().indexOf(item));
}

double ProductsPage::barcodeCoefficient(const QString& code) const {
    return editor_->barcodeCoefficient(code);
}

void ProductsPage::showPicture(const QString& code) {
    QByteArray bytes;
    try {
        // A failed read of the picture database leaves bytes empty, so the product shows the empty
        // picture.
        bytes = materialpicture::read(*data_, code);
    } catch (const db::Error&) {
        // The product is shown without its picture; the next product tries the connection again.
        say(QStringLiteral("图片数据库打开失败！"));
    }
    QImage picture;
    // Data below MinimumPictureBytes is not decoded; the rest is decoded as JPEG, and a null image
    // means no picture.
    if (bytes.size() >= picturecache::MinimumPictureBytes)
        picture.loadFromData(bytes, "JPEG");
    pictureShown_ = !picture.isNull();
    if (!pictureShown_) {
        // The label's own size, or 200×150 when it has no size yet, holds the white empty picture
        // with its text.
        QPixmap empty(pictureLabel_->width() > 0 ? pictureLabel_->width() : 200,
                      pictureLabel_->height() > 0 ? pictureLabel_->height() : 150);
        empty.fill(Qt::white);
        QPainter painter(&empty);
        painter.drawText(20, 20 + painter.fontMetrics().ascent(), QStringLiteral("没有图片"));
        painter.end();
        pictureLabel_->setPixmap(empty);
        return;
    }
    // Only a decoded picture is cached, under the product's code.
    picturecache::store(code, bytes);
    // Converted to a format QPainter can draw on before the text is painted.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QString firm = settings_ ? settings_->FirmName : QString();
    const QString remark = settings_ ? settings_->PictureLabelText : QString();
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("宋体"));
        font.setBold(true);
        font.setPointSize(24);
        painter.setFont(font);
        // The remark's left edge comes from the firm name's width at 24 points, 20 pixels from the
        // right, at half the height.
        const int firmWidth24 = painter.fontMetrics().horizontalAdvance(firm);
        painter.drawText(picture.width() - firmWidth24 - 20, picture.height() / 2, remark);
        font.setPointSize(18);
        painter.setFont(font);
        // height / 1.142857 is about seven eighths of the height: 800 gives 700.
        painter.drawText(picture.width() - painter.fontMetrics().horizontalAdvance(firm) - 20,
                         int(picture.height() / 1.142857), firm);
    }
    // Scaled to the label's height, or 150 when it has none. The width keeps the aspect: 600×800
    // at 150 gives 112. qMax keeps a zero height from dividing.
    const int height = pictureLabel_->height() > 0 ? pictureLabel_->height() : 150;
    pictureLabel_->setPixmap(QPixmap::fromImage(picture.scaledToHeight(height, Qt::SmoothTransformation)));
    pictureLabel_->setFixedWidth(height * picture.width() / qMax(1, picture.height()));
    shownpicture::remember(pictureLabel_, picture);
}

double ProductsPage::partCostFooter() const {
    return editor_->partCostFooter();
}

double ProductsPage::labourFooter() const {
    return editor_->labourFooter();
}

void ProductsPage::forgetTyping() {
    // The typed fields and a grey picture waiting to be stored are both dropped.
    form_.dropTyping();
    editor_->PendingPicturePath.clear();
    emit saveEnabled(false);
}

void ProductsPage::newProduct() {
    // A new product replaces the one shown: its unsaved typing is saved or dropped first.
    if (unsavedEdits_ && form_.hasTyping() && !leaveShownProduct(QString()))
        return;
    editor_->showNewProduct();
    // Nothing of the product shown before: no variants, no last save.
    editor_->showVariantItems({}, -1);
    editor_->CurrentVariantKey.clear();
    editor_->CurrentVariantMask = 1;
    editor_->showField(QStringLiteral("zhuanse"), QString());
    // Each class and colour box shows its first list entry, if it has any.
    for (QComboBox* box : {classBox_, subclassBox_, platingBox_, paintBox_, effectBox_})
        if (box->count() > 0)
            box->setCurrentIndex(0);
    pictureLabel_->clear();
    pictureShown_ = false;
    // An empty key marks the form as a new product; saveProduct then inserts even when the typed
    // code equals the listed one.
    form_.load(QString(), formtyping::shownTexts(header_));
    emit saveEnabled(false);
}

void ProductsPage::copyAndNew(int subArea) {
    if (!rights().bxie) {
        say(NoRightText);
        return;
    }
    // Process lines cannot be copied, so sub-area 3 is refused with its own message.
    if (subArea == 3) {
        say(QStringLiteral("工序不能复制。"));
        return;
    }
    if (subArea != 1 && subArea != 2 && subArea != 4)
        return;
    // The typed code gets a free copy suffix. A product whose picture is shown gets a grey copy as
    // its pending picture; the copy starts open and is editable with the bxie right.
    newBomName();
    if (pictureShown_)
        greyPicture();
    editor_->showLock(false);
    editor_->ProductEditable = rights().bxie;
}

void ProductsPage::newBomName() {
    // A code whose twenty suffixes are all taken keeps its text, and the user is asked to change
    // it.
    if (const auto code = editor_->products().newBomName(codeEdit_->text().trimmed()))
        codeEdit_->setText(*code);
    else
        say(QStringLiteral("自动命名失败，请适当更改“钻色”的前两位或其它的什么没有重复的编码"));
}

void ProductsPage::greyPicture() {
    // RGB888 holds three bytes per pixel, which the loop indexes as p[0..2].
    QImage image = pictureLabel_->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar* p = line + 3 * x;
            // Weighted grey: the pixel (200, 100, 0) gives 60 + 59 + 0 = 119 in all three
            // channels.
            const auto grey = uchar(std::lround(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]));
            p[0] = p[1] = p[2] = grey;
        }
    }
    pictureLabel_->setPixmap(QPixmap::fromImage(image));
    // One grey copy per user and program, in the user's temporary folder.
    const QString path =
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
            .filePath(QStringLiteral("omrane-grey-%1.jpg").arg(QCoreApplication::applicationPid()));
    // The path becomes the pending picture only when the JPEG was written, at quality 55.
    if (image.save(path, "JPEG", 55))
        editor_->PendingPicturePath = path;
}

void ProductsPage::saveCommand() {
    // ProductEditable is false for a locked product or without the write right.
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    if (!productGuards(OtherUsersProductText))
        return;
    const db::Dataset& list = editor_->productList();
    // A product of the list that shows a creator other than the listed row's belongs to someone
    // else and is refused.
    if (codeEdit_->text().trimmed() == listCode() && list.currentRow() >= 0 &&
        creatorEdit_->text().trimmed() !=
            list.value(list.currentRow(), QStringLiteral("jlz")).toString().trimmed()) {
        say(QStringLiteral("您不能修改别人的产品资料。"));
        return;
    }
    // A mistyped number stops the save before the costs are worked out from it.
    header_.read();
    // ShowProductCosts is an optional callback that works the costs out from the header before
    // they are saved.
    if (ShowProductCosts)
        ShowProductCosts();
    saveProduct();
}

void ProductsPage::addMissingLookups() {
    const std::pair<QComboBox*, const char*> lists[] = {{classBox_, "bdlei"},
                                                        {subclassBox_, "bomzilei"},
                                                        {platingBox_, "bduse"},
                                                        {paintBox_, "bqise"},
                                                        {effectBox_, "bzse"}};
    for (auto [box, name] : lists) {
        const QString text = box->currentText();
        // Empty texts and texts already in the list are skipped.
        if (text.isEmpty() || box->findText(text, Qt::MatchExactly) >= 0)
            continue;
        // Into the loaded list too: the page refills its boxes from it each time it is shown.
        if (settings_)
            settings_->addListEntry(QString::fromLatin1(name), text);
        else
            SettingsStore(data_->IBTransaction1).addListText(QString::fromLatin1(name), text);
        // The box gets the text too, so the next check of the same save finds it.
        box->addItem(text);
    }
}

void ProductsPage::saveProduct() {
    const QString code = codeEdit_->text().trimmed();
    // Checked before the defaults and lookups, so an empty code writes nothing.
    if (code.isEmpty()) {
        ui::error(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return;
    }
    const std::pair<QComboBox*, QString> defaults[] = {{platingBox_, QStringLiteral("无电镀")},
                                                       {paintBox_, QStringLiteral("无漆")},
                                                       {effectBox_, QStringLiteral("默认效果")}};
    // Empty colours get their default names, so the variant key is never empty.
    for (auto [box, text] : defaults)
        if (box->currentText().isEmpty())
            box->setCurrentText(text);
    // Read before anything is written: a field that holds no number stops the save.
    const QVariantMap values = header_.read();
    // New classes and colours reach the lookup lists before the product is written.
    addMissingLookups();

    ProductRecord product;
    product.cpbh = code;
    product.mingc = nameEdit_->text();
    product.lbie = lockEdit_->text();
    product.danj = values.value("danj").toDouble();
    product.sming = remarkEdit_->text();
    product.ddf = values.value("ddf").toDouble();
    product.rgf = values.value("rgf").toDouble();
    product.qtf = values.value("qtf").toDouble();
    product.qtft = values.value("qtft").toDouble();
    // The net cost comes from the editor's own calculation, not from the total field.
    product.zong = editor_->ProductNetCost;
    product.jlsj = QDate::currentDate();
    product.jlz = creatorEdit_->text();
    product.dalei = classBox_->currentText();
    product.zhilei = subclassBox_->currentText();
    product.duse = platingBox_->currentText();
    product.qise = paintBox_->currentText();
    product.xiaoguo = effectBox_->currentText();
    // The save's time, stamped by the insert or update itself.
    const QDateTime now = QDateTime::currentDateTime();
    product.zhuanse = ProductStore::dosDateTime(now);

    // A product typed after 新建 is added even under the code of the product the list shows: a
    // code that is taken is refused instead of writing over that product.
    const bool inserted = code != listCode() || (form_.isLoaded() && form_.key().isEmpty());
    if (inserted) {
        editor_->CurrentProductId = editor_->products().insertProduct(product);
    } else {
        // A product stored as locked is refused before any variant or product write.
        if (editor_->products().isLocked(code))
            throw picture::RequestRefused(QStringLiteral("该资料已存在并被锁定，无法修改，请核对后重试。"));
        // The variant key is the three colours, in the order the variant items join them.
        const QStringList key{product.duse, product.qise, product.xiaoguo};
        const int variantIndex = editor_->variantIndex();
        // With an unchanged key on a non-base variant, only that variant's row is updated, not the
        // product row.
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
            // Cancel writes nothing.
            if (answer == ui::Button::Cancel)
                return;
            if (answer == ui::Button::Yes && variantIndex > 0) {
                if (UpdateVariant)
                    UpdateVariant();
                return;
            }
            // "No" adds the key as a new variant unless it is already listed; a listed non-base
            // key updates that variant. A key equal to the base's item, or "Yes" on the base,
            // falls through to the product update.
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
        // Labour, making fee and net cost follow the lines: worked out from the lines stored when
        // the save writes, not from the grids, which may show lines changed elsewhere since.
        ProductStore::FollowLines followLines;
        // Without ShowProductCosts, followLines stays empty and the stored costs are those the
        // page worked out.
        if (ShowProductCosts)
            followLines = [costs = editor_->calculator(), added = float(product.qtft),
                           typedTotal = editor_->field(QStringLiteral("total")).trimmed().toFloat()](
                              ProductRecord& p, float labour, float parts) {
                try {
                    const CostCalculator::Costs worked = costs.productCosts(labour, parts, added, typedTotal);
                    // Rounded to cents: labour 7.456 is stored as 7.46, and so is a manufacturing
                    // fee of that size. The net cost is stored as worked out.
                    p.rgf = std::round(double(labour) * 100) / 100;
                    p.qtf = std::round(double(worked.manufacturingFee) * 100) / 100;
                    p.zong = worked.netCost;
                } catch (const std::exception&) {
                    // A formula that cannot be evaluated leaves the costs as the page showed them
                    // (the page has said so).
                }
            };
        try {
            // LoadedProduct holds the compared columns as loaded, so a product saved elsewhere
            // since then is refused as a conflict.
            editor_->products().updateProduct(code, product, editor_->LoadedProduct, followLines);
        } catch (const db::RecordConflict& conflict) {
            // answerConflict may read the product again; the return skips the lines and the
            // picture for a save that wrote nothing.
            answerConflict(conflict, code);
            return;
        }
    }

    // After an insert with both line grids still open, bomfushufuzhi gets those datasets with the
    // new id and code. The grids are then closed and opened again for the new product.
    if (inserted && editor_->partLines().isOpen() && editor_->processLines().isOpen()) {
        editor_->lines().bomfushufuzhi(editor_->partLines(), editor_->processLines(),
                                       editor_->CurrentProductId, code);
        editor_->closeLines();
    }
    if (inserted)
        editor_->openLines();
    QString& picturePath = editor_->PendingPicturePath;
    // The pending picture is stored only after the row exists. Its refusals are said, not thrown,
    // and the path is cleared either way.
    if (!picturePath.isEmpty()) {
        try {
            if (!editor_->products().storePicture(code, picturePath))
                say(QStringLiteral("图片文件无法读取，图片没有保存：") + picturePath);
        } catch (const RequestRefused& refused) {
            say(refused.message());
        } catch (const db::RecordConflict& conflict) {
            say(conflict.message() + QStringLiteral("图片没有保存。"));
        }
        picturePath.clear();
    }
    // Cleared before showCurrentProduct, so the saved typing is dropped rather than kept over the
    // stored row.
    unsavedEdits_ = false;
    reopenListAt(code);
    // The saved product is shown as stored, its picture too, at once rather than after the pause
    // of a scroll; a new product has only its base variant, whichever the page showed before.
    showCurrentProduct();
    // Set after showCurrentProduct, which shows the stored stamp, so the label shows this save's
    // time.
    editor_->showField(QStringLiteral("zhuanse"),
                       QStringLiteral("更新：") + displayformat::formatDateTime(now));
    emit saveEnabled(false);
}

void ProductsPage::renameProduct() {
    if (!editor_->ProductEditable) {
        say(NoRightOrLockedText);
        return;
    }
    if (!productGuards(QStringLiteral("您不能修改其他人创建的产品资料，权限不够")))
        return;
    const QString newCode = codeEdit_->text().trimmed();
    const QString oldCode = listCode();
    ui::WaitCursor wait;
    // rename changes the product listed under oldCode into the code typed in the header.
    switch (editor_->products().rename(oldCode, newCode)) {
    case ProductStore::RenameResult::Renamed: {
        // The form holds the product under its new code, which is no typing any more.
        QVariantMap stored = form_.loaded();
        QVariantMap typing = form_.typing();
        stored.insert(QStringLiteral("cpbh"), newCode);
        typing.remove(QStringLiteral("cpbh"));
        form_.load(newCode, stored);
        for (auto it = typing.cbegin(); it != typing.cend(); ++it)
            form_.type(it.key(), it.value());
        reopenListAt(newCode);
        say(QStringLiteral("修改成功！"));
        return;
    }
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

void ProductsPage::toggleLock() {
    const picture::UserRights r = rights();
    // A lock change needs both the write right and the zkan right.
    if (!r.bxie || !r.zkan) {
        say(QStringLiteral("您不能更改此资料的状态。锁定解锁需辅助权限和写权限"));
        return;
    }
    const QString code = codeEdit_->text().trimmed();
    // Any text other than Locked counts as open, so a double click asks for the other state.
    const bool lock = lockEdit_->text() != ProductStore::Locked;
    try {
        editor_->products().setLocked(code, lock);
    } catch (const db::RecordConflict& conflict) {
        answerConflict(conflict, code);
        return;
    } catch (const LockChanged& changed) {
        answerLockChanged(changed, code);
        return;
    }
    // The page's own change: a later save does not take it for another workstation's.
    showStoredLock(lock);
    reopenListAt(code);
}

void ProductsPage::showStoredLock(bool locked) {
    // LoadedProduct gets the new lock only when a product is loaded; an empty record compares
    // nothing.
    if (!editor_->LoadedProduct.isEmpty())
        editor_->LoadedProduct.setValue(QStringLiteral("lbie"),
                                        locked ? ProductStore::Locked : ProductStore::Open);
    editor_->showLock(locked);
    // A locked product is not editable, whatever the user's rights.
    editor_->ProductEditable = !locked && rights().bxie;
}

void ProductsPage::answerConflict(const db::RecordConflict& conflict, const QString& code,
                                  userprompts::ConflictCommand command) {
    userprompts::BoxPrompts prompts;
    // The product is read again only when answerRecordConflict returns true.
    if (!userprompts::answerRecordConflict(prompts, conflict, {}, command))
        return;
    rereadProduct(code);
}

void ProductsPage::answerLockChanged(const LockChanged& changed, const QString& code) {
    say(changed.message());
    // The shown lock changes only when the refused product is the one shown.
    if (code == editor_->shownCode())
        showStoredLock(changed.locked());
    reopenListAt(code);
}

void ProductsPage::rereadProduct(const QString& code, const QString& variant) {
    // Clearing the flag makes showCurrentProduct drop the typing and show the stored row.
    unsavedEdits_ = false;
    editor_->reopenProductListAt(code);
    showCurrentProduct();
    // The base variant is row 0 and is shown anyway, so only a later row is chosen again.
    if (const int row = variant.isEmpty() ? -1 : variantRow(variant); row > 0)
        variantList_->setCurrentRow(row);
}

void ProductsPage::reopenListAt(const QString& code) {
    editor_->reopenProductListAt(code);
    const db::Dataset& list = editor_->productList();
    // When the reopened list's row is another product than the page holds (its id differs from
    // CurrentProductId), that product is shown.
    if (list.isOpen() && list.currentRow() >= 0 && list.fieldIndex(QStringLiteral("id")) >= 0 &&
        list.field(QStringLiteral("id")).toInt() != editor_->CurrentProductId)
        showCurrentProduct();
}

void ProductsPage::afterLineChange(bool allVariants) {
    // The lines are read again and, through the optional callback, every variant's cost is worked
    // out again.
    editor_->openLines();
    if (RecalcProductCost)
        RecalcProductCost(allVariants);
    showListedCosts();
}

void ProductsPage::showListedCosts() {
    if (editor_->isAttached() && editor_->productList().isOpen())
        editor_->reopenProductListAt(editor_->shownCode());
}

bool ProductsPage::saveShownFirst(const QString& code) {
    // A code equal to the listed one is a stored product; lines can be added to it at once.
    if (code == listCode())
        return true;
    if (!ui::askYesNo(SaveFirstText, {}, ui::Icon::Question, this))
        return false;
    // Saves the header as typed and shows the stored product, so CurrentProductId belongs to it
    // before a line refers to it.
    saveProduct();
    showCurrentProduct();
    return true;
}

void ProductsPage::addPartLine() {
    if (!lineGuards(OtherUsersProductText))
        return;
    const QString code = codeEdit_->text().trimmed();
    if (code.isEmpty()) {
        say(QStringLiteral("产品编号不能为空！"));
        return;
    }
    const QString part = partCodeEdit_->text().trimmed();
    if (part.isEmpty()) {
        say(QStringLiteral("请先输入配件编号！"));
        partCodeEdit_->setFocus();
        return;
    }
    // Checked before the save question, so a refused value stores nothing.
    if (const std::optional<QString> refusal = lineRefusal(
            PartLinesTable, {{"shaol", partLossEdit_->text(), QStringLiteral("损耗率")},
                             {"shul", partQuantityEdit_->text(), QStringLiteral("单件用量")},
                             {"llgxu", drawingProcessEdit_->text(), QStringLiteral("领料工序")},
                             {"guige", partSpecificationEdit_->text(), QStringLiteral("规格")}})) {
        say(*refusal);
        return;
    }
    if (!saveShownFirst(code))
        return;
    // Disabled while the line is written, so a second click cannot add it twice.
    addPartButton_->setEnabled(false);
    BomLineStore::PartLine line;
    line.productId = editor_->CurrentProductId;
    line.productCode = code;
    line.partCode = part;
    // An empty loss leaves the line's own loss value. toInt turns text that is no whole number
    // into 0.
    if (!partLossEdit_->text().trimmed().isEmpty())
        line.lossPercent = partLossEdit_->text().trimmed().toInt();
    line.quantity = partQuantityEdit_->text().trimmed().toInt();
    line.drawingProcess = drawingProcessEdit_->text();
    line.specification = partSpecificationEdit_->text();
    // A shared line counts for all variants; any other line counts only for the current variant's
    // mask.
    line.mask = partSharedBox_->isChecked() ? BomLineStore::AllVariants : editor_->CurrentVariantMask;
    bool added = false;
    try {
        added = editor_->lines().addPartLine(line);
    } catch (const db::RecordConflict& conflict) {
        addPartButton_->setEnabled(true);
        answerConflict(conflict, code);
        return;
    } catch (const LockChanged& changed) {
        addPartButton_->setEnabled(true);
        answerLockChanged(changed, code);
        return;
    }
    addPartButton_->setEnabled(true);
    // addPartLine returns false when the part code is unknown.
    if (!added) {
        say(QStringLiteral("该配件编号不存在！"));
        return;
    }
    afterLineChange(true);
    reopenListAt(code);
    partCodeEdit_->clear();
}

void ProductsPage::addProcessLine() {
    if (!lineGuards(OtherUsersProductText))
        return;
    const QString code = codeEdit_->text().trimmed();
    // toInt gives 0 for empty text or text that is no whole number, so both are refused with the
    // empty code.
    const int minutes = processMinutesEdit_->text().trimmed().toInt();
    if (code.isEmpty() || minutes == 0) {
        say(QStringLiteral("产品编号不能是空！或者工时不能为零！"));
        codeEdit_->setFocus();
        return;
    }
    if (const std::optional<QString> refusal =
            lineRefusal(ProcessLinesTable,
                        {{"gymc", processNameBox_->currentText().trimmed(), QStringLiteral("工序名称")},
                         {"gyzy", processNoteEdit_->text(), QStringLiteral("注意事项")},
                         {"gxsj", processMinutesEdit_->text(), QStringLiteral("工时")},
                         {"gongjia", piecePriceEdit_->text(), QStringLiteral("工价")}})) {
        say(*refusal);
        return;
    }
    if (!saveShownFirst(code))
        return;
    const BomLineStore::ProcessLine line{editor_->CurrentProductId,
                                         code,
                                         processNameBox_->currentText().trimmed(),
                                         processNoteEdit_->text(),
                                         minutes,
                                         piecePriceEdit_->text().trimmed().toDouble(),
                                         processSharedBox_->isChecked() ? BomLineStore::AllVariants
                                                                        : editor_->CurrentVariantMask};
    addProcessButton_->setEnabled(false);
    // A process line of the same name on this product gives its id; 0 means there is none.
    const int existing = editor_->lines().processLineNamed(editor_->CurrentProductId, line.name);
    // The line as the user knew it when answering: as listed, or as stored when the list does not
    // show it.
    db::LoadedRecord shown;
    if (existing != 0) {
        const db::Dataset& listed = editor_->processLines();
        // The loop stops at the first listed row with that line id.
        for (int row = 0; listed.isOpen() && row < listed.rowCount() && shown.isEmpty(); ++row)
            if (listed.value(row, QStringLiteral("lineid")).toInt() == existing)
                shown = BomLineStore::shownLine(listed, row, false);
        // A line the grid does not list is taken as stored.
        if (shown.isEmpty())
            shown = editor_->lines().storedLine(false, existing);
    }
    try {
        // "Yes" adds the process again; "No" overwrites the existing line, compared with the line
        // as the user knew it.
        if (existing != 0 &&
            !ui::askYesNo(QStringLiteral("该工艺已经存在，如果是再次添加请选择'yes',更改内容请选择'no'。"),
                          {}, ui::Icon::Question, this))
            editor_->lines().updateProcessLine(existing, line, shown);
        else
            editor_->lines().addProcessLine(line);
    } catch (const db::RecordConflict& conflict) {
        addProcessButton_->setEnabled(true);
        answerConflict(conflict, code);
        return;
    } catch (const LockChanged& changed) {
        addProcessButton_->setEnabled(true);
        answerLockChanged(changed, code);
        return;
    }
    addProcessButton_->setEnabled(true);
    afterLineChange(true);
    reopenListAt(code);
}

void ProductsPage::placeStrategyBox() {
    strategyBox_->hide();
    const QModelIndex index = partLinesGrid_->currentIndex();
    const grid::DataGridColumn* column = index.isValid() ? partLinesGrid_->column(index.column()) : nullptr;
    // Only the strategy column (CEL) gets the box.
    if (!column || column->fieldName().toUpper() != QStringLiteral("CEL"))
        return;
    const QRect cell = partLinesGrid_->visualRect(index);
    // The column is narrower than a strategy's name and its arrow: the box reaches over the next
    // column rather than cut the name.
    const QSize size(std::max(cell.width(), strategyBox_->sizeHint().width()), cell.height());
    strategyBox_->setGeometry(QRect(partLinesGrid_->viewport()->mapTo(this, cell.topLeft()), size));
    strategyBox_->setCurrentText(index.data().toString().trimmed());
    strategyBox_->show();
    strategyBox_->raise();
    strategyBox_->setFocus();
}

bool ProductsPage::commitLineEdit(int subArea, const QString& fieldName, const QString& text,
                                  const QVariant& shownValue) {
    if (!lineGuards(OtherUsersProductText))
        return false;
    const QString field = fieldName.toUpper();
    // 0 means the grid has no current line, so nothing is written and the cell is put back.
    const int lineId = editor_->currentLineId(subArea);
    if (lineId == 0)
        return false;
    // What the cell showed before the typing: the edit is refused when the line holds another value
    // by now.
    QVariant shown = shownValue;
    // An invalid old value comes from the current row of the dataset instead.
    if (!shown.isValid()) {
        db::Dataset& shownLines = editor_->linesOf(subArea);
        shown = shownLines.value(shownLines.currentRow(), field);
    }
    // A number its column cannot hold, or a text too long, is refused before the question; a text
    // that is no number keeps its own message below.
    const grid::DataGridColumn* gridColumn =
        (subArea == 2 ? partLinesGrid_ : processLinesGrid_)->columnByField(fieldName);
    // The description, and texts that parse as numbers, are checked against the column's rules.
    // Text that is no number fails the conversions below instead.
    if (field == "MSXX" || fieldnumbers::parseNumber(text))
        if (const std::optional<QString> refusal =
                lineRefusal(subArea == 2 ? PartLinesTable : ProcessLinesTable,
                            {{qPrintable(field.toLower()), field == "MSXX" ? text : text.trimmed(),
                              gridColumn ? gridColumn->title() : fieldName}})) {
            say(*refusal);
            return false;
        }
    // Anything but Yes puts the cell's old value back.
    if (ui::question(QStringLiteral("您真的要修改这数据？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return false;
    bool ok = true;
    const QString typed = text.trimmed();
    try {
        // Quantity and loss take whole numbers; unit price and piece price take decimals; the
        // description is written untrimmed.
        if (subArea == 2 && (field == "SHUL" || field == "SHAOL")) {
            const int number = typed.toInt(&ok);
            if (ok)
                field == "SHUL" ? editor_->lines().setQuantity(lineId, number, shown)
                                : editor_->lines().setLoss(lineId, number, shown);
        } else if (subArea == 2 && field == "DANJIA") {
            const double number = typed.toDouble(&ok);
            if (ok)
                editor_->lines().setUnitPrice(lineId, number, shown);
        } else if (subArea == 2 && field == "MSXX") {
            editor_->lines().setDescription(lineId, text, shown);
        } else if (subArea == 3 && field == "GONGJIA") {
            const double number = typed.toDouble(&ok);
            if (ok)
                editor_->lines().setProcessPrice(lineId, number, shown);
        } else {
            return false;
        }
    } catch (const db::RecordConflict& conflict) {
        answerConflict(conflict, codeEdit_->text().trimmed());
        // The lines were read again as stored: no cell is to be put back over them (the row may
        // now be another line).
        editor_->openLines();
        // Returning true keeps the caller from writing the old value over lines that were just
        // read again.
        return true;
    }
    if (!ok) {
        say(NotANumberText);
        return false;
    }
    db::Dataset& lines = editor_->linesOf(subArea);
    // The lines are read again, and the cursor goes back to the edited line by its id.
    lines.refresh();
    lines.locate(QStringLiteral("lineid"), lineId);
    // A line may count for several variants (a shared line edited from the base): each of them
    // gets its cost again, not only the one shown.
    if (field != "MSXX" && RecalcProductCost) {
        RecalcProductCost(true);
        showListedCosts();
    }
    return true;
}

void ProductsPage::chooseStrategy(const QString& strategy) {
    if (!lineGuards(OtherUsersProductText))
        return;
    const int lineId = editor_->currentLineId(2);
    if (lineId == 0)
        return;
    if (ui::question(QStringLiteral("真的要修改价格策略吗？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return;
    // The line's strategy and price as the grid shows them: a strategy is applied only to them.
    db::Dataset& shownLines = editor_->partLines();
    // Only the strategy and price are compared, so a change elsewhere in the line does not refuse
    // the strategy.
    const db::LoadedRecord shown = BomLineStore::shownLine(shownLines, shownLines.currentRow(), true)
                                       .only({QStringLiteral("cel"), QStringLiteral("danjia")});
    BomLineStore::StrategyResult result;
    try {
        result = editor_->lines().applyStrategy(lineId, strategy, shown, QDateTime::currentDateTime());
    } catch (const db::RecordConflict& conflict) {
        answerConflict(conflict, codeEdit_->text().trimmed());
        editor_->openLines();
        return;
    }
    switch (result) {
    case BomLineStore::StrategyResult::NoPartMaster:
        say(QStringLiteral("该配件没有相应的物料主档，库存单位转换失败。请先建立档案。"));
        return;
    case BomLineStore::StrategyResult::NoConversion:
        say(QStringLiteral("该配件的库存单位换算数为零，无法换算价格。请先在物料主档中填写换算数。"));
        return;
    case BomLineStore::StrategyResult::NoPrice:
        ui::error(QStringLiteral("仓库无此货物或者价格无效，获取价格失败。"), {}, this);
        return;
    // Unchanged writes nothing, so there is nothing to refresh.
    case BomLineStore::StrategyResult::Unchanged:
        return;
    case BomLineStore::StrategyResult::FixedPriceKept:
    case BomLineStore::StrategyResult::Applied:
        break;
    }
    // FixedPriceKept and Applied both changed the line; it is read again and located by its id.
    editor_->partLines().refresh();
    editor_->partLines().locate(QStringLiteral("lineid"), lineId);
    // The new line cost moves the product's costs: shown and stored for every variant the line
    // counts for.
    if (RecalcProductCost) {
        RecalcProductCost(true);
        showListedCosts();
    } else
        totalCostEdit_->setText(twoDecimals(
            platingFeeEdit_->text().toDouble() + labourFeeEdit_->text().toDouble() +
            makingFeeEdit_->text().toDouble() + addedValueEdit_->text().toDouble() + partCostFooter()));
}

void ProductsPage::hintStockPrice(int kind) {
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
    // kind runs from 1 to 5 and picks labels[kind - 1]. Kinds 4 and 5, the earliest and newest
    // receipt prices, also name the receipt date.
    static const QString labels[] = {QStringLiteral(" 在库加权平均价格为："),
                                     QStringLiteral(" 在库最高价格为："), QStringLiteral(" 在库最低价格为："),
                                     QStringLiteral(" 最早入库价格为："),
                                     QStringLiteral(" 最新入库价格为：")};
    const db::Dataset& lines = editor_->partLines();
    // The part's own line cost and the stock price are printed to four decimals, on lines split by
    // '\r'.
    QString text = QStringLiteral("配件：") + lines.fieldText(QStringLiteral("pjbh")).trimmed() +
                   QStringLiteral(" 的原价为：") + QString::number(price.lineCost, 'f', 4) +
                   QStringLiteral("元") + '\r' + labels[kind - 1] + QString::number(price.price, 'f', 4) +
                   QStringLiteral("元") + '\r';
    if (kind >= 4)
        text += QStringLiteral(" 入库时间：") + displayformat::formatDate(price.receiptDate);
    say(text);
}

void ProductsPage::explainDelete() {
    say(QStringLiteral("真的要删除吗？请您按住ctrl键，然后双击鼠标左键，就可以删除了。"));
}

void ProductsPage::explainPictureZoom() {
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
    const QString code = codeEdit_->text().trimmed();
    // Sub-areas 2 and 3 delete the current part or process line. Sub-areas 1 and 4 delete the
    // product on its base variant, or the shown variant.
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
        // The line as the grid shows it, so a line changed elsewhere since then is refused.
        const db::LoadedRecord shownLine = BomLineStore::shownLine(lines, lines.currentRow(), subArea == 2);
        try {
            subArea == 2 ? editor_->lines().deletePartLine(lineId, shownLine)
                         : editor_->lines().deleteProcessLine(lineId, shownLine);
        } catch (const db::RecordConflict& conflict) {
            answerConflict(conflict, code, userprompts::ConflictCommand::Delete);
        } catch (const LockChanged& changed) {
            answerLockChanged(changed, code);
        }
        // Reached after a refusal too: the lines are read again either way.
        afterLineChange(true);
    } else if (subArea == 1 || subArea == 4) {
        // Index 0 or below is the base variant, whose deletion removes the whole product.
        if (editor_->variantIndex() <= 0) {
            const db::Dataset& list = editor_->productList();
            if (!list.isOpen() || list.currentRow() < 0)
                return;
            const QString shown = list.fieldText("cpbh").trimmed() + ' ' + list.fieldText("mingc").trimmed();
            if (!ask(QStringLiteral("注意：必须至少保留一份产品资料在数据库里，否则会导致程序出错。是否删除当"
                                    "前产品资料？ ") +
                     shown))
                return;
            try {
                editor_->products().deleteProduct(listCode(),
                                                  ProductStore::shownRow(list, list.currentRow()));
                // The product is gone: nothing typed into it is kept.
                form_.clear();
                emit saveEnabled(false);
            } catch (const db::RecordConflict& conflict) {
                answerConflict(conflict, listCode(), userprompts::ConflictCommand::Delete);
            } catch (const LockChanged& changed) {
                // A lock found set returns here, before the list is read again.
                answerLockChanged(changed, listCode());
                return;
            }
            // Reads the list again and shows its current row, or the product still there after a
            // refusal.
            ActivateProductsPage();
            showCurrentProduct();
            // The last product gone: the form is emptied rather than left showing it and its lines.
            if (editor_->productList().rowCount() == 0) {
                newProduct();
                return;
            }
        } else {
            if (ui::question(QStringLiteral("是否删除该颜色效果资料？"), QStringLiteral("提示"),
                             ui::Buttons::YesNo, ui::Icon::Warning, this) != ui::Button::Yes)
                return;
            QStringList items = editor_->variantItems();
            const int index = editor_->variantIndex();
            // The variant the page shows, as it was loaded.
            try {
                editor_->variants().deleteVariant(editor_->CurrentProductId, editor_->shownCode(),
                                                  editor_->CurrentVariantKey, editor_->LoadedVariant);
            } catch (const db::RecordConflict& conflict) {
                // Changed or deleted on another workstation since it was shown: nothing was deleted.
                userprompts::BoxPrompts prompts;
                // The product is read again when the prompt asks for it, or when the variant is
                // gone already.
                if (userprompts::answerRecordConflict(prompts, conflict, {},
                                                      userprompts::ConflictCommand::Delete) ||
                    conflict.kind() == db::RecordConflict::Kind::Deleted)
                    rereadProduct(editor_->shownCode());
                return;
            }
            // The deleted variant's item is removed, and the base variant is shown.
            items.removeAt(index);
            editor_->showVariantItems(items, 0);
            showCurrentProduct();
        }
    } else {
        return;
    }
    // Reached only by a line deletion or a product deletion that did not return early.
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
    const QString code = codeEdit_->text().trimmed();
    switch (subArea) {
    // Sub-area 1 has no delete-all.
    case 1:
        say(QStringLiteral("无效的区域！"));
        return;
    case 2:
        if (!askTwice(QStringLiteral("您打算删除这些配件吗？该操作是不可逆转的，请慎重选择")))
            return;
        if (!deleteAllLines(true, code))
            return;
        // The emptied grid is closed, not read again.
        editor_->partLines().close();
        say(QStringLiteral("您的操作被成功执行了。"));
        return;
    case 3:
        if (!askTwice(QStringLiteral("您要删除这些工艺吗？该操作是不可逆转的，请慎重选择")))
            return;
        if (!deleteAllLines(false, code))
            return;
        editor_->processLines().close();
        say(QStringLiteral("执行成功！"));
        return;
    case 4: {
        const db::Dataset& list = editor_->productList();
        if (!list.isOpen())
            return;
        // Deleting every listed product deletes other users' products too: that needs the same
        // right as deleting one of them.
        // Each product as listed: one changed, locked or deleted elsewhere since stays, named.
        std::vector<std::pair<QString, db::LoadedRecord>> products;
        for (int row = 0; row < list.rowCount(); ++row) {
            // One foreign product without the zkan right refuses the whole command before anything
            // is asked or deleted.
            if (list.value(row, "jlz").toString().trimmed() != loginName() && !rights().zkan) {
                say(QStringLiteral("您不能修改别人的产品资料，权限不够。"));
                return;
            }
            products.emplace_back(list.value(row, "cpbh").toString().trimmed(),
                                  ProductStore::shownRow(list, row));
        }
        if (!askTwice(QStringLiteral("您要删除全部bom？该操作是不可逆转的，请慎重选择")))
            return;
        // One product after the other, each in a unit of work of its own: a long list shows its
        // progress.
        ui::Progress progress(QStringLiteral("删除全部bom"), QStringLiteral("已删除%1个，共%2个"),
                              int(products.size()), this);
        QStringList kept;
        // Each product is deleted in its own unit. A refusal keeps that product, adds its message
        // and goes on to the next.
        for (const auto& [product, shown] : products) {
            try {
                editor_->products().deleteProduct(product, shown);
            } catch (const db::RecordConflict& conflict) {
                kept << conflict.message();
            } catch (const LockChanged& changed) {
                kept << changed.message();
            }
            progress.setValue(progress.value() + 1);
        }
        // The list and lines are closed rather than read again after the bulk delete.
        editor_->productList().close();
        editor_->closeLines();
        if (kept.isEmpty())
            say(QStringLiteral("只见一招“秋风扫落叶”，犹如摧枯拉朽般的把bom给清理了。"));
        else
            say(QStringLiteral("以下产品没有删除，其余已删除：\n") + kept.join('\n'));
        return;
    }
    default:
        return;
    }
}

bool ProductsPage::deleteAllLines(bool partLines, const QString& code) {
    // Nothing listed (a product not saved yet): nothing to delete.
    if (!editor_->linesOf(partLines ? 2 : 3).isOpen())
        return true;
    try {
        // The current variant's mask limits the deletion to the lines counting for that variant,
        // as listed in the grid.
        partLines
            ? editor_->lines().deleteAllPartLines(code, editor_->partLines(), editor_->CurrentVariantMask)
            : editor_->lines().deleteAllProcessLines(code, editor_->processLines(),
                                                     editor_->CurrentVariantMask);
    } catch (const db::RecordConflict& conflict) {
        answerConflict(conflict, code, userprompts::ConflictCommand::Delete);
        // After a conflict the lines are read again as stored, and the caller keeps its grid open.
        editor_->openLines();
        return false;
    } catch (const LockChanged& changed) {
        answerLockChanged(changed, code);
        return false;
    }
    afterLineChange(true);
    return true;
}

void ProductsPage::classChanged() {
    emit saveEnabled(true);
}

void ProductsPage::colourChanged() {
    emit saveEnabled(true);
    // ColoursChanged records that a colour of the variant key was picked or typed.
    ColoursChanged = true;
}

void ProductsPage::showTemplatesHint() {
    for (QComboBox* box : {platingBox_, paintBox_, effectBox_}) {
        box->hide();
        if (QWidget* caption = captionOf(headerBox_, box))
            caption->hide();
    }
    // The hint covers the colour rows within the left half, so the header keeps its columns.
    const int halfWidth = codeEdit_->geometry().right() - templatesLabel_->geometry().left();
    templatesLabel_->setFixedWidth(halfWidth > TemplatesLabelWidth ? qMin(TemplatesLabelWidthShown, halfWidth)
                                                                   : TemplatesLabelWidthShown);
    templatesLabel_->setAutoFillBackground(true);
    QPalette palette = templatesLabel_->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    templatesLabel_->setPalette(palette);
    // Filled once per shown product: the display of a product resets it.
    if (!templatesHintFilled_ && templatesHint && data_) {
        templatesHintFilled_ = true;
        templatesHintText_ = templatesHint(codeEdit_->text().trimmed());
    }
    if (templatesHintFilled_)
        templatesLabel_->setText(templatesHintText_);
}

void ProductsPage::hideTemplatesHint() {
    // The narrow label holds its caption again, not the start of the hint.
    templatesLabel_->setText(QStringLiteral("模板…"));
    // Narrowed back, so the label covers only its caption and the colour rows show again beside
    // it.
    templatesLabel_->setFixedWidth(TemplatesLabelWidth);
    templatesLabel_->setAutoFillBackground(false);
    templatesLabel_->setPalette(QPalette());
    for (QComboBox* box : {platingBox_, paintBox_, effectBox_}) {
        box->show();
        if (QWidget* caption = captionOf(headerBox_, box))
            caption->show();
    }
}

void ProductsPage::setProductListHint(const QString& hint) {
    productListGrid_->setToolTip(hint);
}

} // namespace picture

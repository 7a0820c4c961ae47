#include "suppliers/SuppliersPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Launcher.h"
#include "WaitCursor.h"
#include "app/CatalogueDataModule.h"
#include "app/ErrorHandler.h"
#include "app/NoticeBox.h"
#include "commands/CommandRouter.h"
#include "suppliers/ShortageStore.h"
#include "suppliers/SupplierStore.h"

namespace picture {

namespace {

const QString NoRightText = QStringLiteral("您没有此权限！该操作被取消。");

} // namespace

SuppliersPage::SuppliersPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet6");
    const auto edit = [this](const char* name) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name));
        return line;
    };
    Edit89 = edit("Edit89");
    Edit90 = edit("Edit90");
    Edit91 = edit("Edit91");
    Edit93 = edit("Edit93");
    Edit94 = edit("Edit94");
    Edit95 = edit("Edit95");
    Edit96 = edit("Edit96");
    Edit97 = edit("Edit97");
    Edit98 = edit("Edit98");
    Edit99 = edit("Edit99");
    Edit100 = edit("Edit100");
    Edit101 = edit("Edit101");
    Edit102 = edit("Edit102");
    Edit103 = edit("Edit103");
    Edit104 = edit("Edit104");
    Edit108 = edit("Edit108");
    edit92 = new QComboBox(this);
    edit92->setObjectName("edit92");
    edit92->setEditable(true);
    edit92->setInsertPolicy(QComboBox::NoInsert);
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker2->setCalendarPopup(true);
    Label109 = new QLabel(QStringLiteral("电邮："), this);
    Label112 = new QLabel(QStringLiteral("web地址："), this);
    DBGridEh15 = new grid::DataGrid(this);
    DBGridEh15->setObjectName("DBGridEh15");
    DBGridEh15->setToolTip(QStringLiteral("全部的供应商"));
    const std::pair<const char*, const char*> columns[] = {
        {"gysbn", "供应商编号"}, {"gysxm", "供应商姓名"}, {"gysgsm", "供应商公司名"},
        {"gydhw", "供应的货物"}, {"tela", "第一电话"},    {"telb", "第二电话"},
        {"fax", "传真"},         {"ljjy", "累计交易"},    {"wfk", "未付款"},
        {"cgy", "采购员"},       {"beiz", "备注"}};
    for (const auto& [field, title] : columns)
        DBGridEh15->addColumn(QLatin1String(field), QString::fromUtf8(title), 90);

    DBGridEh13 = new grid::DataGrid(this);
    DBGridEh13->setObjectName("DBGridEh13");
    const std::pair<const char*, const char*> shortageColumns[] = {{"ljbh", "配件编号"},
                                                                   {"ljmc", "配件名称"},
                                                                   {"qlsl", "欠料数量"},
                                                                   {"djrq", "登记日期"},
                                                                   {"bz", "备注"}};
    for (const auto& [field, title] : shortageColumns)
        DBGridEh13->addColumn(QLatin1String(field), QString::fromUtf8(title), 90);

    using Kind = FormFields::Kind;
    // The code is kept as typed: a code with blanks is a new supplier, not the one shown.
    fields_ = FormFields{{Edit89, "gysbn", Kind::RawText, {}},
                         {Edit90, "gysxm", Kind::Text, {}},
                         {Edit91, "gysgsm", Kind::Text, {}},
                         {edit92, "gydhw", Kind::ComboText, {}},
                         {Edit94, "tela", Kind::Text, {}},
                         {Edit95, "telb", Kind::Text, {}},
                         {Edit96, "fax", Kind::Text, {}},
                         {Edit97, "mail", Kind::Text, {}},
                         {Edit100, "web", Kind::Text, {}},
                         {Edit98, "guoj", Kind::Text, {}},
                         {Edit99, "szdz", Kind::Text, {}},
                         {DateTimePicker2, "zdsj", Kind::Date, {}},
                         {Edit101, "ljjy", Kind::Number, QStringLiteral("累计交易额")},
                         {Edit102, "wfk", Kind::Number, QStringLiteral("未付款")},
                         {Edit103, "xyong", Kind::Text, {}},
                         {Edit104, "cgy", Kind::Text, {}},
                         {Edit93, "beiz", Kind::Text, {}},
                         {Edit108, "gyszh", Kind::Text, {}}};

    auto* fields = new QGridLayout;
    const std::pair<QWidget*, QWidget*> rows[] = {
        {new QLabel(QStringLiteral("供应商编号："), this), Edit89},
        {new QLabel(QStringLiteral("供应商姓名："), this), Edit90},
        {new QLabel(QStringLiteral("公司名："), this), Edit91},
        {new QLabel(QStringLiteral("供应的货物："), this), edit92},
        {new QLabel(QStringLiteral("手机："), this), Edit94},
        {new QLabel(QStringLiteral("电话："), this), Edit95},
        {new QLabel(QStringLiteral("传真："), this), Edit96},
        {Label109, Edit97},
        {Label112, Edit100},
        {new QLabel(QStringLiteral("国家："), this), Edit98},
        {new QLabel(QStringLiteral("公司地址："), this), Edit99},
        {new QLabel(QStringLiteral("制单时间："), this), DateTimePicker2},
        {new QLabel(QStringLiteral("累计交易额："), this), Edit101},
        {new QLabel(QStringLiteral("未付款："), this), Edit102},
        {new QLabel(QStringLiteral("信用等级："), this), Edit103},
        {new QLabel(QStringLiteral("采购员："), this), Edit104},
        {new QLabel(QStringLiteral("帐号："), this), Edit108},
        {new QLabel(QStringLiteral("备注："), this), Edit93}};
    int row = 0;
    for (const auto& [caption, field] : rows) {
        fields->addWidget(caption, row / 3, (row % 3) * 2);
        fields->addWidget(field, row / 3, (row % 3) * 2 + 1);
        ++row;
    }
    // The supplier's fields are one group: a key pressed in them works on the supplier (sub-area 2).
    auto* GroupBox12 = new QGroupBox(this);
    GroupBox12->setObjectName("GroupBox12");
    GroupBox12->setLayout(fields);
    // The shortage list is the page's first group (sub-area 1).
    auto* ShortageGroup = new QGroupBox(QStringLiteral("缺料"), this);
    ShortageGroup->setObjectName("GroupBox29");
    auto* shortageLayout = new QVBoxLayout(ShortageGroup);
    shortageLayout->addWidget(DBGridEh13);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShortageGroup);
    layout->addWidget(GroupBox12);
    layout->addWidget(DBGridEh15, 1);
    StatusText = new QLabel(this);
    StatusText->setObjectName("StatusText");
    layout->addWidget(StatusText);

    for (QObject* watched : {static_cast<QObject*>(Label109), static_cast<QObject*>(Label112),
                             static_cast<QObject*>(edit92->lineEdit())})
        watched->installEventFilter(this);
    for (QLineEdit* line : findChildren<QLineEdit*>())
        connect(line, &QLineEdit::textEdited, this, [this] { setSaveEnabled(context_.userRights().cgxie); });
    connect(DateTimePicker2, &QDateEdit::userDateChanged, this,
            [this] { setSaveEnabled(context_.userRights().cgxie); });
}

void SuppliersPage::attach(const MaterialPageContext& context) {
    context_ = context;
    if (gysQuery6_ || !context_.data)
        return;
    // The list lives as long as the database object whose transaction it reads on.
    gysQuery6_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
    connect(gysQuery6_, &db::Dataset::afterOpen, this, [this] {
        for (const char* field : {"ljjy", "wfk"})
            if (gysQuery6_->fieldIndex(field) >= 0)
                gysQuery6_->setDisplayFormat(field, "#0.00");
    });
    qianliaoquery_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
}

db::Dataset& SuppliersPage::supplierList() const {
    if (!gysQuery6_)
        throw std::logic_error("the suppliers page is not attached to a database");
    return *gysQuery6_;
}

db::Dataset& SuppliersPage::shortageList() const {
    if (!qianliaoquery_)
        throw std::logic_error("the suppliers page is not attached to a database");
    return *qianliaoquery_;
}

void SuppliersPage::openShortageList() {
    DBGridEh13->setDataset(&shortageList());
    ShortageStore::openList(shortageList());
}

bool SuppliersPage::deleteCurrentShortage() {
    const db::Dataset& list = shortageList();
    if (!list.isOpen() || list.currentRow() < 0)
        return false;
    const QString partCode = list.fieldText(QStringLiteral("ljbh"));
    if (ui::question(QStringLiteral("真的要删除当前记录？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return false;
    ShortageStore(context_.data->IBDatabase1).remove(partCode);
    openShortageList();
    return true;
}

bool SuppliersPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == Label109)
        Label109Click();
    else if (event->type() == QEvent::MouseButtonRelease && watched == Label112)
        Label112Click();
    else if (event->type() == QEvent::MouseButtonDblClick && watched == edit92->lineEdit()) {
        const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        picture::ErrorHandler::guard([&] { edit92DblClick(ctrl); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SuppliersPage::notice(const QString& text) const {
    ShowNotice(text);
}

void SuppliersPage::setSaveEnabled(bool enabled) {
    if (saveEnabled_ == enabled)
        return;
    saveEnabled_ = enabled;
    emit saveEnabledChanged(enabled);
}

QString SuppliersPage::currentListCode() const {
    if (!gysQuery6_)
        return {};
    const db::Dataset& list = *gysQuery6_;
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return list.fieldText(QStringLiteral("gysbn")).trimmed();
}

void SuppliersPage::ActivateSuppliersPage() {
    ui::WaitCursor wait;
    context_.recordDisplay(false);
    DBGridEh15->setDataset(&supplierList());
    SupplierStore::openList(supplierList());
    openShortageList();
    gysxinxixianshi();
    context_.recordDisplay(true);
    context_.data->IBTransaction1.commitRetaining();
    StatusText->setText(QStringLiteral(
        "F2新建一供应商资料，F3复制并新建、CTRL+S 键保存。双击供方料号的下拉框可以输入供应商的料号。"));
}

void SuppliersPage::gysxinxixianshi() {
    const QString code = currentListCode();
    shown_ = code.isEmpty() ? std::nullopt : SupplierStore(*context_.data).load(code);
    if (!shown_)
        return;
    const SupplierRecord& r = *shown_;
    // The part number list holds only what is added while this supplier is shown.
    edit92->clear();
    QVariantMap values = r.values();
    values.insert(QStringLiteral("zdsj"), r.zdsj.isValid() ? r.zdsj : QDate::currentDate());
    fields_.load(values);
    // A date the picker cannot show counts as unchanged.
    if (!r.zdsj.isValid())
        shown_->zdsj = DateTimePicker2->date();
    setSaveEnabled(false);
}

void SuppliersPage::gongyingsxianjian() {
    for (QLineEdit* line : findChildren<QLineEdit*>())
        if (line != edit92->lineEdit())
            line->clear();
    edit92->clear();
    edit92->setCurrentText(QString());
    Edit101->setText(QStringLiteral("0"));
    Edit102->setText(QStringLiteral("0"));
    Edit103->setText(QStringLiteral("B"));
    Edit104->setText(context_.user());
    DateTimePicker2->setDate(QDate::currentDate());
}

SupplierRecord SuppliersPage::recordFromFields() const {
    return SupplierRecord::fromValues(fields_.read());
}

bool SuppliersPage::gongyingsbaocun() {
    const QString code = Edit89->text().trimmed();
    if (code.isEmpty()) {
        ui::warning(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return false;
    }
    const SupplierRecord edited = recordFromFields();
    const std::optional<SupplierRecord> shown =
        shown_ && shown_->gysbn == currentListCode() ? shown_ : std::optional<SupplierRecord>();
    SupplierStore(*context_.data).save(edited, shown);
    reopenListAt(edited.gysbn);
    setSaveEnabled(false);
    return true;
}

void SuppliersPage::reopenListAt(const QString& code) {
    context_.recordDisplay(false);
    SupplierStore::openList(supplierList());
    supplierList().locate(QStringLiteral("gysbn"), code.trimmed());
    context_.recordDisplay(true);
    gysxinxixianshi();
}

void SuppliersPage::registerCommands(picture::CommandRouter& router) {
    using picture::Command;
    constexpr int Suppliers = 6;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    router.setRoutine(Suppliers, Any, Command::New, [this] { gongyingsxianjian(); });
    router.setRoutine(Suppliers, 2, Command::CopyAndNew, [this] { copySupplier(); });
    router.setCheckedRoutine(Suppliers, Any, Command::Save, [this] {
        ui::WaitCursor wait;
        return gongyingsbaocun();
    });
    router.setCheckedRoutine(Suppliers, 3, Command::DeleteCurrent,
                             [this] { return deleteCurrentSupplier(); });
    router.setCheckedRoutine(Suppliers, 1, Command::DeleteCurrent,
                             [this] { return deleteCurrentShortage(); });
}

void SuppliersPage::copySupplier() {
    Edit89->setText(Edit89->text() + QStringLiteral("-2"));
    edit92->clear();
    edit92->setCurrentText(QString());
}

bool SuppliersPage::deleteCurrentSupplier() {
    const QString code = currentListCode();
    bool removed = false;
    if (!code.isEmpty() && ui::question(QStringLiteral("真的要删除该记录吗？这是一个无法恢复的操作。"), {},
                                        ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes)
        removed = SupplierStore(*context_.data).remove(code);
    ActivateSuppliersPage();
    return removed;
}

void SuppliersPage::searchCommand(const QString& keyword) {
    if (!context_.userRights().cgkan) {
        notice(NoRightText);
        return;
    }
    context_.recordDisplay(false);
    SupplierStore::search(supplierList(), keyword.trimmed());
    context_.recordDisplay(true);
    gysxinxixianshi();
}

void SuppliersPage::edit92DblClick(bool ctrlHeld) {
    SupplierStore store(*context_.data);
    const QString supplier = Edit89->text().trimmed();
    if (!ctrlHeld) {
        const QString number =
            ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入要添加的料号"), {}, this)
                .value_or(QString())
                .trimmed();
        if (number.isEmpty())
            return;
        if (edit92->findText(number) >= 0) {
            notice(QStringLiteral("该内容已经存在！"));
            return;
        }
        store.addPartNumber(supplier, Edit91->text().trimmed(), number);
        edit92->addItem(number);
        notice(QStringLiteral("添加成功！"));
        return;
    }
    const QString number = edit92->currentText().trimmed();
    if (number.isEmpty())
        return;
    const int index = edit92->findText(number);
    if (index < 0) {
        notice(QStringLiteral("出现了错误！可能您不小心改动了当前的内容。"));
        return;
    }
    const bool removed = store.removePartNumber(supplier, Edit91->text().trimmed(), number);
    edit92->removeItem(index);
    edit92->setCurrentIndex(edit92->count() > 0 ? 0 : -1);
    notice(removed ? QStringLiteral("请求的操作执行成功！")
                   : QStringLiteral("数据库中没有该供应商的这个料号，没有删除任何内容。"));
}

void SuppliersPage::Label109Click() {
    const QString mail = Edit97->text().trimmed();
    if (mail.isEmpty())
        return;
    if (!ui::openDocument(QUrl(QStringLiteral("mailto:") + mail), ui::OpenFailure::LeftToCaller))
        notice(QStringLiteral("无法打开电邮地址：%1").arg(mail));
}

void SuppliersPage::Label112Click() {
    const QString address = Edit100->text().trimmed();
    if (address.isEmpty())
        return;
    QUrl url = QUrl::fromUserInput(address);
    // Only web addresses are opened from this field; a typed file or other scheme is not run.
    if (!url.isValid() ||
        (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) ||
        !ui::openDocument(url, ui::OpenFailure::LeftToCaller))
        notice(QStringLiteral("无法打开网址：%1").arg(address));
}

} // namespace picture

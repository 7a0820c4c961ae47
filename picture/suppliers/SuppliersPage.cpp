/*
 * Builds the suppliers page: a shortage grid, the supplier's fields in a three-column group and a
 * list of all suppliers, and routes the page's commands to them. attach must come before any list
 * use, since it creates both datasets on the database object's transaction; supplierList and
 * shortageList throw until then. shown_ holds the supplier last loaded into the fields and
 * newFrom_ the list code a new or copied supplier started from. showCurrentSupplier, saveSupplier
 * and the typing handlers keep these two and saveEnabled_ in step, so save passes shown_ only
 * while the fields still edit that listed supplier.
 */
#include "picture/suppliers/SuppliersPage.h"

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

#include "BoxPrompts.h"
#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Launcher.h"
#include "RecordColumns.h"
#include "RecordConflictPrompt.h"
#include "WaitCursor.h"
#include "picture/commands/CommandRouter.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/suppliers/ShortageStore.h"
#include "picture/suppliers/SupplierStore.h"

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
    codeEdit_ = edit("Edit89");
    contactEdit_ = edit("Edit90");
    companyEdit_ = edit("Edit91");
    remarkEdit_ = edit("Edit93");
    mobileEdit_ = edit("Edit94");
    telephoneEdit_ = edit("Edit95");
    faxEdit_ = edit("Edit96");
    mailEdit_ = edit("Edit97");
    countryEdit_ = edit("Edit98");
    addressEdit_ = edit("Edit99");
    webEdit_ = edit("Edit100");
    turnoverEdit_ = edit("Edit101");
    unpaidEdit_ = edit("Edit102");
    creditEdit_ = edit("Edit103");
    buyerEdit_ = edit("Edit104");
    accountEdit_ = edit("Edit108");
    goodsBox_ = new QComboBox(this);
    goodsBox_->setObjectName("edit92");
    // The box never inserts typed text itself; its items are added and removed only by
    // editGoodsNumbers and cleared when a supplier is shown, created or copied.
    goodsBox_->setEditable(true);
    goodsBox_->setInsertPolicy(QComboBox::NoInsert);
    createdDateEdit_ = new QDateEdit(this);
    createdDateEdit_->setObjectName("DateTimePicker2");
    createdDateEdit_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    createdDateEdit_->setCalendarPopup(true);
    mailCaption_ = new QLabel(QStringLiteral("电邮："), this);
    webCaption_ = new QLabel(QStringLiteral("web地址："), this);
    supplierGrid_ = new grid::DataGrid(this);
    supplierGrid_->setObjectName("DBGridEh15");
    supplierGrid_->setToolTip(QStringLiteral("全部的供应商"));
    const std::pair<const char*, const char*> columns[] = {
        {"gysbn", "供应商编号"}, {"gysxm", "供应商姓名"}, {"gysgsm", "供应商公司名"},
        {"gydhw", "供应的货物"}, {"tela", "第一电话"},    {"telb", "第二电话"},
        {"fax", "传真"},         {"ljjy", "累计交易"},    {"wfk", "未付款"},
        {"cgy", "采购员"},       {"beiz", "备注"}};
    // Each column gets a width of 90; the grid shows these eleven fields, not every column the
    // query returns.
    for (const auto& [field, title] : columns)
        supplierGrid_->addColumn(QLatin1String(field), QString::fromUtf8(title), 90);

    shortageGrid_ = new grid::DataGrid(this);
    shortageGrid_->setObjectName("DBGridEh13");
    const std::pair<const char*, const char*> shortageColumns[] = {{"ljbh", "配件编号"},
                                                                   {"ljmc", "配件名称"},
                                                                   {"qlsl", "欠料数量"},
                                                                   {"djrq", "登记日期"},
                                                                   {"bz", "备注"}};
    for (const auto& [field, title] : shortageColumns)
        shortageGrid_->addColumn(QLatin1String(field), QString::fromUtf8(title), 90);

    using Kind = FormFields::Kind;
    // The code is kept as typed: a code with blanks is a new supplier, not the one shown.
    fields_ = FormFields{{codeEdit_, "gysbn", Kind::RawText, QStringLiteral("供应商编号")},
                         {contactEdit_, "gysxm", Kind::Text, QStringLiteral("供应商姓名")},
                         {companyEdit_, "gysgsm", Kind::Text, QStringLiteral("公司名")},
                         {goodsBox_, "gydhw", Kind::ComboText, QStringLiteral("供应的货物")},
                         {mobileEdit_, "tela", Kind::Text, QStringLiteral("手机")},
                         {telephoneEdit_, "telb", Kind::Text, QStringLiteral("电话")},
                         {faxEdit_, "fax", Kind::Text, QStringLiteral("传真")},
                         {mailEdit_, "mail", Kind::Text, QStringLiteral("电邮")},
                         {webEdit_, "web", Kind::Text, QStringLiteral("web地址")},
                         {countryEdit_, "guoj", Kind::Text, QStringLiteral("国家")},
                         {addressEdit_, "szdz", Kind::Text, QStringLiteral("公司地址")},
                         {createdDateEdit_, "zdsj", Kind::Date, QStringLiteral("制单时间")},
                         {turnoverEdit_, "ljjy", Kind::Number, QStringLiteral("累计交易额")},
                         {unpaidEdit_, "wfk", Kind::Number, QStringLiteral("未付款")},
                         {creditEdit_, "xyong", Kind::Text, QStringLiteral("信用等级")},
                         {buyerEdit_, "cgy", Kind::Text, QStringLiteral("采购员")},
                         {remarkEdit_, "beiz", Kind::Text, QStringLiteral("备注")},
                         {accountEdit_, "gyszh", Kind::Text, QStringLiteral("帐号")}};
    // No field edits xyed; the store leaves it out of every update and sets it only when
    // inserting.
    fields_.setTable(QStringLiteral("gysbiao"));

    auto* fields = new QGridLayout;
    const std::pair<QWidget*, QWidget*> rows[] = {
        {new QLabel(QStringLiteral("供应商编号："), this), codeEdit_},
        {new QLabel(QStringLiteral("供应商姓名："), this), contactEdit_},
        {new QLabel(QStringLiteral("公司名："), this), companyEdit_},
        {new QLabel(QStringLiteral("供应的货物："), this), goodsBox_},
        {new QLabel(QStringLiteral("手机："), this), mobileEdit_},
        {new QLabel(QStringLiteral("电话："), this), telephoneEdit_},
        {new QLabel(QStringLiteral("传真："), this), faxEdit_},
        {mailCaption_, mailEdit_},
        {webCaption_, webEdit_},
        {new QLabel(QStringLiteral("国家："), this), countryEdit_},
        {new QLabel(QStringLiteral("公司地址："), this), addressEdit_},
        {new QLabel(QStringLiteral("制单时间："), this), createdDateEdit_},
        {new QLabel(QStringLiteral("累计交易额："), this), turnoverEdit_},
        {new QLabel(QStringLiteral("未付款："), this), unpaidEdit_},
        {new QLabel(QStringLiteral("信用等级："), this), creditEdit_},
        {new QLabel(QStringLiteral("采购员："), this), buyerEdit_},
        {new QLabel(QStringLiteral("帐号："), this), accountEdit_},
        {new QLabel(QStringLiteral("备注："), this), remarkEdit_}};
    int row = 0;
    for (const auto& [caption, field] : rows) {
        // Each caption and field take two grid columns, three pairs to a row: the fifth pair,
        // index 4, goes to row 1, columns 2 and 3.
        fields->addWidget(caption, row / 3, (row % 3) * 2);
        fields->addWidget(field, row / 3, (row % 3) * 2 + 1);
        ++row;
    }
    // The supplier's fields are one group: a key pressed in them works on the supplier (sub-area 2).
    auto* supplierFieldsBox = new QGroupBox(this);
    supplierFieldsBox->setObjectName("GroupBox12");
    supplierFieldsBox->setLayout(fields);
    // The shortage list is the page's first group (sub-area 1).
    auto* ShortageGroup = new QGroupBox(QStringLiteral("缺料"), this);
    ShortageGroup->setObjectName("GroupBox29");
    auto* shortageLayout = new QVBoxLayout(ShortageGroup);
    shortageLayout->addWidget(shortageGrid_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShortageGroup);
    layout->addWidget(supplierFieldsBox);
    layout->addWidget(supplierGrid_, 1);
    statusText_ = new QLabel(this);
    statusText_->setObjectName("StatusText");
    layout->addWidget(statusText_);

    // The mail and web captions act as links on a mouse release, and a double click in the goods
    // box's line edit edits the part numbers; eventFilter dispatches all three.
    for (QObject* watched : {static_cast<QObject*>(mailCaption_), static_cast<QObject*>(webCaption_),
                             static_cast<QObject*>(goodsBox_->lineEdit())})
        watched->installEventFilter(this);
    // An edit by the user in any line edit, the goods box's included, or in the date enables
    // saving only with the cgxie right; text set by code fires neither signal.
    for (QLineEdit* line : findChildren<QLineEdit*>())
        connect(line, &QLineEdit::textEdited, this, [this] { setSaveEnabled(context_.userRights().cgxie); });
    connect(createdDateEdit_, &QDateEdit::userDateChanged, this,
            [this] { setSaveEnabled(context_.userRights().cgxie); });
}

void SuppliersPage::attach(const MaterialPageContext& context) {
    context_ = context;
    // A second attach only refreshes context_; the datasets are made once, and only when the
    // context has a database object.
    if (supplierList_ || !context_.data)
        return;
    // The list lives as long as the database object whose transaction it reads on.
    supplierList_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
    // After each open the money columns ljjy and wfk, where the query returns them, show two
    // decimals, e.g. 12.5 as 12.50.
    connect(supplierList_, &db::Dataset::afterOpen, this, [this] {
        for (const char* field : {"ljjy", "wfk"})
            if (supplierList_->fieldIndex(field) >= 0)
                supplierList_->setDisplayFormat(field, "#0.00");
    });
    shortageList_ = new db::Dataset(context_.data->IBTransaction1, context_.data);
}

db::Dataset& SuppliersPage::supplierList() const {
    // Throws logic_error until attach has made the dataset.
    if (!supplierList_)
        throw std::logic_error("the suppliers page is not attached to a database");
    return *supplierList_;
}

db::Dataset& SuppliersPage::shortageList() const {
    if (!shortageList_)
        throw std::logic_error("the suppliers page is not attached to a database");
    return *shortageList_;
}

void SuppliersPage::openShortageList() {
    shortageGrid_->setDataset(&shortageList());
    ShortageStore::openList(shortageList());
}

bool SuppliersPage::deleteCurrentShortage() {
    const db::Dataset& list = shortageList();
    // Without an open list and a current row nothing is asked or deleted.
    if (!list.isOpen() || list.currentRow() < 0)
        return false;
    const QString partCode = list.fieldText(QStringLiteral("ljbh"));
    if (ui::question(QStringLiteral("真的要删除当前记录？"), {}, ui::Buttons::YesNo, ui::Icon::Warning,
                     this) != ui::Button::Yes)
        return false;
    // The part's rows as the list shows them: a row added since stays.
    bool removed = false;
    try {
        // All listed rows of the current row's part code are deleted, not only the current row; a
        // conflict leaves them all in place and is answered as a delete conflict.
        ShortageStore(context_.data->IBDatabase1).remove(ShortageStore::listedRows(list, partCode));
        removed = true;
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        userprompts::answerRecordConflict(prompts, conflict, {}, userprompts::ConflictCommand::Delete);
    }
    // The list is reopened after success and after a conflict alike, so the grid shows the stored
    // rows.
    openShortageList();
    return removed;
}

bool SuppliersPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the goods box double click is consumed; the caption releases run their action and still
    // pass on to QWidget::eventFilter.
    if (event->type() == QEvent::MouseButtonRelease && watched == mailCaption_)
        writeMail();
    else if (event->type() == QEvent::MouseButtonRelease && watched == webCaption_)
        openWebAddress();
    else if (event->type() == QEvent::MouseButtonDblClick && watched == goodsBox_->lineEdit()) {
        // Ctrl held at the double click removes the box's current part number; without it a new
        // number is asked for.
        const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        picture::ErrorHandler::guard([&] { editGoodsNumbers(ctrl); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SuppliersPage::notice(const QString& text) const {
    ShowNotice(text);
}

void SuppliersPage::setSaveEnabled(bool enabled) {
    // Emits saveEnabledChanged only when the state changes, so repeated edits signal once.
    if (saveEnabled_ == enabled)
        return;
    saveEnabled_ = enabled;
    emit saveEnabledChanged(enabled);
}

QString SuppliersPage::currentListCode() const {
    if (!supplierList_)
        return {};
    const db::Dataset& list = *supplierList_;
    // No open list or no current row gives an empty code, which callers treat as no supplier.
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return list.fieldText(QStringLiteral("gysbn")).trimmed();
}

void SuppliersPage::ActivateSuppliersPage() {
    ui::WaitCursor wait;
    // Record display is off while the lists reopen and the fields are filled, and the main
    // transaction is committed after both lists are read.
    context_.recordDisplay(false);
    supplierGrid_->setDataset(&supplierList());
    SupplierStore::openList(supplierList());
    openShortageList();
    showCurrentSupplier();
    context_.recordDisplay(true);
    context_.data->IBTransaction1.commit();
    statusText_->setText(QStringLiteral(
        "F2新建一供应商资料，F3复制并新建、CTRL+S 键保存。双击供方料号的下拉框可以输入供应商的料号。"));
}

void SuppliersPage::showCurrentSupplier() {
    const QString code = currentListCode();
    // The list read again while a new supplier is typed: the typing stays.
    if (saveEnabled_ && newFrom_ && *newFrom_ == code)
        return;
    std::optional<SupplierRecord> stored =
        code.isEmpty() ? std::nullopt : SupplierStore(context_.data->IBTransaction1).load(code);
    if (saveEnabled_ && shown_ && stored && stored->gysbn == shown_->gysbn) {
        // The list was read again while the user is typing into this supplier: the typing stays, and
        // the user hears when the stored supplier is no longer the one shown.
        if (!stored->zdsj.isValid())
            stored->zdsj = shown_->zdsj;
        // A stored supplier without a date first takes the shown date, since the form showed today
        // for it; the missing date alone is not reported as a change elsewhere.
        if (stored->values() != shown_->values())
            notice(SupplierStore::recordName(code) +
                   QStringLiteral(" 已被其他工作站修改。您尚未保存的修改仍在窗口中，保存时会再次核对。"));
        return;
    }
    // Loading replaces shown_ and ends any new-supplier typing; an empty code or a vanished
    // supplier leaves shown_ empty and the fields as they were.
    shown_ = stored;
    newFrom_.reset();
    if (!shown_)
        return;
    const SupplierRecord& r = *shown_;
    // The part number list holds only what is added while this supplier is shown.
    goodsBox_->clear();
    QVariantMap values = r.values();
    // A supplier stored without a date shows today's date in the form.
    values.insert(QStringLiteral("zdsj"), r.zdsj.isValid() ? r.zdsj : QDate::currentDate());
    fields_.load(values);
    // A date the picker cannot show counts as unchanged.
    if (!r.zdsj.isValid())
        shown_->zdsj = createdDateEdit_->date();
    // A freshly loaded supplier has nothing to save until the user edits.
    setSaveEnabled(false);
}

void SuppliersPage::forgetTyping() {
    newFrom_.reset();
    setSaveEnabled(false);
}

void SuppliersPage::newSupplier() {
    // newFrom_ records the list code, even an empty one, so showCurrentSupplier keeps the typing
    // and saveSupplier sends no shown record and inserts.
    newFrom_ = currentListCode();
    // The defaults below are set by code and fire no textEdited or userDateChanged, so saving
    // stays off until the user edits.
    for (QLineEdit* line : findChildren<QLineEdit*>())
        if (line != goodsBox_->lineEdit())
            line->clear();
    goodsBox_->clear();
    goodsBox_->setCurrentText(QString());
    turnoverEdit_->setText(QStringLiteral("0"));
    unpaidEdit_->setText(QStringLiteral("0"));
    creditEdit_->setText(QStringLiteral("B"));
    buyerEdit_->setText(context_.user());
    createdDateEdit_->setDate(QDate::currentDate());
}

SupplierRecord SuppliersPage::recordFromFields() const {
    return SupplierRecord::fromValues(fields_.read());
}

bool SuppliersPage::saveSupplier() {
    // An empty or all-blank code is refused before anything is read; the record itself keeps the
    // code as typed.
    const QString code = codeEdit_->text().trimmed();
    if (code.isEmpty()) {
        ui::warning(QStringLiteral("编号不能为空。"), QStringLiteral("错误"), this);
        return false;
    }
    const SupplierRecord edited = recordFromFields();
    // The shown record is passed only when no new supplier is being typed and the list still
    // stands on the shown supplier; otherwise save inserts.
    const std::optional<SupplierRecord> shown =
        !newFrom_ && shown_ && shown_->gysbn == currentListCode() ? shown_ : std::optional<SupplierRecord>();
    try {
        SupplierStore(context_.data->IBTransaction1).save(edited, shown);
    } catch (const db::RecordConflict& conflict) {
        userprompts::BoxPrompts prompts;
        // After a conflict the list and fields are reloaded only when answerRecordConflict returns
        // true; either way the save reports false.
        if (userprompts::answerRecordConflict(prompts, conflict)) {
            setSaveEnabled(false);
            reopenListAt(edited.gysbn);
        }
        return false;
    }
    setSaveEnabled(false);
    // A successful save reopens the list on the saved code and loads it back into the fields.
    reopenListAt(edited.gysbn);
    return true;
}

void SuppliersPage::reopenListAt(const QString& code) {
    context_.recordDisplay(false);
    SupplierStore::openList(supplierList());
    // The list is reopened in full and positioned on the trimmed code before the fields are
    // reloaded from it.
    supplierList().locate(QStringLiteral("gysbn"), code.trimmed());
    context_.recordDisplay(true);
    showCurrentSupplier();
}

void SuppliersPage::registerCommands(picture::CommandRouter& router) {
    using picture::Command;
    // New and Save work in any sub-area of page 6, copy only in the supplier fields (2); Delete
    // works on the shortage list in sub-area 1 and on the current supplier in sub-area 3.
    constexpr int Suppliers = 6;
    constexpr int Any = picture::CommandRouter::AnySubArea;
    router.setRoutine(Suppliers, Any, Command::New, [this] { newSupplier(); });
    router.setRoutine(Suppliers, 2, Command::CopyAndNew, [this] { copySupplier(); });
    router.setCheckedRoutine(Suppliers, Any, Command::Save, [this] {
        ui::WaitCursor wait;
        return saveSupplier();
    });
    router.setCheckedRoutine(Suppliers, 3, Command::DeleteCurrent,
                             [this] { return deleteCurrentSupplier(); });
    router.setCheckedRoutine(Suppliers, 1, Command::DeleteCurrent,
                             [this] { return deleteCurrentShortage(); });
}

void SuppliersPage::copySupplier() {
    newFrom_ = currentListCode();
    // Only the code changes, e.g. G01 becomes G01-2; the other fields keep the shown supplier's
    // values for the new one.
    codeEdit_->setText(codeEdit_->text() + QStringLiteral("-2"));
    goodsBox_->clear();
    goodsBox_->setCurrentText(QString());
}

bool SuppliersPage::deleteCurrentSupplier() {
    const QString code = currentListCode();
    bool removed = false;
    // Nothing is deleted without a listed code and a Yes; the page is reactivated in every case,
    // reloading both lists and the fields.
    if (!code.isEmpty() && ui::question(QStringLiteral("真的要删除该记录吗？这是一个无法恢复的操作。"), {},
                                        ui::Buttons::YesNo, ui::Icon::Warning, this) == ui::Button::Yes) {
        // The supplier as the list shows it.
        const db::Dataset& list = supplierList();
        try {
            // The record compared is the list's current row, not the form, so unsaved typing does
            // not count as a change elsewhere.
            SupplierStore(context_.data->IBTransaction1)
                .remove(SupplierRecord::fromValues(rowValues(list, list.currentRow())));
            removed = true;
        } catch (const db::RecordConflict& conflict) {
            userprompts::BoxPrompts prompts;
            userprompts::answerRecordConflict(prompts, conflict, {}, userprompts::ConflictCommand::Delete);
        }
    }
    ActivateSuppliersPage();
    return removed;
}

void SuppliersPage::searchCommand(const QString& keyword) {
    // Without the cgkan right the search is refused with a notice and the list stays as it was.
    if (!context_.userRights().cgkan) {
        notice(NoRightText);
        return;
    }
    context_.recordDisplay(false);
    // The search replaces the list's query with the trimmed keyword; the fields then follow the
    // new current row.
    SupplierStore::search(supplierList(), keyword.trimmed());
    context_.recordDisplay(true);
    showCurrentSupplier();
}

void SuppliersPage::editGoodsNumbers(bool ctrlHeld) {
    SupplierStore store(context_.data->IBTransaction1);
    const QString supplier = codeEdit_->text().trimmed();
    // Without Ctrl a typed number is added: an empty answer or a cancel does nothing, and a number
    // the box already holds is refused without a database call.
    if (!ctrlHeld) {
        const QString number =
            ui::inputText(QStringLiteral("请输入"), QStringLiteral("请输入要添加的料号"), {}, this)
                .value_or(QString())
                .trimmed();
        if (number.isEmpty())
            return;
        if (goodsBox_->findText(number) >= 0) {
            notice(QStringLiteral("该内容已经存在！"));
            return;
        }
        // The store checks the supplier and the number again in its own unit, so the outcomes
        // below follow the database, not the box.
        switch (store.addPartNumber(supplier, companyEdit_->text().trimmed(), number)) {
        case SupplierStore::AddResult::NoSupplier:
            notice(SupplierStore::recordName(supplier) +
                   QStringLiteral(" 已被其他工作站删除，料号没有添加。"));
            return;
        case SupplierStore::AddResult::Taken:
            // Added on another workstation since: the list holds it now as well.
            goodsBox_->addItem(number);
            notice(QStringLiteral("%1 的料号 %2 已被其他工作站添加，本次没有添加。")
                       .arg(SupplierStore::recordName(supplier), number));
            return;
        case SupplierStore::AddResult::Added:
            break;
        }
        goodsBox_->addItem(number);
        notice(QStringLiteral("添加成功！"));
        return;
    }
    // With Ctrl the box's current text is removed, but only when it is one of the box's items; an
    // edited text matching none is refused.
    const QString number = goodsBox_->currentText().trimmed();
    if (number.isEmpty())
        return;
    const int index = goodsBox_->findText(number);
    if (index < 0) {
        notice(QStringLiteral("出现了错误！可能您不小心改动了当前的内容。"));
        return;
    }
    const bool removed = store.removePartNumber(supplier, companyEdit_->text().trimmed(), number);
    // The item leaves the box even when the database held no such row; the box then shows its
    // first remaining item or none.
    goodsBox_->removeItem(index);
    goodsBox_->setCurrentIndex(goodsBox_->count() > 0 ? 0 : -1);
    notice(removed ? QStringLiteral("请求的操作执行成功！")
                   : QStringLiteral("数据库中没有该供应商的这个料号，没有删除任何内容。"));
}

void SuppliersPage::writeMail() {
    const QString mail = mailEdit_->text().trimmed();
    if (mail.isEmpty())
        return;
    // The address is opened as a mailto URL; a failure to open is left to this code, which shows a
    // notice.
    if (!ui::openDocument(QUrl(QStringLiteral("mailto:") + mail), ui::OpenFailure::LeftToCaller))
        notice(QStringLiteral("无法打开电邮地址：%1").arg(mail));
}

void SuppliersPage::openWebAddress() {
    const QString address = webEdit_->text().trimmed();
    if (address.isEmpty())
        return;
    // fromUserInput turns a bare host name into an http URL, which then passes the scheme check
    // below.
    QUrl url = QUrl::fromUserInput(address);
    // Only web addresses are opened from this field; a typed file or other scheme is not run.
    if (!url.isValid() ||
        (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) ||
        !ui::openDocument(url, ui::OpenFailure::LeftToCaller))
        notice(QStringLiteral("无法打开网址：%1").arg(address));
}

// The print record takes the fields' texts untrimmed and the goods box's current text; date,
// balances, credit grade and buyer are not included.
recordprint::Supplier SuppliersPage::printableSupplier() const {
    recordprint::Supplier s;
    s.code = codeEdit_->text();
    s.contact = contactEdit_->text();
    s.company = companyEdit_->text();
    s.country = countryEdit_->text();
    s.mobile = mobileEdit_->text();
    s.telephone = telephoneEdit_->text();
    s.mail = mailEdit_->text();
    s.fax = faxEdit_->text();
    s.web = webEdit_->text();
    s.address = addressEdit_->text();
    s.bank = accountEdit_->text();
    s.goods = goodsBox_->currentText();
    s.remark = remarkEdit_->text();
    return s;
}

} // namespace picture

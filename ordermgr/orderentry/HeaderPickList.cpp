/*
 * Keeps the state of the order header's pick list. ShowHeaderPickList picks a kind from the cell,
 * then fills items_ from the customer store, a fixed set or a list file in the program folder, and
 * records the cell. HidePickList learns a value typed into a learning kind's cell by putting it
 * first in the file. ApplyHeaderPick writes a chosen item into the sheet, runs a confirmation
 * command or opens the list file. File and database errors go through prompts_.guard, and a false
 * result from it stops the step.
 */
#include "ordermgr/orderentry/HeaderPickList.h"

#include <QFile>

#include "DisplayFormat.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "Statement.h"
#include "UserPrompts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/customers/CustomerStore.h"
#include "ordermgr/orderentry/OrderHeaderSheet.h"

namespace ordermgr {

namespace {

// The header cell of each kind and, where items are read from disk, its list file. Kind 1
// (customers) and kind 5 (total) have no file.
struct KindCell {
    int kind;
    int column;
    int row;
    const char* file;
};
const KindCell Kinds[] = {
    {1, 1, 1, nullptr},        {3, 1, 3, "Velk_currency.txt"}, {4, 1, 4, "Velk_discount.txt"},
    {5, 5, 4, nullptr},        {8, 1, 8, "Velk_8.txt"},        {30, 3, 0, "Velk_30.txt"},
    {31, 3, 1, "Velk_31.txt"}, {32, 3, 2, "Velk_32.txt"},      {37, 3, 7, "Velk_37.txt"},
};

// The kinds whose files learn typed values; kind 37 reads its file but never writes it.
bool learns(int kind) {
    return kind == 3 || kind == 4 || kind == 8 || kind == 30 || kind == 31 || kind == 32;
}

// The lines of a list file; a missing file has none. An unreadable one is the file error.
QStringList readList(const QString& path) {
    if (!QFile::exists(path))
        return {};
    std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines)
        throw std::runtime_error(QStringLiteral("无法读取文件 %1").arg(path).toStdString());
    // An empty last line, as left by a final line break, is dropped; empty lines elsewhere stay.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return *lines;
}

} // namespace

const QString HeaderPickList::EditItem = QStringLiteral("编辑……");

HeaderPickList::HeaderPickList(OrderHeaderSheet& sheet, OrderDataModule& data,
                               userprompts::UserPrompts& prompts)
    : sheet_(sheet), data_(data), prompts_(prompts) {}

QString HeaderPickList::fileOf(int kind) const {
    // A kind listed without a file, or not listed at all, gives an empty string.
    for (const KindCell& entry : Kinds)
        if (entry.kind == kind && entry.file)
            return data_.exeFolder() + QString::fromLatin1(entry.file);
    return {};
}

std::pair<int, int> HeaderPickList::cellOf(int kind) {
    for (const KindCell& entry : Kinds)
        if (entry.kind == kind)
            return {entry.column, entry.row};
    return {-1, -1};
}

bool HeaderPickList::mayType() const {
    return data_.HasRight(OrderHeaderSheet::RightsModule, QStringLiteral("录入")) ||
           data_.HasRight(OrderHeaderSheet::RightsModule, QStringLiteral("修改"));
}

void HeaderPickList::place(int column, int row) {
    column_ = column;
    row_ = row;
    visible_ = true;
}

void HeaderPickList::ShowHeaderPickList(int column, int row) {
    // Hiding first lets the previous cell's typed value be learned before the list moves.
    HidePickList();
    const bool empty = sheet_.cell(column, row).isEmpty();
    int kind = 0;
    // An empty (3,1) gives kind 31 and an empty (1,8) gives 8, while (3,7) gives 37 even when
    // filled. Any other cell opens nothing, but the old list is still hidden.
    if (column == 1 && row == 1 && empty) {
        FillCustomerPickList();
        place(column, row);
        return;
    }
    if (column == 1 && (row == 3 || row == 4 || row == 8) && empty)
        kind = row;
    else if (column == 3 && row <= 2 && empty)
        kind = 30 + row;
    else if (column == 3 && row == 7)
        kind = ConfirmationKind;
    if (kind == 0)
        return;
    // A file that cannot be read leaves the list hidden.
    if (!prompts_.guard([&] { LoadPickFile(kind); }))
        return;
    place(column, row);
}

void HeaderPickList::FillCustomerPickList() {
    userprompts::BusyWhile hourglass(prompts_);
    items_.clear();
    // The guard's result is not checked here, so a failing query still shows the list, empty.
    prompts_.guard([&] { items_ = CustomerStore::customersOf(data_.IBTransaction3, data_.CurrentUserId()); });
    kind_ = CustomerKind;
}

void HeaderPickList::LoadPickFile(int kind) {
    items_.clear();
    kind_ = kind;
    // Confirmation starts with three built-in commands, which its file replaces entirely when it
    // exists.
    if (kind == ConfirmationKind) {
        items_ = {QStringLiteral("客户确认"), QStringLiteral("强制确认"), QStringLiteral("取消确认")};
        if (QFile::exists(fileOf(kind)))
            items_ = readList(fileOf(kind));
    } else if (learns(kind)) {
        items_ = readList(fileOf(kind));
    }
    // EditItem always comes last, which is where RememberTypedValue looks for it.
    items_ << EditItem;
}

void HeaderPickList::HidePickList() {
    if (!visible_)
        return;
    // kind_ still names the list being hidden, since the next list sets it only after this call.
    RememberTypedValue(kind_);
    visible_ = false;
    column_ = row_ = -1;
}

void HeaderPickList::reset() {
    items_.clear();
    visible_ = false;
    column_ = row_ = -1;
}

void HeaderPickList::RememberTypedValue(int kind) {
    // EditItem is stripped first so it is never written to the file.
    if (!items_.isEmpty() && items_.last() == EditItem)
        items_.removeLast();
    if (!learns(kind))
        return;
    const auto [column, row] = cellOf(kind);
    const QString typed = sheet_.cell(column, row);
    // An empty cell or a value already listed writes nothing. Typing "EUR" into (1,3) with items
    // USD and HKD saves EUR, USD, HKD.
    if (typed.isEmpty() || items_.contains(typed))
        return;
    items_.prepend(typed);
    prompts_.guard([&] {
        QString error;
        // The file is written GBK-encoded, with CRLF after every line including the last.
        if (!gbktextfile::replace(fileOf(kind), gbk::encode(items_.join(QStringLiteral("\r\n")) + "\r\n"),
                                  &error))
            throw std::runtime_error(
                QStringLiteral("无法写入文件 %1：%2").arg(fileOf(kind), error).toStdString());
    });
}

void HeaderPickList::EditPickFile(int kind) {
    reset();
    if (!learns(kind))
        return;
    const QString path = fileOf(kind);
    prompts_.guard([&] {
        // A missing file is created empty first, then handed to prompts_.openFile.
        if (!QFile::exists(path) && !gbktextfile::replace(path, {}))
            throw std::runtime_error(QStringLiteral("无法创建文件 %1").arg(path).toStdString());
    });
    prompts_.openFile(path);
}

void HeaderPickList::ApplyHeaderPick(int index) {
    // An index out of range, including -1, does nothing, and so does a user without the entry or
    // change right.
    if (index < 0 || index >= items_.size() || !mayType())
        return;
    const QString item = items_.at(index);
    // For kinds 1 and 5, EditItem is handled like any other item.
    if (item == EditItem && kind_ != CustomerKind && kind_ != TotalKind) {
        EditPickFile(kind_);
        return;
    }
    sheet_.markEdited();
    switch (kind_) {
    case CustomerKind: {
        // "C001:Acme Ltd" writes "C001" to (1,1) and "Acme Ltd" to (1,2), cut to 64 characters.
        // Without a colon, the whole item goes to (1,1) and (1,2) is emptied.
        const int colon = item.indexOf(':');
        sheet_.writeCell(1, 1, colon < 0 ? item : item.left(colon));
        sheet_.writeCell(1, 2, colon < 0 ? QString() : item.mid(colon + 1).left(64));
        break;
    }
    case ConfirmationKind:
        // An unsaved order gets only the box, and the list stays open.
        if (!sheet_.detailEnabled()) {
            prompts_.information(QStringLiteral("请先保存订单"), QStringLiteral("订单没保存"));
            return;
        }
        // The list goes before the command, which may ask and reload the header.
        reset();
        if (item == QStringLiteral("客户确认"))
            sheet_.customerConfirmation();
        else if (item == QStringLiteral("强制确认"))
            sheet_.forcedConfirmation();
        else if (item == QStringLiteral("取消确认"))
            sheet_.cancelConfirmation();
        // Showing the header again may have opened the list anew under the confirmation cell.
        reset();
        return;
    default: {
        const auto [column, row] = cellOf(kind_);
        // A kind without a cell writes nothing.
        if (column >= 0)
            sheet_.writeCell(column, row, item);
        break;
    }
    }
    // The chosen value is an item already: hiding learns nothing.
    HidePickList();
}

void HeaderPickList::offerWorkedOut(const QString& text) {
    QString value;
    // A text that cannot be worked out leaves the list as it was.
    if (!prompts_.guard([&] { value = orders::EvalPercentExpression(text); }))
        return;
    items_ = {text + QStringLiteral("= ") + value};
    kind_ = TotalKind;
    // The previous list is not hidden first, so nothing is learned from it.
    place(5, 4);
}

void HeaderPickList::showOrderTotal() {
    if (!mayType())
        return;
    const QString order = sheet_.cell(1, 0);
    // Without an order number in (1,0) there is nothing to total.
    if (order.isEmpty())
        return;
    float total = 0;
    {
        userprompts::BusyWhile hourglass(prompts_);
        if (!prompts_.guard([&] {
                total = static_cast<float>(OrderBook::total(orders::TrimRight(order), data_.IBTransaction3));
                data_.IBTransaction3.commit();
            }))
            return;
    }
    // A total of exactly zero offers nothing.
    if (total == 0)
        return;
    const QString money = QStringLiteral("0.00");
    const QString plain = displayformat::formatNumber(total, money);
    const QString discount = sheet_.cell(1, 4).trimmed();
    QString discounted;
    bool isNumber = false;
    // The discount is a percentage: a total of 200 with "90" gives 200 * 90 / 100 = 180.
    const double rate = discount.toDouble(&isNumber);
    if (!discount.isEmpty() && isNumber)
        discounted =
            plain + " * " + discount + "% = " + displayformat::formatNumber(total * rate / 100, money);
    // An empty total cell takes the value directly, the discounted line first if there is one; a
    // filled cell is offered both lines as a list instead.
    if (sheet_.cell(5, 4).isEmpty()) {
        sheet_.markEdited();
        sheet_.writeCell(5, 4, discounted.isEmpty() ? plain : discounted);
        return;
    }
    HidePickList();
    // The total list carries no EditItem.
    items_ = {plain};
    if (!discounted.isEmpty())
        items_ << discounted;
    kind_ = TotalKind;
    place(5, 4);
}

} // namespace ordermgr

/*
 * Carries out the settings tab's commands without widgets: it checks the user's rights, asks the
 * user through prompts_, and then reads or writes through stores on data_.IBTransaction3. load()
 * fills the lists and company values that the page shows. The add and delete commands refresh
 * processes_ or warehouses_ so that the page can redraw from them. The static helpers map the 8 ×
 * 4 company grid to rcinfo row numbers and back. The flags are read from data_.settings() and
 * written one row at a time through SettingsTable.
 */
#include "ordermgr/settings/SettingsSheet.h"

#include "DbError.h"
#include "ErrorText.h"
#include "FieldRules.h"
#include "Gbk.h"
#include "RecordConflictPrompt.h"
#include "Statement.h"
#include "UserPrompts.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/SettingsTable.h"
#include "ordermgr/settings/CompanyInfoStore.h"
#include "ordermgr/settings/SettingsListStore.h"

namespace ordermgr {

namespace {

const QString SettingsModule = QStringLiteral("系统设置");

// Column pairs of the company grid: the labels of rows 0 .. 3 and the first number of the column.
struct CompanyColumn {
    // One caption per grid row. An empty caption labels a cell that has no value beside it.
    const char16_t* labels[SettingsSheet::Rows];
    int firstNumber;
    // How many rows of the pair carry a value. Numbers run from firstNumber to firstNumber + rows
    // - 1, so the pairs cover 1–3, 5–8, 9–12 and 13–16, and number 4 is never used.
    int rows;
};
const CompanyColumn CompanyColumns[] = {
    {{u"公司名称:", u"网址：", u"传真号码：", u""}, 1, 3},
    {{u"公司地址：", u"电话号码：", u"电子邮件：", u"银行帐号："}, 5, 4},
    {{u"公司英文名：", u"公司英文地址：", u"自定义信息1：", u"自定义信息2："}, 9, 4},
    {{u"自定义信息3：", u"自定义信息4：", u"自定义信息5：", u"自定义信息6："}, 13, 4},
};

// Each company row is a text of rcinfo.
const QString CompanyTable = QStringLiteral("rcinfo");
const QString CompanyTextColumn = QStringLiteral("rctext");
// Runs once during static initialization and records the rcinfo text column under the 系统设置 form
// for fieldrules.
[[maybe_unused]] const bool companyRowsNoted = [] {
    fieldrules::noteForm({QStringLiteral("系统设置"), CompanyTable, {CompanyTextColumn}});
    return true;
}();

// A function-local static, so the list is built on first use and never during static
// initialization.
const QStringList& builtInProcesses() {
    static const QStringList names{QStringLiteral("$发货"), QStringLiteral("$结帐"),
                                   QStringLiteral("$计件工资")};
    return names;
}

} // namespace

QString SettingsSheet::label(int column, int row) {
    if (column < 0 || column >= Columns || column % 2 != 0 || row < 0 || row >= Rows)
        return {};
    // Example: label(2, 1) picks pair 1, row 1, which is 电话号码：. Odd columns and cells out of range
    // give an empty string.
    return QString::fromUtf16(CompanyColumns[column / 2].labels[row]);
}

int SettingsSheet::number(int column, int row) {
    if (column < 0 || column >= Columns || column % 2 != 1 || row < 0 || row >= Rows)
        return 0;
    const CompanyColumn& pair = CompanyColumns[column / 2];
    // Example: number(3, 1) = 5 + 1 = 6. number(1, 3) gives 0 because the first pair has only 3
    // rows.
    return row < pair.rows ? pair.firstNumber + row : 0;
}

QString SettingsSheet::companyRowName(int number) {
    for (const CompanyColumn& pair : CompanyColumns)
        if (number >= pair.firstNumber && number < pair.firstNumber + pair.rows) {
            QString label = QString::fromUtf16(pair.labels[number - pair.firstNumber]);
            // Trailing full-width and ASCII colons are both stripped, so 公司名称: and 网址： lose their
            // colons the same way.
            while (label.endsWith(u'：') || label.endsWith(u':'))
                label.chop(1);
            return QStringLiteral("公司资料“%1”").arg(label);
        }
    // Numbers outside every pair, such as 4, still get a name, for example 公司资料 4.
    return QStringLiteral("公司资料 %1").arg(number);
}

void SettingsSheet::load() {
    // The company values and all three lists are read together, so they come from the same load.
    companyInfo_ = CompanyInfoStore(data_.IBTransaction3).read();
    SettingsListStore lists(data_.IBTransaction3);
    processes_ = lists.processes();
    warehouses_ = lists.warehouses();
    processOrder_ = lists.processOrder();
}

bool SettingsSheet::flag(int number) const {
    const SystemSettings& settings = data_.settings();
    switch (number) {
    // The eight numbers 1111 … 1118 map to the flags in the order of the page's boxes. Any other
    // number is false.
    case 1111:
        return settings.TransferApprovalRequired;
    case 1112:
        return settings.AllowPublicChat;
    case 1113:
        return settings.AllowPrivateChat;
    case 1114:
        return settings.AllowFileTransfer;
    case 1115:
        return settings.LogPublicChat;
    case 1116:
        return settings.LogPrivateChat;
    case 1117:
        return settings.SpareFlags[0];
    case 1118:
        return settings.SpareFlags[1];
    default:
        return false;
    }
}

SettingsSheet::CompanySave SettingsSheet::saveCompanyInfo(const QMap<int, QString>& values) {
    if (!data_.HasRight(SettingsModule, QStringLiteral("管理"))) {
        prompts_.error(QStringLiteral("您没有保存系统设置的权限，权限不足。"));
        return CompanySave::NotSaved;
    }
    try {
        // All values pass the field rules before anything is written. The first refused value
        // stops the save with its row name in the message.
        for (auto row = values.cbegin(); row != values.cend(); ++row)
            fieldrules::check(CompanyTable, CompanyTextColumn, row.value(), companyRowName(row.key()));
    } catch (const fieldrules::FieldRefused& refused) {
        prompts_.warning(refused.message(), QStringLiteral("错误"));
        return CompanySave::NotSaved;
    }
    {
        // The hourglass is scoped so that it ends before the success box appears.
        userprompts::BusyWhile hourglass(prompts_);
        try {
            CompanyInfoStore store(data_.IBTransaction3);
            // companyInfo_ still holds the values from the last read, which is the baseline that
            // save() compares against.
            store.save(values, companyInfo_, &SettingsSheet::companyRowName);
            companyInfo_ = store.read();
        } catch (const db::RecordConflict& conflict) {
            if (!userprompts::answerRecordConflict(prompts_, conflict))
                return CompanySave::NotSaved;
            // The user chose to read the rows again, so companyInfo_ gets what is stored now,
            // including the other workstation's change.
            companyInfo_ = CompanyInfoStore(data_.IBTransaction3).read();
            return CompanySave::ReadAgain;
        } catch (const db::Error& error) {
            prompts_.error(QStringLiteral("信息保存失败：") + errortext::databaseFailure(error));
            return CompanySave::NotSaved;
        }
    }
    prompts_.information(QStringLiteral("信息已经保存！"), QStringLiteral("成功"));
    return CompanySave::Saved;
}

void SettingsSheet::reloadProcesses() {
    processes_ = SettingsListStore(data_.IBTransaction3).processes();
}

bool SettingsSheet::addProcess() {
    if (!data_.HasRight(SettingsModule, QStringLiteral("录入"))) {
        prompts_.warning(QStringLiteral("权限不足！不能添加"));
        return false;
    }
    const QString name =
        prompts_.inputText(QStringLiteral("添加工序"), QStringLiteral("工序名称   ")).value_or(QString());
    // The length is checked before the empty check. A cancelled input comes back as an empty
    // string and returns false with no message.
    if (gbk::byteLength(name) > ProcessNameBytes) {
        prompts_.warning(QStringLiteral("工序名称不能多于9个汉字或18个英文。"));
        return false;
    }
    if (name.isEmpty())
        return false;
    // The duplicate check is made only against the list in memory and ignores case, so abc is
    // refused when ABC is already listed.
    if (processes_.contains(name, Qt::CaseInsensitive)) {
        prompts_.warning(QStringLiteral("工序已经存在"));
        return false;
    }
    if (!SettingsListStore(data_.IBTransaction3).addProcess(name)) {
        prompts_.error(QStringLiteral("工序添加失败。"));
        return false;
    }
    // The list as stored: with what other workstations added meanwhile.
    reloadProcesses();
    prompts_.information(QStringLiteral("工序添加成功。"));
    return true;
}

bool SettingsSheet::deleteProcess(const QString& selected) {
    if (!data_.HasRight(SettingsModule, QStringLiteral("删除"))) {
        prompts_.warning(QStringLiteral("权限不足！不能删除"));
        return false;
    }
    if (selected.isEmpty()) {
        prompts_.information(QStringLiteral("请先选择一个工序。"));
        return false;
    }
    // A built-in process asks twice: once for the warning about the process flow and once for the
    // usual confirmation.
    if (builtInProcesses().contains(selected) &&
        !prompts_.askYesNo(QStringLiteral("“") + selected +
                           QStringLiteral("”是内置工序，删除此工序会影响流程的正常运行，真的要删除吗？")))
        return false;
    if (!prompts_.askYesNo(QStringLiteral("真的要删除工序：") + selected + QStringLiteral("吗？")))
        return false;
    try {
        if (!SettingsListStore(data_.IBTransaction3).deleteProcess(selected)) {
            prompts_.warning(QStringLiteral("删除失败。"));
            return false;
        }
    } catch (const db::RecordConflict& conflict) {
        // Gone already: the list shows it no more.
        userprompts::answerRecordConflict(prompts_, conflict);
        // The process is removed only from the list in memory. Returning true still tells the page
        // that its list changed.
        processes_.removeAll(selected);
        return true;
    }
    reloadProcesses();
    prompts_.information(QStringLiteral("删除成功。"));
    return true;
}

bool SettingsSheet::addWarehouse() {
    if (!data_.HasRight(SettingsModule, QStringLiteral("录入"))) {
        prompts_.warning(QStringLiteral("权限不足！不能添加"));
        return false;
    }
    const QString name =
        prompts_.inputText(QStringLiteral("添加仓库"), QStringLiteral("仓库名称   ")).value_or(QString());
    if (gbk::byteLength(name) > WarehouseNameBytes) {
        prompts_.warning(QStringLiteral("仓库名称不能多于9个汉字或18个英文。"));
        return false;
    }
    if (name.isEmpty())
        return false;
    if (warehouses_.contains(name, Qt::CaseInsensitive)) {
        prompts_.warning(QStringLiteral("仓库已经存在"));
        return false;
    }
    if (!SettingsListStore(data_.IBTransaction3).addWarehouse(name)) {
        prompts_.error(QStringLiteral("仓库添加失败。"));
        return false;
    }
    // Unlike processes, the warehouse list is not read again; only the new name is appended in
    // memory.
    warehouses_ << name;
    prompts_.information(QStringLiteral("仓库添加成功。"));
    return true;
}

bool SettingsSheet::deleteWarehouse(const QString& selected) {
    if (!data_.HasRight(SettingsModule, QStringLiteral("删除"))) {
        prompts_.warning(QStringLiteral("权限不足！不能删除"));
        return false;
    }
    if (selected.isEmpty()) {
        prompts_.information(QStringLiteral("请先选择一个仓库号。"));
        return false;
    }
    // A store that still holds stock is refused before the user is asked anything.
    if (const qint64 pieces = SettingsListStore(data_.IBTransaction3).warehouseStock(selected); pieces > 0) {
        prompts_.warning(QStringLiteral("仓库") + selected + QStringLiteral("中还有库存 ") +
                         QString::number(pieces) +
                         QStringLiteral(" 件，不能删除。请先把库存出库或调到其他仓库。"));
        return false;
    }
    if (!prompts_.askYesNo(QStringLiteral("真的要删除仓库名：") + selected + QStringLiteral("吗？")))
        return false;
    try {
        if (!SettingsListStore(data_.IBTransaction3).deleteWarehouse(selected)) {
            prompts_.warning(QStringLiteral("删除失败。"));
            return false;
        }
    } catch (const db::RecordConflict& conflict) {
        userprompts::answerRecordConflict(prompts_, conflict);
        // The deletion conflicted, so the store is dropped from the list in memory and the page
        // redraws.
        warehouses_.removeAll(selected);
        return true;
    }
    warehouses_.removeAll(selected);
    prompts_.information(QStringLiteral("删除成功。"));
    return true;
}

QString SettingsSheet::processExplanation(const QString& process) {
    if (process == QStringLiteral("$发货"))
        return QStringLiteral("这是系统内置的发货过程，且需单独授权");
    if (process == QStringLiteral("$结帐"))
        return QStringLiteral("这是系统内置的结帐过程，且需单独授权");
    if (process == QStringLiteral("$计件工资"))
        return QStringLiteral("这是系统内置的计件工资权限");
    return QStringLiteral("常规工序");
}

bool SettingsSheet::switchFlag(int number, bool on) {
    if (!data_.HasRight(SettingsModule, QStringLiteral("修改"))) {
        prompts_.error(QStringLiteral("您没有更改系统设置的权限，权限不足。"));
        return false;
    }
    userprompts::BusyWhile hourglass(prompts_);
    SystemSettings::Row stored;
    try {
        // The flag clicked is the one setting written: another workstation's other flags stay.
        // The box showed the other state before the click: the stored flag must still be that one.
        SettingsTable(data_.IBTransaction3)
            .write(
                QStringLiteral("main"), on ? QStringLiteral("无") : QStringLiteral("否"),
                on ? QStringLiteral("是") : QStringLiteral("否"), number,
                [on](const SystemSettings::Row& row) { return SystemSettings::isYes(row.flag) != on; },
                QStringLiteral("设置 %1").arg(number), &stored);
    } catch (const db::RecordConflict& conflict) {
        // Read again: the box shows the flag as stored.
        if (userprompts::answerRecordConflict(prompts_, conflict))
            data_.setFlag(number, SystemSettings::isYes(stored.flag));
        // Both conflict answers return false. flagClicked() then resets the box from
        // data_.settings(), which shows the stored flag only when the user chose to read it again.
        return false;
    } catch (const db::Error& error) {
        prompts_.error(QStringLiteral("设置保存失败：") + errortext::databaseFailure(error));
        return false;
    }
    // Only a successful write moves the flag in memory, which keeps flag() in step with the row.
    data_.setFlag(number, on);
    return true;
}

} // namespace ordermgr

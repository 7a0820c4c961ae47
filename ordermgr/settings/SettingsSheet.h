// 系统设置 (the settings tab): what its commands do, without its widgets.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace userprompts {
class UserPrompts;
}

namespace ordermgr {

class OrderDataModule;

// What the settings tab "系统设置" does, without its widgets: the company information, the
// process list, the warehouses and the process order it shows, and the shared flags.
class SettingsSheet {
public:
    // The company grid StringGrid6: 8 columns by 4 rows, labels in the even columns and the
    // rcinfo values in the odd ones.
    static constexpr int Columns = 8;
    static constexpr int Rows = 4;
    static QString label(int column, int row);
    // The rcinfo number of a value cell; 0 for a label or the empty cell.
    static int number(int column, int row);

    // The four flags the page switches and the four it only shows, by rcinfo number.
    static constexpr int FirstFlag = 1111;
    static constexpr int FlagCount = 8;
    static constexpr int SwitchedFlags = 4;

    // The longest process name in GBK bytes.
    static constexpr int ProcessNameBytes = 18;
    // The longest store name in GBK bytes.
    static constexpr int WarehouseNameBytes = 18;

    // prompts: where the refusals, questions and messages of the commands go.
    SettingsSheet(OrderDataModule& data, userprompts::UserPrompts& prompts)
        : data_(data), prompts_(prompts) {}

    // The data part of showing the tab.
    void load();
    const QMap<int, QString>& companyInfo() const { return companyInfo_; }
    const QStringList& processes() const { return processes_; }
    // The process list read again, with the processes other workstations added or deleted.
    void reloadProcesses();
    const QStringList& warehouses() const { return warehouses_; }
    const QString& processOrder() const { return processOrder_; }
    // The flag of 1111 .. 1118 as the settings in memory hold it.
    bool flag(int number) const;

    // 保存: the values of the grid's cells by number. Only those the user changed are written; a
    // row another workstation changed meanwhile refuses the save with the question whether to read
    // the rows again. After a save, and when the user wants them read again, companyInfo() holds
    // the stored rows for the grid to show.
    enum class CompanySave { Saved, NotSaved, ReadAgain };
    CompanySave saveCompanyInfo(const QMap<int, QString>& values);
    // "公司资料“电话号码”": a row of the company grid in the words of the messages.
    static QString companyRowName(int number);
    // 添加工序: asks for the name. True when a process was added.
    bool addProcess();
    // 删除工序: the process selected (empty: none). True when it was deleted, or was found deleted
    // elsewhere (and said so): the list changed.
    bool deleteProcess(const QString& selected);
    // 添加仓库: asks for the name. True when a store was added.
    bool addWarehouse();
    // 删除仓库: the store selected (empty: none). True when it was deleted, or was found deleted
    // elsewhere: the list changed.
    bool deleteWarehouse(const QString& selected);
    // The explanation Label11 shows for a process.
    static QString processExplanation(const QString& process);
    // A flag box clicked: true when the flag was written (the box keeps its new state).
    bool switchFlag(int number, bool on);

private:
    OrderDataModule& data_;
    userprompts::UserPrompts& prompts_;
    QMap<int, QString> companyInfo_;
    QStringList processes_;
    QStringList warehouses_;
    QString processOrder_;
};

} // namespace ordermgr

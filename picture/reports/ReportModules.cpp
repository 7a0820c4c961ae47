/*
 * Calls report modules for the main window. callModule encodes the four texts in GBK, picks the
 * entry and its signature from the file name and the first text, lends the module a query and
 * statements made for this call, and turns a failed load or a missing entry into a notice.
 * runMenuRow feeds one row of the static menu table to callModule. The about box and the database
 * settings call fixed entries of the sorvane module, each with its own notice texts.
 */
#include "picture/reports/ReportModules.h"

#include <QByteArray>

#include "Dataset.h"
#include "Gbk.h"
#include "ReportModuleEntries.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/reports/ModuleLibrary.h"

namespace picture {

namespace {

const QString PictureStatementModule = QStringLiteral("workticket.so");
const QString SorvaneModule = QStringLiteral("sorvanedll.so");

} // namespace

const QList<ReportModules::MenuRow>& ReportModules::menuTable() {
    // Rows with a RowValue other than None take c from the shown stock row. The others pass the
    // table's texts exactly as written, letter case included ("rir" and "RIR" differ from row to
    // row). N28, N84 and N85 commit the main transaction after the call.
    static const QList<MenuRow> rows{
        {"N70", "按配件编号", "catsummary.so", "rir", "rir", "rir", "rir"},
        {"N71", "按大类", "catsummary.so", "rir", "RIR", "rir", "rir"},
        {"N72", "按子类", "catsummary.so", "rir", "rir", "RIR", "rir"},
        {"N73", "按配件编号……", "catsummary.so", "RIR", "rir", "rir", "rir"},
        {"N74", "按大类……", "catsummary.so", "RIR", "RIR", "rir", "rir"},
        {"N75", "按子类……", "catsummary.so", "RIR", "rir", "RIR", "rir"},
        {"N79", "备料单", "matprep.so", "rir", "rir", "rir", "rir"},
        {"N28", "代料", "consigncost.so", "consigncost", "rir", "RIR", "rir", RowValue::None, true},
        {"N84", "全盘", "stocktake.so", "consigncost", "rir", "RIR", "rir", RowValue::None, true},
        {"N85", "抽盘", "stocktake.so", "consigncost", "rir", "rir", "rir", RowValue::None, true},
        {"N86", "打印配件清单", "catsummary.so", "rir", "rir", "rir", "rir"},
        {"N108", "按编号", "itemdetail.so", "RIR", "pjbh", "", "<>'出库", RowValue::PartCode},
        {"N106", "按大类", "itemdetail.so", "RIR", "dalei", "", "<>'出库", RowValue::Class},
        {"N107", "按子类", "itemdetail.so", "RIR", "zilei", "", "<>'出库", RowValue::Subclass},
    };
    return rows;
}

ReportModules::ReportModules(db::Transaction& mainTransaction, db::Transaction& pictureTransaction,
                             QWidget* window, std::function<void(const QString&)> notice)
    : mainTransaction_(mainTransaction), pictureTransaction_(pictureTransaction), window_(window),
      notice_(std::move(notice)) {}

void ReportModules::callModule(const QString& a, const QString& b, const QString& c, const QString& d,
                               const QString& file) {
    // The texts live until the module has returned.
    const QByteArray ta = gbk::encode(a), tb = gbk::encode(b), tc = gbk::encode(c), td = gbk::encode(d);
    // The comparison ignores case, so "WorkTicket.so" also gets the signature with the picture
    // statement.
    const bool withPictures = file.compare(PictureStatementModule, Qt::CaseInsensitive) == 0;
    // The consigncost entry is used only for a module other than the picture one whose a equals
    // reportmodules::ConsignCost; every other call uses ShowReport.
    const char* entry = !withPictures && a == QLatin1String(reportmodules::ConsignCost)
                            ? reportmodules::ConsignCost
                            : reportmodules::ShowReport;
    // The query and statements are destroyed when this method ends, after the module has been
    // unloaded, including when run raises the module's error.
    db::Dataset reportQuery(mainTransaction_);
    db::Statement reportStatement(mainTransaction_);
    db::Statement pictureStatement(pictureTransaction_);
    const ModuleLibrary::Outcome outcome = ModuleLibrary::run(file, entry, [&](void* address) {
        if (withPictures)
            reinterpret_cast<ShowReportPicturesEntry>(address)(window_, ta.constData(), tb.constData(),
                                                               tc.constData(), td.constData(), &reportQuery,
                                                               &reportStatement, &pictureStatement);
        else
            reinterpret_cast<ShowReportEntry>(address)(window_, ta.constData(), tb.constData(),
                                                       tc.constData(), td.constData(), &reportQuery,
                                                       &reportStatement);
    });
    // Called gives no notice. An error raised inside the module passes through here, because
    // nothing catches it.
    if (outcome == ModuleLibrary::Outcome::NotLoadable)
        notice_(QString::fromUtf8(MissingModuleText));
    else if (outcome == ModuleLibrary::Outcome::EntryMissing)
        notice_(QString::fromUtf8(MissingEntryText));
}

void ReportModules::runMenuRow(const MenuRow& row, const QString& rowValue) {
    // For example, N108 passes the shown part code in place of its empty table c, while N70 passes
    // its own "rir".
    const QString c = row.rowValue == RowValue::None ? QString::fromUtf8(row.c) : rowValue;
    callModule(QString::fromUtf8(row.a), QString::fromUtf8(row.b), c, QString::fromUtf8(row.d),
               QString::fromUtf8(row.module));
    // The commit is reached only when callModule returns normally; if the module raises, the
    // commit is skipped.
    if (row.commitAfter)
        mainTransaction_.commit();
}

void ReportModules::showModuleAbout() {
    const ModuleLibrary::Outcome outcome =
        ModuleLibrary::run(SorvaneModule, reportmodules::ShowAbout,
                           [](void* address) { reinterpret_cast<ShowAboutEntry>(address)(); });
    if (outcome == ModuleLibrary::Outcome::NotLoadable)
        notice_(QStringLiteral("加载动态库出错！"));
    else if (outcome == ModuleLibrary::Outcome::EntryMissing)
        notice_(QStringLiteral("函数没有找到"));
}

void ReportModules::showModuleDatabaseSettings() {
    // changed stays false when the entry is never called, but the outcome checks come first.
    // "设置失败！" therefore appears only when the entry ran and returned false.
    bool changed = false;
    const ModuleLibrary::Outcome outcome =
        ModuleLibrary::run(SorvaneModule, reportmodules::DatabaseSettings, [&](void* address) {
            changed = reinterpret_cast<DatabaseSettingsEntry>(address)();
        });
    if (outcome == ModuleLibrary::Outcome::NotLoadable)
        notice_(QStringLiteral("该模块没有安装！"));
    else if (outcome == ModuleLibrary::Outcome::EntryMissing)
        notice_(QString::fromUtf8(MissingEntryText));
    else if (!changed)
        notice_(QStringLiteral("设置失败！"));
}

} // namespace picture

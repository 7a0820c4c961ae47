/*
 * Holds the column titles for each plating kind, the cell tests, and ValidatePlatingLines, which
 * checks a grid's rows before a save. It checks in three passes: the format of each number and
 * date cell, then that part code and sent quantity come together, then the field rules of the
 * diandub and dianduh columns. The first problem found is returned with its column and row so the
 * window can select the cell. The line columns are noted with fieldrules once, at static
 * initialization.
 */
#include "ordermgr/plating/PlatingLines.h"

#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "FieldRules.h"

namespace ordermgr {

namespace {

// Trimmed cell, or empty when the row is shorter than the column.
QString cellOf(const QStringList& row, int column) {
    return row.value(column).trimmed();
}

// The columns of diandub the cells of a line go to, by the grid's column.
const QString LinesTable = QStringLiteral("diandub");
// The order here is the order in which each row's field rules are checked.
const std::pair<int, const char*> LineColumns[] = {
    {platingcolumn::ProcessSheet, "liuchengdan"},
    {platingcolumn::Part, "pjid"},
    {platingcolumn::Sent, "shuliang"},
    {platingcolumn::Received, "shoudaoshuliang"},
    {platingcolumn::Price, "diandufei"},
    {platingcolumn::Seconds, "cipinshuliang"},
    {platingcolumn::Lost, "diushibaofei"},
    {platingcolumn::Compensation, "peichangdanjia"},
    {platingcolumn::Inspector, "yanshouren"},
    {platingcolumn::Remark, "beizhu"},
};
// Runs once during static initialization, before main, noting the line columns and the header's
// zong column through fieldrules::noteForm.
[[maybe_unused]] const bool linesNoted = [] {
    QStringList columns;
    for (const auto& [column, name] : LineColumns)
        columns << QString::fromLatin1(name);
    fieldrules::noteForm({QStringLiteral("电镀录入单"), LinesTable, columns});
    fieldrules::noteForm({QStringLiteral("电镀录入单"), QStringLiteral("dianduh"), {QStringLiteral("zong")}});
    return true;
}();

} // namespace

// Thirteen titles, one per grid column after the number column: column c's title is at c - 1.
QStringList platingTitles(PlatingKind kind) {
    if (kind == PlatingKind::ProductionList)
        return {"流程单",   "配件编号", "图片",     "下单数量", "完成数量", "工价", "次品数量",
                "丢失报废", "扣款",     "完成日期", "小计",     "验收人",   "备注"};
    return {"流程单",   "产品编号", "图片",     "发货数量", "收到数量", "电镀单价", "次品数量",
            "丢失报废", "赔偿单价", "收货日期", "小计",     "验收人",   "备注"};
}

// Trimmed, then toInt: "12" passes, "1.5" and "12a" fail.
bool isWholeOrEmpty(const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty())
        return true;
    bool ok = false;
    value.toInt(&ok);
    return ok;
}

bool isNumberOrEmpty(const QString& text) {
    return text.trimmed().isEmpty() || fieldnumbers::parseNumber(text).has_value();
}

// Only a ten-character text that parseDate accepts, after trimming.
bool isDateOrEmpty(const QString& text) {
    const QString value = text.trimmed();
    return value.isEmpty() || (value.size() == 10 && displayformat::parseDate(value).isValid());
}

// A row counts as a stored line only when it has a part code.
bool isStoredPlatingRow(const QStringList& row) {
    return !cellOf(row, platingcolumn::Part).isEmpty();
}

std::optional<PlatingProblem> ValidatePlatingLines(const PlatingRows& rows, const QString& totalCost,
                                                   PlatingKind kind) {
    using namespace platingcolumn;
    struct Check {
        int column;
        bool (*valid)(const QString&);
        const char* what;
    };
    // The received date is checked too: a save would otherwise stop in the database halfway.
    static const Check checks[] = {
        {Sent, isWholeOrEmpty, "行发货数量包含无效字符。"},
        {Received, isWholeOrEmpty, "行收到数量包含无效字符。"},
        {Price, isNumberOrEmpty, "行电镀单价包含无效字符。"},
        {Seconds, isWholeOrEmpty, "行次品数量包含无效字符。"},
        {Lost, isWholeOrEmpty, "行丢失报废数量包含无效字符。"},
        {Compensation, isNumberOrEmpty, "行赔偿单价包含无效字符。"},
        {ReceivedOn, isDateOrEmpty, "行收货日期不是有效的日期。"},
    };
    // Rows are scanned in order and the checks in table order, so the first bad cell wins; rows[0]
    // is grid row 1, hence i + 1.
    for (int i = 0; i < rows.size(); ++i)
        for (const Check& check : checks)
            if (!check.valid(rows.at(i).value(check.column)))
                return PlatingProblem{"第" + QString::number(i + 1) + QString::fromUtf8(check.what),
                                      check.column, i + 1};
    // Each line needs a part code and a sent quantity together; a row with neither passes.
    for (int i = 0; i < rows.size(); ++i) {
        const QString row = QString::number(i + 1);
        const bool hasPart = !cellOf(rows.at(i), Part).isEmpty();
        const bool hasSent = !cellOf(rows.at(i), Sent).isEmpty();
        if (hasPart && !hasSent)
            return PlatingProblem{"第" + row + "行发货数量不能为空。", Sent, i + 1};
        if (hasSent && !hasPart)
            return PlatingProblem{"第" + row + "行有写发货数量但产品编号为空。请写上产品编号", Part, i + 1};
    }
    // Column -1 and row 0 stand for the total cost field.
    if (!isNumberOrEmpty(totalCost))
        return PlatingProblem{QStringLiteral("总计费用包含无效字符。"), -1, 0};
    // What the columns cannot hold: a text too long or with a character GBK lacks, a negative
    // quantity or price, a number beyond its column.
    const QStringList titles = platingTitles(kind);
    // Each refusal is caught and turned into a problem at its cell, and the first one stops the
    // check; the label names the row and the kind's column title.
    for (int i = 0; i < rows.size(); ++i)
        for (const auto& [column, name] : LineColumns)
            try {
                fieldrules::check(LinesTable, QString::fromLatin1(name), rows.at(i).value(column),
                                  QStringLiteral("第%1行的%2").arg(i + 1).arg(titles.value(column - 1)));
            } catch (const fieldrules::FieldRefused& refused) {
                return PlatingProblem{refused.message(), column, i + 1};
            }
    try {
        fieldrules::check(QStringLiteral("dianduh"), QStringLiteral("zong"), totalCost,
                          QStringLiteral("总计费用"));
    } catch (const fieldrules::FieldRefused& refused) {
        return PlatingProblem{refused.message(), -1, 0};
    }
    return std::nullopt;
}

} // namespace ordermgr

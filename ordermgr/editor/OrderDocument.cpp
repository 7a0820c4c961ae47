/*
 * Fills order templates from the stored ORDERTABLE row, the list.txt key map, the user's personal
 * values and the editor grid's current lines. loadHeader must run before headerValue can give
 * stored values, and lineValue reads each grid line's first row. RenderHtmlOrderReport fills
 * header placeholders into a GBK page, repeats the '^'-marked detail once per line and writes
 * tmp.htm. The two spreadsheet routines go through renderWorkbook, which opens a time-stamped
 * result from the template, runs fillOrderWorkbook or fillProcessSheet, saves it and removes the
 * result on any failure. Each fill holds one picture lookup in pictureFile_ for its duration, and
 * the transaction is committed only after a result is written.
 */
#include "ordermgr/editor/OrderDocument.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

#include "AppFolder.h"
#include "BomPartsText.h"
#include "DisplayFormat.h"
#include "FieldNumbers.h"
#include "Gbk.h"
#include "KeyValueFile.h"
#include "MissingTemplate.h"
#include "PictureCache.h"
#include "Statement.h"
#include "StringGridModel.h"
#include "TemplateWorkbook.h"
#include "ordermgr/common/PersonalSettings.h"
#include "ordermgr/editor/OrderEditorSheet.h"
#include "ordermgr/report/HtmlTemplates.h"

namespace ordermgr {

namespace {

// The sheet range the placeholders are looked for in.
constexpr int SheetRows = 50;
constexpr int SheetColumns = 15;
const QString Picture = QStringLiteral("图片");
const QString PictureBelow = QStringLiteral("图片下行");
const QString Description = QStringLiteral("描述");
const QString Below = QStringLiteral("下行");
const QString SetCodesBroken = QStringLiteral("成套编号换行");
const QString Materials = QStringLiteral("材料明细");

QString today() {
    return displayformat::formatDate(QDate::currentDate());
}

// A header column by its type character in list.txt.
QString headerText(QChar type, const QVariant& value) {
    // '#' shows a date-time at midnight as a date only, otherwise it falls through to the
    // type-based formatting below; '$' keeps up to two decimals, '%' rounds half away from zero
    // (2.5 gives 3), and '&' goes to DateOrBlank.
    switch (type.unicode()) {
    case '#':
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime when = value.toDateTime();
            return when.time() == QTime(0, 0) ? displayformat::formatDate(when.date())
                                              : displayformat::formatDateTime(when);
        }
        if (value.typeId() == QMetaType::QDate)
            return displayformat::formatDate(value.toDate());
        break;
    case '$':
        return displayformat::formatNumber(value.toDouble(), QStringLiteral("0.##"));
    case '%':
        return QString::number(std::llround(value.toDouble()));
    case '&':
        return HtmlTemplates::DateOrBlank(value);
    default:
        break;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return displayformat::plainNumber(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return displayformat::formatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return displayformat::formatDateTime(value.toDateTime());
    // Any other value is shown as text with trailing spaces cut; tabs and leading spaces stay.
    QString text = value.toString();
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

// The key of the cell's last placeholder.
QString lastPlaceholder(const QString& text) {
    const PlaceholderText split(text);
    return split.keys().isEmpty() ? QString() : split.keys().last();
}

// The file name of a result: the template's name and the time, so that a document still open in
// the spreadsheet program is never overwritten.
QString resultName(const QString& templatePath) {
    // completeBaseName drops only the last suffix, so "a.b.xlsx" gives "a.b", followed by a
    // millisecond timestamp.
    return QFileInfo(templatePath).completeBaseName() + '-' +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")) +
           QStringLiteral(".xlsx");
}

// The picture lookup held for the time one document is filled.
class PicturesForDocument {
public:
    // Sets the referenced function (pictureFile_) to a single lookup from sources.pictures() and
    // clears it on destruction. picturePath then uses that one lookup for every line of the fill
    // instead of asking the sources for a new one per code; copying is deleted so the clear
    // happens once.
    PicturesForDocument(std::function<QString(const QString&)>& lookup, const OrderDocumentSources& sources)
        : lookup_(lookup) {
        lookup_ = sources.pictures();
    }
    ~PicturesForDocument() { lookup_ = nullptr; }
    PicturesForDocument(const PicturesForDocument&) = delete;
    PicturesForDocument& operator=(const PicturesForDocument&) = delete;

private:
    std::function<QString(const QString&)>& lookup_;
};

} // namespace

// The sheet is held by reference and must outlive the document.
OrderDocument::OrderDocument(OrderDocumentSources sources, const OrderEditorSheet& sheet)
    : sources_(std::move(sources)), sheet_(sheet) {}

void OrderDocument::show(const QString& text) const {
    if (banner)
        banner(text);
}

bool OrderDocument::loadHeader(const QString& orderId) {
    show(QStringLiteral("正在载入字段定义表"));
    keys_.clear();
    const QString keyMap = HtmlTemplates::keyMapPath();
    const KeyValueFile keys = KeyValueFile::read(keyMap);
    // The key map is read before these checks. A missing file and an unreadable one throw
    // different messages, and both throws come before personal_ and header_ are reloaded.
    if (!QFileInfo(keyMap).isFile())
        throw TemplateError(
            missingtemplate::text(keyMap, missingtemplate::Kind::HtmlPage, QStringLiteral("键名表不存在")));
    if (!keys.exists())
        throw TemplateError(QStringLiteral("%1: cannot be read").arg(keyMap));
    // Names are upper-cased, and the first of any duplicate names wins.
    for (const auto& [name, value] : keys.entries())
        if (!keys_.contains(name.toUpper()))
            keys_.insert(name.toUpper(), value);

    show(QStringLiteral("正在载入个人信息"));
    personal_.clear();
    const KeyValueFile personal = KeyValueFile::read(PersonalSettings::filePath(sources_.user()));
    // Personal names keep their case and the first one wins. With no file, only 个人电子邮件 is set, to
    // 未设置, and other personal names give empty text.
    if (personal.exists()) {
        for (const auto& [name, value] : personal.entries())
            if (!personal_.contains(name))
                personal_.insert(name, value);
    } else {
        personal_.insert(QStringLiteral("个人电子邮件"), QStringLiteral("未设置"));
    }

    show(QStringLiteral("读取数据库"));
    header_.clear();
    db::Statement row(*sources_.transaction, QStringLiteral("select * from ORDERTABLE where ODID = :id"));
    row.setParam(QStringLiteral("id"), orderId);
    row.execute();
    // Only the first matching row is read; column names are upper-cased to match the lookup in
    // headerValue.
    hasHeader_ = row.next();
    if (hasHeader_)
        for (int column = 0; column < row.columnCount(); ++column)
            header_.insert(row.columnName(column).toUpper(), row.value(column));
    return hasHeader_;
}

std::optional<QString> OrderDocument::headerValue(const QString& name, bool processSheet) const {
    // The name maps through list.txt, upper-cased, falling back to the name itself. A leading #,
    // $, % or & in the mapped value is the format type, so a value "%X" reads column X and rounds
    // it.
    QString value = keys_.value(name.toUpper(), name);
    QChar type;
    if (!value.isEmpty() && QStringLiteral("#$%&").contains(value.at(0))) {
        type = value.at(0);
        value = value.mid(1);
    }
    if (hasHeader_) {
        const auto column = header_.constFind(value.trimmed().toUpper());
        if (column != header_.cend())
            return headerText(type, *column);
    }
    // These fallbacks test the placeholder name itself, and they are also reached when the header
    // row has no such column.
    if (name == QStringLiteral("今天"))
        return today();
    if (processSheet && name == QStringLiteral("本月"))
        return today().left(7);
    if (name == QStringLiteral("临时总额"))
        return displayformat::formatNumber(sheet_.OrderTotal(), QStringLiteral("#,##0.00"));
    if (name == QStringLiteral("临时数量"))
        return displayformat::formatNumber(sheet_.TotalQuantity(), QStringLiteral("#,##0.##"));
    // Any name containing 个人 gets an answer, which is empty when the name is not in personal_, so
    // such a placeholder is always replaced.
    if (name.contains(QStringLiteral("个人")))
        return personal_.value(name);
    if (name.contains(QStringLiteral("<公司>")))
        return sources_.companyInfo(name);
    return std::nullopt;
}

int OrderDocument::lineCount() const {
    return sheet_.lineCount();
}

QString OrderDocument::cell(int column, int line) const {
    if (line < 1 || line > sheet_.lineCount())
        return {};
    // A line may span several grid rows; its values come from its first row.
    return sheet_.cells().cell(column, OrderEditorSheet::firstRowOfLine(line));
}

QString OrderDocument::lineCode(int line) const {
    return cell(sheet_.columns().code(), line).trimmed();
}

std::optional<QString> OrderDocument::lineValue(const QString& name, int line) const {
    const EditorColumns& columns = sheet_.columns();
    const std::pair<const char16_t*, int> roles[] = {{u"产品编号", columns.code()},
                                                     {u"电镀要求", columns.code2()},
                                                     {u"数量", columns.quantity()},
                                                     {u"单位", columns.unit()},
                                                     {u"单价", columns.price()},
                                                     {u"描述", columns.description()},
                                                     {u"客户方编号", columns.customerCode()},
                                                     {u"成套编号", columns.setCodes()}};
    for (const auto& [role, column] : roles)
        if (name == QStringView(role))
            return cell(column, line);
    // Both values must parse or the placeholder is blanked: 3 and 2.5 give "7.50".
    if (name == QStringLiteral("小计")) {
        const auto quantity = fieldnumbers::parseNumber(cell(columns.quantity(), line));
        const auto price = fieldnumbers::parseNumber(cell(columns.price(), line));
        if (!quantity || !price)
            return QString();
        return displayformat::formatNumber(*quantity * *price, QStringLiteral("#,##0.00"));
    }
    // A line past the grid gives empty text; otherwise the path is whatever the lookup returns for
    // the trimmed code.
    if (name == Picture)
        return line <= sheet_.lineCount() ? picturePath(lineCode(line)) : QString();
    return std::nullopt;
}

QString OrderDocument::picturePath(const QString& code) const {
    // Without a fill's lookup, each call asks sources_ for a new lookup.
    return pictureFile_ ? pictureFile_(code) : sources_.pictures()(code);
}

QString OrderDocument::RenderHtmlOrderReport(const QString& orderId, const QString& templatePath) {
    show(QStringLiteral("正在载入模板文件"));
    QFile file(templatePath);
    // isFile is tested before open, so a missing template gets the missing-template text rather
    // than the open error.
    if (!QFileInfo(templatePath).isFile())
        throw TemplateError(missingtemplate::text(templatePath, missingtemplate::Kind::HtmlPage));
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("%1: %2").arg(templatePath, file.errorString()));
    QString text = gbk::decode(file.readAll());
    file.close();
    // loadHeader may also throw. When it finds no order row, the header placeholders stay in the
    // page, but the detail is still filled.
    const bool header = loadHeader(orderId);

    show(QStringLiteral("正在生成报表"));
    // The header values go in as HTML text: escaped, line breaks as "<BR>".
    if (header)
        text = scanPlaceholders(text, [this](const QString& name) -> std::optional<QString> {
            const std::optional<QString> value = headerValue(name);
            return value ? std::optional<QString>(templateValueHtml(*value)) : std::nullopt;
        });

    // The detail is the text between the first two '^', and both marks are dropped from the page;
    // a '^' at the very start is not taken as the opening mark.
    const qsizetype open = text.indexOf(QLatin1Char('^'));
    const qsizetype close = open > 0 ? text.indexOf(QLatin1Char('^'), open + 1) : -1;
    if (close > open) {
        const PlaceholderText detail(text.mid(open + 1, close - open - 1));
        const PicturesForDocument picturesOfTheFill(pictureFile_, sources_);
        const EditorColumns& columns = sheet_.columns();
        QString copies;
        for (int line = 1; line <= sheet_.lineCount();) {
            // A line of the grid without a code or without a price is no line of the document.
            if (lineCode(line).isEmpty() || cell(columns.price(), line).trimmed().isEmpty()) {
                ++line;
                continue;
            }
            show(QStringLiteral("写入第") + QString::number(OrderEditorSheet::firstRowOfLine(line)) +
                 QStringLiteral("行数据"));
            // Each placeholder counts its own occurrences in the copy: its n-th one is the n-th line
            // from this one on.
            QHash<QString, int> counters;
            const QString copy = detail.fill([&](int index) -> std::optional<QString> {
                const QString& name = detail.keys().at(index);
                int& counter = counters[name];
                const std::optional<QString> value = lineValue(name, line + counter);
                if (!value)
                    return std::nullopt;
                // The counter moves only when a value is returned, so a name without a value keeps
                // the same line for each of its occurrences.
                ++counter;
                if (name == Picture) {
                    show(QStringLiteral("读取图片"));
                    // A picture path is only HTML-escaped, so templateValueHtml's line-break
                    // handling stays out of it.
                    return value->toHtmlEscaped();
                }
                return templateValueHtml(*value);
            });
            copies += copy;
            const int pictures = counters.value(Picture);
            line += pictures > 0 ? pictures : 1;
        }
        text = text.left(open) + copies + text.mid(close + 1);
    }

    show(QStringLiteral("保存报表临时文件"));
    const QString folder = picturecache::folder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("tmp.htm");
    QSaveFile out(path);
    // QSaveFile replaces tmp.htm only on commit, and the transaction is committed only after the
    // page is written.
    if (!out.open(QIODevice::WriteOnly) || out.write(gbk::encode(text)) < 0 || !out.commit())
        throw TemplateError(QStringLiteral("%1: %2").arg(path, out.errorString()));
    sources_.transaction->commit();
    return path;
}

bool OrderDocument::openWorkbook(sheet::TemplateWorkbook& workbook, const QString& templatePath) {
    show(QStringLiteral("正在加载模板"));
    resultPath_ = AppFolder::documentsFolder() + resultName(templatePath);
    if (workbook.open(templatePath, resultPath_))
        return true;
    // The copy is read in place of the template: the template is what the user has to mend.
    error_ = QString(workbook.error()).replace(resultPath_, templatePath);
    // No half-made workbook stays behind.
    QFile::remove(resultPath_);
    return false;
}

bool OrderDocument::saveWorkbook(sheet::TemplateWorkbook& workbook) {
    if (workbook.save()) {
        // The transaction is committed only after a successful save.
        sources_.transaction->commit();
        show(QStringLiteral("完毕"));
        return true;
    }
    error_ = workbook.error();
    QFile::remove(resultPath_);
    return false;
}

bool OrderDocument::placePicture(sheet::TemplateWorkbook& workbook, int row, int column, const QString& code,
                                 int width) {
    show(QStringLiteral("正在读取图片"));
    QFile file(picturePath(code));
    // A code without a readable picture file places nothing, and the callers do not check the
    // result.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return workbook.placePicture(row, column, file.readAll(), width);
}

bool OrderDocument::renderWorkbook(const QString& templatePath,
                                   const std::function<void(sheet::TemplateWorkbook&)>& fill) {
    // error_ is cleared first so that error() reports only this run.
    error_.clear();
    show(QStringLiteral("正在创建excel"));
    sheet::TemplateWorkbook workbook;
    if (!openWorkbook(workbook, templatePath))
        return false;
    try {
        fill(workbook);
    } catch (const std::exception& failure) {
        error_ = QString::fromUtf8(failure.what());
        QFile::remove(resultPath_);
        return false;
    }
    return saveWorkbook(workbook);
}

bool OrderDocument::RenderExcelOrderReport(const QString& orderId, const QString& templatePath) {
    return renderWorkbook(templatePath, [&](sheet::TemplateWorkbook& workbook) {
        show(QStringLiteral("正在读取个人信息"));
        // loadHeader's result is not needed here, because fillOrderWorkbook checks hasHeader_.
        loadHeader(orderId);
        fillOrderWorkbook(workbook);
    });
}

void OrderDocument::fillOrderWorkbook(sheet::TemplateWorkbook& workbook) {
    const PicturesForDocument picturesOfTheFill(pictureFile_, sources_);
    show(QStringLiteral("开始读取订单数据"));
    // Without a $begin cell, row 1 with a height of one row serves as the line block.
    int detailRow = 1;
    int height = 1;
    bool found = false;
    show(QStringLiteral("定位excel行"));
    for (int row = 1; row <= SheetRows; ++row) {
        for (int column = 1; column <= SheetColumns; ++column) {
            QString text = workbook.cellText(row, column);
            if (text.isEmpty())
                continue;
            bool rewrite = false;
            const qsizetype marker = text.indexOf(QStringLiteral("$begin"));
            // Only the first cell holding $begin marks the block; later ones are treated as plain
            // cells.
            if (marker >= 0 && !found) {
                found = true;
                detailRow = row;
                // "$begin$" and one or two digits: the rows one line takes.
                const qsizetype digits = text.indexOf(QStringLiteral("in$"), marker);
                QString number;
                for (qsizetype i = digits + 3;
                     digits >= 0 && i < text.size() && number.size() < 2 && text[i].isDigit(); ++i)
                    number += text[i];
                // For example, "$begin$3{产品编号}" gives a height of 3; with no digit, the height is
                // 1.
                height = qMax(1, number.toInt());
                // Drops the first eight characters, which is the length of "$begin$" with one
                // digit, and keeps at most 64: "$begin$3{产品编号}" leaves "{产品编号}".
                text = text.mid(8).left(64);
                rewrite = true;
            }
            // Header placeholders are filled in every scanned cell, the block row included, so the
            // line templates read below already hold header values.
            if (hasHeader_ && text.contains(QLatin1Char('{'))) {
                const QString filled =
                    scanPlaceholders(text, [this](const QString& name) { return headerValue(name); });
                rewrite = rewrite || filled != text;
                text = filled;
            }
            // Only cells that held placeholders are written: formulas stay formulas.
            if (rewrite)
                workbook.setCellText(row, column, text);
        }
    }

    show(QStringLiteral("写入数据到excel"));
    QStringList templates;
    // The block row is read once, after the header pass, and every line is filled from this copy.
    for (int column = 1; column <= SheetColumns; ++column)
        templates << workbook.cellText(detailRow, column);
    int blockRow = detailRow;
    // blockRow starts at the template row itself, so the first line writes over the placeholders.
    for (int line = 1; line <= sheet_.lineCount(); ++line) {
        const QString code = lineCode(line);
        // Unlike the HTML page, a line here needs only a code, not a price.
        if (code.isEmpty())
            continue;
        show(QStringLiteral("写入第") + QString::number(line) + QStringLiteral("行"));
        // The rows a long description takes beyond the block; the next line starts below them.
        int extraRows = 0;
        for (int column = 1; column <= SheetColumns; ++column) {
            const QString& cellTemplate = templates.at(column - 1);
            if (cellTemplate.isEmpty())
                continue;
            const QString last = lastPlaceholder(cellTemplate);
            // A cell whose last placeholder is a picture is cleared and gets the picture instead.
            // The picture goes at the cell's row, one column wide, or for 图片下行 one row lower and
            // two column widths wide.
            if (last == Picture || last == PictureBelow) {
                workbook.setCellText(blockRow, column, QString());
                const bool below = last == PictureBelow;
                placePicture(workbook, below ? blockRow + 1 : blockRow, column, code,
                             workbook.columnWidth(column) * (below ? 2 : 1));
                continue;
            }
            const QString text =
                scanPlaceholders(cellTemplate, [&](const QString& name) -> std::optional<QString> {
                    // 成套编号换行 starts on a new row and puts each blank-separated set code on a row
                    // of its own.
                    if (name == SetCodesBroken) {
                        QString codes = lineValue(QStringLiteral("成套编号"), line).value_or(QString());
                        return '\n' + codes.replace(QLatin1Char(' '), QLatin1Char('\n'));
                    }
                    // A name containing 下行 gives the value of the name without it, one row lower.
                    if (name.contains(Below)) {
                        QString base = name;
                        base.remove(Below);
                        const std::optional<QString> value = lineValue(base, line);
                        return value ? std::optional<QString>('\n' + *value) : std::nullopt;
                    }
                    return lineValue(name, line);
                });
            if (last == Description) {
                show(QStringLiteral("写入描述"));
                // Room for the next line: as many rows as a line takes, after this line's block.
                workbook.insertRows(blockRow + height, height);
                const int width = qMax(1, int(workbook.columnCharacters(column)));
                const QStringList pieces = wrapText(text, width);
                for (int piece = 0; piece < pieces.size(); ++piece) {
                    if (piece >= height)
                        workbook.insertRows(blockRow + piece, 1);
                    workbook.setCellText(blockRow + piece, column, pieces.at(piece).trimmed());
                }
                extraRows = qMax(extraRows, int(pieces.size()) - height);
                continue;
            }
            // Text broken by 成套编号换行 or 下行 spreads down one row per piece, starting at blockRow.
            if (text.contains(QLatin1Char('\n'))) {
                const QStringList pieces = text.split(QLatin1Char('\n'));
                for (int piece = 0; piece < pieces.size(); ++piece)
                    workbook.setCellText(blockRow + piece, column, pieces.at(piece).trimmed());
            } else {
                workbook.setCellText(blockRow, column, text.trimmed());
            }
        }
        // The next block starts below this one plus any description overflow, so height 2 with 2
        // extra rows moves it four rows down. Only a description column inserts rows; without one,
        // later lines are written into the sheet rows below as they stand.
        blockRow += height + extraRows;
    }
}

bool OrderDocument::RenderExcelProcessSheet(const QString& orderId, const QString& templatePath, int line,
                                            const QString& typedCode) {
    return renderWorkbook(templatePath, [&](sheet::TemplateWorkbook& workbook) {
        if (line > 0)
            loadHeader(orderId);
        fillProcessSheet(workbook, line, typedCode);
    });
}

void OrderDocument::fillProcessSheet(sheet::TemplateWorkbook& workbook, int line, const QString& typedCode) {
    const PicturesForDocument picturesOfTheFill(pictureFile_, sources_);
    // A line of 0 or less means the typed code, which gets no header and no grid values.
    const bool typed = line <= 0;
    const QString code = typed ? typedCode.trimmed() : lineCode(line);
    if (!typed && hasHeader_) {
        for (int row = 1; row <= SheetRows; ++row)
            for (int column = 1; column <= SheetColumns; ++column) {
                const QString text = workbook.cellText(row, column);
                if (!text.contains(QLatin1Char('{')))
                    continue;
                const QString filled =
                    scanPlaceholders(text, [this](const QString& name) { return headerValue(name, true); });
                if (filled != text)
                    workbook.setCellText(row, column, filled);
            }
    }
    // The line quantity may hold decimals: the parts' totals are written "0.##".
    const double quantity =
        typed ? 0 : fieldnumbers::parseNumber(cell(sheet_.columns().quantity(), line)).value_or(0);
    std::optional<QString> materials;
    for (int row = 1; row <= SheetRows; ++row)
        for (int column = 1; column <= SheetColumns; ++column) {
            const QString text = workbook.cellText(row, column);
            if (!text.contains(QLatin1Char('{')))
                continue;
            QString picture;
            bool held = false;
            const QString filled = scanPlaceholders(text, [&](const QString& name) -> std::optional<QString> {
                // Picture placeholders are blanked and remembered; when a cell has several, the
                // last one decides the placement.
                if (name == Picture || name == PictureBelow) {
                    picture = name;
                    held = true;
                    return QString();
                }
                if (name == Materials) {
                    held = true;
                    // The parts list is built once, on the first 材料明细, and reused for any later
                    // one.
                    if (!materials)
                        materials = BomMaterialsText(code, quantity);
                    return *materials;
                }
                if (name == SetCodesBroken) {
                    held = true;
                    QString codes =
                        typed ? QString() : lineValue(QStringLiteral("成套编号"), line).value_or(QString());
                    return '\n' + codes.replace(QLatin1Char(' '), QLatin1Char('\n'));
                }
                const QString base = name.contains(Below) ? QString(name).remove(Below) : name;
                std::optional<QString> value;
                // For a typed code, only 产品编号 gets a value; other line placeholders are blanked
                // and names that are not line placeholders stay.
                if (typed)
                    value = base == QStringLiteral("产品编号") ? std::optional<QString>(code)
                            : lineValue(base, 0)               ? std::optional<QString>(QString())
                                                               : std::nullopt;
                else
                    value = lineValue(base, line);
                if (!value)
                    return std::nullopt;
                held = true;
                // A 下行 name puts its value after a line break inside the same cell.
                return base != name ? '\n' + *value : *value;
            });
            // A cell where nothing was replaced is left as it was, unknown placeholders included.
            if (!held)
                continue;
            // Trimming drops the leading break of a value that opens the cell.
            workbook.setCellText(row, column, filled.trimmed());
            if (picture.isEmpty())
                continue;
            int width = 0;
            if (picture == PictureBelow) {
                width = workbook.columnWidth(column) * 2;
            } else {
                // Across the sheet's columns B to F.
                for (int spanned = 2; spanned <= 6; ++spanned)
                    width += workbook.columnWidth(spanned);
            }
            placePicture(workbook, picture == PictureBelow ? row + 1 : row, column, code, width);
        }
}

QString OrderDocument::BomMaterialsText(const QString& code, double count) const {
    // The parts are joined by line breaks.
    return bomparts::BomPartsText(*sources_.transaction, code, count, QStringLiteral("\n"));
}

QStringList OrderDocument::wrapText(const QString& text, int width) {
    QStringList pieces;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QString rest : normal.split(QLatin1Char('\n'))) {
        // A zero or negative width keeps each line whole.
        if (width <= 0) {
            pieces << rest;
            continue;
        }
        while (gbk::byteLength(rest) > width) {
            // As many characters as fit in width bytes; a Chinese character is never cut.
            QString piece = gbk::limit(rest, width);
            // When even the first character is wider than width, such as a two-byte GBK Chinese
            // character at width 1, one character is taken so the loop always moves on.
            if (piece.isEmpty())
                piece = rest.left(1);
            const qsizetype blank = piece.lastIndexOf(QLatin1Char(' '));
            // A blank at index 0 is not used as a break. The blank stays at the end of the piece:
            // "ab cd ef" at width 5 gives "ab " and "cd ef".
            if (blank > 0)
                piece = piece.left(blank + 1);
            pieces << piece;
            rest = rest.mid(piece.size());
        }
        // The remainder is always added as a piece, even when empty, so an empty line gives one
        // empty piece.
        pieces << rest;
    }
    return pieces;
}

} // namespace ordermgr

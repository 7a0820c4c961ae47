/*
 * Fills HTML print templates from query rows. Each {key} placeholder is mapped through a key table
 * (list.txt, or listbom.txt for bill-of-materials sub-sections) to a column with an optional
 * format prefix, or to a word, and is replaced by the formatted value. A page's master row fills
 * the whole text first. The block between the first pair of "^" marks is then repeated for each
 * detail row, and inside a row the block between "~" marks is repeated for each sub-section row.
 * Every query goes through the TemplateSource, whose finish runs when a render returns or throws.
 */
#include "ordermgr/report/HtmlTemplates.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "AppFolder.h"
#include "ConversionError.h"
#include "DisplayFormat.h"
#include "Gbk.h"
#include "KeyValueFile.h"
#include "MissingTemplate.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

// Mask passed to formatNumber for the '$' and '~' prefixes, for computed amounts and for the
// percentages appended to them.
const QString NumberMask = QStringLiteral("0.##");

// The empty standard tables a cleared sub-section leaves behind.
const QString EmptyProcessTable = QStringLiteral(
    "<table style=\"BORDER-COLLAPSE: collapse\" borderColor=black height=42 cellSpacing=0 cellPadding=5 "
    "width=\"94%\" border=1><tr> <th>工序名称</th><td>审核者</td><td>工序描述</td></tr>无数据 </table>");
const QString EmptyPartsTable = QStringLiteral(
    "<table style=\"BORDER-COLLAPSE: collapse\" borderColor=black height=42 cellSpacing=0 cellPadding=5 "
    "width=\"94%\" "
    "border=1><tr><th>配件编号</th><td>配件名称</td><td>配件数量</td><td>小计</td><td>要求</td></tr>"
    "无数据 </table>");

// Codes are later compared by length (15 characters or more count as a full code), so trailing
// spaces must be dropped first.
QString trimmedText(const QVariant& value) {
    return orders::TrimRight(value.toString());
}

// A column value as text: dates in the system's format, numbers with "." as decimal point.
QString plainText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return displayformat::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return displayformat::formatDateTime(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return displayformat::plainNumber(value.toDouble());
    default:
        return orders::TrimRight(value.toString());
    }
}

// A date-time at exactly 00:00 prints as a date alone; any other time of day prints in full.
QString dateTimeText(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        return when.time() == QTime(0, 0) ? displayformat::formatDate(when.date())
                                          : displayformat::formatDateTime(when);
    }
    return plainText(value);
}

// The first character of a mapped value that selects a format: '#' date-time, '$' number, '%'
// rounded integer, '&' date or blank. '~' (priced by cost formula) counts only when bom is set.
bool isPrefix(QChar c, bool bom) {
    return c == '#' || c == '$' || c == '%' || c == '&' || (bom && c == '~');
}

// The plan key order number ":" product code, bound to the sub-section SQL.
const QString PlanKeyParam = QStringLiteral("DDCPH");

// A block of a text between two marks ("^...^", "~...~").
struct MarkedBlock {
    // Index of the opening mark; close is the index of its partner.
    qsizetype open = 0;
    qsizetype close = 0;

    // Both marks are excluded: in "ab^x{K}y^z", open is 2 and close is 8, so the inner text is
    // "x{K}y".
    QString inner(const QString& text) const { return text.mid(open + 1, close - open - 1); }
    // Put together once at its full size: the filled block of a long order is most of the page,
    // and each piece added to a copy would move all of it again.
    QString replacedBy(const QString& text, QStringView with) const {
        QString replaced;
        // The marks themselves are dropped along with the block, so the new size is the text minus
        // close+1-open characters plus the replacement.
        replaced.reserve(text.size() - (close + 1 - open) + with.size());
        replaced.append(QStringView(text).left(open));
        replaced.append(with);
        replaced.append(QStringView(text).mid(close + 1));
        return replaced;
    }
};

// The block of the first mark at or after from and the next one. A mark opens a block only after
// some text of its own.
std::optional<MarkedBlock> markedBlock(const QString& text, QChar mark, qsizetype from = 0) {
    const qsizetype open = text.indexOf(mark, from);
    if (open <= 0)
        return std::nullopt;
    // A mark with no partner yields no block, and the text is left as it is.
    const qsizetype close = text.indexOf(mark, open + 1);
    if (close < 0)
        return std::nullopt;
    return MarkedBlock{open, close};
}

} // namespace

// Columns are found by upper-cased name. When two columns share a name, the first one wins.
TemplateRows::TemplateRows(QStringList columns, QList<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    for (int i = 0; i < columns_.size(); ++i)
        if (!index_.contains(columns_.at(i).toUpper()))
            index_.insert(columns_.at(i).toUpper(), i);
}

TemplateError::TemplateError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Line breaks become <BR>. The marks are written as references so that a filled value cannot open
// a new block or placeholder when later passes scan the page for "^", "~", "{" or "}".
QString templateValueHtml(const QString& text) {
    // The characters written as references: HTML's own and the template's marks.
    static const std::pair<char16_t, QLatin1String> references[] = {
        {u'<', QLatin1String("&lt;")},   {u'>', QLatin1String("&gt;")},  {u'&', QLatin1String("&amp;")},
        {u'"', QLatin1String("&quot;")}, {u'^', QLatin1String("&#94;")}, {u'~', QLatin1String("&#126;")},
        {u'{', QLatin1String("&#123;")}, {u'}', QLatin1String("&#125;")}};
    QString html;
    html.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            // "\r\n" counts as one break; a lone "\r" or "\n" counts as one as well.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            html += QLatin1String("<BR>");
            continue;
        }
        const auto* reference = std::find_if(std::begin(references), std::end(references),
                                             [c](const auto& entry) { return entry.first == c; });
        if (reference != std::end(references))
            html += reference->second;
        else
            html += QChar(c);
    }
    return html;
}

// Splits the text into literal runs, each followed by a {key} slot. Each piece records the run's
// start and length, the key's index, and the placeholder's position and length; a final piece
// holds the tail. For example, "a{X}b{Y}" gives keys X and Y, the pieces (0,1,0,1,3) and
// (4,1,1,5,3), and the tail (8,0).
PlaceholderText::PlaceholderText(const QString& text) : text_(text) {
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        // An unclosed "{" stops the scan, so it and everything after it stay literal in the tail
        // piece.
        if (close < 0)
            break;
        keys_.append(text.mid(open + 1, close - open - 1));
        pieces_.push_back({position, open - position, int(keys_.size() - 1), open, close - open + 1});
        position = close + 1;
    }
    pieces_.push_back({position, text.size() - position});
}

HtmlTemplates::HtmlTemplates(TemplateSource& source) : source_(source) {}

QString HtmlTemplates::keyMapPath() {
    return AppFolder::findFile(QStringLiteral("打印模板/list.txt"));
}

QString HtmlTemplates::defaultPicturePath() {
    return AppFolder::findFile(QStringLiteral("打印模板/default.jpg"));
}

QString HtmlTemplates::bomKeyMapPath() {
    return AppFolder::findFile(QStringLiteral("打印模板/listbom.txt"));
}

QString HtmlTemplates::DateOrBlank(const QVariant& date) {
    // Only date-time, date and string values are read. Any other type leaves day invalid and
    // prints blank, as does a string that does not parse.
    QDate day;
    if (date.typeId() == QMetaType::QDateTime)
        day = date.toDateTime().date();
    else if (date.typeId() == QMetaType::QDate)
        day = date.toDate();
    else if (date.typeId() == QMetaType::QString)
        day = displayformat::parseDate(date.toString());
    // The zero date of the old data is the day day numbers count from.
    if (!day.isValid() || day == QDate(1899, 12, 30))
        return {};
    return displayformat::formatDate(day);
}

QString HtmlTemplates::openTemplate(const QString& path) {
    // The path is recorded before the checks, so it names the template even when opening fails.
    lastTemplate_ = path;
    QFile file(path);
    // Existence is tested first so that a missing template gets the missing-template message
    // rather than the file's error string.
    if (!QFileInfo(path).isFile())
        throw TemplateError(missingtemplate::text(path, missingtemplate::Kind::HtmlPage));
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QString text = gbk::decode(file.readAll());
    // The view's editor keeps no text between table rows: a "^" there lands in a paragraph of its
    // own at the end of the row's last cell. Put it back between the rows, so that the detail
    // block is whole rows again and its last cell gets no empty line.
    static const QRegularExpression movedMark(
        QStringLiteral("<p[^>]*>\\s*\\^\\s*</p>(\\s*</t[dh]>\\s*</tr>)"),
        QRegularExpression::CaseInsensitiveOption);
    // For example, "<td>x<p>^</p></td></tr>" becomes "<td>x</td></tr>^".
    text.replace(movedMark, QStringLiteral("\\1^"));
    // The key table is read again for every template, so changes to list.txt apply to the next
    // render.
    loadKeys();
    return text;
}

QHash<QString, QString> HtmlTemplates::readKeys(const QString& path) {
    const KeyValueFile file = KeyValueFile::read(path);
    if (!QFileInfo(path).isFile())
        throw TemplateError(
            missingtemplate::text(path, missingtemplate::Kind::HtmlPage, QStringLiteral("键名表不存在")));
    if (!file.exists())
        throw TemplateError(QStringLiteral("%1: cannot be read").arg(path));
    QHash<QString, QString> keys;
    for (const auto& [name, value] : file.entries())
        if (!keys.contains(name.toUpper()))
            keys.insert(name.toUpper(), value);
    return keys;
}

void HtmlTemplates::loadKeys() {
    keys_ = readKeys(keyMapPath());
    keysLoaded_ = true;
}

QString HtmlTemplates::lookUp(const QString& key, const QHash<QString, QString>& keys) const {
    const auto found = keys.constFind(key.toUpper());
    // A key missing from the table maps to itself, so a template may name a column directly.
    return found == keys.cend() ? key : *found;
}

HtmlTemplates::Field HtmlTemplates::field(const QString& key, const TemplateRows& rows, bool bom,
                                          const QHash<QString, QString>& keys) const {
    Field found;
    found.value = lookUp(key, keys);
    QString column = found.value;
    // The prefix is split off to get the column name, but value keeps it. column is -1 when no
    // such column exists, and callers then treat value as a word.
    if (!found.value.isEmpty() && isPrefix(found.value.at(0), bom)) {
        found.prefix = found.value.at(0);
        column = found.value.mid(1);
    }
    found.column = rows.column(column);
    return found;
}

HtmlTemplates::Fields::Fields(const HtmlTemplates& templates, const TemplateRows& rows, bool bom,
                              const QHash<QString, QString>* keys)
    : templates_(templates), rows_(rows), bom_(bom), keys_(keys ? keys : &templates.keys_) {
    // Picture columns: the part code wins, then the product code. BOM rows use cpbh and ljbh, and
    // only other rows have a second product code (CPID2).
    const int part = rows.column(bom ? QStringLiteral("cpbh") : QStringLiteral("PJBH"));
    const int product = rows.column(bom ? QStringLiteral("ljbh") : QStringLiteral("CPID"));
    pictures.part = part;
    pictures.product = product;
    pictures.second = bom ? -1 : rows.column(QStringLiteral("CPID2"));
}

const HtmlTemplates::Field& HtmlTemplates::Fields::operator[](const QString& key) {
    // Each key is resolved once per Fields; later lookups read the cache.
    auto known = fields_.find(key);
    if (known == fields_.end())
        known = fields_.insert(key, templates_.field(key, rows_, bom_, *keys_));
    return *known;
}

std::vector<HtmlTemplates::Field> HtmlTemplates::Fields::forKeys(const QStringList& keys) {
    // The result keeps the order of keys, so found[i] belongs to the placeholder index i that
    // PlaceholderText::fill passes back.
    std::vector<Field> found;
    for (const QString& key : keys)
        found.push_back((*this)[key]);
    return found;
}

std::optional<QString> HtmlTemplates::formatField(const Field& field, const TemplateRows& rows,
                                                  const QVariantList& row, const QString& reportId) {
    // No column gives no value, which lets callers try the key's value as a word.
    if (field.column < 0)
        return std::nullopt;
    const QVariant& cell = row.at(field.column);
    switch (field.prefix.unicode()) {
    case '#':
        return dateTimeText(cell);
    case '$':
        return displayformat::formatNumber(cell.toDouble(), NumberMask);
    case '%':
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return QString::number(std::llround(cell.toDouble()));
    case '&':
        return DateOrBlank(cell);
    case '~': {
        // The report id is the product code, the cell is the net cost, and the qtft column, or 0
        // when there is none, is the added value.
        const int addedValue = rows.column(QStringLiteral("qtft"));
        const double price = source_.priceByCostFormula(reportId, cell.toDouble(),
                                                        addedValue < 0 ? 0.0 : row.at(addedValue).toDouble());
        return displayformat::formatNumber(price, NumberMask);
    }
    default:
        // An unprefixed value is HTML-escaped, so text from the database cannot add markup or
        // marks.
        return templateValueHtml(plainText(cell));
    }
}

QString HtmlTemplates::pictureOf(const PictureColumns& columns, const QVariantList& row,
                                 const QString& word) {
    QString code;
    // A product code under 15 characters falls back to the second product code when that one has
    // 15 or more, and otherwise to "default". For example, product "ABC" with a 16-character CPID2
    // uses the CPID2.
    if (columns.part >= 0) {
        code = trimmedText(row.at(columns.part));
    } else if (columns.product >= 0) {
        code = trimmedText(row.at(columns.product));
        if (code.size() < 15) {
            const QString other = columns.second >= 0 ? trimmedText(row.at(columns.second)) : QString();
            code = other.size() >= 15 ? other : QStringLiteral("default");
        }
    } else {
        // Rows with no picture columns keep the word itself in place of a path.
        return word;
    }
    return source_.pictureFile(code).toHtmlEscaped();
}

std::optional<QString> HtmlTemplates::rowValue(const Field& field, const Fields& fields,
                                               const TemplateRows& rows, const QVariantList& row,
                                               const QString& reportId) {
    if (std::optional<QString> column = formatField(field, rows, row, reportId))
        return column;
    // Row blocks use the word "images", while master rows use "image".
    if (field.value == QLatin1String("images"))
        return pictureOf(fields.pictures, row, field.value);
    return std::nullopt;
}

// Words that only bill-of-materials pages know: "BomId" prints the report id, and "BOMPIC" prints
// the picture path for it.
std::optional<QString> HtmlTemplates::bomWord(const QString& value, const QString& reportId) {
    if (value == QLatin1String("BomId"))
        return templateValueHtml(reportId);
    if (value == QLatin1String("BOMPIC"))
        return source_.pictureFile(reportId).toHtmlEscaped();
    return std::nullopt;
}

TemplateRows HtmlTemplates::fillMaster(QString& text, const QString& masterSql, const QVariantMap& params,
                                       bool bom, const QString& reportId) {
    // Only the first master row fills the page. With no rows the text is returned untouched,
    // placeholders included.
    TemplateRows master = source_.query(TemplateSource::Query::Master, masterSql, params);
    if (master.isEmpty())
        return master;
    const QVariantList& row = master.rows().first();
    Fields fields(*this, master, bom);
    text = scanPlaceholders(text, [&](const QString& key) -> std::optional<QString> {
        const Field& field = fields[key];
        if (std::optional<QString> column = formatField(field, master, row, reportId))
            return column;
        const QString& value = field.value;
        // A value containing "<公司>" is resolved through the source's company information.
        if (value.contains(QStringLiteral("<公司>")))
            return templateValueHtml(source_.companyInfo(value));
        if (value == QLatin1String("image"))
            return pictureOf(fields.pictures, row, value);
        return bom ? bomWord(value, reportId) : std::nullopt;
    });
    return master;
}

// Appends one filled copy of block to out for each row. Fields are resolved once for the whole
// block. When an order id and a CPID column exist, each row's sub-sections are filled with the key
// "order:product".
void HtmlTemplates::fillBlock(QString& out, const QString& block, const TemplateRows& rows, bool bom,
                              const QString& reportId, const QString& orderId, const QString& firstSubSql,
                              const QString& secondSubSql) {
    const int productColumn = rows.column(QStringLiteral("CPID"));
    Fields fields(*this, rows, bom);
    const PlaceholderText split(block);
    const std::vector<Field> blockFields = fields.forKeys(split.keys());
    // Reserves 1.5 times the block for each row; for example, 10 rows of a 200-character block add
    // 3000 characters to out's size.
    out.reserve(out.size() + rows.rows().size() * (block.size() + block.size() / 2));
    for (const QVariantList& row : rows.rows()) {
        QString rowText = split.fill([&](int index) -> std::optional<QString> {
            const Field& field = blockFields[size_t(index)];
            if (std::optional<QString> value = rowValue(field, fields, rows, row, reportId))
                return value;
            return bom ? bomWord(field.value, reportId) : std::nullopt;
        });
        // BOM pages pass an empty order id, so their rows never get sub-sections here.
        if (!orderId.isEmpty() && productColumn >= 0) {
            // For example, order "A1" and product "P9 " give "A1:P9".
            const QVariantMap key{{PlanKeyParam, orderId + ':' + trimmedText(row.at(productColumn))}};
            for (const QString& sql : {firstSubSql, secondSubSql})
                if (!sql.isEmpty())
                    FillSubSection(rowText, sql + QStringLiteral(" :") + PlanKeyParam, key, 0, false, 0);
        }
        out += rowText;
    }
}

namespace {

// Commits the queries of a page however its filling ends.
struct FinishGuard {
    TemplateSource& source;
    ~FinishGuard() { source.finish(); }
};

} // namespace

QString HtmlTemplates::RenderTemplate(const QString& templatePath, const QString& masterSql,
                                      const QString& detailSql, const QString& firstSubSql,
                                      const QString& secondSubSql, const QVariantMap& params) {
    QString text = openTemplate(templatePath);
    // The guard is made only after the template opens, so a missing template runs no finish.
    FinishGuard finish{source_};

    const TemplateRows master = fillMaster(text, masterSql, params, false, {});
    QString orderId;
    // The order id comes from the master's ODID column. Without it, detail rows get no
    // sub-sections.
    const int order = master.column(QStringLiteral("ODID"));
    if (!master.isEmpty() && order >= 0)
        orderId = trimmedText(master.rows().first().at(order));

    // Without detail SQL the page keeps its "^" marks as they are.
    if (detailSql.isEmpty())
        return text;
    const std::optional<MarkedBlock> block = markedBlock(text, QLatin1Char('^'));
    if (!block)
        return text;
    // The detail query runs after the master rows were copied; the source may run both on one
    // statement.
    const TemplateRows detail = source_.query(TemplateSource::Query::Detail, detailSql, params);
    // The rows are filled straight into the page, between the text before and after the block:
    // a long order's rows are most of the page and are not copied again.
    QString page;
    page.append(QStringView(text).left(block->open));
    fillBlock(page, block->inner(text), detail, false, {}, orderId, firstSubSql, secondSubSql);
    page.append(QStringView(text).mid(block->close + 1));
    // The marks are not copied into the page, only the text around them.
    return page;
}

QString HtmlTemplates::RenderBomTemplate(const QString& templatePath, const QString& reportId,
                                         const QString& masterSql, const QString& processSql,
                                         const QString& partSql, const QVariantMap& params) {
    QString text = openTemplate(templatePath);
    FinishGuard finish{source_};

    // The report id fills BomId and BOMPIC and is the product code for '~' prices.
    fillMaster(text, masterSql, params, true, reportId);

    // Parts fill the first block, processes the second; the search for the second goes on after
    // the rows of the first.
    qsizetype from = 0;
    for (const QString& sql : {partSql, processSql}) {
        const std::optional<MarkedBlock> block = markedBlock(text, QLatin1Char('^'), from);
        if (!block)
            break;
        // An empty SQL leaves that block and its marks in place, and the search for the next block
        // continues after them.
        if (sql.isEmpty()) {
            from = block->close + 1;
            continue;
        }
        const TemplateRows rows = source_.query(TemplateSource::Query::Detail, sql, params);
        QString filled;
        fillBlock(filled, block->inner(text), rows, true, reportId, {}, {}, {});
        text = block->replacedBy(text, filled);
        // The next search starts after the filled rows: a block opening at 100 and filled with 500
        // characters sends it to 600.
        from = block->open + filled.size();
    }
    return text;
}

// FillSubSection and FillSubSectionBom differ only in bom, which selects listbom.txt keys, the
// Detail statement and the SHUL and SHAOL column names.
void HtmlTemplates::FillSubSection(QString& rowText, const QString& sql, const QVariantMap& params,
                                   double allowance, bool loss, int quantity) {
    fillSubSection(rowText, sql, params, allowance, loss, quantity, false);
}

void HtmlTemplates::FillSubSectionBom(QString& rowText, const QString& sql, const QVariantMap& params,
                                      double allowance, bool loss, int quantity) {
    fillSubSection(rowText, sql, params, allowance, loss, quantity, true);
}

void HtmlTemplates::fillSubSection(QString& rowText, const QString& sql, const QVariantMap& params,
                                   double allowance, bool loss, int quantity, bool bom) {
    // Without a "~" pair, rowText is left unchanged and no query runs.
    const std::optional<MarkedBlock> marked = markedBlock(rowText, QLatin1Char('~'));
    if (!marked)
        return;
    const QString block = marked->inner(rowText);
    const auto replaceBlock = [&](const QString& with) { rowText = marked->replacedBy(rowText, with); };

    // SQL without "select", such as the empty string BuildWorkOrderBody passes for an unset
    // sub-section, shows "无数据" in place of the block and removes the standard empty tables from
    // the row.
    if (!sql.contains(QStringLiteral("select"), Qt::CaseInsensitive)) {
        replaceBlock(QStringLiteral("无数据"));
        rowText.remove(EmptyProcessTable);
        rowText.remove(EmptyPartsTable);
        return;
    }
    // -999 is the quantity BuildWorkOrderBody passes for a code shorter than 15 characters, and
    // the block then shows the message instead.
    if (quantity == -999) {
        replaceBlock(QStringLiteral("产品编号或引用号不能小于15位"));
        return;
    }
    // The BOM table is read once per HtmlTemplates, and the main table only when no template has
    // loaded it yet.
    if (bom && !bomKeysLoaded_) {
        bomKeys_ = readKeys(bomKeyMapPath());
        bomKeysLoaded_ = true;
    } else if (!bom && !keysLoaded_) {
        loadKeys();
    }

    // The catalogue's rows are read on the statement of the work order's lines.
    const TemplateRows rows =
        source_.query(bom ? TemplateSource::Query::Detail : TemplateSource::Query::SubSection, sql, params);
    // Amount and loss percentage columns differ between catalogue and plan rows; when a column is
    // missing, it counts as 0.
    const int amountColumn = rows.column(bom ? QStringLiteral("SHUL") : QStringLiteral("SL"));
    const int lossColumn = rows.column(bom ? QStringLiteral("SHAOL") : QStringLiteral("shl"));
    // bom is passed as false, so '~' is not a prefix here and pictures use the PJBH and CPID
    // columns.
    Fields fields(*this, rows, false, bom ? &bomKeys_ : &keys_);
    const PlaceholderText split(block);
    const std::vector<Field> blockFields = fields.forKeys(split.keys());
    QString out;
    for (const QVariantList& row : rows.rows()) {
        out += split.fill([&](int index) -> std::optional<QString> {
            const Field& field = blockFields[size_t(index)];
            const QString& key = split.keys().at(index);
            const QString& value = field.value;
            // For example, "运算=配件数量*明细产品数量" with amount 4, loss 25 % and quantity 10 becomes
            // "5*10" when loss is set. The result is then followed by 耗25% and, for a positive
            // allowance, by 抛 and the allowance.
            if (value.startsWith(QStringLiteral("运算="))) {
                const double amount = amountColumn < 0 ? 0.0 : row.at(amountColumn).toDouble();
                const double lossPercent = lossColumn < 0 ? 0.0 : row.at(lossColumn).toDouble();
                QString expression = value.mid(3);
                expression.replace(QStringLiteral("明细产品数量"), QString::number(quantity));
                expression.replace(QStringLiteral("配件数量"),
                                   displayformat::formatNumber(
                                       loss ? (lossPercent / 100 + 1) * amount : amount, NumberMask));
                QString result;
                try {
                    result = orders::EvalPercentExpression(gbk::limit(expression, 256));
                } catch (const ConversionError& e) {
                    // An expression that cannot be evaluated names the key file and the key in its
                    // error.
                    throw TemplateError(
                        QStringLiteral("%1 %2: %3")
                            .arg(bom ? QStringLiteral("listbom.txt") : QStringLiteral("list.txt"), key,
                                 e.message()));
                }
                if (loss)
                    result +=
                        QStringLiteral("耗") + displayformat::formatNumber(lossPercent, NumberMask) + '%';
                if (allowance > 0)
                    result += QStringLiteral("抛") + displayformat::formatNumber(allowance, NumberMask) + '%';
                return result;
            }
            if (std::optional<QString> shown = rowValue(field, fields, rows, row, {}))
                return shown;
            // The bill-of-materials keys that name no column are words of the template.
            return bom ? std::optional<QString>(value) : std::nullopt;
        });
    }
    // With no rows, the block and its marks are removed, leaving nothing.
    replaceBlock(out);
}

namespace {

// The order line's product code in the work order's line SQL, the catalogue code in its parts and
// processes.
const QString WorkOrderCodeParam = QStringLiteral("cpid");
// Both queries bind :cpid, the name in WorkOrderCodeParam.
const QString BomPartsSql = QStringLiteral("select * from pjyyb where cpbh = :cpid");
const QString BomProcessesSql = QStringLiteral("select * from gyyyb where cpbh = :cpid");

// An item of a work order: "[" quantity "]" code, then "^" and a description.
struct WorkOrderItem {
    QString whole;
    QString code;
    std::optional<int> quantity;
    QString description; // the text after the first "^"; the whole item without one
};

// For example, "[3]ABC^red" gives quantity 3, code "ABC" and description "red", while "ABC" gives
// code "ABC", no quantity and description "ABC". A bracket that does not parse as a number gives
// quantity 0.
WorkOrderItem parseWorkOrderItem(const QString& item) {
    WorkOrderItem parsed;
    parsed.whole = item;
    const qsizetype caret = item.indexOf(QLatin1Char('^'));
    const QString codePart = caret < 0 ? item : item.left(caret);
    parsed.description = caret < 0 ? item : item.mid(caret + 1);
    parsed.code = codePart;
    const qsizetype close = codePart.indexOf(QLatin1Char(']'));
    if (codePart.startsWith(QLatin1Char('[')) && close > 0) {
        parsed.quantity = orders::StrToIntOrZero(codePart.mid(1, close - 1).trimmed());
        parsed.code = codePart.mid(close + 1);
    }
    parsed.code = parsed.code.trimmed();
    return parsed;
}

// How many pieces a unit of the order line holds for the plans: a dozen, a pair, or one.
int piecesPerUnit(const QString& unit) {
    // The unit is upper-cased by the caller, so "dz" also counts as 12.
    if (unit == QStringLiteral("打") || unit == QLatin1String("DZ") || unit == QLatin1String("DZ."))
        return 12;
    if (unit == QStringLiteral("对") || unit == QLatin1String("PR") || unit == QLatin1String("PR."))
        return 2;
    return 1;
}

} // namespace

QString HtmlTemplates::fillWorkOrderMaster(QString& text, const QString& masterSql,
                                           const QVariantMap& params) {
    // Unlike fillMaster, the placeholders are replaced even with no master row. The order id is
    // returned for the items' plans and pictures.
    const TemplateRows master = source_.query(TemplateSource::Query::Master, masterSql, params);
    const QVariantList* row = master.isEmpty() ? nullptr : &master.rows().first();
    QString orderId;
    const int order = master.column(QStringLiteral("ODID"));
    if (row && order >= 0)
        orderId = trimmedText(row->at(order));
    Fields fields(*this, master, false);
    text = scanPlaceholders(text, [&](const QString& key) -> std::optional<QString> {
        const Field& field = fields[key];
        if (field.column >= 0) {
            // When no order id exists (no row, no ODID column, or a blank ODID), every column key
            // prints "不存在".
            if (orderId.isEmpty())
                return QStringLiteral("不存在");
            return formatField(field, master, *row, {});
        }
        if (field.value.contains(QStringLiteral("<公司>")))
            return templateValueHtml(source_.companyInfo(field.value));
        if (field.value == QLatin1String("image") && row)
            return pictureOf(fields.pictures, *row, field.value);
        return std::nullopt;
    });
    return orderId;
}

void HtmlTemplates::BuildWorkOrderBody(const QString& templatePath, const QString& masterSql,
                                       const QString& detailSql, const QString& firstSubSql, bool loss,
                                       QStringList& output, const QStringList& items, int allowance,
                                       const QString& secondSubSql, bool bom, const QVariantMap& params) {
    QString text = openTemplate(templatePath);
    FinishGuard finish{source_};

    // The detail block is located only after the master is filled, in the filled text.
    const QString orderId = fillWorkOrderMaster(text, masterSql, params);

    const std::optional<MarkedBlock> block = markedBlock(text, QLatin1Char('^'));
    if (!block) {
        // A template without a "^" block is added as it is, with its master filled.
        output.append(text);
        return;
    }
    const PlaceholderText split(block->inner(text));
    const bool subSections = !firstSubSql.isEmpty() || !secondSubSql.isEmpty();
    // For example, allowance 10 gives a factor of 1.1.
    const double factor = double(allowance) / 100 + 1;
    QString rows;
    for (const QString& item : items) {
        const WorkOrderItem parsed = parseWorkOrderItem(item);
        QVariantMap lineParams = params;
        lineParams.insert(WorkOrderCodeParam, parsed.code);
        // Each item's code is bound as cpid to the same detail SQL, and only the first row is
        // used.
        const TemplateRows line = source_.query(TemplateSource::Query::Detail, detailSql, lineParams);
        // A line missing from the order shows empty fields and plans nothing.
        const QVariantList* row = line.isEmpty() ? nullptr : &line.rows().first();
        const auto lineText = [&](const QString& column) {
            const int index = line.column(column);
            return row && index >= 0 ? trimmedText(row->at(index)) : QString();
        };
        const int amountColumn = line.column(QStringLiteral("CPMC"));
        // The CPMC column is read as the ordered amount.
        const double ordered = row && amountColumn >= 0 ? row->at(amountColumn).toDouble() : 0.0;
        Fields fields(*this, line, false);

        QString rowText = split.fill([&](int index) -> std::optional<QString> {
            const QString& key = split.keys().at(index);
            const Field& field = fields[key];
            // The item's description replaces an unprefixed column only when the item had a
            // bracket, a "^" or surrounding spaces. A plain "ABC" shows the column's value.
            if (key == QStringLiteral("明细产品描述") && field.column >= 0 && field.prefix.isNull() &&
                parsed.code != item)
                return templateValueHtml(gbk::limit(parsed.description, 512));
            // For example, quantity 20 with allowance 5 gives "20+1". With no bracketed quantity,
            // an ordered amount of 30 gives 1.5, which RoundHalfEven turns into "30+2".
            if (key == QStringLiteral("明细产品数量") && field.column >= 0) {
                if (!row)
                    return QString();
                if (parsed.quantity) {
                    const int q = *parsed.quantity;
                    // An allowance of 0 or less prints the number alone.
                    if (allowance < 1)
                        return QString::number(q);
                    return QString::number(q) + '+' +
                           displayformat::formatNumber(double(allowance) * q / 100, NumberMask);
                }
                const QString amount = displayformat::formatNumber(ordered, NumberMask);
                if (allowance < 1)
                    return amount;
                return amount + '+' + QString::number(orders::RoundHalfEven(ordered * allowance / 100));
            }
            if (field.column >= 0) {
                if (!row)
                    return QString();
                return formatField(field, line, *row, {});
            }
            // With an order id and a row, the picture comes from the row's columns; otherwise it
            // comes from the item code, or a CPID2 of 15 or more characters, or "default".
            if (field.value == QLatin1String("images")) {
                if (!orderId.isEmpty() && row)
                    return pictureOf(fields.pictures, *row, field.value);
                QString code = parsed.code;
                if (code.size() < 15) {
                    const QString second = lineText(QStringLiteral("CPID2"));
                    code = second.size() >= 15 ? second : QStringLiteral("default");
                }
                return source_.pictureFile(code).toHtmlEscaped();
            }
            return std::nullopt;
        });

        if (subSections) {
            const QString unit = lineText(QStringLiteral("CPDW")).toUpper();
            QString product = parsed.code;
            if (!orderId.isEmpty() && row && line.hasColumn(QStringLiteral("CPID")))
                product = lineText(QStringLiteral("CPID"));
            // For example, quantity 20, allowance 10 and unit DZ plan RoundHalfEven(22) × 12 = 264
            // pieces. An item with no row plans 0.
            qint64 planned = 0;
            if (row)
                planned =
                    orders::RoundHalfEven(parsed.quantity ? factor * *parsed.quantity : ordered * factor) *
                    piecesPerUnit(unit);
            // The catalogue code is the item code or, when that is shorter than 15 characters,
            // CPID2. Codes of 15 or more characters are filled from the catalogue, and shorter
            // ones show the -999 message.
            if (bom) {
                QString code = parsed.code;
                if (code.size() < 15)
                    code = lineText(QStringLiteral("CPID2"));
                const QVariantMap codeParams{{WorkOrderCodeParam, code}};
                if (code.size() > 14) {
                    FillSubSectionBom(rowText, BomPartsSql, codeParams, allowance, loss, int(planned));
                    FillSubSectionBom(rowText, BomProcessesSql, codeParams, allowance, loss, int(planned));
                } else {
                    FillSubSection(rowText, BomPartsSql, codeParams, allowance, loss, -999);
                    FillSubSection(rowText, BomProcessesSql, codeParams, allowance, loss, -999);
                }
            } else if (!orderId.isEmpty() && !product.isEmpty()) {
                const QVariantMap key{{PlanKeyParam, orderId + ':' + product}};
                for (const QString& sql : {firstSubSql, secondSubSql})
                    FillSubSection(rowText,
                                   sql.isEmpty() ? QString() : sql + QStringLiteral(" :") + PlanKeyParam, key,
                                   allowance, loss, int(planned));
            }
        }
        rows += rowText;
    }
    // The page is the filled template with the block replaced by all items' rows, marks removed.
    output.append(block->replacedBy(text, rows));
}

} // namespace ordermgr

// 报表 (the HTML templates and how they are filled).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ordermgr {

// The rows of one query of a template, with its columns found by name without regard to case.
class TemplateRows {
public:
    TemplateRows() = default;
    TemplateRows(QStringList columns, QList<QVariantList> rows);

    const QStringList& columns() const { return columns_; }
    const QList<QVariantList>& rows() const { return rows_; }
    bool isEmpty() const { return rows_.isEmpty(); }
    int column(const QString& name) const { return index_.value(name.toUpper(), -1); }
    bool hasColumn(const QString& name) const { return index_.contains(name.toUpper()); }

private:
    QStringList columns_;
    QList<QVariantList> rows_;
    QHash<QString, int> index_;
};

// What a template is filled from: the program's queries, company information, the picture cache
// and the label price. The report window gives the data module's; tests give their own rows.
class TemplateSource {
public:
    enum class Query { Master, Detail, SubSection };
    virtual ~TemplateSource() = default;
    // Runs the program's SQL with the values of params the SQL names.
    virtual TemplateRows query(Query statement, const QString& sql, const QVariantMap& params) = 0;
    // A value holding "<公司>": the company information it names.
    virtual QString companyInfo(const QString& value) = 0;
    // The picture file of an item code ("" or "default" for the default picture).
    virtual QString pictureFile(const QString& code) = 0;
    virtual double priceByCostFormula(const QString& productCode, double netCost, double addedValue) = 0;
    // The page is done (or failed): the queries' transaction is committed.
    virtual void finish() {}
};

// A template or key map that cannot be read, or an expression of a key that gives no number.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The HTML print templates: a template file under 打印模板 filled from a master row, a detail
// block "^...^" repeated per detail row and sub-sections "~...~" repeated per row of their query,
// placeholders "{key}" looked up in 打印模板/list.txt. Every text is scanned once from left to
// right; inserted values are HTML text in which the template's own marks ("^", "~", "{", "}")
// cannot appear, so a value never opens a block or a placeholder.
class HtmlTemplates {
public:
    explicit HtmlTemplates(TemplateSource& source);

    // The page of the template filled from the queries. params holds the values the SQL texts
    // name (":id"); a sub-section SQL is completed with the plan key (order number ":" CPID)
    // bound as :DDCPH. Raises TemplateError when the template or list.txt cannot be read.
    QString RenderTemplate(const QString& templatePath, const QString& masterSql, const QString& detailSql,
                           const QString& firstSubSql, const QString& secondSubSql,
                           const QVariantMap& params);
    // A bill-of-materials page: the part rows fill the first "^" block, the process rows the
    // second; "BomId" is the report id, "BOMPIC" its picture, "~" the label price.
    QString RenderBomTemplate(const QString& templatePath, const QString& reportId, const QString& masterSql,
                              const QString& processSql, const QString& partSql, const QVariantMap& params);
    // Repeats the row text's first "~...~" block once per row of the query.
    void FillSubSection(QString& rowText, const QString& sql, const QVariantMap& params, double allowance,
                        bool loss, int quantity);

    // A work order of one order appended to output: the template filled from the order header
    // (masterSql, its fields "不存在" when the header has no order number) and the detail block
    // once per item "[quantity]code^description", from the order line detailSql finds with the
    // item's code bound as :cpid. When a sub-section SQL is given, the line's blocks "~...~" get
    // the parts and processes of the catalogue (bom: pjyyb and gyyyb of the code) or of the
    // order's plans (the SQL completed with the plan key, as RenderTemplate does; an empty one
    // reads "无数据"), for the quantity to make with the allowance in percent. params holds the
    // values the SQL texts name (":id"). Raises TemplateError as RenderTemplate does.
    void BuildWorkOrderBody(const QString& templatePath, const QString& masterSql, const QString& detailSql,
                            const QString& firstSubSql, bool loss, QStringList& output,
                            const QStringList& items, int allowance, const QString& secondSubSql, bool bom,
                            const QVariantMap& params);
    // FillSubSection over the catalogue's part or process rows, with the keys of listbom.txt: the
    // part quantity SHUL, its loss percent SHAOL, a key that names no column its looked-up value.
    void FillSubSectionBom(QString& rowText, const QString& sql, const QVariantMap& params, double allowance,
                           bool loss, int quantity);

    // The template file the last render read ("编辑模板").
    QString lastTemplate() const { return lastTemplate_; }

    // A date as "yyyy-mm-dd"; the empty text for no date or the zero date.
    static QString DateOrBlank(const QVariant& date);

    // 打印模板/list.txt and 打印模板/default.jpg in AppFolder, found without regard to case.
    static QString keyMapPath();
    static QString defaultPicturePath();
    // 打印模板/listbom.txt in AppFolder, found without regard to case.
    static QString bomKeyMapPath();

private:
    // A placeholder's key as a query's rows read it: the looked-up value, its format prefix and
    // the column it names (-1 for none).
    struct Field {
        QString value;
        QChar prefix;
        int column = -1;
    };
    // The columns the picture rule reads.
    struct PictureColumns {
        int part = -1;
        int product = -1;
        int second = -1;
    };
    // The fields of one query, worked out at a key's first use and kept for its other rows.
    class Fields {
    public:
        // keys: the key map the placeholders are looked up in; none: list.txt.
        Fields(const HtmlTemplates& templates, const TemplateRows& rows, bool bom,
               const QHash<QString, QString>* keys = nullptr);
        const Field& operator[](const QString& key);
        // The fields of the keys, in order.
        std::vector<Field> forKeys(const QStringList& keys);
        PictureColumns pictures;

    private:
        const HtmlTemplates& templates_;
        const TemplateRows& rows_;
        bool bom_;
        const QHash<QString, QString>* keys_;
        QHash<QString, Field> fields_;
    };

    // Reads the template and the key map; the template becomes the last one.
    QString openTemplate(const QString& path);
    void loadKeys();
    static QHash<QString, QString> readKeys(const QString& path);
    QString lookUp(const QString& key, const QHash<QString, QString>& keys) const;
    Field field(const QString& key, const TemplateRows& rows, bool bom,
                const QHash<QString, QString>& keys) const;
    // The sub-section of FillSubSection (bom false) or FillSubSectionBom.
    void fillSubSection(QString& rowText, const QString& sql, const QVariantMap& params, double allowance,
                        bool loss, int quantity, bool bom);
    // Fills the master placeholders of a work order; the order number of the header.
    QString fillWorkOrderMaster(QString& text, const QString& masterSql, const QVariantMap& params);
    std::optional<QString> formatField(const Field& field, const TemplateRows& rows, const QVariantList& row,
                                       const QString& reportId);
    QString pictureOf(const PictureColumns& columns, const QVariantList& row, const QString& word);
    // A field of a repeated row: its column formatted, or the row's picture for "images".
    std::optional<QString> rowValue(const Field& field, const Fields& fields, const TemplateRows& rows,
                                    const QVariantList& row, const QString& reportId);
    // "BomId" and "BOMPIC" of a bill-of-materials page: the report id and its picture.
    std::optional<QString> bomWord(const QString& value, const QString& reportId);
    // Runs the master query and fills the text's placeholders from its first row (none when it
    // has no row); the master's rows.
    TemplateRows fillMaster(QString& text, const QString& masterSql, const QVariantMap& params, bool bom,
                            const QString& reportId);
    // Appends the block filled once for each row to out.
    void fillBlock(QString& out, const QString& block, const TemplateRows& rows, bool bom,
                   const QString& reportId, const QString& orderId, const QString& firstSubSql,
                   const QString& secondSubSql);

    TemplateSource& source_;
    QHash<QString, QString> keys_;
    bool keysLoaded_ = false;
    QHash<QString, QString> bomKeys_;
    bool bomKeysLoaded_ = false;
    QString lastTemplate_;
};

// HTML text of a column value: escaped, the template marks written as character references,
// line breaks as "<BR>".
QString templateValueHtml(const QString& text);

// A text of the template language split once into its literal pieces and its placeholders
// "{key}", left to right; a "{" without "}" after it ends the placeholders. A block repeated per
// row is split once and filled per row.
class PlaceholderText {
public:
    explicit PlaceholderText(const QString& text);

    // The key of each placeholder, in order.
    const QStringList& keys() const { return keys_; }

    // The text with each placeholder replaced by resolve(its index in keys()); one resolve()
    // gives nothing for stays as it stands.
    template <typename Resolve> QString fill(Resolve&& resolve) const {
        QString out;
        out.reserve(text_.size() + text_.size() / 2);
        for (const Piece& piece : pieces_) {
            out.append(QStringView(text_).mid(piece.literalFrom, piece.literalLength));
            if (piece.placeholder < 0)
                continue;
            const std::optional<QString> value = resolve(piece.placeholder);
            if (value)
                out.append(*value);
            else
                out.append(QStringView(text_).mid(piece.placeholderFrom, piece.placeholderLength));
        }
        return out;
    }

private:
    struct Piece {
        qsizetype literalFrom = 0;
        qsizetype literalLength = 0;
        int placeholder = -1; // none after the last literal
        qsizetype placeholderFrom = 0;
        qsizetype placeholderLength = 0;
    };
    QString text_;
    QStringList keys_;
    std::vector<Piece> pieces_;
};

// The text with each "{key}" resolved once, left to right, as PlaceholderText fills it.
template <typename Resolve> QString scanPlaceholders(const QString& text, Resolve&& resolve) {
    const PlaceholderText split(text);
    return split.fill([&](int index) { return resolve(split.keys().at(index)); });
}

} // namespace ordermgr

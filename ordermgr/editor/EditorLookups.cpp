/*
 * Answers the editor's database lookups for codes: code lists, set codes from notes, a single
 * price, stock text and shortage hints. All statements are prepared once, in the constructor, on
 * one transaction. Each lookup sets its parameters, executes, reads its rows and closes, so no
 * statement stays open between calls. partsMode_ picks parts_ over products_ and partStock_ over
 * productStock_. Prices come from the EditorPriceSources passed in: by cost formula for list
 * entries, and from the bill of materials for a single code.
 */
#include "ordermgr/editor/EditorLookups.h"

#include "DisplayFormat.h"
#include "PartsStock.h"
#include "Transaction.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString trimmedText(const QVariant& value) {
    return orders::TrimRight(value.toString());
}

// The price field of a list entry: "0.00" left-aligned in 8 characters.
QString priceField(double price) {
    // Example: 12.5 gives "12.50" padded with blanks to "12.50   ".
    return QStringLiteral("%1").arg(displayformat::formatNumber(price, QStringLiteral("0.00")), -8);
}

} // namespace

// The list queries return at most 25 rows and match codes containing the typed text anywhere. The
// stock conditions come from stock::inStockCondition.
EditorLookups::EditorLookups(EditorPriceSources sources, db::Transaction& transaction)
    : sources_(std::move(sources)),
      products_(transaction,
                "select cpbh, qtft, zong, SMING from bombiao where cpbh CONTAINING :text rows 25"),
      parts_(transaction, "select LJBH, LJMC, SUXT, HSDW, HSL, BZJJ, BZU from LJXINXIB "
                          "where ljbh CONTAINING :text rows 25"),
      notes_(transaction, "select gyzy from gyyyb where cpbh = :cpbh"),
      setProducts_(transaction, "select cpbh, qtft, zong from bombiao where cpbh CONTAINING :code"),
      exact_(transaction, "select cpbh from bombiao where cpbh = :code"),
      containing_(transaction, "select cpbh from bombiao where cpbh CONTAINING :code order by cpbh rows 1"),
      productStock_(transaction, "select sum(fb_sl) from tb_cpzkb where fb_cph = :code"),
      partStock_(transaction,
                 "select sum(shul + mpshul) from ljckb where pjbh = :code and " + stock::inStockCondition()),
      bom_(transaction, "select pjbh, shul, (select sum(shul) from ljckb where pjbh = pjyyb.pjbh and " +
                            stock::inStockCondition() +
                            ") as sl from pjyyb where id = (select id from bombiao where cpbh = :code)") {}

EditorLookups::~EditorLookups() = default;

QString EditorLookups::colourText(const QString& code) {
    // Passes characters 8 to 14 of the code to the colour source; a shorter code passes what it
    // has, possibly nothing.
    return sources_.colourText(code.mid(8, 7));
}

QStringList EditorLookups::ProductList(const QString& typed) {
    // The rows first, then the prices: the formula's own reads never interleave with the cursor.
    struct Row {
        QString code;
        double price = 0;
        QString unit;
        QString mould;
        QString note;
        float netCost = 0;
        float addedValue = 0;
    };
    std::vector<Row> rows;
    db::Statement& statement = partsMode_ ? parts_ : products_;
    statement.setParam("text", typed);
    statement.execute();
    while (statement.next()) {
        Row row;
        row.code = trimmedText(statement.value(0));
        if (partsMode_) {
            // A part's price is the column 5 value divided by the column 4 value; a zero divisor
            // leaves the column 5 value as it is. Example: 12 over 4 gives 3.
            const double perUnit = statement.value(4).toDouble();
            row.price =
                perUnit != 0 ? statement.value(5).toDouble() / perUnit : statement.value(5).toDouble();
            row.mould = trimmedText(statement.value(2));
            row.unit = trimmedText(statement.value(3));
            row.note = trimmedText(statement.value(6));
        } else {
            row.addedValue = statement.value(1).toFloat();
            row.netCost = statement.value(2).toFloat();
            row.note = trimmedText(statement.value(3));
        }
        rows.push_back(std::move(row));
    }
    statement.close();
    QStringList entries;
    entries.reserve(int(rows.size()));
    for (const Row& row : rows) {
        if (partsMode_) {
            // Each entry is the code, the price and the details, then "^" followed by the note.
            entries << row.code + u' ' + displayformat::formatNumber(row.price, QStringLiteral("0.##")) +
                           u' ' + row.unit + QStringLiteral(" 模具：") + row.mould + u'^' + row.note;
        } else {
            const double price = sources_.priceByCostFormula(row.code, row.netCost, row.addedValue);
            entries << row.code + u' ' + priceField(price) + colourText(row.code) + u'^' + row.note;
        }
    }
    return entries;
}

QString EditorLookups::WithDash(const QString& code) {
    // Example: "AB1234" becomes "AB-1234". A code that is shorter than 3, already dashed, or not
    // starting with two ASCII letters is returned unchanged.
    if (code.size() >= 3 && isAsciiLetter(code[0]) && isAsciiLetter(code[1]) && code[2] != u'-')
        return code.left(2) + u'-' + code.mid(2);
    return code;
}

QString EditorLookups::SetCodeForLookup(const QString& code) {
    return orders::NormalizeShortCode(WithDash(code));
}

// The separators "/", "\", "," and ";" become blanks, and the text is uppercased before scanning.
QStringList EditorLookups::ScanSetCodes(const QString& note) {
    QString text = note;
    for (QChar& c : text)
        if (c == u'/' || c == u'\\' || c == u',' || c == u';')
            c = u' ';
    text = text.toUpper();
    QStringList codes;
    int letters = 0;
    int digits = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A "-" right after two letters counts as a third letter, so the dash is included in the
        // code's length; any other "-" resets the letter count only.
        if (c == u'-') {
            letters = letters == 2 ? 3 : 0;
        } else if (isAsciiDigit(c)) {
            ++digits;
        } else if (isAsciiLetter(c)) {
            ++letters;
        } else {
            // Example: in "AB-1234 X", "AB-1234" is taken at the blank, with 3 letters and 4
            // digits; a run needs more than 3 digits.
            if ((letters == 2 || letters == 3) && digits > 3) {
                const int length = std::min(letters + digits, i);
                codes << text.mid(i - length, length);
            }
            letters = 0;
            digits = 0;
        }
    }
    // A run that reaches the end of the text is taken when it has any letters and digits, without
    // the counts checked at a separator.
    if (letters > 0 && digits > 0) {
        const int length = std::min(letters + digits, int(text.size()));
        codes << text.right(length);
    }
    return codes;
}

QStringList EditorLookups::SetCodeList(const QString& productCode) {
    QStringList codes;
    notes_.setParam("cpbh", productCode);
    notes_.execute();
    while (notes_.next())
        codes << ScanSetCodes(trimmedText(notes_.value(0)));
    notes_.close();
    if (codes.isEmpty())
        return {};
    // The first entry joins every scanned code with blanks. Each code is then matched by
    // containment, and every product found adds a priced entry.
    QStringList entries{codes.join(u' ')};
    for (const QString& code : std::as_const(codes)) {
        struct Row {
            QString code;
            float netCost = 0;
            float addedValue = 0;
        };
        std::vector<Row> rows;
        setProducts_.setParam("code", SetCodeForLookup(code));
        setProducts_.execute();
        while (setProducts_.next())
            rows.push_back(Row{trimmedText(setProducts_.value(0)), setProducts_.value(2).toFloat(),
                               setProducts_.value(1).toFloat()});
        setProducts_.close();
        for (const Row& row : rows)
            entries << row.code + u' ' +
                           priceField(sources_.priceByCostFormula(row.code, row.netCost, row.addedValue)) +
                           colourText(row.code);
    }
    return entries;
}

EditorLookups::Price EditorLookups::LookupProductPrice(const QString& code) {
    // The exact match wins; otherwise the first code containing the wanted one, in code order. No
    // match gives NoSuchCode and an empty foundCode.
    const QString wanted = WithDash(code);
    Price result;
    exact_.setParam("code", wanted);
    exact_.execute();
    if (exact_.next())
        result.foundCode = trimmedText(exact_.value(0));
    exact_.close();
    if (result.foundCode.isEmpty()) {
        containing_.setParam("code", wanted);
        containing_.execute();
        if (containing_.next())
            result.foundCode = trimmedText(containing_.value(0));
        containing_.close();
    }
    if (result.foundCode.isEmpty()) {
        result.text = NoSuchCode;
        return result;
    }
    result.text =
        displayformat::formatNumber(sources_.priceFromBom(result.foundCode), QStringLiteral("0.00"));
    return result;
}

QString EditorLookups::StockText(const QString& code) {
    db::Statement& statement = partsMode_ ? partStock_ : productStock_;
    statement.setParam("code", code);
    statement.execute();
    // No row reads as an empty variant, which counts as 0 stock.
    const QVariant stock = statement.next() ? statement.value(0) : QVariant();
    statement.close();
    // Part stock may hold fractions and is written "0.##"; product stock is written as a whole
    // number.
    if (partsMode_)
        return QStringLiteral("库存：") +
               displayformat::formatNumber(stock.toDouble(), QStringLiteral("0.##"));
    return QStringLiteral("库存：") + QString::number(stock.toLongLong());
}

QString EditorLookups::BomShortageHint(const QString& code, const QString& quantityText) {
    bool ok = false;
    // A quantity that is not a number counts as 0, so every total is 0.
    double quantity = quantityText.trimmed().toDouble(&ok);
    if (!ok)
        quantity = 0;
    const auto number = [](double value) {
        return displayformat::formatNumber(value, QStringLiteral("0.##"));
    };
    QString hint;
    bom_.setParam("code", code);
    bom_.execute();
    // Each bill row adds one hint ended by "\r\n". Example: per piece 2, quantity 10 and stock 15
    // give a total of 20, so the shortage -5 is appended.
    while (bom_.next()) {
        const double perPiece = bom_.value(1).toDouble();
        const double total = perPiece * quantity;
        const double stock = bom_.value(2).toDouble();
        hint += QStringLiteral("单款：") + number(perPiece) + QStringLiteral(" 总计：") + number(total) +
                QStringLiteral(" 库存：") + number(stock);
        if (stock - total < 0)
            hint += QStringLiteral("库存缺:") + number(stock - total);
        hint += QStringLiteral("\r\n");
    }
    bom_.close();
    return hint;
}

} // namespace ordermgr

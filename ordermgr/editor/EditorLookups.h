// 订单编辑器 (what the order editor looks up while a line is typed).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "Statement.h"

namespace db {
class Transaction;
}

namespace ordermgr {

// What the lookups take from the session's dictionaries: the text of a colour code, a product's
// label price by the cost formula (code, net cost, added value), and its price from the bill of
// materials.
struct EditorPriceSources {
    std::function<QString(const QString& colourCode)> colourText;
    std::function<float(const QString& code, float netCost, float addedValue)> priceByCostFormula;
    std::function<float(const QString& code)> priceFromBom;
};

// What the order editor looks up in the catalogue while a line is typed: the product list of a
// typed code, the set codes named in a product's process notes, a line's price, the stock and
// the parts a line's quantity needs. In parts mode the parts catalogue and the parts stock stand
// for the product catalogue and the finished-goods stock. Typed codes are bound, never put into
// the SQL text; each query is prepared once and reused.
class EditorLookups {
public:
    static constexpr int ListRows = 25;

    EditorLookups(EditorPriceSources sources, db::Transaction& transaction);
    ~EditorLookups();

    void setPartsMode(bool on) { partsMode_ = on; }
    bool partsMode() const { return partsMode_; }

    // At most 25 codes containing the typed text, one entry each: "code price colour^description"
    // (parts: "code price unit 模具：mould^note"). Only the rows listed are priced.
    QStringList ProductList(const QString& typed);

    // The set-code list of a product: first the codes its process notes name joined by blanks,
    // then every catalogue product containing one of them. Empty when the notes name none.
    QStringList SetCodeList(const QString& productCode);

    struct Price {
        QString text;      // the price formatted "0.00", or "编号不存在"
        QString foundCode; // the catalogue code priced; empty when none
    };
    static inline const QString NoSuchCode = QStringLiteral("编号不存在");
    static inline const QString CodeTooShort = QStringLiteral("编号过短");
    // The product whose code is the typed one when there is one, else the first code containing
    // it in code order ("-" inserted after two leading letters first).
    Price LookupProductPrice(const QString& code);

    // "库存：" + the stock of the code, summed over its stores (parts: its colour records).
    QString StockText(const QString& code);
    // One line per part of the product: per piece, for the line's quantity, the stock (summed over
    // the part's colour records) and what is short.
    QString BomShortageHint(const QString& code, const QString& quantityText);

    // The codes named in a process note: letters and digits of at least two letters and more than
    // three digits ("-" after two letters counts as a third letter), and whatever letters and
    // digits end the note.
    static QStringList ScanSetCodes(const QString& note);
    // A "-" after two leading letters when the third character is not one already.
    static QString WithDash(const QString& code);
    // A scanned set code as the catalogue writes it: WithDash, then NormalizeShortCode.
    static QString SetCodeForLookup(const QString& code);

private:
    QString colourText(const QString& code);

    EditorPriceSources sources_;
    bool partsMode_ = false;
    db::Statement products_;
    db::Statement parts_;
    db::Statement notes_;
    db::Statement setProducts_;
    db::Statement exact_;
    db::Statement containing_;
    db::Statement productStock_;
    db::Statement partStock_;
    db::Statement bom_;
};

} // namespace ordermgr

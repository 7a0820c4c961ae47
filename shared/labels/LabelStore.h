#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace labels {

// One label row of the form's grid.
struct LabelRow {
    QString code;
    QString price;
    QString quantity;
};

// The price settings the form reads each time it is shown.
struct LabelPriceSettings {
    double labelCoefficient = 4;
    bool labelCoefficientRead = true;
    QMap<QString, double> classCoefficients;
    QMap<QString, double> subclassCoefficients;
    int sales = 0, management = 0, finance = 0, tax = 0, manufacturing = 0;
    QList<QPair<QString, QString>> formulaRows; // Velkexp rows for LoadStoredFormulas
};

// A label price stored by another workstation since the form read the product's: nothing was stored.
class LabelPriceChanged : public std::runtime_error {
public:
    LabelPriceChanged(const QString& code, const QString& storedPrice);
    const QString& code() const { return code_; }
    // The price stored now, as productPrice() gives it; empty when none.
    const QString& storedPrice() const { return storedPrice_; }
    QString message() const;

private:
    QString code_;
    QString storedPrice_;
};

// What the label form reads and writes, all on the transaction it is given: products, order
// lines, the price settings and the label rows of CODEPRINT_TMP.
class LabelStore {
public:
    explicit LabelStore(db::Transaction& transaction);

    db::Transaction& transaction() { return transaction_; }

    // Makes CODEPRINT_TMP when missing, and its JOBKEY column when an older table lacks it.
    void EnsureCodePrintTable();

    // 12 for a dozen ("DZ.", "Dz.", "DZ", "dz.", "dz", "打"), else 1.
    static int getdanweilv(const QString& unit);
    // The label rows of an order's lines (price per piece "0.00", quantity in pieces).
    QList<LabelRow> orderRows(const QString& orderNumber);

    QStringList codesContaining(const QString& text);
    QStringList codesStartingWith(const QString& text); // at most 32

    struct ProductPrice {
        double netCost = 0;
        double addedValue = 0;
        QString storedLabelPrice; // empty when none
    };
    std::optional<ProductPrice> productPrice(const QString& code, bool withStoredPrice);

    struct PriceToStore {
        QString code;
        QString price;
        QString shownStored; // the product's stored price as the form read it (storedLabelPrice)
    };
    // Stores the label prices as the products' last ones, all or none, in a unit of work of its own:
    // each product's stored price is read under a row lock and must still be the one the form read;
    // otherwise nothing is stored and LabelPriceChanged names the first product that differs. A
    // product gone meanwhile has nothing to keep.
    void storeLabelPrices(const QList<PriceToStore>& prices);

    LabelPriceSettings readPriceSettings(bool withManufacturingRate);

    // Deletes the workstation's earlier label rows (errors ignored).
    void clearJob(const QString& jobKey);
    // Adds quantity rows of the product with the label price to the job; false when no product.
    bool queueRows(const QString& jobKey, const QString& code, const QString& price, int quantity);
    // The eight fields of a TSC label line; nothing when no product.
    std::optional<QStringList> labelFields(const QString& code, const QString& price);
    int jobRowCount(const QString& jobKey);

    void commit();

private:
    db::Transaction& transaction_;
};

// The key of this workstation's label job.
QString workstationJobKey();

} // namespace labels

#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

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
    void storeLabelPrice(const QString& code, const QString& price);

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

// 产品资料: the part and process lines of a product (pjyyb, gyyyb).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace picture {

// The part lines (pjyyb) and process lines (gyyyb) of a product's bill of materials. A line is
// found by its own key lineid, never by the part code or process name it holds, so a product
// may use one part in several lines. Every write commits at once. An edit writes only the field
// edited (and the cost that follows it); an edit or delete of a line gone meanwhile writes nothing
// and throws db::RecordConflict (deleted).
class BomLineStore {
public:
    explicit BomLineStore(db::Transaction& transaction) : transaction_(transaction) {}

    // Every variant of the product.
    static constexpr int AllVariants = 2147483647;
    static const QStringList& Strategies(); // in the order of the strategy box
    static inline const QString FixedPrice = QStringLiteral("固定价格");

    // Line cost: quantity × (1 + loss/100) × unit price.
    static double lineCost(int quantity, int lossPercent, double unitPrice);

    // Opens the lines of the product that count for the variant mask.
    void OpenProductLines(db::Dataset& partLines, db::Dataset& processLines, int productId, int variantMask);

    struct PartLine {
        int productId = 0;
        QString productCode;
        QString partCode;
        std::optional<int> lossPercent; // the part's default loss when empty
        int quantity = 1;
        QString drawingProcess;
        QString specification;
        int mask = AllVariants;
    };
    // Adds the line with the part's name, remark, standard cost, unit and colour; false when
    // no part has the code.
    bool addPartLine(const PartLine& line);

    struct ProcessLine {
        int productId = 0;
        QString productCode;
        QString name;
        QString note;
        int minutes = 1;
        double price = 0;
        int mask = AllVariants;
    };
    // The key of the product's process line of exactly that name, 0 when there is none.
    int processLineNamed(int productId, const QString& name);
    void addProcessLine(const ProcessLine& line);
    void updateProcessLine(int lineId, const ProcessLine& line);

    // In-place edits of one line; the cost follows the new value, worked out from the line as stored
    // when the edit writes. shown, the value the grid showed in the edited cell: when the stored
    // value differs (changed on another workstation since), nothing is written and
    // db::RecordConflict (changed) says so. An invalid shown compares nothing.
    void setQuantity(int lineId, int quantity, const QVariant& shown = {});
    void setLoss(int lineId, int lossPercent, const QVariant& shown = {});
    // A line without loss is costed with 1 % here, as the office prices have always been.
    void setUnitPrice(int lineId, double unitPrice, const QVariant& shown = {});
    void setDescription(int lineId, const QString& text, const QVariant& shown = {});
    void setProcessPrice(int lineId, double price, const QVariant& shown = {});

    enum class StrategyResult { Applied, Unchanged, FixedPriceKept, NoPartMaster, NoConversion, NoPrice };
    // Prices the part line by the strategy from the part's stock records, converted to usage
    // units by the part's conversion factor.
    StrategyResult applyStrategy(int lineId, const QString& strategy);

    struct StockPrice {
        double price = 0; // per usage unit
        double lineCost = 0;
        QDate receiptDate; // kinds 4 and 5
    };
    enum class HintResult { Found, NoPrice, NoPartMaster, NoConversion };
    // The stock price of the line's part by kind: 1 weighted average, 2 highest, 3 lowest,
    // 4 earliest receipt, 5 latest receipt.
    HintResult stockPrice(int lineId, int kind, StockPrice& result);

    void deletePartLine(int lineId);
    void deleteProcessLine(int lineId);
    void deleteAllPartLines(const QString& productCode);
    void deleteAllProcessLines(const QString& productCode);

    // Copies the listed lines into another product, for every variant of it.
    void bomfushufuzhi(const db::Dataset& partLines, const db::Dataset& processLines, int productId,
                       const QString& productCode);

private:
    struct PartLineValues {
        QString partCode;
        int quantity = 0;
        int loss = 0;
        double unitPrice = 0;
        double cost = 0;
        bool found = false;
    };
    PartLineValues partLine(int lineId);
    // The part's stock-to-usage conversion; nothing when the part has no master row.
    std::optional<double> partConversion(const QString& partCode);
    // The part's stock price by the kinds of stockPrice; 0 when there is none. Kinds 4 and 5 give
    // the receipt date too.
    double stockRecordPrice(const QString& partCode, int kind, QDate* receiptDate = nullptr);
    // The stock's weighted average price of the part (as a float), -1 when its summed quantity is 0.
    double weightedAveragePrice(const QString& partCode);
    // Writes the values (column → value) into the line of the table.
    void writeLine(const QString& table, int lineId, const QVariantMap& values);
    // One in-place edit of the column in a unit of work: the line is read under a row lock, its
    // stored value of the column held against shown, and values(the line as stored) written.
    void editLine(bool partLine, int lineId, const QString& column, const QVariant& shown,
                  const std::function<QVariantMap(const PartLineValues&)>& values);

    db::Transaction& transaction_;
};

} // namespace picture

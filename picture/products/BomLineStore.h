// 产品资料: the part and process lines of a product (pjyyb, gyyyb).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace db {
class Dataset;
class LoadedRecord;
class Transaction;
} // namespace db

namespace picture {

// The part lines (pjyyb) and process lines (gyyyb) of a product's bill of materials. A line is
// found by its own key lineid, never by the part code or process name it holds, so a product
// may use one part in several lines. Every write is a unit of work of its own that reads the line
// under a row lock first. An edit writes only the field edited (and the cost that follows it); an
// edit, replacement or delete of a line gone meanwhile writes nothing and throws
// db::RecordConflict (deleted), one of a line whose values differ from those shown (changed on
// another workstation since) db::RecordConflict (changed).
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
    // no part has the code. The product's row is read under a row lock in the same unit: a
    // product gone throws db::RecordConflict (deleted), a locked one LockChanged, nothing added.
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
    // The columns of a line that a delete, a replacement or a strategy holds against the values
    // shown: those users type or pick. The cost follows them and the weight is refreshed in bulk.
    static const QStringList& comparedColumns(bool partLine);
    // The line in the row of the listed lines, its columns of comparedColumns().
    static db::LoadedRecord shownLine(const db::Dataset& lines, int row, bool partLine);
    // The line as stored now (columns of comparedColumns()), for a line the page does not list;
    // empty when there is none.
    db::LoadedRecord storedLine(bool partLine, int lineId);

    // The key of the product's process line of exactly that name, 0 when there is none.
    int processLineNamed(int productId, const QString& name);
    // Adds the line, guarded as addPartLine is.
    void addProcessLine(const ProcessLine& line);
    // Replaces the process line's values by those of line, while it holds those shown.
    void updateProcessLine(int lineId, const ProcessLine& line, const db::LoadedRecord& shown);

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
    // units by the part's conversion factor, worked out from the line as read under a row lock in
    // the strategy's unit, while it holds the values shown (its strategy and unit price, as the grid
    // showed them). A line written stamps its product's change with stamp when that is valid.
    StrategyResult applyStrategy(int lineId, const QString& strategy, const db::LoadedRecord& shown,
                                 const QDateTime& stamp = {});

    struct StockPrice {
        double price = 0; // per usage unit
        double lineCost = 0;
        QDate receiptDate; // kinds 4 and 5
    };
    enum class HintResult { Found, NoPrice, NoPartMaster, NoConversion };
    // The stock price of the line's part by kind: 1 weighted average, 2 highest, 3 lowest,
    // 4 earliest receipt, 5 latest receipt.
    HintResult stockPrice(int lineId, int kind, StockPrice& result);

    // Deletes the line while it holds the values shown and its product is open as stored
    // (LockChanged otherwise).
    void deletePartLine(int lineId, const db::LoadedRecord& shown);
    void deleteProcessLine(int lineId, const db::LoadedRecord& shown);
    // Deletes every part (process) line of the product, in one unit that reads the product's lock and
    // its lines under row locks first: the lines that count for the variant mask shown must be
    // exactly those listed, with the values listed, or nothing is deleted and db::RecordConflict
    // (changed) names the list; a locked product throws LockChanged, a product gone
    // db::RecordConflict (deleted).
    void deleteAllPartLines(const QString& productCode, const db::Dataset& listed, int variantMask);
    void deleteAllProcessLines(const QString& productCode, const db::Dataset& listed, int variantMask);

    // Copies the listed lines into another product, for every variant of it.
    void bomfushufuzhi(const db::Dataset& partLines, const db::Dataset& processLines, int productId,
                       const QString& productCode);

private:
    bool addPartLine(db::Transaction& unit, const PartLine& line);
    struct PartLineValues {
        int productId = 0;
        QString partCode;
        int quantity = 0;
        int loss = 0;
        double unitPrice = 0;
        double cost = 0;
        bool found = false;
    };
    PartLineValues partLine(int lineId);
    // The part's stock-to-usage conversion; nothing when the part has no master row.
    static std::optional<double> partConversion(db::Transaction& transaction, const QString& partCode);
    // The part's stock price by the kinds of stockPrice; 0 when there is none. Kinds 4 and 5 give
    // the receipt date too.
    static double stockRecordPrice(db::Transaction& transaction, const QString& partCode, int kind,
                                   QDate* receiptDate = nullptr);
    // The stock's weighted average price of the part (as a float), -1 when its summed quantity is 0.
    static double weightedAveragePrice(db::Transaction& transaction, const QString& partCode);
    // The line read under a row lock in the unit and held against shown (an empty shown compares
    // nothing): db::RecordConflict (deleted) when it is gone, (changed) when it differs.
    static PartLineValues lockLine(db::Transaction& unit, bool partLine, int lineId,
                                   const db::LoadedRecord& shown);
    // Writes the values (column → value) into the line of the table, in the unit that locked it.
    static void writeLine(db::Transaction& unit, const QString& table, int lineId, const QVariantMap& values);
    // One in-place edit of the column in a unit of work: the line is read under a row lock, its
    // stored value of the column held against shown, and values(the line as stored) written.
    void editLine(bool partLine, int lineId, const QString& column, const QVariant& shown,
                  const std::function<QVariantMap(const PartLineValues&)>& values);
    void deleteLine(bool partLine, int lineId, const db::LoadedRecord& shown);
    void deleteAllLines(bool partLine, const QString& productCode, const db::Dataset& listed,
                        int variantMask);

    db::Transaction& transaction_;
};

} // namespace picture

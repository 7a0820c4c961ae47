// 产品资料: the stored costs and cost settings of products.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "picture/settings/SettingsStore.h"

namespace db {
class Transaction;
}

namespace picture {

class CostCalculator;

// What the cost routines read and store: the net costs of products and their variants, the
// coefficients and formulas kept in the settings table, and the bulk refreshes of part lines.
// Values always reach the SQL as bound parameters.
class CostStore {
public:
    // settings: where the barcode coefficient, the category coefficients and the formulas are kept.
    CostStore(db::Transaction& transaction, SettingsStore settings)
        : transaction_(transaction), settings_(std::move(settings)) {}

    struct LineSums {
        float labour = 0;
        float parts = 0;
    };
    // The sums of the product's part costs and process prices that count for the variant mask;
    // 0 for a variant without such lines.
    LineSums lineSums(int productId, int variantMask);

    // A net cost as the products page worked it out: the product and the variant it showed, the
    // sums of the lines its grids listed (none when the grids were not open) and the net cost.
    struct ShownNetCost {
        int productId = 0;
        QString code;           // the product's code, to name it
        int variantMask = 1;    // 1: the base
        QStringList variantKey; // plating, paint, effect of the variant shown
        std::optional<LineSums> lineSums;
        float netCost = 0;
    };
    // Stores the shown net cost for the variant shown and, with recalcWith, the net cost formula
    // 2 gives every variant and the base from their own lines, with addedValue. One unit of work
    // reads the product row, its lines and its variants with lock first; when the product or the
    // variant shown is gone, the variant holds another mask, or its stored lines no longer sum to
    // what the grids listed (changed on another workstation), nothing is written and
    // db::RecordConflict names the product or the variant.
    void storeNetCosts(const ShownNetCost& shown, const CostCalculator* recalcWith = nullptr,
                       float addedValue = 0);
    // Every variant and the base get the net cost formula 2 gives for their own lines, with the
    // product's added value, from the lines read with lock in the same unit of work. Returns the
    // number of variants stored, the base included; 0 when the product is gone.
    int recalcAllVariants(int productId, float addedValue, const CostCalculator& costs);

    // One product as the recalculation of all products reads it: its stored net cost and added
    // value, its part and process lines in line order, and the masks of its variants.
    struct CostLine {
        int mask = 0;
        double value = 0; // a part line's cost or a process line's price
    };
    struct ProductCostLines {
        int id = 0;
        QString code; // trimmed
        double netCost = 0;
        double addedValue = 0;
        std::vector<CostLine> parts;
        std::vector<CostLine> processes;
        std::vector<int> variantMasks;
        std::vector<double> variantNetCosts; // stored, in the order of variantMasks
        // The sums of the lines that count for the mask.
        LineSums sums(int mask) const;
    };
    // What a recalculation stores for a product: the base's net cost and one per variant, in the
    // order of variantMasks.
    struct ProductNetCosts {
        float base = 0;
        std::vector<float> variants;
    };
    // The net cost formula 2 gives a variant from the sums of its own lines.
    static float variantNetCost(const CostCalculator& costs, LineSums sums, float addedValue);

    struct RecalcResult {
        int products = 0;  // products whose net costs were stored
        int committed = 0; // of them, kept for good
        int skipped = 0;   // products whose formulas failed; nothing was stored for them
        // Products whose stored net cost another workstation changed after the run read it
        // (a line changed there moves it): their net costs were left as that workstation stored.
        int changedElsewhere = 0;
        QString formulaError; // the first of those failures
        // Why the run stopped, in the user's words (the engine's text goes to the log); empty when
        // it ran to the end.
        QString error;
        bool complete() const { return error.isEmpty(); }
    };
    // Reads every product with its lines and variants at once, stores the net costs compute gives
    // for each (a net cost that holds already is left as it is), and commits every
    // RecalcCommitEvery products and at the end, on a connection of its own while the next
    // products are worked out. A net cost is written only while the stored one is the one read. A product
    // whose compute throws is skipped; a database failure stops the run: the products committed before stay,
    // the ones after the last commit are undone. compute runs on worker threads, several products at once, so
    // it may only read what stays unchanged during the run (no window, no database); progress runs on the
    // calling thread and hears the count worked out of the whole as the work moves on and at its end.
    RecalcResult recalcAllProducts(const std::function<ProductNetCosts(const ProductCostLines&)>& compute,
                                   const std::function<void(int done, int total)>& progress = {});
    // Every product with its lines and variants, by id.
    std::vector<ProductCostLines> allProductCostLines();

    static constexpr int RecalcCommitEvery = 1000;

    // The default barcode coefficient (row tiaomaxishu) as stored; nothing when there is no row.
    std::optional<QString> storedBarcodeCoefficient();
    // Stores it while the row still holds shown (storedBarcodeCoefficient() read before); the row is
    // made when it is missing. One stored since is a db::RecordConflict, nothing written.
    void storeDefaultBarcodeCoefficient(double value, const std::optional<QString>& shown);

    // "SET2.8" → 2.8: the command's characters 4 to 9; nothing when they are no number.
    static std::optional<double> coefficientOfCommand(const QString& command);
    // The class or subclass entry with its coefficient set to c ("A名称 ~2.5;" style).
    static QString entryWithCoefficient(const QString& entry, double c);
    // kind 1 classes (bdlei), 2 subclasses (bomzilei); the number of rows changed.
    int replaceCategoryEntry(int kind, const QString& oldEntry, const QString& newEntry);

    // The formula rows as stored (storedFormulaRows(), read when the editor opened: shownRows)
    // replaced at once by the four formula texts as the rows Velk1= .. Velk4=. Rows stored since
    // are a db::RecordConflict, nothing written.
    QStringList storedFormulaRows();
    void replaceStoredFormulas(const QStringList& formulas, const QStringList& shownRows);

    // Copies name, weight and colour (and when asked the description and specification) of each
    // line's part from the part master into the part lines. Lines whose part no longer exists keep
    // what they hold. Returns the number of lines refreshed.
    int refreshPartData(bool description, bool specification);

    struct PushResult {
        int updated = 0;   // part lines changed
        int committed = 0; // of them, kept for good
        // Why the push stopped, in the user's words (the engine's text goes to the log); empty when
        // it ran to the end.
        QString error;
        bool complete() const { return error.isEmpty(); }
    };
    // Sets the unit price of every part line of the parts whose column (leib class or zlei
    // subclass) equals value to the part's standard cost, moves the line cost and the product's
    // net cost by the difference, and commits every 10 lines and at the end. Each line is read
    // again with lock in the unit that writes it and the difference worked out from what it holds
    // then; a line deleted or given another part meanwhile is left out. A failure stops it:
    // the lines committed before stay, the ones after the last commit are undone. progress hears
    // the count of lines done of the whole after each line.
    PushResult pushStandardCosts(const QString& column, const QString& value,
                                 const std::function<void(int done, int total)>& progress = {});

    static constexpr int PushCommitEvery = 10;

private:
    db::Transaction& transaction_;
    SettingsStore settings_;
};

} // namespace picture

/*
 * Turns a report template and its datasets into prepared pages. render compiles the template. When
 * an expression uses the total page count, render first does a counting RenderRun that breaks
 * pages without keeping any items, then a full run that is given that count. A RenderRun walks
 * each compiled page. It opens pages with overlay, title, headers and reprinted group headers, and
 * prints each data tree row by row with its group headers and footers. It lays each band's objects
 * out into items, and moves to the next column or page when a band would pass the body's bottom.
 * It closes pages with the column footer, the overlay and the page footer. The same object serves
 * as the ExpressionContext, so it also keeps each dataset's current row and the running aggregate
 * values that fields, variables and aggregates read.
 */
#include "ReportRenderer.h"

#include "Barcode.h"
#include "CompiledReport.h"
#include "FontResolver.h"
#include "PagePainter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QVarLengthArray>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

namespace report {
namespace {

// Text is measured on a 96 dpi device, the resolution of page units.
QPaintDevice* measuringDevice() {
    // Built once. The image's dots per metre are UnitsPerInch divided by 0.0254, so font metrics
    // come out in page units. For example, 96 units per inch gives about 3779.5, which rounds to
    // 3780.
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(PreparedReport::UnitsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

QString noSuchDataSet(const QString& dataSet) {
    return QStringLiteral("报表数据“%1”不存在").arg(dataSet);
}

QString noSuchField(const QString& dataSet, const QString& field) {
    return QStringLiteral("报表数据“%1”中没有字段“%2”").arg(dataSet, field);
}

// Running values of one aggregate call. owner is the band whose expressions hold the call; target
// is the data band whose rows it adds up. count counts every row, while valueCount counts only
// rows whose value is a number, and Avg divides by valueCount. An error from the argument sticks
// until reset and is returned in place of a value.
struct Accumulator {
    const AggregateCall* call = nullptr;
    CompiledBand* owner = nullptr;
    CompiledBand* target = nullptr;
    QString error;
    double sum = 0;
    double minimum = 0;
    double maximum = 0;
    qint64 count = 0;
    qint64 valueCount = 0;

    void reset() {
        // Back to no rows. call, owner and target stay as they are.
        sum = minimum = maximum = 0;
        count = valueCount = 0;
        error.clear();
    }
};

// One pass over the compiled report that holds all layout state. run moves its result out, so each
// RenderRun is used for a single run.
class RenderRun : public ExpressionContext {
public:
    // A counting run only breaks the pages: it lays out what decides the heights of the bands
    // and keeps no items, so its result holds the right number of empty pages.
    enum class Purpose { Pages, CountPages };

    RenderRun(CompiledReport& compiled, const DataSetList& dataSets, const FunctionRegistry* functions,
              const QHash<QString, QVariant>& variables, int totalPages, Purpose purpose = Purpose::Pages)
        : compiled_(compiled), dataSets_(dataSets), functions_(functions), hostVariables_(variables),
          totalPages_(totalPages), counting_(purpose == Purpose::CountPages) {}

    PreparedReport run() {
        result_.title = compiled_.title;
        // Aggregates are wired before any page, because a band may name a data band on another
        // page.
        setUpAggregates();
        for (auto& page : compiled_.pages)
            runPage(page);
        return std::move(result_);
    }

    // A fault of the template (an unknown dataset or field, an expression that cannot be
    // worked out), once per place and kind, for the window that shows the report to tell.
    void noteProblem(const QString& where, const QString& error) {
        // At most 50 distinct problems are kept. The same text from a later row is dropped, so a
        // fault in a detail band is listed once, not once per row.
        constexpr int MostProblemsKept = 50;
        const QString problem = QStringLiteral("%1：%2").arg(where, error);
        if (result_.problems.size() < MostProblemsKept && !result_.problems.contains(problem))
            result_.problems.append(problem);
    }

    // --- ExpressionContext --------------------------------------------------------------

    QVariant field(const QString& dataSet, const QString& field, QString* error) override {
        // Looked up once per run: a source's field list may be slow to ask (a model's headers).
        auto found = fieldCache_.constFind({dataSet, field});
        // The slot keeps the source, the field index and a pointer to the dataset's row slot, so
        // later calls read the current row without any lookup. A missing source or field is cached
        // too, and gives its error on every call.
        if (found == fieldCache_.constEnd()) {
            const DataSource* source = dataSets_.find(dataSet);
            found = fieldCache_.insert({dataSet, field},
                                       {source, source ? source->fieldIndex(field) : -1, &rowOf(dataSet)});
        }
        const DataSource* source = found->source;
        const int index = found->index;
        if (!source) {
            *error = noSuchDataSet(dataSet);
            return {};
        }
        if (index < 0) {
            *error = noSuchField(dataSet, field);
            return {};
        }
        const int row = *found->row;
        // A row outside the data gives an empty value without an error, as on an empty dataset,
        // where row 0 is already past the end.
        if (row < 0 || row >= source->rowCount())
            return {};
        return source->value(row, index);
    }

    QVariant variable(const QString& name, bool* found) override {
        *found = true;
        // Built-in names are matched in any case first, then host variables, then the template's
        // own variables, which are evaluated afresh each time they are asked for.
        const QString upper = name.toUpper();
        if (upper == QLatin1String("PAGE") || upper == QLatin1String("PAGE#"))
            return pageNumber_;
        if (upper == QLatin1String("VALUE"))
            return memoValue_;
        if (upper == QLatin1String("TOTALPAGES") || upper == QLatin1String("TOTALPAGES#"))
            return totalPages_;
        if (upper == QLatin1String("LINE"))
            return line_;
        if (upper == QLatin1String("LINE#"))
            return lineThrough_;
        // The host hash is searched with the upper-cased name.
        const auto host = hostVariables_.constFind(upper);
        if (host != hostVariables_.constEnd())
            return host.value();
        const auto own = compiled_.variables.constFind(upper);
        // A template variable may use other variables. Past 16 nested evaluations the name counts
        // as not found, which stops a variable that refers to itself. An evaluation error becomes
        // the variable's value as text.
        if (own != compiled_.variables.constEnd() && variableDepth_ < 16) {
            ++variableDepth_;
            QString error;
            QVariant value = own.value().evaluate(*this, &error);
            --variableDepth_;
            return error.isEmpty() ? value : QVariant(error);
        }
        *found = false;
        return {};
    }

    QVariant aggregate(const AggregateCall& call, QString* error) override {
        // This only reads running values, which accumulate and gatherGroupTotals build. A call
        // from an expression that setUpAggregates did not see has no accumulator.
        Accumulator* accumulator = accumulators_.value(&call);
        if (!accumulator) {
            *error = QStringLiteral("aggregate outside a band");
            return {};
        }
        // A null target comes either from a band name that findBand does not know or from a page
        // without data bands.
        if (!accumulator->target) {
            *error = call.band.isEmpty() ? QStringLiteral("aggregate without a data band")
                                         : QStringLiteral("报表中没有数据带“%1”").arg(call.band);
            return {};
        }
        if (!accumulator->error.isEmpty()) {
            *error = accumulator->error;
            return {};
        }
        // Sum, Min and Max go through number, so whole results come back as integers. Count is the
        // row count, whether or not the values are numbers.
        switch (call.kind) {
        case AggregateKind::Sum:
            return number(accumulator->sum);
        case AggregateKind::Count:
            return accumulator->count;
        case AggregateKind::Min:
            return number(accumulator->minimum);
        case AggregateKind::Max:
            return number(accumulator->maximum);
        case AggregateKind::Avg:
            // Values 2, "x" and 4 over three rows give count 3, valueCount 2 and Avg 3. With no
            // numeric rows Avg is 0.
            return accumulator->valueCount ? number(accumulator->sum / double(accumulator->valueCount))
                                           : QVariant(0);
        }
        return {};
    }

    QVariant userFunction(const QString& name, const QVariantList& arguments, bool* found,
                          QString* error) override {
        const FunctionRegistry::Function* function = nullptr;
        if (functions_) {
            // Asked once per name and run: the registry matches names without regard to case.
            auto known = functionCache_.constFind(name);
            // A name that the registry does not know is cached as null, so it is not asked again.
            if (known == functionCache_.constEnd())
                known = functionCache_.insert(name, functions_->find(name));
            function = *known;
        }
        *found = function != nullptr;
        if (!function)
            return {};
        // A std::exception from the host function becomes the error, prefixed by the function's
        // name, and the value is empty.
        try {
            return (*function)(arguments);
        } catch (const std::exception& failure) {
            *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(failure.what()));
        }
        return {};
    }

private:
    static QVariant number(double value) {
        // Whole values below 9e15 in size become qlonglong so they print without a decimal part:
        // 12.0 gives 12, while 12.5 stays a double. Beyond that size doubles no longer hold every
        // whole number exactly.
        if (value == std::trunc(value) && std::fabs(value) < 9e15)
            return qlonglong(value);
        return value;
    }

    // --- aggregates ------------------------------------------------------------------------

    CompiledBand* defaultTarget(CompiledPage& page, CompiledBand* owner) {
        // With no band named, the target is the data band whose node holds the owner as its band,
        // header, footer, or a group's header or footer. Failing that, it is the page's first root
        // band, or null when the page has no data.
        for (DataNode& node : page.nodes) {
            if (node.band == owner || node.footer == owner || node.header == owner)
                return node.band;
            for (const auto& group : node.groups)
                if (group.footer == owner || group.header == owner)
                    return node.band;
        }
        return page.roots.isEmpty() ? nullptr : page.roots.first()->band;
    }

    void setUpAggregates() {
        // Each call in each band gets one Accumulator. The deque keeps their addresses fixed as
        // more are pushed, so the pointers in accumulators_ stay valid for the run.
        for (auto& page : compiled_.pages) {
            for (auto& band : page.bands) {
                for (const AggregateCall* call : band.aggregates) {
                    accumulatorStore_.push_back(Accumulator());
                    Accumulator& accumulator = accumulatorStore_.back();
                    accumulator.call = call;
                    accumulator.owner = &band;
                    accumulator.target =
                        call->band.isEmpty() ? defaultTarget(page, &band) : compiled_.findBand(call->band);
                    accumulators_.insert(call, &accumulator);
                }
            }
        }
    }

    void accumulate(CompiledBand* band) {
        // Runs after a data band prints a row: each accumulator targeting that band adds the row.
        // Accumulators owned by a group header are skipped here, because gatherGroupTotals has
        // already filled them ahead.
        for (auto& accumulator : accumulatorStore_)
            if (accumulator.target == band && !isGroupHeader(accumulator.owner))
                addRow(accumulator);
    }

    void addRow(Accumulator& accumulator) {
        // count grows for every row, even one whose argument fails or is not a number. Count
        // evaluates nothing. Once an error is stored, the argument is not evaluated again until
        // reset.
        ++accumulator.count;
        if (accumulator.call->kind == AggregateKind::Count || !accumulator.error.isEmpty())
            return;
        QString error;
        const QVariant value = Expression().evaluateArgument(*accumulator.call, *this, &error);
        if (!error.isEmpty()) {
            accumulator.error = error;
            return;
        }
        double x = 0;
        // Non-numeric values leave sum, min, max and Avg untouched.
        if (!TextFormatter::toNumber(value, &x))
            return;
        accumulator.sum += x;
        // The first numeric value sets both min and max, so data that is all negative gives a
        // negative max rather than 0.
        accumulator.minimum = accumulator.valueCount ? std::min(accumulator.minimum, x) : x;
        accumulator.maximum = accumulator.valueCount ? std::max(accumulator.maximum, x) : x;
        ++accumulator.valueCount;
    }

    static bool isGroupHeader(const CompiledBand* band) {
        return band && band->type == BandType::GroupHeader;
    }

    // A group header shows totals of its group before the group's rows print: they are
    // gathered by reading ahead over the rows of the group.
    void gatherGroupTotals(DataNode& node, int level, int firstRow, int rows) {
        // Only accumulators owned by this level's header are reset and refilled, and only rows of
        // this node's band count towards them.
        CompiledBand* header = node.groups.at(level).header;
        QList<Accumulator*> owned;
        for (auto& accumulator : accumulatorStore_) {
            if (accumulator.owner == header) {
                accumulator.reset();
                owned.append(&accumulator);
            }
        }
        if (owned.isEmpty())
            return;
        forEachGroupRow(node, level, firstRow, rows, [&] {
            for (Accumulator* accumulator : owned)
                if (accumulator->target == node.band)
                    addRow(*accumulator);
        });
    }

    // Runs visit on each row (from firstRow) of the group at that level that passes the band's
    // filter, with the row made current; the current row is put back afterwards.
    template <typename Visit>
    void forEachGroupRow(DataNode& node, int level, int firstRow, int rows, Visit visit) {
        // The group is marked by the keys of levels 0 to level at the current row, which callers
        // have set to firstRow. Rows that fail the filter are skipped without ending the scan,
        // which stops at the first kept row whose keys differ. Keys A, A, B at rows 0 to 2 with
        // level 0 visit rows 0 and 1.
        const QString& dataSet = node.band->dataSet;
        const int saved = rowOf(dataSet);
        const QStringList keys = groupKeys(node).mid(0, level + 1);
        for (int row = firstRow; row < rows; ++row) {
            setRow(dataSet, row);
            if (!passesFilter(node.band))
                continue;
            if (groupKeys(node).mid(0, level + 1) != keys)
                break;
            visit();
        }
        // Putting the row back matters, because the caller prints the header at the group's first
        // row next.
        setRow(dataSet, saved);
    }

    // A group that would not fit below starts on a new page (or column), when it fits on one.
    // Its height is reckoned from the bands' design heights.
    void keepGroupTogether(DataNode& node, int level, int firstRow, int rows) {
        // The height counts every row at the band's design height, plus each level's header and
        // footer from this level inward once. Four rows of a 5 mm band with an 8 mm header and a 6
        // mm footer give 20 + 14 = 34 mm.
        int count = 0;
        forEachGroupRow(node, level, firstRow, rows, [&] { ++count; });
        double height = count * node.band->height;
        for (int i = level; i < node.groups.size(); ++i)
            height +=
                node.groups[i].header->height + (node.groups[i].footer ? node.groups[i].footer->height : 0);
        const double room = bodyBottom() - columnTop_;
        // The break happens only when the page already has body, the group would pass the bottom,
        // and the group fits between columnTop_ and the bottom. A group taller than a whole column
        // starts where it stands.
        if (pageHasBody_ && y_ + height > bodyBottom() + 0.01 && height <= room)
            nextColumnOrPage();
    }

    bool passesFilter(CompiledBand* band) {
        // Without a filter, or when the filter fails to evaluate, the row is kept. A Bool is used
        // as it is, a number keeps the row when it is non-zero, and any other value keeps it when
        // its text is not empty.
        if (!band->filter.isValid())
            return true;
        QString error;
        const QVariant keep = band->filter.evaluate(*this, &error);
        if (!error.isEmpty())
            return true;
        if (keep.typeId() == QMetaType::Bool)
            return keep.toBool();
        double number = 0;
        return TextFormatter::toNumber(keep, &number) ? number != 0 : !keep.toString().isEmpty();
    }

    // Whether any detail band under a master row has rows to print.
    bool detailHasRows(DataNode& node) {
        // A child band without a dataset always counts as having rows. The master's current row
        // stays set, so a child filter that compares with master fields sees this master row. Only
        // direct children are checked, and the scan stops at the first row that passes.
        for (DataNode* child : node.children) {
            const QString& dataSet = child->band->dataSet;
            if (dataSet.isEmpty())
                return true;
            const DataSource* source = dataSets_.find(dataSet);
            const int rows = source ? source->rowCount() : 0;
            const int saved = rowOf(dataSet);
            bool found = false;
            for (int row = 0; row < rows && !found; ++row) {
                setRow(dataSet, row);
                found = passesFilter(child->band);
            }
            setRow(dataSet, saved);
            if (found)
                return true;
        }
        return false;
    }

    void resetOwnedBy(CompiledBand* band) {
        // Runs after each print of a band, so the band's own totals start over, for example a
        // group footer's total covering only its group. Calls whose flags carry the 2 bit keep
        // running instead.
        for (auto& accumulator : accumulatorStore_)
            if (accumulator.owner == band && !(accumulator.call->flags & 2))
                accumulator.reset();
    }

    // --- pages ---------------------------------------------------------------------------

    void runPage(CompiledPage& page) {
        // Each report page of the template starts a fresh prepared page and ends with the
        // last-page rules for its footer.
        page_ = &page;
        startPage(true);
        for (DataNode* root : page.roots)
            printData(*root);
        // The summary follows the last data. It may break to a new page like any body band.
        if (page.summary)
            showBand(page.summary);
        endPage(true);
    }

    double bodyBottom() const {
        // The body ends above the page footer and the column footer, each counted only when
        // visible. Paper 297 mm high with a 10 mm bottom margin and a 15 mm footer gives a bottom
        // of 272.
        double bottom = page_->paper.height() - page_->bottomMargin;
        if (page_->pageFooter && page_->pageFooter->visible)
            bottom -= page_->pageFooter->height;
        if (page_->columnFooter && page_->columnFooter->visible)
            bottom -= page_->columnFooter->height;
        return bottom;
    }

    void startPage(bool first) {
        // A page mostly holds as many items as the one before it; taking that room at once
        // spares moving the items each time the list outgrows its place.
        const qsizetype expected = result_.pages.isEmpty() ? 0 : result_.pages.last().items.size();
        result_.pages.append(PreparedPage());
        result_.pages.last().size = page_->paper;
        result_.pages.last().items.reserve(expected);
        // pageNumber_ keeps counting across report pages, so PAGE goes on from the previous report
        // page.
        ++pageNumber_;
        firstOfReportPage_ = first;
        y_ = page_->topMargin;
        pageHasBody_ = false;
        // An overlay that is not printed on top goes first, under everything else on the page.
        if (page_->overlay && !page_->overlay->printOnTop)
            showOverlay();
        // The title sits above or below the page header, as titleBeforeHeader says. The page
        // header skips a report page's first page unless printOnFirstPage is set.
        if (first && page_->title && page_->titleBeforeHeader)
            showBand(page_->title);
        if (page_->pageHeader && (!first || page_->pageHeader->printOnFirstPage))
            showBand(page_->pageHeader);
        if (first && page_->title && !page_->titleBeforeHeader)
            showBand(page_->title);
        if (page_->columnHeader)
            showBand(page_->columnHeader);
        // Headers marked for reprint show again on each continuation page, in the order they
        // opened, and never break. The loop runs over a copy of reprint_.
        if (!first) {
            const QList<CompiledBand*> reprint = reprint_;
            for (CompiledBand* band : reprint)
                showBand(band, false);
        }
        // On the first page a shown title counts as body, so a following band that does not fit
        // may break after it. Continuation pages start with no body, so their first band is always
        // placed, however tall.
        pageHasBody_ = pageHasBody_ && first;
        // Columns restart at the first one. columnTop_ is where each column's bands begin, below
        // the headers.
        pageColumn_ = 0;
        columnTop_ = y_;
    }

    // The overlay band lies on the page's printable area from its top, whatever else prints.
    void showOverlay() {
        // y_ is saved and put back, so the overlay takes no room from the bands.
        const double y = y_;
        y_ = page_->topMargin;
        showBand(page_->overlay, false);
        y_ = y;
    }

    void endPage(bool last) {
        // The column footer follows the last band at y_. The page footer is pinned to the bottom
        // margin. It is left off the last page unless printOnLastPage is set, and off a report
        // page's first page unless printOnFirstPage is set.
        if (page_->columnFooter)
            showBand(page_->columnFooter, false);
        if (page_->overlay && page_->overlay->printOnTop)
            showOverlay();
        CompiledBand* footer = page_->pageFooter;
        if (footer && !(last && !footer->printOnLastPage) &&
            !(firstOfReportPage_ && !footer->printOnFirstPage)) {
            y_ = page_->paper.height() - page_->bottomMargin - footer->height;
            showBand(footer, false);
        }
    }

    void newPage() {
        // A break from inside a band's showing closes the page as a middle page and opens a
        // continuation page.
        endPage(false);
        startPage(false);
    }

    static bool isPageFurniture(const CompiledBand* band) {
        // Furniture neither breaks the page nor takes a column offset, and it never counts as
        // body.
        return band->type == BandType::PageHeader || band->type == BandType::PageFooter ||
               band->type == BandType::ColumnHeader || band->type == BandType::ColumnFooter ||
               band->type == BandType::Overlay;
    }

    // --- data ----------------------------------------------------------------------------

    // The current row of a dataset (named without regard to letter case), 0 until one is set.
    // The place stays put for the run, so the field cache holds on to it.
    int& rowOf(const QString& dataSet) {
        // Keys are upper-cased. The values live in a deque, so the pointers kept in rowSlots_ and
        // fieldCache_ stay valid as more datasets are added.
        const QString key = dataSet.toUpper();
        auto found = rowSlots_.constFind(key);
        if (found == rowSlots_.constEnd()) {
            rowStore_.push_back(0);
            found = rowSlots_.insert(key, &rowStore_.back());
        }
        return **found;
    }

    void setRow(const QString& dataSet, int row) {
        // A band without a dataset has no row to set.
        if (!dataSet.isEmpty())
            rowOf(dataSet) = row;
    }

    QStringList groupKeys(const DataNode& node) {
        // One key per group level: the group condition's value as text at the current row. An
        // evaluation error becomes the key, so rows that fail the same way group together.
        QStringList keys;
        for (const auto& group : node.groups) {
            QString error;
            const QVariant value = group.header->condition.evaluate(*this, &error);
            keys.append(error.isEmpty() ? Expression::toText(value) : error);
        }
        return keys;
    }

    void openGroups(DataNode& node, int from, int row, int rows) {
        // Going inward from level from: totals are read ahead first so the header can show them,
        // then keepTogether may break before the header, then the header prints and joins the
        // reprint list.
        for (int i = from; i < node.groups.size(); ++i) {
            CompiledBand* header = node.groups[i].header;
            gatherGroupTotals(node, i, row, rows);
            if (header->keepTogether)
                keepGroupTogether(node, i, row, rows);
            showBand(header);
            if (header->reprintOnNewPage)
                reprint_.append(header);
        }
    }

    void closeGroups(DataNode& node, int from) {
        // Inner groups close first. Footers print from the innermost level out, and each header
        // leaves the reprint list.
        for (int i = int(node.groups.size()) - 1; i >= from; --i) {
            reprint_.removeAll(node.groups[i].header);
            if (node.groups[i].footer)
                showBand(node.groups[i].footer);
        }
    }

    void printData(DataNode& node) {
        CompiledBand* band = node.band;
        if (!band->visible)
            return;
        const QString& dataSet = band->dataSet;
        const DataSource* source = dataSet.isEmpty() ? nullptr : dataSets_.find(dataSet);
        // Rows come from the dataset; a band without one runs rowCount times, or 0 times when that
        // is negative. A missing dataset gives no rows.
        const int rows = dataSet.isEmpty() ? std::max(0, band->rowCount) : (source ? source->rowCount() : 0);
        int previous = -1;
        QStringList previousKeys;
        // line_ numbers the rows of this band's run and is restored at the end, so a master's LINE
        // survives its details; lineThrough_ never resets.
        const int savedLine = line_;
        line_ = 0;
        column_ = 0;
        for (int row = 0; row < rows; ++row) {
            setRow(dataSet, row);
            if (!passesFilter(band))
                continue;
            // A master row whose detail bands have nothing to print is left out, unless the
            // band says to print it anyway.
            if (!node.children.isEmpty() && !band->printIfEmpty && !detailHasRows(node))
                continue;
            const QStringList keys = groupKeys(node);
            // The first printed row opens the master header and every group level.
            if (previous < 0) {
                if (node.header) {
                    showBand(node.header);
                    if (node.header->reprintOnNewPage)
                        reprint_.append(node.header);
                }
                openGroups(node, 0, row, rows);
            } else {
                // changed is the first level whose key differs from the previous printed row. Keys
                // (A, X) followed by (A, Y) give changed = 1, so only the inner group closes and
                // reopens.
                int changed = 0;
                while (changed < keys.size() && keys.at(changed) == previousKeys.at(changed))
                    ++changed;
                if (changed < keys.size()) {
                    // A half-filled line of cells is finished before the footers, so they start
                    // below it.
                    finishColumns(band);
                    // Closing footers see the group's last row, then the new row is made current
                    // again before the headers.
                    setRow(dataSet, previous);
                    closeGroups(node, changed);
                    setRow(dataSet, row);
                    openGroups(node, changed, row, rows);
                }
            }
            ++line_;
            ++lineThrough_;
            // A band with several columns lays its rows side by side only when it has no detail
            // bands.
            if (band->columns > 1 && node.children.isEmpty())
                showColumnBand(band);
            else
                showBand(band);
            // The row is added to the aggregates after its band shows and before its detail bands
            // print.
            accumulate(band);
            for (DataNode* child : node.children)
                printData(*child);
            previous = row;
            previousKeys = keys;
        }
        // After the last row, the line of cells is finished. Groups close and the footer shows at
        // the last printed row, but only when some row printed; with none printed, neither the
        // header nor the footer appears.
        finishColumns(band);
        if (previous >= 0) {
            setRow(dataSet, previous);
            closeGroups(node, 0);
            if (node.header)
                reprint_.removeAll(node.header);
            if (node.footer)
                showBand(node.footer);
        }
        line_ = savedLine;
    }

    // --- bands ---------------------------------------------------------------------------

    struct LaidOutBand {
        QList<PreparedItem> items; // relative to the band's top left
        double height = 0;
    };

    QString evaluateText(const CompiledObject& object) {
        // Plain segments are copied as they are. Each expression segment is evaluated, and its
        // value becomes <Value> for later highlights. A failing segment adds nothing to the text.
        QString out;
        for (const auto& segment : object.text.segments()) {
            if (!segment.isExpression) {
                out += segment.text;
                continue;
            }
            QString error;
            const QVariant value = segment.expression.evaluate(*this, &error);
            if (!error.isEmpty()) {
                // The fault is told to whoever shows the report, not printed on the page.
                noteProblem(QLatin1Char('[') + segment.text + QLatin1Char(']'), error);
                continue;
            }
            memoValue_ = value;
            // With hideZeros a numeric zero prints nothing, but a string value is never hidden, so
            // a text "0" still prints.
            if (object.hideZeros) {
                double x = 0;
                if ((value.typeId() != QMetaType::QString) && TextFormatter::toNumber(value, &x) && x == 0)
                    continue;
            }
            // The Text kind prints the value's plain text; any other kind formats the value with
            // the object's format string.
            out += object.formatKind == TextFormatter::Kind::Text
                       ? Expression::toText(value)
                       : TextFormatter::apply(value, object.formatKind, object.formatString);
        }
        return out;
    }

    PreparedItem textItem(const CompiledObject& object, const QString& text, const QRectF& rect) {
        // Built whole from the object: a default font first would cost a look at the
        // application's font for every text of the report.
        return PreparedItem{.kind = PreparedItem::Kind::Text,
                            .rect = rect,
                            .text = text,
                            .font = object.font,
                            .color = object.color,
                            .alignment = object.alignment,
                            .wordWrap = object.wordWrap,
                            .gap = object.gap,
                            .fill = object.fill,
                            .frameSides = object.frameSides,
                            .frameWidth = object.frameWidth,
                            .frameColor = object.frameColor,
                            .penStyle = object.penStyle};
    }

    double textHeight(const PreparedItem& item) {
        // The height is that of the text wrapped to the item's width less both side gaps, with
        // vertical alignment dropped, plus both top and bottom gaps. Empty text gives 0. The width
        // is held at 1 or more so that a tiny box still measures.
        if (item.text.isEmpty())
            return 0;
        QFontMetricsF metrics(item.font, measuringDevice());
        const double width = std::max(1.0, item.rect.width() - 2 * item.gap.x());
        const QRectF bounds = metrics.boundingRect(
            QRectF(0, 0, width, 1e7), PagePainter::textFlags(item) & ~Qt::AlignVertical_Mask, item.text);
        return bounds.height() + 2 * item.gap.y();
    }

    QImage pictureOf(const CompiledObject& object, QString* error) {
        // A picture comes from a dataset field when both dataset and field are set: an image value
        // is used as it is, anything else is decoded from the field's bytes. Otherwise it comes
        // from the file the file link names, and otherwise from the template's own image. A
        // missing file or bad data gives a null image without an error.
        if (!object.dataSet.isEmpty() && !object.dataField.isEmpty()) {
            const DataSource* source = dataSets_.find(object.dataSet);
            if (!source) {
                *error = noSuchDataSet(object.dataSet);
                return {};
            }
            const int index = source->fieldIndex(object.dataField);
            if (index < 0) {
                *error = noSuchField(object.dataSet, object.dataField);
                return {};
            }
            const int row = rowOf(object.dataSet);
            if (row < 0 || row >= source->rowCount())
                return {};
            const QVariant raw = source->value(row, index);
            if (raw.typeId() == QMetaType::QImage)
                return raw.value<QImage>();
            QImage image;
            image.loadFromData(source->blob(row, index));
            return image;
        }
        if (!object.fileLink.segments().isEmpty()) {
            CompiledObject link;
            link.text = object.fileLink;
            const QString path = evaluateText(link).trimmed();
            QImage image;
            if (!path.isEmpty() && QFile::exists(path))
                image.load(path);
            return image;
        }
        return object.image;
    }

    void addBarcode(const CompiledObject& object, QList<PreparedItem>& items) {
        QString data;
        QString error;
        // The data comes from the barcode expression when one is set or failed to parse; otherwise
        // it is the object's evaluated text.
        if (object.barcodeExpression.isValid() || !object.barcodeExpression.parseError().isEmpty()) {
            const QVariant value = object.barcodeExpression.evaluate(*this, &error);
            data = Expression::toText(value);
        } else {
            data = evaluateText(object);
        }
        data = data.trimmed();
        // An EAN-13 with calcCheckSum set and 13 characters loses its last character before
        // encoding.
        if (object.symbology && object.calcCheckSum &&
            Barcode::symbologyFor(QStringLiteral("bcCodeEAN13")) == object.symbology && data.size() == 13)
            data.chop(1);
        if (error.isEmpty()) {
            // A turned barcode is laid out in its box before turning.
            const QRectF box = turned(object.rect, object.rotation);
            QRectF bars = box;
            double textHeight = 0;
            const bool twoDimensional = Barcode::isTwoDimensional(object.symbology);
            // A caption under linear bars takes one font line plus 2 units from the bars' height,
            // and the bars keep at least 1 unit. Two-dimensional symbols get no caption.
            if (object.showText && !twoDimensional) {
                textHeight = QFontMetricsF(object.font, measuringDevice()).height() + 2;
                bars.setHeight(std::max(1.0, bars.height() - textHeight));
            }
            const Barcode::Result result = Barcode::make(object.symbology, data, bars);
            if (result.error.isEmpty()) {
                PreparedItem item;
                item.kind = PreparedItem::Kind::Bars;
                item.rect = box;
                item.bars = result.bars;
                item.color = object.color;
                item.rotation = object.rotation;
                items.append(item);
                if (textHeight > 0) {
                    // The caption shares the symbol's box, so both turn about the same centre.
                    CompiledObject caption = object;
                    caption.alignment = Qt::AlignHCenter | Qt::AlignBottom;
                    caption.frameSides = 0;
                    caption.fill = QColor();
                    caption.gap = QPointF(0, 0);
                    caption.wordWrap = false;
                    PreparedItem text = textItem(caption, data, box);
                    text.rotation = object.rotation;
                    items.append(text);
                }
                return;
            }
            // Any failure, from the expression or from the encoder, prints its error text wrapped
            // in the object's box, so it shows on the page.
            error = result.error;
        }
        CompiledObject message = object;
        message.wordWrap = true;
        items.append(textItem(message, error, object.rect));
    }

    // A memo's highlight: another font colour, style and fill while its condition holds
    // (<Value> is the memo's last value).
    void applyHighlight(const CompiledObject& object, PreparedItem& item) {
        // The highlight is on when the condition evaluates without error to true or to a non-zero
        // number. A highlightStyle below 0 leaves the font alone; otherwise bits 1, 2, 4 and 8 set
        // bold, italic, underline and strike-out.
        if (!object.highlightCondition.isValid())
            return;
        QString error;
        const QVariant holds = object.highlightCondition.evaluate(*this, &error);
        double number = 0;
        const bool on = error.isEmpty() && (holds.typeId() == QMetaType::Bool
                                                ? holds.toBool()
                                                : TextFormatter::toNumber(holds, &number) && number != 0);
        if (!on)
            return;
        item.color = object.highlightColor;
        if (object.highlightFill.isValid())
            item.fill = object.highlightFill;
        if (object.highlightStyle >= 0) {
            item.font.setBold(object.highlightStyle & 1);
            item.font.setItalic(object.highlightStyle & 2);
            item.font.setUnderline(object.highlightStyle & 4);
            item.font.setStrikeOut(object.highlightStyle & 8);
        }
    }

    // The box of a quarter-turned object before turning: same centre, width and height swapped.
    static QRectF turned(const QRectF& rect, int rotation) {
        // 0° and 180° keep the box. A 40 × 10 box centred at (50, 20) at 90° becomes 10 × 40 with
        // its corner at (45, 0).
        if (rotation % 180 == 0)
            return rect;
        const QPointF centre = rect.center();
        return QRectF(centre.x() - rect.height() / 2, centre.y() - rect.width() / 2, rect.height(),
                      rect.width());
    }

    // A counting run's band whose objects all keep their boxes is as high as its boxes reach:
    // known once per band, without laying out its objects. Empty when a memo stretches with its
    // text or a barcode lays out its caption.
    std::optional<double> boxHeight(const CompiledBand* band) {
        // Cached per band for the whole run.
        const auto known = boxHeights_.constFind(band);
        if (known != boxHeights_.constEnd())
            return known.value();
        // The height starts from the design height, and any object reaching lower raises it.
        std::optional<double> height = band->height;
        for (const CompiledObject& object : band->objects) {
            double bottom = object.rect.bottom();
            if (object.kind == CompiledObject::Kind::Barcode ||
                (object.kind == CompiledObject::Kind::Memo &&
                 object.stretch == CompiledObject::Stretch::Actual && object.rotation == 0)) {
                height.reset();
                break;
            }
            if (object.kind == CompiledObject::Kind::Memo)
                bottom = turned(turned(object.rect, object.rotation), object.rotation).bottom();
            *height = std::max(*height, bottom);
        }
        boxHeights_.insert(band, height);
        return height;
    }

    // Outside a counting run, each object becomes one or more items with rects relative to the
    // band. Then items below a grown memo move down, the band takes its lowest item's bottom,
    // Maximum-stretch objects reach that bottom, and line items get their end points. placed stays
    // parallel to result.items, one entry per item.
    LaidOutBand layout(CompiledBand* band) {
        LaidOutBand result;
        result.height = band->height;
        if (counting_) {
            if (const std::optional<double> height = boxHeight(band)) {
                result.height = *height;
                return result;
            }
        }
        result.items.reserve(band->objects.size());
        // Beside each item: the object it shows and how much a stretched memo grew.
        struct Placed {
            const CompiledObject* object;
            double growth;
        };
        QVarLengthArray<Placed, 32> placed;
        auto add = [&](const CompiledObject& object, PreparedItem&& item, double growth = 0) {
            result.items.append(std::move(item));
            placed.append({&object, growth});
        };
        for (const CompiledObject& object : band->objects) {
            switch (object.kind) {
            case CompiledObject::Kind::Memo: {
                const bool stretches =
                    object.stretch == CompiledObject::Stretch::Actual && object.rotation == 0;
                if (counting_ && !stretches) {
                    // Only its box counts: the band's height does not depend on its text.
                    PreparedItem item{.rect = turned(object.rect, object.rotation), .font = object.font};
                    item.rotation = object.rotation;
                    add(object, std::move(item));
                    break;
                }
                // <Value> is cleared for each memo, so its highlight never sees the previous
                // memo's value.
                memoValue_ = QVariant();
                PreparedItem item =
                    textItem(object, evaluateText(object), turned(object.rect, object.rotation));
                item.rotation = object.rotation;
                applyHighlight(object, item);
                double growth = 0;
                if (stretches) {
                    const double needed = textHeight(item);
                    // Only growth counts: a memo whose text needs less than its box keeps the box.
                    // A box 10 high whose text needs 24 grows by 14.
                    if (needed > item.rect.height()) {
                        growth = needed - item.rect.height();
                        item.rect.setHeight(needed);
                    }
                }
                add(object, std::move(item), growth);
                break;
            }
            case CompiledObject::Kind::Picture: {
                PreparedItem item;
                QString error;
                item.kind = PreparedItem::Kind::Picture;
                item.rect = object.rect;
                // A counting run keeps the picture's box only, and no image is loaded.
                if (counting_) {
                    add(object, std::move(item));
                    break;
                }
                item.image = pictureOf(object, &error);
                item.keepAspectRatio = object.keepAspectRatio;
                if (!error.isEmpty())
                    noteProblem(object.name, error);
                add(object, std::move(item));
                // A framed picture gets a second item without text that carries the frame, placed
                // after the image in the list.
                if (object.frameSides) {
                    PreparedItem frame = textItem(object, QString(), object.rect);
                    add(object, std::move(frame));
                }
                break;
            }
            case CompiledObject::Kind::Line: {
                PreparedItem item;
                item.kind = PreparedItem::Kind::Line;
                item.rect = object.rect;
                item.frameWidth = object.frameWidth;
                item.frameColor = object.frameColor;
                item.penStyle = object.penStyle;
                add(object, std::move(item));
                break;
            }
            case CompiledObject::Kind::Shape: {
                PreparedItem item;
                item.rect = object.rect;
                item.frameWidth = object.frameWidth;
                item.frameColor = object.frameColor;
                item.penStyle = object.penStyle;
                item.fill = object.fill;
                switch (object.shape) {
                case CompiledObject::ShapeKind::Rectangle:
                    item.kind = PreparedItem::Kind::Rectangle;
                    break;
                case CompiledObject::ShapeKind::RoundRectangle:
                    item.kind = PreparedItem::Kind::RoundRectangle;
                    break;
                case CompiledObject::ShapeKind::Ellipse:
                    item.kind = PreparedItem::Kind::Ellipse;
                    break;
                case CompiledObject::ShapeKind::Diagonal1:
                // Diagonals become line items. Their end points are chosen once layout is done.
                case CompiledObject::ShapeKind::Diagonal2:
                    item.kind = PreparedItem::Kind::Line;
                    break;
                }
                add(object, std::move(item));
                break;
            }
            case CompiledObject::Kind::CheckBox: {
                // The stored state holds unless an expression is set. With one, a Bool is used as
                // it is, a number ticks when non-zero, and text ticks when it is "True" in any
                // case or one other fixed word.
                bool ticked = object.checked;
                QString error;
                if (object.barcodeExpression.isValid() || !object.barcodeExpression.parseError().isEmpty()) {
                    const QVariant value = object.barcodeExpression.evaluate(*this, &error);
                    double number = 0;
                    const QString text = Expression::toText(value).trimmed();
                    ticked = value.typeId() == QMetaType::Bool ? value.toBool()
                             : TextFormatter::toNumber(value, &number)
                                 ? number != 0
                                 : (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                                    text == QStringLiteral("是"));
                }
                // An evaluation error unticks the box and is noted as a problem.
                if (!error.isEmpty()) {
                    noteProblem(object.name, error);
                    ticked = false;
                }
                // A ticked box prints checkMark as its text; an unticked one prints only its frame
                // and fill.
                PreparedItem item = textItem(object, ticked ? object.checkMark : QString(), object.rect);
                add(object, std::move(item));
                break;
            }
            case CompiledObject::Kind::Barcode: {
                QList<PreparedItem> items;
                addBarcode(object, items);
                for (auto& item : items)
                    add(object, std::move(item));
                break;
            }
            }
        }
        // Objects below a stretched memo move down by its growth.
        bool grown = false;
        // Memo A with bottom 10 grows by 6 and memo B with bottom 15 grows by 4. An object with
        // top 20 that shifts down moves by 6, the largest growth above it, not by their sum. The
        // comparison uses the template's boxes, and objects without shiftsDown stay where they
        // are.
        for (const Placed& other : placed)
            grown = grown || other.growth > 0;
        for (qsizetype i = 0; grown && i < placed.size(); ++i) {
            const CompiledObject* object = placed[i].object;
            if (!object->shiftsDown)
                continue;
            double shift = 0;
            for (const Placed& other : placed)
                if (other.growth > 0 && other.object->rect.bottom() <= object->rect.top() + 0.01)
                    shift = std::max(shift, other.growth);
            if (shift > 0) {
                PreparedItem& item = result.items[i];
                item.rect.translate(0, shift);
                // Barcode bars are separate rects and move with their item.
                for (auto& bar : item.bars)
                    bar.translate(0, shift);
            }
        }
        // The band is its design height or reaches its lowest item, whichever is lower on the
        // page, with turned items measured in their turned box.
        for (const PreparedItem& item : std::as_const(result.items))
            result.height = std::max(result.height, turned(item.rect, item.rotation).bottom());
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const CompiledObject* object = placed[i].object;
            PreparedItem& item = result.items[i];
            // Maximum stretch takes an unturned object down to the band's final height.
            if (object->stretch == CompiledObject::Stretch::Maximum && item.rotation == 0)
                item.rect.setBottom(result.height);
            // Line ends: a Diagonal1 shape runs from bottom-left to top-right, and a Diagonal2
            // shape from top-left to bottom-right. A diagonal line runs top-left to bottom-right.
            // Any other line is vertical when it has zero width or is taller than wide, so a 0 ×
            // 30 line is vertical and a 50 × 0 line is horizontal along the top.
            if (item.kind == PreparedItem::Kind::Line) {
                const QRectF r = item.rect;
                if (object->kind == CompiledObject::Kind::Shape)
                    item.line = object->shape == CompiledObject::ShapeKind::Diagonal1
                                    ? QLineF(r.bottomLeft(), r.topRight())
                                    : QLineF(r.topLeft(), r.bottomRight());
                else if (object->diagonal)
                    item.line = QLineF(r.topLeft(), r.bottomRight());
                else if (r.width() == 0 || std::fabs(r.height()) > std::fabs(r.width()))
                    item.line = QLineF(r.topLeft(), r.bottomLeft());
                else
                    item.line = QLineF(r.topLeft(), r.topRight());
            }
        }
        return result;
    }

    // The band's items move onto the page; the band keeps its height.
    void place(LaidOutBand& laid, double x, double y) {
        // Counting runs keep no items. Items are moved out of laid, so the same laid band cannot
        // be placed twice.
        if (counting_)
            return;
        PreparedPage& page = result_.pages.last();
        for (PreparedItem& item : laid.items) {
            item.rect.translate(x, y);
            item.line.translate(x, y);
            if (!item.bars.isEmpty())
                for (auto& bar : item.bars)
                    bar.translate(x, y);
            page.items.append(std::move(item));
        }
    }

    void addOutline(CompiledBand* band, double top) {
        // An entry holds the caption, the index of the current prepared page and the band's top.
        // Its level is the data node's level minus 1, never below 0, and 0 for a band outside any
        // data node. An empty caption adds nothing.
        if (counting_ || band->outline.segments().isEmpty())
            return;
        CompiledObject text;
        text.text = band->outline;
        const QString caption = evaluateText(text);
        if (caption.isEmpty())
            return;
        int level = 0;
        for (const DataNode& node : page_->nodes)
            if (node.band == band)
                level = std::max(0, node.level - 1);
        result_.outline.append({caption, int(result_.pages.size()) - 1, top, level});
    }

    // A body band may break first for startNewPage and again when it does not fit. The first body
    // band on a page or column is always placed, however tall. Furniture, and bands shown with
    // mayBreak false, sit at y_ whatever the room.
    void showBand(CompiledBand* band, bool mayBreak = true) {
        if (!band || !band->visible)
            return;
        const bool furniture = isPageFurniture(band);
        if (!furniture && mayBreak && band->startNewPage && pageHasBody_)
            newPage();
        LaidOutBand laid = layout(band);
        // The 0.01 allowance lets a band that ends exactly at the bottom stay on the page despite
        // rounding.
        if (!furniture && mayBreak && pageHasBody_ && y_ + laid.height > bodyBottom() + 0.01) {
            nextColumnOrPage();
            laid = layout(band); // page numbers may have changed
        }
        // Body bands shift by the current page column's position; furniture stays at the left
        // margin plus the band's left.
        place(laid, page_->leftMargin + band->left + (furniture ? 0 : columnOffset()), y_);
        // The outline entry takes the band's top before y_ moves on.
        addOutline(band, y_);
        y_ += laid.height;
        if (!furniture && mayBreak)
            pageHasBody_ = true;
        // After showing, the band's own totals start over, and its child band follows with the
        // same mayBreak. A band that names itself as its child is not shown again.
        resetOwnedBy(band);
        if (band->child && band->child != band)
            showBand(band->child, mayBreak);
    }

    // On a page with columns the bands run down one column, then the next, then onto a new page.
    void nextColumnOrPage() {
        // With column positions 0 and 95, a full first column moves on to the second, at
        // columnTop_, and a full second column starts a new page. pageHasBody_ is cleared so the
        // new column's first band is always placed.
        if (pageColumn_ + 1 < page_->columnPositions.size()) {
            ++pageColumn_;
            y_ = columnTop_;
            pageHasBody_ = false;
            return;
        }
        newPage();
    }

    // 0 when the page has no column positions.
    double columnOffset() const { return page_->columnPositions.value(pageColumn_, 0.0); }

    // Data bands with several columns fill a line of cells left to right, then move down.
    void showColumnBand(CompiledBand* band) {
        // Cells share one line, and only a line's first cell checks for a break. Three columns of
        // width 60 with a gap of 5 put cells at band left + 0, 65 and 130. The line's height is
        // its tallest cell, and y_ moves down by it after the last cell.
        LaidOutBand laid = layout(band);
        if (column_ == 0) {
            if (pageHasBody_ && y_ + laid.height > bodyBottom() + 0.01) {
                nextColumnOrPage();
                laid = layout(band);
            }
            lineHeight_ = 0;
        }
        // A width of 0 or less counts as 0, which puts the cells one gap apart.
        const double width = band->columnWidth > 0 ? band->columnWidth : 0;
        const double x =
            page_->leftMargin + columnOffset() + band->left + column_ * (width + band->columnGap);
        place(laid, x, y_);
        lineHeight_ = std::max(lineHeight_, laid.height);
        pageHasBody_ = true;
        if (++column_ >= band->columns) {
            y_ += lineHeight_;
            column_ = 0;
        }
    }

    void finishColumns(CompiledBand* band) {
        // A partly filled line of cells is ended, so the bands that follow start below it.
        if (band->columns > 1 && column_ > 0) {
            y_ += lineHeight_;
            column_ = 0;
        }
    }

    CompiledReport& compiled_;
    const DataSetList& dataSets_;
    const FunctionRegistry* functions_;
    const QHash<QString, QVariant>& hostVariables_;
    // The total from the counting run; 0 inside the counting run itself, and when no expression
    // uses it.
    const int totalPages_;
    const bool counting_;
    PreparedReport result_;
    CompiledPage* page_ = nullptr;
    std::deque<int> rowStore_;
    QHash<QString, int*> rowSlots_;
    struct FieldSlot {
        const DataSource* source;
        int index;
        const int* row;
    };
    QHash<std::pair<QString, QString>, FieldSlot> fieldCache_;
    QHash<QString, const FunctionRegistry::Function*> functionCache_;
    std::deque<Accumulator> accumulatorStore_;
    QHash<const AggregateCall*, Accumulator*> accumulators_;
    QHash<const CompiledBand*, std::optional<double>> boxHeights_;
    // Headers shown again at the top of each continuation page, in the order they opened.
    QList<CompiledBand*> reprint_;
    // The next band's top on the current page, in page units.
    double y_ = 0;
    double lineHeight_ = 0;
    int column_ = 0;
    // Whether a body band has been placed in the current column; no break is taken before one has.
    bool pageHasBody_ = false;
    bool firstOfReportPage_ = true;
    int pageNumber_ = 0;
    int line_ = 0;
    // LINE# counts printed rows of all data bands for the whole run, whereas line_ restarts with
    // each band's run.
    int lineThrough_ = 0;
    int variableDepth_ = 0;
    int pageColumn_ = 0;
    double columnTop_ = 0;
    QVariant memoValue_;
};

} // namespace

ReportRenderer::ReportRenderer(const ReportTemplate& report, const DataSetList& dataSets,
                               const FunctionRegistry* functions)
    : template_(report), dataSets_(dataSets), functions_(functions) {}

PreparedReport ReportRenderer::render() const {
    CompiledReport compiled = CompiledReport::compile(template_);
    int totalPages = 0;
    // Only a report that uses the total page count gets two runs over the same compiled report;
    // otherwise there is a single run with a total of 0.
    if (compiled.usesTotalPages)
        totalPages = RenderRun(compiled, dataSets_, functions_, variables_, 0, RenderRun::Purpose::CountPages)
                         .run()
                         .pageCount();
    return RenderRun(compiled, dataSets_, functions_, variables_, totalPages).run();
}

} // namespace report

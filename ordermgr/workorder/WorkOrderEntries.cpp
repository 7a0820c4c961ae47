/*
 * Parses and builds list entries of the form "order > item", where a split item reads
 * "[quantity]product^description(总total unit)". Helpers take entries apart into orders, items and
 * products, and turn typed text into order ids. SplitEffects reads each unsplit line's description
 * through the store and cuts it into phrases. SplitEffectQuantity tells how much of the line each
 * phrase claims, and ConvertEffectQuantity turns that into the line's unit. The entry is replaced
 * by one entry per part, plus one for any rest, and the quantity not yet claimed is carried
 * through the phrases so that percentages, 其余 or 一半 refer to it.
 */
#include "ordermgr/workorder/WorkOrderEntries.h"

#include <array>
#include <utility>

#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/workorder/WorkOrderStore.h"

namespace ordermgr::workorder {

namespace {

const QString Separator = QStringLiteral(" > ");
const QString WithoutOrder = QStringLiteral("DEFAULT");

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int rounded(double value) {
    return int(orders::RoundHalfEven(value));
}

// "(" quantity unit ")": how a quantity the phrase does not state in figures is written into it.
QString shownQuantity(int quantity, const QString& unit) {
    return '(' + QString::number(quantity) + unit + ')';
}

// The product code an entry names: without its bracketed quantity and its description.
QString productOf(const QString& entry) {
    // Example: "A1 > [30]P7^红色(总100个)" gives item "[30]P7^红色(总100个)", cut at ^ to "[30]P7", then
    // "P7".
    QString item = itemOf(entry);
    const qsizetype caret = item.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        item.truncate(caret);
    const qsizetype close = item.indexOf(QLatin1Char(']'));
    // The bracket is removed only when the item opens with [ and a ] follows; otherwise the item
    // keeps its text.
    if (item.startsWith(QLatin1Char('[')) && close > 0)
        item.remove(0, close + 1);
    return item;
}

bool sameLine(const QString& entry, const QString& other) {
    // Parts of one line share order and product, whatever their quantity and description.
    return orderOf(entry) == orderOf(other) && productOf(entry) == productOf(other);
}

enum class UnitKind { None, Dozen, Pair, Piece, Set, String };

UnitKind lineUnitKind(const QString& lineUnit) {
    // Upper-casing lets pcs or Pcs. match; Chinese units are unchanged by it.
    const QString unit = lineUnit.trimmed().toUpper();
    static const std::array<std::pair<UnitKind, QStringList>, 5> kinds{{
        {UnitKind::Dozen, {QStringLiteral("打"), "DZ", "DZ."}},
        {UnitKind::Pair, {QStringLiteral("对"), "PR", "PR."}},
        {UnitKind::Piece, {QStringLiteral("个"), "PC", "PCS", "PCS.", "PC."}},
        {UnitKind::Set, {QStringLiteral("套"), "SET", "SET."}},
        {UnitKind::String, {QStringLiteral("条"), "STR", "STR."}},
    }};
    for (const auto& [kind, names] : kinds)
        if (names.contains(unit))
            return kind;
    return UnitKind::None;
}

} // namespace

QString orderOf(const QString& entry) {
    // Only the first " > " splits; an entry without one is all order and has no item.
    const qsizetype at = entry.indexOf(Separator);
    return at < 0 ? entry : entry.left(at);
}

QString itemOf(const QString& entry) {
    const qsizetype at = entry.indexOf(Separator);
    return at < 0 ? QString() : entry.mid(at + Separator.size());
}

bool isWithoutOrder(const QString& entry) {
    return orderOf(entry) == WithoutOrder;
}

QStringList orderIds(const QString& text) {
    QString lines = text;
    // Full-width and ASCII commas and semicolons, and line breaks, all separate ids: "A1，A2; A3"
    // gives A1, A2, A3. Duplicates are kept.
    for (const QString& separator :
         {QStringLiteral(","), QStringLiteral("，"), QStringLiteral(";"), QStringLiteral("；")})
        lines.replace(separator, QStringLiteral("\n"));
    QStringList ids;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        const QString id = line.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

QStringList ordersOf(const QStringList& entries) {
    QStringList orders;
    for (const QString& entry : entries) {
        const QString order = orderOf(entry);
        if (!orders.contains(order))
            orders << order;
    }
    return orders;
}

QStringList itemsOf(const QStringList& entries, const QString& order) {
    QStringList items;
    for (const QString& entry : entries)
        if (orderOf(entry) == order)
            items << itemOf(entry).left(1024);
    return items;
}

std::optional<EffectQuantity> SplitEffectQuantity(QString& phrase, const QString& lineUnit, int remaining,
                                                  int total) {
    const QString upper = phrase.toUpper();
    // Only the first run of digits in the phrase counts.
    qsizetype start = 0;
    while (start < upper.size() && !isDigit(upper.at(start)))
        ++start;
    if (start < upper.size()) {
        qsizetype end = start;
        while (end < upper.size() && isDigit(upper.at(end)))
            ++end;
        bool ok = false;
        const int number = upper.mid(start, end - start).toInt(&ok);
        // toInt fails when the run is too large for an int, and the phrase then gives no quantity.
        if (!ok)
            return std::nullopt;
        // Figures closing the phrase, as in 红色30, are in the line's unit.
        if (end == upper.size())
            return EffectQuantity{number, lineUnit};
        if (upper.at(end) == QLatin1Char('%')) {
            // A share of what is not yet given to an effect, in the line's unit.
            const int share = rounded(double(remaining) * number / 100);
            // Example: remaining 80 and "30%红色" give 24, and for a line in 个 the phrase becomes
            // "30%(24个)红色".
            phrase.insert(end + 1, shownQuantity(share, lineUnit));
            return EffectQuantity{share, lineUnit};
        }
        // The word right after the figures names the unit, when it is the word's first place.
        const auto namedHere = [&](const QString& word) {
            // indexOf gives the word's first place in the phrase, so a word that also occurs
            // before the figures is not taken as their unit.
            return !word.isEmpty() && upper.indexOf(word) == end;
        };
        if (namedHere(lineUnit.trimmed().toUpper()))
            return EffectQuantity{number, lineUnit};
        // Tried in this order, so PCS matches as PC; 款 stays 款, which ConvertEffectQuantity leaves
        // unconverted.
        static const std::array<std::pair<QString, QString>, 11> words{{
            {"PC", QStringLiteral("个")},
            {"DZ", QStringLiteral("打")},
            {QStringLiteral("个"), QStringLiteral("个")},
            {QStringLiteral("打"), QStringLiteral("打")},
            {QStringLiteral("款"), QStringLiteral("款")},
            {"SET", QStringLiteral("套")},
            {QStringLiteral("套"), QStringLiteral("套")},
            {"PR", QStringLiteral("对")},
            {QStringLiteral("对"), QStringLiteral("对")},
            {"STR", QStringLiteral("条")},
            {QStringLiteral("条"), QStringLiteral("条")},
        }};
        for (const auto& [word, unit] : words)
            if (namedHere(word))
                return EffectQuantity{number, unit};
        // Figures followed by any other word give no quantity.
        return std::nullopt;
    }

    const QString half = QStringLiteral("一半");
    const qsizetype halfAt = phrase.indexOf(half);
    static const QStringList rest{QStringLiteral("其余"), QStringLiteral("余下"), QStringLiteral("余数"),
                                  QStringLiteral("剩下"), QStringLiteral("剩余"), QStringLiteral("其他"),
                                  QStringLiteral("另外")};
    // The first word of this list found anywhere wins, not the earliest in the phrase. With 一半 the
    // rest is halved and the quantity goes after 一半: remaining 50 and "其余一半蓝色" give 25 and
    // "其余一半(25个)蓝色".
    for (const QString& word : rest) {
        const qsizetype at = phrase.indexOf(word);
        if (at < 0)
            continue;
        const int quantity = halfAt >= 0 ? rounded(remaining / 2.0) : remaining;
        phrase.insert(halfAt >= 0 ? halfAt + half.size() : at + word.size(),
                      shownQuantity(quantity, lineUnit));
        return EffectQuantity{quantity, lineUnit};
    }
    // 一半 alone halves the total when exactly half remains, halves what remains when more is left,
    // and otherwise takes all that remains. With total 100: remaining 100 gives 50, 50 gives 50,
    // 30 gives 30.
    if (halfAt >= 0) {
        int quantity = remaining;
        if (remaining * 2 == total)
            quantity = rounded(total / 2.0);
        else if (remaining * 2 > total)
            quantity = rounded(remaining / 2.0);
        phrase.insert(halfAt + half.size(), shownQuantity(quantity, lineUnit));
        return EffectQuantity{quantity, lineUnit};
    }
    return std::nullopt;
}

int ConvertEffectQuantity(int quantity, const QString& unit, const QString& lineUnit) {
    // Example: 24 个 on a line in 打 gives 2, and 5 个 gives 0.42, which rounds to 0.
    const auto times = [&](double factor) { return rounded(quantity * factor); };
    const bool piece = unit == QStringLiteral("个");
    const bool pair = unit == QStringLiteral("对");
    const bool set = unit == QStringLiteral("套");
    const bool string = unit == QStringLiteral("条");
    const bool dozen = unit == QStringLiteral("打");
    // Piece, set and string count one for one against each other; an unlisted unit, or a line unit
    // not recognised, leaves the quantity as it is.
    switch (lineUnitKind(lineUnit)) {
    case UnitKind::Dozen:
        if (piece || set || string)
            return times(1.0 / 12);
        if (pair)
            return times(1.0 / 6);
        break;
    case UnitKind::Pair:
        if (piece || set || string)
            return times(1.0 / 2);
        if (dozen)
            return times(6);
        break;
    case UnitKind::Piece:
    case UnitKind::Set:
    case UnitKind::String:
        if (pair)
            return times(2);
        if (dozen)
            return times(12);
        break;
    case UnitKind::None:
        break;
    }
    return quantity;
}

void SplitEffects(QStringList& entries, WorkOrderStore& store) {
    const qsizetype present = entries.size();
    // Only the entries present at the start are visited, so parts appended below are not split
    // again.
    for (qsizetype i = 0; i < present; ++i) {
        const QString entry = entries.at(i);
        // Split entries carry ^ and hand-typed ones start with DEFAULT; neither is looked up.
        if (entry.contains(QLatin1Char('^')) || entry.startsWith(WithoutOrder))
            continue;
        const QString order = orderOf(entry);
        // The product is cut to 32 characters for the lookup and for every part made from it.
        const QString product = itemOf(entry).left(32);
        const std::optional<EffectLine> line = store.line(order, product);
        if (!line || line->description.isEmpty())
            continue;
        const int total = rounded(line->quantity);
        int remaining = total;
        const QString& unit = line->unit;
        // Closes every part's text, e.g. "(总100个)".
        const QString totalText = QStringLiteral("(总") + QString::number(total) + unit + ')';

        QString description = line->description;
        // Each of these marks ends a phrase, and "\r" splits like a line break.
        for (const QString& separator :
             {QStringLiteral(","), QStringLiteral("，"), QStringLiteral("；"), QStringLiteral(";"),
              QStringLiteral("："), QStringLiteral(":"), QStringLiteral("。"), QStringLiteral("\r")})
            description.replace(separator, QStringLiteral("\n"));
        description.replace(QStringLiteral("％"), QStringLiteral("%"));

        QString carry;
        bool lastHadQuantity = false;
        bool replaced = false;
        for (QString phrase : description.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const std::optional<EffectQuantity> quantity =
                SplitEffectQuantity(phrase, unit, remaining, total);
            // A zero quantity counts as none.
            if (!quantity || quantity->quantity == 0) {
                // Phrases without a quantity gather in carry, which prefixes every following
                // quantified phrase until a new unquantified phrase after a quantity starts carry
                // afresh. For "袋装：红色30：蓝色70" on 100 个 the parts read "[30]P7^ 袋装 红色30(总100个)" and
                // "[70]P7^ 袋装 蓝色70(总100个)", leaving nothing over.
                carry = lastHadQuantity ? phrase : carry + ' ' + phrase;
                lastHadQuantity = false;
                continue;
            }
            const int inLineUnit = ConvertEffectQuantity(quantity->quantity, quantity->unit, unit);
            // remaining can drop below zero when the parts claim more than the total; no rest
            // entry follows then.
            remaining -= inLineUnit;
            const QString part = order + Separator + '[' + QString::number(inLineUnit) + ']' + product + '^' +
                                 carry + ' ' + phrase + totalText;
            // The first part takes the original entry's place in the list; later parts are
            // appended and moved next to it below.
            if (replaced) {
                entries.append(part);
            } else {
                entries[i] = part;
                replaced = true;
            }
            lastHadQuantity = true;
        }
        // A description that names no quantity leaves the line's entry for the whole quantity.
        if (replaced && remaining > 0)
            entries.append(order + Separator + '[' + QString::number(remaining) + ']' + product + '^' +
                           QStringLiteral("余数：") + QString::number(remaining) + carry);
    }
    store.commit();

    // The parts of a line follow the line's entry (or its last part made so far).
    QStringList grouped = entries.mid(0, present);
    // Each appended part goes after the last grouped entry of the same order and product, which
    // may be a part inserted just before; with no match it goes to the end. [A P1, B P2] split
    // into P1 a, b and P2 x, y ends as P1 a, P1 b, P2 x, P2 y.
    for (qsizetype k = present; k < entries.size(); ++k) {
        const QString& part = entries.at(k);
        qsizetype after = grouped.size() - 1;
        while (after >= 0 && !sameLine(grouped.at(after), part))
            --after;
        grouped.insert(after < 0 ? grouped.size() : after + 1, part);
    }
    entries = grouped;
}

} // namespace ordermgr::workorder

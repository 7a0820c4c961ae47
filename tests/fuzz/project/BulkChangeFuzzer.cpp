#include "ordermgr/editor/BulkChangeText.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace ordermgr::bulkchange;

// Arbitrary text as a typed bulk change (the first line) and a set-code cell (the rest): what the
// text asks for is read, and the set-code routines run on the cell with it. A cut or a removal
// never lengthens the cell; a fill's number stays within its bounded width.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString text = newline < 0 ? input : input.left(newline);
    const QString cell = newline < 0 ? QString() : input.mid(newline + 1);

    const Reading reading = read(text);
    if (const auto* truncate = std::get_if<Truncate>(&reading)) {
        if (truncateSetCodes(cell, std::max(truncate->length, 0)).size() > cell.size())
            std::abort();
    } else if (const auto* fill = std::get_if<NumberedFill>(&reading)) {
        qint64 counter = fill->start;
        for (int row = 0; row < 4; ++row) {
            const QString filled = fill->text(counter);
            if (filled.size() > fill->prefix.size() + fill->suffix.size() + NumberedFill::MaxWidth + 20)
                std::abort();
            counter = qint64(quint64(counter) + quint64(fill->step));
        }
        if (fill->suffix.size() > 12 || fill->prefix.size() + fill->suffix.size() >= text.size())
            std::abort(); // the ":" at least left the text
    } else if (const auto* operation = std::get_if<Operation>(&reading)) {
        if (operation->remainder.size() > Operation::MaxRemainder ||
            (!operation->remainder.isEmpty() && operation->remainder.size() >= text.size()))
            std::abort(); // a chained change is shorter than the one before: no endless chain
        if (operation->valid() && operation->value)
            applySetPrice(cell, operation->op, *operation->value, operation->operand);
    }
    if (removeSetPrices(cell).size() > cell.size())
        std::abort();
    setPrices(cell);
    appendSetPrices(cell, [](const QString& code) { return code.left(4); });
    truncateSetCodes(cell, 3);
    return 0;
}

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "Dataset.h"

namespace picture {

class Tdata2;

// What the parts warehouse page reads: the stock list it shows (ljxxQuery10), the parts and
// suppliers of its entry grid and supplier picker, and the views of the receipt form. Values
// reach the SQL as bound parameters.
class WarehouseStore {
public:
    explicit WarehouseStore(Tdata2& data);

    // The stock records with their part's validity, mould, packing and weight.
    db::Dataset ljxxQuery10;

    // Opens the stock list on the records received that day.
    void openReceiptsOf(const QDate& day);

    // The supplier picker's entries, as the suppliers store reads them.
    QStringList supplierEntries();

    // A part as the entry grid takes it in a colour: the part's own colour (or none) gives its
    // standard price, a further colour the price of that colour. Nothing for an unknown part or
    // colour.
    struct EntryPart {
        QString unit;
        QString specification;
        QString colour;
        double price = 0;
    };
    std::optional<EntryPart> entryPart(const QString& code, const QString& colour);

    // The colours a part may be received in: its own colour first, then its further colours.
    QStringList partColours(const QString& code);
    // The first 20 parts whose code begins with the typed text: "code ^ name specification".
    QStringList partsBeginningWith(const QString& typed);

    // The two views of the receipt form: the receipt's rows and its supplier; empty views for
    // the form's design.
    static QStringList receiptViews(const QString& receiptNumber, const QString& supplierCode);
    static QStringList emptyReceiptViews();

private:
    Tdata2& data_;
};

} // namespace picture

// 配件资料: the parts master (ljxinxib).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "picture/materials/MaterialRecord.h"
#include "picture/materials/MaterialUnits.h"
#include "picture/suppliers/SupplierStore.h"

namespace db {
class Transaction;
class Dataset;
} // namespace db

namespace picture {

class PictureStore;

// The parts master ljxinxib and the further colours ljyanse, on the database object's main
// transaction. Every value reaches the SQL as a bound parameter. Each write is one unit of work:
// committed when it went through, rolled back (nothing half written) when it failed.
class MaterialStore {
public:
    explicit MaterialStore(db::Transaction& transaction);

    std::optional<MaterialRecord> load(const QString& code);

    // A part as the parts page shows it: the row, its further colours and, withBindings, the
    // supplier part numbers bound to it. Read in one unit that ends with a commit, so that the
    // next part shown sees what other workstations saved meanwhile.
    struct ShownPart {
        MaterialRecord record;
        QStringList colours;
        QList<SupplierStore::PartNumber> bindings;
    };
    std::optional<ShownPart> shownPart(const QString& code, bool withBindings);
    bool exists(const QString& code);
    void insert(const MaterialRecord& record);

    // What a save of the parts page does with a colour row of the part besides the part row.
    enum class ColourRow { None, Update, Insert };
    // A colour row as the page showed it: as stored, and as its fields showed it (numbers rounded
    // for the screen). A field is the user's change where the form differs from what it showed.
    struct ShownColour {
        MaterialColour stored;
        MaterialColour displayed;
    };
    // Saves the part as the parts page shows it, in one unit of work: a new part is inserted; a
    // stored one is updated. With a colour row the colour fields (yans, zliang, bzjj, bzu) belong to
    // that row, updated where its colour is keyColour or inserted, while the part row keeps its own
    // colour, weight, price and remark, and its standard cost follows its own price.
    //
    // shown, the part as the form loaded it: only the columns the user changed are written, each
    // while it still holds what the form showed, so another workstation's changes of other columns
    // stay. A column changed on both, a part or colour row deleted meanwhile: nothing is written and
    // db::RecordConflict names the part; so too when shown is missing for a stored part (the form
    // must read it first). A colour row to insert that another workstation added meanwhile:
    // RequestRefused naming it, nothing written. shownColour, the
    // colour row keyColour as the form showed it: only its fields the user changed are written, each
    // while it still holds what was shown, or nothing is written (db::RecordConflict).
    void save(const MaterialRecord& record, bool isNew, ColourRow colourRow, const QString& keyColour,
              const std::optional<MaterialRecord>& shown = std::nullopt,
              const std::optional<ShownColour>& shownColour = std::nullopt);
    // What a conflict calls the part: "配件 P-1".
    static QString recordName(const QString& code);

    // The one delete of parts (the parts page's delete and delete-all): the part rows as shown, each
    // only while it still holds what was shown, with their colours, their supplier part numbers
    // unbound, in one unit of work; then their pictures. The number of parts deleted. A part changed
    // or deleted elsewhere since: db::RecordConflict naming it, nothing deleted.
    int removeAll(const QList<MaterialRecord>& shown, PictureStore& pictures);
    void remove(const MaterialRecord& shown, PictureStore& pictures);
    // Sets the part's lock to state while the stored lock is the one shown, read under a row lock in
    // the same unit. Nothing when it was set; else the lock another workstation stored meanwhile
    // (nothing written; lockChangedText says so). A part deleted meanwhile: db::RecordConflict.
    std::optional<QString> setLock(const QString& code, const QString& state, const QString& shownState);
    static QString lockChangedText(const QString& code, const QString& stored);
    // Deletes the part's picture while the stored part is open, reading its lock under a row lock in
    // the same unit, so that a lock set on another workstation meanwhile holds. A locked part:
    // RequestRefused naming it, nothing deleted; a part deleted meanwhile: db::RecordConflict.
    void removePicture(const QString& code, PictureStore& pictures);
    // Stores the picture file as the part's, guarded as removePicture is; false when the file holds
    // no picture.
    bool storePicture(const QString& code, const QString& file, PictureStore& pictures);

    QStringList colourNames(const QString& code);
    std::optional<MaterialColour> colour(const QString& code, const QString& colourName);
    // Rewrites the colour row keyColour of the part; false when there is no such row. With shown,
    // only the fields changed from what was shown, guarded as save() guards them.
    bool updateColour(const QString& code, const QString& keyColour, const MaterialColour& colour,
                      const std::optional<ShownColour>& shown = std::nullopt);
    // Adds a colour row to the part; one that another workstation added meanwhile: RequestRefused.
    void insertColour(const QString& code, const MaterialColour& colour);

    // Raises or lowers the standard cost of every part whose column (leib or zlei) holds the value,
    // keeping the cost's parts in step: the difference goes into the adjustment rgf. Returns the
    // number of parts changed.
    int adjustClassPrices(const QString& column, const QString& value,
                          const materialunits::PriceAdjustment& adjustment);
    // The latest receipt price of each part of the class plus 10 % becomes its purchase price, worked
    // out from the part as stored, read under a row lock in the unit that writes it; the lines of
    // the report, one per part after the two heading lines. progress hears the count of
    // parts done of the whole as the parts are gone through.
    QStringList pricesFromWarehouse(const QString& partClass,
                                    const std::function<void(int done, int total)>& progress = {});
    // Gives the part a new code, with its colours, supplier part numbers and picture; false when
    // the new code is taken.
    bool rename(const QString& oldCode, const QString& newCode, PictureStore& pictures);

    // The parts list of the parts page: the newest rows first, of one class when partClass is not
    // empty, opened in a unit that ends with a commit, as showing a part is; all parts; the parts
    // holding the keyword in any text column, without regard to case.
    static void openList(db::Dataset& list, const QString& partClass, int rows);
    static void openAll(db::Dataset& list);
    // A row of such a list as the part it shows, for the commands that act on the parts listed.
    static MaterialRecord listedPart(const db::Dataset& list, int row);
    static void search(db::Dataset& list, const QString& keyword);

private:
    // The steps of the writes above, inside the caller's unit of work.
    // The part's stored lock, "开放" or "锁定", read under a row lock; a part that is gone:
    // db::RecordConflict.
    QString openPartLock(db::Transaction& unit, const QString& code);
    // Writes the columns of record that differ from shown, comparing those not in uncompared.
    void writeChangedPart(const MaterialRecord& record, const MaterialRecord& shown,
                          const QStringList& uncompared);
    bool writeColour(const QString& code, const QString& keyColour, const MaterialColour& colour,
                     const std::optional<ShownColour>& shown);
    void writeNewColour(const QString& code, const MaterialColour& colour);

    db::Transaction& transaction_;
};

} // namespace picture

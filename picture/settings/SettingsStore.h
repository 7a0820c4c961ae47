#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "picture/settings/FeeRates.h"

namespace db {
class Transaction;
}

namespace picture {

// The settings table fuzuxinxi of the main database: (name, text) rows, where a list is the set
// of rows sharing one name (in the order the server returns them) and a setting the single row of
// its name. The one writer of the table. Every value reaches the SQL as a bound parameter; each
// write is one unit of work that commits, and a failing one leaves the table as it was.
class SettingsStore {
public:
    // One setting of the company information: its row name and its text.
    using SettingValue = QPair<QString, QString>;

    // transaction: the main database's, in which every read and write runs.
    explicit SettingsStore(db::Transaction& transaction) : transaction_(transaction) {}

    // Adds the row unless the list holds the text already; true when it was added.
    bool addListText(const QString& name, const QString& text);
    // The first row's text; empty when there is none.
    QString ReadFuzuText(const QString& name);
    // The first row's text; nothing when there is no row.
    std::optional<QString> readSetting(const QString& name);
    // The texts of the list's rows (a null text reads as empty).
    QStringList readList(const QString& name);
    // Rows (name, text) of the list, as the stored formulas are loaded from them.
    QList<SettingValue> readRows(const QString& name);
    // Removes every row of the list with exactly this text; the number of rows removed (0: gone
    // already).
    int removeListText(const QString& name, const QString& text);
    // Removes the list's rows without a text; the number of rows removed.
    int deleteEmptyEntries(const QString& name);
    // Sets the setting's text while it still holds shown, the text the caller showed or read
    // before (nothing: no row then), or already the new text; a setting without a row gets one.
    // A text stored since is a db::RecordConflict (changed) naming record (empty: "设置 <name>"),
    // and nothing is written.
    void writeSetting(const QString& name, const QString& text, const std::optional<QString>& shown,
                      const QString& record = {});
    // Replaces the text of the list's rows holding oldText; the number of rows changed.
    int replaceListEntry(const QString& name, const QString& oldText, const QString& newText);
    // Replaces every row of the list by the texts, in their order, in one commit: only while the
    // stored rows are those shown (in any order) or already the texts. Otherwise a
    // db::RecordConflict (changed) naming record (empty: "设置 <name>"), and nothing is written.
    void replaceList(const QString& name, const QStringList& texts, const QStringList& shown,
                     const QString& record = {});

    static QString settingName(const QString& name);

    // The company information rows in the order the settings page saves them, each with the
    // caption of its field.
    static QList<QPair<QString, QString>> companyFields();

    // Saves the company information (rows of companyFields(), in any order) from a form that
    // showed the rows' texts shown (row name → text), and puts the saved fee rates into rates.
    // Every rate must be a whole number: otherwise ConversionError names the field and nothing is
    // written. Only the rows whose text the user changed are written, each while it still holds
    // what the form showed, so another workstation's saves of the other rows stay. A changed row
    // that another workstation saved too since: nothing is written and db::RecordConflict names
    // the row. A row deleted meanwhile is added again with the text, as on a new office; a row the
    // form did not show is written only where none is stored. One commit at the end.
    void saveCompanyInfo(const QList<SettingValue>& values, FeeRates& rates,
                         const QMap<QString, QString>& shown);

private:
    void insert(const QString& name, const QString& text);
    // Sets the text over the rows of the name that hold was (NULL counting as empty): whether any did.
    bool updateWhile(const QString& name, const QString& text, const QString& was);
    // writeSetting inside the caller's unit.
    void storeWhile(const QString& name, const QString& text, const std::optional<QString>& shown,
                    const QString& record);
    // The rates of values checked and parsed into a copy of rates; ConversionError names a field.
    FeeRates parsedRates(const QList<SettingValue>& values, const FeeRates& rates) const;

    db::Transaction& transaction_;
};

} // namespace picture

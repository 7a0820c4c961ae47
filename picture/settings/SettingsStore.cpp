/*
 * Reads and writes the name/text rows of fuzuxinxi with bound statements in the main database's
 * transaction, each public write wrapped in its own transaction_.run. The checked writes share one
 * path. updateWhile tries a conditional update against the text the caller showed. If no row
 * matched, readSetting tells apart a missing row (inserted), a row already holding the new text
 * (left alone) and a row changed by someone else (RecordConflict). saveCompanyInfo parses all
 * rates before touching the table, writes the changed rows in one run, and only then hands the
 * parsed rates back.
 */
#include "picture/settings/SettingsStore.h"

#include "ConversionError.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/settings/SettingsTexts.h"

namespace picture {

// Adds a row with no duplicate check and no run of its own, so it joins the caller's unit of work.
void SettingsStore::insert(const QString& name, const QString& text) {
    db::Statement insert(transaction_, QStringLiteral("INSERT INTO fuzuxinxi(name,text) VALUES(:hh1,:hh2)"));
    insert.setParams({{QStringLiteral("hh1"), name}, {QStringLiteral("hh2"), text}});
    insert.execute();
}

// The look and the insert share one run, so the check and the add land in the same unit of work.
bool SettingsStore::addListText(const QString& name, const QString& text) {
    // A list holds each text once: a second row of it would only show the entry twice.
    return transaction_.run([&] {
        db::Statement held(transaction_,
                           QStringLiteral("select 1 from fuzuxinxi where name=:hh1 and text=:hh2"));
        held.setParams({{QStringLiteral("hh1"), name}, {QStringLiteral("hh2"), text}});
        held.execute();
        if (held.next())
            return false;
        // The lookup is closed before the insert runs in the same transaction.
        held.close();
        insert(name, text);
        return true;
    });
}

// Only the first row the server returns is read. A NULL text reads as an empty string, while a
// missing row is nullopt.
std::optional<QString> SettingsStore::readSetting(const QString& name) {
    db::Statement select(transaction_, QStringLiteral("select text from fuzuxinxi where name=:jb1"));
    select.setParams({{QStringLiteral("jb1"), name}});
    select.execute();
    if (!select.next())
        return std::nullopt;
    return select.value(0).toString();
}

// Folds "no row" and "empty text" into the same empty string; use readSetting where the two must
// differ.
QString SettingsStore::ReadFuzuText(const QString& name) {
    return readSetting(name).value_or(QString());
}

QList<SettingsStore::SettingValue> SettingsStore::readRows(const QString& name) {
    db::Statement select(transaction_, QStringLiteral("select name,text from fuzuxinxi where name=:jb1"));
    select.setParams({{QStringLiteral("jb1"), name}});
    select.execute();
    QList<SettingValue> rows;
    while (select.next())
        rows.append({select.value(0).toString(), select.value(1).toString()});
    return rows;
}

QStringList SettingsStore::readList(const QString& name) {
    QStringList texts;
    for (const SettingValue& row : readRows(name))
        texts.append(row.second);
    return texts;
}

// Removes every row of the list holding that text, so duplicates go together; 0 when none matched.
int SettingsStore::removeListText(const QString& name, const QString& text) {
    return transaction_.run([&] {
        db::Statement remove(transaction_,
                             QStringLiteral("delete from fuzuxinxi where name= :kh1 and text= :kh2"));
        remove.setParams({{QStringLiteral("kh1"), name}, {QStringLiteral("kh2"), text}});
        remove.execute();
        return remove.rowsAffected();
    });
}

// Both NULL and '' texts count as empty and are removed.
int SettingsStore::deleteEmptyEntries(const QString& name) {
    return transaction_.run([&] {
        db::Statement remove(
            transaction_,
            QStringLiteral("delete from fuzuxinxi where name=:kh1 and (text is null or text='')"));
        remove.setParams({{QStringLiteral("kh1"), name}});
        remove.execute();
        return remove.rowsAffected();
    });
}

QString SettingsStore::settingName(const QString& name) {
    return QStringLiteral("设置 %1").arg(name);
}

void SettingsStore::writeSetting(const QString& name, const QString& text,
                                 const std::optional<QString>& shown, const QString& record) {
    // An empty record names the conflict by settingName, e.g. "设置 gsm".
    transaction_.run([&] { storeWhile(name, text, shown, record.isEmpty() ? settingName(name) : record); });
}

// coalesce lets a NULL row match was == "". The count tells storeWhile whether the condition held;
// a row already holding text but not was matches nothing.
bool SettingsStore::updateWhile(const QString& name, const QString& text, const QString& was) {
    db::Statement update(transaction_, QStringLiteral("update fuzuxinxi set text=:hk1 where name=:hk2 and "
                                                      "coalesce(text,'')=:was"));
    update.setParams(
        {{QStringLiteral("hk1"), text}, {QStringLiteral("hk2"), name}, {QStringLiteral("was"), was}});
    update.execute();
    return update.rowsAffected() > 0;
}

// Example with shown "A" and text "B": stored "A" is updated; stored "B" returns quietly; no row
// is inserted; stored "C" throws. Nullopt compares as "", so a NULL or empty row is overwritten.
void SettingsStore::storeWhile(const QString& name, const QString& text, const std::optional<QString>& shown,
                               const QString& record) {
    if (updateWhile(name, text, shown.value_or(QString())))
        return;
    const std::optional<QString> stored = readSetting(name);
    // A new office has none of these rows yet; the value would otherwise be lost unnoticed.
    if (!stored) {
        insert(name, text);
        return;
    }
    if (*stored == text)
        return;
    throw db::RecordConflict(db::RecordConflict::Kind::Changed, record);
}

// Only rows whose text equals oldText exactly change; NULL rows never match.
int SettingsStore::replaceListEntry(const QString& name, const QString& oldText, const QString& newText) {
    return transaction_.run([&] {
        db::Statement update(transaction_,
                             QStringLiteral("update fuzuxinxi set text= :e where name= :n and text= :old"));
        update.setParams(
            {{QStringLiteral("e"), newText}, {QStringLiteral("n"), name}, {QStringLiteral("old"), oldText}});
        update.execute();
        return update.rowsAffected();
    });
}

// Rows are locked while read, so no other save can slip in between the comparison and the delete.
void SettingsStore::replaceList(const QString& name, const QStringList& texts, const QStringList& shown,
                                const QString& record) {
    transaction_.run([&] {
        // The list's rows are held from the look to the replacement; the list must still be the one
        // shown (in any order), or already the new one.
        QStringList stored;
        {
            db::Statement held(
                transaction_,
                QStringLiteral("select text from fuzuxinxi where name=:n for update with lock"));
            held.setParams({{QStringLiteral("n"), name}});
            held.execute();
            while (held.next())
                stored.append(held.value(0).toString());
        }
        // Sorting copies makes order irrelevant but keeps duplicates: stored {b,a} matches shown
        // {a,b}, but {a,a,b} does not.
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        // A list already equal to texts is still rewritten, which puts its rows in the texts'
        // order.
        if (sorted(stored) != sorted(shown) && sorted(stored) != sorted(texts))
            throw db::RecordConflict(db::RecordConflict::Kind::Changed,
                                     record.isEmpty() ? settingName(name) : record);
        // Every row of the name goes, empty ones included, before the texts are added in order
        // through one reused statement.
        db::Statement remove(transaction_, QStringLiteral("delete from fuzuxinxi where name=:n"));
        remove.setParams({{QStringLiteral("n"), name}});
        remove.execute();
        db::Statement add(transaction_, QStringLiteral("insert into fuzuxinxi(name,text) values(:n,:jb1)"));
        for (const QString& text : texts) {
            add.setParams({{QStringLiteral("n"), name}, {QStringLiteral("jb1"), text}});
            add.execute();
        }
    });
}

// Gives both the write order of saveCompanyInfo and the captions used in error messages and
// conflict names.
QList<QPair<QString, QString>> SettingsStore::companyFields() {
    return {
        {QStringLiteral("gsm"), QStringLiteral("公司名：")},
        {QStringLiteral("gsdz"), QStringLiteral("地址：")},
        {QStringLiteral("frdb"), QStringLiteral("法人代表：")},
        {QStringLiteral("ydong"), QStringLiteral("移动：")},
        {QStringLiteral("dianha"), QStringLiteral("电话1：")},
        {QStringLiteral("dianhb"), QStringLiteral("电话2：")},
        {QStringLiteral("czen"), QStringLiteral("传真：")},
        {QStringLiteral("dyou"), QStringLiteral("电邮：")},
        {QStringLiteral("wzi"), QStringLiteral("网址：")},
        {QStringLiteral("bzu"), QStringLiteral("图片标签：")},
        {QStringLiteral("hdzh"), QStringLiteral("帐号：")},
        {QStringLiteral("zhizaofei"), QStringLiteral("制费系数％")},
        {QStringLiteral("guanlifei"), QStringLiteral("管理费率％")},
        {QStringLiteral("caiwufei"), QStringLiteral("财务费率％")},
        {QStringLiteral("xiaosoufei"), QStringLiteral("销售费率％")},
        {QStringLiteral("shuiwufei"), QStringLiteral("税务费率％")},
    };
}

namespace {
// Blank and unreadable texts both count as 0, so "" and "x" compare equal as rates in effect.
int rateInEffect(const QString& text) {
    try {
        return text.trimmed().isEmpty() ? 0 : settingstexts::ParseWholeNumber(text);
    } catch (const ConversionError&) {
        return 0;
    }
}
} // namespace

// Works on a copy, so rates stays as it was when a field fails. Rows byRowName does not know are
// skipped. The caption comes from a linear scan of companyFields.
FeeRates SettingsStore::parsedRates(const QList<SettingValue>& values, const FeeRates& rates) const {
    FeeRates saved = rates;
    const auto fields = companyFields();
    for (const SettingValue& value : values) {
        int* rate = saved.byRowName(value.first);
        if (!rate)
            continue;
        QString caption;
        for (const auto& field : fields)
            if (field.first == value.first)
                caption = field.second;
        try {
            *rate = settingstexts::ParseWholeNumber(value.second);
        } catch (const ConversionError&) {
            throw ConversionError(QStringLiteral("%1 必须是整数：“%2”").arg(caption, value.second));
        }
    }
    return saved;
}

void SettingsStore::saveCompanyInfo(const QList<SettingValue>& values, FeeRates& rates,
                                    const QMap<QString, QString>& shown) {
    // Parsed before the run, so an unreadable rate throws before any row is written.
    const FeeRates saved = parsedRates(values, rates);
    const auto fields = companyFields();
    transaction_.run([&] {
        // The outer loop over fields makes writes follow companyFields order; values with names
        // outside it are never written.
        for (const auto& field : fields)
            for (const SettingValue& value : values) {
                if (value.first != field.first)
                    continue;
                QString caption = field.second;
                // "地址：" becomes the record 综合信息“地址”.
                caption.remove(QStringLiteral("："));
                const QString record = QStringLiteral("综合信息“%1”").arg(caption);
                const auto was = shown.constFind(value.first);
                if (was == shown.cend()) {
                    // Not shown: written only where nothing else is stored.
                    storeWhile(value.first, value.second, std::nullopt, record);
                    continue;
                }
                // Unchanged rows are not written, so another workstation's save of that row stays.
                if (*was == value.second)
                    continue;
                if (updateWhile(value.first, value.second, *was))
                    continue;
                const std::optional<QString> stored = readSetting(value.first);
                // A new office has none of these rows yet: the first text is added.
                if (!stored) {
                    insert(value.first, value.second);
                    continue;
                }
                // A rate the group showed as the number in effect (0 for an empty or unreadable
                // row) is unchanged while the row gives that number: written over that row as read.
                if (FeeRates().byRowName(value.first) && rateInEffect(*stored) == rateInEffect(*was)) {
                    storeWhile(value.first, value.second, *stored, record);
                    continue;
                }
                throw db::RecordConflict(db::RecordConflict::Kind::Changed, record);
            }
    });
    // Reached only when the run returned, so a conflict leaves the caller's rates untouched.
    rates = saved;
}

} // namespace picture

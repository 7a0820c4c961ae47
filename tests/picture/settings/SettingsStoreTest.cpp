#include "SettingsFixture.h"

#include "ConversionError.h"
#include "DbError.h"
#include "RecordConflict.h"
#include "picture/settings/SettingsStore.h"

namespace {

// The store of the fixture's data module; what it writes is read back over a connection of its
// own, so only committed rows count.
class SettingsStoreTest : public SettingsFixture {
protected:
    SettingsStore& store() { return current.loader->store(); }

    QStringList committedList(const QString& name) {
        const Start other = fresh();
        return other.loader->store().readList(name);
    }

    const QString tooLong = QString(1025, QLatin1Char('x'));
};

TEST_F(SettingsStoreTest, ASettingIsOneRowWrittenInPlace) {
    EXPECT_EQ(store().readSetting("gsm"), std::nullopt);
    EXPECT_EQ(store().ReadFuzuText("gsm"), "");

    store().writeSetting("gsm", "O'Neil & Co", std::nullopt);
    store().writeSetting("gsm", "甲公司", "O'Neil & Co");
    store().writeSetting("gsdz", "", std::nullopt);
    EXPECT_EQ(rowCount("gsm"), 1);
    EXPECT_EQ(committedList("gsm"), QStringList{"甲公司"});
    EXPECT_EQ(store().readSetting("gsdz"), std::optional<QString>(""));
}

TEST_F(SettingsStoreTest, ListEditsTouchOnlyTheirListAndExactText) {
    for (const char* text : {"红", "it's red", "红色", "", "蓝"})
        store().addListText("yse", text);
    store().addListText("dlei", "红");
    store().addListText("dlei", "");

    store().removeListText("yse", "红");
    EXPECT_EQ(committedList("yse"), (QStringList{"it's red", "红色", "", "蓝"}));
    store().deleteEmptyEntries("yse");
    store().replaceListEntry("yse", "it's red", "绿 ~2;");
    EXPECT_EQ(committedList("yse"), (QStringList{"绿 ~2;", "红色", "蓝"}));
    EXPECT_EQ(committedList("dlei"), (QStringList{"红", ""}));

    store().replaceList("Velkexp", {"Velk1=a", "Velk2=b"}, {});
    store().replaceList("Velkexp", {"Velk1=c", "Velk2=d", "Velk3=e"}, {"Velk2=b", "Velk1=a"});
    EXPECT_EQ(committedList("Velkexp"), (QStringList{"Velk1=c", "Velk2=d", "Velk3=e"}));
    EXPECT_EQ(committedList("yse").size(), 3);
}

TEST_F(SettingsStoreTest, AFailingWriteLeavesTheTableAsItWas) {
    store().replaceList("Velkexp", {"Velk1=a", "Velk2=b"}, {});
    store().writeSetting("gsm", "甲公司", std::nullopt);

    // The second row does not fit: the delete before it is undone as well.
    EXPECT_THROW(store().replaceList("Velkexp", {"Velk1=c", tooLong}, {"Velk1=a", "Velk2=b"}), db::Error);
    EXPECT_EQ(committedList("Velkexp"), (QStringList{"Velk1=a", "Velk2=b"}));

    // The company save writes its rows in one commit: a field that does not fit keeps the name too.
    QList<SettingsStore::SettingValue> values = {{"gsm", "乙公司"}, {"wzi", tooLong}};
    FeeRates rates;
    EXPECT_THROW(store().saveCompanyInfo(values, rates, {{"gsm", "甲公司"}, {"wzi", ""}}), db::Error);
    EXPECT_EQ(committedList("gsm"), QStringList{"甲公司"});
    EXPECT_EQ(rowCount("wzi"), 0);

    // The store goes on working after a failure.
    store().addListText("yse", "红");
    EXPECT_EQ(committedList("yse"), QStringList{"红"});
}

TEST_F(SettingsStoreTest, ACompanySaveWithAMistypedRateWritesNothing) {
    FeeRates rates;
    *rates.byRowName("guanlifei") = 7;
    const QList<SettingsStore::SettingValue> values = {
        {"gsm", "甲公司"}, {"guanlifei", "8"}, {"caiwufei", "1.5"}};
    EXPECT_THROW(store().saveCompanyInfo(values, rates, {}), ConversionError);
    EXPECT_EQ(rowCount("gsm"), 0);
    EXPECT_EQ(*rates.byRowName("guanlifei"), 7);

    const QList<SettingsStore::SettingValue> good = {{"gsm", "甲公司"}, {"guanlifei", "8"}};
    store().saveCompanyInfo(good, rates, {});
    EXPECT_EQ(*rates.byRowName("guanlifei"), 8);
    EXPECT_EQ(committedList("guanlifei"), QStringList{"8"});
}

// Another workstation writes a setting or a list after this one read it: the write over it
// writes nothing and names the setting; the same value written there, or a row not there at all,
// is no conflict.
TEST_F(SettingsStoreTest, SettingsAndListsWrittenElsewhereSinceTheyWereRead) {
    enum class Write { Setting, List };
    struct Case {
        const char* name;
        Write write;
        QStringList before;    // the rows stored when read
        QStringList elsewhere; // the rows the other workstation leaves
        bool refused;
    };
    const Case cases[] = {
        {"a setting changed", Write::Setting, {"1"}, {"2"}, true},
        {"a setting set to the same", Write::Setting, {"1"}, {"3"}, false},
        {"a setting deleted", Write::Setting, {"1"}, {}, false},
        {"a list changed", Write::List, {"Velk1=a"}, {"Velk1=b"}, true},
        {"a list grown", Write::List, {"Velk1=a"}, {"Velk1=a", "Velk2=x"}, true},
        {"a list set to the same", Write::List, {"Velk1=a"}, {"Velk1=c"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.write == Write::Setting ? "SV_hide" : "Velkexp";
        const QString mine = c.write == Write::Setting ? "3" : "Velk1=c";
        const auto storeRows = [&](const QStringList& rows) {
            const Start other = fresh();
            testsql::exec(other.data->IBTransaction1, "delete from fuzuxinxi where name=:n", {{"n", name}});
            for (const QString& row : rows)
                testsql::exec(other.data->IBTransaction1, "insert into fuzuxinxi(name,text) values(:n,:t)",
                              {{"n", name}, {"t", row}});
            other.data->IBTransaction1.commit();
        };
        storeRows(c.before);
        const QStringList read = store().readList(name);
        current.data->IBTransaction1.commit();
        storeRows(c.elsewhere);
        bool refused = false;
        try {
            if (c.write == Write::Setting)
                store().writeSetting(name, mine, read.value(0), "视图级别");
            else
                store().replaceList(name, {mine}, read, "成本公式");
        } catch (const db::RecordConflict& conflict) {
            refused = true;
            EXPECT_EQ(conflict.message(),
                      QString(c.write == Write::Setting ? "视图级别" : "成本公式") + " 已被其他工作站修改。");
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(committedList(name), c.refused ? c.elsewhere : QStringList{mine});
    }
}

} // namespace

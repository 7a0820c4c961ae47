#include "SettingsFixture.h"

#include "ConversionError.h"
#include "DbError.h"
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

    store().writeSetting("gsm", "O'Neil & Co");
    store().writeSetting("gsm", "甲公司");
    store().writeSetting("gsdz", "");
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

    store().replaceList("Velkexp", {"Velk1=a", "Velk2=b"});
    store().replaceList("Velkexp", {"Velk1=c", "Velk2=d", "Velk3=e"});
    EXPECT_EQ(committedList("Velkexp"), (QStringList{"Velk1=c", "Velk2=d", "Velk3=e"}));
    EXPECT_EQ(committedList("yse").size(), 3);
}

TEST_F(SettingsStoreTest, AFailingWriteLeavesTheTableAsItWas) {
    store().replaceList("Velkexp", {"Velk1=a", "Velk2=b"});
    store().writeSetting("gsm", "甲公司");

    // The second row does not fit: the delete before it is undone as well.
    EXPECT_THROW(store().replaceList("Velkexp", {"Velk1=c", tooLong}), db::Error);
    EXPECT_EQ(committedList("Velkexp"), (QStringList{"Velk1=a", "Velk2=b"}));

    // The company save writes its rows in one commit: a field that does not fit keeps the name too.
    QList<SettingsStore::SettingValue> values = {{"gsm", "乙公司"}, {"wzi", tooLong}};
    FeeRates rates;
    EXPECT_THROW(store().saveCompanyInfo(values, rates), db::Error);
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
    EXPECT_THROW(store().saveCompanyInfo(values, rates), ConversionError);
    EXPECT_EQ(rowCount("gsm"), 0);
    EXPECT_EQ(*rates.byRowName("guanlifei"), 7);

    const QList<SettingsStore::SettingValue> good = {{"gsm", "甲公司"}, {"guanlifei", "8"}};
    store().saveCompanyInfo(good, rates);
    EXPECT_EQ(*rates.byRowName("guanlifei"), 8);
    EXPECT_EQ(committedList("guanlifei"), QStringList{"8"});
}

} // namespace

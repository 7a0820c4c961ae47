#include "FieldRules.h"
#include "JourneyFixture.h"

namespace {

// Every column a form of the program writes has its field rule. The forms note their tables and
// columns as they are made; with every page shown, each noted column must be in the schema, and a
// number column must have its range decided.
TEST_F(OrderJourneyTest, EveryColumnAFormWritesHasItsRule) {
    visitEveryPage();
    QStringList tables;
    QStringList missing;
    for (const fieldrules::FormBinding& binding : fieldrules::notedForms()) {
        tables << binding.table.toLower();
        missing << fieldrules::missingRules(binding);
    }
    for (const char* table : {"customertable", "ordertable", "orderdtltable", "rcinfo"})
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table << " noted by no form";
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

} // namespace

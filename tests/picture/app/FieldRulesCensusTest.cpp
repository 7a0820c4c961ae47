#include "FieldRules.h"
#include "ProgramFixture.h"

namespace {

class FieldRulesCensusTest : public ProgramFixture {};

// Every column a form of the program writes has its field rule. The forms note their tables and
// columns as the program's start-up makes them; each noted column must be in the schema, and a
// number column must have its range decided.
TEST_F(FieldRulesCensusTest, EveryColumnAFormWritesHasItsRule) {
    QStringList tables;
    QStringList missing;
    for (const fieldrules::FormBinding& binding : fieldrules::notedForms()) {
        tables << binding.table.toLower();
        missing << fieldrules::missingRules(binding);
    }
    for (const char* table : {"ljxinxib", "gysbiao", "bombiao", "ckrkb"})
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table << " noted by no form";
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

} // namespace

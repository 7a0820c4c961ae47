/*
 * Checks the search rules without opening a database. The tests cover which keywords may be
 * searched in fields that are not text, when the date hint shows, and how orderSearch builds its
 * all and own queries with bound parameters. They also check how memo lines are joined and cut.
 */
#include <gtest/gtest.h>

#include "ordermgr/orderentry/OrderListFilters.h"
#include "ordermgr/search/MemoStore.h"
#include "ordermgr/search/SearchQuery.h"

using namespace ordermgr;

namespace {

// Outside text fields, only ASCII digits, '-' and '.' pass, so full-width digits and Chinese fail.
// With textOnly, any text passes, quotes included.
TEST(SearchRulesTest, KeywordOutsideTextFieldsTakesDigitsDashesAndDotsOnly) {
    const struct {
        const char* keyword;
        bool textOnly;
        bool allowed;
    } cases[] = {{"2006-02-08", false, true}, {"12.5", false, true},  {"2006-02a", false, false},
                 {"a2006", false, false},     {"饰品", false, false}, {"２００６", false, false},
                 {"饰品", true, true},        {"O'Brien", true, true}};
    for (const auto& test : cases)
        EXPECT_EQ(keywordAllowed(QString::fromUtf8(test.keyword), test.textOnly), test.allowed)
            << test.keyword;
}

// There are three outcomes: true for a one-digit month such as '2006-2-18', false for '2006-' and
// the full '2006-02-08', and nullopt for '2006-02-8', '2006-02' and '200602'.
TEST(SearchRulesTest, DateHintForOneDigitMonthOrDay) {
    const struct {
        const char* keyword;
        std::optional<bool> shown;
    } cases[] = {{"2006-", false},      {"2006-2", true},         {"2006-2-", true},
                 {"2006-2-8", true},    {"2006-2-18", true},      {"2006-02-8", std::nullopt},
                 {"2006-02-08", false}, {"200602", std::nullopt}, {"2006-02", std::nullopt}};
    for (const auto& test : cases)
        EXPECT_EQ(dateHintShown(QString::fromUtf8(test.keyword)), test.shown) << test.keyword;
}

TEST(SearchRulesTest, OwnRecordsLeaveTheSalesmanFieldOutAndBindEverything) {
    SearchRequest request;
    // A keyword with quotes must never reach the condition text; it travels as the bound parameter
    // kw.
    request.keyword = "x' or '1'='1";
    request.user = "b";
    request.from = QDate(2026, 1, 1);
    request.to = QDate(2026, 1, 31);
    const OrderListQueries orders = orderSearch(request);
    EXPECT_FALSE(orders.all.condition.contains(request.keyword));
    EXPECT_TRUE(orders.all.condition.contains("ODYWY CONTAINING"));
    EXPECT_FALSE(orders.own.condition.contains("ODYWY CONTAINING"));
    // The own query limits the salesman through the bound :ywy instead of searching ODYWY by
    // keyword. The all query binds no ywy.
    EXPECT_TRUE(orders.own.condition.endsWith("ODYWY = :ywy"));
    EXPECT_EQ(orders.own.params.value("kw").toString(), request.keyword);
    EXPECT_EQ(orders.own.params.value("d1").toDate(), QDate(2026, 1, 1));
    EXPECT_FALSE(orders.all.params.contains("ywy"));
}

TEST(SearchRulesTest, MemoLinesJoinedWithinTheLimit) {
    // Both CR LF and LF are dropped, and 300 characters are cut down to MaxLength.
    EXPECT_EQ(MemoStore::joinedLines("a\r\nb\nc"), "abc");
    EXPECT_EQ(MemoStore::joinedLines(QString(300, 'x')).size(), MemoStore::MaxLength);
}

} // namespace

/*
 * Calls HtmlTemplates::BuildWorkOrderBody directly over a test office, with one work order per
 * case, and checks the HTML body it appends. Each case first seeds the order header, line and
 * plans it needs. It then calls the builder with fixed header and line SQL, bound to the order by
 * id, and inspects the one string added. Catalogue rows made in SetUp serve the cases that read
 * the catalogue rather than the order's plans.
 */
#include <gtest/gtest.h>

#include "WorkOrderOffice.h"
#include "ordermgr/report/DataModuleTemplateSource.h"
#include "ordermgr/report/HtmlTemplates.h"

namespace {

// The catalogue cases need a code of 15 characters; Code14 is one short, so its case expects the
// length warning in both cells instead of catalogue rows.
const QString Code15 = "ABCDE1234567890"; // a catalogue code
const QString Code14 = "ABCDE123456789";  // too short for the catalogue
// The order id reaches this text only through the :id binding handed to the builder, never by
// pasting; the second test relies on that with an apostrophe in the id.
const QString Header =
    "select ODID,CSTID,ODJHRQ,ODYWY,ODZDRQ,ODDDYQ,ODDQXX,BODID from ORDERTABLE where ODID = :id";
const QString Lines = "select CPID,CPID2,CPMC,CPDW,CPMS from ORDERDTLTABLE where ID = :id and cpid = :cpid";
// Passing an empty text instead of one of these plan texts is what the 无数据 case and the
// left-blocks case exercise.
const QString PlanParts = "select * from DDSSPJ where DDCPH=";
const QString PlanProcesses = "select * from DDCPGXTABLE where DDCPH=";

class WorkOrderBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        // PJ-9 is used twice per item with a loss of 50: for 10 items the loss case expects 30,
        // that is 10×2 = 20 plus half again.
        office.exec("insert into pjyyb (id, cpbh, pjbh, shul, shaol) values (1, :c, 'PJ-9', 2, 50)",
                    {{"c", Code15}});
        office.exec("insert into gyyyb (id, cpbh, gymc) values (1, :c, 'WELD')", {{"c", Code15}});
    }

    WorkOrderOffice office;
};

struct BodyCase {
    const char* name;
    QString item;
    double ordered; // the order line's quantity; below 0: the order has no such line
    QString unit;
    // A percentage shown as an added count: 10 on 100 shows "100+10", and 10 on 25 shows "25+2".
    int allowance;
    bool loss;
    // With this set, the cases expect the catalogue rows PJ-9 and WELD instead of the plans'
    // PART-1 and PLATING.
    bool bom;
    QString firstSql;
    QString secondSql;
    // Substrings the body must contain; hidden lists those it must not.
    QStringList shown;
    QStringList hidden;
    // Defaults to true, so only the last case names it; without a header the title reads 不存在/不存在.
    bool header = true; // the order has its header row
};

// Items, quantities, allowances and units through one work order each, with the parts and
// processes of the order's plans or of the catalogue.
TEST_F(WorkOrderBodyTest, QuantitiesAndSections) {
    const QString noItem = "MISSING12345678";
    const BodyCase cases[] = {
        {"bracketed quantity with allowance",
         "[100]" + Code15,
         80,
         "个",
         10,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td>[100]" + Code15 + "</td><td>100+10</td>", "[PART-1:110抛10%;]", "[PLATING{标};]"},
         {}},
        {"dozens plan twelve pieces each",
         "[100]" + Code15,
         80,
         "DZ",
         10,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td>100+10</td>", "[PART-1:1320抛10%;]"},
         {}},
        {"no allowance shows the bare quantity",
         Code15,
         100,
         "个",
         0,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td>说明</td><td>100</td>", "[PART-1:100;]"},
         {"100+"}},
        {"the line's own quantity with allowance, halves to even",
         Code15,
         25,
         "个",
         10,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td>25+2</td>", "[PART-1:28抛10%;]"},
         {}},
        {"pairs after upper-casing",
         Code15,
         5,
         "pr.",
         0,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"[PART-1:10;]"},
         {}},
        {"description after the caret, escaped",
         "[3]" + Code15 + "^金色 <b>",
         3,
         "个",
         0,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td>金色 &lt;b&gt;</td><td>3</td>", "[PART-1:3;]"},
         {"<b>"}},
        {"an empty parts SQL reads 无数据",
         Code15,
         4,
         "个",
         0,
         false,
         false,
         QString(),
         PlanProcesses,
         {"[无数据]", "[PLATING{标};]"},
         {"PART-1"}},
        {"both SQL texts empty leave the blocks",
         Code15,
         4,
         "个",
         0,
         false,
         false,
         QString(),
         QString(),
         {"[~{配件}:{用量};~]", "[~{工序}{标};~]"},
         {"无数据"}},
        {"catalogue parts with loss",
         Code15,
         10,
         "个",
         0,
         true,
         true,
         PlanParts,
         PlanProcesses,
         {"[PJ-9:30耗50%;]", "[WELD标;]"},
         {"PART-1", "PLATING"}},
        {"catalogue code under 15 characters",
         Code14,
         10,
         "个",
         0,
         false,
         true,
         PlanParts,
         PlanProcesses,
         {"<td>[产品编号或引用号不能小于15位]</td><td>[产品编号或引用号不能小于15位]</td>"},
         {"PJ-9"}},
        {"a line the order lacks shows empty fields and plans 0",
         noItem,
         -1,
         "",
         10,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<td></td><td></td><td></td>", "[PART-1:0抛10%;]"},
         {}},
        {"an order without header",
         Code15,
         6,
         "个",
         0,
         false,
         false,
         PlanParts,
         PlanProcesses,
         {"<h1>不存在/不存在</h1>", "[~{配件}:{用量};~]"},
         {"PART-1"},
         false},
    };
    // Each case gets its own order, W1, W2 and so on, so lines and plans seeded for earlier cases
    // never reach later bodies.
    int number = 0;
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString order = "W" + QString::number(++number);
        // Example: "[3]ABCDE1234567890^金色 <b>" becomes "ABCDE1234567890^金色 <b>" after the ']',
        // then the code before '^'. With no ']', indexOf gives -1 and mid(0) keeps the whole item.
        const QString code = c.item.mid(c.item.indexOf(']') + 1).section('^', 0, 0);
        if (c.header)
            office.order(order);
        // A negative quantity leaves the line out, so the builder meets an item the order lacks.
        if (c.ordered >= 0)
            office.line(order, code, c.ordered, c.unit, "说明");
        office.plans(order, code);

        DataModuleTemplateSource source(office.data);
        HtmlTemplates templates(source);
        // The output starts with one entry, so the size check below shows the builder appends its
        // body instead of replacing the list.
        QStringList output{"<html>"};
        templates.BuildWorkOrderBody(office.templatePath(), Header, Lines, c.firstSql, c.loss, output,
                                     {c.item}, c.allowance, c.secondSql, c.bom, {{"id", order}});
        ASSERT_EQ(output.size(), 2);
        const QString& body = output.at(1);
        if (c.header)
            EXPECT_TRUE(body.contains("<h1>" + order + "/C1</h1>")) << body.toStdString();
        // One item was passed, so exactly one line row must appear.
        EXPECT_EQ(body.count("<tr class=line>"), 1) << body.toStdString();
        for (const QString& text : c.shown)
            EXPECT_TRUE(body.contains(text)) << text.toStdString() << "\n" << body.toStdString();
        for (const QString& text : c.hidden)
            EXPECT_FALSE(body.contains(text)) << text.toStdString() << "\n" << body.toStdString();
    }
}

// Several items of one order fill one row each, in the items' order, and the header's values
// are bound, not pasted into the SQL.
TEST_F(WorkOrderBodyTest, ItemsInOrderWithQuotedOrderId) {
    // The apostrophes in the id and the customer would break any SQL built by pasting values.
    const QString order = "O'Brien";
    office.order(order, "C'9");
    office.line(order, Code15, 5, "个", "环");
    office.line(order, Code14, 7, "个", "链");
    DataModuleTemplateSource source(office.data);
    HtmlTemplates templates(source);
    QStringList output;
    // Code14 is listed first, so its row (链) must come before Code15's (环), although Code15's line
    // was added first.
    templates.BuildWorkOrderBody(office.templatePath(), Header, Lines, QString(), false, output,
                                 {Code14, Code15}, 0, QString(), false, {{"id", order}});
    // The output starts empty here, so the body is the only entry.
    ASSERT_EQ(output.size(), 1);
    const QString& body = output.first();
    EXPECT_TRUE(body.contains("<h1>O'Brien/C'9</h1>"));
    const qsizetype chain = body.indexOf("<td>链</td><td>7</td>");
    const qsizetype ring = body.indexOf("<td>环</td><td>5</td>");
    EXPECT_GE(chain, 0);
    EXPECT_GT(ring, chain);
}

} // namespace

/*
 * Tests that a template built in code by BandedReportBuilder renders into pages. The title appears
 * on the first page only, and column captions and a page-of-pages text appear on every page.
 * Numbers follow their formats, and the summary lines with count and sum close the last page. A
 * second test checks that an empty data set still yields one complete page, and that the built
 * template survives a write-then-read round trip unchanged. Both tests share the template from
 * summaryReport.
 */
#include "BandedReportBuilder.h"
#include "ReportRenderer.h"
#include "TableDataSource.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

ReportTemplate summaryReport() {
    // The builder is tied to this data set name; the tests register their rows under the same
    // name.
    BandedReportBuilder builder("数据");
    builder.addTitle("时段分类汇总", 20).addTitleLine("2026-01-01 至 2026-01-31", 0, Qt::AlignHCenter);
    builder.addColumn({"编号", "pjbh", 30})
        .addColumn({"品名", "pjpm", 40})
        .addColumn({"数量", "sl", 20, Qt::AlignRight, "0.##"})
        .addColumn({"金额", "zong", 25, Qt::AlignRight, "0.00"});
    builder.addSummaryLine("总计：[COUNT(Detail)]款", Qt::AlignLeft)
        .addSummaryLine("总额：" + builder.sum("zong", "0.00"), Qt::AlignLeft);
    return builder.build();
}

} // namespace

TEST(BandedReportBuilder, BuildsATitledPagedReportWithTotals) {
    // These field names are upper case while the columns use lower case. The render must therefore
    // match fields regardless of case for J1 to appear.
    auto rows = std::make_shared<TableDataSource>(QStringList{"PJBH", "PJPM", "SL", "ZONG"});
    double total = 0;
    for (int i = 1; i <= 100; ++i) {
        // Row 1 holds 0.5 and 1.25, shown on page one as 0.5 under "0.##" and 1.25 under "0.00".
        // The total over the 100 rows is 1.25 × 5050 = 6312.5, expected as 6312.50.
        rows->appendRow({QStringLiteral("J%1").arg(i), QStringLiteral("配件%1").arg(i), i * 0.5, i * 1.25});
        total += i * 1.25;
    }
    DataSetList dataSets;
    dataSets.add("数据", rows);
    const PreparedReport prepared = ReportRenderer(summaryReport(), dataSets).render();
    const int pages = prepared.pageCount();
    ASSERT_GE(pages, 2);
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = prepared.pages.at(p).texts();
        // Captions must repeat exactly once per page, and the page text must carry both this
        // page's number and the final page count.
        EXPECT_EQ(texts.count("金额"), 1) << "captions on page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages))) << p + 1;
        EXPECT_EQ(texts.contains("时段分类汇总"), p == 0);
    }
    const QStringList first = prepared.pages.at(0).texts();
    EXPECT_TRUE(first.contains("0.5"));  // "0.##"
    EXPECT_TRUE(first.contains("1.25")); // "0.00"
    EXPECT_TRUE(first.contains("J1"));
    const QStringList last = prepared.pages.last().texts();
    EXPECT_TRUE(last.contains("总计：100款"));
    EXPECT_TRUE(last.contains(QStringLiteral("总额：%1").arg(QString::number(total, 'f', 2))));
}

TEST(BandedReportBuilder, PrintsEvenWithoutRowsAndSurvivesASaveAsTemplate) {
    DataSetList dataSets;
    dataSets.add("数据", std::make_shared<TableDataSource>(QStringList{"pjbh", "pjpm", "sl", "zong"}));
    const ReportTemplate built = summaryReport();
    const PreparedReport prepared = ReportRenderer(built, dataSets).render();
    // With no rows the render still gives exactly one page: the count is 0 and the sum formats as
    // 0.00.
    ASSERT_EQ(prepared.pageCount(), 1);
    const QStringList texts = prepared.pages.at(0).texts();
    EXPECT_TRUE(texts.contains("时段分类汇总"));
    EXPECT_TRUE(texts.contains("总计：0款"));
    EXPECT_TRUE(texts.contains("总额：0.00"));
    EXPECT_TRUE(texts.contains("第1页 共1页"));

    // Reading back what was written must give an equal template, so everything the builder sets
    // has to be representable in the written form.
    const auto reread = TemplateReader::read(TemplateWriter::write(built));
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, built);
}

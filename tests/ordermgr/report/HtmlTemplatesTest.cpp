/*
 * Tests the HTML print-template renderer against a fake data source. Each test writes a GBK key
 * map, 打印模板/list.txt, and a template under a temporary OMRANE_HOME, then renders it. FakeSource
 * answers queries by their exact SQL text, records each SQL and its parameters in call order, and
 * stubs company information, picture paths and the price formula. The cases pin down the language:
 * {key} placeholders resolved through the key map with prefix characters choosing the format, ^…^
 * detail blocks repeated per detail row, ~…~ sub-sections repeated per sub-query row, and the
 * picture and company rules.
 */
#include "ordermgr/report/HtmlTemplates.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Gbk.h"

using namespace ordermgr;

namespace {

// Rows by SQL text, and the queries the templates ran.
class FakeSource : public TemplateSource {
public:
    // Unlisted SQL gets a default-constructed TemplateRows from QHash::value, which the tests use
    // both as "no master row" and as a cleared sub-query.
    TemplateRows query(Query, const QString& sql, const QVariantMap& params) override {
        queries << sql;
        queryParams << params;
        return results.value(sql);
    }
    QString companyInfo(const QString& value) override {
        // Only this one key resolves; every other key gives an empty string.
        return value == QStringLiteral("<公司>公司名称") ? QStringLiteral("翠屏饰品") : QString();
    }
    QString pictureFile(const QString& code) override {
        // "default" maps to the default picture and any other code to temp/<code>.jpg, which is
        // how the picture cases tell the two apart.
        return code == "default" ? QStringLiteral("/office/default.jpg") : "/office/temp/" + code + ".jpg";
    }
    double priceByCostFormula(const QString& code, double netCost, double addedValue) override {
        priceCalls << code;
        // In BomTemplate, DANJ 3 and QTFT 1.5 give 3*2+1.5 = 7.5, the price the page must show.
        return netCost * 2 + addedValue;
    }
    // finished counts calls, so a test can check that one render finishes exactly once.
    void finish() override { ++finished; }

    QHash<QString, TemplateRows> results;
    QStringList queries;
    QList<QVariantMap> queryParams;
    QStringList priceCalls;
    int finished = 0;
};

const QString Master = "master";
const QString Detail = "detail";
// The renderer adds " :DDCPH" to this text, so results for it are stored under Sub + " :DDCPH".
const QString Sub = "select sub where DDCPH=";

const QString Code15 = "ABCDE1234567890"; // 15 characters: has its own picture
const QString Code14 = "ABCDE123456789";  // 14: too short

class HtmlTemplatesTest : public ::testing::Test {
protected:
    // Key-map lines are key=column. The first character selects the format ($ number, & date, #
    // date and time, % integer, ~ price). image/images name pictures, <公司> company information,
    // and 运算= a formula. Lines end in CRLF.
    void SetUp() override {
        qputenv("OMRANE_HOME", home.path().toUtf8());
        QDir(home.path()).mkpath("打印模板/中文");
        writeKeys("单号=ODID\r\n金额=$ODDJ\r\n交期=&ODJHRQ\r\n时间=#ODSHDATE\r\n件数=%CPMC\r\n"
                  "图=image\r\n明细图=images\r\n公司=<公司>公司名称\r\n用量=运算=配件数量*3\r\n"
                  "总量=运算=配件数量*明细产品数量\r\n售价=~danj\r\n");
    }
    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    void writeKeys(const QString& text) { write("打印模板/list.txt", text); }
    // Files are written GBK-encoded; the full path is returned so the caller can hand it to the
    // renderer.
    QString write(const QString& name, const QString& text) {
        QFile file(home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(text));
        return home.filePath(name);
    }

    // Every render uses the same file, t.htm in the 中文 folder, and passes id=D1 as the master
    // parameter.
    QString render(const QString& text, const QString& detailSql = Detail, const QString& subSql = {}) {
        const QString path = write("打印模板/中文/t.htm", text);
        HtmlTemplates templates(source);
        return templates.RenderTemplate(path, Master, detailSql, subSql, {}, {{"id", "D1"}});
    }

    QTemporaryDir home;
    FakeSource source;
};

// ODJHRQ is the zero date 1899-12-30, so & renders it empty. ODDDYQ carries markup characters and
// a CRLF to test escaping. CSTID carries ^, { and } to test that a value cannot open a block.
TemplateRows orderHeader() {
    return TemplateRows({"ODID", "ODDJ", "ODJHRQ", "ODSHDATE", "ODDDYQ", "CSTID"},
                        {{"D1", 12.5, QDate(1899, 12, 30), QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)),
                          "a<b & c\r\nnext", "C^1{x}"}});
}

// The template language over a master row and two detail rows, one case per rule.
TEST_F(HtmlTemplatesTest, PlaceholdersPrefixesAndBlocks) {
    source.results[Master] = orderHeader();
    // Under % the CPMC values 7.6 and 2.0 come out as 8 and 2.
    source.results[Detail] = TemplateRows({"CPID", "CPMC"}, {{Code15, 7.6}, {Code14, 2.0}});
    struct Case {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"a key of list.txt names a column", "<p>{单号}</p>", "<p>D1</p>"},
        {"a key without entry stands for itself", "{ODID}/{odid}", "D1/D1"},
        {"an unresolved placeholder stays", "x{不存在}y{}", "x{不存在}y{}"},
        {"a { without } ends the scan", "{ODID} and {ODID", "D1 and {ODID"},
        {"$ is 0.##", "{金额}", "12.5"},
        {"& is a date, empty for the zero date", "[{交期}]", "[]"},
        {"# is date and time", "{时间}", "2026-03-04 10:20:30"},
        {"no prefix: escaped text, line breaks as <BR>", "{ODDDYQ}", "a&lt;b &amp; c<BR>next"},
        {"a value cannot open a block or a placeholder", "{CSTID}", "C&#94;1&#123;x&#125;"},
        {"<公司> in the master pass", "{公司}|{<公司>公司名称}", "翠屏饰品|翠屏饰品"},
        {"image of a master row without picture columns keeps the word", "{图}", "image"},
        {"detail block once per row, % is an integer",
         "<table>^<tr><td>{CPID}</td><td>{件数}</td></tr>^</table>",
         "<table><tr><td>" + Code15 + "</td><td>8</td></tr><tr><td>" + Code14 +
             "</td><td>2</td></tr></table>"},
        {"a master column in the detail block shows the master value", "h^{ODID}-{CPID};^",
         "hD1-" + Code15 + ";D1-" + Code14 + ";"},
        {"picture rule: 15 characters its own, 14 without CPID2 the default", "h^{明细图};^",
         "h/office/temp/" + Code15 + ".jpg;/office/default.jpg;"},
        {"a template starting with ^ gets no detail rows", "^{CPID}^", "^{CPID}^"},
        {"a detail block without its closing ^ stays", "h^{CPID}", "h^{CPID}"},
    };
    // Each case renders afresh through render, which rewrites t.htm, so no case sees another's
    // text.
    for (const Case& c : cases)
        EXPECT_EQ(render(c.text), c.expected) << c.what;
}

// Pictures of CPID2 and of PJBH rows, and the master row's picture.
TEST_F(HtmlTemplatesTest, PictureRuleColumns) {
    // A master row with PJBH takes its picture from PJBH. A detail row whose CPID2 has 15
    // characters takes CPID2's picture even though CPID has 14; with both at 14 it gets the
    // default.
    source.results[Master] = TemplateRows({"PJBH"}, {{"P1"}});
    source.results[Detail] = TemplateRows({"CPID", "CPID2"}, {{Code14, Code15}, {Code14, Code14}});
    EXPECT_EQ(render("{图}^[{明细图}]^"),
              "/office/temp/P1.jpg[/office/temp/" + Code15 + ".jpg][/office/default.jpg]");
}

// Without a master row nothing is resolved in the master pass, company information included.
TEST_F(HtmlTemplatesTest, NoMasterRowLeavesMasterPlaceholders) {
    source.results[Detail] = TemplateRows({"CPID"}, {{"X"}});
    // With no master row, {公司} stays both outside and inside the detail block, while detail values
    // still fill in and finish is called once.
    EXPECT_EQ(render("{公司}{ODID}^{CPID}{公司}^"), "{公司}{ODID}X{公司}");
    EXPECT_EQ(source.finished, 1);
}

// Company information is not a detail value: a detail row never resolves it.
TEST_F(HtmlTemplatesTest, CompanyOnlyInTheMasterPass) {
    HtmlTemplates templates(source);
    QString row = "a~{公司}~";
    source.results["select s"] = TemplateRows({"SL"}, {{1.0}});
    // The arguments after the SQL are the parameters, allowance, loss flag and product quantity,
    // as in FillSubSectionCases.
    templates.FillSubSection(row, "select s", {}, 0, false, 0);
    // The ~ markers go even though {公司} stays unresolved.
    EXPECT_EQ(row, "a{公司}");
}

// Sub-sections of a detail row take the rows of the plan key order number ":" CPID.
TEST_F(HtmlTemplatesTest, SubSectionsOfTheOrderLines) {
    source.results[Master] = orderHeader();
    source.results[Detail] = TemplateRows({"CPID"}, {{"K1"}, {"K2"}});
    source.results[Sub + " :DDCPH"] = TemplateRows({"PJBH", "SL"}, {{"P1", 2.0}, {"P2", 1.5}});
    // 用量 is 配件数量*3, so SL 2 and 1.5 give 6 and 4.5. Queries run in the order master, detail, then
    // one sub-query per detail row, so entries 2 and 3 carry DDCPH as order id ':' CPID.
    EXPECT_EQ(render("<t>^<r>{CPID}:~({PJBH} {用量})~</r>^</t>", Detail, Sub),
              "<t><r>K1:(P1 6)(P2 4.5)</r><r>K2:(P1 6)(P2 4.5)</r></t>");
    ASSERT_EQ(source.queries.size(), 4);
    EXPECT_EQ(source.queryParams.at(2).value("DDCPH"), "D1:K1");
    EXPECT_EQ(source.queryParams.at(3).value("DDCPH"), "D1:K2");
}

TEST_F(HtmlTemplatesTest, FillSubSectionCases) {
    // With loss on, P1's 2*3 = 6 grows by its shl of 10 percent to 6.6, and P2's 3 stays 3 with
    // shl 0. The allowance 5 appears only as 抛5% and leaves the number unchanged. 总量 with quantity
    // 4 gives 2*4 = 8 and 1*4 = 4.
    source.results["select parts"] = TemplateRows({"PJBH", "SL", "shl"}, {{"P1", 2.0, 10}, {"P2", 1.0, 0}});
    const QString processTable =
        "<table style=\"BORDER-COLLAPSE: collapse\" borderColor=black height=42 cellSpacing=0 cellPadding=5 "
        "width=\"94%\" border=1><tr> <th>工序名称</th><td>审核者</td><td>工序描述</td></tr>";
    const QString partsTable =
        "<table style=\"BORDER-COLLAPSE: collapse\" borderColor=black height=42 cellSpacing=0 cellPadding=5 "
        "width=\"94%\" "
        "border=1><tr><th>配件编号</th><td>配件名称</td><td>配件数量</td><td>小计</td><td>要求</td></tr>";
    struct Case {
        const char* what;
        QString text;
        QString sql;
        double allowance;
        bool loss;
        int quantity;
        QString expected;
    } cases[] = {
        {"运算= with loss and allowance", "r~[{用量}]~", "select parts", 5, true, 0,
         "r[6.6耗10%抛5%][3耗0%抛5%]"},
        {"明细产品数量 is the quantity", "r~[{总量}]~", "select parts", 0, false, 4, "r[8][4]"},
        {"columns and pictures of a sub-section row", "r~[{PJBH}{明细图}]~", "select parts", 0, false, 0,
         "r[P1/office/temp/P1.jpg][P2/office/temp/P2.jpg]"},
        {"a block at the very start is no block", "~{PJBH}~", "select parts", 0, false, 0, "~{PJBH}~"},
        {"no block, nothing happens", "r{PJBH}", "select parts", 0, false, 0, "r{PJBH}"},
        {"quantity -999", "r~{PJBH}~s", "select parts", 0, false, -999, "r产品编号或引用号不能小于15位s"},
        {"a cleared query gives 无数据 and drops the empty tables",
         "<p>" + processTable + "~{x}~ </table>" + partsTable + "~{y}~ </table></p>", "", 0, false, 0,
         "<p>" + partsTable + "~{y}~ </table></p>"},
    };
    // Each case gets a new HtmlTemplates, so one case's cleared block cannot affect the next.
    for (const Case& c : cases) {
        HtmlTemplates templates(source);
        QString text = c.text;
        templates.FillSubSection(text, c.sql, {}, c.allowance, c.loss, c.quantity);
        EXPECT_EQ(text, c.expected) << c.what;
    }

    // The second cleared block of the same row drops the second table.
    HtmlTemplates templates(source);
    QString text = "<p>" + processTable + "~{x}~ </table>" + partsTable + "~{y}~ </table></p>";
    templates.FillSubSection(text, "", {}, 0, false, 0);
    templates.FillSubSection(text, "none", {}, 0, false, 0);
    EXPECT_EQ(text, "<p></p>");
}

// Bill-of-materials pages: parts fill the first block, processes the second, "~" is the price.
TEST_F(HtmlTemplatesTest, BomTemplate) {
    source.results["bom"] = TemplateRows({"CPBH", "DANJ", "QTFT"}, {{"B1", 3.0, 1.5}});
    source.results["parts"] = TemplateRows({"PJBH", "SHUL"}, {{"P1", 2}, {"P^2", 3}});
    source.results["processes"] = TemplateRows({"GYMC"}, {{"电镀"}, {"包装"}});
    const QString path =
        write("打印模板/中文/b.htm", "{BomId} {售价} {图}|^{PJBH}x{SHUL}({BomId});^|^<{GYMC}>^|{BOMPIC}");
    // The key map is replaced after the template is written and holds only 售价 and 图; the template
    // is read when RenderBomTemplate runs.
    writeKeys("售价=~danj\r\n图=image\r\n");
    HtmlTemplates templates(source);
    EXPECT_EQ(templates.RenderBomTemplate(path, "B1", "bom", "processes", "parts", {}),
              "B1 7.5 /office/temp/B1.jpg|P1x2(B1);P&#94;2x3(B1);|<电镀><包装>|/office/temp/B1.jpg");
    // The price formula runs once, for B1, even though the page has several rows.
    EXPECT_EQ(source.priceCalls, QStringList{"B1"});
}

TEST_F(HtmlTemplatesTest, MissingFilesStopTheRendering) {
    HtmlTemplates templates(source);
    // A missing template throws, and so does a missing key map. lastTemplate still records the
    // path of the failed render.
    EXPECT_THROW(templates.RenderTemplate(home.filePath("打印模板/中文/none.htm"), Master, {}, {}, {}, {}),
                 TemplateError);
    const QString path = write("打印模板/中文/t.htm", "x");
    QFile::remove(home.filePath("打印模板/list.txt"));
    EXPECT_THROW(templates.RenderTemplate(path, Master, {}, {}, {}, {}), TemplateError);
    EXPECT_EQ(templates.lastTemplate(), path);
}

// The folders of the office may be spelled in any case.
TEST_F(HtmlTemplatesTest, KeyMapFoundWithoutRegardToCase) {
    // Only the key map's file name changes case here; the render must still find it.
    QFile::rename(home.filePath("打印模板/list.txt"), home.filePath("打印模板/LIST.TXT"));
    source.results[Master] = orderHeader();
    EXPECT_EQ(render("{单号}"), "D1");
}

// A null variant and the zero date 1899-12-30, as a date or as a midnight date-time, give an empty
// string. Any other value gives yyyy-MM-dd, with the time dropped.
TEST(DateOrBlankTest, ZeroAndMissingDatesAreBlank) {
    EXPECT_EQ(HtmlTemplates::DateOrBlank(QVariant()), "");
    EXPECT_EQ(HtmlTemplates::DateOrBlank(QDate(1899, 12, 30)), "");
    EXPECT_EQ(HtmlTemplates::DateOrBlank(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), "");
    EXPECT_EQ(HtmlTemplates::DateOrBlank(QDate(2026, 1, 2)), "2026-01-02");
    EXPECT_EQ(HtmlTemplates::DateOrBlank(QDateTime(QDate(2026, 1, 2), QTime(8, 0))), "2026-01-02");
}

} // namespace

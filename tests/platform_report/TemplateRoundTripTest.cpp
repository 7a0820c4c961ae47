/*
 * Tests that reading a template and writing it back keeps everything, including parts the engine
 * only carries along: unknown objects and properties, script text, dialog pages, attribute order
 * and whitespace in element text. Other cases cover input encodings, malformed input that must
 * fail with a message, reading and writing files, and the edits the designer makes to names and
 * child order. Most checks compare two parsed templates with ==, so that equality must cover
 * everything a save is meant to keep.
 */
#include "Gbk.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A template with things the engine draws and things it only carries: a dialog page, script
// text, variables, an unknown object and unknown properties.
const char* richTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.32" DotMatrixReport="False" ScriptLanguage="PascalScript" ReportOptions.Name="订单">
  <ScriptText Text="procedure Memo1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;end;"/>
  <Datasets>
    <item DataSetName="视图"/>
  </Datasets>
  <Variables>
    <item Name=" 分类"/>
    <item Name="公司" Value="'饰品厂'"/>
  </Variables>
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Height="22.67718" Left="0" Top="98" Width="718.1107" DataSet="frxDBDataset1" DataSetName="视图" RowCount="0">
      <TfrxMemoView Name="Memo1" Left="3.77953" Top="0" Width="94.48825" Height="18.89765" Font.Name="宋体" Font.Height="-13" Font.Style="1" Frame.Typ="15" HAlign="haCenter" Text="[视图.&#34;cpbh&#34;]&#13;&#10;第二行" SomeFutureProperty="42"/>
      <TfrxMemoView Name="Memo2" Left="100" Top="0" Width="94" Height="18">
        <Memo.UTF8>  前后有空格  </Memo.UTF8>
      </TfrxMemoView>
      <TfrxChartView Name="Chart1" Left="200" Top="0" Width="100" Height="18" Chart="0A5443686172740000">
        <SeriesData DataType="dtDBData" Source1="视图.&#34;sl&#34;"/>
      </TfrxChartView>
    </TfrxMasterData>
  </TfrxReportPage>
  <TfrxDialogPage Name="DialogPage1" Caption="选择" Height="200" Width="300">
    <TfrxButtonControl Name="Button1" Caption="确定" ModalResult="1"/>
  </TfrxDialogPage>
</TfrxReport>
)";

} // namespace

TEST(TemplateRoundTrip, ReadThenSavedIsTheSameTemplate) {
    QString error;
    // The result tests false on failure and the reason goes into error; error is reused for the
    // second read, so it holds only the latest failure.
    const auto first = TemplateReader::read(QByteArray(richTemplate), &error);
    ASSERT_TRUE(first) << error.toStdString();
    const QByteArray saved = TemplateWriter::write(*first);
    const auto second = TemplateReader::read(saved, &error);
    ASSERT_TRUE(second) << error.toStdString();
    // Equal parsed trees show the writer drops nothing the reader keeps.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(saved, TemplateWriter::write(*second)); // stable: a second save changes nothing

    // What the engine does not draw survives with its properties and children.
    const TemplateNode& root = second->root();
    ASSERT_TRUE(root.child("ScriptText"));
    // The &#13;&#10; entities in the source attribute must come back as a real CR LF pair.
    EXPECT_TRUE(root.child("ScriptText")->attribute("Text").contains("begin\r\nend;"));
    ASSERT_TRUE(root.child("TfrxDialogPage"));
    EXPECT_EQ(root.child("TfrxDialogPage")->children().at(0).attribute("Caption"), "确定");
    const TemplateNode* chart = root.findByName("Chart1");
    ASSERT_TRUE(chart);
    // The &#34; entity inside the child's attribute is decoded to a plain double quote.
    EXPECT_EQ(chart->children().at(0).attribute("Source1"), "视图.\"sl\"");
    const TemplateNode* memo = root.findByName("Memo1");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->attribute("SomeFutureProperty"), "42");
    EXPECT_EQ(memo->attribute("Text"), "[视图.\"cpbh\"]\r\n第二行");
    // Leading and trailing spaces in element text must not be trimmed on read or on write.
    EXPECT_EQ(root.findByName("Memo2")->child("Memo.UTF8")->text(), "  前后有空格  ");
    // Properties keep their order in the file.
    EXPECT_EQ(memo->attributes().at(0).first, "Name");
    EXPECT_EQ(memo->attributes().last().first, "SomeFutureProperty");
    // Only the TfrxReportPage counts as a report page; the data page and the dialog page are left
    // out, so the count is 1.
    EXPECT_EQ(second->reportPages().size(), 1);
}

TEST(TemplateRoundTrip, EditedObjectKeepsItsOtherProperties) {
    auto report = TemplateReader::read(QByteArray(richTemplate));
    ASSERT_TRUE(report);
    TemplateNode* memo = report->root().findByName("Memo1");
    // Only geometry and Text are changed through the node API; every other property on Memo1 must
    // survive the write and the reread.
    memo->setGeometry(10, 2, 50.5, 20);
    memo->setAttribute("Text", "新");
    const auto again = TemplateReader::read(TemplateWriter::write(*report));
    ASSERT_TRUE(again);
    const TemplateNode* edited = again->root().findByName("Memo1");
    EXPECT_DOUBLE_EQ(edited->width(), 50.5);
    EXPECT_EQ(edited->attribute("Text"), "新");
    EXPECT_EQ(edited->attribute("Font.Name"), "宋体");
    EXPECT_EQ(edited->attribute("SomeFutureProperty"), "42");
}

TEST(TemplateRoundTrip, ReadsGbkAndUndeclaredEncodings) {
    // The same body is encoded in each case, and every case must decode the page name to the same
    // text.
    const QString body = QStringLiteral("<TfrxReport><TfrxReportPage Name=\"订单1\"/></TfrxReport>");
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"declared GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + gbk::encode(body)},
        {"declared gb2312", "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + gbk::encode(body)},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body.toUtf8()},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + body.toUtf8()},
        {"undeclared GBK", gbk::encode(body)},
    };
    // An ASSERT inside the loop ends the whole test at the first failing case, so the message
    // names the case by its what.
    for (const auto& c : cases) {
        QString error;
        const auto report = TemplateReader::read(c.bytes, &error);
        ASSERT_TRUE(report) << c.what << ": " << error.toStdString();
        EXPECT_EQ(report->reportPages().at(0)->name(), "订单1") << c.what;
    }
}

TEST(TemplateRoundTrip, MalformedFilesAreRefusedWithAClearMessage) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "空的"},
        {"cut short", "<TfrxReport><TfrxReportPage Name=\"P\">", "报表模板格式有误（第 1 行"},
        {"mismatched tags", "<TfrxReport><a></b></TfrxReport>", "报表模板格式有误"},
        {"unquoted attribute", "<TfrxReport Version=4/>", "报表模板格式有误"},
        {"not a report", "<html><body/></html>", "根元素是 <html>"},
        {"plain text", "hello", "报表模板格式有误"},
        {"two roots", "<TfrxReport/><TfrxReport/>", "报表模板格式有误"},
    };
    // Each case must fail and leave a message containing the expected fragment; the fragments are
    // matched as substrings, so a message may add detail after them.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(TemplateReader::read(c.bytes, &error)) << c.what;
        EXPECT_TRUE(error.contains(c.message)) << c.what << ": " << error.toStdString();
    }
}

TEST(TemplateRoundTrip, FilesAreReadAndWritten) {
    QTemporaryDir dir;
    // The file name has non-ASCII characters, so writeFile and readFile must handle a Unicode
    // path.
    const QString path = dir.filePath("订单.fr3");
    QString error;
    auto report = TemplateReader::read(QByteArray(richTemplate));
    ASSERT_TRUE(TemplateWriter::writeFile(*report, path, &error)) << error.toStdString();
    const auto again = TemplateReader::readFile(path, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(*report, *again);
    // A missing file must fail with its name in the message, and a write into folders that do not
    // exist must fail too.
    EXPECT_FALSE(TemplateReader::readFile(dir.filePath("missing.fr3"), &error));
    EXPECT_TRUE(error.contains("missing.fr3"));
    EXPECT_FALSE(TemplateWriter::writeFile(*report, dir.filePath("no/such/folder/x.fr3"), &error));
}

TEST(TemplateRoundTrip, TextBesideElementsSurvivesASave) {
    // Each case has content next to child elements: stray text after an element, text around an
    // element inside Memo.UTF8, an element alone inside Memo.UTF8, and a prefixed namespace
    // element with a prefixed attribute.
    const char* cases[] = {
        "<TfrxReport><TfrxReportPage Name=\"P\"/>stray text</TfrxReport>",
        "<TfrxReport><X><Memo.UTF8> a <B/> b </Memo.UTF8></X></TfrxReport>",
        "<TfrxReport><X><Memo.UTF8><B/></Memo.UTF8></X></TfrxReport>",
        "<TfrxReport><a:b xmlns:a=\"urn:x\" a:c=\"1\"/></TfrxReport>",
    };
    for (const char* text : cases) {
        QString error;
        const auto first = TemplateReader::read(QByteArray(text), &error);
        ASSERT_TRUE(first) << text << ": " << error.toStdString();
        const auto second = TemplateReader::read(TemplateWriter::write(*first), &error);
        ASSERT_TRUE(second) << text << ": " << error.toStdString();
        // Only the two parsed templates are compared, so the written bytes need not match the
        // hand-written input.
        EXPECT_EQ(*first, *second) << text;
    }
}

TEST(TemplateRoundTrip, DesignerEditsNameAndOrderObjects) {
    auto report = TemplateReader::read(QByteArray(richTemplate));
    ASSERT_TRUE(report);
    // The rich template already has Memo1 and Memo2, so the next free memo name is Memo3; it has
    // no Picture object, so that numbering starts at 1.
    EXPECT_EQ(report->unusedName("Memo"), "Memo3");
    EXPECT_EQ(report->unusedName("Picture"), "Picture1");
    TemplateNode* band = report->root().findByName("MasterData1");
    TemplateNode added("TfrxMemoView");
    added.setAttribute("Name", report->unusedName("Memo"));
    // Index 0 puts the new memo first in the band's child list, as the name check below shows.
    band->insertChild(0, added); // at the back
    auto names = [&] {
        QStringList result;
        for (const auto& child : band->children())
            result.append(child.name());
        return result;
    };
    EXPECT_EQ(names(), (QStringList{"Memo3", "Memo1", "Memo2", "Chart1"}));
    // A target index past the end puts the child last, as the expected order shows.
    band->moveChild(0, 99); // to the front
    EXPECT_EQ(names(), (QStringList{"Memo1", "Memo2", "Chart1", "Memo3"}));
    band->removeChild(1);
    // An index out of range removes nothing, so of the two calls only the first one takes out a
    // child (Memo2).
    band->removeChild(42);
    EXPECT_EQ(names(), (QStringList{"Memo1", "Chart1", "Memo3"}));
    const auto again = TemplateReader::read(TemplateWriter::write(*report));
    ASSERT_TRUE(again);
    // The edited order and the added memo must survive a save and a reread.
    EXPECT_EQ(*again, *report);
}

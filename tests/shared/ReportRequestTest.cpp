/*
 * Checks the parsing of report request texts and the texts ReportRequest builds. A table of texts,
 * each with the modifier keys held, is run through ParseReportRequest and compared with an
 * expected ReportRequestFields. Built requests are then parsed back to show that what was set is
 * what is read.
 */
#include "ReportRequest.h"
#include "ParseReportRequest.h"

#include <gtest/gtest.h>

namespace {

// The name goes into SCOPED_TRACE so that a failing row names itself, and modifiers stand for the
// keys held while parsing.
struct ParseCase {
    const char* name;
    QString text;
    Qt::KeyboardModifiers modifiers;
    ReportRequestFields expected;
};

// Starts from default-constructed fields, so each case states only what it changes and every other
// field must keep its default.
ReportRequestFields fields(std::function<void(ReportRequestFields&)> fill) {
    ReportRequestFields result;
    fill(result);
    return result;
}

QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

// Lets gtest print both sides of a failed comparison with these fields.
std::ostream& operator<<(std::ostream& out, const ReportRequestFields& f) {
    out << "{template=" << f.templateName.toStdString() << " views=";
    for (const QString& view : f.views)
        out << '[' << view.toStdString() << ']';
    return out << " header=" << f.header.toStdString() << " picture=" << f.picture.toStdString()
               << " combination=" << f.combination << " printType=" << f.printType << " serial=" << f.serial
               << '}';
}

} // namespace

TEST(ReportRequestTest, ParsesRequestTexts) {
    const QString select300 = "select " + repeated("x", 293);
    const QString wide = repeated(QStringLiteral("中"), 150); // 300 bytes: the cut keeps whole characters
    const ParseCase cases[] = {
        {"quoted separator stays in its value",
         "视图条件=select * from t where a='x;y' and b=\"p;q\";打印组合=7;",
         {},
         fields([](auto& f) {
             f.views[0] = "select * from t where a='x;y' and b=\"p;q\"";
             f.combination = 7;
         })},
        {"first of two items wins", "视图条件=select 1;视图条件=select 2;", {}, fields([](auto& f) {
             f.views[0] = "select 1";
         })},
        {"value keeps further equals signs and blanks",
         "视图条件2= select * from t where a=1 ;",
         {},
         fields([](auto& f) { f.views[1] = " select * from t where a=1 "; })},
        {"SELECT text cut to 255 bytes, template name to 64",
         "表头=" + select300 + ";指定报表名=" + repeated("n", 70),
         {},
         fields([&](auto& f) {
             // select300 is "select " (7 characters) plus 293 x, 300 single-byte characters, so
             // the header keeps its first 255, and the 70-character template name keeps 64.
             f.header = select300.left(255);
             f.templateName = repeated("n", 64);
         })},
        {"cut never splits a two-byte character",
         "图片=" + wide + ";单据视图名=a" + wide,
         {},
         fields([&](auto& f) {
             // At two bytes a character, 127 characters make 254 bytes and a 128th would pass 255.
             // The view name keeps "a" and 31 characters, 63 bytes, because one more character
             // would make 65.
             f.picture = wide.left(127);
             f.viewNames[0] = "a" + wide.left(31);
         })},
        {"only a separator is no request", ";", {}, ReportRequestFields()},
        {"items without equals or with other names change nothing",
         "打印类型;foo=1;视图条件9=x;",
         {},
         ReportRequestFields()},
        {"integers that are not whole numbers give 0",
         "打印组合=7a;打印类型=;单据流水号=1.5;",
         {},
         ReportRequestFields()},
        {"signed integers are read", "打印组合=+7;打印类型=-1;单据流水号=12;", {}, fields([](auto& f) {
             f.combination = 7;
             f.printType = -1;
             f.serial = 12;
         })},
        {"line breaks end items", "\r\n指定报表名=a.fr3\r\n打印组合=7\n打印类型=1", {}, fields([](auto& f) {
             f.templateName = "a.fr3";
             f.combination = 7;
             f.printType = 1;
         })},
        {"Ctrl held turns printing into design", "指定报表名=a.fr3;打印组合=7;打印类型=0;",
         Qt::ControlModifier, fields([](auto& f) {
             // Ctrl turns print type 0 into 2, the value Design writes below, and leaves the other
             // fields alone.
             f.templateName = "a.fr3";
             f.combination = 7;
             f.printType = 2;
         })},
        {"unclosed quote runs to the end", "视图条件='a;b=c", {}, fields([](auto& f) {
             // The value starts at the quote, and since the quote never closes, the later
             // semicolon and equals sign belong to it.
             f.views[0] = "'a;b=c";
         })},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseReportRequest(c.text, c.modifiers), c.expected);
    }
}

TEST(ReportRequestTest, BuiltRequestReadsBackAsSent) {
    const QString code = "A'1;2";
    ReportRequest request("liuchengdan.fr3", ReportRequest::PrintType::Design);
    request.setView(1, "select * from ordertable where odid='D1'")
        .setView(3, "select * from pjyyb where cpbh=" + ReportRequest::sqlLiteral(code))
        .setPicture("select * from tupianb where bianh=" + ReportRequest::sqlLiteral(code))
        .setView(6, "ignored");

    // The template comes first and the three numbers last, with 7 and 1 written though never set
    // here. View 1 carries no number and view 6 is dropped. sqlLiteral quotes the code and doubles
    // its own quote, so the semicolon of "A'1;2" sits inside quotes.
    EXPECT_EQ(request.text(),
              "指定报表名=liuchengdan.fr3;视图条件=select * from ordertable where odid='D1';"
              "视图条件3=select * from pjyyb where cpbh='A''1;2';"
              "图片=select * from tupianb where bianh='A''1;2';打印组合=7;打印类型=2;单据流水号=1;");
    const ReportRequestFields parsed = ParseReportRequest(request.text(), {});
    EXPECT_EQ(parsed.templateName, "liuchengdan.fr3");
    // views is indexed from zero, so view 3 is at index 2.
    EXPECT_EQ(parsed.views[2], "select * from pjyyb where cpbh='A''1;2'");
    EXPECT_EQ(parsed.picture, "select * from tupianb where bianh='A''1;2'");
    EXPECT_EQ(parsed.combination, 7);
    EXPECT_EQ(parsed.printType, 2);
    EXPECT_EQ(parsed.serial, 1);
}

namespace {

TEST(ReportRequestTest, EveryDatasetTakesTheSelectOfItsOwnName) {
    ReportRequest request("order.fr3", ReportRequest::PrintType::Preview);
    request.setHeader("select 'h' from rdb$database").setBody("select 'b' from rdb$database");
    request.setSubBody("select 's' from rdb$database").setPicture("select 'p' from rdb$database");
    for (int number = 1; number <= 5; ++number)
        request.setView(number, QStringLiteral("select %1 from rdb$database").arg(number));
    const ReportRequestFields parsed = ParseReportRequest(request.text(), {});

    // The plain view name answers for view 1, while that name with a 1 after it gives nothing, and
    // so do view 6, which is never set, and a numbered header.
    const std::vector<std::pair<QString, QString>> names{
        {"表头", "select 'h' from rdb$database"}, {"表体", "select 'b' from rdb$database"},
        {"孙体", "select 's' from rdb$database"}, {"图片", "select 'p' from rdb$database"},
        {"视图", "select 1 from rdb$database"},   {"视图2", "select 2 from rdb$database"},
        {"视图5", "select 5 from rdb$database"},  {"视图6", ""},
        {"视图1", ""},                            {"表头2", ""}};
    for (const auto& [name, select] : names)
        EXPECT_EQ(parsed.select(name), select) << name.toStdString();
}

} // namespace

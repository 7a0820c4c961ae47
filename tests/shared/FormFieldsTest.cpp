/*
 * Checks how typed text becomes record values and how a form's widgets are bound to record
 * columns. The fieldnumbers functions turn an edit's text into a number: readNumber and
 * readInteger read empty or blank text as 0 and throw ConversionError for anything else that does
 * not convert, while parseNumber returns an empty optional instead. The message quotes the trimmed
 * text and puts the field's caption in full-width parentheses. The fixture binds edits, a date
 * edit, a check box and an editable combo box to column names through FormFields; load fills the
 * controls from a map, and read builds the map back or throws.
 */
#include "FormFields.h"

#include "ConversionError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(FieldNumbersTest, EmptyCountsAsZeroAndATextThatIsNoNumberIsRefusedNamingTheField) {
    struct Case {
        const char* text;
        bool valid;
        double number;
    };
    // Only a dot separates the fraction: "3,5" is refused, as are a unit after the digits and
    // full-width digits. Exponent notation such as "1e3" reads as 1000.
    const Case cases[] = {{"", true, 0},       {"   ", true, 0},     {"3.25", true, 3.25}, {" -2 ", true, -2},
                          {"1e3", true, 1000}, {"3,5", false, 0},   {"abc", false, 0},    {"1.2.3", false, 0},
                          {"12元", false, 0},  {"１２", false, 0}};
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(fieldnumbers::readNumber(text, QStringLiteral("重量")), c.number) << c.text;
            continue;
        }
        try {
            fieldnumbers::readNumber(text, QStringLiteral("重量"));
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConversionError& error) {
            // The text in the message is trimmed, so surrounding spaces never appear between the
            // quotes.
            EXPECT_EQ(error.message(), QStringLiteral("“%1”不是有效的数值（重量）").arg(text.trimmed()));
        }
    }
}

TEST(FieldNumbersTest, AParsedNumberRefusesGroupSeparatorsAndNonFiniteValues) {
    // parseNumber refuses empty text, while readNumber reads it as 0. "1e999" overflows to
    // infinity and is refused like "inf" and "nan".
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {{" 12.5 ", 12.5}, {"-3", -3.0}, {"1,000", std::nullopt}, {"3,5", std::nullopt},
                 {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(fieldnumbers::parseNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(FieldNumbersTest, AnIntegerFieldRefusesFractionsAndNumbersBeyondItsRange) {
    EXPECT_EQ(fieldnumbers::readInteger(QStringLiteral(" 42 "), QStringLiteral("换算")), 42);
    EXPECT_EQ(fieldnumbers::readInteger(QString(), QStringLiteral("换算")), 0);
    // "1.5" is refused even though it is a valid number, and the eleven-digit value is refused
    // because it is too large for the field.
    for (const char* bad : {"1.5", "x", "99999999999"}) {
        try {
            fieldnumbers::readInteger(QString::fromLatin1(bad), QStringLiteral("换算"));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("“%1”不是有效的整数（换算）").arg(QLatin1String(bad)));
        }
    }
}

// Every control is a child of form, so Qt deletes them when form is destroyed and the test needs
// no cleanup of its own.
class FormFieldsTest : public ::testing::Test {
protected:
    QWidget form;
    QLineEdit* name = new QLineEdit(&form);
    QLineEdit* code = new QLineEdit(&form);
    QLineEdit* count = new QLineEdit(&form);
    QLineEdit* price = new QLineEdit(&form);
    QLineEdit* weight = new QLineEdit(&form);
    QLineEdit* made = new QLineEdit(&form);
    QDateEdit* since = new QDateEdit(&form);
    QCheckBox* active = new QCheckBox(&form);
    QComboBox* colour = new QComboBox(&form);
    // Each entry gives the control, its column, the kind, the caption and an optional display
    // mask. weight has no caption, so its error message names the column "zl" instead. RawText is
    // the one kind whose spaces survive read.
    FormFields fields{{name, "mc", FormFields::Kind::Text, "名称"},
                      {code, "bh", FormFields::Kind::RawText, "编号"},
                      {count, "sl", FormFields::Kind::Integer, "数量"},
                      {price, "dj", FormFields::Kind::Number, "单价", "0.0000"},
                      {weight, "zl", FormFields::Kind::Number, {}},
                      {made, "rq", FormFields::Kind::Date, "日期"},
                      {since, "ks", FormFields::Kind::Date, "开始"},
                      {active, "yx", FormFields::Kind::Check, "有效"},
                      {colour, "ys", FormFields::Kind::ComboText, "颜色"}};

    // A combo box that is not editable only selects texts already in its list. Making it editable
    // lets "金色", which has no item, become the current text.
    void SetUp() override { colour->setEditable(true); }
};

TEST_F(FormFieldsTest, ARecordShownIsReadBackAsItWas) {
    const QVariantMap record{{"mc", "戒指"},
                             {"bh", " A-1"},
                             {"sl", 12},
                             {"dj", 2.5},
                             {"zl", 1000000.0},
                             {"rq", QDate(2026, 3, 4)},
                             {"ks", QDate(2025, 12, 31)},
                             {"yx", true},
                             {"ys", "金色"}};
    fields.load(record);
    EXPECT_EQ(price->text(), "2.5000") << "numbers are shown by their mask";
    EXPECT_EQ(weight->text(), "1000000") << "without a mask a number is shown plain, never as 1e+06";
    EXPECT_EQ(made->text(), "2026-03-04");
    EXPECT_EQ(colour->currentText(), "金色");
    // The round trip works only because each shown text parses back to the stored value: "2.5000"
    // to 2.5, "2026-03-04" to the QDate, and " A-1" to itself with its leading space.
    EXPECT_EQ(fields.read(), record);
}

TEST_F(FormFieldsTest, TextsAreTrimmedExceptRawOnesAndColumnsMissingFromTheMapKeepTheirControls) {
    name->setText("  戒指 ");
    code->setText(" A-1 ");
    // The map names only "sl", so name and code keep the text set above instead of being cleared.
    fields.load({{"sl", 3}});
    EXPECT_EQ(count->text(), "3");
    const QVariantMap values = fields.read();
    EXPECT_EQ(values["mc"], "戒指");
    EXPECT_EQ(values["bh"], " A-1 ");
    EXPECT_EQ(values["dj"].toDouble(), 0) << "an empty number field counts as 0";
    EXPECT_FALSE(values["rq"].isValid()) << "an empty date field is no date";
}

TEST_F(FormFieldsTest, AMistypedFieldStopsTheReadingWithItsCaption) {
    struct Case {
        QLineEdit* edit;
        const char* text;
        const char* message;
    };
    const Case cases[] = {{price, "2,5", "“2,5”不是有效的数值（单价）"},
                          {count, "3.5", "“3.5”不是有效的整数（数量）"},
                          {weight, "abc", "“abc”不是有效的数值（zl）"},
                          {made, "2026-13-01", "“2026-13-01”不是有效的日期（日期）"}};
    for (const Case& c : cases) {
        // All four edits are cleared each round, so only the case's own edit holds a bad text and
        // the exception can only name that field.
        for (QLineEdit* edit : {price, count, weight, made})
            edit->clear();
        c.edit->setText(QString::fromUtf8(c.text));
        try {
            fields.read();
            ADD_FAILURE() << "read " << c.text;
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace

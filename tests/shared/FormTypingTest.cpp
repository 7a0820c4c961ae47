#include "FormTyping.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A form of a line edit and an editable drop-down bound to its record.
struct TypedForm {
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QComboBox* colour = new QComboBox(&window);
    FormFields fields;
    FormRecord record;

    TypedForm() {
        colour->setEditable(true);
        colour->addItems({QStringLiteral("红"), QStringLiteral("蓝")});
        fields = FormFields{{name, QStringLiteral("name"), FormFields::Kind::Text, {}},
                            {colour, QStringLiteral("colour"), FormFields::Kind::ComboText, {}}};
        formtyping::follow(fields, record, &window);
    }
    void show(const QString& key, const QString& nameText, const QString& colourText) {
        name->setText(nameText);
        colour->setCurrentText(colourText);
        record.reload(key, formtyping::shownTexts(fields));
    }
};

// Only what the user edits is typing: texts the program sets are not; a choice from the list is.
// The typing goes back into the fields when the same record is shown again, and nowhere else.
TEST(FormTypingTest, TheUsersEditsAreTypingAndComeBackOnTheirRecordOnly) {
    TypedForm form;
    form.show(QStringLiteral("A"), QStringLiteral("环"), QStringLiteral("红"));
    EXPECT_FALSE(form.record.hasTyping()) << "a shown record counted as typed";

    QTest::keyClicks(form.name, QStringLiteral("X"));
    form.colour->setCurrentIndex(1);
    emit form.colour->activated(1);
    EXPECT_EQ(form.record.typing(), (QVariantMap{{QStringLiteral("name"), QStringLiteral("环X")},
                                                 {QStringLiteral("colour"), QStringLiteral("蓝")}}));

    form.show(QStringLiteral("A"), QStringLiteral("环"), QStringLiteral("红"));
    formtyping::showTyping(form.fields, form.record);
    EXPECT_EQ(form.name->text(), QStringLiteral("环X"));
    EXPECT_TRUE(form.name->isModified());
    EXPECT_EQ(form.colour->currentText(), QStringLiteral("蓝"));

    form.show(QStringLiteral("B"), QStringLiteral("链"), QStringLiteral("红"));
    formtyping::showTyping(form.fields, form.record);
    EXPECT_FALSE(form.record.hasTyping());
    EXPECT_EQ(form.name->text(), QStringLiteral("链")) << "one record's typing in another's field";
}

} // namespace

/*
 * Checks FormRecord, which holds a record's key, the values loaded for it (the baseline) and what
 * the user typed per column. A typed value counts only while it differs from the baseline. reload
 * reports whether the key is unchanged and whether stored values moved; it keeps the typing for
 * the same key and drops it for another. saved makes the stored values the new baseline and clears
 * the typing.
 */
#include "FormRecord.h"

#include <gtest/gtest.h>

namespace {

// Builds a two-column record, pjmc and pjgg.
QVariantMap part(const QString& name, const QString& spec) {
    return {{QStringLiteral("pjmc"), name}, {QStringLiteral("pjgg"), spec}};
}

TEST(FormRecordTest, TypingIsKeptOnlyOnItsOwnRecord) {
    FormRecord form;
    form.load(QStringLiteral("AB-00001"), part(QStringLiteral("扣子"), QStringLiteral("S1")));
    form.type(QStringLiteral("pjmc"), QStringLiteral("O'Brien链"));
    ASSERT_TRUE(form.hasTyping());
    // Asking is needed only when typing exists and a different key is about to be shown.
    EXPECT_FALSE(form.mustAskBeforeShowing(QStringLiteral("AB-00001")));
    EXPECT_TRUE(form.mustAskBeforeShowing(QStringLiteral("AG-00123")));

    // The same record read again, changed elsewhere: the typing stays over the new baseline.
    const auto same =
        form.reload(QStringLiteral("AB-00001"), part(QStringLiteral("扣子"), QStringLiteral("S2")));
    // pjgg went from S1 to S2 in storage, so changedElsewhere is set. The typed pjmc is still
    // returned by value, while the untyped pjgg shows the new S2.
    EXPECT_TRUE(same.sameRecord);
    EXPECT_TRUE(same.changedElsewhere);
    EXPECT_EQ(same.typingKept, QStringList{QStringLiteral("pjmc")});
    EXPECT_EQ(form.value(QStringLiteral("pjmc")).toString(), QStringLiteral("O'Brien链"));
    EXPECT_EQ(form.value(QStringLiteral("pjgg")).toString(), QStringLiteral("S2"));

    // Another record: its own values, none of the typing.
    const auto other = form.reload(QStringLiteral("AG-00123"), part(QStringLiteral("链"), QString()));
    EXPECT_FALSE(other.sameRecord);
    EXPECT_EQ(other.typingDropped, QStringList{QStringLiteral("pjmc")});
    EXPECT_FALSE(form.hasTyping());
    EXPECT_EQ(form.value(QStringLiteral("pjmc")).toString(), QStringLiteral("链"));
}

TEST(FormRecordTest, TypingTheLoadedValueOrAValueStoredMeanwhileIsNoTyping) {
    FormRecord form;
    form.load(QStringLiteral("C010"), {{QStringLiteral("dj"), 5.0}, {QStringLiteral("bz"), QVariant()}});
    struct Case {
        const char* column;
        QVariant typed;
        bool typing;
    };
    // The text "5" against the loaded 5.0 is no typing, and neither is empty or blank text against
    // a null value. 6.0 and "x" are real changes.
    const Case cases[] = {{"dj", QStringLiteral("5"), false},
                          {"dj", 6.0, true},
                          {"bz", QString(), false},
                          {"bz", QStringLiteral("  "), false},
                          {"bz", QStringLiteral("x"), true}};
    for (const Case& c : cases) {
        form.type(QString::fromUtf8(c.column), c.typed);
        EXPECT_EQ(form.isTyped(QString::fromUtf8(c.column)), c.typing)
            << c.column << c.typed.toString().toStdString();
        // The typing is dropped after each case so the next case starts from the baseline alone.
        form.dropTyping();
    }
    // Another workstation stored the very value typed here: nothing is left to save.
    form.type(QStringLiteral("dj"), 6.0);
    const auto reloaded = form.reload(QStringLiteral("C010"),
                                      {{QStringLiteral("dj"), 6.0}, {QStringLiteral("bz"), QVariant()}});
    // The stored 6.0 equals the typed 6.0, so the typing matches the new baseline and disappears
    // rather than being kept.
    EXPECT_TRUE(reloaded.changedElsewhere);
    EXPECT_TRUE(reloaded.typingKept.isEmpty());
    EXPECT_FALSE(form.hasTyping());
}

TEST(FormRecordTest, AfterASaveTheStoredRecordIsTheBaseline) {
    FormRecord form;
    form.load(QStringLiteral("P-002"), part(QStringLiteral("扣子"), QString()));
    form.type(QStringLiteral("pjgg"), QStringLiteral("SPECA"));
    // What the save's unit read back: another workstation's name beside our spec.
    form.saved(part(QStringLiteral("NB"), QStringLiteral("SPECA")));
    EXPECT_FALSE(form.hasTyping());
    EXPECT_EQ(form.value(QStringLiteral("pjmc")).toString(), QStringLiteral("NB"));
    form.type(QStringLiteral("pjgg"), QStringLiteral("SPECB"));
    // Without a map, the typed values are laid over the old baseline: pjgg becomes SPECB while
    // pjmc stays NB.
    form.saved();
    EXPECT_EQ(form.loadedValue(QStringLiteral("pjgg")).toString(), QStringLiteral("SPECB"));
    EXPECT_EQ(form.loadedValue(QStringLiteral("pjmc")).toString(), QStringLiteral("NB"));
}

} // namespace

#include "ErrorReporter.h"
#include "Responder.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A program's reporter: it answers the errors whose text starts with its name and leaves the
// others to the error box, whose text it gives with its name in front.
class Reporter : public ui::ErrorReporter {
public:
    explicit Reporter(QString name)
        : ui::ErrorReporter(
              [name](const std::exception& e) { return name + ": " + QString::fromUtf8(e.what()); },
              [this] { ++ended; }),
          name(std::move(name)) {}

    QString name;
    QStringList answered;
    int ended = 0;

protected:
    bool answer(const std::exception& error) override {
        const QString text = QString::fromUtf8(error.what());
        if (!text.startsWith(name))
            return false;
        answered << text;
        if (text.endsWith("end"))
            terminate();
        return true;
    }
};

std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
}

// The newest living reporter gets the errors, the earlier one again once it is gone; what no
// reporter answers is shown with the text routine's text, and the hourglass goes in every case.
TEST(ErrorReporterTest, TheNewestLivingReporterAnswers) {
    ui::Responder responder;
    responder.onMessage("outer: 别的错误", ui::Button::Ok, ui::Responder::Match::Exact)
        .onMessage("inner: 别的错误", ui::Button::Ok, ui::Responder::Match::Exact);
    Reporter outer("outer");
    {
        Reporter inner("inner");
        EXPECT_EQ(ui::ErrorReporter::current(), &inner);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ui::ErrorReporter::report(failure("inner end"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ui::ErrorReporter::report(failure("别的错误"));
        EXPECT_EQ(inner.answered, QStringList({"inner end"}));
        EXPECT_EQ(inner.ended, 1);
    }
    EXPECT_EQ(ui::ErrorReporter::current(), &outer);
    ui::ErrorReporter::report(failure("outer"));
    ui::ErrorReporter::report(failure("别的错误"));
    EXPECT_EQ(outer.answered, QStringList({"outer"}));
    EXPECT_EQ(outer.ended, 0);
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[0].request.text, "inner: 别的错误");
    EXPECT_EQ(responder.shown()[0].request.icon, ui::Icon::Error);
    EXPECT_EQ(responder.shown()[1].request.text, "outer: 别的错误");
}

// Without a reporter an error is shown as the exception says it; an exception of another kind
// as an unknown error. guard tells whether the work ran through.
TEST(ErrorReporterTest, WithoutReporterAndGuard) {
    ASSERT_EQ(ui::ErrorReporter::current(), nullptr);
    ui::Responder responder;
    responder.onMessage("右边的话", ui::Button::Ok, ui::Responder::Match::Exact)
        .onMessage(ui::UnknownErrorText, ui::Button::Ok, ui::Responder::Match::Exact);
    EXPECT_FALSE(ui::ErrorReporter::guard([] { throw std::runtime_error("右边的话"); }));
    EXPECT_FALSE(ui::ErrorReporter::guard([] { throw 42; }));
    int ran = 0;
    EXPECT_TRUE(ui::ErrorReporter::guard([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(responder.shown().size(), 2);
}

} // namespace

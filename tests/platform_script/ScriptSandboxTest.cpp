/*
 * Runs expressions through script::Eval and checks the kind, value and message of each
 * ScriptResult. The tests cover plain expressions, the absence of host globals, no state carried
 * over between evaluations, a time limit that a script cannot catch, and the engine library being
 * loaded only when the first evaluation runs.
 */
#include "ScriptSandbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using script::ScriptResult;
using namespace std::chrono_literals;

TEST(ScriptSandboxTest, EvaluatesPlainExpressions) {
    // The number is compared only for Number results, and the text is checked as a prefix only
    // when it is not empty.
    struct Case {
        const char* expression;
        ScriptResult::Type type;
        double number;
        const char* text;
    };
    // The hex literal is parsed: 0x10/4 is 16/4, which is 4. Error texts are matched as prefixes,
    // so the rest of the SyntaxError message is free.
    const Case cases[] = {
        {"1+2*3", ScriptResult::Type::Number, 7, ""},
        {"0x10/4", ScriptResult::Type::Number, 4, ""},
        {"'ab'+'c'", ScriptResult::Type::Text, 0, "abc"},
        {"1==1", ScriptResult::Type::Boolean, 0, ""},
        {"undefined", ScriptResult::Type::Nothing, 0, ""},
        {"[1,2]", ScriptResult::Type::Other, 0, "1,2"},
        {"abc", ScriptResult::Type::Error, 0, "ReferenceError: abc is not defined"},
        {"1+", ScriptResult::Type::Error, 0, "SyntaxError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        ScriptResult result = script::Eval(c.expression);
        EXPECT_EQ(result.type, c.type);
        if (c.type == ScriptResult::Type::Number)
            EXPECT_DOUBLE_EQ(result.number, c.number);
        if (c.type == ScriptResult::Type::Boolean)
            EXPECT_TRUE(result.boolean);
        if (*c.text)
            EXPECT_TRUE(result.text.startsWith(c.text)) << result.text.toStdString();
    }
}

TEST(ScriptSandboxTest, SeesNoHostObjects) {
    for (const char* name :
         {"console", "print", "Qt", "gc", "qsTr", "XMLHttpRequest", "require", "process"}) {
        SCOPED_TRACE(name);
        // typeof on an unbound name yields "undefined" without throwing, so each missing host
        // object shows up as that text.
        ScriptResult result = script::Eval(QString("typeof %1").arg(name));
        EXPECT_EQ(result.text, "undefined");
    }
    // Nothing is left over from an earlier evaluation either.
    script::Eval("var leftOver = 5");
    // A top-level var becomes a global in its own evaluation only; the next Eval starts from a
    // fresh global scope.
    EXPECT_EQ(script::Eval("typeof leftOver").text, "undefined");
}

TEST(ScriptSandboxTest, EndlessScriptFailsAfterItsTimeLimit) {
    // The second script wraps the endless loop in try/catch inside another endless loop, so the
    // stop only works if the script cannot catch it.
    for (const char* endless : {"while(true){}", "for(;;){try{while(true){}}catch(e){}}"}) {
        SCOPED_TRACE(endless);
        QElapsedTimer clock;
        clock.start();
        ScriptResult result = script::Eval(endless, 300ms);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.text.contains("did not finish within 300 ms")) << result.text.toStdString();
        // Generous: only a stop that never comes should fail this.
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

namespace {

// Searches the process's memory map for the engine library. This only works where /proc/self/maps
// exists, and it returns false when the map cannot be read.
bool scriptEngineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libomrane_script_engine.so");
}

} // namespace

// The engine and its libraries come with the first evaluation, not with the program's start.
TEST(ScriptSandboxTest, TheEngineIsLoadedByTheFirstEvaluation) {
    // A process that has already run an evaluation has the library mapped, so the check below
    // would prove nothing.
    if (scriptEngineLoaded())
        GTEST_SKIP() << "an earlier case of this process evaluated (the test command runs each alone)";
    const script::ScriptResult result = script::Eval(QStringLiteral("6*7"));
    ASSERT_FALSE(result.failed()) << result.text.toStdString();
    EXPECT_EQ(result.number, 42);
    EXPECT_TRUE(scriptEngineLoaded());
}

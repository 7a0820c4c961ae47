#include "ConversionError.h"
#include "CostFormulas.h"
#include "ExpressionError.h"
#include "ExpressionEvaluator.h"
#include "ScriptSandbox.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

// Arbitrary text through both evaluators and, as stored formulas, through the cost formulas.
// Errors the evaluators raise by design are expected; crashes, hangs and sanitizer reports are
// not.
//
// Both evaluators share everything up to the script call, which only EvalExpression makes, and
// each script call starts an engine that is slow and not instrumented. Texts that reach the script
// are therefore handed to it only up to this length; everything else runs at full speed.
constexpr size_t ScriptInputCap = 16;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    // The script engine is not instrumented and slow to start; a short limit keeps scripts that
    // loop from eating the run.
    script::SetTimeLimit(std::chrono::milliseconds(100));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace costformulas;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    quint8 flag = 0;
    bool reachesScript = false;
    try {
        EvalExpressionStrict(text, flag);
    } catch (const ConversionError&) {
        reachesScript = true;
    } catch (const ExpressionError&) {
    }
    if (!reachesScript || size <= ScriptInputCap) {
        try {
            EvalExpression(text, flag);
        } catch (const ConversionError&) {
        } catch (const ExpressionError&) {
        }
    }
    SetCostFormula(ManufacturingFeeFormula, text);
    SetCostFormula(TotalCostFormula, text);
    for (int kind = ManufacturingFeeFormula; kind <= LabelPriceFormula; ++kind) {
        try {
            EvalCostFormula(kind, 30, 5, 10, 20, 33, 1, 2, 3, 5, 5, 5, FormulaEvaluator::Strict);
        } catch (const ConversionError&) {
        } catch (const ExpressionError&) {
        }
    }
    return 0;
}

#include "Expression.h"
#include "MemoText.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Arbitrary bytes as a report template, and arbitrary text as memo text with bracketed
// expressions evaluated against a record. A template that reads must survive a save and a
// second read unchanged; a refused template and an expression fault are answers, not failures.

namespace {

class Record : public report::ExpressionContext {
public:
    QVariant field(const QString& dataSet, const QString& field, QString* error) override {
        if (dataSet.compare(QLatin1String("视图"), Qt::CaseInsensitive) != 0) {
            *error = dataSet + QStringLiteral(": no such dataset");
            return {};
        }
        if (field.compare(QLatin1String("sl"), Qt::CaseInsensitive) == 0)
            return 12.5;
        if (field.compare(QLatin1String("rq"), Qt::CaseInsensitive) == 0)
            return QDate(2026, 1, 9);
        return QStringLiteral("耳环-01");
    }
    QVariant variable(const QString& name, bool* found) override {
        *found = name.startsWith(QLatin1String("Page"), Qt::CaseInsensitive);
        return 3;
    }
    QVariant aggregate(const report::AggregateCall&, QString*) override { return 7; }
    QVariant userFunction(const QString& name, const QVariantList&, bool* found, QString*) override {
        *found = name.compare(QLatin1String("getfirstint"), Qt::CaseInsensitive) == 0;
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        QString error;
        const auto report = report::TemplateReader::read(bytes, &error);
        if (report) {
            const auto again = report::TemplateReader::read(report::TemplateWriter::write(*report), &error);
            if (!again || !(*again == *report))
                std::abort(); // a saved template must read back as the same template
        }
        return 0;
    }
    Record record;
    const report::MemoText memo = report::MemoText::parse(QString::fromUtf8(bytes));
    for (const auto& segment : memo.segments()) {
        if (!segment.isExpression)
            continue;
        QString error;
        const QVariant value = segment.expression.evaluate(record, &error);
        report::Expression::toText(value);
        for (const report::AggregateCall* call : segment.expression.aggregates())
            segment.expression.evaluateArgument(*call, record, &error);
    }
    return 0;
}

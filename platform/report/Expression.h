#pragma once

#include "ExpressionContext.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace report {

struct ExpressionNode;

enum class AggregateKind { Sum, Count, Min, Max, Avg };

// One SUM/COUNT/MIN/MAX/AVG in an expression. band is the data band whose rows it runs over
// (empty: the band the report chooses); argument is null for COUNT.
struct AggregateCall {
    AggregateKind kind = AggregateKind::Sum;
    const ExpressionNode* argument = nullptr;
    QString band;
    int flags = 0;
};

// An expression of a memo, a group condition or a barcode: operators (+ - * / div
// mod, = <> < > <= >=, and or not), text in single quotes, fields as <视图."cpbh">, 视图."cpbh"
// or 视图.cpbh, variables (Page, Page#, TotalPages, TotalPages#, Line, Date, Time), IIF,
// aggregates and functions. Parsing never throws: a broken text gives an expression whose
// evaluation reports the parse error.
class Expression {
public:
    Expression() = default;
    static Expression parse(const QString& text);

    bool isValid() const { return root_ != nullptr; }
    const QString& parseError() const { return error_; }
    const QString& source() const { return source_; }

    // The value, or an invalid QVariant with *error set.
    QVariant evaluate(ExpressionContext& context, QString* error) const;
    // The argument of one of this expression's aggregates, for the row the context stands on.
    QVariant evaluateArgument(const AggregateCall& call, ExpressionContext& context, QString* error) const;
    QList<const AggregateCall*> aggregates() const;
    // True when the text reads TotalPages, so the report needs a counting pass first.
    bool usesTotalPages() const { return usesTotalPages_; }

    // A value as a memo shows it without display format.
    static QString toText(const QVariant& value);

private:
    QString source_;
    QString error_;
    std::shared_ptr<const ExpressionNode> root_;
    QList<const AggregateCall*> aggregates_;
    bool usesTotalPages_ = false;
};

} // namespace report

#pragma once

#include <QString>
#include <QVariant>

namespace report {

struct AggregateCall;

// What an expression reads from the report run. Each call either gives a value or sets *error
// to a message the faulty memo shows ("表体.xxx: no such field").
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;

    virtual QVariant field(const QString& dataSet, const QString& field, QString* error) = 0;
    // System and report variables (Page, Page#, TotalPages, Line, Date ...); *found false when
    // the name is none of them.
    virtual QVariant variable(const QString& name, bool* found) = 0;
    virtual QVariant aggregate(const AggregateCall& call, QString* error) = 0;
    // Functions the host registered; *found false when none has that name.
    virtual QVariant userFunction(const QString& name, const QVariantList& arguments, bool* found,
                                  QString* error) = 0;
};

} // namespace report

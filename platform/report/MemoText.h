#pragma once

#include "Expression.h"

#include <QList>
#include <QString>

namespace report {

// The text of a memo split into literal stretches and bracketed expressions. The delimiters
// are the memo's ExpressionDelimiters ("[,]" by default); brackets inside an expression nest
// and quoted text inside it is skipped. An opening bracket without its closing one is text.
class MemoText {
public:
    struct Segment {
        bool isExpression = false;
        QString text;          // the literal, or the expression's source
        Expression expression; // parsed when isExpression
    };

    MemoText() = default;
    static MemoText parse(const QString& text, const QString& open = QStringLiteral("["),
                          const QString& close = QStringLiteral("]"));
    // The whole text as one literal (memos with AllowExpressions off).
    static MemoText literal(const QString& text);

    const QList<Segment>& segments() const { return segments_; }
    bool hasExpressions() const;
    bool usesTotalPages() const;

private:
    QList<Segment> segments_;
};

} // namespace report

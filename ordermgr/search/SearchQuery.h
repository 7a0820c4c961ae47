// 查找对话框 (the find dialog): the conditions a search runs.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "ordermgr/editor/OrderLineStore.h"

namespace ordermgr {

// What the search window was asked: the keyword and its options, and the dates when the search is
// limited to them.
struct SearchRequest {
    QString keyword;
    bool wholeWord = false; // 全字匹配: the whole field equals the keyword
    bool textOnly = true;   // 仅搜索文本字段
    std::optional<QDate> from;
    std::optional<QDate> to;
    QString user;
};

// A condition over one table with its bound values: every record, and the user's own.
struct SearchCondition {
    QString condition;
    QVariantMap params;
};
struct SearchConditions {
    SearchCondition all;
    SearchCondition own;
};

// Without "仅搜索文本字段" the keyword may only hold digits, "-" and ".".
bool keywordAllowed(const QString& keyword, bool textOnly);
// The red hint of the search window: true shows it, false hides it, nothing leaves it as it was.
std::optional<bool> dateHintShown(const QString& keyword);

// The conditions over customertable and over ordertable. The keyword and the dates are bound.
SearchConditions customerSearch(const SearchRequest& request);
SearchConditions orderConditions(const SearchRequest& request);
// The order lines whose product code holds the keyword, shipped within the dates when given.
OrderLineQuery productCodeSearch(const SearchRequest& request);

} // namespace ordermgr

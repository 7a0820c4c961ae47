#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

#include "picture/core/UserRights.h"

namespace db {
class Transaction;
}

namespace picture {

class ProductEditor;

// The subsets of the product list the context menu offers (all, the 20 newest or oldest by update
// or creation, a range chosen by number, the last 7 or 30 days) and the counts of products and
// parts, whole or by class and subclass.
class ProductLists : public QObject {
    Q_OBJECT
public:
    ProductLists(db::Transaction& transaction, ProductEditor& editor,
                 std::function<picture::UserRights()> rights, QObject* parent = nullptr);

    // Where the list's hint goes, and the record display that stays off while the list reopens.
    std::function<void(const QString&)> listHint;
    std::function<void(bool)> setRecordDisplay;
    // Where notices go; the notice box unless set.
    std::function<void(const QString&)> notice;
    // Today, for the day ranges.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void showAll();             // 显示全部
    void showNewestUpdated();   // 最新更新的20个资料
    void showOldestUpdated();   // 最早更新的20个资料
    void showNewestCreated();   // 最新创建的20个资料
    void showOldestCreated();   // 最早创建的20个资料
    void showRangeByUpdate();   // 按更新日期指定的X个资料
    void showRangeByCreation(); // 按创建日期排序指定的X个资料……
    void showLastSevenDays();   // 最近7天创建的资料
    void showLastThirtyDays();  // 最近30天创建的资料

    void showProductCount();       // 统计样品总数
    void showProductsByClass();    // 样品按大类分类统计
    void showProductsBySubclass(); // 样品按子类分类统计
    void showPartCount();          // 统计物料总数
    void showPartsByClass();       // 物料主档按大类统计
    void showPartsBySubclass();    // 物料主档按子类统计

    // The answer to the range box: rows first to last, or why there are none.
    struct Range {
        enum Kind { Rows, Cancelled, FullWidthComma, NotANumber } kind = Cancelled;
        int first = 0;
        int last = 0;
    };
    static Range parseRange(const QString& text);

    // The texts of the six counts.
    QString productCount();
    QString productsByClass(bool subclass);
    QString partCount();
    QString partsByClass(bool subclass);

private:
    void showSubset(const QString& sql, const QString& hint, const QVariantMap& params = {});
    void showRange(const QString& order, const QString& hint);
    void showStatistics(const std::function<QString()>& text);
    void say(const QString& text);

    db::Transaction& transaction_;
    ProductEditor& editor_;
    std::function<picture::UserRights()> rights_;
};

} // namespace picture

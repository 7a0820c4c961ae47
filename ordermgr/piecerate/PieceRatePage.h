// 计件工资 (the piece-rate wages tab).
#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "ordermgr/common/EntryAndQueryPage.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/piecerate/PieceRateStore.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace ordermgr {

class OrderDataModule;

// The tab "计件工资" (TabSheet10): piece-rate records typed by hand into the entry grid
// StringGrid3 and booked, and the records of a period listed in DBGridEh2 (one row per record or
// one summed row per worker), exported to a file or deleted. All rights are those of "$计件工资".
class PieceRatePage : public EntryAndQueryPage {
    Q_OBJECT
public:
    // The entry grid's columns.
    enum Column {
        NumberColumn = 0,
        TimeColumn,
        WorkerColumn,
        ProcessColumn,
        RateColumn,
        QualifiedColumn,
        DefectsColumn,
        ScrapColumn,
        TotalColumn,
        OrderColumn,
        AmountColumn,
        ProductColumn,
    };
    // The title row and 99 rows; typed from the time on.
    static constexpr EntryGridShape EntryGrid{"StringGrid3", ProductColumn + 1, 100, TimeColumn};

    static constexpr PageHost::PageIndex sheetIndex = PageHost::PieceRatePage;

    explicit PieceRatePage(OrderDataModule& data, QWidget* parent = nullptr);
    ~PieceRatePage() override;

    void pageShown();
    void forgetUser() override;
    // Rows typed into the entry grid and not booked.
    bool hasUnbookedRows() const;
    void clearEntryGrid(bool ask = true); // 清空
    void bookEntries();                   // 录入
    void runQuery();                      // 查询
    void exportQuery();                   // 导出到Excel…
    void deleteListed();                  // 删除
    // Empties the entry grid, its rows timed one second apart from the moment.
    void clearEntries(const QDateTime& from);

private:
    void writeHeaders();
    void setButtonsByRights();
    QString rowTime(int row) const;
    QList<PieceRateLine> entryLines() const;
    void entryKeyPress(QChar& key) override;
    void entryEnter(int column, int row);
    void entryTextChanged(int column, int row);
    void showQuery(const PieceRateQuery& conditions);

    OrderDataModule& data_;
    std::unique_ptr<PieceRateStore> store_;
    // The conditions of the listing the result grid shows: what 删除 deletes.
    std::optional<PieceRateQuery> shown_;
    QCheckBox* fillOnwardCheck_ = nullptr;
    QAbstractButton* bookButton_ = nullptr;
    QAbstractButton* clearButton_ = nullptr;
    QLineEdit* workerEdit_ = nullptr;
    QCheckBox* mergeByWorkerCheck_ = nullptr;
    QAbstractButton* queryButton_ = nullptr;
    QAbstractButton* exportButton_ = nullptr;
    QAbstractButton* deleteButton_ = nullptr;
};

} // namespace ordermgr

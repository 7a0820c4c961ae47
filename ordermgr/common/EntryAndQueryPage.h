// The entry-and-query page skeleton the order tabs share.
#pragma once

#include <QBoxLayout>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QDateEdit;
class QGroupBox;

namespace grid {
class DataGrid;
class StringGrid;
} // namespace grid

namespace ordermgr {

// A tab page of two parts: an entry part whose grid rows are typed and then booked, and a query
// part that lists the records of a period in a result grid. The pages build their own controls
// into the parts; the grids, the period and the commands both parts share are made here.
class EntryAndQueryPage : public QWidget {
public:
    // Another user logged in: the rows typed and not booked and the records listed were the
    // previous user's, and go.
    virtual void forgetUser();

    // The entry grid: a fixed title row and a fixed number column; typing goes to the cells from
    // firstTypedColumn on, below the title row.
    struct EntryGridShape {
        const char* objectName;
        int columns;
        int rows;
        int firstTypedColumn;
    };

protected:
    // The parts side by side (LeftToRight) or one above the other (TopToBottom).
    EntryAndQueryPage(const char* objectName, QBoxLayout::Direction parts, QWidget* parent);

    // A titled part of the page taking that share of its room; its controls go into its layout.
    QGroupBox* addPart(const QString& title, int stretch);
    static QVBoxLayout* partLayout(QGroupBox* part);

    // The entry grid in the part; its key presses go to entryKeyPress.
    grid::StringGrid* addEntryGrid(QGroupBox* part, const EntryGridShape& shape);
    // Every row below the title numbered and its typed cells emptied.
    void clearEntryRows();
    // A numbered row added at the foot of the entry grid; its index.
    int addEntryRow();
    // The two dates of the query's period in a row of their own with their labels, ready for more.
    QHBoxLayout* addPeriod(QGroupBox* part, const char* startName, const QString& startLabel,
                           const char* endName, const QString& endLabel);
    // The result grid at the foot of the part, rows chosen several at a time.
    grid::DataGrid* addResultGrid(QGroupBox* part, const char* objectName);

    static QAbstractButton* makeButton(QWidget* parent, const char* objectName, const QString& caption);

    virtual void entryKeyPress(QChar& key) = 0;

    // The title row of the entry grid, a text per column.
    void writeEntryTitles(const QStringList& titles);
    // The question before the entry grid is emptied by hand.
    bool askToClearEntries();
    // The period from the days before today to today.
    void showLastDays(int days);
    // The result grid written to a file the user chooses; "无数据" when it holds no rows. The path
    // of the file written, empty when none was.
    QString exportResults();

    grid::StringGrid* entryGrid = nullptr;
    QDateEdit* periodStart = nullptr;
    QDateEdit* periodEnd = nullptr;
    grid::DataGrid* resultGrid = nullptr;

private:
    EntryGridShape entryShape_{};
};

} // namespace ordermgr

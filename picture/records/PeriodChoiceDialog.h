// 选择时间 (the period dialog of the receipt and issue lists).
#pragma once

#include <QDialog>
#include <QStringList>

#include "records/PeriodReports.h"

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace db {
class Transaction;
}

namespace picture {

// The window "选择时间": the period and the buttons of the receipt and issue lists, each written
// as rir.htm and opened.
class PeriodChoiceDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Receipts, Issues };

    // The lists run in the transaction; the buttons of the other kind are disabled.
    PeriodChoiceDialog(db::Transaction& transaction, Kind kind, const QDate& today,
                       QWidget* parent = nullptr);

    // Makes the list, writes and opens rir.htm and closes the window; an end before the start is
    // refused with a message (the class summaries close the window even then).
    void makeList(periodreports::List list);
    // The popup's items are enabled as the first document button of their kind.
    void PopupMenu1Popup();

    QString ReportPartCode;
    QString ReportParty;
    QStringList ReportLines;

    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit* Edit1;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button11, *Button12, *Button13;
    QMenu* PopupMenu1;
    QAction *N1, *N4, *N6, *N8;
    QList<QAction*> ReceiptItems, IssueItems;

private:
    db::Transaction& transaction_;
};

} // namespace picture

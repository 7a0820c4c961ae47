/*
 * A modal message window for one order and process: a grid of stored messages, the chosen one's
 * full text below, and an input for a new message. open sets caption, order, process and product
 * and runs the dialog. Each show writes the headers and reloads from the store. Adding stores the
 * text, appends its row here and hands the message to the messages tab.
 */
#include "prodmsg/ProductionMessageDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "WaitCursor.h"
#include "common/OwnedWindows.h"
#include "common/PageHost.h"
#include "prodmsg/ProductionMessagesPage.h"

namespace ordermgr {

// The dialog is looked up or made through ownedWindow by the object name TForm6, under the host
// window.
ProductionMessageDialog& ProductionMessageDialog::of(PageHost& main) {
    return ownedWindow<ProductionMessageDialog>(main.hostWindow(), QStringLiteral("TForm6"), main,
                                                &main.hostWindow());
}

// The setters run before exec, so the load that the show starts uses this order, process and
// product.
void ProductionMessageDialog::open(PageHost& main, const QString& caption, const QString& order,
                                   const QString& process, const QString& product) {
    ProductionMessageDialog& form = of(main);
    form.setWindowTitle(caption);
    form.SetOrderId(order);
    form.SetProcessName(process);
    form.SetProductId(product);
    form.exec();
}

ProductionMessageDialog::ProductionMessageDialog(PageHost& main, QWidget* parent)
    : QDialog(parent), main_(main), data_(main.data()), store_(main.data()) {
    setObjectName("TForm6");
    setWindowTitle(QStringLiteral("消息管理器"));
    setModal(true);
    resize(640, 460);
    auto* layout = new QVBoxLayout(this);

    // Row 0 is the fixed header and the grid starts with one empty data row, so an empty list
    // still shows a blank line. Column 4 holds the full message text.
    StringGrid1 = new grid::StringGrid(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setColumnCount(Columns);
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedColumns(0);
    StringGrid1->setRowSelect(true);
    StringGrid1->setColumnWidth(0, 130);
    StringGrid1->setColumnWidth(1, 90);
    StringGrid1->setColumnWidth(2, 90);
    StringGrid1->setColumnWidth(3, 60);
    StringGrid1->setColumnWidth(4, 240);
    // Selecting the header row clears Memo1; any other row shows its message text.
    connect(StringGrid1, &grid::StringGrid::cellSelected, this,
            [this](int, int row) { Memo1->setPlainText(row >= 1 ? StringGrid1->cell(4, row) : QString()); });
    layout->addWidget(StringGrid1, 1);

    layout->addWidget(new QLabel(QStringLiteral("消息内容：(最多128英文字，约64个中文字)"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    layout->addWidget(Memo1);

    layout->addWidget(new QLabel(QStringLiteral("添加内容：(最多128英文字，约64个中文字)"), this));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->setMaximumHeight(60);
    // Every edit is checked, so pasted text cannot stay over the byte limit.
    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { limitInput(); });
    layout->addWidget(Memo2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName("SpeedButton2");
    add->setAutoDefault(false);
    SpeedButton2 = add;
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName("Button1");
    refresh->setAutoDefault(false);
    Button1 = refresh;
    connect(Button1, &QAbstractButton::clicked, this, [this] { Button1Click(); });
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
}

ProductionMessageDialog::~ProductionMessageDialog() = default;

void ProductionMessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void ProductionMessageDialog::limitInput() {
    // The input holds at most 128 GBK bytes; what a paste brings beyond is cut.
    const QString text = Memo2->toPlainText();
    if (ProductionMessageStore::fits(text))
        return;
    // textChanged is blocked while the text is replaced; otherwise setPlainText would call
    // limitInput again.
    const QSignalBlocker blocker(Memo2);
    Memo2->setPlainText(gbk::limit(text, ProductionMessageStore::MaxTextBytes));
    // The cut text is put back with the cursor at its end, where typing continues.
    Memo2->moveCursor(QTextCursor::End);
}

// Runs on every show, so reopening the dialog reloads the list.
void ProductionMessageDialog::FormShow() {
    const QStringList headers{QStringLiteral("时间"), QStringLiteral("订单号"), QStringLiteral("产品编号"),
                              QStringLiteral("发送人"), QStringLiteral("消息")};
    for (int column = 0; column < Columns; ++column)
        StringGrid1->setCell(column, 0, headers.at(column));
    LoadMessages();
}

// filled_ counts data rows, and the grid grows only when the next row would not fit. With 2 rows
// and filled_ 0, the first message fills row 1. The second raises the row count to 3 and fills row
// 2.
void ProductionMessageDialog::appendRow(const ManagerRow& row) {
    if (filled_ + 1 >= StringGrid1->rowCount())
        StringGrid1->setRowCount(filled_ + 2);
    ++filled_;
    const QStringList cells{row.time.toString(ProductionMessageStore::TimeFormat), row.order, row.product,
                            row.sender, row.shown};
    for (int column = 0; column < Columns; ++column)
        StringGrid1->setCell(column, filled_, cells.at(column));
}

// The grid shrinks back to the header plus one blank row before reading, so a failed read leaves
// an empty list behind the error box.
void ProductionMessageDialog::LoadMessages() {
    ui::WaitCursor hourglass;
    StringGrid1->setRowCount(2);
    for (int column = 0; column < Columns; ++column)
        StringGrid1->setCell(column, 1, QString());
    filled_ = 0;
    QList<ManagerRow> rows;
    try {
        rows = store_.managerRows(order_, process_);
    } catch (const db::Error& failure) {
        ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
        return;
    }
    for (const ManagerRow& row : rows)
        appendRow(row);
}

// Memo1 is cleared because the reload drops the row whose text it showed.
void ProductionMessageDialog::Button1Click() {
    Memo1->clear();
    LoadMessages();
}

// Text over the byte limit is refused with a warning and kept for editing; empty text does
// nothing.
void ProductionMessageDialog::SpeedButton2Click() {
    const QString text = Memo2->toPlainText();
    if (!ProductionMessageStore::fits(text)) {
        ui::warning(ProductionMessageStore::TooLongText, QStringLiteral("错误"), this);
        return;
    }
    if (text.isEmpty())
        return;
    ProductionMessage message;
    {
        ui::WaitCursor hourglass;
        try {
            // The store returns the message as stored, with its time and sender, and the new row
            // shows exactly that.
            message = store_.add(order_, process_, product_, text);
        } catch (const db::Error& failure) {
            ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
            return;
        }
    }
    appendRow(ManagerRow{message.time, message.order, message.product, message.sender, message.text});
    // The messages tab tells the other copies, also when it has not been shown yet.
    main_.buildPage(PageHost::ProductionMessagesPage);
    if (ProductionMessagesPage* page = ProductionMessagesPage::of(main_))
        page->messageAdded(message);
    // Memo2 is cleared only after the message was stored; a failure keeps the typed text.
    Memo2->clear();
}

} // namespace ordermgr

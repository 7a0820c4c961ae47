/*
 * Shows the production messages of one order, or of one process of it, in a five-column grid, and
 * adds new ones through ProductionMessageStore. open() sets the order, process and product before
 * exec(). Every show runs prepareToShow(), which writes the headers and has LoadMessages() refill
 * the grid from managerRows(), so those values must be set before showing. A new message is
 * checked with refusalOf(), stored, appended as a row and handed to the messages tab. The grid
 * keeps its header row and, while no message is loaded, one blank row, and filled_ counts the
 * message rows below the header.
 */
#include "ordermgr/prodmsg/ProductionMessageDialog.h"
#include "ordermgr/common/TabPage.h"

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
#include "StringGrid.h"
#include "WaitCursor.h"
#include "ordermgr/common/OwnedWindows.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/prodmsg/ProductionMessagesPage.h"

namespace ordermgr {

// Passes the object name TForm6, the same name the constructor sets, with the host window as
// parent and as the PageHost the dialog is built from.
ProductionMessageDialog& ProductionMessageDialog::of(PageHost& main) {
    return ownedWindow<ProductionMessageDialog>(main.hostWindow(), QStringLiteral("TForm6"), main,
                                                &main.hostWindow());
}

void ProductionMessageDialog::open(PageHost& main, const QString& caption, const QString& order,
                                   const QString& process, const QString& product) {
    // The setters must run before exec(), because showing the dialog triggers the reload that
    // reads order_ and process_.
    ProductionMessageDialog& form = of(main);
    form.setWindowTitle(caption);
    form.SetOrderId(order);
    form.SetProcessName(process);
    form.SetProductId(product);
    form.exec();
}

// The store works on the data module's IBDatabase3ord attachment, and data_ later supplies the
// current user id as the sender of added messages.
ProductionMessageDialog::ProductionMessageDialog(PageHost& main, QWidget* parent)
    : QDialog(parent), main_(main), data_(main.data()), store_(main.data().IBDatabase3ord) {
    setObjectName("TForm6");
    setWindowTitle(QStringLiteral("消息管理器"));
    setModal(true);
    resize(640, 460);
    auto* layout = new QVBoxLayout(this);

    messageGrid_ = new grid::StringGrid(this);
    messageGrid_->setObjectName("StringGrid1");
    messageGrid_->setColumnCount(Columns);
    // One header row plus one blank body row; appendRow() grows the count as messages arrive.
    messageGrid_->setRowCount(2);
    messageGrid_->setFixedRows(1);
    messageGrid_->setFixedColumns(0);
    messageGrid_->setRowSelect(true);
    messageGrid_->setColumnWidth(0, 130);
    messageGrid_->setColumnWidth(1, 90);
    messageGrid_->setColumnWidth(2, 90);
    messageGrid_->setColumnWidth(3, 60);
    messageGrid_->setColumnWidth(4, 240);
    // Row 0 is the header, so selecting it clears the view; column 4 holds the shown message text.
    connect(messageGrid_, &grid::StringGrid::cellSelected, this, [this](int, int row) {
        messageView_->setPlainText(row >= 1 ? messageGrid_->cell(4, row) : QString());
    });
    layout->addWidget(messageGrid_, 1);

    layout->addWidget(new QLabel(QStringLiteral("消息内容：(最多128英文字，约64个中文字)"), this));
    messageView_ = new QPlainTextEdit(this);
    messageView_->setObjectName("Memo1");
    messageView_->setReadOnly(true);
    messageView_->setMaximumHeight(60);
    layout->addWidget(messageView_);

    layout->addWidget(new QLabel(QStringLiteral("添加内容：(最多128英文字，约64个中文字)"), this));
    newMessageEdit_ = new QPlainTextEdit(this);
    newMessageEdit_->setObjectName("Memo2");
    newMessageEdit_->setMaximumHeight(60);
    connect(newMessageEdit_, &QPlainTextEdit::textChanged, this, [this] { limitInput(); });
    layout->addWidget(newMessageEdit_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName("SpeedButton2");
    add->setAutoDefault(false);
    addButton_ = add;
    connect(addButton_, &QAbstractButton::clicked, this, [this] { addMessage(); });
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName("Button1");
    refresh->setAutoDefault(false);
    refreshButton_ = refresh;
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { reload(); });
    buttons->addWidget(addButton_);
    buttons->addWidget(refreshButton_);
    layout->addLayout(buttons);
}

ProductionMessageDialog::~ProductionMessageDialog() = default;

void ProductionMessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    prepareToShow();
}

void ProductionMessageDialog::limitInput() {
    // The input holds what the message column does in GBK bytes; what a paste brings beyond is cut.
    const QString text = newMessageEdit_->toPlainText();
    if (ProductionMessageStore::fits(text))
        return;
    // Blocks textChanged so the shortened setPlainText() does not call limitInput() again. The
    // cursor is then moved to the end, because setting the text moves it to the start.
    const QSignalBlocker blocker(newMessageEdit_);
    newMessageEdit_->setPlainText(gbk::limit(text, ProductionMessageStore::maxTextBytes()));
    newMessageEdit_->moveCursor(QTextCursor::End);
}

void ProductionMessageDialog::prepareToShow() {
    const QStringList headers{QStringLiteral("时间"), QStringLiteral("订单号"), QStringLiteral("产品编号"),
                              QStringLiteral("发送人"), QStringLiteral("消息")};
    for (int column = 0; column < Columns; ++column)
        messageGrid_->setCell(column, 0, headers.at(column));
    LoadMessages();
}

void ProductionMessageDialog::appendRow(const ManagerRow& row) {
    // Stays one row ahead of need. With the initial two rows and filled_ at 0, row 1 is written in
    // place. At filled_ 1 the count becomes 3 and row 2 is written, so the row count equals the
    // header plus filled_.
    if (filled_ + 1 >= messageGrid_->rowCount())
        messageGrid_->setRowCount(filled_ + 2);
    ++filled_;
    const QStringList cells{row.time.toString(ProductionMessageStore::TimeFormat), row.order, row.product,
                            row.sender, row.shown};
    for (int column = 0; column < Columns; ++column)
        messageGrid_->setCell(column, filled_, cells.at(column));
}

void ProductionMessageDialog::LoadMessages() {
    ui::WaitCursor hourglass;
    // Resets to the header and one blank row before reading, so a failed read leaves an empty grid
    // instead of the previous order's messages.
    messageGrid_->setRowCount(2);
    for (int column = 0; column < Columns; ++column)
        messageGrid_->setCell(column, 1, QString());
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

void ProductionMessageDialog::reload() {
    // Clears the shown text, since after the reload the selected row may no longer hold the
    // message it came from.
    messageView_->clear();
    LoadMessages();
}

void ProductionMessageDialog::addMessage() {
    const QString text = newMessageEdit_->toPlainText();
    // The refusal check runs before the empty test, and an empty text is dropped with no message.
    // Only db::Error is caught, because store_.add() repeats the field check that refusalOf() has
    // already passed.
    if (const std::optional<QString> refusal = ProductionMessageStore::refusalOf(text)) {
        ui::warning(*refusal, QStringLiteral("错误"), this);
        return;
    }
    if (text.isEmpty())
        return;
    ProductionMessage message;
    {
        ui::WaitCursor hourglass;
        try {
            message = store_.add(order_, process_, product_, text, data_.CurrentUserId());
        } catch (const db::Error& failure) {
            ui::error(errortext::databaseFailure(failure), QStringLiteral("错误"), this);
            return;
        }
    }
    // The new row shows the plain text, as the selected process's own rows do, not the prefixed
    // form used for marker or whole-order rows.
    appendRow(ManagerRow{message.time, message.order, message.product, message.sender, message.text});
    // The messages tab tells the other copies, also when it has not been shown yet.
    main_.buildPage(PageHost::ProductionMessagesPage);
    if (ProductionMessagesPage* page = tabPageOf<ProductionMessagesPage>(main_))
        page->messageAdded(message);
    // Cleared only after a successful store, so a refused or failed text stays in the box for
    // another try.
    newMessageEdit_->clear();
}

} // namespace ordermgr

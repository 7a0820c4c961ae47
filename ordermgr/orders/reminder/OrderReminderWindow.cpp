/*
 * A top-level window with a text area and a refresh button, which fills the text with the reminder
 * lines for IBTransaction3, one per line. The most recently built window is recorded in a
 * file-level pointer, which instance() returns. The destructor clears that pointer only while it
 * still names the window being destroyed.
 */
#include "reminder/OrderReminderWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "OrderDataModule.h"
#include "orderview/OrderReminder.h"

namespace ordermgr {

namespace {
// Overwritten by each constructor, so a second window replaces the first. It is null before any
// window exists and after the recorded one is destroyed.
OrderReminderWindow* running = nullptr;
}

OrderReminderWindow::OrderReminderWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Tddtx_Form"));
    setWindowTitle(QStringLiteral("订单提醒"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button1 = new QPushButton(QStringLiteral("刷新"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &OrderReminderWindow::Button1Click);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(520, 360);
    running = this;
}

OrderReminderWindow::~OrderReminderWindow() {
    // This check keeps the destruction of an older window from clearing the pointer to a newer
    // one.
    if (running == this)
        running = nullptr;
}

OrderReminderWindow* OrderReminderWindow::instance() {
    return running;
}

void OrderReminderWindow::Button1Click() {
    Memo1->clear();
    // When data_ is null, the memo is left empty after the clear.
    if (data_)
        Memo1->setPlainText(OrderReminderLines(data_->IBTransaction3).join('\n'));
}

} // namespace ordermgr

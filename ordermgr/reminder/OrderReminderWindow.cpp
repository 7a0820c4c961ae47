/*
 * Provides the order reminder window: a plain text pane filled by OrderReminderLines from the data
 * module's transaction, with buttons to refresh and to close. The file-level pointer running holds
 * the most recently constructed window and is cleared when that window is destroyed; instance()
 * returns it. Every show refreshes the text.
 */
#include "ordermgr/reminder/OrderReminderWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/orderview/OrderReminder.h"

namespace ordermgr {

namespace {
// There is only one pointer: a second window takes it over, and the first window's destructor then
// leaves it alone.
OrderReminderWindow* running = nullptr;
}

OrderReminderWindow::OrderReminderWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Tddtx_Form"));
    setWindowTitle(QStringLiteral("订单提醒"));
    auto* layout = new QVBoxLayout(this);
    ordersText_ = new QPlainTextEdit(this);
    ordersText_->setObjectName(QStringLiteral("Memo1"));
    refreshButton_ = new QPushButton(QStringLiteral("刷新"), this);
    refreshButton_->setObjectName(QStringLiteral("Button1"));
    connect(refreshButton_, &QPushButton::clicked, this, &OrderReminderWindow::refresh);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("Button2"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(closeButton);
    layout->addWidget(ordersText_, 1);
    layout->addLayout(buttons);
    resize(520, 360);
    running = this;
}

OrderReminderWindow::~OrderReminderWindow() {
    if (running == this)
        running = nullptr;
}

OrderReminderWindow* OrderReminderWindow::instance() {
    return running;
}

void OrderReminderWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void OrderReminderWindow::refresh() {
    ordersText_->clear();
    // When data_ is null the pane is only cleared. Otherwise the lines are joined with newlines.
    if (data_)
        ordersText_->setPlainText(OrderReminderLines(data_->IBTransaction3).join('\n'));
}

} // namespace ordermgr

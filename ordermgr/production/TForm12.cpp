/*
 * Builds the messenger window: two read-only panes for public and private texts, an online list
 * view over an OnlineList model, and a label naming whom the user talks to. The window owns the
 * OnlineList and a MessengerBus made from the host, sender and authenticator, and passes itself as
 * the MessengerView through which the bus shows texts. The view's current row and OnlineList's
 * selection are kept in step both ways, and each selection change updates the label.
 */
#include "TForm12.h"

#include "MessengerBus.h"
#include "OnlineList.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ordermgr {

TForm12::TForm12(BusHost& host, BusSender& sender, AdminAuthenticator& authenticator, QWidget* parent)
    : QWidget(parent, Qt::Window), online_(std::make_unique<OnlineList>()) {
    setWindowTitle(QStringLiteral("通讯"));
    bus_ = std::make_unique<MessengerBus>(host, *this, *online_, sender, authenticator);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setToolTip(QStringLiteral("公共会议消息显示"));
    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setReadOnly(true);
    RichEdit2->setToolTip(QStringLiteral("部门和私人消息显示"));
    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("在线员工"));
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is owned by online_, not by the view.
    ListBox1->setModel(online_.get());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* panes = new QVBoxLayout;
    panes->addWidget(RichEdit1, 1);
    panes->addWidget(RichEdit2, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(panes, 3);
    top->addWidget(ListBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Label1);

    // The row is forwarded only when it differs from the model's selection. This breaks the loop
    // in which select emits selectedChanged, which sets the view's current index again.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != online_->selected())
                    online_->select(current.row());
            });
    connect(online_.get(), &OnlineList::selectedChanged, this, &TForm12::onlineSelectionChanged);
    bus_->attach(this);
}

TForm12::~TForm12() = default;

void TForm12::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On each show with nothing selected, row 0 is selected. The label is written after select(0),
    // so its text stands even if the selection signal already set one.
    if (online_->selected() < 0) {
        online_->select(0);
        Label1->setText(QStringLiteral("对所有人说"));
    }
}

void TForm12::onlineSelectionChanged(int index) {
    // A negative index leaves the view and the label as they are.
    if (index < 0)
        return;
    ListBox1->setCurrentIndex(online_->index(index));
    Label1->setText(QStringLiteral("对") + online_->OnlineEntryName(index) + QStringLiteral("说："));
}

namespace {

// Bus texts come from other workstations: they are shown as text, never read as markup.
void appendLine(QTextEdit* pane, const QString& text) {
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is started only in a non-empty document, so the first line has no blank line
    // above it.
    if (!pane->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    // Putting the cursor on the pane and making it visible scrolls to the newest line.
    pane->setTextCursor(cursor);
    pane->ensureCursorVisible();
}

} // namespace

void TForm12::ShowPublicMessage(const QString& text) {
    appendLine(RichEdit1, text);
}

void TForm12::ShowPrivateMessage(const QString& text) {
    appendLine(RichEdit2, text);
}

} // namespace ordermgr

/*
 * Shows the users tab. UsersSheet holds the users, the rights grid and the commands, and this
 * widget copies the sheet's grid into StringGrid13 and its names into ListBox3 after each change.
 * Picking a user asks the sheet for that user's rights. Grid clicks go to the sheet's grid, and
 * the add, delete, password and rights buttons pass the typed name and passwords to the sheet,
 * reacting only to its Outcome. Typing in the name and password boxes enables the add and password
 * buttons, and a grid change enables the rights button. Bus notices either add one user to the
 * list or reload the whole page.
 */
#include "users/UsersPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "BusCodes.h"
#include "BusDispatcher.h"
#include "CellLook.h"
#include "OrderDataModule.h"
#include "StringGrid.h"
#include "common/PageHost.h"
#include "common/TabPage.h"
#include "users/UsersSheet.h"

namespace ordermgr {

namespace {

// The module number the three bus receivers are registered under.
constexpr int UsersModuleNumber = 7;

QLineEdit* passwordBox(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    return edit;
}

} // namespace

UsersPage* UsersPage::install(PageHost& form) {
    return installTabPage(form, PageHost::UsersPage, &UsersPage::TabSheet7Show);
}

UsersPage* UsersPage::of(const PageHost& form) {
    return tabPageOf<UsersPage>(form, PageHost::UsersPage);
}

// Typing never edits the grid: rights change only through clicks passed to the sheet. Its rows are
// the title row plus ModuleRows.
UsersPage::UsersPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), sheet_(std::make_unique<UsersSheet>(data)) {
    setObjectName("UsersPage");
    auto* layout = new QHBoxLayout(this);

    StringGrid13 = new grid::StringGrid(this);
    StringGrid13->setObjectName("StringGrid13");
    StringGrid13->setColumnCount(RightsGrid::Columns);
    StringGrid13->setRowCount(RightsGrid::ModuleRows + 1);
    StringGrid13->setFixedRows(1);
    StringGrid13->setFixedColumns(1);
    StringGrid13->setEditRule([](int, int) { return false; });
    StringGrid13->setGridHint(QStringLiteral("按住SHIFT键同时点击鼠标左键可以多选。"));
    // Only left clicks are forwarded, with Shift passed on for the multi-select the grid hint
    // describes.
    connect(StringGrid13, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                if (button == Qt::LeftButton)
                    StringGrid13MouseDown(column, row, modifiers);
            });
    // Entering or leaving the grid resets the grid's anchor, so a Shift-click after coming back
    // starts afresh.
    connect(StringGrid13, &grid::StringGrid::entered, this, [this] { sheet_->grid().resetAnchor(); });
    connect(StringGrid13, &grid::StringGrid::left, this, [this] { sheet_->grid().resetAnchor(); });
    layout->addWidget(StringGrid13, 1);

    auto* side = new QGridLayout;
    ListBox3 = new QListWidget(this);
    ListBox3->setObjectName("ListBox3");
    connect(ListBox3, &QListWidget::itemClicked, this, [this] { ListBox3Click(); });
    side->addWidget(ListBox3, 0, 0, 1, 2);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = passwordBox("Edit2", this);
    Edit3 = passwordBox("Edit3", this);
    side->addWidget(new QLabel(QStringLiteral("用户名："), this), 1, 0);
    side->addWidget(Edit1, 1, 1);
    side->addWidget(new QLabel(QStringLiteral("密码："), this), 2, 0);
    side->addWidget(Edit2, 2, 1);
    side->addWidget(new QLabel(QStringLiteral("重复密码："), this), 3, 0);
    side->addWidget(Edit3, 3, 1);
    // Name and first password together enable "添加用户", and the repeated password alone enables
    // "更改密码↑".
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });

    const auto button = [this, side](const char* name, const QString& caption, void (UsersPage::*handler)(),
                                     int row, int column) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        side->addWidget(button, row, column);
        return button;
    };
    Button3 = button("Button3", QStringLiteral("添加用户"), &UsersPage::Button3Click, 4, 0);
    Button4 = button("Button4", QStringLiteral("删除用户"), &UsersPage::Button4Click, 4, 1);
    Button5 = button("Button5", QStringLiteral("更改密码↑"), &UsersPage::Button5Click, 5, 0);
    Button11 = button("Button11", QStringLiteral("更改权限→"), &UsersPage::Button11Click, 5, 1);
    // These three buttons stay disabled until typing or a grid click enables them.
    Button3->setEnabled(false);
    Button5->setEnabled(false);
    Button11->setEnabled(false);
    layout->addLayout(side);
}

UsersPage::~UsersPage() = default;

// A new user elsewhere is passed to the sheet and only the list is redrawn. A changed or deleted
// user reloads the sheet, grid and list.
void UsersPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sheet_->setSender(&sender);
    dispatcher.registerReceiver(BUS_USER_ADDED, UsersModuleNumber, [this](const BusEvent& event) {
        sheet_->userAdded(event.payload);
        showUsers();
    });
    const BusReceiver reload = [this](const BusEvent&) { TabSheet7Show(); };
    dispatcher.registerReceiver(BUS_USER_CHANGED, UsersModuleNumber, reload);
    dispatcher.registerReceiver(BUS_USER_DELETED, UsersModuleNumber, reload);
}

void UsersPage::TabSheet7Show() {
    sheet_->load();
    showCells();
    showUsers();
}

// The sheet's row count can differ from the one set in the constructor, so it is applied first.
// The cell at column 0 of row ModuleRows is drawn red.
void UsersPage::showCells() {
    const RightsGrid& grid = sheet_->grid();
    StringGrid13->setRowCount(grid.rowCount());
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < RightsGrid::Columns; ++column)
            StringGrid13->setCell(column, row, grid.cell(column, row));
    StringGrid13->setCellLook(0, RightsGrid::ModuleRows, grid::CellLook{Qt::red});
}

// The selection is kept by name across the refill. A name that is gone leaves nothing selected.
void UsersPage::showUsers() {
    const QString selected = selectedUser();
    ListBox3->clear();
    ListBox3->addItems(sheet_->users());
    const QList<QListWidgetItem*> found = ListBox3->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !found.isEmpty())
        ListBox3->setCurrentItem(found.first());
}

// Empty when there is no current item, or when the current item is not selected.
QString UsersPage::selectedUser() const {
    const QListWidgetItem* item = ListBox3->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void UsersPage::clearPasswords() {
    Edit2->clear();
    Edit3->clear();
}

// Clearing the passwords disables both the add and password buttons through the text-change
// handlers. "更改权限→" stays off until the new user's grid is clicked.
void UsersPage::ListBox3Click() {
    Button11->setEnabled(false);
    clearPasswords();
    const QString user = selectedUser();
    Edit1->setText(user);
    sheet_->chooseUser(user);
    showCells();
}

// When the sheet's grid reports no change, nothing is redrawn and the rights button keeps its
// state.
void UsersPage::StringGrid13MouseDown(int column, int row, Qt::KeyboardModifiers modifiers) {
    if (!sheet_->grid().click(column, row, modifiers & Qt::ShiftModifier))
        return;
    showCells();
    Button11->setEnabled(true);
}

void UsersPage::Edit1Change() {
    Button3->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty());
}

void UsersPage::Edit3Change() {
    Button5->setEnabled(!Edit3->text().isEmpty());
}

// A mismatch empties both passwords and puts the cursor back in the first one. Success refreshes
// the list. Every outcome named here disables "更改权限→", but a mismatch does not.
void UsersPage::Button3Click() {
    using O = UsersSheet::Outcome;
    const O outcome = sheet_->addUser(Edit1->text(), Edit2->text(), Edit3->text());
    if (outcome == O::Mismatch) {
        clearPasswords();
        Edit2->setFocus();
    }
    if (outcome == O::Done) {
        showUsers();
        clearPasswords();
    }
    if (outcome == O::NoRight || outcome == O::NoName || outcome == O::Done || outcome == O::Failed)
        Button11->setEnabled(false);
}

// The list is refreshed only when the sheet reports Done.
void UsersPage::Button4Click() {
    if (sheet_->deleteUser(selectedUser()) == UsersSheet::Outcome::Done)
        showUsers();
}

// Passes both the selected user and the name in the box, and the sheet decides what to do with
// them.
void UsersPage::Button11Click() {
    sheet_->changeRights(selectedUser(), Edit1->text());
}

// Like adding, but only a mismatch or success changes the boxes.
void UsersPage::Button5Click() {
    using O = UsersSheet::Outcome;
    const O outcome = sheet_->changePassword(Edit1->text(), Edit2->text(), Edit3->text());
    if (outcome == O::Mismatch) {
        clearPasswords();
        Edit2->setFocus();
    }
    if (outcome == O::Done)
        clearPasswords();
}

} // namespace ordermgr

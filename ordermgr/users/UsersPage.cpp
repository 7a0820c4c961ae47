#include "ordermgr/users/UsersPage.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CellLook.h"
#include "StringGrid.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusDispatcher.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/users/UsersSheet.h"

namespace ordermgr {

namespace {

// The module number the page's bus receivers are registered under.
constexpr int UsersModuleNumber = 7;

QLineEdit* passwordBox(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    return edit;
}

} // namespace

UsersPage::UsersPage(OrderDataModule& data, QWidget* parent)
    : QWidget(parent), sheet_(std::make_unique<UsersSheet>(data, prompts_)) {
    setObjectName("UsersPage");
    auto* layout = new QHBoxLayout(this);

    rightsGrid_ = new grid::StringGrid(this);
    rightsGrid_->setObjectName("StringGrid13");
    rightsGrid_->setColumnCount(RightsGrid::Columns);
    // Only the fixed modules at first; showCells sets the count again once the processes are read.
    rightsGrid_->setRowCount(RightsGrid::ModuleRows + 1);
    rightsGrid_->setFixedRows(1);
    rightsGrid_->setFixedColumns(1);
    // No cell is edited as text; ticks change only through mouse-down.
    rightsGrid_->setEditRule([](int, int) { return false; });
    rightsGrid_->setGridHint(QStringLiteral("按住SHIFT键同时点击鼠标左键可以多选。"));
    connect(rightsGrid_, &grid::StringGrid::mouseDown, this,
            [this](int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                if (button == Qt::LeftButton)
                    rightsMouseDown(column, row, modifiers);
            });
    // Entering or leaving the grid puts the anchor back at (1,1), so the first Shift click
    // afterwards spans from the first right of the first module.
    connect(rightsGrid_, &grid::StringGrid::entered, this, [this] { sheet_->grid().resetAnchor(); });
    connect(rightsGrid_, &grid::StringGrid::left, this, [this] { sheet_->grid().resetAnchor(); });
    layout->addWidget(rightsGrid_, 1);

    auto* side = new QGridLayout;
    userList_ = new QListWidget(this);
    userList_->setObjectName("ListBox3");
    connect(userList_, &QListWidget::itemClicked, this, [this] { userChosen(); });
    side->addWidget(userList_, 0, 0, 1, 2);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName("Edit1");
    passwordEdit_ = passwordBox("Edit2", this);
    repeatEdit_ = passwordBox("Edit3", this);
    side->addWidget(new QLabel(QStringLiteral("用户名："), this), 1, 0);
    side->addWidget(nameEdit_, 1, 1);
    side->addWidget(new QLabel(QStringLiteral("密码："), this), 2, 0);
    side->addWidget(passwordEdit_, 2, 1);
    side->addWidget(new QLabel(QStringLiteral("重复密码："), this), 3, 0);
    side->addWidget(repeatEdit_, 3, 1);
    connect(nameEdit_, &QLineEdit::textChanged, this, [this] { nameOrPasswordChanged(); });
    connect(passwordEdit_, &QLineEdit::textChanged, this, [this] { nameOrPasswordChanged(); });
    connect(repeatEdit_, &QLineEdit::textChanged, this, [this] { repeatedPasswordChanged(); });

    const auto button = [this, side](const char* name, const QString& caption, void (UsersPage::*handler)(),
                                     int row, int column) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        side->addWidget(button, row, column);
        return button;
    };
    addButton_ = button("Button3", QStringLiteral("添加用户"), &UsersPage::addUser, 4, 0);
    deleteButton_ = button("Button4", QStringLiteral("删除用户"), &UsersPage::deleteUser, 4, 1);
    passwordButton_ = button("Button5", QStringLiteral("更改密码↑"), &UsersPage::changePassword, 5, 0);
    rightsButton_ = button("Button11", QStringLiteral("更改权限→"), &UsersPage::changeRights, 5, 1);
    // Add, password and rights start disabled until typing or ticking enables them; delete stays
    // enabled and the sheet checks the name itself.
    addButton_->setEnabled(false);
    passwordButton_->setEnabled(false);
    rightsButton_->setEnabled(false);
    layout->addLayout(side);
}

UsersPage::~UsersPage() = default;

void UsersPage::attachBus(BusDispatcher& dispatcher, BusSender& sender) {
    sheet_->setSender(&sender);
    dispatcher.registerReceiver(BUS_USER_ADDED, UsersModuleNumber, [this](const BusEvent& event) {
        // The sheet skips names it already lists, so a notice for a user added here adds no
        // duplicate.
        sheet_->userAdded(event.payload);
        showUsers();
    });
    // Rights ticked and not yet saved stay: the save then meets the change made elsewhere.
    const BusReceiver reload = [this](const BusEvent&) {
        // The same receiver serves both the changed and the deleted notice.
        if (!rightsButton_->isEnabled())
            pageShown();
    };
    dispatcher.registerReceiver(BUS_USER_CHANGED, UsersModuleNumber, reload);
    dispatcher.registerReceiver(BUS_USER_DELETED, UsersModuleNumber, reload);
}

void UsersPage::pageShown() {
    // The user shown before the reload is kept, so a user who vanishes in it still clears the
    // boxes.
    const QString before = sheet_->shownUser();
    sheet_->reload();
    showCells();
    showUsers();
    // The list highlights the user whose rights the grid shows, or nobody.
    const QString shown = sheet_->shownUser();
    if (shown.isEmpty()) {
        // When nobody was shown or selected, the boxes are left alone, so a name and password
        // typed for a new user survive the reload.
        if (!before.isEmpty() || !selectedUser().isEmpty()) {
            userList_->setCurrentItem(nullptr);
            userList_->clearSelection();
            nameEdit_->clear();
            clearPasswords();
        }
    } else if (selectedUser() != shown) {
        const QList<QListWidgetItem*> found = userList_->findItems(shown, Qt::MatchExactly);
        if (!found.isEmpty())
            userList_->setCurrentItem(found.first());
    }
    // Ticks kept over the reload leave the rights button enabled.
    rightsButton_->setEnabled(sheet_->hasUnsavedTicks());
}

void UsersPage::showCells() {
    const RightsGrid& grid = sheet_->grid();
    // The header row, the fixed modules and the processes, as the sheet last laid them out.
    rightsGrid_->setRowCount(grid.rowCount());
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int column = 0; column < RightsGrid::Columns; ++column)
            rightsGrid_->setCell(column, row, grid.cell(column, row));
    // Row 10 is the last fixed module, "全部工序", drawn in red; the process rows follow it.
    rightsGrid_->setCellLook(0, RightsGrid::ModuleRows, grid::CellLook{Qt::red});
    // The module column as wide as its longest name (a process of nine characters among them).
    const QFontMetrics metrics(rightsGrid_->font());
    int widest = rightsGrid_->columnWidth(0);
    for (int row = 0; row < grid.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(grid.cell(0, row)) + 12);
    rightsGrid_->setColumnWidth(0, widest);
}

void UsersPage::showUsers() {
    const QString selected = selectedUser();
    // Clearing drops the selection; the old name is looked up by exact text and stays unselected
    // when the new list lacks it.
    userList_->clear();
    userList_->addItems(sheet_->users());
    const QList<QListWidgetItem*> found = userList_->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !found.isEmpty())
        userList_->setCurrentItem(found.first());
}

QString UsersPage::selectedUser() const {
    const QListWidgetItem* item = userList_->currentItem();
    // currentItem can stay set without being selected, so only a selected item counts as chosen.
    return item && item->isSelected() ? item->text() : QString();
}

void UsersPage::clearPasswords() {
    passwordEdit_->clear();
    repeatEdit_->clear();
}

void UsersPage::userChosen() {
    // Choosing a user drops unsaved ticks: the button goes off and the grid shows that user's
    // stored rights.
    rightsButton_->setEnabled(false);
    clearPasswords();
    const QString user = selectedUser();
    nameEdit_->setText(user);
    sheet_->chooseUser(user);
    showCells();
}

void UsersPage::rightsMouseDown(int column, int row, Qt::KeyboardModifiers modifiers) {
    // click returns false outside the right cells (header, module column, rows past the last), and
    // then nothing changes.
    if (!sheet_->grid().click(column, row, modifiers & Qt::ShiftModifier))
        return;
    // The sheet records the ticks as typing on the loaded user, so a reload keeps them.
    sheet_->rightsTicked();
    showCells();
    rightsButton_->setEnabled(true);
}

void UsersPage::nameOrPasswordChanged() {
    // The repeated password is not needed to enable adding; the sheet checks the match.
    addButton_->setEnabled(!nameEdit_->text().isEmpty() && !passwordEdit_->text().isEmpty());
}

void UsersPage::repeatedPasswordChanged() {
    // Depends only on the repeat box; the sheet checks the name and the match.
    passwordButton_->setEnabled(!repeatEdit_->text().isEmpty());
}

void UsersPage::addUser() {
    using O = UsersSheet::Outcome;
    const O outcome = sheet_->addUser(nameEdit_->text(), passwordEdit_->text(), repeatEdit_->text());
    // After a mismatch both password boxes are emptied and typing starts again in the first.
    if (outcome == O::Mismatch) {
        clearPasswords();
        passwordEdit_->setFocus();
    }
    if (outcome == O::Done) {
        showUsers();
        clearPasswords();
    }
    // A name added elsewhere meanwhile is listed now.
    if (outcome == O::Exists)
        showUsers();
    // After Exists, EmptyPassword or Mismatch the ticks still count as unsaved, so another try can
    // save them.
    if (outcome == O::NoRight || outcome == O::NoName || outcome == O::Done || outcome == O::Failed)
        rightsButton_->setEnabled(false);
}

void UsersPage::deleteUser() {
    using O = UsersSheet::Outcome;
    const QString named = nameEdit_->text();
    const O outcome = sheet_->deleteUser(named);
    // Only Done and Conflict change the list or the grid; on any other outcome the page stays as
    // it was.
    if (outcome != O::Done && outcome != O::Conflict)
        return;
    // The deleted user's name and rights do not stay on the page.
    showUsers();
    showCells();
    // After a conflict answered by reading again the user may still be listed, so the boxes are
    // cleared only when the name is gone.
    if (!sheet_->users().contains(named)) {
        nameEdit_->clear();
        clearPasswords();
        rightsButton_->setEnabled(false);
    }
}

void UsersPage::changeRights() {
    using O = UsersSheet::Outcome;
    // Both the chosen and the typed name go in, so the sheet can refuse when they differ.
    const O outcome = sheet_->changeRights(selectedUser(), nameEdit_->text());
    // Saved, refused or read again after a conflict: nothing ticked is unsaved any more, and the
    // bus may read the list again.
    if (outcome == O::Done || outcome == O::Conflict || outcome == O::Refused)
        rightsButton_->setEnabled(false);
    // The sheet has put the stored rights back into the grid, and the grid redraws them.
    if (outcome == O::Refused)
        showCells();
    if (outcome == O::Conflict) {
        // The user may have left the list, and the grid holds the rights read again or none.
        showUsers();
        showCells();
    }
}

void UsersPage::changePassword() {
    using O = UsersSheet::Outcome;
    const O outcome = sheet_->changePassword(nameEdit_->text(), passwordEdit_->text(), repeatEdit_->text());
    // Same handling of a mismatch as in addUser.
    if (outcome == O::Mismatch) {
        clearPasswords();
        passwordEdit_->setFocus();
    }
    // The name stays in its box, so a user whose password changed stays chosen.
    if (outcome == O::Done)
        clearPasswords();
}

} // namespace ordermgr

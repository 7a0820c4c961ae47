#include "login/UserAdministration.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ErrorHandler.h"
#include "app/NoticeBox.h"
#include "login/LoginService.h"

namespace picture {

using picture::RightsBoxes;

UserAdministration::UserAdministration(picture::LoginService& service, QListWidget* list, QWidget* parent)
    : QWidget(parent), ListBox1(list), service_(service) {
    setObjectName("UserAdministration");
    // The name fields and their buttons belong to the user management beside the list; the rights
    // boxes are a group of their own.
    auto* account = new QGroupBox(QStringLiteral("用户"), this);
    account->setObjectName("UserAccountGroup");
    Edit1 = new QLineEdit(account);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(account);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3 = new QLineEdit(account);
    Edit3->setObjectName("Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    BitBtn3 = new QPushButton(QStringLiteral("添加用户"), account);
    BitBtn4 = new QPushButton(QStringLiteral("删除用户"), account);
    BitBtn5 = new QPushButton(QStringLiteral("更改密码"), account);
    auto* accountLayout = new QFormLayout(account);
    accountLayout->addRow(QStringLiteral("用户名："), Edit1);
    accountLayout->addRow(QStringLiteral("密码："), Edit2);
    accountLayout->addRow(QStringLiteral("确认密码："), Edit3);
    auto* commands = new QHBoxLayout;
    commands->addWidget(BitBtn3);
    commands->addWidget(BitBtn4);
    commands->addWidget(BitBtn5);
    accountLayout->addRow(commands);

    auto* rights = new QGroupBox(QStringLiteral("权限分配"), this);
    rights->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(rights);
    int cell = 0;
    auto box = [&](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, rights);
        check->setObjectName(name);
        grid->addWidget(check, cell / 2, cell % 2);
        ++cell;
        return check;
    };
    CheckBox7 = box("CheckBox7", QStringLiteral("产品信息读"));
    CheckBox8 = box("CheckBox8", QStringLiteral("产品信息写"));
    CheckBox9 = box("CheckBox9", QStringLiteral("供应商信息读"));
    CheckBox10 = box("CheckBox10", QStringLiteral("供应商信息写"));
    CheckBox11 = box("CheckBox11", QStringLiteral("物料主档读"));
    CheckBox12 = box("CheckBox12", QStringLiteral("物料主档写"));
    CheckBox26 = box("CheckBox26", QStringLiteral("物料删除"));
    CheckBox27 = box("CheckBox27", QStringLiteral("物料锁定"));
    CheckBox23 = box("CheckBox23", QStringLiteral("仓库管理读"));
    CheckBox24 = box("CheckBox24", QStringLiteral("仓库管理写"));
    CheckBox19 = box("CheckBox19", QStringLiteral("辅助(组合权限)"));
    CheckBox25 = box("CheckBox25", QStringLiteral("产品成本读"));
    CheckBox20 = box("CheckBox20", QStringLiteral("系统设置"));
    SaveRightsButton = new QPushButton(QStringLiteral("保存权限"), rights);
    grid->addWidget(SaveRightsButton, cell / 2 + 1, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(account);
    layout->addWidget(rights);
    layout->addStretch();

    connect(ListBox1, &QListWidget::itemClicked, this,
            [this] { picture::ErrorHandler::guard([&] { ListBox1Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { BitBtn5Click(); }); });
    connect(SaveRightsButton, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([&] { quanxianbaocun(); }); });
}

void UserAdministration::notice(const QString& text) {
    if (!text.isEmpty())
        ShowNotice(text);
}

void UserAdministration::ListBox1Click() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    // The user of exactly the listed name, not the first whose name begins with it.
    if (service_.rightsOf(item->text())) {
        Edit1->setText(item->text());
        guanxianxianshi(item->text());
    }
}

void UserAdministration::guanxianxianshi(const QString& userName) {
    const std::optional<RightsBoxes> rights = service_.rightsOf(userName);
    if (!rights)
        return;
    shownUser_ = userName;
    setBoxes(*rights);
}

void UserAdministration::showUser(const QString& userName) {
    Edit1->setText(userName);
    guanxianxianshi(userName);
}

void UserAdministration::BitBtn3Click() {
    QStringList listed;
    for (int i = 0; i < ListBox1->count(); ++i)
        listed.append(ListBox1->item(i)->text());
    const picture::LoginCommandResult result =
        service_.addUser(Edit1->text(), Edit2->text(), Edit3->text(), boxes(), listed);
    if (result.clearName)
        Edit1->clear();
    if (result.done) {
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
    }
    notice(result.notice);
}

void UserAdministration::BitBtn4Click() {
    const QString name = Edit1->text();
    const picture::LoginCommandResult result = service_.deleteUser(name);
    if (result.done) {
        // The name typed is the one removed from the list, whichever is selected.
        for (QListWidgetItem* item : ListBox1->findItems(name, Qt::MatchExactly))
            delete item;
    }
    notice(result.notice);
}

void UserAdministration::BitBtn5Click() {
    notice(service_.setUserPassword(Edit1->text(), Edit2->text(), Edit3->text()).notice);
}

void UserAdministration::quanxianbaocun() {
    notice(service_.saveRights(shownUser_.isEmpty() ? Edit1->text() : shownUser_, boxes()).notice);
}

RightsBoxes UserAdministration::boxes() const {
    RightsBoxes b;
    b.bkan = CheckBox7->isChecked();
    b.bxie = CheckBox8->isChecked();
    b.cgkan = CheckBox9->isChecked();
    b.cgxie = CheckBox10->isChecked();
    b.pjkan = CheckBox11->isChecked();
    b.partsWrite = CheckBox12->isChecked();
    b.zkan = CheckBox19->isChecked();
    b.kxie = CheckBox20->isChecked();
    b.pckkan = CheckBox23->isChecked();
    b.pckxie = CheckBox24->isChecked();
    b.kkan = CheckBox25->isChecked();
    b.partsDelete = CheckBox26->isChecked();
    b.partsLock = CheckBox27->isChecked();
    return b;
}

void UserAdministration::setBoxes(const RightsBoxes& b) {
    CheckBox7->setChecked(b.bkan);
    CheckBox8->setChecked(b.bxie);
    CheckBox9->setChecked(b.cgkan);
    CheckBox10->setChecked(b.cgxie);
    CheckBox11->setChecked(b.pjkan);
    CheckBox12->setChecked(b.partsWrite);
    CheckBox19->setChecked(b.zkan);
    CheckBox20->setChecked(b.kxie);
    CheckBox23->setChecked(b.pckkan);
    CheckBox24->setChecked(b.pckxie);
    CheckBox25->setChecked(b.kkan);
    CheckBox26->setChecked(b.partsDelete);
    CheckBox27->setChecked(b.partsLock);
}

} // namespace picture

#include "login/LoginPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace picture {

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet1");
    ComboBox7 = new QComboBox(this);
    ComboBox7->setObjectName("ComboBox7");
    ComboBox7->setEditable(true);
    ComboBox7->setInsertPolicy(QComboBox::NoInsert);
    mimaEdit1 = new QLineEdit(this);
    mimaEdit1->setObjectName("mimaEdit1");
    mimaEdit1->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("登陆"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName("BitBtn2");
    Button1 = new QPushButton(QStringLiteral("重新登陆"), this);
    Button1->setObjectName("Button1");
    Button1->hide();
    Button2 = new QPushButton(QStringLiteral("更改密码"), this);
    Button2->setObjectName("Button2");
    Button2->hide();
    Button3 = new QPushButton(QStringLiteral("取消"), this);
    Button3->setObjectName("Button3");
    Button3->hide();
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName("Edit4");
    Edit4->setEchoMode(QLineEdit::Password);
    Edit4->hide();
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName("Edit5");
    Edit5->setEchoMode(QLineEdit::Password);
    Edit5->hide();
    Label7 = new QLabel(QStringLiteral("新密码："), this);
    Label7->setObjectName("Label7");
    Label7->hide();
    Label8 = new QLabel(QStringLiteral("确认新密码："), this);
    Label8->setObjectName("Label8");
    Label8->hide();
    // Whoever shows or hides a new-password field shows or hides its caption with it.
    Edit4->installEventFilter(this);
    Edit5->installEventFilter(this);
    StatusText = new QLabel(QStringLiteral("请选择一个用户名来登陆。"), this);
    StatusText->setObjectName("StatusText");
    Image5 = new QLabel(this);
    Image5->setObjectName("Image5");
    Image5->setMinimumSize(400, 300);
    Image5->setAlignment(Qt::AlignCenter);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    form->addWidget(ComboBox7, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
    form->addWidget(mimaEdit1, 1, 1, 1, 2);
    form->addWidget(Label7, 2, 0);
    form->addWidget(Edit4, 2, 1, 1, 2);
    form->addWidget(Label8, 3, 0);
    form->addWidget(Edit5, 3, 1, 1, 2);
    form->addWidget(BitBtn1, 4, 1);
    form->addWidget(BitBtn2, 4, 2);
    form->addWidget(Button1, 5, 1);
    form->addWidget(Button2, 5, 2);
    form->addWidget(Button3, 6, 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image5, 0, 0, 2, 1);
    layout->addLayout(form, 0, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->addWidget(StatusText, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    QLabel* caption = watched == Edit4 ? Label7 : watched == Edit5 ? Label8 : nullptr;
    if (caption && event->type() == QEvent::ShowToParent)
        caption->show();
    else if (caption && event->type() == QEvent::HideToParent)
        caption->hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace picture

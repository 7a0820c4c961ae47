/*
 * A personal-information dialog with one labelled line edit per entry of
 * PersonalInformation::Keys, in the same order as Values. Each show the program makes loads the
 * current user's settings file into the edits. Save writes the edit texts back to that file and
 * closes only if saving succeeds; Discard closes without writing. The file path comes from the
 * current user id of the main window's data module.
 */
#include "search/TForm19.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Boxes.h"
#include "TDataModule7.h"
#include "app/OwnedWindows.h"
#include "app/PersonalSettings.h"
#include "app/TForm1.h"

namespace ordermgr {

TForm19& TForm19::open(TForm1& main) {
    // Made with main as its owner and parent, then shown in front.
    return showInFront(ownedWindow<TForm19>(main, QStringLiteral("TForm19"), main, &main));
}

TForm19::TForm19(TForm1& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("TForm19"));
    setWindowTitle(QStringLiteral("个人信息"));
    auto* fields = new QFormLayout;
    for (qsizetype index = 0; index < PersonalInformation::Keys.size(); ++index) {
        auto* edit = new QLineEdit(this);
        // Edits are named Edit1, Edit2 and so on, numbered from 1 by position.
        edit->setObjectName(QStringLiteral("Edit%1").arg(index + 1));
        edit->setMinimumWidth(240);
        fields->addRow(PersonalInformation::Keys.at(index), edit);
        // edits keeps key order, which FormShow and Button1Click rely on to pair each field with
        // its entry in Values.
        edits << edit;
    }
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("放弃"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QAbstractButton::clicked, this, &TForm19::Button1Click);
    connect(Button2, &QAbstractButton::clicked, this, &TForm19::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QString TForm19::settingsPath() const {
    return PersonalSettings::filePath(main_.data().CurrentUserId());
}

void TForm19::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows from the window system, such as restoring a minimized window, keep what the user
    // typed; only shows made by the program reload the file.
    if (!event->spontaneous())
        FormShow();
}

void TForm19::FormShow() {
    PersonalInformation information;
    information.load(settingsPath());
    for (qsizetype index = 0; index < edits.size(); ++index)
        edits.at(index)->setText(information.Values.value(index));
    edits.first()->setFocus();
}

void TForm19::Button1Click() {
    // The file is read again here, so what the main window wrote meanwhile stays.
    PersonalInformation information;
    for (qsizetype index = 0; index < edits.size(); ++index)
        information.Values[index] = edits.at(index)->text();
    QString error;
    // On failure, the dialog stays open with the typed values, and the error text from save is
    // shown.
    if (!information.save(settingsPath(), &error)) {
        ui::error(QStringLiteral("个人信息没有保存：") + error, QStringLiteral("错误"), this);
        return;
    }
    close();
}

void TForm19::Button2Click() {
    // No file is written here, and the next show reloads the file, so unsaved edits are dropped.
    close();
}

} // namespace ordermgr

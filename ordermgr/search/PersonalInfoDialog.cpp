/*
 * Edits the current user's personal texts in a dialog with one line edit per key of
 * PersonalInformation::Keys, backed by that user's personal settings file. open() finds or makes
 * the single dialog owned by the host window and brings it to the front. Each show the program
 * asks for reloads the edits from the file. Save writes every edit back and closes only when the
 * write succeeds. Discard just closes, and the next show reloads the file over the unsaved edits.
 */
#include "ordermgr/search/PersonalInfoDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Boxes.h"
#include "ordermgr/common/OwnedWindows.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/common/PersonalSettings.h"
#include "ordermgr/core/OrderDataModule.h"

namespace ordermgr {

PersonalInfoDialog& PersonalInfoDialog::open(PageHost& main) {
    // The name "TForm19" is the same object name the constructor sets, and the host window is both
    // the owner and the parent.
    return showInFront(ownedWindow<PersonalInfoDialog>(main.hostWindow(), QStringLiteral("TForm19"), main,
                                                       &main.hostWindow()));
}

PersonalInfoDialog::PersonalInfoDialog(PageHost& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("TForm19"));
    setWindowTitle(QStringLiteral("个人信息"));
    auto* fields = new QFormLayout;
    // The edits are made in the order of the keys, so the index of an edit is the index of its
    // value in PersonalInformation::Values; Edit1 is the first key.
    for (qsizetype index = 0; index < PersonalInformation::Keys.size(); ++index) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(index + 1));
        edit->setMinimumWidth(240);
        fields->addRow(PersonalInformation::Keys.at(index), edit);
        edits_ << edit;
    }
    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    saveButton_->setObjectName(QStringLiteral("Button1"));
    discardButton_ = new QPushButton(QStringLiteral("放弃"), this);
    discardButton_->setObjectName(QStringLiteral("Button2"));
    connect(saveButton_, &QAbstractButton::clicked, this, &PersonalInfoDialog::save);
    connect(discardButton_, &QAbstractButton::clicked, this, &PersonalInfoDialog::discard);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(discardButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QString PersonalInfoDialog::settingsPath() const {
    return PersonalSettings::filePath(main_.data().CurrentUserId());
}

// Spontaneous shows come from the window system, such as restoring a minimized window, and leave
// the typed texts alone. A show the program asks for, through open() or show(), reloads them.
void PersonalInfoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        reload();
}

void PersonalInfoDialog::reload() {
    PersonalInformation information;
    information.load(settingsPath());
    // Values.value gives an empty string for an index past the values read, so a key with nothing
    // stored shows an empty edit.
    for (qsizetype index = 0; index < edits_.size(); ++index)
        edits_.at(index)->setText(information.Values.value(index));
    edits_.first()->setFocus();
}

void PersonalInfoDialog::save() {
    // The file is read again here, so what the main window wrote meanwhile stays.
    PersonalInformation information;
    for (qsizetype index = 0; index < edits_.size(); ++index)
        information.Values[index] = edits_.at(index)->text();
    QString error;
    // On failure the dialog stays open with the typed texts, so the user can try again; it closes
    // only after a successful write.
    if (!information.save(settingsPath(), &error)) {
        ui::error(QStringLiteral("个人信息没有保存：") + error, QStringLiteral("错误"), this);
        return;
    }
    close();
}

// Nothing is written. The edits keep their texts until the next show the program asks for replaces
// them from the file.
void PersonalInfoDialog::discard() {
    close();
}

} // namespace ordermgr

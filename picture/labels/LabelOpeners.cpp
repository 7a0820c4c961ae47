/*
 * Adds a menu-bar menu whose four entries each open one shared barcode label dialog, preset for a
 * different printer kind. It also points the context menu's label entry at the first of them. The
 * dialog is built on first use and reused afterwards, so choosing another entry only switches the
 * printer of the same dialog before showing it again. Every entry refuses to open until someone is
 * logged in. The openers object is parented to the form and lives as long as it does.
 */
#include "labels/LabelOpeners.h"

#include "Boxes.h"
#include "BarcodeLabelDialog.h"
#include "app/CatalogueDataModule.h"
#include "app/CatalogueMainWindow.h"
#include "app/ErrorHandler.h"
#include "app/MainWindowCommands.h"
#include "app/MainWindowLogin.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace picture {

LabelOpeners::LabelOpeners(CatalogueMainWindow& form) : QObject(&form), form_(form) {
    setObjectName("LabelOpeners");
    LabelMenu = new QMenu(QStringLiteral("条码"), &form_);
    LabelMenu->setObjectName("LabelMenu");
    LabelMenu->menuAction()->setObjectName("LabelMenu");
    // Each entry wraps its handler in ErrorHandler::guard inside the triggered slot and keeps the
    // pointer-to-member so that one helper serves all four entries.
    auto entry = [this](const QString& caption, const char* name, void (LabelOpeners::*handler)()) {
        QAction* action = LabelMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { ErrorHandler::guard([&] { (this->*handler)(); }); });
        return action;
    };
    N100 = entry(QStringLiteral("斑马条码机"), "N100", &LabelOpeners::N100Click);
    SC1 = entry(QStringLiteral("TSC条码机"), "SC1", &LabelOpeners::SC1Click);
    N161 = entry(QStringLiteral("激光打印机"), "N161", &LabelOpeners::N161Click);
    N162 = entry(QStringLiteral("通用条码机"), "N162", &LabelOpeners::N162Click);
    form_.menuBar()->addMenu(LabelMenu);
}

void LabelOpeners::N100Click() {
    open(labels::LabelPrinter::Zebra);
}

void LabelOpeners::SC1Click() {
    open(labels::LabelPrinter::Tsc);
}

void LabelOpeners::N161Click() {
    open(labels::LabelPrinter::Laser);
}

void LabelOpeners::N162Click() {
    open(labels::LabelPrinter::General);
}

void LabelOpeners::open(labels::LabelPrinter printer) {
    // A form without a Login object counts as not logged in, the same as a logged-out user.
    if (!form_.Login || !form_.Login->loggedIn()) {
        ui::warning(QStringLiteral("请先登录"), {}, &form_);
        return;
    }
    // Built once and parented to the form, so Qt deletes it with the form. Later opens reuse it,
    // with any state the dialog keeps.
    if (!codebar_)
        codebar_ = new labels::BarcodeLabelDialog(form_.data2->IBTransaction1, {}, &form_);
    codebar_->choosePrinter(printer);
    // exec is modal and returns only when the dialog closes.
    codebar_->exec();
}

void setUpLabelOpeners(CatalogueMainWindow& form) {
    // The lambda captures this pointer. The object is owned by the form through its QObject
    // parent, not by this function.
    auto* openers = new LabelOpeners(form);
    // The context menu's Zebra entry opens the same form.
    if (form.Commands)
        form.Commands->setEntryRoutine(form.Commands->LabelPrinter, [openers] { openers->N100Click(); });
}

} // namespace picture

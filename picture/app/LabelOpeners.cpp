/*
 * Adds the "条码" menu with one entry per label printer kind. Every entry funnels into open. open
 * refuses to continue while nobody is logged in. Otherwise it makes the barcode label dialog on
 * the main transaction the first time, reuses it afterwards, selects the printer and shows the
 * dialog modally. setUpLabelOpeners also hands the Zebra opener to the context menu's entry.
 */
#include "picture/app/LabelOpeners.h"

#include "BarcodeLabelDialog.h"
#include "Boxes.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/ErrorHandler.h"
#include "picture/core/CatalogueDataModule.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace picture {

LabelOpeners::LabelOpeners(CatalogueMainWindow& form) : QObject(&form), form_(form) {
    setObjectName("LabelOpeners");
    labelMenu_ = new QMenu(QStringLiteral("条码"), &form_);
    labelMenu_->setObjectName("LabelMenu");
    labelMenu_->menuAction()->setObjectName("LabelMenu");
    // Each entry runs its member handler inside ErrorHandler::guard, so an exception thrown while
    // opening the dialog does not escape the signal.
    auto entry = [this](const QString& caption, const char* name, void (LabelOpeners::*handler)()) {
        QAction* action = labelMenu_->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { ErrorHandler::guard([&] { (this->*handler)(); }); });
        return action;
    };
    zebraEntry_ = entry(QStringLiteral("斑马条码机"), "N100", &LabelOpeners::openForZebra);
    tscEntry_ = entry(QStringLiteral("TSC条码机"), "SC1", &LabelOpeners::openForTsc);
    laserEntry_ = entry(QStringLiteral("激光打印机"), "N161", &LabelOpeners::openForLaser);
    generalPrinterEntry_ = entry(QStringLiteral("通用条码机"), "N162", &LabelOpeners::openForGeneralPrinter);
    // The menu is appended after the menu bar's existing menus.
    form_.menuBar()->addMenu(labelMenu_);
}

void LabelOpeners::openForZebra() {
    open(labels::LabelPrinter::Zebra);
}

void LabelOpeners::openForTsc() {
    open(labels::LabelPrinter::Tsc);
}

void LabelOpeners::openForLaser() {
    open(labels::LabelPrinter::Laser);
}

void LabelOpeners::openForGeneralPrinter() {
    open(labels::LabelPrinter::General);
}

void LabelOpeners::open(labels::LabelPrinter printer) {
    // Login may be absent. A missing login object and a logged-out user both get the same warning.
    if (!form_.Login || !form_.Login->loggedIn()) {
        ui::warning(QStringLiteral("请先登录"), {}, &form_);
        return;
    }
    // codebar_ is a QPointer, so a dialog that has been destroyed reads as null and a new one is
    // made. Otherwise the one dialog, parented to the window, serves every printer kind.
    if (!codebar_)
        codebar_ = new labels::BarcodeLabelDialog(form_.data->IBTransaction1, {}, &form_);
    // The printer is set before each exec, so the reused dialog always follows the entry picked
    // last.
    codebar_->choosePrinter(printer);
    codebar_->exec();
}

void setUpLabelOpeners(CatalogueMainWindow& form) {
    auto* openers = new LabelOpeners(form);
    // The context menu's Zebra entry opens the same form.
    if (form.Commands)
        form.Commands->setEntryRoutine(form.Commands->LabelPrinter, [openers] { openers->openForZebra(); });
}

} // namespace picture

/*
 * Reports the progress of work that runs on the user-interface thread. The constructor starts both
 * timers. It then either opens a record with the installed Responder or sets the wait cursor.
 * setValue reports each count to the record and throttles calls to repaint. repaint creates the
 * dialog late, refreshes it and processes pending events. The destructor closes the record,
 * destroys the dialog and restores the cursor, in that order.
 */
#include "Progress.h"

#include "Boxes.h"
#include "Responder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ui {

// The dialog itself: a line of text over a bar, no close button; Escape and closing the window do
// nothing, since the work cannot be stopped halfway.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(const QString& caption, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("ProgressDialog"));
        setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);
        // Window modality blocks input to the window the dialog belongs to, so a command there
        // cannot be started again.
        setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(this);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("ProgressText"));
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("ProgressBar"));
        // The bar reads "value / maximum", for example "3 / 10".
        bar->setFormat(QStringLiteral("%v / %m"));
        bar->setMinimumWidth(320);
        layout->addWidget(label);
        layout->addWidget(bar);
    }

    // Escape would otherwise call reject and close the dialog; this empty override keeps it open.
    void reject() override {}

    QLabel* label;
    QProgressBar* bar;

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

Progress::Progress(const QString& caption, const QString& text, int maximum, QWidget* parent)
    : caption_(caption), text_(text), maximum_(maximum), parent_(parent) {
    started_.start();
    lastRepaint_.start();
    if (Responder* responder = Responder::current()) {
        // Returning here leaves cursor_ false and record_ at 0 or more, which rules out the dialog
        // in repaint.
        record_ = responder->progressStarted(caption_, this->text(), maximum_);
        return;
    }
    // Only a widget application gets the wait cursor. Because cursor_ also gates the dialog, a
    // console application never shows one.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursor_ = true;
    }
}

Progress::~Progress() {
    // The responder is looked up again here; if it was uninstalled in the meantime, the finish
    // goes unreported.
    if (record_ >= 0) {
        if (Responder* responder = Responder::current())
            responder->progressFinished(record_);
    }
    dialog_.reset();
    if (cursor_)
        QGuiApplication::restoreOverrideCursor();
}

QString Progress::text() const {
    QString line = text_;
    // %1 is replaced before %2, on a copy; with value 3 and maximum 10, "%1 of %2" reads "3 of
    // 10".
    return line.replace(QLatin1String("%1"), QString::number(value_))
        .replace(QLatin1String("%2"), QString::number(maximum_));
}

void Progress::setMaximum(int maximum) {
    maximum_ = maximum;
    // Without a dialog, the new maximum reaches the bar at its first repaint.
    if (dialog_)
        dialog_->bar->setMaximum(maximum_);
}

void Progress::setValue(int done) {
    value_ = done;
    if (record_ >= 0) {
        if (Responder* responder = Responder::current())
            responder->progressMoved(record_, text(), value_, maximum_);
    }
    // Repaints happen at most once per 100 ms, measured from construction or from the last
    // repaint. The count that equals the maximum always repaints. For example, reports at 50, 120
    // and 150 ms repaint only at 120.
    if (lastRepaint_.elapsed() < RepaintEveryMs && done != maximum_)
        return;
    lastRepaint_.start();
    repaint();
}

void Progress::repaint() {
    // The dialog is created once, without a responder, with the cursor set, and 400 ms after
    // construction. Because this check runs only on a repaint, the dialog appears at the first
    // repaint after that time.
    if (record_ < 0 && !dialog_ && cursor_ && started_.elapsed() >= ShowAfterMs) {
        dialog_ =
            std::make_unique<ProgressDialog>(caption_, parent_ ? parent_ : QApplication::activeWindow());
        dialog_->show();
    }
    if (dialog_) {
        dialog_->label->setText(text());
        dialog_->bar->setMaximum(maximum_);
        // The value is clamped to the maximum: 120 of 100 shows 100. With maximum 0 the value
        // becomes 0, and the bar, with range 0 to 0, shows Qt's busy indicator.
        dialog_->bar->setValue(qMin(value_, qMax(maximum_, 0)));
    }
    // Timers, repaints and messages from other workstations go on while the work runs.
    QCoreApplication::processEvents();
}

} // namespace ui

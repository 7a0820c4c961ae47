/*
 * Adds a drop-down list under a new part line's code field. Each key release in the field queries
 * parts by the typed code and lists them as "name^code". Enter, the down arrow plus Enter, or a
 * click takes an item. Taking an item fills the code, the specification and the class's loss from
 * the settings, then moves on to the quantity. One event filter, installed on both the field and
 * the list, drives all of this. The transaction is fetched through a callback on each use; when it
 * gives null, nothing is looked up.
 */
#include "picture/products/PartLinePicker.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "WaitCursor.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/settings/LookupTexts.h"
#include "picture/settings/SettingsStore.h"

namespace picture {

namespace {
// The longest code accepted: the field's maximum length and the cut applied to a taken code.
constexpr int CodeLength = 18;
}

PartLinePicker::PartLinePicker(const Fields& fields, std::function<db::Transaction*()> transaction,
                               SettingsStore* settings, QObject* parent)
    : QObject(parent), fields_(fields), transaction_(std::move(transaction)), settings_(settings) {
    QLineEdit* code = fields_.code;
    code->setToolTip(QStringLiteral("按回车可以模糊查询！"));
    code->setMaxLength(CodeLength);
    // The list's parent is the field's parent, so showMatchingParts positions it in that widget's
    // coordinates.
    list_ = new QListWidget(code->parentWidget());
    list_->setObjectName("ListBox2");
    list_->setToolTip(QStringLiteral("请单击选中的条目！"));
    list_->hide();
    list_->installEventFilter(this);
    code->installEventFilter(this);
    // Like every call of takeItem and showMatchingParts in this class, this one runs inside
    // ErrorHandler::guard.
    connect(list_, &QListWidget::itemClicked, this,
            [this] { picture::ErrorHandler::guard([this] { takeItem(); }); });
}

void PartLinePicker::showMatchingParts() {
    QLineEdit* code = fields_.code;
    const QString text = code->text();
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    // An empty field or a missing transaction hides the list without a query, so clearing the code
    // closes it.
    if (text.isEmpty() || !transaction) {
        list_->hide();
        return;
    }
    ui::WaitCursor wait;
    const QList<lookuptexts::PartMatch> parts = lookuptexts::partsByCode(*transaction, text);
    // Without matches the old items stay in the list, hidden; they are cleared only when new
    // matches replace them.
    if (parts.isEmpty()) {
        ShowNotice(QStringLiteral("查无此物！"));
        list_->hide();
        return;
    }
    list_->clear();
    for (const lookuptexts::PartMatch& part : parts)
        list_->addItem(part.name + QLatin1Char('^') + part.code);
    // The field's bottom-left corner, mapped into the list's parent. The width is at least 220, so
    // a 150-pixel field still gets a 220-pixel list.
    const QPoint under = code->mapTo(list_->parentWidget(), QPoint(0, code->height()));
    list_->setGeometry(under.x(), under.y(), std::max(code->width(), 220), 130);
    list_->show();
    // raise draws the list over sibling widgets it overlaps.
    list_->raise();
}

void PartLinePicker::takeItem() {
    const QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // For example, "A^B^X12 " gives "X12", which is then cut to CodeLength to fit the field.
    const QString code = item->text().section(QLatin1Char('^'), -1).trimmed().left(CodeLength);
    list_->hide();
    fields_.code->setText(code);
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    // Without a transaction only the code is filled; the specification and loss keep their earlier
    // texts.
    if (transaction) {
        const lookuptexts::PartClassAndSpecification part =
            lookuptexts::partClassAndSpecification(*transaction, code);
        fields_.specification->setText(part.specification);
        // The settings key is the part's class followed by "SH". No settings, or an empty entry,
        // shows a loss of "0".
        QString loss = settings_ ? settings_->ReadFuzuText(part.partClass + QStringLiteral("SH")) : QString();
        fields_.loss->setText(loss.isEmpty() ? QStringLiteral("0") : loss);
    }
    // The focus moves to the quantity even when nothing was looked up.
    fields_.quantity->setFocus();
}

bool PartLinePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fields_.code) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down && list_->isVisible()) {
                // After the main window's own arrow handling, which moves the focus on.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        list_->setFocus();
                        // The first row is selected so that Enter in the list takes it straight
                        // away.
                        list_->setCurrentRow(0);
                    },
                    Qt::QueuedConnection);
                return true;
            }
            // Enter takes the first row whatever was current. Returning true keeps the key from
            // the field and its window.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->isVisible() && list_->count() > 0) {
                list_->setCurrentRow(0);
                picture::ErrorHandler::guard([this] { takeItem(); });
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Every other key release runs the query again, so each typed character refreshes the
            // list. Down and Enter are left out so that entering the list or taking an item does
            // not reopen it.
            if (key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter)
                picture::ErrorHandler::guard([this] { showMatchingParts(); });
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click in the field closes the list.
            list_->hide();
        } else if (event->type() == QEvent::FocusOut && list_->isVisible() &&
                   static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
            list_->hide(); // a menu opened over the field
        } else if (event->type() == QEvent::FocusOut && list_->isVisible() &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // The user went on (添加配件, another field): the list would cover what comes
            // next and take its click. Decided once the focus has settled: the down arrow passes
            // the focus on to the list by way of the next field.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QWidget* focused = QApplication::focusWidget();
                    // list_ is a QPointer, so this also covers a list deleted before the queued
                    // call runs.
                    if (list_ && focused != list_ && focused != fields_.code)
                        list_->hide();
                },
                Qt::QueuedConnection);
        }
    } else if (watched == list_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                picture::ErrorHandler::guard([this] { takeItem(); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && list_->isVisible() &&
                   QApplication::focusWidget() != fields_.code) {
            list_->hide();
        }
    }
    // Events handled above without returning true still go on through the base filter.
    return QObject::eventFilter(watched, event);
}

} // namespace picture

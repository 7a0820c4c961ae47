#include "picture/settings/TypeAheadList.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "DbError.h"
#include "picture/common/ErrorHandler.h"

namespace picture {

namespace {
constexpr int ListHeight = 130;
}

TypeAheadList::TypeAheadList(std::function<db::Transaction*()> transaction, QObject* parent)
    : QObject(parent), transaction_(std::move(transaction)) {
    list_ = new QListWidget;
    list_->setObjectName("ListBox5");
    list_->hide();
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this] { PickLookupItem(); });
}

void TypeAheadList::attach(QLineEdit* field, lookuptexts::Field kind, QLineEdit* next, QWidget* page) {
    targets_.insert(field, {kind, next, page});
    // Only what the user types looks up: a record shown into the field (the page shown, a product
    // chosen) opens no list.
    connect(field, &QLineEdit::textEdited, this,
            [this, field] { picture::ErrorHandler::guard([&] { ShowLookupList(field); }); });
    field->installEventFilter(this);
    if (!list_->parent())
        list_->setParent(page);
}

void TypeAheadList::hideOnClick(QWidget* widget) {
    widget->installEventFilter(this);
}

void TypeAheadList::ShowLookupList(QLineEdit* field) {
    list_->clear();
    // Only typing looks up: a record shown in the fields leaves the list alone.
    const QString text = field->text();
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    if (!field->hasFocus() || text.isEmpty() || !transaction) {
        list_->hide();
        return;
    }
    const Target& target = targets_[field];
    field_ = field;
    list_->addItems(lookuptexts::matches(*transaction, target.kind, text));
    if (list_->count() == 0) {
        list_->hide();
        return;
    }
    if (list_->parentWidget() != target.page) {
        list_->setParent(target.page);
        list_->installEventFilter(this);
    }
    const QPoint under = field->mapTo(target.page, QPoint(0, field->height()));
    list_->setGeometry(under.x(), under.y(), std::max(field->width(), 160), ListHeight);
    list_->show();
    list_->raise();
}

void TypeAheadList::PickLookupItem() {
    if (list_->count() == 0)
        return;
    if (!list_->currentItem()) {
        list_->setCurrentRow(0);
        return;
    }
    const QString text = list_->currentItem()->text();
    QLineEdit* field = field_;
    list_->hide();
    if (!field || !targets_.contains(field))
        return;
    field->setText(text);
    if (QLineEdit* next = targets_[field].next)
        next->setFocus();
}

bool TypeAheadList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The arrows move through the list; any other key takes the item.
            if (key != Qt::Key_Up && key != Qt::Key_Down) {
                PickLookupItem();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (!list_->currentItem() && list_->count() > 0)
                list_->setCurrentRow(0);
            break;
        case QEvent::FocusOut:
            list_->hide();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        list_->hide();
    } else if (event->type() == QEvent::FocusOut) {
        // The field left for anything but the list (another field, a menu): the list goes with it.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            QApplication::focusWidget() != list_)
            list_->hide();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // A command key (F2, Ctrl+S, ...) works on the record; the list does not stay over it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
            (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) || key->key() == Qt::Key_Escape)
            list_->hide();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace picture

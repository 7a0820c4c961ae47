#include "settings/TypeAheadList.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "DbError.h"
#include "app/ErrorHandler.h"

namespace picture {

namespace {
constexpr int ListHeight = 130;
}

TypeAheadList::TypeAheadList(std::function<db::Transaction*()> transaction, QObject* parent)
    : QObject(parent), transaction_(std::move(transaction)) {
    ListBox5 = new QListWidget;
    ListBox5->setObjectName("ListBox5");
    ListBox5->hide();
    ListBox5->installEventFilter(this);
    connect(ListBox5, &QListWidget::itemClicked, this, [this] { PickLookupItem(); });
}

void TypeAheadList::attach(QLineEdit* field, lookuptexts::Field kind, QLineEdit* next, QWidget* page) {
    targets_.insert(field, {kind, next, page});
    connect(field, &QLineEdit::textChanged, this,
            [this, field] { picture::ErrorHandler::guard([&] { ShowLookupList(field); }); });
    if (!ListBox5->parent())
        ListBox5->setParent(page);
}

void TypeAheadList::hideOnClick(QWidget* widget) {
    widget->installEventFilter(this);
}

void TypeAheadList::ShowLookupList(QLineEdit* field) {
    ListBox5->clear();
    // Only typing looks up: a record shown in the fields leaves the list alone.
    const QString text = field->text();
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    if (!field->hasFocus() || text.isEmpty() || !transaction) {
        ListBox5->hide();
        return;
    }
    const Target& target = targets_[field];
    field_ = field;
    ListBox5->addItems(lookuptexts::matches(*transaction, target.kind, text));
    if (ListBox5->count() == 0) {
        ListBox5->hide();
        return;
    }
    if (ListBox5->parentWidget() != target.page) {
        ListBox5->setParent(target.page);
        ListBox5->installEventFilter(this);
    }
    const QPoint under = field->mapTo(target.page, QPoint(0, field->height()));
    ListBox5->setGeometry(under.x(), under.y(), std::max(field->width(), 160), ListHeight);
    ListBox5->show();
    ListBox5->raise();
}

void TypeAheadList::PickLookupItem() {
    if (ListBox5->count() == 0)
        return;
    if (!ListBox5->currentItem()) {
        ListBox5->setCurrentRow(0);
        return;
    }
    const QString text = ListBox5->currentItem()->text();
    QLineEdit* field = field_;
    ListBox5->hide();
    if (!field || !targets_.contains(field))
        return;
    field->setText(text);
    if (QLineEdit* next = targets_[field].next)
        next->setFocus();
}

bool TypeAheadList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox5) {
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
            if (!ListBox5->currentItem() && ListBox5->count() > 0)
                ListBox5->setCurrentRow(0);
            break;
        case QEvent::FocusOut:
            ListBox5->hide();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        ListBox5->hide();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace picture

#pragma once

#include <QHash>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <functional>

#include "picture/settings/LookupTexts.h"

class QLineEdit;
class QListWidget;
class QWidget;

namespace db {
class Transaction;
}

namespace picture {

// The type-ahead list list_ of the main window: while a part or product code, name or
// specification is typed, the matching texts drop down under the field; picking one fills the
// field and moves on to the next field.
class TypeAheadList : public QObject {
    Q_OBJECT
public:
    // transaction gives the main database's transaction when the list is asked.
    TypeAheadList(std::function<db::Transaction*()> transaction, QObject* parent);

    // The field offers its matches; next takes the focus after a pick. The list is shown over page.
    void attach(QLineEdit* field, lookuptexts::Field kind, QLineEdit* next, QWidget* page);
    // A click elsewhere in the record hides the list.
    void hideOnClick(QWidget* widget);

    QListWidget* list() const { return list_; }

    // ShowLookupList for the field's current text.
    void ShowLookupList(QLineEdit* field);
    // PickLookupItem: any key in the list or a click.
    void PickLookupItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        lookuptexts::Field kind;
        QLineEdit* next;
        QWidget* page;
    };

    std::function<db::Transaction*()> transaction_;
    QHash<QLineEdit*, Target> targets_;
    QPointer<QLineEdit> field_;
    QPointer<QListWidget> list_;
};

} // namespace picture

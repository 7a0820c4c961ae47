// 产品资料 (the part code drop-down of a new part line).
#pragma once

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QListWidget;

namespace db {
class Transaction;
}

namespace picture {

class SettingsStore;

// The part code of a new product part line (Edit82) with its drop-down ListBox2: the parts whose
// code begins with what is typed; taking one fills the code, the specification (Edit6) and the
// class's default loss (Edit74) and moves on to the quantity (Edit83).
class PartLinePicker : public QObject {
    Q_OBJECT
public:
    struct Fields {
        QLineEdit* code = nullptr;          // Edit82
        QLineEdit* specification = nullptr; // Edit6
        QLineEdit* loss = nullptr;          // Edit74
        QLineEdit* quantity = nullptr;      // Edit83
    };

    PartLinePicker(const Fields& fields, std::function<db::Transaction*()> transaction,
                   SettingsStore* settings, QObject* parent);

    QListWidget* list() const { return list_; }

    void showMatchingParts();
    // Takes the list's current item (a click, or Enter in the list).
    void takeItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Fields fields_;
    std::function<db::Transaction*()> transaction_;
    SettingsStore* settings_;
    QPointer<QListWidget> list_;
};

} // namespace picture

#include "products/PartLinePicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "WaitCursor.h"
#include "app/ErrorHandler.h"
#include "app/NoticeBox.h"
#include "settings/LookupTexts.h"
#include "settings/SettingsStore.h"

namespace picture {

namespace {
constexpr int CodeLength = 18;
}

PartLinePicker::PartLinePicker(const Fields& fields, std::function<db::Transaction*()> transaction,
                               SettingsStore* settings, QObject* parent)
    : QObject(parent), fields_(fields), transaction_(std::move(transaction)), settings_(settings) {
    QLineEdit* code = fields_.code;
    code->setToolTip(QStringLiteral("按回车可以模糊查询！"));
    code->setMaxLength(CodeLength);
    ListBox2 = new QListWidget(code->parentWidget());
    ListBox2->setObjectName("ListBox2");
    ListBox2->setToolTip(QStringLiteral("请单击选中的条目！"));
    ListBox2->hide();
    ListBox2->installEventFilter(this);
    code->installEventFilter(this);
    connect(ListBox2, &QListWidget::itemClicked, this,
            [this] { picture::ErrorHandler::guard([this] { takeItem(); }); });
}

void PartLinePicker::Edit82KeyUp() {
    QLineEdit* code = fields_.code;
    const QString text = code->text();
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    if (text.isEmpty() || !transaction) {
        ListBox2->hide();
        return;
    }
    ui::WaitCursor wait;
    const QList<lookuptexts::PartMatch> parts = lookuptexts::partsByCode(*transaction, text);
    if (parts.isEmpty()) {
        ShowNotice(QStringLiteral("查无此物！"));
        ListBox2->hide();
        return;
    }
    ListBox2->clear();
    for (const lookuptexts::PartMatch& part : parts)
        ListBox2->addItem(part.name + QLatin1Char('^') + part.code);
    const QPoint under = code->mapTo(ListBox2->parentWidget(), QPoint(0, code->height()));
    ListBox2->setGeometry(under.x(), under.y(), std::max(code->width(), 220), 130);
    ListBox2->show();
    ListBox2->raise();
}

void PartLinePicker::takeItem() {
    const QListWidgetItem* item = ListBox2->currentItem();
    if (!item)
        return;
    const QString code = item->text().section(QLatin1Char('^'), -1).trimmed().left(CodeLength);
    ListBox2->hide();
    fields_.code->setText(code);
    db::Transaction* transaction = transaction_ ? transaction_() : nullptr;
    if (transaction) {
        const lookuptexts::PartClassAndSpecification part =
            lookuptexts::partClassAndSpecification(*transaction, code);
        fields_.specification->setText(part.specification);
        QString loss = settings_ ? settings_->ReadFuzuText(part.partClass + QStringLiteral("SH")) : QString();
        fields_.loss->setText(loss.isEmpty() ? QStringLiteral("0") : loss);
    }
    fields_.quantity->setFocus();
}

bool PartLinePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fields_.code) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down && ListBox2->isVisible()) {
                // After the main window's own arrow handling, which moves the focus on.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        ListBox2->setFocus();
                        ListBox2->setCurrentRow(0);
                    },
                    Qt::QueuedConnection);
                return true;
            }
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListBox2->isVisible() &&
                ListBox2->count() > 0) {
                ListBox2->setCurrentRow(0);
                picture::ErrorHandler::guard([this] { takeItem(); });
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Down && key != Qt::Key_Return && key != Qt::Key_Enter)
                picture::ErrorHandler::guard([this] { Edit82KeyUp(); });
        } else if (event->type() == QEvent::MouseButtonPress) {
            ListBox2->hide();
        }
    } else if (watched == ListBox2) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                picture::ErrorHandler::guard([this] { takeItem(); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && ListBox2->isVisible() &&
                   QApplication::focusWidget() != fields_.code) {
            ListBox2->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace picture

/*
 * Turns double-clicks on a combo box into edits of a settings list. The event filter passes each
 * double-click to edit, which fetches a fresh LookupBox, checks the right and calls doubleClick.
 * doubleClick removes the entry shown when Ctrl is held and asks for a new one otherwise; it
 * writes through the store first and mirrors the change in the box afterwards. After every edit,
 * whatever its outcome, listChanged receives the box's entries. loadSubclasses refills a subclass
 * box from the store.
 */
#include "picture/settings/LookupBoxEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "Gbk.h"
#include "RecordConflict.h"
#include "picture/common/NoticeBox.h"
#include "picture/settings/SettingsStore.h"

namespace picture {

// The entries in box order. They serve the presence and duplicate checks and are what listChanged
// receives.
static QStringList itemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The box is the QObject parent, so the editor is destroyed together with the box.
LookupBoxEditor::LookupBoxEditor(QComboBox* box, std::function<LookupBox()> lookupBox, SettingsStore* store,
                                 std::function<bool()> hasRight,
                                 std::function<void(const QStringList&)> listChanged)
    : QObject(box), box_(box), lookupBox_(std::move(lookupBox)), store_(store),
      hasRight_(std::move(hasRight)), listChanged_(std::move(listChanged)) {}

LookupBoxEditor* LookupBoxEditor::install(QComboBox* box, std::function<LookupBox()> lookupBox,
                                          SettingsStore* store, std::function<bool()> hasRight,
                                          std::function<void(const QStringList&)> listChanged) {
    auto* editor =
        new LookupBoxEditor(box, std::move(lookupBox), store, std::move(hasRight), std::move(listChanged));
    box->installEventFilter(editor);
    // An editable box gets its clicks through its line edit.
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(editor);
    return editor;
}

void LookupBoxEditor::alsoOn(QWidget* widget) {
    widget->installEventFilter(this);
}

// Without a store nothing happens. An empty hasRight counts as having the right.
void LookupBoxEditor::edit(bool deleting) {
    if (!store_)
        return;
    // lookupBox_ is called at every edit, so a subclass box uses the part class current at that
    // moment.
    doubleClick(box_, lookupBox_(), deleting, !hasRight_ || hasRight_(), *store_);
    if (listChanged_)
        listChanged_(itemTexts(box_));
}

bool LookupBoxEditor::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl held at the double-click means delete. The event is consumed so that the box does not
    // also handle it. Without a store the event passes on untouched.
    if (event->type() == QEvent::MouseButtonDblClick && store_) {
        edit(static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LookupBoxEditor::doubleClick(QComboBox* box, const LookupBox& lookupBox, bool deleting, bool hasRight,
                                  SettingsStore& store) {
    if (!hasRight) {
        ShowNotice(lookupBox.noRightNotice);
        return;
    }
    // Only db::Error is caught. Both add and remove write to the store before touching the box, so
    // a failed write leaves the box as it was.
    try {
        if (deleting)
            remove(box, lookupBox, store);
        else
            add(box, lookupBox, store);
    } catch (const db::Error& error) {
        ui::error(
            QStringLiteral("列表“%1”没有改动：%2").arg(lookupBox.listName, errortext::databaseFailure(error)),
            QStringLiteral("提示"));
    }
}

void LookupBoxEditor::remove(QComboBox* box, const LookupBox& lookupBox, SettingsStore& store) {
    const QString text = box->currentText();
    // An empty text can only be deleted by a box with deletesEmptyText; that path removes the list
    // rows that have no text.
    if (text.isEmpty() && !lookupBox.deletesEmptyText)
        return;
    // In an editable box the current text may have been typed rather than picked, so it must match
    // an existing entry before anything is deleted.
    if (!itemTexts(box).contains(text)) {
        ShowNotice(lookupBox.inconsistencyNotice);
        return;
    }
    const int removed = text.isEmpty() ? store.deleteEmptyEntries(lookupBox.listName)
                                       : store.removeListText(lookupBox.listName, text);
    // Every row with the text is gone, so every entry showing it goes too.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemText(i) == text)
            box->removeItem(i);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // Deleted elsewhere meanwhile: said so, not reported as this deletion.
    if (removed == 0)
        ShowNotice(
            db::RecordConflict(db::RecordConflict::Kind::Deleted, QStringLiteral("列表项“%1”").arg(text))
                .message());
    // The warning appears only when this deletion has emptied the box and the kind defines one.
    if (box->count() == 0 && !lookupBox.lastEntryDeletedWarning.isEmpty())
        ui::warning(lookupBox.lastEntryDeletedWarning, QStringLiteral("警告"));
}

void LookupBoxEditor::add(QComboBox* box, const LookupBox& lookupBox, SettingsStore& store) {
    // A cancelled dialog yields an empty text and is treated like no input.
    const QString text = ui::inputText(QStringLiteral("请输入"), lookupBox.prompt).value_or(QString());
    if (text.isEmpty())
        return;
    // The length is measured in GBK bytes: a limit of 12 allows 12 ASCII characters or 6 Chinese
    // characters.
    if (lookupBox.byteLimit > 0 && gbk::byteLength(text) > lookupBox.byteLimit) {
        ui::information(QStringLiteral("最多允许%1个字符，一个汉字算两个字符。").arg(lookupBox.byteLimit),
                        QStringLiteral("提示"));
        return;
    }
    // Duplicates are refused before the SET check, so a command text that already exists as an
    // entry is never run.
    if (itemTexts(box).contains(text)) {
        ShowNotice(QStringLiteral("该内容已经存在！"));
        return;
    }
    // A SET command stores no new row. Only the coefficient routine may change the entry shown.
    if (lookupBox.setCoefficient && text.startsWith(QStringLiteral("SET"))) {
        // The command acts on an entry of the list, never on text typed into the box.
        QString entry = box->currentText();
        const int index = box->findText(entry);
        // When the box's text is not an entry, the routine receives an empty entry to act on.
        if (index < 0)
            entry.clear();
        const LookupBox::CoefficientOutcome outcome = lookupBox.setCoefficient(entry, text);
        if (outcome.changed) {
            box->setItemText(index, entry);
            if (box->isEditable())
                box->setEditText(entry);
        }
        ShowNotice(outcome.message);
        return;
    }
    store.addListText(lookupBox.listName, text);
    // The current text and index are taken before addItem, because adding the first item can
    // change what the box shows.
    const QString shown = box->currentText();
    const int shownIndex = box->currentIndex();
    box->addItem(text);
    ShowNotice(QStringLiteral("添加成功！"));
    // For example, a subclass box showing "无子类信息" that gets its first entry jumps to index 0,
    // which is that new entry.
    if (lookupBox.selectsFirstAfterAdd && (shown.isEmpty() || shown == lookupBox.placeholder)) {
        box->setCurrentIndex(0);
        return;
    }
    // A box that showed nothing selects its first entry by itself; it keeps showing what it did.
    if (box->isEditable())
        box->setEditText(shown);
    else
        box->setCurrentIndex(shownIndex);
}

// The box is cleared and refilled in store order. An empty list shows the placeholder, as edit
// text in an editable box or as placeholder text otherwise.
void LookupBoxEditor::loadSubclasses(QComboBox* box, const QString& partClass, SettingsStore& store) {
    const QStringList subclasses = store.readList(partClass);
    box->clear();
    box->addItems(subclasses);
    if (!subclasses.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    const QString placeholder = QStringLiteral("无子类信息");
    if (box->isEditable())
        box->setEditText(placeholder);
    else
        box->setPlaceholderText(placeholder);
}

} // namespace picture

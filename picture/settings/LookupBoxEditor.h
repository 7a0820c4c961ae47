#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "picture/settings/LookupBox.h"

class QComboBox;
class QWidget;

namespace picture {

class SettingsStore;

// Makes a drop-down box edit its list of the settings table: a double-click asks for a new
// entry, a double-click with Ctrl held deletes the entry shown. The editor lives as long as the
// box it is installed on.
class LookupBoxEditor : public QObject {
    Q_OBJECT
public:
    // box becomes the editor's parent. lookupBox is asked at every double-click (a subclass box's
    // list follows the part class); hasRight may be empty for boxes that need no right.
    // listChanged, when given, gets the box's entries after each change, so that the loaded
    // list the page refills the box from stays in step with the table.
    static LookupBoxEditor* install(QComboBox* box, std::function<LookupBox()> lookupBox,
                                    SettingsStore* store, std::function<bool()> hasRight = {},
                                    std::function<void(const QStringList&)> listChanged = {});

    // A double-click on the widget (the box's caption) edits the box too.
    void alsoOn(QWidget* widget);
    // What a double-click does, for a menu entry: adds, or with deleting the entry shown.
    void edit(bool deleting);

    // One double-click on the box.
    static void doubleClick(QComboBox* box, const LookupBox& lookupBox, bool deleting, bool hasRight,
                            SettingsStore& store);

    // The subclasses of the part class in the subclass box, the first selected; "无子类信息"
    // when the class has none.
    static void loadSubclasses(QComboBox* box, const QString& partClass, SettingsStore& store);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupBoxEditor(QComboBox* box, std::function<LookupBox()> lookupBox, SettingsStore* store,
                    std::function<bool()> hasRight, std::function<void(const QStringList&)> listChanged);
    static void add(QComboBox* box, const LookupBox& lookupBox, SettingsStore& store);
    static void remove(QComboBox* box, const LookupBox& lookupBox, SettingsStore& store);

    QComboBox* box_;
    std::function<LookupBox()> lookupBox_;
    SettingsStore* store_;
    std::function<bool()> hasRight_;
    std::function<void(const QStringList&)> listChanged_;
};

} // namespace picture

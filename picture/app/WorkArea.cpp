/*
 * Tracks which watched group of controls last took the focus and which page it belongs to. Groups
 * are registered either by widget pointer or by object name, each with its work area and sub-area.
 * focusMovedTo finds the innermost registered group around the focused widget, and enter stores
 * its sub-area together with its page and emits the new status text. WorkSubArea reads the stored
 * sub-area back only for that same page.
 */
#include "picture/app/WorkArea.h"

#include <QWidget>

namespace picture {

WorkArea::WorkArea(QObject* parent) : QObject(parent) {}

void WorkArea::watch(QWidget* group, int workArea, int subArea) {
    groups_.insert(group, Group{workArea, subArea});
    // Removing the entry on destruction keeps a freed pointer out of the table, and keeps a later
    // widget at the same address from inheriting its group.
    connect(group, &QObject::destroyed, this, [this, group] { groups_.remove(group); });
}

void WorkArea::watch(const QString& objectName, int workArea, int subArea) {
    namedGroups_.insert(objectName, Group{workArea, subArea});
}

void WorkArea::focusMovedTo(const QWidget* widget, int currentWorkArea) {
    // The innermost watched group holding the widget: a grid inside a group box is its own area.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const Group* found = nullptr;
        // A group registered by pointer is checked before one registered by name at the same
        // level.
        if (auto byWidget = groups_.constFind(w); byWidget != groups_.constEnd())
            found = &*byWidget;
        else if (auto byName = namedGroups_.constFind(w->objectName()); byName != namedGroups_.constEnd())
            found = &*byName;
        if (found) {
            // The search stops at the innermost match even when enter ignores it because that
            // match belongs to another page.
            enter(currentWorkArea, found->workArea, found->subArea);
            return;
        }
    }
}

void WorkArea::enter(int currentWorkArea, int groupWorkArea, int subArea) {
    if (groupWorkArea != currentWorkArea)
        return;
    subArea_ = subArea;
    // The page is stored so WorkSubArea can return 0 once a different page is in view.
    subAreaPage_ = groupWorkArea;
    emit statusTextChanged(statusText(currentWorkArea, subArea));
}

int WorkArea::WorkSubArea(int currentWorkArea) const {
    return subAreaPage_ == currentWorkArea ? subArea_ : 0;
}

QString WorkArea::statusText(int workArea, int subArea) {
    // For example, statusText(5, 2) gives "工作区：5－2".
    return QStringLiteral("工作区：%1－%2").arg(workArea).arg(subArea);
}

} // namespace picture

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace picture {

// The work sub-area of the main window: the group of controls that last had the focus, told
// apart within the page (the work area) that set it. A sub-area belongs to the page of its
// group; once another page is in view it counts as 0, so a command there never acts on the
// group of a page the user has left.
class WorkArea : public QObject {
    Q_OBJECT
public:
    explicit WorkArea(QObject* parent = nullptr);

    // A group (or grid) of the page with that work area: its focus sets the sub-area.
    void watch(QWidget* group, int workArea, int subArea);
    // The same for a group found by its object name when the focus reaches it (groups made later).
    void watch(const QString& objectName, int workArea, int subArea);
    // The focus went to a widget; when it lies in a watched group of the page in view, that
    // group's sub-area is entered.
    void focusMovedTo(const QWidget* widget, int currentWorkArea);
    // A group of the page groupWorkArea was entered; ignored unless that page is in view.
    void enter(int currentWorkArea, int groupWorkArea, int subArea);

    // WorkSubArea as the commands see it while the page currentWorkArea is in view.
    int WorkSubArea(int currentWorkArea) const;

    // "工作区：" + work area + "－" + sub-area, panel 2 of the status bar.
    static QString statusText(int workArea, int subArea);

signals:
    void statusTextChanged(const QString& text);

private:
    struct Group {
        int workArea;
        int subArea;
    };
    QHash<const QWidget*, Group> groups_;
    QHash<QString, Group> namedGroups_;
    int subArea_ = 0;
    int subAreaPage_ = 0;
};

} // namespace picture

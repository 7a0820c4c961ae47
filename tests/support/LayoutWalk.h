#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

// The layout walk of the programs' windows: every caption, button text, group title and column
// title has the room its font needs, no window is larger than the small office screen, and no
// text we show is English. Each program's walk test opens its windows through the program's own
// assembly and hands each window to check(); a WindowWatcher checks the windows a command opens
// (dialogs included, while they run) and closes them again.
namespace layoutwalk {

// The smallest screen of the office's workstations.
inline const QSize SmallScreen(1366, 768);

// A few pixels of rounding between the font's advance and the style's margins.
constexpr int Slack = 2;

// The text as shown: mnemonic marks taken out, rich text as plain text.
inline QString shownText(const QString& text) {
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    QString plain = text;
    plain.replace(QLatin1String("&&"), QChar(0x1))
        .remove(QLatin1Char('&'))
        .replace(QChar(0x1), QLatin1Char('&'));
    return plain;
}

inline int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Words of two Latin letters or more that are not among the allowed codes, units and names.
inline QStringList englishWords(const QString& text, const QStringList& allowed) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowed.contains(w, Qt::CaseInsensitive))
            found << w;
    }
    return found;
}

inline QString nameOf(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    return name;
}

// What is wrong with the window as it stands (shown and laid out), one line a fault.
class Check {
public:
    explicit Check(QStringList allowedLatin, QSize screen = SmallScreen)
        : allowed_(std::move(allowedLatin)), screen_(screen) {}

    QStringList operator()(QWidget* window) {
        findings_.clear();
        window_ = window;
        const QSize outer = window->frameGeometry().size();
        if (outer.width() > screen_.width() || outer.height() > screen_.height())
            fault(window, QStringLiteral("window %1×%2 is larger than the screen")
                              .arg(outer.width())
                              .arg(outer.height()));
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (window->layout() && (least.width() > screen_.width() || least.height() > screen_.height()))
            fault(window, QStringLiteral("window needs at least %1×%2 (%3)")
                              .arg(least.width())
                              .arg(least.height())
                              .arg(largest(window, least.height() > screen_.height())));
        english(window, window->windowTitle());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window) || widget->width() <= 0 || widget->window() != window)
                continue;
            checkWidget(widget);
        }
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget())
            if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget()))
                for (QAction* action : bar->actions())
                    checkMenu(action);
        return findings_;
    }

private:
    // The chain of children that asks for the most height (or width), down to the last one.
    static QString largest(QWidget* widget, bool height) {
        QStringList chain;
        for (;;) {
            QWidget* biggest = nullptr;
            int most = 0;
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!child->isVisibleTo(widget) || child->isWindow())
                    continue;
                const QSize need = child->minimumSizeHint().expandedTo(child->minimumSize());
                const int size = height ? need.height() : need.width();
                if (size > most) {
                    most = size;
                    biggest = child;
                }
            }
            if (!biggest)
                return chain.join(QStringLiteral(" › "));
            chain << QStringLiteral("%1 %2").arg(nameOf(biggest)).arg(most);
            widget = biggest;
        }
    }

    void fault(const QWidget* widget, const QString& problem) {
        findings_ << QStringLiteral("%1 › %2: %3").arg(nameOf(window_), nameOf(widget), problem);
    }
    void english(const QWidget* widget, const QString& text) {
        const QStringList words = englishWords(shownText(text), allowed_);
        if (!words.isEmpty())
            fault(widget, QStringLiteral("English text \"%1\"").arg(text));
    }
    void cut(const QWidget* widget, const QString& text, int needed, int room) {
        if (needed > room + Slack)
            fault(widget, QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room));
    }

    void checkMenu(QAction* action) {
        if (!action->isVisible() || action->isSeparator())
            return;
        english(window_, action->text());
        if (QMenu* menu = action->menu())
            for (QAction* item : menu->actions())
                checkMenu(item);
    }

    void checkWidget(QWidget* widget) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = shownText(label->text());
            if (text.trimmed().isEmpty() || label->textFormat() == Qt::PlainText && label->text().isEmpty())
                return;
            english(label, label->text());
            const int room =
                label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            if (label->wordWrap())
                cut(label, text, label->heightForWidth(label->width()), label->height());
            else
                cut(label, text, widestLine(label->fontMetrics(), text), room);
            return;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QString text = shownText(button->text());
            if (text.isEmpty())
                return;
            if (widget->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                fault(widget->parentWidget(), QStringLiteral("toolbar overflows"));
                return;
            }
            english(button, button->text());
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
                cut(button, text, button->sizeHint().width(), button->width());
            else if (auto* tool = qobject_cast<QToolButton*>(button)) {
                if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && tool->icon().isNull())
                    cut(button, text, widestLine(button->fontMetrics(), text) + 4, button->width());
            } else {
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                cut(button, text, widestLine(button->fontMetrics(), text) + icon + 6, button->width());
            }
            return;
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString title = shownText(group->title());
            if (title.isEmpty())
                return;
            english(group, group->title());
            const int indicator = group->isCheckable() ? 20 : 0;
            cut(group, title, group->fontMetrics().horizontalAdvance(title) + indicator + 8, group->width());
            return;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    english(tabs, tabs->tabText(i));
            return;
        }
        if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                return;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                    continue;
                const QString text =
                    header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    continue;
                english(header, text);
                const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                cut(header, text, widestLine(header->fontMetrics(), text) + 2 * margin,
                    header->sectionSize(section));
            }
            return;
        }
        if (auto* bar = qobject_cast<QToolBar*>(widget)) {
            for (QAction* action : bar->actions())
                if (action->isVisible() && !action->isSeparator())
                    english(bar, action->text());
        }
    }

    QStringList allowed_;
    QSize screen_;
    QWidget* window_ = nullptr;
    QStringList findings_;
};

// Checks every window that shows while it lives, other than those it was told to leave alone,
// and closes it again (a dialog's own loop ends as Escape ends it), so that a test can choose a
// program's commands one after another.
class WindowWatcher : public QObject {
public:
    explicit WindowWatcher(Check check) : check_(std::move(check)) { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

    void leaveAlone(QWidget* window) { keep_.insert(window); }
    // Windows checked, by name and title.
    const QStringList& seen() const { return seen_; }
    const QStringList& findings() const { return findings_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || keep_.contains(window) || qobject_cast<QMenu*>(window) ||
            window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            return false;
        QPointer<QWidget> guarded(window);
        // Checked once laid out and painted, inside the dialog's own loop when it has one.
        QTimer::singleShot(0, this, [this, guarded] {
            if (!guarded || !guarded->isVisible())
                return;
            seen_ << nameOf(guarded) + ' ' + guarded->windowTitle();
            findings_ << check_(guarded);
            if (auto* dialog = qobject_cast<QDialog*>(guarded.data()))
                dialog->reject();
            if (guarded)
                guarded->close();
        });
        return false;
    }

private:
    Check check_;
    QSet<QWidget*> keep_;
    QStringList seen_;
    QStringList findings_;
};

// Collects the command entries under actions into found, going into every sub-menu once.
inline void collectEntries(const QList<QAction*>& actions, QList<QAction*>& found, QSet<QMenu*>& seen) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu* menu = action->menu()) {
            if (!seen.contains(menu)) {
                seen.insert(menu);
                collectEntries(menu->actions(), found, seen);
            }
        } else if (!found.contains(action)) {
            found << action;
        }
    }
}

} // namespace layoutwalk

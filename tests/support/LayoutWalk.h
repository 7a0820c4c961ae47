#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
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

    // Grid columns of these titles hold codes, which show whole like dates and numbers.
    Check& withCodeColumns(QStringList titles) {
        codeColumns_ = std::move(titles);
        return *this;
    }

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

    // The part of the widget its parents leave visible, in its own coordinates: a control placed
    // partly beyond its parent's edge is cut there however wide it is itself. The clipping ends at
    // a scroll area's viewport, whose content the user can scroll into view.
    static QRect visiblePart(const QWidget* widget) {
        QRect visible = widget->rect();
        QPoint offset(0, 0);
        for (const QWidget* child = widget; !child->isWindow();) {
            const QWidget* parent = child->parentWidget();
            if (!parent)
                break;
            offset += child->pos();
            visible &= parent->rect().translated(-offset);
            const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            if (area && area->viewport() == parent)
                break;
            child = parent;
        }
        return visible;
    }
    // The width left for a text that needs `height` pixels of the widget's height: none when its
    // parents hide the line.
    static int visibleWidth(const QWidget* widget, int needHeight) {
        const QRect visible = visiblePart(widget);
        if (visible.height() + Slack < std::min(needHeight, widget->height()))
            return 0;
        return visible.width();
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
            const int lineHeight = label->fontMetrics().height();
            const int hidden = label->width() - visibleWidth(label, lineHeight);
            const int room =
                label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent()) - hidden;
            if (label->wordWrap())
                cut(label, text, label->heightForWidth(label->width()), visiblePart(label).height());
            else
                cut(label, text, widestLine(label->fontMetrics(), text), room);
            return;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // The toolbar's "››" has no text: it shows only when actions did not fit.
            if (widget->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                fault(widget->parentWidget(), QStringLiteral("toolbar overflows"));
                return;
            }
            const QString text = shownText(button->text());
            if (text.isEmpty())
                return;
            english(button, button->text());
            const int room = visibleWidth(button, button->fontMetrics().height());
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
                cut(button, text, button->sizeHint().width(), room);
            else if (auto* tool = qobject_cast<QToolButton*>(button)) {
                if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && tool->icon().isNull())
                    cut(button, text, widestLine(button->fontMetrics(), text) + 4, room);
            } else {
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                cut(button, text, widestLine(button->fontMetrics(), text) + icon + 6, room);
            }
            return;
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            const QString title = shownText(group->title());
            if (title.isEmpty())
                return;
            english(group, group->title());
            const int indicator = group->isCheckable() ? 20 : 0;
            cut(group, title, group->fontMetrics().horizontalAdvance(title) + indicator + 8,
                visibleWidth(group, group->fontMetrics().height()));
            return;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            checkTabs(tabs);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            checkCombo(combo);
            return;
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            // A date, time or number box shows its whole value (the edit inside keeps two pixels
            // each side).
            const QLineEdit* edit = spin->findChild<QLineEdit*>();
            const QString text = spin->text();
            if (edit && !text.isEmpty())
                cut(spin, text, spin->fontMetrics().horizontalAdvance(text) + 4,
                    std::min(edit->width(), visibleWidth(edit, spin->fontMetrics().height())));
            return;
        }
        if (auto* table = qobject_cast<QTableView*>(widget)) {
            // A grid squeezed by the rows above it until none of its lines shows.
            if (table->verticalHeader() &&
                table->viewport()->height() < table->verticalHeader()->defaultSectionSize())
                fault(table,
                      QStringLiteral("grid has no room for a line (%1 px)").arg(table->viewport()->height()));
            checkValues(table);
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

    // Each tab shows its whole caption, and every tab is in view without the bar's scroll arrows.
    void checkTabs(QTabBar* tabs) {
        const QRect visible = visiblePart(tabs);
        bool scrolled = false;
        for (QToolButton* arrow : tabs->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            scrolled = scrolled || arrow->isVisibleTo(tabs);
        if (scrolled)
            fault(tabs, QStringLiteral("tabs need scroll arrows"));
        const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs) / 2;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QString text = shownText(tabs->tabText(i));
            english(tabs, tabs->tabText(i));
            const QRect tab = tabs->tabRect(i).intersected(visible);
            const int icon = tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4;
            int buttons = 0;
            for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (QWidget* button = tabs->tabButton(i, side); button && button->isVisibleTo(tabs))
                    buttons += button->width();
            cut(tabs, text, widestLine(tabs->fontMetrics(), text) + icon + buttons + padding,
                tab.isValid() ? tab.width() : 0);
        }
    }

    // Dates, times and numbers have the width of their design: a column that shows one shows it
    // whole, in the rows in view. Free text a user typed may run on beyond its column.
    void checkValues(QTableView* table) {
        static const QRegularExpression value(QStringLiteral("^[-+]?[0-9][0-9,.:/ %-]*$"));
        const QAbstractItemModel* model = table->model();
        if (!model)
            return;
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int first = std::max(0, table->rowAt(0));
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = model->rowCount() - 1;
        // The code columns by the titles of the header, or of the first row where the grid writes
        // its titles into its cells.
        QSet<int> codes;
        for (int column = 0; column < model->columnCount() && !codeColumns_.isEmpty(); ++column) {
            const QString title =
                model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            const QString firstRow =
                model->rowCount() > 0 ? model->index(0, column).data().toString().trimmed() : QString();
            if (codeColumns_.contains(title) || codeColumns_.contains(firstRow))
                codes.insert(column);
        }
        for (int row = first; row <= last; ++row) {
            if (table->isRowHidden(row))
                continue;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (table->isColumnHidden(column) || table->columnWidth(column) <= 0)
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString().trimmed();
                if (text.isEmpty() || codeColumns_.contains(text))
                    continue;
                if (!value.match(text).hasMatch() && !codes.contains(column))
                    continue;
                QFont font = table->font();
                if (const QVariant cellFont = index.data(Qt::FontRole); cellFont.isValid())
                    font = cellFont.value<QFont>();
                const int span = table->columnSpan(row, column);
                int room = 0;
                for (int c = column; c < column + std::max(1, span); ++c)
                    room += table->columnWidth(c);
                if (QFontMetrics(font).horizontalAdvance(text) + 2 * margin > room + Slack) {
                    fault(table, QStringLiteral("value \"%1\" in row %2, column %3 needs %4 px, has %5")
                                     .arg(text)
                                     .arg(row + 1)
                                     .arg(column + 1)
                                     .arg(QFontMetrics(font).horizontalAdvance(text) + 2 * margin)
                                     .arg(room));
                    return;
                }
            }
        }
    }

    // A list of choices the program fills shows its widest choice in full in the closed box.
    void checkCombo(QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int room = std::min(field.width(), visibleWidth(combo, combo->fontMetrics().height()) -
                                                     (combo->width() - field.width()));
        QString widest;
        int most = 0;
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            const int width = widestLine(combo->fontMetrics(), text);
            if (width > most) {
                most = width;
                widest = text;
            }
        }
        if (!widest.isEmpty())
            cut(combo, widest, most, room);
    }

    QStringList allowed_;
    QStringList codeColumns_;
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

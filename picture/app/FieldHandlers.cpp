#include "app/FieldHandlers.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "Boxes.h"
#include "DataGrid.h"
#include "app/MainWindowCommands.h"
#include "app/TForm1.h"
#include "app/TMDialoge.h"
#include "products/CostCommands.h"

namespace picture {

namespace {

enum FilterKind { Whole = 1, Decimal = 2, PartCode = 3 };

const char* const WholeFields[] = {"Edit50", "Edit57", "Edit58", "Edit59", "Edit60", "Edit74",
                                   "Edit112", "Edit113", "Edit114", "Edit115", "Edit83", "Edit85"};
const char* const DecimalFields[] = {"Edit47", "Edit61", "Edit62",  "Edit63",  "Edit64",  "Edit65",
                                     "Edit140", "Edit76", "Edit72",  "Edit78",  "Edit77",  "Edit40",
                                     "Edit88", "Edit128", "Edit129", "Edit130", "Edit131", "Edit132",
                                     "Edit123"};

const char* const FilterProperty = "fieldFilter";
const char* const ZoomProperty = "zoomTag";

// A key that types nothing (arrows, function keys, shortcuts) always goes through.
bool typesText(const QKeyEvent* key) {
    return !key->text().isEmpty() && key->text().at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool swallowedUnless(const QKeyEvent* key, const QString& allowed) {
    if (!typesText(key))
        return false;
    const QChar typed = key->text().at(0);
    return !(typed.isDigit() && typed.unicode() < 128) && !allowed.contains(typed);
}

} // namespace

FieldHandlers::FieldHandlers(TForm1& form, CostCommands* costs) : QObject(&form), form_(form), costs_(costs) {
    for (const char* name : WholeFields)
        filter(name, Whole);
    for (const char* name : DecimalFields)
        filter(name, Decimal);
    filter("Edit44", PartCode);
    if (auto* added = form_.findChild<QLineEdit*>(QStringLiteral("Edit76")))
        connect(added, &QLineEdit::textEdited, this, [this] { Edit76Change(); });
    for (const char* name : {"DBGridEh8", "DBGridEh9"})
        if (auto* lines = form_.findChild<grid::DataGrid*>(QLatin1String(name)))
            connect(lines, &grid::DataGrid::enlargeRequested, this, [this, lines] { zoomGrid(lines); });
}

void FieldHandlers::filter(const char* name, int kind) {
    const auto fields = form_.findChildren<QLineEdit*>(QLatin1String(name));
    for (QLineEdit* field : fields) {
        field->setProperty(FilterProperty, kind);
        field->installEventFilter(this);
    }
}

bool FieldHandlers::Edit8eyPress(const QKeyEvent* key) {
    return swallowedUnless(key, QStringLiteral("-"));
}

bool FieldHandlers::Edit72KeyPress(const QKeyEvent* key) {
    return swallowedUnless(key, QStringLiteral("-."));
}

bool FieldHandlers::Edit44KeyPress(const QKeyEvent* key) {
    auto* code = form_.findChild<QLineEdit*>(QStringLiteral("Edit44"));
    auto* date = form_.findChild<QLineEdit*>(QStringLiteral("Edit67"));
    if (!code || !typesText(key))
        return true;
    const int length = code->text().size() - code->selectedText().size();
    if (date && !date->text().trimmed().isEmpty()) {
        if (length >= 18) {
            if (form_.MDialoge)
                form_.MDialoge->ShowNotice(PartCodeTooLongText);
            else
                ShowNotice(PartCodeTooLongText);
            return false;
        }
        return true;
    }
    // The key is typed first; the question comes with the code it made.
    const int typed = length + 1;
    if ((typed == 2 || typed == 3) && form_.Commands) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (ui::askYesNo(NewPartQuestionText) && form_.Commands)
                    form_.Commands->N16Click();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void FieldHandlers::Edit76Change() {
    auto* added = form_.findChild<QLineEdit*>(QStringLiteral("Edit76"));
    if (!added)
        return;
    if (added->text().isEmpty()) {
        added->setText(QStringLiteral("0"));
        added->selectAll();
    }
    if (added->text() == QStringLiteral("-") || !costs_)
        return;
    // Code and total cost are checked by the barcode price's own computation.
    costs_->Edit77KeyUp();
}

void FieldHandlers::zoomGrid(grid::DataGrid* grid) {
    auto* partLines = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh8"));
    auto* processLines = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh9"));
    auto* products = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh10"));
    if (!grid || !partLines || !processLines)
        return;
    grid::DataGrid* other = grid == partLines ? processLines : partLines;
    // The other grid goes with its entry fields, the zoomed one keeps its own.
    QWidget* otherBox = other->parentWidget() != grid->parentWidget() ? other->parentWidget() : other;
    const bool zoomed = grid->property(ZoomProperty).isValid();
    if (!zoomed) {
        grid->setProperty(ZoomProperty, grid->size());
        otherBox->hide();
        if (products)
            products->hide();
    } else {
        grid->setProperty(ZoomProperty, QVariant());
        otherBox->show();
        if (products)
            products->show();
    }
}

bool FieldHandlers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (watched->property(FilterProperty).toInt()) {
    case Whole:
        return Edit8eyPress(key);
    case Decimal:
        return Edit72KeyPress(key);
    case PartCode: {
        if (auto* code = qobject_cast<QLineEdit*>(watched); code && typesText(key)) {
            // Letters become capitals as they are typed.
            if (!Edit44KeyPress(key))
                return true;
            const QString upper = key->text().toUpper();
            if (upper != key->text()) {
                code->insert(upper);
                return true;
            }
        }
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void setUpFieldHandlers(TForm1& form, CostCommands* costs) {
    new FieldHandlers(form, costs);
}

} // namespace picture

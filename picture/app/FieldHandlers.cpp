/*
 * Gives named widgets of the main window their key, focus, click and drag behaviour through one
 * event-filter object parented to the window. The constructor finds the widgets by object name
 * once, tags number and code fields with a fieldFilter kind, and installs itself as their filter.
 * eventFilter then dispatches by event type and object name. Enter moves focus along the part and
 * process line fields and adds lines, leaving a tab closes the lists of the page left, and the two
 * line grids zoom in turn.
 */
#include "picture/app/FieldHandlers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "Boxes.h"
#include "CostFormulas.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/NoticeBox.h"
#include "picture/materials/PartsPage.h"
#include "picture/products/CostCommands.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductsPage.h"
#include "picture/suppliers/SuppliersPage.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace {

// The kind is stored as an int property. A widget without it reads 0 and falls to the default
// branch of eventFilter.
enum FilterKind { Whole = 1, Decimal = 2, PartCode = 3 };

const char* const WholeFields[] = {"Edit50",  "Edit57",  "Edit58",  "Edit59",  "Edit60", "Edit74",
                                   "Edit112", "Edit113", "Edit114", "Edit115", "Edit83", "Edit85"};
const char* const DecimalFields[] = {
    "Edit47", "Edit61", "Edit62", "Edit63",  "Edit64",  "Edit65",  "Edit140", "Edit76",  "Edit72", "Edit78",
    "Edit77", "Edit40", "Edit88", "Edit128", "Edit129", "Edit130", "Edit131", "Edit132", "Edit123"};

const char* const FilterProperty = "fieldFilter";
// Fields whose Enter key, focus or clicks have a handler here.
const char* const WatchedFields[] = {"Edit83", "Edit141", "Edit123", "Edit84",
                                     "Edit85", "Edit69",  "Edit77",  "Edit40"};
const char* const ZoomProperty = "zoomTag";

// A key that types nothing (arrows, function keys, shortcuts) always goes through.
bool typesText(const QKeyEvent* key) {
    // Example: Ctrl+V has text but carries the Control modifier, so it counts as typing nothing
    // and passes through.
    return !key->text().isEmpty() && key->text().at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// True means swallow: a printable key that is neither an ASCII digit nor in allowed. Example: '.'
// is swallowed in a whole field (allowed "-") but kept in a decimal field ("-."). A non-ASCII
// digit passes isDigit yet is swallowed by the 128 check.
bool swallowedUnless(const QKeyEvent* key, const QString& allowed) {
    if (!typesText(key))
        return false;
    const QChar typed = key->text().at(0);
    return !(typed.isDigit() && typed.unicode() < 128) && !allowed.contains(typed);
}

} // namespace

FieldHandlers::FieldHandlers(CatalogueMainWindow& form, CostCommands* costs)
    : QObject(&form), form_(form), costs_(costs) {
    for (const char* name : WholeFields)
        filter(name, Whole);
    for (const char* name : DecimalFields)
        filter(name, Decimal);
    filter("Edit44", PartCode);
    // textEdited fires only for the user's own edits, so the setText("0") in addedValueChanged
    // does not trigger it again.
    if (auto* added = form_.findChild<QLineEdit*>(QStringLiteral("Edit76")))
        connect(added, &QLineEdit::textEdited, this, [this] { addedValueChanged(); });
    for (const char* name : {"DBGridEh8", "DBGridEh9"})
        if (auto* lines = form_.findChild<grid::DataGrid*>(QLatin1String(name)))
            connect(lines, &grid::DataGrid::enlargeRequested, this, [this, lines] { zoomGrid(lines); });
    for (const char* name : WatchedFields)
        watch(name);
    if (auto* processes = form_.findChild<QComboBox*>(QStringLiteral("ComboBox6")))
        connect(processes, &QComboBox::activated, this, [this, processes] {
            auto* process = form_.findChild<QLineEdit*>(QStringLiteral("Edit141"));
            if (!process)
                return;
            process->setText(processes->currentText());
            if (processForPartLine_)
                process->setFocus();
            processForPartLine_ = false;
        });
    if (auto* products = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh10")))
        products->viewport()->installEventFilter(this);
    if (form_.pageControl()) {
        // currentChanged passes only the new index, so the shown page is kept in order to know
        // which page was left.
        shownPage_ = form_.pageControl()->currentIndex();
        connect(form_.pageControl(), &QTabWidget::currentChanged, this, [this](int index) {
            const int left = shownPage_;
            shownPage_ = index;
            pageHidden(left, index);
        });
    }
    // "流程单" beside the process line's add button prints the BOM as the context menu does.
    if (auto* addProcess = form_.findChild<QPushButton*>(QStringLiteral("BitBtn6"))) {
        // Searches the parent's layouts for the one holding BitBtn6 and inserts the button just
        // after it, once. If no layout holds it, no button is made.
        for (auto* row : addProcess->parentWidget()->findChildren<QBoxLayout*>()) {
            const int at = row->indexOf(addProcess);
            if (at < 0)
                continue;
            auto* flowSheet = new QPushButton(QStringLiteral("流程单"), addProcess->parentWidget());
            flowSheet->setObjectName("FlowSheetButton");
            row->insertWidget(at + 1, flowSheet);
            connect(flowSheet, &QPushButton::clicked, this, [this] {
                if (form_.Commands && form_.Commands->CalculateBom)
                    form_.Commands->runEntryOf(form_.Commands->CalculateBom);
            });
            break;
        }
    }
}

void FieldHandlers::watch(const char* name) {
    for (QLineEdit* field : form_.findChildren<QLineEdit*>(QLatin1String(name)))
        field->installEventFilter(this);
}

void FieldHandlers::filter(const char* name, int kind) {
    const auto fields = form_.findChildren<QLineEdit*>(QLatin1String(name));
    for (QLineEdit* field : fields) {
        field->setProperty(FilterProperty, kind);
        field->installEventFilter(this);
    }
}

bool FieldHandlers::swallowsNonIntegerKey(const QKeyEvent* key) {
    return swallowedUnless(key, QStringLiteral("-"));
}

bool FieldHandlers::swallowsNonDecimalKey(const QKeyEvent* key) {
    return swallowedUnless(key, QStringLiteral("-."));
}

bool FieldHandlers::acceptsPartCodeKey(const QKeyEvent* key) {
    auto* code = form_.findChild<QLineEdit*>(QStringLiteral("Edit44"));
    auto* date = form_.findChild<QLineEdit*>(QStringLiteral("Edit67"));
    if (!code || !typesText(key))
        return true;
    // The length the code will have once the key replaces any selection. Example: with 18
    // characters and two of them selected, length is 16 and the key is accepted. With none
    // selected it is 18, and while Edit67 holds a date the key is refused with a notice.
    const int length = code->text().size() - code->selectedText().size();
    if (date && !date->text().trimmed().isEmpty()) {
        if (length >= 18) {
            if (form_.noticeBox)
                form_.noticeBox->ShowNotice(PartCodeTooLongText);
            else
                ShowNotice(PartCodeTooLongText);
            return false;
        }
        return true;
    }
    // The key is typed first; the question comes with the code it made.
    const int typed = length + 1;
    // With Edit67 empty, the question comes when the key makes the code 2 or 3 characters long, so
    // the second and third characters each ask. Answering yes starts a new record through the
    // commands.
    if ((typed == 2 || typed == 3) && form_.Commands) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (ui::askYesNo(NewPartQuestionText) && form_.Commands)
                    form_.Commands->newRecord();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void FieldHandlers::addedValueChanged() {
    auto* added = form_.findChild<QLineEdit*>(QStringLiteral("Edit76"));
    if (!added)
        return;
    // An emptied field shows 0, selected so that the next digit replaces it.
    if (added->text().isEmpty()) {
        added->setText(QStringLiteral("0"));
        added->selectAll();
    }
    // A lone minus sign waits for its digits before the cost is applied.
    if (added->text() == QStringLiteral("-") || !costs_)
        return;
    // Code and total cost are checked by the barcode price's own computation.
    costs_->applyTypedTotalCost();
}

void FieldHandlers::productCodeEntered() {
    auto* date = form_.findChild<QLineEdit*>(QStringLiteral("Edit79"));
    // Each focus into Edit69 while Edit79 holds no date fills jlsj with today's date and jlz with
    // the login name.
    if (!date || !date->text().trimmed().isEmpty() || !form_.productsPage())
        return;
    ProductEditor& editor = form_.productsPage()->editor();
    editor.showField(QStringLiteral("jlsj"), displayformat::formatDate(QDate::currentDate()));
    editor.showField(QStringLiteral("jlz"), form_.LoginName);
}

void FieldHandlers::dropDownProcesses() {
    if (auto* processes = form_.findChild<QComboBox*>(QStringLiteral("ComboBox6"))) {
        // Tells the combo box handler to send focus back to Edit141 after a choice.
        processForPartLine_ = true;
        processes->showPopup();
    }
}

// Enter runs a chain: Edit83 moves to Edit141 with the process list open, Edit141 adds a part
// line, Edit123 moves to Edit84 and then Edit85, and Edit85 adds a process line. guard reports
// whatever the adds throw rather than letting it leave the event filter. Other fields return
// false, so their Enter reaches the widget.
bool FieldHandlers::lineFieldEnter(QObject* field) {
    const QString name = field->objectName();
    const auto focus = [this](const char* next) {
        if (auto* target = form_.findChild<QLineEdit*>(QLatin1String(next)))
            target->setFocus();
    };
    ProductsPage* page = form_.productsPage();
    if (name == QStringLiteral("Edit83")) {
        focus("Edit141");
        dropDownProcesses();
    } else if (name == QStringLiteral("Edit141")) {
        if (page)
            ErrorHandler::guard([page] { page->addPartLine(); });
    } else if (name == QStringLiteral("Edit123")) {
        focus("Edit84");
    } else if (name == QStringLiteral("Edit84")) {
        focus("Edit85");
    } else if (name == QStringLiteral("Edit85")) {
        if (page)
            ErrorHandler::guard([page] { page->addProcessLine(); });
    } else {
        return false;
    }
    return true;
}

void FieldHandlers::showTotalCostHint() {
    if (form_.productsPage())
        form_.productsPage()->showStatus(costformulas::GetCostFormulaText(costformulas::TotalCostFormula));
}

void FieldHandlers::showBarcodePriceHint() {
    auto* total = form_.findChild<QLineEdit*>(QStringLiteral("Edit77"));
    // The barcode price hint for Edit40 shows only while Edit77 is visible.
    if (form_.productsPage() && total && total->isVisible())
        form_.productsPage()->showStatus(costformulas::GetCostFormulaText(costformulas::LabelPriceFormula));
}

void FieldHandlers::costFieldExit() {
    if (form_.productsPage())
        form_.productsPage()->showStatus(ProductsStatusText);
}

void FieldHandlers::pageHidden(int oldIndex, int newIndex) {
    // Each page's lists are closed when the page is left. Leaving the products page also closes
    // its product list.
    if (oldIndex == pageIndex(Page::Products) && form_.productsPage()) {
        form_.productsPage()->closeProductList();
        ProductEditor& editor = form_.productsPage()->editor();
        // The lines stay open for the suppliers page.
        if (newIndex != pageIndex(Page::Suppliers) && editor.isAttached()) {
            editor.partLines().close();
            editor.processLines().close();
        }
    } else if (oldIndex == pageIndex(Page::Suppliers) && form_.suppliersPage()) {
        form_.suppliersPage()->supplierList().close();
        form_.suppliersPage()->shortageList().close();
    } else if (oldIndex == pageIndex(Page::Parts) && form_.partsPage()) {
        form_.partsPage()->partsList().close();
    } else if (oldIndex == pageIndex(Page::Warehouse) && form_.warehousePage()) {
        form_.warehousePage()->stockList().close();
    }
}

void FieldHandlers::zoomGrid(grid::DataGrid* grid) {
    auto* partLines = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh8"));
    auto* processLines = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh9"));
    auto* products = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh10"));
    if (!grid || !partLines || !processLines)
        return;
    // Example: zooming DBGridEh8 hides DBGridEh9 (or DBGridEh9's parent, when the two grids sit in
    // different parents) along with the product grid. A second request on the same grid shows them
    // again.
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
    const QString name = watched->objectName();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The product list takes only what is dragged within itself.
        auto* products = form_.findChild<grid::DataGrid*>(QStringLiteral("DBGridEh10"));
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drags whose source is elsewhere are refused and consumed, so the grid never sees them.
        if (products && watched == products->viewport() && drag->source() != products &&
            drag->source() != products->viewport()) {
            drag->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    case QEvent::FocusIn:
        if (name == QStringLiteral("Edit69"))
            productCodeEntered();
        else if (name == QStringLiteral("Edit84")) {
            auto* note = static_cast<QLineEdit*>(watched);
            // The hint text is cleared on entry so that typing does not append to it.
            if (note->text() == WorkingTimeHintText)
                note->clear();
        }
        return QObject::eventFilter(watched, event);
    case QEvent::FocusOut:
        if (name == QStringLiteral("Edit77") || name == QStringLiteral("Edit40"))
            costFieldExit();
        return QObject::eventFilter(watched, event);
    case QEvent::MouseButtonRelease:
        if (name == QStringLiteral("Edit77"))
            showTotalCostHint();
        else if (name == QStringLiteral("Edit40"))
            showBarcodePriceHint();
        else if (name == QStringLiteral("Edit141"))
            dropDownProcesses();
        return QObject::eventFilter(watched, event);
    case QEvent::KeyPress:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter is consumed only on the chain fields handled by lineFieldEnter.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && lineFieldEnter(watched))
        return true;
    if (name == QStringLiteral("Edit69") && typesText(key)) {
        // Letters become capitals as they are typed.
        const QString upper = key->text().toUpper();
        // A lower-case key is replaced by its capital, inserted directly, and the original key is
        // swallowed. A key already in capitals goes to the field as typed.
        if (upper != key->text()) {
            static_cast<QLineEdit*>(watched)->insert(upper);
            return true;
        }
        return false;
    }
    switch (watched->property(FilterProperty).toInt()) {
    case Whole:
        return swallowsNonIntegerKey(key);
    case Decimal:
        return swallowsNonDecimalKey(key);
    case PartCode: {
        if (auto* code = qobject_cast<QLineEdit*>(watched); code && typesText(key)) {
            // Letters become capitals as they are typed.
            if (!acceptsPartCodeKey(key))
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

void setUpFieldHandlers(CatalogueMainWindow& form, CostCommands* costs) {
    // The object lives as a child of the window, so no pointer to it is kept here.
    new FieldHandlers(form, costs);
}

} // namespace picture

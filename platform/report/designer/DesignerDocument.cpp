/*
 * Holds the report template being designed together with the current page index and the selection,
 * and changes them only through edit, which turns each change into one undo step. Every public
 * mutator validates its input first, then passes a lambda to edit that alters state_; edit
 * snapshots the whole State before the lambda runs and compares the report afterwards, so a lambda
 * that changes nothing leaves no history. Undo and redo swap whole snapshots between two stacks,
 * and restore re-emits the signals views listen to. Page and selection queries look up nodes by
 * name each time, and the free helpers keep band layout, naming and memo detection in one place.
 */
#include "DesignerDocument.h"

#include "PreparedReport.h"

#include <QRegularExpression>
#include <algorithm>

namespace report {

namespace {

const QString PageClass = QStringLiteral("TfrxReportPage");
const QString DialogClass = QStringLiteral("TfrxDialogPage");

// Report pages and dialog pages both count as pages; every page walk below uses this test, so
// other root children such as Variables or Datasets are skipped.
bool isPage(const TemplateNode& node) {
    return node.className() == PageClass || node.className() == DialogClass;
}

// Where a band kind sits among the others on a new page layout.
int bandRank(const QString& className) {
    static const QStringList order = {QStringLiteral("TfrxPageHeader"),   QStringLiteral("TfrxReportTitle"),
                                      QStringLiteral("TfrxColumnHeader"), QStringLiteral("TfrxHeader"),
                                      QStringLiteral("TfrxGroupHeader"),  QStringLiteral("TfrxMasterData"),
                                      QStringLiteral("TfrxDetailData"),   QStringLiteral("TfrxSubdetailData"),
                                      QStringLiteral("TfrxGroupFooter"),  QStringLiteral("TfrxFooter"),
                                      QStringLiteral("TfrxColumnFooter"), QStringLiteral("TfrxReportSummary"),
                                      QStringLiteral("TfrxPageFooter")};
    // An unknown band class gets the MasterData rank, so it is placed among the data bands. For
    // example, a class not in the list ranks 5, between GroupHeader (4) and DetailData (6).
    const int rank = int(order.indexOf(className));
    return rank < 0 ? int(order.indexOf(QStringLiteral("TfrxMasterData"))) : rank;
}

// "TfrxMemoView" -> "Memo", "TfrxMasterData" -> "MasterData".
QString namePrefix(const QString& className) {
    QString prefix = className;
    if (prefix.startsWith(QLatin1String("Tfrx")))
        prefix = prefix.mid(4);
    if (prefix.endsWith(QLatin1String("View")))
        prefix.chop(4);
    // A class that is only the prefix and suffix, such as "TfrxView", strips to nothing and falls
    // back to "Object".
    return prefix.isEmpty() ? QStringLiteral("Object") : prefix;
}

// Gathers every non-empty name in the whole tree, pages and non-page children alike, so uniqueName
// avoids clashes anywhere in the report.
void collectNames(const TemplateNode& node, QSet<QString>& names) {
    if (!node.name().isEmpty())
        names.insert(node.name());
    for (const auto& child : node.children())
        collectNames(child, names);
}

QString memoText(const TemplateNode& node) {
    return node.attribute(QStringLiteral("Text"));
}

// Only these three memo classes take part in findNext and replaceAll; other objects with a Text
// attribute, such as barcodes, are not searched.
bool isMemo(const TemplateNode& node) {
    return node.className() == QLatin1String("TfrxMemoView") ||
           node.className() == QLatin1String("TfrxSysMemoView") ||
           node.className() == QLatin1String("TfrxDMPMemoView");
}

void setRect(TemplateNode& node, const QRectF& rect) {
    node.setGeometry(rect.left(), rect.top(), rect.width(), rect.height());
}

// Gives the copy lists of its own, so that a later write through a node pointer of the
// original never reaches the copy kept for undo.
void detachAll(TemplateNode& node) {
    for (auto& child : node.children())
        detachAll(child);
}

} // namespace

// Reads a node's stored geometry as a rectangle in the node's own holder coordinates; align and
// other code use it so that setRect writes back the same four numbers.
QRectF rectOf(const TemplateNode& node) {
    return QRectF(node.left(), node.top(), node.width(), node.height());
}

DesignerDocument::DesignerDocument(QObject* parent) : QObject(parent) {
    // A new document starts on an empty template with page 0 and no selection.
    state_.report = ReportTemplate::createEmpty();
}

void DesignerDocument::reset(const ReportTemplate& report, const QString& fileName) {
    // Unlike replaceTemplate, this drops both histories, so the loaded template cannot be undone
    // back to whatever was open before.
    state_ = State{report, 0, {}, fileName};
    undo_.clear();
    redo_.clear();
    modified_ = false;
    emit changed();
    emit pageChanged();
    emit selectionChanged();
}

void DesignerDocument::replaceTemplate(const ReportTemplate& report, const QString& fileName) {
    // The previous template goes onto the undo stack, so the replacement can be undone. The
    // document is still marked unmodified, matching the freshly named file.
    undo_.append(state_);
    redo_.clear();
    state_ = State{report, 0, {}, fileName};
    modified_ = false;
    emit changed();
    emit pageChanged();
    emit selectionChanged();
}

template <typename Change> bool DesignerDocument::edit(Change change) {
    // The snapshot is taken before change() runs, so it holds the page and selection the lambda
    // may overwrite.
    State before = state_;
    detachAll(before.report.root());
    change();
    // When the report is unchanged, the whole snapshot is put back, so any page or selection
    // change made inside the lambda is thrown away as well. An align with one selected object, for
    // example, returns false and emits nothing.
    if (state_.report == before.report) {
        state_ = before;
        return false;
    }
    undo_.append(before);
    // Each step is a whole template; the oldest go once the history is long.
    if (undo_.size() > MaximumSteps)
        undo_.removeFirst();
    redo_.clear();
    modified_ = true;
    emit changed();
    if (before.page != state_.page)
        emit pageChanged();
    if (before.selection != state_.selection)
        emit selectionChanged();
    return true;
}

// Always emits selectionChanged, because the snapshot carries its own selection. The document
// counts as modified even when undoing back to the loaded state.
void DesignerDocument::restore(const State& state) {
    const bool pageMoved = state.page != state_.page;
    state_ = state;
    modified_ = true;
    emit changed();
    if (pageMoved)
        emit pageChanged();
    emit selectionChanged();
}

void DesignerDocument::undo() {
    if (undo_.isEmpty())
        return;
    // The current state goes onto the opposite stack before restoring, so undo followed by redo
    // returns exactly to it; redo mirrors this.
    redo_.append(state_);
    restore(undo_.takeLast());
}

void DesignerDocument::redo() {
    if (redo_.isEmpty())
        return;
    undo_.append(state_);
    restore(redo_.takeLast());
}

// Pointers into the current template, in document order; the index into this list is what
// state_.page holds.
QList<const TemplateNode*> DesignerDocument::pages() const {
    QList<const TemplateNode*> result;
    for (const auto& child : state_.report.root().children())
        if (isPage(child))
            result.append(&child);
    return result;
}

// Switching pages is not an edit, so it leaves no undo step and does not set modified. The
// selection is cleared because it names objects of the old page. An out-of-range or unchanged
// index is ignored.
void DesignerDocument::setCurrentPageIndex(int index) {
    if (index < 0 || index >= pages().size() || index == state_.page)
        return;
    state_.page = index;
    state_.selection.clear();
    emit pageChanged();
    emit selectionChanged();
}

const TemplateNode* DesignerDocument::currentPage() const {
    const auto all = pages();
    return state_.page >= 0 && state_.page < all.size() ? all.at(state_.page) : nullptr;
}

TemplateNode* DesignerDocument::currentPageNode() {
    int index = 0;
    // The counter advances only on pages. For example, with root children [Datasets, Page1, Page2]
    // and page 1, Page1 is counted as 0, and Page2 matches as 1.
    for (auto& child : state_.report.root().children())
        if (isPage(child) && index++ == state_.page)
            return &child;
    return nullptr;
}

bool DesignerDocument::isDialogPage(const TemplateNode& page) const {
    return page.className() == DialogClass;
}

namespace {
// The paper width of a report page in millimetres, turned to its orientation.
double paperWidthMillimetres(const TemplateNode& page) {
    double width = page.number(QStringLiteral("PaperWidth"), 210);
    double height = page.number(QStringLiteral("PaperHeight"), 297);
    // The stored width and height are swapped when their shape disagrees with Orientation. For
    // example, the defaults 210 by 297 with poLandscape give 297.
    const bool landscape = page.attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    if (landscape != (width > height))
        std::swap(width, height);
    return width;
}
} // namespace

double DesignerDocument::paperWidth(const TemplateNode& page) {
    // Dialog pages and other non-report pages use their own width, or 400 when it is not positive.
    if (page.className() != PageClass)
        return page.width() > 0 ? page.width() : 400;
    return PreparedReport::millimetresToUnits(paperWidthMillimetres(page));
}

double DesignerDocument::printableWidth(const TemplateNode& page) {
    if (page.className() != PageClass)
        return page.width() > 0 ? page.width() : 400;
    // The margins default to 10 mm each, so a default A4 portrait page gives 210 - 10 - 10 = 190
    // mm. The result never goes below 10 mm, even when the margins exceed the paper.
    const double mm = paperWidthMillimetres(page) - page.number(QStringLiteral("LeftMargin"), 10) -
                      page.number(QStringLiteral("RightMargin"), 10);
    return PreparedReport::millimetresToUnits(std::max(mm, 10.0));
}

QList<const TemplateNode*> DesignerDocument::bands() const {
    QList<const TemplateNode*> result;
    if (const TemplateNode* page = currentPage())
        for (const auto& child : page->children())
            if (ReportTemplate::isBand(child))
                result.append(&child);
    // Bands are ordered by their top, not by their position in the child list. The stable sort
    // keeps document order for bands with equal tops.
    std::stable_sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->top() < b->top(); });
    return result;
}

const TemplateNode* DesignerDocument::find(const QString& name) const {
    // An empty name never matches, so nodes without a name cannot be found or selected.
    return name.isEmpty() ? nullptr : state_.report.root().findByName(name);
}

TemplateNode* DesignerDocument::findNode(const QString& name) {
    return name.isEmpty() ? nullptr : state_.report.root().findByName(name);
}

const TemplateNode* DesignerDocument::parentOf(const QString& name) const {
    return const_cast<DesignerDocument*>(this)->parentNode(name);
}

// Searches only two levels under each page: a band or dialog object directly on a page gets the
// page, and an object inside a band gets the band. Deeper objects and non-page root children
// return null.
TemplateNode* DesignerDocument::parentNode(const QString& name) {
    // Objects sit in bands of report pages or straight on dialog pages.
    for (auto& page : state_.report.root().children()) {
        if (!isPage(page))
            continue;
        for (auto& child : page.children()) {
            if (child.name() == name)
                return &page;
            for (auto& object : child.children())
                if (object.name() == name)
                    return &child;
        }
    }
    return nullptr;
}

// Anything with the Tfrx prefix that is neither a band nor a page counts as an object that can be
// selected, moved and edited.
bool DesignerDocument::isDrawnObject(const TemplateNode& node) {
    return node.className().startsWith(QLatin1String("Tfrx")) && !ReportTemplate::isBand(node) &&
           !isPage(node);
}

QString DesignerDocument::uniqueName(const QString& prefix) const {
    QSet<QString> names;
    collectNames(state_.report.root(), names);
    // Takes the first free number from 1, so numbers freed by a deletion are reused. For example,
    // with Memo1 and Memo3 present, the result is Memo2.
    for (int number = 1;; ++number) {
        const QString name = prefix + QString::number(number);
        if (!names.contains(name))
            return name;
    }
}

QString DesignerDocument::addPage() {
    // The name is chosen before edit so it can be returned. The new page becomes current, and
    // because its index differs from the old one, edit emits pageChanged.
    QString name = uniqueName(QStringLiteral("Page"));
    edit([&] {
        auto& root = state_.report.root();
        root.appendChild(ReportTemplate::makePage(name, 210, 297, 10));
        state_.page = int(pages().size()) - 1;
        state_.selection.clear();
    });
    return name;
}

QString DesignerDocument::addDialogPage() {
    QString name = uniqueName(QStringLiteral("DialogPage"));
    edit([&] {
        TemplateNode page(DialogClass);
        page.setAttribute(QStringLiteral("Name"), name);
        // A dialog page has a fixed 400 by 300 size, and its caption starts equal to its name.
        page.setGeometry(0, 0, 400, 300);
        page.setAttribute(QStringLiteral("Caption"), name);
        state_.report.root().appendChild(page);
        state_.page = int(pages().size()) - 1;
        state_.selection.clear();
    });
    return name;
}

bool DesignerDocument::deleteCurrentPage() {
    // A report keeps at least one report page to design on.
    const TemplateNode* page = currentPage();
    if (!page || (page->className() == PageClass && state_.report.reportPages().size() <= 1))
        return false;
    // The name is copied before edit, because the page pointer refers into the child list that the
    // lambda modifies.
    const QString name = page->name();
    return edit([&] {
        auto& children = state_.report.root().children();
        for (int i = 0; i < children.size(); ++i)
            if (isPage(children.at(i)) && children.at(i).name() == name) {
                children.removeAt(i);
                break;
            }
        // The view moves to the page before the deleted one, or stays at 0. For example, deleting
        // index 2 of 3 leaves index 1.
        state_.page = std::max(0, state_.page - 1);
        state_.selection.clear();
    });
}

void DesignerDocument::restackBands(TemplateNode& page, QList<QString> order) {
    // With no order given, the bands keep their current top-to-bottom order and only the gaps and
    // widths are normalised.
    if (order.isEmpty()) {
        QList<const TemplateNode*> sorted;
        for (const auto& child : page.children())
            if (ReportTemplate::isBand(child))
                sorted.append(&child);
        std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->top() < b->top(); });
        for (auto* band : sorted)
            order.append(band->name());
    }
    // Bands are laid out from BandGap down, full printable width at left 0, with BandGap between
    // each pair. For example, heights 20 and 30 give tops BandGap and 2 * BandGap + 20. Bands not
    // named in order keep their geometry.
    double top = BandGap;
    const double width = printableWidth(page);
    for (const QString& name : order)
        for (auto& child : page.children())
            if (child.name() == name && ReportTemplate::isBand(child)) {
                child.setGeometry(0, top, width, std::max(0.0, child.height()));
                top += child.height() + BandGap;
            }
}

QString DesignerDocument::addBand(const QString& className, double height) {
    TemplateNode* page = currentPageNode();
    // Bands can only be added to report pages, and className must itself be a band class.
    if (!page || page->className() != PageClass || !ReportTemplate::isBand(TemplateNode(className)))
        return {};
    const QString name = uniqueName(namePrefix(className));
    edit([&] {
        QStringList order;
        for (const auto* band : bands())
            order.append(band->name());
        // The new band goes after the last existing band whose rank does not exceed its own. For
        // example, with [PageHeader 0, MasterData 5, PageFooter 12], a GroupHeader (4) lands at
        // index 1, after the page header. The scan runs before the band is appended, so it only
        // sees the old bands.
        int at = 0;
        const int rank = bandRank(className);
        for (int i = 0; i < order.size(); ++i)
            if (bandRank(findNode(order.at(i))->className()) <= rank)
                at = i + 1;
        order.insert(at, name);
        TemplateNode band(className);
        band.setAttribute(QStringLiteral("Name"), name);
        // The height is at least 1; the top is set by restackBands from the order just built.
        band.setGeometry(0, 0, printableWidth(*page), std::max(1.0, height));
        page->appendChild(band);
        restackBands(*page, order);
        state_.selection = {name};
    });
    return name;
}

bool DesignerDocument::setBandHeight(const QString& band, double height) {
    TemplateNode* page = currentPageNode();
    TemplateNode* node = findNode(band);
    // Only a band that belongs to the current page can be resized, because the restack acts on
    // that page alone.
    if (!page || !node || !ReportTemplate::isBand(*node) || parentNode(band) != page)
        return false;
    return edit([&] {
        // A negative height becomes 0, and the following bands move up or down by the difference.
        node->setNumber(QStringLiteral("Height"), std::max(0.0, height));
        restackBands(*page);
    });
}

bool DesignerDocument::moveBand(const QString& band, int steps) {
    TemplateNode* page = currentPageNode();
    if (!page)
        return false;
    QStringList order;
    for (const auto* node : bands())
        order.append(node->name());
    const int from = int(order.indexOf(band));
    if (from < 0)
        return false;
    // The target is clamped to the ends of the list, so moving the first band up, or any move that
    // lands where it started, returns false without an edit.
    const int to = std::clamp(from + steps, 0, int(order.size()) - 1);
    if (to == from)
        return false;
    order.move(from, to);
    return edit([&] { restackBands(*page, order); });
}

QString DesignerDocument::addObject(const QString& parent, const QString& className, const QRectF& rect) {
    TemplateNode* holder = findNode(parent);
    // The holder must be a band or a dialog page; objects are not nested inside other objects.
    if (!holder || !(ReportTemplate::isBand(*holder) || holder->className() == DialogClass))
        return {};
    const QString name = uniqueName(namePrefix(className));
    edit([&] {
        TemplateNode object(className);
        object.setAttribute(QStringLiteral("Name"), name);
        // The rectangle is stored as given, in the holder's coordinates and without normalising.
        setRect(object, rect);
        if (className == QLatin1String("TfrxMemoView")) {
            object.setAttribute(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
            object.setAttribute(QStringLiteral("Font.Height"), QStringLiteral("-13"));
            object.setAttribute(QStringLiteral("Text"), QString());
        } else if (className == QLatin1String("TfrxBarCodeView")) {
            object.setAttribute(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
            object.setAttribute(QStringLiteral("Text"), QStringLiteral("12345678"));
        } else if (className == QLatin1String("TfrxShapeView")) {
            object.setAttribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        }
        holder->appendChild(object);
        state_.selection = {name};
    });
    return name;
}

QString DesignerDocument::addFieldMemo(const QString& parent, const QString& dataSet, const QString& field,
                                       QPointF at) {
    // The name is taken before validation, which is harmless because uniqueName only reads.
    const QString name = uniqueName(QStringLiteral("Memo"));
    TemplateNode* holder = findNode(parent);
    // Unlike addObject, a field memo can only go into a band, and it needs both a dataset and a
    // field.
    if (!holder || !ReportTemplate::isBand(*holder) || dataSet.isEmpty() || field.isEmpty())
        return {};
    edit([&] {
        TemplateNode memo(QStringLiteral("TfrxMemoView"));
        memo.setAttribute(QStringLiteral("Name"), name);
        memo.setGeometry(at.x(), at.y(), 94.5, 18.9);
        memo.setAttribute(QStringLiteral("DataSetName"), dataSet);
        memo.setAttribute(QStringLiteral("DataField"), field);
        memo.setAttribute(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        memo.setAttribute(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        // The text is an expression that names the bound field. For example, dataset Orders and
        // field Total give [Orders."Total"].
        memo.setAttribute(QStringLiteral("Text"), QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
        holder->appendChild(memo);
        state_.selection = {name};
    });
    return name;
}

bool DesignerDocument::setGeometry(const QString& name, const QRectF& rect) {
    TemplateNode* node = findNode(name);
    if (!node || !isDrawnObject(*node))
        return false;
    // normalized() turns a rectangle dragged backwards into a positive one. For example, left 10,
    // top 10, width -5 and height -5 become left 5, top 5, width 5 and height 5.
    return edit([&] { setRect(*node, rect.normalized()); });
}

// Filters the selection to existing drawn objects in selection order, so the callers below ignore
// selected bands, pages and stale names.
QList<TemplateNode*> DesignerDocument::selectedNodes() {
    QList<TemplateNode*> result;
    for (const QString& name : state_.selection)
        if (TemplateNode* node = findNode(name); node && isDrawnObject(*node))
            result.append(node);
    return result;
}

// The offset is added to each node's own left and top. With an empty selection nothing changes and
// edit returns false.
bool DesignerDocument::moveSelection(double dx, double dy) {
    return edit([&] {
        for (TemplateNode* node : selectedNodes()) {
            node->setNumber(QStringLiteral("Left"), node->left() + dx);
            node->setNumber(QStringLiteral("Top"), node->top() + dy);
        }
    });
}

bool DesignerDocument::align(Alignment alignment) {
    // The first selected object is the one the others line up with.
    return edit([&] {
        const auto nodes = selectedNodes();
        if (nodes.size() < 2)
            return;
        const QRectF anchor = rectOf(*nodes.first());
        for (TemplateNode* node : nodes.mid(1)) {
            QRectF r = rectOf(*node);
            switch (alignment) {
            case Alignment::Left:
                r.moveLeft(anchor.left());
                break;
            case Alignment::Right:
                r.moveRight(anchor.right());
                break;
            case Alignment::Top:
                r.moveTop(anchor.top());
                break;
            case Alignment::Bottom:
                r.moveBottom(anchor.bottom());
                break;
            case Alignment::HorizontalCentre:
                // Centring keeps the moved object's own vertical centre and changes only its x;
                // VerticalCentre below does the reverse.
                r.moveCenter(QPointF(anchor.center().x(), r.center().y()));
                break;
            case Alignment::VerticalCentre:
                r.moveCenter(QPointF(r.center().x(), anchor.center().y()));
                break;
            case Alignment::SameWidth:
                r.setWidth(anchor.width());
                break;
            case Alignment::SameHeight:
                r.setHeight(anchor.height());
                break;
            }
            setRect(*node, r);
        }
    });
}

bool DesignerDocument::group() {
    return edit([&] {
        const auto nodes = selectedNodes();
        if (nodes.size() < 2)
            return;
        // The scan covers the whole report, so the new group number is one above any group on any
        // page. For example, existing groups 1 and 3 give 4.
        int highest = 0;
        std::function<void(const TemplateNode&)> scan = [&](const TemplateNode& node) {
            highest = std::max(highest, node.integer(QStringLiteral("GroupIndex")));
            for (const auto& child : node.children())
                scan(child);
        };
        scan(state_.report.root());
        for (TemplateNode* node : nodes)
            node->setAttribute(QStringLiteral("GroupIndex"), QString::number(highest + 1));
    });
}

bool DesignerDocument::ungroup() {
    return edit([&] {
        for (TemplateNode* node : selectedNodes())
            node->removeAttribute(QStringLiteral("GroupIndex"));
    });
}

bool DesignerDocument::bringToFront() {
    return edit([&] {
        // Each object moves to the end of its holder's child list in selection order, so the last
        // selected object ends up last.
        for (const QString& name : state_.selection) {
            TemplateNode* parent = parentNode(name);
            if (!parent || !isDrawnObject(*findNode(name)))
                continue;
            auto& children = parent->children();
            for (int i = 0; i < children.size(); ++i)
                if (children.at(i).name() == name) {
                    children.move(i, children.size() - 1);
                    break;
                }
        }
    });
}

bool DesignerDocument::sendToBack() {
    return edit([&] {
        // Walks the selection backwards so that, after each object moves to index 0, they keep
        // their selection order. For example, [A, B] moves B first and then A, leaving A before B.
        for (auto it = state_.selection.crbegin(); it != state_.selection.crend(); ++it) {
            TemplateNode* parent = parentNode(*it);
            if (!parent || !isDrawnObject(*findNode(*it)))
                continue;
            auto& children = parent->children();
            for (int i = 0; i < children.size(); ++i)
                if (children.at(i).name() == *it) {
                    children.move(i, 0);
                    break;
                }
        }
    });
}

QString DesignerDocument::text(const QString& name) const {
    const TemplateNode* node = find(name);
    return node ? memoText(*node) : QString();
}

// The Text attribute is written even for objects other than memos, as long as they are drawn
// objects.
bool DesignerDocument::setText(const QString& name, const QString& text) {
    TemplateNode* node = findNode(name);
    if (!node || !isDrawnObject(*node))
        return false;
    return edit([&] { node->setAttribute(QStringLiteral("Text"), text); });
}

bool DesignerDocument::setProperty(const QString& name, const QString& key, const QString& value) {
    // A Name change goes through rename, so it gets the same validation and keeps the selection in
    // step.
    if (key == QLatin1String("Name"))
        return rename(name, value);
    // An empty name targets the current page, so page attributes can be edited with no object
    // selected.
    TemplateNode* node = name.isEmpty() ? currentPageNode() : findNode(name);
    if (!node || key.isEmpty())
        return false;
    return edit([&] { node->setAttribute(key, value); });
}

bool DesignerDocument::setSelectionProperty(const QString& key, const QString& value) {
    // Name is refused because one value written to several objects would give them all the same
    // name.
    if (key.isEmpty() || key == QLatin1String("Name"))
        return false;
    return edit([&] {
        for (TemplateNode* node : selectedNodes())
            node->setAttribute(key, value);
    });
}

bool DesignerDocument::removeProperty(const QString& name, const QString& key) {
    TemplateNode* node = findNode(name);
    if (!node || key == QLatin1String("Name"))
        return false;
    return edit([&] { node->removeAttribute(key); });
}

bool DesignerDocument::rename(const QString& name, const QString& newName) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    TemplateNode* node = findNode(name);
    // The new name must be an identifier and must not belong to another node. Renaming a node to
    // its own name passes here, but it changes nothing, so edit returns false.
    if (!node || !valid.match(newName).hasMatch() || (newName != name && find(newName)))
        return false;
    return edit([&] {
        node->setAttribute(QStringLiteral("Name"), newName);
        // The pattern is anchored, so only the exact entry is replaced. For example, renaming
        // Memo1 leaves Memo10 in the selection as it is.
        state_.selection.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(name)), newName);
    });
}

bool DesignerDocument::deleteSelection() {
    return edit([&] {
        for (const QString& name : state_.selection) {
            TemplateNode* parent = parentNode(name);
            // Stale names are skipped. Selected bands are removed from their page, because
            // parentNode returns the page for them.
            if (!parent)
                continue;
            auto& children = parent->children();
            for (int i = 0; i < children.size(); ++i)
                if (children.at(i).name() == name) {
                    children.removeAt(i);
                    break;
                }
        }
        // Removing a band leaves a gap, so the remaining bands are stacked again.
        if (TemplateNode* page = currentPageNode(); page && page->className() == PageClass)
            restackBands(*page);
        state_.selection.clear();
    });
}

bool DesignerDocument::copy() {
    // Only drawn objects are copied, so bands and pages in the selection are left out. The
    // clipboard is outside State, so copying is not undone.
    QList<TemplateNode> copied;
    for (TemplateNode* node : selectedNodes())
        copied.append(*node);
    if (copied.isEmpty())
        return false;
    clipboard_ = copied;
    return true;
}

bool DesignerDocument::cut() {
    // Nothing is deleted when nothing could be copied.
    return copy() && deleteSelection();
}

bool DesignerDocument::paste() {
    if (clipboard_.isEmpty())
        return false;
    // Into the band of the selected object, else the selected band, else the page's first band.
    TemplateNode* target = nullptr;
    // When the first selected node is an object, its holder is used, which is a band or a dialog
    // page.
    if (!state_.selection.isEmpty()) {
        TemplateNode* node = findNode(state_.selection.first());
        if (node && ReportTemplate::isBand(*node))
            target = node;
        else if (node)
            target = parentNode(node->name());
    }
    if (!target) {
        // A dialog page with no selection takes the paste itself; a report page uses its topmost
        // band.
        TemplateNode* page = currentPageNode();
        if (page && page->className() == DialogClass)
            target = page;
        else if (const auto all = bands(); !all.isEmpty())
            target = findNode(all.first()->name());
    }
    if (!target)
        return false;
    return edit([&] {
        QStringList pasted;
        QHash<QString, QString> groups;
        for (TemplateNode node : clipboard_) {
            // Each copy gets a fresh name and moves 8 units right and down, so repeated pastes do
            // not land exactly on top of one another.
            const QString name = uniqueName(namePrefix(node.className()));
            node.setAttribute(QStringLiteral("Name"), name);
            node.setNumber(QStringLiteral("Left"), node.left() + 8);
            node.setNumber(QStringLiteral("Top"), node.top() + 8);
            target->appendChild(node);
            pasted.append(name);
        }
        // The pasted copies become the selection, replacing what was selected before.
        state_.selection = pasted;
    });
}

bool DesignerDocument::setPageSettings(double paperWidth, double paperHeight, double left, double top,
                                       double right, double bottom) {
    TemplateNode* page = currentPageNode();
    if (!page || page->className() != PageClass)
        return false;
    return edit([&] {
        page->setNumber(QStringLiteral("PaperWidth"), paperWidth);
        page->setNumber(QStringLiteral("PaperHeight"), paperHeight);
        // Orientation follows the numbers given; equal sides count as portrait.
        page->setAttribute(QStringLiteral("Orientation"), paperWidth > paperHeight
                                                              ? QStringLiteral("poLandscape")
                                                              : QStringLiteral("poPortrait"));
        // PaperSize gets one code for exactly 210 by 297 and another for any other size.
        page->setAttribute(QStringLiteral("PaperSize"), paperWidth == 210 && paperHeight == 297
                                                            ? QStringLiteral("9")
                                                            : QStringLiteral("256"));
        page->setNumber(QStringLiteral("LeftMargin"), left);
        page->setNumber(QStringLiteral("TopMargin"), top);
        page->setNumber(QStringLiteral("RightMargin"), right);
        page->setNumber(QStringLiteral("BottomMargin"), bottom);
        // Margins and paper width change the printable width, so bands are laid out again at the
        // new width.
        restackBands(*page);
    });
}

QList<QPair<QString, QString>> DesignerDocument::variables() const {
    QList<QPair<QString, QString>> result;
    // Reads name and value pairs from the items of the Variables child of the root; there are none
    // when that child does not exist.
    if (const TemplateNode* list = state_.report.root().child(QStringLiteral("Variables")))
        for (const auto& item : list->children())
            result.append({item.attribute(QStringLiteral("Name")), item.attribute(QStringLiteral("Value"))});
    return result;
}

bool DesignerDocument::setVariable(const QString& name, const QString& value) {
    if (name.trimmed().isEmpty())
        return false;
    return edit([&] {
        auto& root = state_.report.root();
        TemplateNode* list = root.child(QStringLiteral("Variables"));
        // The list is created on first use. When the name already exists only its value changes,
        // and setting the same value again makes no change, so edit returns false.
        if (!list)
            list = &root.appendChild(TemplateNode(QStringLiteral("Variables")));
        for (auto& item : list->children())
            if (item.attribute(QStringLiteral("Name")) == name) {
                item.setAttribute(QStringLiteral("Value"), value);
                return;
            }
        TemplateNode item(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("Name"), name);
        item.setAttribute(QStringLiteral("Value"), value);
        list->appendChild(item);
    });
}

QStringList DesignerDocument::styles() const {
    QStringList result;
    if (const TemplateNode* list = state_.report.root().child(QStringLiteral("TfrxStyles")))
        for (const auto& item : list->children())
            result.append(item.attribute(QStringLiteral("Name")));
    return result;
}

bool DesignerDocument::addStyle(const QString& name) {
    // Duplicate and blank names are refused before any edit is made.
    if (name.trimmed().isEmpty() || styles().contains(name))
        return false;
    return edit([&] {
        auto& root = state_.report.root();
        TemplateNode* list = root.child(QStringLiteral("TfrxStyles"));
        if (!list)
            list = &root.appendChild(TemplateNode(QStringLiteral("TfrxStyles")));
        TemplateNode item(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("Name"), name);
        // A new style starts with the same default font as new memos.
        item.setAttribute(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        item.setAttribute(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        list->appendChild(item);
    });
}

QStringList DesignerDocument::usedDataSets() const {
    QStringList result;
    if (const TemplateNode* list = state_.report.root().child(QStringLiteral("Datasets")))
        for (const auto& item : list->children())
            result.append(item.attribute(QStringLiteral("DataSetName")));
    return result;
}

bool DesignerDocument::setUsedDataSets(const QStringList& names) {
    // The list is replaced whole. An empty list removes it, and a new list goes first among the
    // root's children. Passing an empty list when none exists makes no change and returns false.
    return edit([&] {
        auto& root = state_.report.root();
        auto& children = root.children();
        int at = -1;
        for (int i = 0; i < children.size(); ++i)
            if (children.at(i).className() == QLatin1String("Datasets")) {
                at = i;
                break;
            }
        TemplateNode list(QStringLiteral("Datasets"));
        for (const QString& name : names) {
            TemplateNode item(QStringLiteral("item"));
            item.setAttribute(QStringLiteral("DataSetName"), name);
            list.appendChild(item);
        }
        if (at >= 0 && names.isEmpty())
            children.removeAt(at);
        else if (at >= 0)
            children[at] = list;
        else if (!names.isEmpty())
            children.prepend(list);
    });
}

bool DesignerDocument::findNext(const QString& what) {
    if (what.isEmpty())
        return false;
    // Every memo of every page in order, then start after the selected one and wrap around.
    struct Hit {
        int page;
        QString name;
    };
    QList<Hit> memos;
    const auto all = pages();
    // Matches are collected in page order, then in tree order within each page, and the search
    // ignores case.
    std::function<void(const TemplateNode&, int)> scan = [&](const TemplateNode& node, int page) {
        if (isMemo(node) && memoText(node).contains(what, Qt::CaseInsensitive))
            memos.append({page, node.name()});
        for (const auto& child : node.children())
            scan(child, page);
    };
    for (int i = 0; i < all.size(); ++i)
        scan(*all.at(i), i);
    if (memos.isEmpty())
        return false;
    int start = 0;
    // When the selected memo matches, the search starts at the next hit.
    if (!state_.selection.isEmpty())
        for (int i = 0; i < memos.size(); ++i)
            if (memos.at(i).name == state_.selection.first())
                start = i + 1;
    // The modulo wraps the search. For example, with three hits and the third selected, start is 3
    // and 3 % 3 picks the first. This is navigation only, so no undo step is made.
    const Hit& hit = memos.at(start % memos.size());
    setCurrentPageIndex(hit.page);
    select({hit.name});
    return true;
}

int DesignerDocument::replaceAll(const QString& what, const QString& with) {
    if (what.isEmpty())
        return 0;
    int count = 0;
    // All replacements form one undo step. count is the number of memos changed, not of
    // occurrences, so a memo reading "ab ab" counts once.
    edit([&] {
        std::function<void(TemplateNode&)> scan = [&](TemplateNode& node) {
            if (isMemo(node) && memoText(node).contains(what, Qt::CaseInsensitive)) {
                QString text = memoText(node);
                node.setAttribute(QStringLiteral("Text"), text.replace(what, with, Qt::CaseInsensitive));
                ++count;
            }
            for (auto& child : node.children())
                scan(child);
        };
        // The scan starts at the root, so memos on every page are replaced, not only on the
        // current one.
        scan(state_.report.root());
    });
    return count;
}

void DesignerDocument::select(const QStringList& names) {
    QStringList known;
    // Unknown names and duplicates are dropped and the first order is kept. Signals fire only when
    // the result differs from the current selection.
    for (const QString& name : names)
        if (find(name) && !known.contains(name))
            known.append(name);
    if (known == state_.selection)
        return;
    state_.selection = known;
    emit selectionChanged();
}

void DesignerDocument::selectWithGroup(const QString& name, bool add) {
    QStringList names = add ? state_.selection : QStringList();
    const TemplateNode* node = find(name);
    const int groupIndex = node ? node->integer(QStringLiteral("GroupIndex")) : 0;
    // A grouped object brings every drawn object with the same GroupIndex on the current page,
    // whether or not add is set.
    if (node && groupIndex > 0) {
        std::function<void(const TemplateNode&)> scan = [&](const TemplateNode& item) {
            if (isDrawnObject(item) && item.integer(QStringLiteral("GroupIndex")) == groupIndex &&
                !names.contains(item.name()))
                names.append(item.name());
            for (const auto& child : item.children())
                scan(child);
        };
        // The clicked name is moved to the end before the scan and then to the front, so it leads
        // the selection and becomes the anchor for align.
        names.removeAll(name);
        names.append(name);
        if (const TemplateNode* page = currentPage())
            scan(*page);
        // the clicked object leads
        names.removeAll(name);
        names.prepend(name);
    } else if (node && !names.contains(name)) {
        names.append(name);
    } else if (node && add) {
        names.removeAll(name);
    }
    select(names);
}

void DesignerDocument::selectAll() {
    QStringList names;
    // Collects drawn objects placed directly on the page, as on dialog pages, and those one level
    // down inside bands. Bands themselves are not selected.
    if (const TemplateNode* page = currentPage())
        for (const auto& child : page->children()) {
            if (isDrawnObject(child))
                names.append(child.name());
            else
                for (const auto& object : child.children())
                    if (isDrawnObject(object))
                        names.append(object.name());
        }
    select(names);
}

} // namespace report

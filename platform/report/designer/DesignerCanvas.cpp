/*
 * Draws and edits the current page of a DesignerDocument: either bands stacked down the page, each
 * with a title strip above it and its objects inside, or a dialog page with its objects placed
 * directly. The document stores objects in band-relative coordinates; canvasRect and holderAt
 * convert between those and widget coordinates by adding the band origin and the page's left
 * margin. A mouse press chooses a drag mode, mouse moves only repaint a snapped preview, and the
 * release commits the change through document methods, whose changed signal resizes and repaints
 * the canvas. Memos are edited in place with a QPlainTextEdit, and fields dragged from DataTree
 * become memos.
 */
#include "DesignerCanvas.h"

#include "DesignerDocument.h"
#include "PreparedReport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <cmath>

namespace report {

namespace {

constexpr double HandleSize = 6;

} // namespace

DesignerCanvas::DesignerCanvas(DesignerDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xd8, 0xd8, 0xd8));
    setPalette(colours);
    // Document changes can move or grow bands, so the minimum size is recomputed before
    // repainting.
    auto refresh = [this] {
        updateSize();
        update();
    };
    connect(document, &DesignerDocument::changed, this, refresh);
    // A page switch drops an open in-place editor without saving, because its memo may not be on
    // the new page.
    connect(document, &DesignerDocument::pageChanged, this, [this, refresh] {
        cancelEditing();
        refresh();
    });
    connect(document, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    updateSize();
}

void DesignerCanvas::setGridSize(double size) {
    // Clamped to 1..100, so snap never divides by zero and the number of grid dots stays bounded.
    grid_ = std::clamp(size, 1.0, 100.0);
    update();
}

void DesignerCanvas::setGuidesVisible(bool visible) {
    showGuides_ = visible;
    update();
}

void DesignerCanvas::addHorizontalGuide(double y) {
    horizontalGuides_.append(y);
    update();
}

void DesignerCanvas::addVerticalGuide(double x) {
    verticalGuides_.append(x);
    update();
}

void DesignerCanvas::clearGuides() {
    horizontalGuides_.clear();
    verticalGuides_.clear();
    update();
}

double DesignerCanvas::leftOffset() const {
    const TemplateNode* page = document_->currentPage();
    // Dialog pages have no margin. Report pages are shifted by LeftMargin, which is read in
    // millimetres with 10 as the default.
    if (!page || document_->isDialogPage(*page))
        return 0;
    return PreparedReport::millimetresToUnits(page->number(QStringLiteral("LeftMargin"), 10));
}

QSize DesignerCanvas::sizeHint() const {
    return minimumSize();
}

void DesignerCanvas::updateSize() {
    const TemplateNode* page = document_->currentPage();
    if (!page)
        return;
    // Content height is the lowest band bottom, or the dialog height on dialog pages.
    double height = document_->isDialogPage(*page) ? page->height() : 0;
    for (const auto* band : document_->bands())
        height = std::max(height, band->top() + band->height());
    // Report pages are at least as tall as the paper, 297 mm by default. With bands ending at 300
    // and a paper height of 1000, the minimum height is max(380, 1000) + 40 = 1040.
    const double paperHeight =
        page->className() == QLatin1String("TfrxReportPage")
            ? PreparedReport::millimetresToUnits(page->number(QStringLiteral("PaperHeight"), 297))
            : height;
    setMinimumSize(int(DesignerDocument::paperWidth(*page)) + 40,
                   int(std::max(height + 80, paperHeight)) + 40);
}

QRectF DesignerCanvas::canvasRect(const QString& name) const {
    const TemplateNode* node = document_->find(name);
    if (!node)
        return {};
    // Band rectangles are stored in page coordinates and only need the margin shift.
    if (ReportTemplate::isBand(*node))
        return rectOf(*node).translated(leftOffset(), 0);
    const TemplateNode* holder = document_->parentOf(name);
    if (!holder)
        return {};
    // The rectangle is normalised first, because a line may be stored with a negative width or
    // height.
    QRectF rect = rectOf(*node).normalized();
    // Objects in a band add the band origin, while objects on a dialog page keep their own
    // coordinates.
    if (ReportTemplate::isBand(*holder))
        rect.translate(holder->left() + leftOffset(), holder->top());
    return rect;
}

QString DesignerCanvas::holderAt(QPointF point, QPointF* local) const {
    const TemplateNode* page = document_->currentPage();
    if (!page)
        return {};
    // On a dialog page the page itself holds every point, and local coordinates equal widget
    // coordinates.
    if (document_->isDialogPage(*page)) {
        if (local)
            *local = point;
        return page->name();
    }
    for (const auto* band : document_->bands()) {
        const QRectF rect = rectOf(*band).translated(leftOffset(), 0);
        // Only the vertical span is tested, with the bottom edge excluded. A point beside a band
        // therefore still finds it, and the first band containing the y value wins.
        if (point.y() >= rect.top() && point.y() < rect.bottom()) {
            if (local)
                *local = point - rect.topLeft();
            return band->name();
        }
    }
    return {};
}

QString DesignerCanvas::objectAt(QPointF point) const {
    const TemplateNode* page = document_->currentPage();
    if (!page)
        return {};
    // Objects are collected in document order, with hit boxes grown by 2 units on each side so
    // zero-height lines can still be clicked. The reverse search then finds the topmost object.
    QList<const TemplateNode*> objects;
    for (const auto& child : page->children()) {
        if (DesignerDocument::isDrawnObject(child))
            objects.append(&child);
        else if (ReportTemplate::isBand(child))
            for (const auto& object : child.children())
                if (DesignerDocument::isDrawnObject(object))
                    objects.append(&object);
    }
    // The object drawn last lies on top.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it)
        if (canvasRect((*it)->name()).adjusted(-2, -2, 2, 2).contains(point))
            return (*it)->name();
    return {};
}

QString DesignerCanvas::bandEdgeAt(QPointF point) const {
    for (const auto* band : document_->bands()) {
        // Band bottoms are in page coordinates and the margin shift is horizontal, so no
        // conversion is needed. A point within 3 units of a bottom edge hits that band.
        const double bottom = band->top() + band->height();
        if (std::abs(point.y() - bottom) <= 3)
            return band->name();
    }
    return {};
}

double DesignerCanvas::snap(double value) const {
    // Rounds to the nearest grid multiple: with a grid of 4, 5.9 gives 4 and 6.1 gives 8. Negative
    // deltas snap the same way.
    return std::round(value / grid_) * grid_;
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TemplateNode* page = document_->currentPage();
    if (!page)
        return;
    const double width = DesignerDocument::paperWidth(*page);
    // The paper is drawn as wide as the page and as tall as the widget, and the grey window colour
    // set in the constructor shows beyond it.
    painter.fillRect(QRectF(0, 0, width, height()), Qt::white);
    const double offset = leftOffset();
    // Dotted lines mark the left margin and the right edge of the printable width.
    if (!document_->isDialogPage(*page)) {
        painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
        const double printable = DesignerDocument::printableWidth(*page);
        painter.drawLine(QPointF(offset, 0), QPointF(offset, height()));
        painter.drawLine(QPointF(offset + printable, 0), QPointF(offset + printable, height()));
    }
    // grid dots every 4 grid steps keep the page readable
    painter.setPen(QColor(0xe0, 0xe0, 0xe0));
    const double step = grid_ * 4;
    for (double x = offset; x < width; x += step)
        for (double y = 0; y < height(); y += step)
            painter.drawPoint(QPointF(x, y));

    QFont titleFont = font();
    titleFont.setPixelSize(11);
    for (const auto* band : document_->bands()) {
        const QRectF rect = rectOf(*band).translated(offset, 0);
        const bool selected = document_->selection().contains(band->name());
        // The 16-unit title strip is drawn above the band's top edge. A selected band is shown by
        // the strip colour rather than by handles.
        painter.fillRect(QRectF(rect.left(), rect.top() - 16, rect.width(), 16),
                         selected ? QColor(0xff, 0xe0, 0x90) : QColor(0xe8, 0xee, 0xf8));
        painter.setFont(titleFont);
        painter.setPen(Qt::darkGray);
        // mid(4) drops the class prefix, so "TfrxMasterData" shows as "MasterData".
        QString title = QStringLiteral("%1: %2").arg(band->className().mid(4), band->name());
        if (band->hasAttribute(QStringLiteral("DataSetName")))
            title += QStringLiteral(" (%1)").arg(band->attribute(QStringLiteral("DataSetName")));
        painter.drawText(QRectF(rect.left() + 4, rect.top() - 16, rect.width() - 8, 16),
                         Qt::AlignVCenter | Qt::AlignLeft, title);
        painter.setPen(QPen(QColor(0xa0, 0xa0, 0xc0), 1, Qt::DashLine));
        painter.drawRect(rect);
        for (const auto& object : band->children())
            if (DesignerDocument::isDrawnObject(object))
                paintObject(painter, object, rectOf(object).normalized().translated(rect.topLeft()));
    }
    if (document_->isDialogPage(*page)) {
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRectF(0, 0, page->width(), page->height()));
        for (const auto& object : page->children())
            if (DesignerDocument::isDrawnObject(object))
                paintObject(painter, object, rectOf(object).normalized());
    }

    // Only drawn objects get a dashed outline and four corner handles; other selected names, such
    // as bands, are skipped here.
    for (const QString& name : document_->selection()) {
        const TemplateNode* node = document_->find(name);
        if (!node || !DesignerDocument::isDrawnObject(*node))
            continue;
        const QRectF rect = canvasRect(name);
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        painter.setPen(Qt::blue);
        painter.setBrush(Qt::blue);
        for (QPointF corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
            painter.drawRect(
                QRectF(corner - QPointF(HandleSize / 2, HandleSize / 2), QSizeF(HandleSize, HandleSize)));
        painter.setBrush(Qt::NoBrush);
    }
    // The preview uses the same snapped delta as mouseReleaseEvent, so the red outline shows where
    // the commit will land. A resize previews only the dragged object.
    if (drag_ == Drag::Move || drag_ == Drag::Resize) {
        painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
        const QPointF delta = dragAt_ - pressAt_;
        for (const QString& name : document_->selection()) {
            QRectF rect = canvasRect(name);
            if (drag_ == Drag::Move)
                rect.translate(snap(delta.x()), snap(delta.y()));
            else if (name == dragged_)
                rect.setBottomRight(rect.bottomRight() + QPointF(snap(delta.x()), snap(delta.y())));
            painter.drawRect(rect);
        }
    }
    // Guide positions are widget coordinates that span the whole paper and are not shifted by the
    // margin.
    if (showGuides_) {
        painter.setPen(QPen(QColor(0x00, 0xa0, 0x00), 1, Qt::DashDotLine));
        for (double y : horizontalGuides_)
            painter.drawLine(QPointF(0, y), QPointF(width, y));
        for (double x : verticalGuides_)
            painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void DesignerCanvas::paintObject(QPainter& painter, const TemplateNode& node, const QRectF& rect) const {
    const QString& type = node.className();
    // save and restore keep each object's pen, brush, font and clip from reaching the next object.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (type == QLatin1String("TfrxLineView")) {
        painter.setPen(QPen(Qt::black, std::max(1.0, node.number(QStringLiteral("Frame.Width"), 1))));
        // A line whose box is flat in one direction, or that is marked Diagonal, runs from corner
        // to corner; otherwise it runs along the top edge.
        painter.drawLine(rect.topLeft(), rect.width() == 0 || rect.height() == 0 || node.boolean("Diagonal")
                                             ? rect.bottomRight()
                                             : QPointF(rect.right(), rect.top()));
    } else if (type == QLatin1String("TfrxShapeView")) {
        painter.setPen(Qt::black);
        if (node.attribute(QStringLiteral("Shape")) == QLatin1String("skEllipse"))
            painter.drawEllipse(rect);
        else if (node.attribute(QStringLiteral("Shape")) == QLatin1String("skRoundRectangle"))
            painter.drawRoundedRect(rect, 6, 6);
        else
            painter.drawRect(rect);
    } else if (type == QLatin1String("TfrxPictureView")) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(rect);
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.topRight());
        QString label = tr("图片");
        if (node.hasAttribute(QStringLiteral("DataField")))
            label = QStringLiteral("%1.%2").arg(node.attribute(QStringLiteral("DataSetName")),
                                                node.attribute(QStringLiteral("DataField")));
        painter.drawText(rect, Qt::AlignCenter, label);
    } else if (type.startsWith(QLatin1String("TfrxBarCode")) || type == QLatin1String("TfrxBarcode2DView")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // 14 units at the bottom are kept for the caption. Bars sit every 3 units with every third
        // slot left empty, and their widths alternate between 2 and 1, in a fixed pattern that
        // does not depend on the data.
        const QRectF bars = rect.adjusted(2, 2, -2, -14);
        for (double x = bars.left(), i = 0; x < bars.right(); x += 3, ++i)
            if (int(i) % 3 != 2)
                painter.drawRect(QRectF(x, bars.top(), int(i) % 2 ? 1 : 2, bars.height()));
        // The caption shows Expression, or Text when Expression is absent.
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(rect.left(), rect.bottom() - 13, rect.width(), 13), Qt::AlignCenter,
            node.attribute(QStringLiteral("Expression"), node.attribute(QStringLiteral("Text"))));
    } else {
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.drawRect(rect);
        QFont memoFont(node.attribute(QStringLiteral("Font.Name"), QStringLiteral("Sans")));
        // Font.Height is used as an absolute value, with -13 as the default, and is clamped to
        // 4..200 pixels.
        const int pixels = std::abs(node.integer(QStringLiteral("Font.Height"), -13));
        memoFont.setPixelSize(std::clamp(pixels, 4, 200));
        const QString style = node.attribute(QStringLiteral("Font.Style"));
        // Font.Style is a bit set: 1 means bold and 2 means italic.
        memoFont.setBold(style.toInt() & 1);
        memoFont.setItalic(style.toInt() & 2);
        painter.setFont(memoFont);
        painter.setPen(Qt::black);
        int flags = Qt::TextWordWrap;
        const QString align = node.attribute(QStringLiteral("HAlign"));
        flags |= align == QLatin1String("haRight")    ? Qt::AlignRight
                 : align == QLatin1String("haCenter") ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
        // Clipped so that long text does not spill over neighbouring objects.
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(2, 1, -2, -1), flags, node.attribute(QStringLiteral("Text")));
    }
    painter.restore();
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Any open in-place edit is committed before the click is handled.
    finishEditing();
    const QPointF point = event->position();
    pressAt_ = dragAt_ = point;
    drag_ = Drag::None;
    // With a tool chosen, the click places one new object at the snapped local position. It is 100
    // wide, and 0 high for lines, 20 for memo classes and 50 otherwise; the tool is then cleared.
    // A click outside any holder keeps the tool and does nothing.
    if (!tool_.isEmpty()) {
        QPointF local;
        const QString holder = holderAt(point, &local);
        if (!holder.isEmpty()) {
            const bool line = tool_ == QLatin1String("TfrxLineView");
            document_->addObject(holder, tool_,
                                 QRectF(snap(local.x()), snap(local.y()), 100,
                                        line                     ? 0
                                        : tool_.contains("Memo") ? 20
                                                                 : 50));
            tool_.clear();
            emit toolUsed();
        }
        return;
    }
    const QString& selected = document_->selection().size() == 1 ? document_->selection().first() : QString();
    // The resize handle is a 12×12 square centred on the bottom-right corner. It is offered only
    // when exactly one drawn object is selected, and it is tested before objects are hit-tested,
    // so it wins over whatever lies under it.
    if (!selected.isEmpty() && document_->find(selected) &&
        DesignerDocument::isDrawnObject(*document_->find(selected))) {
        const QPointF corner = canvasRect(selected).bottomRight();
        if (QRectF(corner - QPointF(HandleSize, HandleSize), QSizeF(2 * HandleSize, 2 * HandleSize))
                .contains(point)) {
            drag_ = Drag::Resize;
            dragged_ = selected;
            return;
        }
    }
    const QString object = objectAt(point);
    if (!object.isEmpty()) {
        const bool add = event->modifiers() & Qt::ShiftModifier;
        // Clicking an object that is already selected keeps the selection, so the whole group
        // moves. Shift adds the object to the selection.
        if (!document_->selection().contains(object) || add)
            document_->selectWithGroup(object, add);
        drag_ = Drag::Move;
        return;
    }
    // Band edges are tested after objects, so an object overlapping an edge takes the click.
    const QString edge = bandEdgeAt(point);
    if (!edge.isEmpty()) {
        drag_ = Drag::BandHeight;
        dragged_ = edge;
        document_->select({edge});
        return;
    }
    const QString band = holderAt(point);
    // An empty spot on a band selects that band. Anywhere else, or on a dialog page, the selection
    // is cleared.
    document_->select(band.isEmpty() || document_->isDialogPage(*document_->find(band)) ? QStringList()
                                                                                        : QStringList{band});
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None) {
        // While no drag is active, the cursor only hints at band edges that can be dragged.
        setCursor(bandEdgeAt(event->position()).isEmpty() ? Qt::ArrowCursor : Qt::SizeVerCursor);
        return;
    }
    dragAt_ = event->position();
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None)
        return;
    // drag_ is reset before the document is changed, so the repaints this triggers draw no
    // preview.
    const Drag drag = std::exchange(drag_, Drag::None);
    const QPointF delta = event->position() - pressAt_;
    const double dx = snap(delta.x()), dy = snap(delta.y());
    // A move that snaps to zero in both directions changes nothing.
    if (drag == Drag::Move && (dx != 0 || dy != 0)) {
        document_->moveSelection(dx, dy);
    } else if (drag == Drag::Resize) {
        const TemplateNode* node = document_->find(dragged_);
        // Only the size changes: the stored band-relative left and top are kept. Width and height
        // are clamped at zero, so dragging past the top-left corner gives an empty box.
        if (node)
            document_->setGeometry(dragged_,
                                   QRectF(node->left(), node->top(), std::max(0.0, node->width() + dx),
                                          std::max(0.0, node->height() + dy)));
    } else if (drag == Drag::BandHeight) {
        const TemplateNode* band = document_->find(dragged_);
        // Band height also stops at zero, and an unchanged height is not written.
        if (band && dy != 0)
            document_->setBandHeight(dragged_, std::max(0.0, band->height() + dy));
    }
    update();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QString object = objectAt(event->position());
    if (object.isEmpty())
        return;
    document_->select({object});
    editSelected();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
    // Arrows move the selection a grid step, or one unit with Ctrl.
    const double step = event->modifiers() & Qt::ControlModifier ? 1 : grid_;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    document_->moveSelection(delta.x(), delta.y());
}

bool DesignerCanvas::editSelected() {
    cancelEditing();
    if (document_->selection().size() != 1)
        return false;
    const QString name = document_->selection().first();
    const TemplateNode* node = document_->find(name);
    // Only classes whose name contains "Memo" are edited in place.
    if (!node || !node->className().contains(QLatin1String("Memo")))
        return false;
    edited_ = name;
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("InPlaceEditor"));
    editor_->setPlainText(document_->text(name));
    const QRectF rect = canvasRect(name);
    // The editor covers the memo's canvas rectangle but is never smaller than 120×40, so tiny
    // memos remain editable.
    editor_->setGeometry(QRect(rect.topLeft().toPoint(),
                               QSize(std::max(120, int(rect.width())), std::max(40, int(rect.height())))));
    // The canvas filters the editor's events to catch Escape, Ctrl+Enter and loss of focus.
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    return true;
}

bool DesignerCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                cancelEditing();
                return true;
            }
            // Plain Enter reaches the editor and inserts a line break; only Ctrl+Enter commits the
            // edit.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() & Qt::ControlModifier) {
                finishEditing();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The call is queued, so the commit runs after the focus change has been delivered. If
            // the edit was already finished or cancelled by then, editor_ is null and the call
            // does nothing.
            QMetaObject::invokeMethod(this, &DesignerCanvas::finishEditing, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesignerCanvas::finishEditing() {
    if (!editor_)
        return;
    // editor_ is cleared before setText, whose changed signal repaints, so no path sees a
    // half-finished editor. deleteLater is used instead of delete because this may run inside the
    // editor's own event.
    QPlainTextEdit* editor = editor_;
    editor_ = nullptr;
    const QString text = editor->toPlainText();
    editor->deleteLater();
    editor->hide();
    // The memo may have been deleted in the meantime, in which case the text is dropped.
    if (document_->find(edited_))
        document_->setText(edited_, text);
}

// Discards the typed text and leaves the document untouched.
void DesignerCanvas::cancelEditing() {
    if (!editor_)
        return;
    QPlainTextEdit* editor = editor_;
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // Only field drags from DataTree are accepted; other data is refused on entry.
    if (event->mimeData()->hasFormat(QString::fromLatin1(FieldMimeType)))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* event) {
    // The drag is accepted only over a holder, so the drop cursor shows where a memo can be
    // placed.
    const bool onBand = !holderAt(event->position()).isEmpty();
    if (onBand && event->mimeData()->hasFormat(QString::fromLatin1(FieldMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent* event) {
    // The drop is accepted only when a memo was added.
    if (!dropField(event->position(), event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

QString DesignerCanvas::dropField(QPointF point, const QMimeData* data) {
    const QStringList parts =
        QString::fromUtf8(data->data(QString::fromLatin1(FieldMimeType))).split(QLatin1Char('\n'));
    QPointF local;
    const QString band = holderAt(point, &local);
    // The payload must split into exactly a dataset and a field. Anything else, or a point outside
    // any band or dialog page, adds nothing and returns an empty string.
    if (parts.size() != 2 || band.isEmpty())
        return {};
    return document_->addFieldMemo(band, parts.at(0), parts.at(1), QPointF(snap(local.x()), snap(local.y())));
}

} // namespace report

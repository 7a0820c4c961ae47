/*
 * Tracks the order editors of one host page: editors in windows of their own, held as guarded
 * pointers in windows_ with the newest last, and at most one docked editor made once and reused.
 * Each editor is made by makeEditor, which passes the host's parts mode and view settings in and
 * hands changes of the view settings back to the host. Other code reaches the editors through
 * WM_ORDER_EDITOR_QUERY, to ask which editor holds an order or to make one drop its lines. When
 * the connection is lost, unsaved grids are written to .jod files before the program ends.
 */
#include "ordermgr/editor/OrderEditors.h"

#include <QLayout>
#include <QVBoxLayout>
#include <cstdlib>

#include "Boxes.h"
#include "WindowMessages.h"
#include "WindowPlacement.h"
#include "ordermgr/common/ErrorHandler.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"

namespace ordermgr {

OrderEditors* OrderEditors::install(PageHost& form) {
    auto* editors = new OrderEditors(form, form.data());
    // A lost connection ends the program after its message; the editors keep their grids first.
    form.errorHandler().setTerminate([editors] {
        editors->keepUnsavedGrids();
        editors->end_();
    });
    return editors;
}

OrderEditors* OrderEditors::of(const PageHost& form) {
    // The instance made by install is a direct child of the host window, so it is found without a
    // name.
    return form.hostWindow().findChild<OrderEditors*>(QString(), Qt::FindDirectChildrenOnly);
}

OrderEditors::OrderEditors(PageHost& form, OrderDataModule& data)
    : QObject(&form.hostWindow()), form_(form), data_(data), store_(data.IBTransaction3),
      end_([] { std::_Exit(0); }) {
    setObjectName("OrderEditors");
}

OrderEditors::~OrderEditors() {
    // Windows of their own are not the main window's children; they go with it.
    for (const QPointer<OrderEditorWindow>& window : std::as_const(windows_))
        delete window.data();
}

bool OrderEditors::editableFor(const QString& orderId) {
    const QString module = QStringLiteral("订单录入");
    // Either right, 录入 or 修改, is enough; without both, every order opens read-only.
    if (!data_.HasRight(module, QStringLiteral("录入")) && !data_.HasRight(module, QStringLiteral("修改")))
        return false;
    const QString state = store_.confirmation(orderId);
    // Only an order with no confirmation state, or one still 未确认, may be edited; any other state
    // gives a read-only editor.
    return state.isEmpty() || state == QStringLiteral("未确认");
}

OrderEditorWindow* OrderEditors::makeEditor(QWidget* parent) {
    auto* editor = new OrderEditorWindow(data_, parent);
    editor->setMainSettings(form_.relocateToPartsStore(), form_.showAmounts(), form_.showPictures());
    // The host's settings are kept in step when the editor's own boxes change them.
    editor->settingsChanged = [this](bool showAmounts, bool showPictures) {
        form_.setViewSettings(showAmounts, showPictures);
    };
    form_.addOrderEditor(editor);
    return editor;
}

OrderEditorWindow* OrderEditors::openOwnWindow(const QString& orderId) {
    if (orderId.trimmed().isEmpty()) {
        ui::information(QStringLiteral("请选择一个订单。"), QStringLiteral("选中"));
        return nullptr;
    }
    // One window per order: when an open window answers that it holds the order, no second one is
    // made.
    if (raiseHolderOf(orderId))
        return nullptr;
    OrderEditorWindow* editor = makeEditor(nullptr);
    editor->SetOrderId(orderId);
    editor->setWindowTitle(editor->orderId() + QStringLiteral("-订单编辑器"));
    // SetOrderId comes first because editableFor looks up the confirmation of the id the editor
    // holds; showOrder then loads lines in the right mode.
    editor->setEditable(editableFor(editor->orderId()));
    windows_.append(editor);
    editor->showOrder();
    ui::showMaximised(editor);
    return editor;
}

bool OrderEditors::raiseHolderOf(const QString& orderId) {
    // Guarded pointers of windows already destroyed read as null and are dropped here.
    windows_.removeAll(nullptr);
    for (const QPointer<OrderEditorWindow>& window : std::as_const(windows_))
        if (ui::sendMessage(window, ui::WM_ORDER_EDITOR_QUERY, OrderEditorWindow::HoldsOrderQuery, orderId) ==
            1)
            return true;
    return false;
}

bool OrderEditors::holds(const QString& orderId) {
    if (raiseHolderOf(orderId))
        return true;
    // A docked editor counts only while it is visible.
    return docked_ && docked_->isVisible() &&
           ui::sendMessage(docked_, ui::WM_ORDER_EDITOR_QUERY, OrderEditorWindow::HoldsOrderQuery, orderId) ==
               1;
}

QStringList OrderEditors::closeEditorsOf(const QString& orderId) {
    // Holders are gathered before any is told to drop its lines.
    QList<OrderEditorWindow*> holders;
    for (OrderEditorWindow* window : ownWindows())
        if (window->orderId() == orderId)
            holders << window;
    if (docked_ && !docked_->isHidden() && docked_->orderId() == orderId)
        holders << docked_.data();
    QStringList kept;
    for (OrderEditorWindow* editor : holders) {
        const QString path = editor->keepUnsavedGrid(data_.exeFolder());
        if (!path.isEmpty())
            kept << path;
        // DiscardQuery makes the editor close without asking again, so its lines must already be
        // kept.
        editor->WMOrderEditorQuery(OrderEditorWindow::DiscardQuery, {});
    }
    return kept;
}

QWidget* OrderEditors::showing() const {
    // The newest own window comes first; the docked editor answers only when no such window is
    // visible.
    if (OrderEditorWindow* window = current(); window && window->isVisible())
        return window;
    if (docked_ && docked_->isVisible())
        return docked_.data();
    return nullptr;
}

OrderEditorWindow* OrderEditors::dock(QWidget* container, const QString& caption) {
    if (!docked_) {
        docked_ = makeEditor(container);
        docked_->setWindowFlags(Qt::Widget);
        // The container gets a vertical layout only when it has none, so a layout it already has
        // is reused.
        if (!container->layout())
            new QVBoxLayout(container);
        container->layout()->addWidget(docked_);
        // Closing the docked editor hides its container and tells the host through dockedClosed_.
        docked_->setDockClosed([this, container] {
            container->hide();
            if (dockedClosed_)
                dockedClosed_();
        });
    }
    docked_->setWindowTitle(caption);
    container->show();
    docked_->show();
    return docked_;
}

OrderEditorWindow* OrderEditors::showDocked(QWidget* container, const QString& orderId) {
    // Unsaved lines are not dropped for another order without the user's word.
    if (docked_ && !docked_->isHidden() && !docked_->mayLeaveOrder())
        return dock(container, docked_->windowTitle());
    OrderEditorWindow* editor = dock(container, orderId);
    // Leaving query mode before setting the id, so showOrder reads this order's lines and not a
    // query's.
    editor->setQuery(std::nullopt);
    editor->SetOrderId(orderId);
    editor->setEditable(editableFor(editor->orderId()));
    editor->showOrder();
    return editor;
}

OrderEditorWindow* OrderEditors::showDockedQuery(QWidget* container, const OrderLineQuery& query,
                                                 const QString& caption) {
    if (docked_ && !docked_->isHidden() && !docked_->mayLeaveOrder())
        return dock(container, docked_->windowTitle());
    OrderEditorWindow* editor = dock(container, caption);
    editor->setQuery(query);
    // Query results span several orders and are always read-only.
    editor->setEditable(false);
    editor->showOrder();
    return editor;
}

void OrderEditors::hideDocked() {
    if (docked_)
        docked_->close();
}

OrderEditorWindow* OrderEditors::current() const {
    // Walks from the end, so the most recently opened window still alive is returned.
    for (auto it = windows_.crbegin(); it != windows_.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

QList<OrderEditorWindow*> OrderEditors::ownWindows() const {
    QList<OrderEditorWindow*> windows;
    for (const QPointer<OrderEditorWindow>& window : windows_)
        if (window)
            windows << window.data();
    return windows;
}

QStringList OrderEditors::keepUnsavedGrids() {
    QList<OrderEditorWindow*> editors = ownWindows();
    // The docked editor is included even when hidden, since its grid may still hold unsaved lines.
    if (docked_)
        editors << docked_.data();
    QStringList paths;
    for (OrderEditorWindow* editor : editors) {
        const QString path = editor->keepUnsavedGrid(data_.exeFolder());
        if (!path.isEmpty())
            paths << path;
    }
    // The user is told only when at least one file was written; the message lists each path, one
    // per line.
    if (!paths.isEmpty())
        ui::warning(QStringLiteral("未保存的订单内容已写入以下文件，重新启动后可用“载入”恢复：\n") +
                        paths.join(QLatin1Char('\n')),
                    QStringLiteral("网络连接中断"));
    return paths;
}

} // namespace ordermgr

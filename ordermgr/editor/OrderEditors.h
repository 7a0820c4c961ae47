// 订单编辑器 (the open editors of the main window).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderLineStore.h"

namespace ordermgr {

class OrderDataModule;
class PageHost;

// The order editors of the main window: one window of its own per order (parented to the desktop,
// the most recent one the current editor) and the editor docked in a group box of the order tab.
// Each is registered with the main window, which asks them before the program ends; each gets the
// editable flag from the user's rights and the order's confirmation state.
class OrderEditors : public QObject {
    Q_OBJECT
public:
    // Made a child of the main window, which asks its editors before the program ends.
    static OrderEditors* install(PageHost& form);
    static OrderEditors* of(const PageHost& form);

    OrderEditors(PageHost& form, OrderDataModule& data);
    ~OrderEditors() override;

    // "详细…": the editor holding the order comes to the front, otherwise a window of its own opens.
    // Null when no order was chosen (the user is told) or one already held it.
    OrderEditorWindow* openOwnWindow(const QString& orderId);
    // Asks each window of its own whether it holds the order; the first that does comes to the
    // front itself. True when one did.
    bool raiseHolderOf(const QString& orderId);
    // Whether a window of its own or the docked editor holds the order; the holder comes to the
    // front.
    bool holds(const QString& orderId);
    // Closes every editor holding an order deleted elsewhere, without a question (a save could not
    // write): unsaved lines are kept in a .jod file each in the program folder. Returns the paths.
    QStringList closeEditorsOf(const QString& orderId);
    // The editor the user sees: the current window of its own, else the docked one when shown.
    QWidget* showing() const;
    // The editor docked in the container, made once and reloaded by later calls: with an order
    // number, or with a query (read-only, its caption given).
    OrderEditorWindow* showDocked(QWidget* container, const QString& orderId);
    OrderEditorWindow* showDockedQuery(QWidget* container, const OrderLineQuery& query,
                                       const QString& caption);
    void hideDocked();
    // Runs when the docked editor has closed itself (the tab then ends docked display).
    void setDockedClosed(std::function<void()> closed) { dockedClosed_ = std::move(closed); }

    // The most recently opened editor window; null when none is open.
    OrderEditorWindow* current() const;
    QList<OrderEditorWindow*> ownWindows() const;
    OrderEditorWindow* docked() const { return docked_; }
    // 录入 or 修改 on 订单录入, and the order not confirmed.
    bool editableFor(const QString& orderId);

    // A lost connection: every editor with unsaved changes writes its grid to a .jod file in the
    // program folder, and the user is told the files. Returns their paths.
    QStringList keepUnsavedGrids();
    // How the program ends after a lost connection (at once; tests replace it).
    void setEnd(std::function<void()> end) { end_ = std::move(end); }

private:
    OrderEditorWindow* makeEditor(QWidget* parent);
    OrderEditorWindow* dock(QWidget* container, const QString& caption);

    PageHost& form_;
    OrderDataModule& data_;
    OrderLineStore store_;
    QList<QPointer<OrderEditorWindow>> windows_;
    QPointer<OrderEditorWindow> docked_;
    std::function<void()> end_;
    std::function<void()> dockedClosed_;
};

} // namespace ordermgr

// 转单 (the transfer tab).
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "ordermgr/common/PageHost.h"

class QAbstractButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusDispatcher;
class BusSender;
class OrderDataModule;
class TransferDialog;
class PlatingDocumentWindow;
class TransferStore;
class SimpleTransferDialog;

// The tab "转单" (TabSheet3, module 3): the audited orders waiting for transfer (StringGrid11)
// and the transferred ones (StringGrid12); "一个定单转单" or a double click opens the planning
// form TransferDialog on the current order of the list last entered.
class TransferPage : public QWidget {
    Q_OBJECT
public:
    static constexpr PageHost::PageIndex sheetIndex = PageHost::TransferPage;

    TransferPage(PageHost& form, QWidget* parent = nullptr);
    ~TransferPage() override;

    // Receives 2130 and 2131 while module 3 is shown, and tells them after a transfer or its
    // cancelling; an order changed, deleted or audited elsewhere (2121, 2122, 2123) lists both
    // lists again while the tab is shown, as showing it does.
    void attachBus(BusDispatcher& dispatcher, BusSender& sender);

    void pageShown();
    // Both lists read again; each keeps the order it was on when that is still listed.
    void reloadLists();
    void transferOneOrder();
    // Moves the order between the two lists: transferred on from the waiting list to the
    // transferred one, off back again. An order in neither list changes nothing.
    void MoveTransferListRow(const QString& order, bool transferred);

    // The planning form once opened, null before.
    TransferDialog* transferDialog() const;

    // "多个订单转单": the ticked orders of the list last entered in the simplified transfer window.
    void transferSeveralOrders();
    // A press in column 0 of either list ticks the row or takes the tick away.
    void toggleTick(grid::StringGrid* list, int column, int row);
    // "结束订单": ends the current order of the list last entered.
    void endOrder();
    // The simplified transfer window once opened, null before.
    SimpleTransferDialog* simpleForm() const;

    // "电镀送货单" and "生产总单": the plating delivery note and the production master list of the
    // current transferred order (StringGrid12), each window made on first use.
    void openPlatingDeliveryNote();
    void openProductionList();
    // The plating windows once opened, null before.
    PlatingDocumentWindow* platingWindow() const;
    PlatingDocumentWindow* productionListWindow() const;

private:
    void fill(grid::StringGrid* list, const QList<QStringList>& rows);
    void writeHeaders();
    void openOrder(bool fromTransferred);
    void openPlating(QPointer<PlatingDocumentWindow>& window, bool productionList);

    PageHost& main_;
    std::unique_ptr<TransferStore> store_;
    BusSender* sender_ = nullptr;
    QPointer<TransferDialog> transferDialog_;
    QPointer<SimpleTransferDialog> simpleForm_;
    QPointer<PlatingDocumentWindow> plating_;
    QPointer<PlatingDocumentWindow> productionList_;
    bool lastInTransferred_ = false;
    grid::StringGrid* waitingGrid_ = nullptr;
    grid::StringGrid* transferredGrid_ = nullptr;
    QAbstractButton* transferOneButton_ = nullptr;
    QAbstractButton* transferSeveralButton_ = nullptr;
    QAbstractButton* endOrderButton_ = nullptr;
    QAbstractButton* platingNoteButton_ = nullptr;
    QAbstractButton* productionListButton_ = nullptr;
};

} // namespace ordermgr

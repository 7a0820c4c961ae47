#pragma once

#include <QWidget>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
class QTreeView;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class BusSender;
class OrderHeaderSheet;
class TDataModule7;
class TForm1;

// The order-entry tab "订单录入" (TabSheet2): the header grid StringGrid2 with its context menu
// PopupMenu1, the tab's buttons, and the order list ListView1 over the sheet's list model with its
// context menu PopupMenu2. What the commands do is the OrderHeaderSheet's; this window shows its
// cells and list and hands it the clicks, keys and menu entries.
class OrderEntryPage : public QWidget {
    Q_OBJECT
public:
    // Builds the page into the main window's TabSheet2 and makes it the sheet's show handler.
    static OrderEntryPage* install(TForm1& form);
    // The page install() put into the main window, null when none.
    static OrderEntryPage* of(const TForm1& form);

    explicit OrderEntryPage(TDataModule7& data, QWidget* parent = nullptr);
    ~OrderEntryPage() override;

    // The bus, once the messenger exists: the texts of the order commands.
    void attachBus(BusSender& sender);
    OrderHeaderSheet& sheet() const { return *sheet_; }

    void TabSheet2Show();
    void PopupMenu2Popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* addButton(const char* name, const QString& caption, void (OrderEntryPage::*handler)());
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     void (OrderHeaderSheet::*command)());
    void showCells();
    void leaveEditor();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton21Click();
    void Button27Click();

    std::unique_ptr<OrderHeaderSheet> sheet_;
    grid::StringGrid* StringGrid2 = nullptr;
    QTreeView* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N56 = nullptr;
    QAbstractButton* SpeedButton11 = nullptr;
    QAbstractButton* SpeedButton21 = nullptr;
    QAbstractButton* Button27 = nullptr;
    Qt::KeyboardModifiers saveModifiers_;
    bool showingCells_ = false;
};

} // namespace ordermgr

// 浏览订单明细 2.0 (the order view).
#pragma once

#include <optional>

#include <QDialog>
#include <QList>
#include <QSet>
#include <memory>

#include "PartsStock.h"
#include "ordermgr/orderview/OrderViewRows.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace grid {
class StringGrid;
class ThumbnailCache;
} // namespace grid

namespace ordermgr {

class OrderDataModule;
class OrderViewStore;

// "浏览订单明细 2.0": one editable grid with a row per order line of any number of orders, the
// stock of each line's item beside it, and the stock withheld for the lines kept in step with
// what is saved.
class OrderViewDialog : public QDialog {
    Q_OBJECT
public:
    OrderViewDialog(OrderDataModule& data, bool partsMode, QWidget* parent = nullptr);
    ~OrderViewDialog() override;

    // Prepares the window for a showing: lists, settings, the opener's customer and order.
    // False when the preparation stopped on a missing or bad file (reported).
    bool prepare(const QString& customer, const QString& order);
    // Whether a row was written during this showing.
    bool saved() const { return saved_; }

    const OrderViewRow& row(int row) const { return rows_.at(row); }

    // Inherited cell text: the cell, else the nearest non-empty one above, else the default.
    QString InheritedCell(int column, int row) const;

    void customerChosen();
    void orderChosen();
    void search(); // 搜索
    void LoadOrderLines(const QString& condition, const QVariantMap& params);
    void SelectRow(int row);
    // The edit handling after a cell's text changed.
    void CellEdited(int column, int row);
    // A code that an earlier line of the same order has is cleared and the user told; true then.
    // Never called while a cell editor is open.
    bool RefuseRepeatedCode(int row);
    void UpdateAvailableCells(int row);
    void ShowStockCells(int row);
    void ChooseCustomer(int row, int index);
    void AddRowsClick();       // 增加
    void DeleteClick();        // 删除
    bool saveLines();          // 保存; false when refused
    void CancelClick();        // 取消
    void ClearClick();         // 清空
    void ClearBlanksClick();   // 清除毛胚预扣
    void ClearFinishedClick(); // 清除成品预扣
    void PrintClick();         // 打印
    void RefreshCustomers();   // 刷新客户
    QString printText() const;

    // A row written with its reservation; false when nothing was to be written, or when the row
    // was refused (the reason kept for the save's message, nothing written).
    bool SaveRow(int row);
    bool InsertRow(int row);
    bool UpdateRow(int row);
    // The stored line's values of a grid row; none for a row without a code, or with nothing
    // ordered and nothing of its own withheld.
    std::optional<QVariantMap> lineValues(int row) const;
    // The stored line removed with its reservation; false when refused (said, the line stays).
    bool DeleteRow(int row);
    // The changes of the withheld stock that saving the row makes.
    QList<stock::Withholding> reservationOf(int row) const;

public slots:
    // Esc asks the closing question too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a grid row would withhold as it reads now, and whether it names another part or colour
    // than its stored line.
    struct RowReservation {
        stock::Withholding withholding;
        bool moved = false;
    };
    RowReservation reservationNow(int row) const;
    void loadLines(const OrderViewQuery& query);
    bool writeRow(int row, bool newLine);
    // After the row's line and reservation were stored: what the row withholds and shows.
    void keepReservation(int row);
    // The save's message: rows written, rows refused and why, reservations that found no stock
    // record; a row changed elsewhere offers to read the lines again.
    void reportSave(int rowsWithCode, int written);
    // The lines read again after a refused save; the refused rows' typing goes back on the rows of
    // the same lines, which stay unsaved.
    void readAgainKeepingTyping();
    // 清除毛胚预扣 / 清除成品预扣: the current row's withheld blanks or finished goods set to 0 on
    // its colour's stock record, after the question.
    void clearWithheld(bool finished);
    void growRecords(int rows);
    void setRowDefaults(int row);
    void emptyRows();
    void applyColumnSettings();
    bool readColours();
    void readStock(int row);
    void setOwnFromQuantity(int row);
    void markChanged(int row);
    void showHints(int row);
    void takeHint(const QString& code);
    void placeDropDown();
    void appendDeletionLog(const QString& line);
    // "当前订单没有保存，是否保存" while 保存 is enabled; false when the window stays.
    bool mayClose();
    bool rightToManageCustomers() const;
    QString customerIdOfRow(int row) const;

    OrderDataModule& data_;
    bool partsMode_;
    std::unique_ptr<OrderViewStore> store_;
    bool saved_ = false;
    bool loading_ = false;
    QString codeBefore_;
    // Rows whose code is checked once no cell editor is open.
    QList<int> codeChecksDue_;
    QList<OrderViewRow> rows_;
    // The last load, read again after a refusal when the user wants it.
    std::optional<OrderViewQuery> lastQuery_;
    // The orders the view loaded lines of: a new line of one needs its header still there.
    QSet<QString> loadedOrders_;
    // What the save in progress could not write, for its message.
    QStringList refusals_;
    bool refusedAsChanged_ = false;
    // The rows a save refused as changed elsewhere: read again, they keep their typing.
    QList<int> refusedChangedRows_;
    QList<stock::Withholding> notWithheld_;
    grid::StringGrid* linesGrid_ = nullptr;
    QCheckBox* noPicturesCheck_ = nullptr;
    QCheckBox* noHintsCheck_ = nullptr;
    QCheckBox* delayStockCheck_ = nullptr;
    QCheckBox* capitalsCheck_ = nullptr;
    QComboBox* customerBox_ = nullptr;
    QComboBox* orderBox_ = nullptr;
    QComboBox* rowCustomerBox_ = nullptr;
    QComboBox* rowColourBox_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QRadioButton* byOrderRadio_ = nullptr;
    QRadioButton* byProductRadio_ = nullptr;
    QCheckBox* anyDateCheck_ = nullptr;
    QCheckBox* orderDateCheck_ = nullptr;
    QCheckBox* deliveryDateCheck_ = nullptr;
    QDateEdit* dateEdit_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QListWidget* hintList_ = nullptr;
    std::shared_ptr<grid::ThumbnailCache> pictures_;
};

} // namespace ordermgr

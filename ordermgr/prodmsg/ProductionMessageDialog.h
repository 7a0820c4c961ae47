// 消息管理器 (the production message dialog).
#pragma once

#include <QDialog>
#include <memory>

#include "ordermgr/prodmsg/ProductionMessageStore.h"

class QPlainTextEdit;
class QAbstractButton;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class OrderDataModule;
class PageHost;

// "消息管理器": the production messages of one order, or of one process of it, and a new one
// added. Made on first use, owned by the main window and kept until the program ends; the opener
// sets the order, the process (empty: the whole order), the product or source marker and the
// caption, then shows it modally.
class ProductionMessageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Columns = 5;

    // The main window's manager, made on first use.
    static ProductionMessageDialog& of(PageHost& main);
    // Sets the opener's values and the caption and shows the manager modally.
    static void open(PageHost& main, const QString& caption, const QString& order, const QString& process,
                     const QString& product);

    ProductionMessageDialog(PageHost& main, QWidget* parent);
    ~ProductionMessageDialog() override;

    void SetOrderId(const QString& order) { order_ = order; }
    void SetProcessName(const QString& process) { process_ = process; }
    void SetProductId(const QString& product) { product_ = product; }

    void prepareToShow();
    void LoadMessages();
    void addMessage(); // 添加
    void reload();     // 刷新

protected:
    void showEvent(QShowEvent* event) override;

private:
    grid::StringGrid* messageGrid_ = nullptr;
    QPlainTextEdit* messageView_ = nullptr;
    QPlainTextEdit* newMessageEdit_ = nullptr;
    QAbstractButton* addButton_ = nullptr;
    QAbstractButton* refreshButton_ = nullptr;

    void appendRow(const ManagerRow& row);
    void limitInput();

    PageHost& main_;
    OrderDataModule& data_;
    ProductionMessageStore store_;
    QString order_, process_, product_;
    int filled_ = 0; // rows of messages in the grid
};

} // namespace ordermgr

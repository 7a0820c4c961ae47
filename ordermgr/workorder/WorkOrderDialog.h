// 工单 (the work order dialog).
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;

namespace ordermgr {

class OrderDataModule;
class WorkOrderStore;

// "工单": collects order lines (entryList_), optionally splits a line into the effects its
// description names, and writes the work orders of their orders into one HTML document that the
// desktop opens. The transfer planning form opens it on its order.
class WorkOrderDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkOrderDialog(OrderDataModule& data, QWidget* parent = nullptr);
    ~WorkOrderDialog() override;

    // The order ids to extract; the line list starts empty.
    void SetOrderId(const QString& order);

    void extractOrder();    // 提取
    void addProductCodes(); // <<<添加产品编号
    // 1 整单配件列表, 2 整单工序列表, 3 整单综合列表, 4 选择部分列表, 5 单个工单.
    void BuildWorkOrders(int kind);

private:
    QAbstractButton* addButton(const char* name, const QString& caption);
    // The entries the kind works on; nothing after telling the user why there are none.
    std::optional<QStringList> entriesFor(int kind);

    OrderDataModule& data_;
    std::unique_ptr<WorkOrderStore> store_;

    QLineEdit* orderEdit_ = nullptr;
    QListWidget* entryList_ = nullptr;
    QRadioButton* catalogueSource_ = nullptr; // 原始工艺数据
    QRadioButton* transferSource_ = nullptr;  // 转单数据
    QRadioButton* splitEffects_ = nullptr;    // 使用
    QRadioButton* keepEffects_ = nullptr;     // 不使用
    QRadioButton* withLoss_ = nullptr;        // 包含
    QRadioButton* withoutLoss_ = nullptr;     // 不包含
    QLineEdit* allowanceEdit_ = nullptr;
    QSlider* allowanceSlider_ = nullptr;
};

// Opens the work-order form on the order, modally.
void ShowWorkOrders(OrderDataModule& data, const QString& order, QWidget* parent = nullptr);

} // namespace ordermgr

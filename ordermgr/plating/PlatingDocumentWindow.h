// 电镀录入单 and 生产总单 (the plating document window).
#pragma once

#include <QWidget>
#include <memory>

#include "ordermgr/plating/PlatingStore.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace grid {
class StringGrid;
class ThumbnailCache;
} // namespace grid

namespace ordermgr {

class PlatingStore;
class OrderDataModule;

// "电镀录入单": a plating document of one kind, its header and the line grid (object name StringGrid1). The
// delivery note (object name TForm_diandu) and the production master list (TForm_shengchandan)
// are this window with their own column titles and their own stored documents. What reaches the
// database is the PlatingStore's.
class PlatingDocumentWindow : public QWidget {
    Q_OBJECT
public:
    PlatingDocumentWindow(OrderDataModule& data, PlatingKind kind, QWidget* parent = nullptr);
    ~PlatingDocumentWindow() override;

    PlatingKind kind() const { return kind_; }

    // The opener: the document of the number, loaded afresh, shown without waiting.
    void openDocument(const QString& number);
    QString documentNumber() const { return number_; }
    bool isAudited() const;

    void LoadPlatingDocument();
    void saveDocument();  // 保存
    void printPreview();  // 打印预览
    void deleteRow();     // 删除行
    void addRow();        // 增加行
    void insertRow();     // 插入行
    void toggleAudit();   // 审核 / 取消审核
    void findDocument();  // 查找
    void clearDocument(); // 清空
    void loadOrder();     // 载入

private:
    QAbstractButton* addButton(const char* name, const QString& caption,
                               void (PlatingDocumentWindow::*handler)());
    void headerEdited();
    void linesEdited();
    void gridKeyPress(QChar& key);
    // True when the document is audited; the refusal has been shown.
    bool refusedWhenAudited(const QString& message);
    void renumber();
    // The picture cell of the row shows the part code's picture (empty: none).
    void showPicture(int row);
    void setAuditCaption(bool audited);
    void showLines(const PlatingRows& rows);
    PlatingRows gridRows() const;

    OrderDataModule& data_;
    PlatingKind kind_;
    std::unique_ptr<PlatingStore> store_;
    QString number_;            // the document the window shows, as stored; empty: a new one
    PlatingDocument shown_;     // number_'s stored document as shown, for the check of the save
    bool headerStored_ = false; // the document's header is stored
    bool headerChanged_ = false;
    bool linesChanged_ = false;
    bool loading_ = false;
    // The part pictures of the picture column, each file decoded once.
    std::shared_ptr<grid::ThumbnailCache> pictures_;
    int partEditedRow_ = -1; // the row whose part code is being typed, -1 none

    QComboBox* shopBox_ = nullptr;   // plating shop
    QComboBox* numberBox_ = nullptr; // document number
    QLineEdit* totalEdit_ = nullptr; // total cost
    QDateEdit* sentDate_ = nullptr;
    QLineEdit* findNumberEdit_ = nullptr; // document to find
    QLineEdit* loadOrderEdit_ = nullptr;  // order to load
    grid::StringGrid* linesGrid_ = nullptr;
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* previewButton_ = nullptr;
    QAbstractButton* deleteRowButton_ = nullptr;
    QAbstractButton* addRowButton_ = nullptr;
    QAbstractButton* insertRowButton_ = nullptr;
    QAbstractButton* auditButton_ = nullptr;
    QAbstractButton* findButton_ = nullptr;
    QAbstractButton* clearButton_ = nullptr;
    QAbstractButton* loadOrderButton_ = nullptr;
};

} // namespace ordermgr

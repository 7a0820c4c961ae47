// 电镀录入单 and 生产总单 (the plating document window).
#pragma once

#include <QWidget>
#include <memory>

#include "plating/PlatingLines.h"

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

// "电镀录入单": a plating document of one kind, its header and the line grid StringGrid1. The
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
    void button1Click(); // 保存
    void Button2Click(); // 打印预览
    void Button3Click(); // 删除行
    void Button4Click(); // 增加行
    void Button5Click(); // 插入行
    void Button6Click(); // 审核 / 取消审核
    void Button7Click(); // 查找
    void Button8Click(); // 清空
    void Button9Click(); // 载入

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
    bool headerStored_ = false; // the document's header is stored
    bool headerChanged_ = false;
    bool linesChanged_ = false;
    bool loading_ = false;
    // The part pictures of the picture column, each file decoded once.
    std::shared_ptr<grid::ThumbnailCache> pictures_;
    int partEditedRow_ = -1; // the row whose part code is being typed, -1 none

    QComboBox* ComboBox2 = nullptr; // plating shop
    QComboBox* ComboBox1 = nullptr; // document number
    QLineEdit* Edit1 = nullptr;     // total cost
    QDateEdit* DateTimePicker1 = nullptr;
    QLineEdit* Edit2 = nullptr; // document to find
    QLineEdit* Edit3 = nullptr; // order to load
    grid::StringGrid* StringGrid1 = nullptr;
    QAbstractButton* button1 = nullptr;
    QAbstractButton* Button2 = nullptr;
    QAbstractButton* Button3 = nullptr;
    QAbstractButton* Button4 = nullptr;
    QAbstractButton* Button5 = nullptr;
    QAbstractButton* Button6 = nullptr;
    QAbstractButton* Button7 = nullptr;
    QAbstractButton* Button8 = nullptr;
    QAbstractButton* Button9 = nullptr;
};

} // namespace ordermgr

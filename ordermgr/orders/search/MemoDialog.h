// 备忘录 (the memo dialog).
#pragma once

#include <QDialog>
#include <QList>

#include "search/MemoStore.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace grid {
class StringGrid;
}

namespace ordermgr {

class OrderDataModule;
class PageHost;

// "备忘录": the append-only memos of one owner (a customer, an order, or the user himself). Made
// on first use, owned by the main window and kept; the opener sets the caption, the kind and the
// owner, then shows it.
class MemoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int CustomerMemos = 1; // memotable
    static constexpr int OrderMemos = 2;    // memotableord
    static constexpr int Columns = 6;
    static const QString EmptyRowHint;

    static MemoDialog& of(PageHost& main);
    // Sets the caption, the kind, the owner and the user as author, and shows the window.
    static MemoDialog& open(PageHost& main, const QString& caption, int kind, const QString& owner);

    MemoDialog(PageHost& main, QWidget* parent);

    void SetMemoKind(int kind) { kind_ = kind; }
    void SetOwner(const QString& owner, const QString& author) {
        owner_ = owner;
        author_ = author;
    }
    int memoKind() const { return kind_; }
    QString owner() const { return owner_; }

    void FormShow();
    void M_show_memo(int kind);
    void M_add_memo(int kind);
    void SpeedButton2Click(); // 新建
    void SpeedButton1Click(); // 添加
    void SpeedButton4Click(); // 删除
    void Button1Click();      // 搜索(F3)
    void Button2Click();      // 导出到文本文件…
    void StringGrid1SelectCell(int column, int row);

    grid::StringGrid* StringGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QAbstractButton* SpeedButton1 = nullptr;
    QAbstractButton* SpeedButton2 = nullptr;
    QAbstractButton* SpeedButton4 = nullptr;
    QAbstractButton* Button1 = nullptr;
    QAbstractButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void putRow(int row, const Memo& memo);
    void limitInput();

    OrderDataModule& data_;
    MemoStore store_;
    int kind_ = CustomerMemos;
    QString owner_;
    QString author_;
    // The key of the memo on each grid row, 0 for an empty row.
    QList<qint64> keys_;
};

} // namespace ordermgr

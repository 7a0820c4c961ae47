// 备忘录 (the memo dialog).
#pragma once

#include <QDialog>
#include <QList>

#include "ordermgr/search/MemoStore.h"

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

    void reload();
    void showMemos(int kind);
    bool addMemo(int kind);  // false: nothing stored, the error shown
    void newMemo();          // 新建
    void saveMemo();         // 添加
    void deleteMemo();       // 删除
    void findNext();         // 搜索(F3)
    void exportToTextFile(); // 导出到文本文件…
    void memoSelected(int column, int row);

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
    grid::StringGrid* memoGrid_ = nullptr;
    QPlainTextEdit* memoText_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QAbstractButton* addButton_ = nullptr;
    QAbstractButton* newButton_ = nullptr;
    QAbstractButton* deleteButton_ = nullptr;
    QAbstractButton* findButton_ = nullptr;
    QAbstractButton* exportButton_ = nullptr;
};

} // namespace ordermgr

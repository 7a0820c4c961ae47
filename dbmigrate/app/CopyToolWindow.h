// 数据库迁移 (the copy tool's main window).
#pragma once

#include <QWidget>

#include "MigrationDatabase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace dbmigrate {

// The main window "数据库迁移": the source database with its tables on the left, the target on
// the right, and the copy of the table selected on both sides.
class CopyToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit CopyToolWindow(QWidget* parent = nullptr);
    ~CopyToolWindow() override;

    // The handlers of the buttons and lists, as the controls call them.
    void Button1Click(); // 打开源数据库
    void Button2Click(); // 打开目标数据库
    void Button3Click(); // 开始迁移
    void Button4Click(); // 删除
    void ListBox1Click();
    void ListBox2Click();

private:
    void openDatabase(MigrationDatabase& database, QListWidget* list, const QString& caption);
    void showRowCount(MigrationDatabase& database, QListWidget* list, QLabel* label);
    // Copies the table with the progress bar moving; returns the failure to report, or empty.
    QString copySelectedTable(const QString& table, bool& refused);
    // Moves the bar and lets the window draw itself.
    void showProgress(qint64 rows);

    // The source (IBDatabase1 with IBTransaction1) and the target (IBDatabase2 with IBTransaction2).
    MigrationDatabase IBDatabase1;
    MigrationDatabase IBDatabase2;

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QLabel* Label4;
    QLabel* Label5;
    QProgressBar* ProgressBar1;
    // On the form, without effect.
    QCheckBox* CheckBox1;
    QPushButton* Button5;
    QLineEdit* Edit1;
};

} // namespace dbmigrate

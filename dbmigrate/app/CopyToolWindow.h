// 数据库迁移 (the copy tool's main window).
#pragma once

#include <QWidget>

#include "dbmigrate/copy/MigrationDatabase.h"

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
    void openSource();           // 打开源数据库
    void openTarget();           // 打开目标数据库
    void migrateSelectedTable(); // 开始迁移
    void removeSourceTable();    // 删除
    void showSourceRowCount();
    void showTargetRowCount();

private:
    void openDatabase(MigrationDatabase& database, QListWidget* list, QLabel* rowCount,
                      const QString& caption);
    void showRowCount(MigrationDatabase& database, QListWidget* list, QLabel* label);
    // Copies the table with the progress bar moving; returns the failure to report, or empty.
    QString copySelectedTable(const QString& table, const QString& targetTable, bool& refused);
    // Moves the bar and lets the window draw itself.
    void showProgress(qint64 rows);

    // The source and the target database.
    MigrationDatabase source_;
    MigrationDatabase target_;

    QPushButton* openSourceButton_;
    QPushButton* openTargetButton_;
    QPushButton* copyButton_;
    QPushButton* removeButton_;
    QListWidget* sourceTables_;
    QListWidget* targetTables_;
    QLabel* sourceRowCount_;
    QLabel* targetRowCount_;
    QProgressBar* progressBar_;
    // On the form, without effect.
    QCheckBox* skipDuplicatesBox_;
    QPushButton* commandButton_;
    QLineEdit* commandEdit_;
};

} // namespace dbmigrate

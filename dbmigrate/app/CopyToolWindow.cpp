/*
 * Copies the rows of one table of a source database into a chosen table of a target database, one
 * table at a time. Each side is opened through a file dialog into a list of its table names.
 * Picking a source table also picks the target table of the same name, and a pick shows that
 * table's row count. The copy button checks both picks, the rule that BOMBIAO goes before the line
 * tables, and the user's consent. copySelectedTable then checks the target, copies with a
 * throttled progress bar and attaches the target again around the copy. A copied table leaves both
 * lists.
 */
#include "dbmigrate/app/CopyToolWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <limits>

#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "WaitCursor.h"
#include "dbmigrate/copy/ForcedWritesOff.h"
#include "dbmigrate/copy/TableCopy.h"

namespace dbmigrate {

namespace {

const QString kPrompt = QStringLiteral("提示");

// Tells the user that the tool moves an old-version database's data table by table into an empty
// database of the current structure, and that two current-structure databases are moved instead by
// copying the office folder or by backup and restore.
const QString PurposeText = QStringLiteral(
    "本工具把旧版数据库的数据逐表迁入按现行结构新建的空数据库（产品获得新编号，产品的配件和工序随之对应，"
    "库存记录补上颜色）。数据复制到右边选中的表，该表须有源表的全部列。\n"
    "两个现行结构的数据库之间不必逐表迁移：整个办公室搬家时，请关闭所有程序后复制整个办公室文件夹"
    "（服务器上的数据库则先备份，再在新服务器上恢复）。");

// The progress bar is redrawn at most this often, however fast the rows go.
constexpr qint64 kProgressIntervalMs = 100;

// A Chinese sentence of what failed, then the engine's own text for the administrator.
QString failureText(const std::exception& failure) {
    return errortext::messageOf(failure);
}

// An empty name stands for no selection, which every caller takes as nothing to do.
QString selectedName(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && list->currentRow() >= 0 ? item->text() : QString();
}

// Takes the selected name out of a list, leaving nothing selected.
void removeSelected(QListWidget* list) {
    // Blocked so that the row moving into the removed one's place fires no currentRowChanged,
    // which would query its count or, for the source list, change the target's pick.
    const QSignalBlocker quiet(list);
    const int row = list->currentRow();
    if (row >= 0)
        delete list->takeItem(row);
    list->setCurrentRow(-1);
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QListWidget* listBox(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setMinimumSize(220, 280);
    return list;
}

QLabel* label(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

CopyToolWindow::CopyToolWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("数据库迁移"));

    openSourceButton_ = button(QStringLiteral("Button1"), QStringLiteral("打开源数据库"), this);
    openTargetButton_ = button(QStringLiteral("Button2"), QStringLiteral("打开目标数据库"), this);
    copyButton_ = button(QStringLiteral("Button3"), QStringLiteral("开始迁移"), this);
    removeButton_ = button(QStringLiteral("Button4"), QStringLiteral("删除"), this);
    commandButton_ = button(QStringLiteral("Button5"), QStringLiteral("命令"), this);
    sourceTables_ = listBox(QStringLiteral("ListBox1"), this);
    targetTables_ = listBox(QStringLiteral("ListBox2"), this);
    sourceRowCount_ = label(QStringLiteral("Label4"), this);
    targetRowCount_ = label(QStringLiteral("Label5"), this);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    // 0 to 100 only until a copy sets the range to the table's row count.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    skipDuplicatesBox_ = new QCheckBox(QStringLiteral("跳过重复数据"), this);
    skipDuplicatesBox_->setObjectName(QStringLiteral("CheckBox1"));
    commandEdit_ = new QLineEdit(this);
    commandEdit_->setObjectName(QStringLiteral("Edit1"));

    // What the tool is for, and what it is not for, before anyone starts a copy.
    auto* purpose = new QLabel(PurposeText, this);
    purpose->setObjectName(QStringLiteral("PurposeLabel"));
    purpose->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(purpose, 0, 0, 1, 2);
    grid->addWidget(openSourceButton_, 1, 0);
    grid->addWidget(openTargetButton_, 1, 1);
    grid->addWidget(sourceTables_, 2, 0);
    grid->addWidget(targetTables_, 2, 1);
    grid->addWidget(sourceRowCount_, 3, 0);
    grid->addWidget(targetRowCount_, 3, 1);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("进度："), this));
    progressRow->addWidget(progressBar_, 1);
    grid->addLayout(progressRow, 4, 0, 1, 2);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(copyButton_);
    commandRow->addWidget(removeButton_);
    commandRow->addWidget(skipDuplicatesBox_);
    commandRow->addStretch(1);
    grid->addLayout(commandRow, 5, 0, 1, 2);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(commandEdit_, 1);
    editRow->addWidget(commandButton_);
    grid->addLayout(editRow, 6, 0, 1, 2);

    connect(openSourceButton_, &QPushButton::clicked, this, &CopyToolWindow::openSource);
    connect(openTargetButton_, &QPushButton::clicked, this, &CopyToolWindow::openTarget);
    connect(copyButton_, &QPushButton::clicked, this, &CopyToolWindow::migrateSelectedTable);
    connect(removeButton_, &QPushButton::clicked, this, &CopyToolWindow::removeSourceTable);
    connect(sourceTables_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means the pick went away, and no count is asked for then.
        if (row >= 0)
            showSourceRowCount();
    });
    connect(targetTables_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showTargetRowCount();
    });
}

CopyToolWindow::~CopyToolWindow() = default;

void CopyToolWindow::openSource() {
    openDatabase(source_, sourceTables_, sourceRowCount_, openSourceButton_->text());
}

void CopyToolWindow::openTarget() {
    openDatabase(target_, targetTables_, targetRowCount_, openTargetButton_->text());
}

void CopyToolWindow::openDatabase(MigrationDatabase& database, QListWidget* list, QLabel* rowCount,
                                  const QString& caption) {
    const QString file = ui::openDatabaseName(caption, {}, this);
    // An empty name, as from a cancelled dialog, leaves this side's database and list as they
    // were.
    if (file.isEmpty())
        return;
    QString failure;
    {
        // The wait cursor lives only in this block, so it is gone before any error box below
        // appears.
        ui::WaitCursor wait;
        {
            const QSignalBlocker quiet(list);
            list->clear();
        }
        // The count shown belonged to a table of the database this side had before.
        rowCount->clear();
        try {
            // On failure the list stays empty, whatever this side had open before.
            database.open(file);
            const QStringList tables = database.tableNames();
            const QSignalBlocker quiet(list);
            list->addItems(tables);
            // Nothing is picked after loading, with signals blocked, so no count is queried until
            // the user picks a table.
            list->setCurrentRow(-1);
        } catch (const db::Error& e) {
            // A database error names the file that would not open; any other failure goes through
            // errortext::messageOf.
            failure = errortext::failure(QStringLiteral("无法打开数据库“%1”").arg(file), e.message());
        } catch (const std::exception& e) {
            failure = failureText(e);
        }
    }
    if (!failure.isEmpty())
        ui::error(failure, QStringLiteral("错误"), this);
}

void CopyToolWindow::showSourceRowCount() {
    const QString table = selectedName(sourceTables_);
    if (table.isEmpty())
        return;
    // Mirrors the pick to a target table of exactly the same name when there is one; signals are
    // blocked, so the target's own count handler does not run for it.
    const QList<QListWidgetItem*> same = targetTables_->findItems(table, Qt::MatchExactly);
    if (!same.isEmpty()) {
        const QSignalBlocker quiet(targetTables_);
        targetTables_->setCurrentItem(same.first());
    }
    showRowCount(source_, sourceTables_, sourceRowCount_);
}

void CopyToolWindow::showTargetRowCount() {
    showRowCount(target_, targetTables_, targetRowCount_);
}

void CopyToolWindow::showRowCount(MigrationDatabase& database, QListWidget* list, QLabel* label) {
    const QString table = selectedName(list);
    if (table.isEmpty())
        return;
    // A failed count shows an error and leaves the label with its earlier text.
    try {
        label->setText(QStringLiteral("内含数据：%1条").arg(database.rowCount(table)));
    } catch (const std::exception& e) {
        ui::error(failureText(e), QStringLiteral("错误"), this);
    }
}

void CopyToolWindow::removeSourceTable() {
    // Taking a name off the source list without copying it also clears the BOMBIAO check in
    // migrateSelectedTable once BOMBIAO is the name taken.
    removeSelected(sourceTables_);
}

void CopyToolWindow::migrateSelectedTable() {
    const QString table = selectedName(sourceTables_);
    if (table.isEmpty()) {
        ui::information(QStringLiteral("请先选择源数据库。"), {}, this);
        return;
    }
    const QString targetTable = selectedName(targetTables_);
    if (targetTable.isEmpty()) {
        ui::information(QStringLiteral("请再选择目标数据库。"), {}, this);
        return;
    }
    // Different names on the two sides are allowed, but only after the user agrees.
    if (table != targetTable && !ui::askYesNo(QStringLiteral("源数据库名和目标库不一致，是否继续？"), kPrompt,
                                              ui::Icon::Question, this))
        return;
    // Products go first: the line tables find their products' new ids in the target.
    if ((table == QLatin1String("PJYYB") || table == QLatin1String("GYYYB")) &&
        !sourceTables_->findItems(QStringLiteral("BOMBIAO"), Qt::MatchExactly).isEmpty()) {
        // BOMBIAO still listed on the source side means it has not been copied yet, since a table
        // leaves the list only when copied or removed; picking PJYYB then stops here.
        ui::information(QStringLiteral("请先迁移BOMBIAO"), kPrompt, this);
        return;
    }
    if (!ui::askYesNo(QStringLiteral("确定迁移数据？") + table, kPrompt, ui::Icon::Question, this))
        return;

    // refused tells a copy the target would not take, shown as a warning, from any other failure,
    // shown as an error.
    bool refused = false;
    const QString failure = copySelectedTable(table, targetTable, refused);
    if (!failure.isEmpty()) {
        if (refused)
            ui::warning(failure, kPrompt, this);
        else
            ui::error(failure, QStringLiteral("错误"), this);
        return;
    }
    // Both picks leave their lists on success, leaving nothing selected on either side.
    removeSelected(sourceTables_);
    removeSelected(targetTables_);
    ui::information(QStringLiteral("迁移完成"), kPrompt, this);
}

// Returns an empty string on success or the text to show; every std::exception is caught inside,
// so the copy button is enabled again at the end.
QString CopyToolWindow::copySelectedTable(const QString& table, const QString& targetTable, bool& refused) {
    ui::WaitCursor wait;
    copyButton_->setEnabled(false);
    QString failure;
    try {
        // The rows go into the table chosen, or nowhere: even an empty table is checked.
        checkTargetTakes(source_.transaction(), target_.transaction(), table, targetTable);
        const qint64 rows = source_.rowCount(table);
        // QProgressBar takes int, so a row count above INT_MAX is capped there, and showProgress
        // caps each value to the same maximum.
        progressBar_->setRange(0, int(std::min<qint64>(rows, std::numeric_limits<int>::max())));
        progressBar_->setValue(0);
        if (rows > 0) {
            QElapsedTimer shown;
            shown.start();
            // Each commit of the copy would otherwise wait for the disk; a connection keeps the
            // setting it attached with, so the target is attached again for the copy and after it.
            bool switched = false;
            {
                // The braces end fastCommits before the second reopen, so the target is attached
                // again only after its destructor has run; when switched() is false neither reopen
                // happens.
                const ForcedWritesOff fastCommits(target_.attachment().params());
                switched = fastCommits.switched();
                if (switched)
                    target_.open(target_.database());
                copyTable(source_.transaction(), target_.transaction(), table, targetTable,
                          [this, &shown, rows](qint64 copied) {
                              // Progress is drawn at most every 100 ms, yet always at the last
                              // row: with 5,000 rows, copied 5,000 is shown even 10 ms after the
                              // previous update.
                              if (copied < rows && shown.elapsed() < kProgressIntervalMs)
                                  return;
                              shown.restart();
                              showProgress(copied);
                          });
            }
            if (switched)
                target_.open(target_.database());
        } else {
            // With no rows nothing is copied, but both transactions are still committed and kept
            // open.
            source_.transaction().commitRetaining();
            target_.transaction().commitRetaining();
        }
    } catch (const CopyRefused& e) {
        refused = true;
        failure = e.message();
    } catch (const CopyError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    copyButton_->setEnabled(true);
    return failure;
}

void CopyToolWindow::showProgress(qint64 rows) {
    // Capped at the bar's maximum, which copySelectedTable set to the row count capped to int.
    progressBar_->setValue(int(std::min<qint64>(rows, progressBar_->maximum())));
    // The window is drawn while the copy runs; a click is not taken then, since it could close
    // a connection the copy is using.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dbmigrate

#include "CopyToolWindow.h"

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
#include "ForcedWritesOff.h"
#include "TableCopy.h"
#include "WaitCursor.h"

namespace dbmigrate {

namespace {

const QString kPrompt = QStringLiteral("提示");

// The progress bar is redrawn at most this often, however fast the rows go.
constexpr qint64 kProgressIntervalMs = 100;

QString failureText(const std::exception& failure) {
    if (auto* error = dynamic_cast<const db::Error*>(&failure))
        return error->message();
    return QString::fromUtf8(failure.what());
}

QString selectedName(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && list->currentRow() >= 0 ? item->text() : QString();
}

// Takes the selected name out of a list, leaving nothing selected.
void removeSelected(QListWidget* list) {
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

    Button1 = button(QStringLiteral("Button1"), QStringLiteral("打开源数据库"), this);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("打开目标数据库"), this);
    Button3 = button(QStringLiteral("Button3"), QStringLiteral("开始迁移"), this);
    Button4 = button(QStringLiteral("Button4"), QStringLiteral("删除"), this);
    Button5 = button(QStringLiteral("Button5"), QStringLiteral("命令"), this);
    ListBox1 = listBox(QStringLiteral("ListBox1"), this);
    ListBox2 = listBox(QStringLiteral("ListBox2"), this);
    Label4 = label(QStringLiteral("Label4"), this);
    Label5 = label(QStringLiteral("Label5"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    CheckBox1 = new QCheckBox(QStringLiteral("跳过重复数据"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Button1, 0, 0);
    grid->addWidget(Button2, 0, 1);
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(ListBox2, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(Label5, 2, 1);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("进度："), this));
    progressRow->addWidget(ProgressBar1, 1);
    grid->addLayout(progressRow, 3, 0, 1, 2);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(Button3);
    commandRow->addWidget(Button4);
    commandRow->addWidget(CheckBox1);
    commandRow->addStretch(1);
    grid->addLayout(commandRow, 4, 0, 1, 2);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(Edit1, 1);
    editRow->addWidget(Button5);
    grid->addLayout(editRow, 5, 0, 1, 2);

    connect(Button1, &QPushButton::clicked, this, &CopyToolWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &CopyToolWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &CopyToolWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &CopyToolWindow::Button4Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBox1Click();
    });
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBox2Click();
    });
}

CopyToolWindow::~CopyToolWindow() = default;

void CopyToolWindow::Button1Click() {
    openDatabase(IBDatabase1, ListBox1, Button1->text());
}

void CopyToolWindow::Button2Click() {
    openDatabase(IBDatabase2, ListBox2, Button2->text());
}

void CopyToolWindow::openDatabase(MigrationDatabase& database, QListWidget* list, const QString& caption) {
    const QString file = ui::openFileName(caption, {}, {}, this);
    if (file.isEmpty())
        return;
    QString failure;
    {
        ui::WaitCursor wait;
        {
            const QSignalBlocker quiet(list);
            list->clear();
        }
        try {
            database.open(file);
            const QStringList tables = database.tableNames();
            const QSignalBlocker quiet(list);
            list->addItems(tables);
            list->setCurrentRow(-1);
        } catch (const std::exception& e) {
            failure = failureText(e);
        }
    }
    if (!failure.isEmpty())
        ui::error(failure, QStringLiteral("错误"), this);
}

void CopyToolWindow::ListBox1Click() {
    const QString table = selectedName(ListBox1);
    if (table.isEmpty())
        return;
    const QList<QListWidgetItem*> same = ListBox2->findItems(table, Qt::MatchExactly);
    if (!same.isEmpty()) {
        const QSignalBlocker quiet(ListBox2);
        ListBox2->setCurrentItem(same.first());
    }
    showRowCount(IBDatabase1, ListBox1, Label4);
}

void CopyToolWindow::ListBox2Click() {
    showRowCount(IBDatabase2, ListBox2, Label5);
}

void CopyToolWindow::showRowCount(MigrationDatabase& database, QListWidget* list, QLabel* label) {
    const QString table = selectedName(list);
    if (table.isEmpty())
        return;
    try {
        label->setText(QStringLiteral("内含数据：%1条").arg(database.rowCount(table)));
    } catch (const std::exception& e) {
        ui::error(failureText(e), QStringLiteral("错误"), this);
    }
}

void CopyToolWindow::Button4Click() {
    removeSelected(ListBox1);
}

void CopyToolWindow::Button3Click() {
    const QString table = selectedName(ListBox1);
    if (table.isEmpty()) {
        ui::information(QStringLiteral("请先选择源数据库。"), {}, this);
        return;
    }
    const QString targetTable = selectedName(ListBox2);
    if (targetTable.isEmpty()) {
        ui::information(QStringLiteral("请再选择目标数据库。"), {}, this);
        return;
    }
    if (table != targetTable && !ui::askYesNo(QStringLiteral("源数据库名和目标库不一致，是否继续？"), kPrompt,
                                              ui::Icon::Question, this))
        return;
    // Products go first: the line tables find their products' new ids in the target.
    if ((table == QLatin1String("PJYYB") || table == QLatin1String("GYYYB")) &&
        !ListBox1->findItems(QStringLiteral("BOMBIAO"), Qt::MatchExactly).isEmpty()) {
        ui::information(QStringLiteral("请先迁移BOMBIAO"), kPrompt, this);
        return;
    }
    if (!ui::askYesNo(QStringLiteral("确定迁移数据？") + table, kPrompt, ui::Icon::Question, this))
        return;

    bool refused = false;
    const QString failure = copySelectedTable(table, refused);
    if (!failure.isEmpty()) {
        if (refused)
            ui::warning(failure, kPrompt, this);
        else
            ui::error(failure, QStringLiteral("错误"), this);
        return;
    }
    removeSelected(ListBox1);
    removeSelected(ListBox2);
    ui::information(QStringLiteral("迁移完成"), kPrompt, this);
}

QString CopyToolWindow::copySelectedTable(const QString& table, bool& refused) {
    ui::WaitCursor wait;
    Button3->setEnabled(false);
    QString failure;
    try {
        const qint64 rows = IBDatabase1.rowCount(table);
        ProgressBar1->setRange(0, int(std::min<qint64>(rows, std::numeric_limits<int>::max())));
        ProgressBar1->setValue(0);
        if (rows > 0) {
            QElapsedTimer shown;
            shown.start();
            // Each commit of the copy would otherwise wait for the disk; a connection keeps the
            // setting it attached with, so the target is attached again for the copy and after it.
            bool switched = false;
            {
                const ForcedWritesOff fastCommits(IBDatabase2.attachment().params());
                switched = fastCommits.switched();
                if (switched)
                    IBDatabase2.open(IBDatabase2.database());
                copyTable(IBDatabase1.transaction(), IBDatabase2.transaction(), table,
                          [this, &shown, rows](qint64 copied) {
                              if (copied < rows && shown.elapsed() < kProgressIntervalMs)
                                  return;
                              shown.restart();
                              showProgress(copied);
                          });
            }
            if (switched)
                IBDatabase2.open(IBDatabase2.database());
        } else {
            IBDatabase1.transaction().commitRetaining();
            IBDatabase2.transaction().commitRetaining();
        }
    } catch (const CopyRefused& e) {
        refused = true;
        failure = e.message();
    } catch (const CopyError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    Button3->setEnabled(true);
    return failure;
}

void CopyToolWindow::showProgress(qint64 rows) {
    ProgressBar1->setValue(int(std::min<qint64>(rows, ProgressBar1->maximum())));
    // The window is drawn while the copy runs; a click is not taken then, since it could close
    // a connection the copy is using.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dbmigrate

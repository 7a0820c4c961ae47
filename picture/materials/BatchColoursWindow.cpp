#include "materials/BatchColoursWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

#include "AppFolder.h"
#include "Boxes.h"
#include "app/ErrorHandler.h"

namespace picture {

namespace {

QString colourFilePath() {
    return AppFolder::findFile(BatchPartCreation::ColoursFile);
}

QString suffixFilePath() {
    return AppFolder::findFile(BatchPartCreation::SuffixesFile);
}

} // namespace

BatchColoursWindow::BatchColoursWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("pl_add_Form");
    setWindowTitle(QStringLiteral("批量添加颜色"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setToolTip(QStringLiteral("颜色添加到多个编号时用的附加于配件编号上的后缀"));
    Memo1->viewport()->installEventFilter(this);
    SuffixCaption = new QLabel(QStringLiteral("对应后缀"), this);
    SeparateCodes = new QRadioButton(QStringLiteral("多个编号"), this);
    SeparateCodes->setObjectName("SeparateCodes");
    SeparateCodes->setToolTip(QStringLiteral("每个颜色会创建单独的配件编号。"));
    SeparateCodes->setChecked(true);
    SingleCode = new QRadioButton(QStringLiteral("单一编号"), this);
    SingleCode->setObjectName("SingleCode");
    SingleCode->setToolTip(QStringLiteral("在当前编号上加入多个颜色。"));
    CheckBox1 = new QCheckBox(QStringLiteral("保存为默认值"), this);
    CheckBox1->setObjectName("CheckBox1");
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("删除->"), this);
    Button2->setObjectName("Button2");
    auto* note = new QLabel(
        QStringLiteral("添加颜色请在配件资料那里双击颜色选择框，对应的后缀内容里最好不要包含中文。"), this);
    note->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("颜色"), this), 0, 0);
    layout->addWidget(SuffixCaption, 0, 2);
    layout->addWidget(ListBox1, 1, 0);
    layout->addWidget(Button2, 1, 1);
    layout->addWidget(Memo1, 1, 2);
    layout->addWidget(SeparateCodes, 2, 0);
    layout->addWidget(SingleCode, 2, 2);
    layout->addWidget(CheckBox1, 3, 0);
    layout->addWidget(Button1, 3, 2);
    layout->addWidget(note, 4, 0, 1, 3);

    connect(SeparateCodes, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1MouseUp(); });
}

void BatchColoursWindow::prepare(const QStringList& colours) {
    ListBox1->clear();
    Memo1->clear();
    ListBox1->addItems(colours);
    Memo1->setPlainText(colours.join('\n'));
    if (QFile::exists(suffixFilePath())) {
        Memo1->setPlainText(BatchPartCreation::readLines(suffixFilePath()).join('\n'));
        CheckBox1->setChecked(true);
    }
    if (QFile::exists(colourFilePath())) {
        ListBox1->clear();
        ListBox1->addItems(BatchPartCreation::readLines(colourFilePath()));
        CheckBox1->setChecked(true);
    }
}

BatchPartCreation::Mode BatchColoursWindow::mode() const {
    return SeparateCodes->isChecked() ? BatchPartCreation::Mode::SeparateCodes
                                      : BatchPartCreation::Mode::SingleCode;
}

void BatchColoursWindow::setMode(BatchPartCreation::Mode mode) {
    (mode == BatchPartCreation::Mode::SeparateCodes ? SeparateCodes : SingleCode)->setChecked(true);
}

void BatchColoursWindow::modeChanged() {
    const bool separate = SeparateCodes->isChecked();
    Memo1->setVisible(separate);
    SuffixCaption->setVisible(separate);
}

QStringList BatchColoursWindow::colours() const {
    QStringList colours;
    for (int i = 0; i < ListBox1->count(); ++i)
        colours << ListBox1->item(i)->text();
    return colours;
}

QStringList BatchColoursWindow::suffixes() const {
    QStringList lines = Memo1->toPlainText().split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

BatchPartCreation::Report BatchColoursWindow::Button1Click() {
    const QStringList colourLines = colours();
    const QStringList suffixLines = suffixes();
    if (mode() == BatchPartCreation::Mode::SeparateCodes && colourLines.size() != suffixLines.size()) {
        ui::warning(QStringLiteral("颜色行与后缀行不一致。"), QStringLiteral("提示"), this);
        return {};
    }
    if (ui::question(QStringLiteral("是否确定批量创建资料？"), QStringLiteral("询问"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return {};
    const BatchPartCreation::Report report = BatchPartCreation::run(
        baseCode ? baseCode() : QString(), colourLines, suffixLines, mode(), callbacks);
    if (!report.problems.isEmpty())
        ui::warning(QStringLiteral("已创建 %1 项；以下各行没有创建：\n%2")
                        .arg(report.created.size())
                        .arg(report.problems.join('\n')),
                    QStringLiteral("提示"), this);
    return report;
}

void BatchColoursWindow::Button2Click() {
    const int index = ListBox1->currentRow();
    if (index < 0)
        return;
    delete ListBox1->takeItem(index);
    QStringList lines = Memo1->toPlainText().split('\n');
    if (index < lines.size()) {
        lines.removeAt(index);
        Memo1->setPlainText(lines.join('\n'));
    }
}

void BatchColoursWindow::Memo1Click() {
    const int line = Memo1->textCursor().blockNumber();
    if (line >= 0 && line < ListBox1->count())
        ListBox1->setCurrentRow(line);
}

void BatchColoursWindow::CheckBox1MouseUp() {
    if (CheckBox1->isChecked()) {
        BatchPartCreation::writeLines(colourFilePath(), colours());
        if (mode() == BatchPartCreation::Mode::SeparateCodes)
            BatchPartCreation::writeLines(suffixFilePath(), suffixes());
        else
            QFile::remove(suffixFilePath());
    } else {
        QFile::remove(colourFilePath());
        QFile::remove(suffixFilePath());
    }
}

bool BatchColoursWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease)
        Memo1Click();
    return QWidget::eventFilter(watched, event);
}

} // namespace picture

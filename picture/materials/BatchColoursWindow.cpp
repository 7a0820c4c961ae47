/*
 * Lets the user pick the colours to create as parts and, in the separate-codes mode, one code
 * suffix per colour. Row i of the colour list pairs with line i of the suffix text, and removal
 * and click-selection keep that pairing. prepare fills both from the given colours or from saved
 * default files. createParts checks the pairing, asks, then hands the lines, the owner's baseCode
 * and callbacks to BatchPartCreation::run. saveDefaults writes or removes the default files as the
 * box is ticked.
 */
#include "picture/materials/BatchColoursWindow.h"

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
#include "picture/common/ErrorHandler.h"

namespace picture {

namespace {

// Both file names come from BatchPartCreation's constants, located by AppFolder::findFile.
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
    colourList_ = new QListWidget(this);
    colourList_->setObjectName("ListBox1");
    suffixEdit_ = new QPlainTextEdit(this);
    suffixEdit_->setObjectName("Memo1");
    suffixEdit_->setToolTip(QStringLiteral("颜色添加到多个编号时用的附加于配件编号上的后缀"));
    // Mouse events of a QPlainTextEdit reach its viewport, not the edit itself, so the filter
    // watches the viewport.
    suffixEdit_->viewport()->installEventFilter(this);
    suffixCaption_ = new QLabel(QStringLiteral("对应后缀"), this);
    separateCodesButton_ = new QRadioButton(QStringLiteral("多个编号"), this);
    separateCodesButton_->setObjectName("SeparateCodes");
    separateCodesButton_->setToolTip(QStringLiteral("每个颜色会创建单独的配件编号。"));
    // Checked before any connection exists, so modeChanged does not run here; the suffix edit
    // starts visible, which matches this mode.
    separateCodesButton_->setChecked(true);
    singleCodeButton_ = new QRadioButton(QStringLiteral("单一编号"), this);
    singleCodeButton_->setObjectName("SingleCode");
    singleCodeButton_->setToolTip(QStringLiteral("在当前编号上加入多个颜色。"));
    saveDefaultsBox_ = new QCheckBox(QStringLiteral("保存为默认值"), this);
    saveDefaultsBox_->setObjectName("CheckBox1");
    confirmButton_ = new QPushButton(QStringLiteral("确定"), this);
    confirmButton_->setObjectName("Button1");
    removeButton_ = new QPushButton(QStringLiteral("删除->"), this);
    removeButton_->setObjectName("Button2");
    auto* note = new QLabel(
        QStringLiteral("添加颜色请在配件资料那里双击颜色选择框，对应的后缀内容里最好不要包含中文。"), this);
    note->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("颜色"), this), 0, 0);
    layout->addWidget(suffixCaption_, 0, 2);
    layout->addWidget(colourList_, 1, 0);
    layout->addWidget(removeButton_, 1, 1);
    layout->addWidget(suffixEdit_, 1, 2);
    layout->addWidget(separateCodesButton_, 2, 0);
    layout->addWidget(singleCodeButton_, 2, 2);
    layout->addWidget(saveDefaultsBox_, 3, 0);
    layout->addWidget(confirmButton_, 3, 2);
    layout->addWidget(note, 4, 0, 1, 3);

    // The two buttons are auto-exclusive siblings, so choosing single code unchecks this one and
    // fires toggled as well.
    connect(separateCodesButton_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(confirmButton_, &QPushButton::clicked, this,
            [this] { picture::ErrorHandler::guard([this] { createParts(); }); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { removeSelectedColour(); });
    // clicked fires only on a user's click, so the setChecked calls in prepare never write or
    // delete files.
    connect(saveDefaultsBox_, &QCheckBox::clicked, this, [this] { saveDefaults(); });
}

// Both lists start as the given colours, one per line. A suffix file then replaces the suffix
// text, and a colour file replaces the list; either one ticks the save box. The box is never
// unticked here. Example: colours {red, blue} with only the colour file present gives the file's
// colours in the list and "red\nblue" as suffixes.
void BatchColoursWindow::prepare(const QStringList& colours) {
    colourList_->clear();
    suffixEdit_->clear();
    colourList_->addItems(colours);
    suffixEdit_->setPlainText(colours.join('\n'));
    if (QFile::exists(suffixFilePath())) {
        suffixEdit_->setPlainText(BatchPartCreation::readLines(suffixFilePath()).join('\n'));
        saveDefaultsBox_->setChecked(true);
    }
    if (QFile::exists(colourFilePath())) {
        colourList_->clear();
        colourList_->addItems(BatchPartCreation::readLines(colourFilePath()));
        saveDefaultsBox_->setChecked(true);
    }
}

BatchPartCreation::Mode BatchColoursWindow::mode() const {
    return separateCodesButton_->isChecked() ? BatchPartCreation::Mode::SeparateCodes
                                             : BatchPartCreation::Mode::SingleCode;
}

void BatchColoursWindow::setMode(BatchPartCreation::Mode mode) {
    (mode == BatchPartCreation::Mode::SeparateCodes ? separateCodesButton_ : singleCodeButton_)
        ->setChecked(true);
}

void BatchColoursWindow::modeChanged() {
    const bool separate = separateCodesButton_->isChecked();
    suffixEdit_->setVisible(separate);
    suffixCaption_->setVisible(separate);
}

QStringList BatchColoursWindow::colours() const {
    QStringList colours;
    for (int i = 0; i < colourList_->count(); ++i)
        colours << colourList_->item(i)->text();
    return colours;
}

QStringList BatchColoursWindow::suffixes() const {
    // Only trailing blank lines are dropped; inner blank lines stay, so line i still pairs with
    // colour i: "a\n\nb\n\n" gives ["a", "", "b"].
    QStringList lines = suffixEdit_->toPlainText().split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

BatchPartCreation::Report BatchColoursWindow::createParts() {
    const QStringList colourLines = colours();
    const QStringList suffixLines = suffixes();
    // Only the separate mode needs one suffix per colour; the single mode ignores the suffixes.
    if (mode() == BatchPartCreation::Mode::SeparateCodes && colourLines.size() != suffixLines.size()) {
        ui::warning(QStringLiteral("颜色行与后缀行不一致。"), QStringLiteral("提示"), this);
        // An empty Report tells the caller nothing was run.
        return {};
    }
    if (ui::question(QStringLiteral("是否确定批量创建资料？"), QStringLiteral("询问"), ui::Buttons::YesNo,
                     ui::Icon::Question, this) != ui::Button::Yes)
        return {};
    // Without a baseCode function, the base is an empty string.
    const BatchPartCreation::Report report = BatchPartCreation::run(
        baseCode ? baseCode() : QString(), colourLines, suffixLines, mode(), callbacks);
    // Lines that failed are listed with the count of those created; lines that were created stay
    // created.
    if (!report.problems.isEmpty())
        ui::warning(QStringLiteral("已创建 %1 项；以下各行没有创建：\n%2")
                        .arg(report.created.size())
                        .arg(report.problems.join('\n')),
                    QStringLiteral("提示"), this);
    return report;
}

void BatchColoursWindow::removeSelectedColour() {
    const int index = colourList_->currentRow();
    if (index < 0)
        return;
    // takeItem detaches the row and delete frees it. The suffix line of the same index goes too,
    // when there is one.
    delete colourList_->takeItem(index);
    QStringList lines = suffixEdit_->toPlainText().split('\n');
    if (index < lines.size()) {
        lines.removeAt(index);
        suffixEdit_->setPlainText(lines.join('\n'));
    }
}

void BatchColoursWindow::selectColourOfSuffixLine() {
    const int line = suffixEdit_->textCursor().blockNumber();
    if (line >= 0 && line < colourList_->count())
        colourList_->setCurrentRow(line);
}

void BatchColoursWindow::saveDefaults() {
    if (saveDefaultsBox_->isChecked()) {
        BatchPartCreation::writeLines(colourFilePath(), colours());
        // In single-code mode the suffix file is removed, so the next prepare starts the suffixes
        // from the colours.
        if (mode() == BatchPartCreation::Mode::SeparateCodes)
            BatchPartCreation::writeLines(suffixFilePath(), suffixes());
        else
            QFile::remove(suffixFilePath());
    } else {
        // Unticking removes both files, so prepare falls back to the given colours.
        QFile::remove(colourFilePath());
        QFile::remove(suffixFilePath());
    }
}

bool BatchColoursWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == suffixEdit_->viewport() && event->type() == QEvent::MouseButtonRelease)
        selectColourOfSuffixLine();
    // The event is passed on, so the edit still handles the release itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace picture

/*
 * Builds and runs the batch lettering dialog. prepare fills the entry list and the last line; the
 * two combo boxes let the user edit each entry's text. startRun asks for confirmation, then
 * annotates the picture of each line from first to last through the PictureViewer, handling window
 * events between pictures. The stop button's enabled state is the run's only stop signal:
 * cancelOrStop, closeEvent and reject disable it while running_ is set, and the loop checks it
 * before each line. Every way a run ends goes through finish, which hands the last saved picture
 * to the viewer's editor and releases its work image.
 */
#include "ordermgr/picview/BatchLetteringDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <optional>

#include "Boxes.h"
#include "ErrorReporter.h"
#include "ordermgr/picview/PictureAnnotation.h"
#include "ordermgr/picview/PictureViewer.h"

namespace ordermgr {

BatchLetteringDialog::BatchLetteringDialog(PictureViewer& viewer, QWidget* parent)
    : QDialog(parent), viewer_(viewer) {
    setObjectName("TbatForm6");
    setWindowTitle(QStringLiteral("批量写字－设置"));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QHBoxLayout;
    // One validator serves both edits: digits only, and an empty text is allowed, which toInt
    // later reads as 0.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    firstLineEdit_ = new QLineEdit(QStringLiteral("1"), this);
    firstLineEdit_->setObjectName("Edit1");
    firstLineEdit_->setValidator(digits);
    lastLineEdit_ = new QLineEdit(QStringLiteral("1"), this);
    lastLineEdit_->setObjectName("Edit2");
    lastLineEdit_->setValidator(digits);
    range->addWidget(new QLabel(QStringLiteral("从第"), this));
    range->addWidget(firstLineEdit_);
    range->addWidget(new QLabel(QStringLiteral("行到第"), this));
    range->addWidget(lastLineEdit_);
    range->addWidget(new QLabel(QStringLiteral("行"), this));
    layout->addLayout(range);

    // The new button is stored through the member pointer passed in, so the members are set once
    // the constructor returns.
    auto addChoice = [this](QRadioButton*& button, const char* name, const QString& caption, QLayout* into) {
        button = new QRadioButton(caption, this);
        button->setObjectName(name);
        into->addWidget(button);
    };
    auto* position = new QGroupBox(QStringLiteral("位置"), this);
    auto* positionLayout = new QHBoxLayout(position);
    addChoice(relativeRadio_, "RadioButton1", QStringLiteral("相对位置"), positionLayout);
    addChoice(absoluteRadio_, "RadioButton2", QStringLiteral("绝对位置"), positionLayout);
    relativeRadio_->setChecked(true);
    layout->addWidget(position);
    auto* files = new QGroupBox(QStringLiteral("文件"), this);
    auto* filesLayout = new QHBoxLayout(files);
    addChoice(copyRadio_, "RadioButton3", QStringLiteral("创建副本"), filesLayout);
    addChoice(overwriteRadio_, "RadioButton4", QStringLiteral("覆盖原文件"), filesLayout);
    overwriteRadio_->setChecked(true);
    layout->addWidget(files);

    entryBox_ = new QComboBox(this);
    entryBox_->setObjectName("ComboBox2");
    connect(entryBox_, &QComboBox::currentIndexChanged, this, &BatchLetteringDialog::entryChosen);
    contentBox_ = new QComboBox(this);
    contentBox_->setObjectName("ComboBox1");
    contentBox_->setEditable(true);
    contentBox_->addItems(picview::variableNames());
    // The content box is editable, so this fires on every keystroke and also when entryChosen
    // fills it; showingEntry_ keeps the latter from writing back.
    connect(contentBox_, &QComboBox::currentTextChanged, this, &BatchLetteringDialog::contentEdited);
    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("文字："), entryBox_);
    entries->addRow(QStringLiteral("内容："), contentBox_);
    layout->addLayout(entries);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName("Label4");
    statusLabel_->setWordWrap(true);
    layout->addWidget(statusLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    startButton_ = new QPushButton(QStringLiteral("开始"), this);
    startButton_->setObjectName("Button1");
    // With autoDefault off, neither button becomes the dialog's default on focus, so Return in the
    // line edits starts or stops nothing.
    startButton_->setAutoDefault(false);
    connect(startButton_, &QPushButton::clicked, this, &BatchLetteringDialog::startRun);
    stopButton_ = new QPushButton(QStringLiteral("取消"), this);
    stopButton_->setObjectName("Button2");
    stopButton_->setAutoDefault(false);
    connect(stopButton_, &QPushButton::clicked, this, &BatchLetteringDialog::cancelOrStop);
    buttons->addWidget(startButton_);
    buttons->addWidget(stopButton_);
    layout->addLayout(buttons);
}

void BatchLetteringDialog::prepare(const QStringList& entries, int lineCount) {
    entryBox_->clear();
    entryBox_->addItems(entries);
    entryBox_->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    // Called directly so the content box follows the chosen entry even when the index change
    // emitted no signal, as with an empty list left at -1.
    entryChosen();
    // A previous run leaves the stop button reading 关闭 and the status filled; both are reset here.
    stopButton_->setText(QStringLiteral("取消"));
    stopButton_->setEnabled(true);
    startButton_->setEnabled(true);
    statusLabel_->clear();
    lastLineEdit_->setText(QString::number(lineCount));
}

QStringList BatchLetteringDialog::entries() const {
    QStringList list;
    for (int i = 0; i < entryBox_->count(); ++i)
        list << entryBox_->itemText(i);
    return list;
}

void BatchLetteringDialog::entryChosen() {
    const std::optional<picview::TextEntry> entry = picview::TextEntry::parse(entryBox_->currentText());
    // Set around setEditText so that contentEdited does not rewrite the entry it is only showing.
    showingEntry_ = true;
    contentBox_->setEditText(entry ? entry->text : QString());
    showingEntry_ = false;
}

void BatchLetteringDialog::contentEdited(const QString& text) {
    const int index = entryBox_->currentIndex();
    // Without a current entry there is nothing to write the edited text into.
    if (showingEntry_ || index < 0)
        return;
    // The edited text replaces the entry's text in the combo itself, so entries() passes the
    // edited entries to the run.
    entryBox_->setItemText(index, picview::withText(entryBox_->itemText(index), text));
}

void BatchLetteringDialog::startRun() {
    const bool overwrite = overwriteRadio_->isChecked();
    const QString question =
        overwrite ? QStringLiteral("您选择了覆盖原文件，这些文字将会修改到本地缓存文件，是否继续？")
                  : QStringLiteral("您选择了创建副本，这些文字修改将不会体现到报表上，是否继续？");
    if (!ui::askYesNo(question, {}, ui::Icon::Warning, this))
        return;
    const int first = firstLineEdit_->text().toInt();
    const int last = lastLineEdit_->text().toInt();
    const bool relative = relativeRadio_->isChecked();
    const QStringList texts = entries();
    // Set before any events are processed, so a close or Esc during the run stops it instead of
    // closing the dialog.
    running_ = true;
    startButton_->setEnabled(false);
    stopButton_->setText(QStringLiteral("停止"));
    stopButton_->setEnabled(true);
    // Turns the stop button into 关闭, so the next press goes to close() because running_ is false
    // again.
    auto finish = [this] {
        viewer_.tellEditorOfLastSaved();
        viewer_.releaseWorkImage();
        running_ = false;
        startButton_->setEnabled(true);
        stopButton_->setText(QStringLiteral("关闭"));
        stopButton_->setEnabled(true);
    };
    int written = 0;
    QStringList skipped;
    // Each line's picture file is looked up once: ahead, for the read of its picture meanwhile,
    // or at its turn when that lookup failed (its failure is then reported at its own line).
    picview::PictureReadAhead readAhead;
    std::optional<QString> lineFile;
    for (int line = first; line <= last; ++line) {
        // The stop button disables itself when pressed during a run.
        if (!stopButton_->isEnabled()) {
            statusLabel_->setText(QStringLiteral("操作被取消。已经处理了 ") + QString::number(line - first) +
                                  QStringLiteral(" 个图片。"));
            finish();
            return;
        }
        statusLabel_->setText(QStringLiteral("正在处理第 ") + QString::number(line) +
                              QStringLiteral(" 个图片……"));
        // Lets a press of the stop button or a close reach cancelOrStop, closeEvent or reject
        // before this line is processed.
        QApplication::processEvents();
        bool annotated = false;
        const bool done = ui::ErrorReporter::guard([&] {
            const QString file = lineFile ? *lineFile : viewer_.linePictureFile(line);
            lineFile.reset();
            if (line < last) {
                try {
                    lineFile = viewer_.linePictureFile(line + 1);
                } catch (const std::exception&) {
                    lineFile.reset();
                }
            }
            annotated = viewer_.AnnotateLinePicture(line, file, relative, texts, !overwrite, readAhead,
                                                    lineFile.value_or(QString()));
        });
        // done is false when the guarded call did not complete.
        if (!done) {
            // A picture that could not be written ends the run; the ones before it stay written.
            statusLabel_->setText(QStringLiteral("操作被取消。已经处理了 ") + QString::number(line - first) +
                                  QStringLiteral(" 个图片。"));
            finish();
            return;
        }
        // A line that was not annotated is listed in the status as skipped, not counted as
        // written.
        if (annotated)
            ++written;
        else
            skipped << QString::number(line);
    }
    statusLabel_->setText(doneText(written, skipped));
    finish();
}

QString BatchLetteringDialog::doneText(int written, const QStringList& skipped) {
    QString text = written > 0 ? QStringLiteral("操作完成！写入了 %1 个图片。").arg(written)
                               : QStringLiteral("没有写入任何图片。");
    if (!skipped.isEmpty())
        text += QStringLiteral("\n跳过了第 %1 行（编号不足15位或找不到图片）。")
                    .arg(skipped.join(QStringLiteral("、")));
    return text;
}

void BatchLetteringDialog::cancelOrStop() {
    // During a run this only disables the button; the loop sees that before its next line and ends
    // the run through finish.
    if (running_)
        stopButton_->setEnabled(false);
    else
        close();
}

void BatchLetteringDialog::closeEvent(QCloseEvent* event) {
    if (running_) {
        stopButton_->setEnabled(false);
        // A close while running is refused and turned into a stop; the window can be closed once
        // the run has finished.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BatchLetteringDialog::reject() {
    if (running_) {
        // Esc during a run stops it instead of rejecting the dialog.
        stopButton_->setEnabled(false);
        return;
    }
    QDialog::reject();
}

} // namespace ordermgr

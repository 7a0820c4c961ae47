/*
 * Sets up and runs a batch job that writes text entries onto the pictures of a range of lines
 * through a PictureViewer. prepare loads the entries into ComboBox2 and the last line number;
 * ComboBox1 edits the text part of the selected entry and writes it back into that item.
 * Button1Click walks the lines one by one, pumping events between pictures. While running_ is set,
 * Button2, closing and Esc only disable Button2, and the loop reads that as a stop request. Every
 * way out of a run goes through finish, which releases the viewer's work image and restores the
 * buttons.
 */
#include "picview/BatchLetteringDialog.h"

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

#include "Boxes.h"
#include "ErrorReporter.h"
#include "picview/PictureAnnotation.h"
#include "picview/PictureViewer.h"

namespace ordermgr {

BatchLetteringDialog::BatchLetteringDialog(PictureViewer& viewer, QWidget* parent)
    : QDialog(parent), viewer_(viewer) {
    setObjectName("TbatForm6");
    setWindowTitle(QStringLiteral("批量写字－设置"));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QHBoxLayout;
    // The pattern also accepts empty text, which toInt turns into 0. If the first line is greater
    // than the last, the loop never runs and the dialog reports that nothing was written.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName("Edit1");
    Edit1->setValidator(digits);
    Edit2 = new QLineEdit(QStringLiteral("1"), this);
    Edit2->setObjectName("Edit2");
    Edit2->setValidator(digits);
    range->addWidget(new QLabel(QStringLiteral("从第"), this));
    range->addWidget(Edit1);
    range->addWidget(new QLabel(QStringLiteral("行到第"), this));
    range->addWidget(Edit2);
    range->addWidget(new QLabel(QStringLiteral("行"), this));
    layout->addLayout(range);

    auto addChoice = [this](QRadioButton*& button, const char* name, const QString& caption, QLayout* into) {
        button = new QRadioButton(caption, this);
        button->setObjectName(name);
        into->addWidget(button);
    };
    auto* position = new QGroupBox(QStringLiteral("位置"), this);
    auto* positionLayout = new QHBoxLayout(position);
    addChoice(RadioButton1, "RadioButton1", QStringLiteral("相对位置"), positionLayout);
    addChoice(RadioButton2, "RadioButton2", QStringLiteral("绝对位置"), positionLayout);
    RadioButton1->setChecked(true);
    layout->addWidget(position);
    auto* files = new QGroupBox(QStringLiteral("文件"), this);
    auto* filesLayout = new QHBoxLayout(files);
    addChoice(RadioButton3, "RadioButton3", QStringLiteral("创建副本"), filesLayout);
    addChoice(RadioButton4, "RadioButton4", QStringLiteral("覆盖原文件"), filesLayout);
    RadioButton4->setChecked(true);
    layout->addWidget(files);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    // Changing the selected entry loads its text into ComboBox1.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &BatchLetteringDialog::ComboBox2Change);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // The editable box is seeded with the variable names, so picking one rewrites the selected
    // entry through ComboBox1Change.
    ComboBox1->addItems(picview::variableNames());
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &BatchLetteringDialog::ComboBox1Change);
    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("文字："), ComboBox2);
    entries->addRow(QStringLiteral("内容："), ComboBox1);
    layout->addLayout(entries);

    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label4->setWordWrap(true);
    layout->addWidget(Label4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("开始"), this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &BatchLetteringDialog::Button1Click);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &BatchLetteringDialog::Button2Click);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
}

void BatchLetteringDialog::prepare(const QStringList& entries, int lineCount) {
    ComboBox2->clear();
    ComboBox2->addItems(entries);
    ComboBox2->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    // Called directly so ComboBox1 matches the first entry even when refilling the list emits no
    // index change.
    ComboBox2Change();
    // Resets Button2 from its stop or close caption left by an earlier run. Edit1 keeps its old
    // value, while Edit2 is set to lineCount.
    Button2->setText(QStringLiteral("取消"));
    Button2->setEnabled(true);
    Button1->setEnabled(true);
    Label4->clear();
    Edit2->setText(QString::number(lineCount));
}

QStringList BatchLetteringDialog::entries() const {
    // Reads the current item texts, so edits made through ComboBox1 are included.
    QStringList list;
    for (int i = 0; i < ComboBox2->count(); ++i)
        list << ComboBox2->itemText(i);
    return list;
}

void BatchLetteringDialog::ComboBox2Change() {
    const std::optional<picview::TextEntry> entry = picview::TextEntry::parse(ComboBox2->currentText());
    // The flag makes ComboBox1Change ignore this programmatic edit, so loading an entry does not
    // write it back into itself.
    showingEntry_ = true;
    ComboBox1->setEditText(entry ? entry->text : QString());
    showingEntry_ = false;
}

void BatchLetteringDialog::ComboBox1Change(const QString& text) {
    const int index = ComboBox2->currentIndex();
    // Index -1 means the list is empty and there is no entry to update.
    if (showingEntry_ || index < 0)
        return;
    ComboBox2->setItemText(index, picview::withText(ComboBox2->itemText(index), text));
}

void BatchLetteringDialog::Button1Click() {
    const bool overwrite = RadioButton4->isChecked();
    const QString question =
        overwrite ? QStringLiteral("您选择了覆盖原文件，这些文字将会修改到本地缓存文件，是否继续？")
                  : QStringLiteral("您选择了创建副本，这些文字修改将不会体现到报表上，是否继续？");
    if (!ui::askYesNo(question, {}, ui::Icon::Warning, this))
        return;
    const int first = Edit1->text().toInt();
    const int last = Edit2->text().toInt();
    const bool relative = RadioButton1->isChecked();
    const QStringList texts = entries();
    running_ = true;
    Button1->setEnabled(false);
    Button2->setText(QStringLiteral("停止"));
    Button2->setEnabled(true);
    // Shared by the stop, failure and normal endings. After any of them Button2 reads as close, so
    // its next press closes the dialog.
    auto finish = [this] {
        viewer_.releaseWorkImage();
        running_ = false;
        Button1->setEnabled(true);
        Button2->setText(QStringLiteral("关闭"));
        Button2->setEnabled(true);
    };
    int written = 0;
    QStringList skipped;
    for (int line = first; line <= last; ++line) {
        // The stop button disables itself when pressed during a run.
        if (!Button2->isEnabled()) {
            Label4->setText(QStringLiteral("操作被取消。已经处理了 ") + QString::number(line - first) +
                            QStringLiteral(" 个图片。"));
            finish();
            return;
        }
        Label4->setText(QStringLiteral("正在处理第 ") + QString::number(line) + QStringLiteral(" 个图片……"));
        // Lets clicks on Button2, the close box or Esc reach their handlers between pictures;
        // without it a stop could not be requested mid-run.
        QApplication::processEvents();
        bool annotated = false;
        // A false result from guard, taken here as a failed write, ends the run and leaves done
        // false.
        const bool done = ui::ErrorReporter::guard(
            [&] { annotated = viewer_.AnnotateLinePicture(line, relative, texts, !overwrite); });
        if (!done) {
            // A picture that could not be written ends the run; the ones before it stay written.
            Label4->setText(QStringLiteral("操作被取消。已经处理了 ") + QString::number(line - first) +
                            QStringLiteral(" 个图片。"));
            finish();
            return;
        }
        // A line whose picture was not annotated does not stop the run; its number is collected
        // for the skipped note.
        if (annotated)
            ++written;
        else
            skipped << QString::number(line);
    }
    Label4->setText(doneText(written, skipped));
    finish();
}

QString BatchLetteringDialog::doneText(int written, const QStringList& skipped) {
    // Example: written 2 and skipped {"4", "7"} yields the completion count 2 plus one note
    // listing 4、7.
    QString text = written > 0 ? QStringLiteral("操作完成！写入了 %1 个图片。").arg(written)
                               : QStringLiteral("没有写入任何图片。");
    if (!skipped.isEmpty())
        text += QStringLiteral("\n跳过了第 %1 行（编号不足15位或找不到图片）。")
                    .arg(skipped.join(QStringLiteral("、")));
    return text;
}

void BatchLetteringDialog::Button2Click() {
    // During a run, disabling the button is the stop signal the loop polls; otherwise the press
    // closes the dialog.
    if (running_)
        Button2->setEnabled(false);
    else
        close();
}

void BatchLetteringDialog::closeEvent(QCloseEvent* event) {
    // A close request during a run is ignored and turned into a stop request.
    if (running_) {
        Button2->setEnabled(false);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BatchLetteringDialog::reject() {
    // Esc or any other reject during a run also only requests a stop, so the dialog cannot be
    // dismissed mid-run.
    if (running_) {
        Button2->setEnabled(false);
        return;
    }
    QDialog::reject();
}

} // namespace ordermgr

/*
 * Edits the layout file in a plain text box. The constructor loads the file or the default,
 * restoreDefault only replaces the shown text, and save writes the text back as GBK lines ending
 * in CR LF, reporting the outcome in a message box. Closing goes through reject and discards
 * unsaved edits.
 */
#include "TagLayoutWindow.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "TagJob.h"

namespace tagwriter {

namespace {

// The help text above the editor; it names the same eight placeholders that labelJob replaces.
const QString FieldsText = QStringLiteral(
    "%BH% 编号  %MC% 名称  %DL% 大类  %ZL% 子类  %QX% 漆色  %DD% 电镀  %XG% 效果  %DJ% 条码价\n"
    "每张标签发送一次以下各行（TSPL 指令），以 // 开头的行为注释，不发送。");

} // namespace

TagLayoutWindow::TagLayoutWindow(const QString& path, QWidget* parent)
    : QDialog(parent), path_(path.isEmpty() ? layoutPath() : path) {
    setObjectName("TagLayoutWindow");
    setWindowTitle(QStringLiteral("TSC 标签格式"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QLabel(FieldsText, this);
    fields->setObjectName("FieldsLabel");
    layout->addWidget(fields);
    LayoutText = new QPlainTextEdit(this);
    LayoutText->setObjectName("LayoutText");
    // A fixed-width font and no wrapping keep each TSPL command on one visible line, as it will be
    // sent.
    LayoutText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LayoutText->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(LayoutText, 1);
    FileLabel = new QLabel(QStringLiteral("格式文件：%1").arg(path_), this);
    FileLabel->setObjectName("FileLabel");
    layout->addWidget(FileLabel);
    auto* buttons = new QHBoxLayout;
    SaveButton = new QPushButton(QStringLiteral("保存"), this);
    SaveButton->setObjectName("SaveButton");
    DefaultButton = new QPushButton(QStringLiteral("恢复默认"), this);
    DefaultButton->setObjectName("DefaultButton");
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName("CloseButton");
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(DefaultButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(SaveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(DefaultButton, &QPushButton::clicked, this, [this] { restoreDefault(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);

    // Trims the same way loadLayout does: one trailing empty line is dropped, and an unreadable or
    // empty file shows the default instead.
    std::optional<QStringList> lines = gbktextfile::readLines(path_);
    if (lines && !lines->isEmpty() && lines->back().isEmpty())
        lines->removeLast();
    showLines(lines && !lines->isEmpty() ? *lines : defaultLayout());
}

void TagLayoutWindow::showLines(const QStringList& lines) {
    LayoutText->setPlainText(lines.join('\n'));
}

void TagLayoutWindow::restoreDefault() {
    showLines(defaultLayout());
}

bool TagLayoutWindow::save() {
    // Trailing lines that are empty or hold only spaces are dropped, while blank lines inside the
    // text are kept and written. Every written line, the last included, ends in CR LF.
    QStringList lines = LayoutText->toPlainText().split('\n');
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += gbk::encode(line) + "\r\n";
    QString error;
    // On failure the file name and the reason reported by gbktextfile::replace are shown, and the
    // text stays in the editor.
    if (!gbktextfile::replace(path_, bytes, &error)) {
        ui::error(QStringLiteral("无法保存标签格式文件 %1：%2").arg(path_, error), windowTitle(), this);
        return false;
    }
    ui::information(QStringLiteral("标签格式已保存。"), windowTitle(), this);
    return true;
}

} // namespace tagwriter

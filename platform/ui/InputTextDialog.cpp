/*
 * Builds and runs a modal dialog that asks for one line of text or a password. InputTextDialog
 * fills a BoxRequest and passes it to ask, then returns the text of the answer.
 * showInputTextDialog builds the dialog from a request and runs it. It fills the answer's text
 * only when the dialog is accepted.
 */
#include "InputTextDialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Boxes.h"

namespace ui {

std::optional<QString> InputTextDialog(const QString& caption, const QString& prompt, const QString& preset,
                                       bool password, QWidget* parent) {
    BoxRequest request;
    request.kind = password ? BoxKind::PasswordInput : BoxKind::TextInput;
    request.caption = caption;
    request.text = prompt;
    request.preset = preset;
    request.maxLength = InputTextLimit;
    // The answer's text is returned as it is; showInputTextDialog leaves it empty unless the user
    // accepts.
    return ask(request, parent).text;
}

BoxAnswer showInputTextDialog(const BoxRequest& request, QWidget* parent) {
    QDialog dialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName("InputTextDialog");
    dialog.setWindowTitle(request.caption.isEmpty() ? applicationTitle() : request.caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(request.text, &dialog);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("Edit");
    // A limit of 0 or less falls back to InputTextLimit, so maxLength 0 gives an edit that takes
    // 255 characters.
    edit->setMaxLength(request.maxLength > 0 ? request.maxLength : InputTextLimit);
    if (request.kind == BoxKind::PasswordInput) {
        edit->setEchoMode(QLineEdit::Password);
        // A typed password shows as "*" whatever the style draws otherwise.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // The text is set after the limit, so a preset longer than the limit is cut to it. It is then
    // selected, so typing replaces it.
    edit->setText(request.preset);
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    // As the default button, OK is pressed by Enter. Escape rejects the dialog, as it does in any
    // QDialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The minimum width is 45 average characters; at 7 pixels each, that is 315 pixels.
    const int width = dialog.fontMetrics().averageCharWidth() * 45;
    dialog.setMinimumWidth(width);
    dialog.adjustSize();
    // The size is fixed at the laid-out size hint, widened to the minimum width if the hint is
    // narrower; the height comes from the hint alone.
    dialog.setFixedSize(dialog.sizeHint().expandedTo(QSize(width, 0)));
    // The dialog is centred on the parent's screen, or on the primary screen without a parent;
    // when neither exists, it stays where Qt placed it.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    edit->setFocus();
    BoxAnswer answer;
    // Cancel, Escape and the close button all reject the dialog, so the answer's text stays empty.
    if (dialog.exec() == QDialog::Accepted)
        answer.text = edit->text();
    return answer;
}

} // namespace ui

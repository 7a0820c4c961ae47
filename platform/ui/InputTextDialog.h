#pragma once

#include <QString>
#include <optional>

#include "BoxAnswer.h"
#include "BoxRequest.h"

class QWidget;

namespace ui {

// The program's one input box for a line of text or a password: a modal dialog that stays on top
// in the middle of the screen, the prompt as a word-wrapped label, one edit of at most 255
// characters preset and selected, and the buttons "确定" (default) and "取消". Goes through the
// seam like every box (BoxKind::TextInput or PasswordInput with maxLength 255), so tests answer
// it as they answer inputText; an answer longer than the edit takes is cut as the edit would.
constexpr int InputTextLimit = 255;
std::optional<QString> InputTextDialog(const QString& caption, const QString& prompt,
                                       const QString& preset = {}, bool password = false,
                                       QWidget* parent = nullptr);

// The dialog itself, for the seam.
BoxAnswer showInputTextDialog(const BoxRequest& request, QWidget* parent);

} // namespace ui

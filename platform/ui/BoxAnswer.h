#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

#include "BoxRequest.h"

namespace ui {

// What the user (or a test's responder) answered to a BoxRequest.
struct BoxAnswer {
    Button button = Button::None; // message boxes
    std::optional<QString> text;  // input boxes; nullopt when cancelled
    QStringList files;            // file and folder dialogs; empty when cancelled
    int filterIndex = 1;          // save dialog: the filter chosen, 1-based
    std::optional<QFont> font;    // nullopt when cancelled
    std::optional<QColor> colour; // nullopt when cancelled

    // The answer of a user who closes the box without choosing: Cancel, else No, else OK.
    static BoxAnswer dismissed(const BoxRequest& request);
};

} // namespace ui

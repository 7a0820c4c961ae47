/*
 * Builds the description of a request used in failure messages, and the answer of a box that is
 * closed without a choice, which showMessage also uses as its starting answer.
 */
#include "BoxRequest.h"

#include "BoxAnswer.h"

namespace ui {

QString BoxRequest::describe() const {
    // Both tables are indexed by enum value, so their order must follow BoxKind and Icon. Each
    // icon word carries its own trailing space and is used only for message boxes, so a warning
    // message gives: warning message box "Caption": "Text".
    static const char* const kinds[] = {"message box",      "text input box",    "password input box",
                                        "open-file dialog", "open-files dialog", "save-file dialog",
                                        "folder dialog",    "font dialog",       "colour dialog"};
    static const char* const icons[] = {"", "information ", "warning ", "error ", "question "};
    QString what = QString::fromLatin1(kind == BoxKind::Message ? icons[int(icon)] : "") +
                   QString::fromLatin1(kinds[int(kind)]);
    return QStringLiteral("%1 \"%2\": \"%3\"").arg(what, caption, text);
}

BoxAnswer BoxAnswer::dismissed(const BoxRequest& request) {
    BoxAnswer answer;
    switch (request.buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        answer.button = Button::Cancel;
        break;
    case Buttons::YesNo:
    case Buttons::YesNoYesToAll:
    case Buttons::YesNoNoToAllYesToAll:
        answer.button = Button::No;
        break;
    case Buttons::Ok:
        answer.button = Button::Ok;
        break;
    }
    return answer;
}

} // namespace ui

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
// YesNoYesToAll: Yes, No, Yes to all; YesNoNoToAllYesToAll: Yes, No, No to all, Yes to all.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoYesToAll, YesNoNoToAllYesToAll };
enum class Button { None, Ok, Cancel, Yes, No, YesToAll, NoToAll };
enum class BoxKind { Message, TextInput, PasswordInput, OpenFile, OpenFiles, SaveFile, Folder, Font, Colour };

// One box or dialog the program asks the user through, as a responder sees it.
struct BoxRequest {
    BoxKind kind = BoxKind::Message;
    QString caption;
    QString text; // the message, or the prompt of an input box
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Button defaultButton = Button::None; // None: the first button
    QString preset;                      // input box text; start folder or file of a file dialog
    QString filter;                      // file dialogs: "description|mask|description|mask"
    int filterIndex = 1;                 // 1-based, as preselected
    QFont font;
    QColor colour;
    int maxLength = 0; // input boxes: the most characters the edit takes; 0 for no limit
    // Open dialog of a database: a server's database typed as "host:path" or "host/port:path"
    // is taken as typed, though no such file is on this workstation.
    bool acceptsAddress = false;

    // "warning box "...": text" and the like, for failure messages.
    QString describe() const;
};

} // namespace ui

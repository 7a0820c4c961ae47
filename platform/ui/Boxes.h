#pragma once

#include "BoxAnswer.h"
#include "BoxRequest.h"

#include <QStringList>
#include <optional>

class QWidget;

// Every message box, input box and dialog of the programs goes through here. With a Responder
// installed (tests) it answers; otherwise the real Qt box is shown. A null parent means the
// active window. An empty caption means the application's name.
namespace ui {

// The program's title, the caption of a box given none (until it is set, the application's name).
// Qt would add the application's display name to every window's caption, so the title is kept
// here instead.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// Any box or dialog; the functions below are shorthands.
BoxAnswer ask(const BoxRequest& request, QWidget* parent = nullptr);

// Message boxes with an OK button.
void information(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
void warning(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);
void error(const QString& text, const QString& caption = {}, QWidget* parent = nullptr);

// A question; returns the button pressed (the box closed without a choice gives Cancel, else No;
// a box with a "to all" button closed so gives No).
Button question(const QString& text, const QString& caption = {}, Buttons buttons = Buttons::YesNo,
                Icon icon = Icon::Question, QWidget* parent = nullptr);
bool askYesNo(const QString& text, const QString& caption = {}, Icon icon = Icon::Question,
              QWidget* parent = nullptr);
bool askOkCancel(const QString& text, const QString& caption = {}, Icon icon = Icon::Question,
                 QWidget* parent = nullptr);

// Input boxes; nullopt when cancelled (callers that want the preset back use value_or(preset)).
std::optional<QString> inputText(const QString& caption, const QString& prompt, const QString& preset = {},
                                 QWidget* parent = nullptr);
std::optional<QString> inputPassword(const QString& caption, const QString& prompt,
                                     QWidget* parent = nullptr);

// File and folder dialogs; the empty text or list when cancelled. filter is
// "description|mask|description|mask" (masks separated by ";"); filterIndex is 1-based, and the
// save dialog puts the chosen filter's index back into it.
QString openFileName(const QString& caption, const QString& filter = {}, const QString& start = {},
                     QWidget* parent = nullptr);
// An open dialog for a database file that also takes a server's database typed as "host:path"
// or "host/port:path" (which names no file here) as it was typed.
QString openDatabaseName(const QString& caption, const QString& filter = {}, QWidget* parent = nullptr);
// Whether a typed database name is a server's address rather than a file.
bool isServerAddress(const QString& name);
QStringList openFileNames(const QString& caption, const QString& filter = {}, const QString& start = {},
                          QWidget* parent = nullptr);
QString saveFileName(const QString& caption, const QString& filter = {}, const QString& start = {},
                     int* filterIndex = nullptr, QWidget* parent = nullptr);
QString folderName(const QString& caption, const QString& start = {}, QWidget* parent = nullptr);

std::optional<QFont> chooseFont(const QFont& initial, const QString& caption = {}, QWidget* parent = nullptr);
std::optional<QColor> chooseColour(const QColor& initial, const QString& caption = {},
                                   QWidget* parent = nullptr);

void beep();

// "description|mask|..." as a Qt file dialog filter ("description (mask);;...").
QString qtFileFilter(const QString& filter);

} // namespace ui

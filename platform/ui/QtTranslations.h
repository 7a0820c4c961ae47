#pragma once

#include <QString>

// Qt's own texts (the buttons of message boxes, the file dialogs, the context menus of edit
// boxes) in Chinese, from the translations the distribution installs beside Qt. Every program
// calls this once right after making its application object.
namespace ui {

// The folder Qt's translation files are read from.
QString qtTranslationsFolder();

// Installs Qt's Chinese translations into the application; false (with a line on standard error
// naming the folder) when they are not installed, and the program goes on with Qt's English.
// Calling it again does nothing more.
bool installChineseTranslations();

} // namespace ui

#pragma once

#include <QStringList>
#include <QUrl>

// Program and document starts. With a Recorder installed (tests) they are recorded instead.
namespace ui {

// The program's absolute path: a relative name is taken in AppFolder ("\" read as "/", the name
// found without regard to case).
QString programPath(const QString& program);

// Starts the program detached, not waited for: each argument is one argv item, no shell reads
// them. False when it could not be started (missing, not executable).
bool startProgram(const QString& program, const QStringList& arguments = {});

// Opens a document, folder or address with the desktop's handler. Only the schemes file, http,
// https and mailto are opened; any other is refused with false, as is an invalid address.
bool openDocument(const QUrl& url);
// A local file or folder; a relative path is taken in AppFolder.
bool openFile(const QString& path);
bool isOpenableScheme(const QUrl& url);

} // namespace ui

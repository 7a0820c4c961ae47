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

// Whether a document that cannot be opened is said in a warning box (with its path or address),
// or left to the caller, which says it in words of its own.
enum class OpenFailure { Said, LeftToCaller };

// Opens a document, folder or address with the desktop's handler. Only the schemes file, http,
// https and mailto are opened; any other is refused with false, as is an invalid address, a file
// that is not there and one nothing on this desktop opens.
bool openDocument(const QUrl& url, OpenFailure failure = OpenFailure::Said);
// A local file or folder; a relative path is taken in AppFolder.
bool openFile(const QString& path, OpenFailure failure = OpenFailure::Said);
bool isOpenableScheme(const QUrl& url);

} // namespace ui

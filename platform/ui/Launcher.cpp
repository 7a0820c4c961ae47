/*
 * Resolves program names to paths, then starts programs detached or opens documents with the
 * desktop's handler. When a Recorder is installed, both are handed to it instead. programPath
 * turns a relative name into a path in AppFolder or beside the running program. openFile resolves
 * a path and passes it as a file URL to openDocument. openDocument gets a reason for failure from
 * openingFailure and shows it in a warning unless the caller asked to show it itself.
 */
#include "Launcher.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "Recorder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ui {

QString programPath(const QString& program) {
    QString name = program;
    // Backslashes become slashes, so a name written with either separator resolves the same way.
    name.replace('\\', '/');
    if (QFileInfo(name).isAbsolute())
        return name;
    // The system's programs lie together in the running program's folder; an office folder
    // named by OMRANE_HOME may hold a program of its own (an outside tool) that comes first.
    const QString inOffice = AppFolder::findFile(name);
    if (QFileInfo(inOffice).isFile())
        return inOffice;
    const QString beside = AppFolder::findFileIn(QCoreApplication::applicationDirPath() + "/", name);
    // When neither place holds the file, the AppFolder lookup is returned anyway, so starting it
    // then fails.
    return QFileInfo(beside).isFile() ? beside : inOffice;
}

bool startProgram(const QString& program, const QStringList& arguments) {
    const QString path = programPath(program);
    // A recorder receives the resolved path, and its succeed flag becomes the result; nothing is
    // started.
    if (Recorder* recorder = Recorder::current())
        return recorder->recordProgram(path, arguments);
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    return process.startDetached();
}

bool isOpenableScheme(const QUrl& url) {
    static const QStringList schemes{"file", "http", "https", "mailto"};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

namespace {

// Why the document did not open, for the user; empty when it opened.
QString openingFailure(const QUrl& url) {
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    // The scheme is checked before the recorder, so an unsupported address is refused even in
    // tests.
    if (!isOpenableScheme(url))
        return QStringLiteral("无法打开“%1”：只能打开文件、文件夹和网址。").arg(shown);
    if (Recorder* recorder = Recorder::current()) {
        if (recorder->recordDocument(url))
            return {};
    } else {
        // Only local files are checked for existence, which gives a clearer message than a failed
        // openUrl; web and mail addresses go straight to the desktop.
        if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
            return QStringLiteral("无法打开“%1”：文件不存在。").arg(shown);
        if (QDesktopServices::openUrl(url))
            return {};
    }
    // This line is reached when the recorder reports failure or openUrl returns false.
    return url.isLocalFile() ? QStringLiteral("无法打开文件“%1”：这台电脑上没有可以打开它的程序。").arg(shown)
                             : QStringLiteral("无法打开“%1”：这台电脑上没有可以打开它的程序。").arg(shown);
}

} // namespace

bool openDocument(const QUrl& url, OpenFailure failure) {
    const QString why = openingFailure(url);
    if (why.isEmpty())
        return true;
    // With LeftToCaller, the result is false and nothing is shown.
    if (failure == OpenFailure::Said)
        warning(why);
    return false;
}

bool openFile(const QString& path, OpenFailure failure) {
    QString name = path;
    name.replace('\\', '/');
    // A relative path is looked up only in AppFolder; unlike programPath, it does not fall back to
    // the running program's folder.
    if (!QFileInfo(name).isAbsolute())
        name = AppFolder::findFile(name);
    return openDocument(QUrl::fromLocalFile(name), failure);
}

} // namespace ui

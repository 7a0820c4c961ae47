#include "Launcher.h"

#include "AppFolder.h"
#include "Recorder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace ui {

QString programPath(const QString& program) {
    QString name = program;
    name.replace('\\', '/');
    if (QFileInfo(name).isAbsolute())
        return name;
    // The system's programs lie together in the running program's folder; an office folder
    // named by OMRANE_HOME may hold a program of its own (an outside tool) that comes first.
    const QString inOffice = AppFolder::findFile(name);
    if (QFileInfo(inOffice).isFile())
        return inOffice;
    const QString beside = AppFolder::findFileIn(QCoreApplication::applicationDirPath() + "/", name);
    return QFileInfo(beside).isFile() ? beside : inOffice;
}

bool startProgram(const QString& program, const QStringList& arguments) {
    const QString path = programPath(program);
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

bool openDocument(const QUrl& url) {
    if (!isOpenableScheme(url))
        return false;
    if (Recorder* recorder = Recorder::current())
        return recorder->recordDocument(url);
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path) {
    QString name = path;
    name.replace('\\', '/');
    if (!QFileInfo(name).isAbsolute())
        name = AppFolder::findFile(name);
    return openDocument(QUrl::fromLocalFile(name));
}

} // namespace ui

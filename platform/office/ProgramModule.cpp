#include "ProgramModule.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <dlfcn.h>

namespace programmodule {

QString folder() {
    // This library's own file: a program and its test programs lie in different folders, the
    // office's libraries and the modules always in one.
    static const QString path = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&folder), &info) || !info.dli_fname)
            return QString();
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/');
    }();
    return path;
}

void* entry(const QString& file, const char* name, QString* error) {
    static QMutex guard;
    static QHash<QString, QLibrary*> loaded;
    QMutexLocker lock(&guard);
    QLibrary*& library = loaded[file];
    if (!library) {
        auto* opened = new QLibrary(folder() + file);
        if (!opened->load()) {
            if (error)
                *error = QStringLiteral("cannot load %1: %2").arg(opened->fileName(), opened->errorString());
            delete opened;
            loaded.remove(file);
            return nullptr;
        }
        // Never unloaded: objects and widgets the module made may live until the end.
        library = opened;
    }
    void* address = reinterpret_cast<void*>(library->resolve(name));
    if (!address && error)
        *error = QStringLiteral("%1 has no entry %2").arg(library->fileName(), QString::fromLatin1(name));
    return address;
}

} // namespace programmodule

#include "LocalBrowser.h"

#include <QFile>
#include <QFileInfo>

#include "AppFolder.h"

namespace htmlview {

LocalBrowser::LocalBrowser(QWidget* parent) : QTextBrowser(parent), baseFolder_(AppFolder::path()) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QString LocalBrowser::localPath(const QUrl& url) const {
    if (url.isLocalFile())
        return url.toLocalFile();
    if (!url.scheme().isEmpty() || !url.host().isEmpty())
        return {};
    // Templates written on Windows name their pictures with "\".
    QString path = url.path(QUrl::FullyDecoded);
    path.replace('\\', '/');
    if (path.isEmpty())
        return {};
    if (path.startsWith('/'))
        return path;
    return AppFolder::findFileIn(baseFolder_, path);
}

QVariant LocalBrowser::loadResource(int type, const QUrl& name) {
    const QString path = localPath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Pictures and style sheets both come as the file's bytes; the document decodes them.
    Q_UNUSED(type);
    return file.readAll();
}

} // namespace htmlview

/*
 * Loads one QMovie per emoticon number on first request and keeps it for the life of this object.
 * Each movie remembers the documents showing it. On every frame change, the frame is set again as
 * the image resource "emoticon:n" of each remaining document, and its layout is asked to repaint.
 * setRunning pauses or resumes all loaded movies together.
 */
#include "ordermgr/messenger/EmoticonMovies.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QMovie>
#include <QTextDocument>

#include "AppFolder.h"

namespace ordermgr {

EmoticonMovies::EmoticonMovies(QObject* parent) : QObject(parent) {}

QUrl EmoticonMovies::resourceUrl(int number) {
    return QUrl(QStringLiteral("emoticon:%1").arg(number));
}

QUrl EmoticonMovies::emoticon(int number, QTextDocument* document) {
    auto it = movies_.find(number);
    if (it == movies_.end()) {
        const QString file = AppFolder::findFile(QStringLiteral("gif/%1.gif").arg(number));
        // A missing file is not cached, so a later request tries to load it again.
        if (!QFileInfo(file).isFile())
            return {};
        auto* movie = new QMovie(file, QByteArray("gif"), this);
        // Jumping to frame 0 makes sure currentPixmap has a picture before the first resource is
        // added.
        if (!movie->isValid() || !movie->jumpToFrame(0)) {
            delete movie;
            return {};
        }
        connect(movie, &QMovie::frameChanged, this, [this, number] { frameChanged(number); });
        it = movies_.insert(number, Loaded{movie, {}});
        // A movie loaded while stopped stays in its not-running state until setRunning(true)
        // starts it.
        if (running_)
            movie->start();
    }
    Loaded& loaded = it.value();
    // Each document gets the resource once; later frames reach it through frameChanged.
    if (!loaded.documents.contains(document)) {
        loaded.documents.append(document);
        document->addResource(QTextDocument::ImageResource, resourceUrl(number),
                              loaded.movie->currentPixmap());
    }
    return resourceUrl(number);
}

void EmoticonMovies::frameChanged(int number) {
    const auto it = movies_.constFind(number);
    if (it == movies_.cend())
        return;
    const QPixmap frame = it->movie->currentPixmap();
    for (const QPointer<QTextDocument>& document : it->documents) {
        // QPointer entries of destroyed documents turn null; they are skipped but stay in the
        // list.
        if (!document)
            continue;
        document->addResource(QTextDocument::ImageResource, resourceUrl(number), frame);
        // Same size, new picture: a repaint of the views is enough.
        emit document->documentLayout()->update();
    }
}

void EmoticonMovies::setRunning(bool running) {
    // Setting the same state again does nothing, so a movie never started is not started by a
    // repeated false.
    if (running_ == running)
        return;
    running_ = running;
    for (const Loaded& loaded : std::as_const(movies_)) {
        if (!running)
            loaded.movie->setPaused(true);
        else if (loaded.movie->state() == QMovie::Paused)
            loaded.movie->setPaused(false);
        else
            loaded.movie->start();
    }
}

bool EmoticonMovies::isAnimating(int number) const {
    const auto it = movies_.constFind(number);
    return it != movies_.cend() && it->movie->state() == QMovie::Running;
}

} // namespace ordermgr

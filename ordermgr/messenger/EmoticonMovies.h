#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QMovie;
class QTextDocument;

namespace ordermgr {

// The animated emoticons of the chat panes: one animation per file of the folder gif beside the
// program ("1.gif" .. "90.gif"), shared by every picture of it in both panes, whose frames are
// the documents' image resources. They run only while the messenger can be seen.
class EmoticonMovies : public QObject {
    Q_OBJECT
public:
    explicit EmoticonMovies(QObject* parent = nullptr);

    // The image resource of emoticon n in the document, its animation started; an empty address
    // when the file is missing or unreadable.
    QUrl emoticon(int number, QTextDocument* document);

    void setRunning(bool running);
    bool running() const { return running_; }
    // How many files have been loaded, and whether the one of n is animating.
    int loadedCount() const { return int(movies_.size()); }
    bool isAnimating(int number) const;

    static QUrl resourceUrl(int number);

private:
    struct Loaded {
        QMovie* movie = nullptr;
        QList<QPointer<QTextDocument>> documents;
    };
    void frameChanged(int number);

    QHash<int, Loaded> movies_;
    bool running_ = false;
};

} // namespace ordermgr

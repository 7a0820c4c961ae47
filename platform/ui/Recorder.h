#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace ui {

// Records the programs and documents the seam would start, for tests, and starts nothing.
// Constructing one installs it until it is destroyed.
class Recorder {
public:
    struct ProgramStart {
        QString path; // absolute
        QStringList arguments;
    };

    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    static Recorder* current();

    // What startProgram and openDocument report back; true unless a test says otherwise
    // (false: as if the program could not be started).
    void setStartsSucceed(bool succeed) { succeed_ = succeed; }

    // Called by the seam.
    bool recordProgram(const QString& path, const QStringList& arguments);
    bool recordDocument(const QUrl& url);

    const QList<ProgramStart>& programs() const { return programs_; }
    const QList<QUrl>& documents() const { return documents_; }

private:
    QList<ProgramStart> programs_;
    QList<QUrl> documents_;
    bool succeed_ = true;
    Recorder* previous_ = nullptr;
};

} // namespace ui

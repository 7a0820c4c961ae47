// 图片: the picture table of the picture database (tupianb).
#pragma once

#include <QString>
#include <QStringList>

namespace picture {

class PictureDatabase;

// The pictures of products and parts in tupianb (picture database), by product or part code, with
// their copies in the picture cache (picturecache::store). The one writer of the table. The
// picture database is opened when it is closed; a connection that fails raises db::Error, and
// without a known connection nothing is written.
class PictureStore {
public:
    explicit PictureStore(PictureDatabase& pictures);

    // Stores the picture file's bytes under the code, replacing one stored before, commits, and
    // refreshes the cache. False when the file cannot be read or holds no picture.
    bool store(const QString& code, const QString& file);
    // Deletes the pictures of the codes, with their cache files, in a transaction of the picture
    // database's own, so that the shared picture transaction keeps what it holds.
    void remove(const QStringList& codes);
    // Gives the picture of oldCode the new code, in a transaction of its own; false when there is no
    // picture database to write to.
    bool rename(const QString& oldCode, const QString& newCode);

private:
    PictureDatabase& pictures_;
};

} // namespace picture

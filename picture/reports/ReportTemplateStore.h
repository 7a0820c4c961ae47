#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Attachment;
}

namespace picture {

// The office's report templates kept on the server: the picture database's rows "fr3$" + template
// name in tupianb, whose picture column holds the template file. This store is their one writer.
class ReportTemplateStore {
public:
    explicit ReportTemplateStore(db::Attachment& pictures);

    struct UploadResult {
        bool stored = false;
        int count = 0;
        QString failure; // names the file and the cause when nothing was stored
    };
    // Stores the folder's .fr3 files in place of the stored set: stored templates the folder does
    // not hold are removed. All in one unit of work, so a file that cannot be read or stored (or
    // another workstation's upload at the same time) leaves the stored set as it was. A folder
    // without a template (or without the folder) stores nothing and says so. The stored set must
    // be the one this workstation last downloaded (restore) or uploaded into or from that folder:
    // a template another workstation stored or removed since is named, and nothing is stored.
    UploadResult upload(const QString& folder);

    struct RestoreResult {
        int written = 0;
        QStringList skipped; // stored names that are no plain file name, not written
        QStringList failed;  // files that could not be written ("name: cause")
    };
    // Writes every stored template into the folder (created when missing) under its stored
    // name, replacing a file of that name; each file is written whole or not at all. The set read
    // becomes the one the next upload from the folder replaces.
    RestoreResult restore(const QString& folder);

    // The files of the folder whose name ends in "." + extension (letter case aside), without
    // folders and names that begin with "."; folder + "/" + name, in the order the file system
    // gives them.
    static QStringList ListFilesByExt(const QString& folder, const QString& extension);
    // "fr3$" + the file's name without its folder and its extension.
    static QString keyOf(const QString& file);
    // The template name of a stored key ("fr3$" and trailing blanks off); empty when the name
    // could lead outside the folder or holds control characters.
    static QString fileNameOfKey(const QString& key);

    static constexpr const char* KeyPrefix = "fr3$";

    // Where a folder's last exchanged set is kept: beside the folder, as "<folder>.stored", one
    // line per template (key, a tab, the SHA-256 of its file).
    static QString exchangedListPath(const QString& folder);

private:
    db::Attachment& pictures_;
};

} // namespace picture

/*
 * Edits a zip package by recording changes in memory and applying them all at once. open() lists
 * the file's entries in parts_. write() records new bytes in changed_, and remove() adds an
 * original part to removed_; contains(), parts() and read() answer from this pending state over
 * the file. save() loads the whole file into a memory buffer and deletes or adds entries there. It
 * lets libzip rebuild the archive into that buffer, then replaces the file through QSaveFile and
 * makes the result the new baseline.
 */
#include "ZipPackage.h"

#include <QFile>
#include <QSaveFile>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace sheet {

namespace {

// Turns a libzip error code from zip_open into the library's message text.
QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Matches the extension case-insensitively, so "A.PNG" counts too.
bool isCompressedAlready(const QString& part) {
    for (const char* extension : {".jpeg", ".jpg", ".png", ".gif"})
        if (part.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// Any pending changes from a former package are dropped. The archive is opened only to read the
// names, then discarded.
bool ZipPackage::open(const QString& path) {
    path_ = path;
    parts_.clear();
    changed_.clear();
    removed_.clear();
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        error_ = QStringLiteral("%1: %2").arg(path, zipErrorText(code));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            parts_ << QString::fromUtf8(name);
    zip_discard(zip);
    return true;
}

bool ZipPackage::contains(const QString& part) const {
    // A pending write makes a part exist even when it was removed before; an original part exists
    // until it is removed.
    return changed_.contains(part) || (parts_.contains(part) && !removed_.contains(part));
}

QStringList ZipPackage::parts() const {
    QStringList all;
    for (const QString& part : parts_)
        if (!removed_.contains(part))
            all << part;
    // Parts added by write() that were not in the file come after the original ones.
    for (auto it = changed_.cbegin(); it != changed_.cend(); ++it)
        if (!all.contains(it.key()))
            all << it.key();
    return all;
}

// Reopens the file for each read and records no error, so a failed open or read gives the same
// empty result as a missing part.
QByteArray ZipPackage::read(const QString& part) const {
    if (changed_.contains(part))
        return changed_.value(part);
    if (!contains(part))
        return {};
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    const QByteArray name = part.toUtf8();
    if (zip_stat(zip, name.constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(zip, name.constData(), 0)) {
            bytes.resize(qsizetype(stat.size));
            const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
            // Keeps only the bytes actually read, and none when the read failed.
            bytes.resize(got < 0 ? 0 : qsizetype(got));
            zip_fclose(file);
        }
    }
    zip_discard(zip);
    return bytes;
}

void ZipPackage::write(const QString& part, const QByteArray& bytes) {
    // Writing a removed part cancels its removal, so save() replaces it instead of deleting it.
    removed_.removeAll(part);
    changed_.insert(part, bytes);
}

void ZipPackage::remove(const QString& part) {
    changed_.remove(part);
    // Only parts present in the file need deleting; removing a part that was only written just
    // drops the pending bytes.
    if (parts_.contains(part) && !removed_.contains(part))
        removed_ << part;
}

bool ZipPackage::save() {
    // The package is rebuilt in memory and written in one go: built in the file, the library seeks
    // back over every part's header once the part is written, which for hundreds of pictures costs
    // more than the parts themselves. The file is replaced whole, so a failure leaves it as it was.
    QFile in(path_);
    if (!in.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("%1: %2").arg(path_, in.errorString());
        return false;
    }
    const QByteArray original = in.readAll();
    in.close();
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* buffer =
        zip_source_buffer_create(original.constData(), zip_uint64_t(original.size()), 0, &openError);
    zip_t* zip = buffer ? zip_open_from_source(buffer, 0, &openError) : nullptr;
    if (!zip) {
        error_ = QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(zip_error_strerror(&openError)));
        zip_error_fini(&openError);
        if (buffer)
            zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&openError);
    // The buffer outlives the archive: the rebuilt package is read from it after the close.
    zip_source_keep(buffer);
    bool ok = true;
    // A removed part that the archive does not hold is skipped.
    for (const QString& part : removed_) {
        const zip_int64_t index = zip_name_locate(zip, part.toUtf8().constData(), 0);
        if (index >= 0)
            zip_delete(zip, zip_uint64_t(index));
    }
    for (auto it = changed_.cbegin(); it != changed_.cend() && ok; ++it) {
        // The library reads the buffer when the archive is closed, and frees it then.
        void* copy = std::malloc(size_t(qMax<qsizetype>(1, it.value().size())));
        std::memcpy(copy, it.value().constData(), size_t(it.value().size()));
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(it.value().size()), 1);
        if (!source) {
            std::free(copy);
            ok = false;
            break;
        }
        const zip_int64_t index =
            zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A failed add does not take the source, so it is freed here, and the loop stops.
            zip_source_free(source);
            ok = false;
        } else if (isCompressedAlready(it.key())) {
            // Deflating a JPEG or PNG again costs time and saves nothing.
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        } else {
            // zlib's own default level: the library's default is its slowest.
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
    }
    if (!ok || zip_close(zip) != 0) {
        error_ = QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(zip_strerror(zip)));
        zip_discard(zip);
        // Drops the reference kept by zip_source_keep; the archive was already discarded.
        zip_source_free(buffer);
        return false;
    }
    QByteArray rebuilt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0) {
        rebuilt.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(buffer, rebuilt.data(), stat.size);
        // A short read counts as failure, so a truncated package never reaches the file.
        if (got != zip_int64_t(stat.size))
            rebuilt.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (rebuilt.isEmpty()) {
        error_ = QStringLiteral("%1: the rebuilt package could not be read back").arg(path_);
        return false;
    }
    QSaveFile out(path_);
    // QSaveFile writes to a temporary file and renames it on commit(), so the old file stays whole
    // when any step fails.
    if (!out.open(QIODevice::WriteOnly) || out.write(rebuilt) != rebuilt.size() || !out.commit()) {
        error_ = QStringLiteral("%1: %2").arg(path_, out.errorString());
        return false;
    }
    // The saved state becomes the new baseline: parts() still sees the pending edits here, before
    // they are cleared.
    parts_ = parts();
    changed_.clear();
    removed_.clear();
    return true;
}

} // namespace sheet

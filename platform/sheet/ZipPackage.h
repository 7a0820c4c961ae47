#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sheet {

// The parts of a zip file (an Office Open XML package) read whole, changed in memory and written
// back in one go. Parts that are not touched are copied by the zip library as they are.
class ZipPackage {
public:
    ZipPackage() = default;
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Reads the list of parts; false with error() when the file is no zip file.
    bool open(const QString& path);
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }

    bool contains(const QString& part) const;
    QStringList parts() const;
    // The part's bytes (as changed, when it was changed); empty when there is none.
    QByteArray read(const QString& part) const;
    void write(const QString& part, const QByteArray& bytes);
    void remove(const QString& part);

    // Writes the changed and removed parts into the file; false with error() when it failed.
    bool save();

private:
    QString path_;
    QString error_;
    QStringList parts_;
    QMap<QString, QByteArray> changed_;
    QStringList removed_;
};

} // namespace sheet

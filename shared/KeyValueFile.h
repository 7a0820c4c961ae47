#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A workstation file of "name=value" lines in GBK (cols1.dat, 配件仓设置.txt). A name is
// matched without regard to letter case; the first line of a name counts. Lines without "=" are
// kept as they stand and written back in their place.
class KeyValueFile {
public:
    // A missing or unreadable file reads as one without lines; exists() tells them apart.
    static KeyValueFile read(const QString& path);
    bool exists() const { return exists_; }

    bool contains(const QString& name) const;
    // The text after the first "=" of the name's line; the empty text when there is none.
    QString value(const QString& name) const;

    void set(const QString& name, const QString& value);
    // The "name=value" lines in file order.
    QList<QPair<QString, QString>> entries() const;

    // Replaces the file as a whole; the old file stays when the new one cannot be written
    // completely. Returns false with the reason in *error.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    struct Line {
        QString name; // the whole line when it holds no "="
        QString value;
        bool keyed = true;
    };
    int find(const QString& name) const;

    QList<Line> lines_;
    bool exists_ = false;
};

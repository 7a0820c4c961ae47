#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The workstation's inf.ini: section [DBserver] with the addresses of the main and the picture
// database and the scrambled user names and passwords of their connections. The file is GBK.
class InfIni {
public:
    // The nine keys, in the order the writer puts them.
    static const QStringList& keys();
    static QString section() { return QStringLiteral("DBserver"); }
    static QString fileName() { return QStringLiteral("inf.ini"); }
    // The workstation's file: inf.ini in AppFolder, found without regard to case.
    static QString filePath();

    // Reads the whole file; a missing or unreadable file reads as one without any key.
    static InfIni read(const QString& path);
    static InfIni read() { return read(filePath()); }
    bool exists() const { return exists_; }

    // As the catalogue program and the report host read it: the text after the first "=" of the
    // first line whose part before the "=" equals the key without regard to case, in whatever
    // section; the empty text when no line has the key.
    QString value(const QString& key) const;

    // As the order program reads it: the entry of the key in the [DBserver] section (section and
    // key without regard to case, blanks around both trimmed, one pair of quotes removed), or the
    // default when the entry is absent.
    QString profileValue(const QString& key, const QString& defaultValue = {}) const;

    // The credential stored under the key, deciphered with the inf.ini key of the workstation
    // settings. Throws ConversionError for an empty or damaged value.
    QString credential(const QString& key) const;
    // A credential scrambled for storing, with a fresh seed.
    static QString encipherCredential(const QString& plain);

    // The nine entries for a main and a picture database: the main address under svname and
    // svnamedata, its login under usname/uspw and usnamedata/uspwdata, the picture database under
    // svnamepic, usnamepic and uspwpic; each login scrambled with a fresh seed.
    static QMap<QString, QString> connectionValues(const QString& mainAddress, const QString& mainUser,
                                                   const QString& mainPassword, const QString& pictureAddress,
                                                   const QString& pictureUser,
                                                   const QString& picturePassword);

    // Writes [DBserver] with the nine keys (values as stored: credentials already scrambled;
    // absent keys empty) in GBK. The new file replaces the old one only when it is completely
    // written, so a failure leaves an existing inf.ini as it was. Returns false with the reason
    // in *error for an unknown key, a value holding a line break or a character GBK lacks, or a
    // failed write.
    static bool write(const QString& path, const QMap<QString, QString>& values, QString* error = nullptr);

private:
    QStringList lines_;
    bool exists_ = false;
};

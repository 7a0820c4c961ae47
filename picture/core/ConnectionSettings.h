#pragma once

#include <QString>

class InfIni;

namespace picture {

// The database addresses and credentials of the catalogue program, as inf.ini gives them: the
// user names and passwords deciphered, each value at most 255 GBK bytes.
struct ConnectionSettings {
    QString MainDatabasePath;
    QString MainUser;
    QString MainPassword;
    QString PictureDatabasePath;
    QString PictureUser;
    QString PicturePassword;

    // Throws ConversionError when a credential cannot be deciphered.
    static ConnectionSettings fromInfIni(const InfIni& ini);
};

// True when the main database path names an internet host: ".net", ".com" or ".cn" occurs
// after its first character (the first occurrence of each is looked at, in that order).
bool isRemoteServerPath(const QString& mainDatabasePath);

} // namespace picture

#pragma once

#include <QString>

#include "DatabaseSetup.h"

// Making a new office on this workstation: the main and the picture database (embedded engine),
// inf.ini with the connection credentials scrambled, and an administrator of the catalogue
// program. Whatever exists already is kept.
namespace officesetup {

struct AdministratorLogin {
    QString name;
    QString password;
};

// The file in the office folder that keeps the administrator's login, readable by its owner only.
QString administratorFileName();

// Makes what is missing in the folder and returns the administrator's login (a random password
// chosen the first time). Throws db::Error or std::runtime_error with the reason.
AdministratorLogin makeOffice(const QString& folder, const QString& schemaDir = dbsetup::schemaFolder());

} // namespace officesetup

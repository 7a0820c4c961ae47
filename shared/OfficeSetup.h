#pragma once

#include <QString>
#include <QStringList>

#include "DatabaseSetup.h"

// Making a new office on this workstation: the main and the picture database (embedded engine),
// inf.ini with the connection credentials scrambled, an administrator of the catalogue program and
// of the order program (one login for both) and the report templates the programs' own print
// requests name. Whatever exists already is kept.
namespace officesetup {

struct AdministratorLogin {
    QString name;
    QString password;
};

// The file in the office folder that keeps the administrator's login, readable by its owner only.
QString administratorFileName();

// The report templates a new office gets, by file name.
QStringList officeTemplates();

// Copies each office template into fr3_files of the folder unless a file of that name (in any
// letter case, in any sub-folder) is there already. Returns the names copied.
QStringList installTemplates(const QString& folder);

// Copies the workstation files that ship with the programs (glinfo.txt, the Zebra label template
// codemob.mob) into the folder unless a file of that name is there already. Returns the names copied.
QStringList installOfficeFiles(const QString& folder);

// Makes what is missing in the folder and returns the administrator's login (a random password
// chosen the first time). Throws db::Error or std::runtime_error with the reason.
AdministratorLogin makeOffice(const QString& folder, const QString& schemaDir = dbsetup::schemaFolder());

} // namespace officesetup

#pragma once

#include <QString>

namespace dbmigrate {

// The tool's settings, section [DbMigrate] of the workstation's omrane.ini.
class MigrationSettings {
public:
    // The password of the server administrator SYSDBA both connections log in as
    // ([DbMigrate] AdminPassword); without it, the password every office was set up with.
    static QString adminPassword();
};

} // namespace dbmigrate

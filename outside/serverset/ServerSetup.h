#pragma once

#include <QString>

#include "OfficeSetup.h"
#include "ServerSettings.h"

// The work of the set-up tool, without its window: check the settings, create the databases when
// asked, make sure each database takes its login, and only then write inf.ini. Every routine
// throws SetupError with a message that names the database concerned.
class ServerSetup {
public:
    struct Options {
        bool createDatabases = false;
        QString schemaFolder; // empty: the schema folder beside the programs
        int connectTimeoutSeconds = 10;
    };

    // Both addresses and user names given, the two addresses different, and every value one that
    // inf.ini can hold and the programs read back whole (GBK, no line break, at most 255 bytes).
    static void validate(const ServerSettings& settings);

    // Attaches to each database with its login and detaches again.
    static void checkConnections(const ServerSettings& settings, int connectTimeoutSeconds);

    // Creates both databases from the schema. Neither may exist yet: an existing database is never
    // overwritten, and nothing is created when either exists.
    static void createDatabases(const ServerSettings& settings, const Options& options);

    // The whole set-up; on any failure the file at infIniPath stays as it was. New databases are
    // made a complete office (settings rows, the administrator of both programs, the templates and
    // workstation files in the folder of inf.ini): the report says what was added and the
    // administrator's login, which the caller shows once. Without creating, the report is empty.
    static officesetup::OfficeReport save(const ServerSettings& settings, const QString& infIniPath,
                                          const Options& options);
};

/*
 * Reads the administrator password from the workstation settings, and uses a built-in default when
 * it is unset.
 */
#include "dbmigrate/copy/MigrationSettings.h"

#include "WorkstationSettings.h"

namespace dbmigrate {

QString MigrationSettings::adminPassword() {
    return WorkstationSettings().value(QStringLiteral("DbMigrate"), QStringLiteral("AdminPassword"),
                                       QStringLiteral("quillbaro"));
}

} // namespace dbmigrate

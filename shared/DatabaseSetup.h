#pragma once

#include <QString>

#include "Attachment.h"

// Creating the two databases of an office from the DDL in the schema folder.
namespace dbsetup {

enum class Kind { Main, Picture };

// The folder holding main/ and picture/: OMRANE_SCHEMA_DIR when set, else "schema/" beside the
// programs.
QString schemaFolder();

// Creates a new database file at params.database (GBK) and runs every script of its kind in
// file-name order. Fails when the file exists already. On a failure the half-made file is
// removed, so a later try starts clean.
void createDatabase(const db::ConnectionParams& params, Kind kind, const QString& schemaDir = schemaFolder());

// Runs the scripts of one kind on an open attachment.
void applySchema(db::Attachment& attachment, Kind kind, const QString& schemaDir = schemaFolder());

} // namespace dbsetup

#pragma once

#include "Attachment.h"

namespace db {

// Whether the database of the open attachment writes each commit through to the disk.
bool forcedWrites(Attachment& attachment);

// Sets the database's forced writes for every attachment, as its owner may; throws db::Error when
// the login may not.
void setForcedWrites(const ConnectionParams& params, bool on);

} // namespace db

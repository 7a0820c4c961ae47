#include "dbmigrate/copy/ForcedWritesOff.h"

#include "DbError.h"
#include "ForcedWrites.h"

namespace dbmigrate {

ForcedWritesOff::ForcedWritesOff(const db::ConnectionParams& target) : params_(target) {
    try {
        // An attachment keeps the setting it found: a new one reads the database's own.
        db::Attachment probe;
        probe.open(params_);
        const bool on = db::forcedWrites(probe);
        probe.close();
        if (on) {
            db::setForcedWrites(params_, false);
            switched_ = true;
        }
    } catch (const db::Error&) {
        // Not the owner: the copy runs with the target's setting.
    }
}

ForcedWritesOff::~ForcedWritesOff() {
    if (!switched_)
        return;
    try {
        db::setForcedWrites(params_, true);
    } catch (const db::Error&) {
        // The target was lost; its setting stays as the copy left it.
    }
}

} // namespace dbmigrate

#pragma once

#include "Attachment.h"

namespace dbmigrate {

// While it lives, the target database commits without writing each commit through to the disk, as
// a restore fills a new database; the forced writes come back when it goes. The setting holds for
// attachments made after it: the copy's connection to the target is opened again once it is made.
// A login that may not change the setting copies with the forced writes as they are.
class ForcedWritesOff {
public:
    explicit ForcedWritesOff(const db::ConnectionParams& target);
    ~ForcedWritesOff();
    ForcedWritesOff(const ForcedWritesOff&) = delete;
    ForcedWritesOff& operator=(const ForcedWritesOff&) = delete;

    // Whether they were on and are off now.
    bool switched() const { return switched_; }

private:
    db::ConnectionParams params_;
    bool switched_ = false;
};

} // namespace dbmigrate

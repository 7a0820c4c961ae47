#include "BusDatagram.h"
#include "Gbk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Arbitrary bytes as a datagram heard on the bus. A datagram that reads must survive being
// written again from what was read: the same sender, number and code.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto datagram = lanpost::BusDatagram::read(bytes, qsizetype(size));
    lanpost::BusDatagram::readCode(bytes, qsizetype(size));
    if (!datagram)
        return 0;
    const QByteArray text = "$" + QByteArray::number(datagram->code) + "$" + gbk::encode(datagram->payload);
    const QByteArray again = lanpost::BusDatagram::write(datagram->runId, datagram->sequence, text);
    if (again.isEmpty())
        return 0; // a payload whose replacement characters encode longer than the original
    const auto reread = lanpost::BusDatagram::read(again);
    if (!reread || reread->runId != datagram->runId || reread->sequence != datagram->sequence ||
        reread->code != datagram->code || reread->payload != gbk::decode(gbk::encode(datagram->payload)))
        std::abort();
    return 0;
}

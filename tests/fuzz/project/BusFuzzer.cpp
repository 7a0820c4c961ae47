#include "ordermgr/bus/AdminSignature.h"
#include "ordermgr/bus/BusText.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace ordermgr;

// Arbitrary text as a received bus text: the sender split off, payload fields read, the
// administrator's signature read. Whatever reads must survive being written again.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const SenderAndPayload split = SplitSender(text);
    if (split.address.size() + split.payload.size() > text.size())
        std::abort();

    const QStringList fields = SplitFields(split.payload);
    for (int n = 0; n < 12; ++n) {
        const QString field = NthField(split.payload, n);
        if (field != fields.value(n))
            std::abort();
        NthField(split.payload, n, QChar(u' '));
    }
    // Any text as one field comes back whole.
    if (NthField(EscapeField(text) + "^tail", 0) != text ||
        NthField(EscapeField(text) + "^tail", 1) != "tail")
        std::abort();

    if (const auto signature = AdminSignature::read(split.payload)) {
        const auto again = AdminSignature::read(signature->write());
        if (!again || again->body != signature->body || again->user != signature->user ||
            again->time != signature->time || again->mac != signature->mac)
            std::abort();
        signature->matches(QByteArray(32, 'k'), 2302);
        AdminSignature::timeOf(signature->time);
    }
    return 0;
}

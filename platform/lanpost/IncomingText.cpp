/*
 * Registers IncomingText's conversion to QString only once, through a static initialised on the
 * first call.
 */
#include "IncomingText.h"

namespace lanpost {

void IncomingText::registerType() {
    static const bool registered = QMetaType::registerConverter<IncomingText, QString>(
        [](const IncomingText& incoming) { return incoming.text; });
    Q_UNUSED(registered);
}

} // namespace lanpost

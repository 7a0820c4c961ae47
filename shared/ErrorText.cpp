#include "ErrorText.h"

#include "ConversionError.h"
#include "DbError.h"

namespace errortext {

QString messageOf(const std::exception& error) {
    if (auto* database = dynamic_cast<const db::Error*>(&error))
        return database->message();
    if (auto* conversion = dynamic_cast<const ConversionError*>(&error))
        return conversion->message();
    return QString::fromUtf8(error.what());
}

} // namespace errortext

#pragma once

#include "FormFields.h"

namespace picture {

// The number reader of the forms (shared/FormFields), under the name the pages know it by.
namespace fieldnumbers {

using ::fieldnumbers::readInteger;
using ::fieldnumbers::readNumber;

} // namespace fieldnumbers

} // namespace picture

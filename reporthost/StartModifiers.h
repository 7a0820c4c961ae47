#pragma once

#include <Qt>

namespace reporthost {

// The keyboard modifiers held as the host starts, for "Ctrl held opens the designer": what the
// platform answers, the modifiers of the events seen so far, and on an X display the X server's
// own state of the Control keys, read directly. The host has no window yet when it asks, and a
// key held since before the start reaches it by no event; the server's key map has it.
Qt::KeyboardModifiers startModifiers();

} // namespace reporthost

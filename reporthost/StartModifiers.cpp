#include "reporthost/StartModifiers.h"

#include <QGuiApplication>

#ifdef OMRANE_REPORTHOST_XCB
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace reporthost {

namespace {

#ifdef OMRANE_REPORTHOST_XCB
// True when a key bound to the Control modifier is down on the X server.
bool controlKeyDown(xcb_connection_t* connection) {
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    xcb_query_keymap_reply_t* keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    bool down = false;
    if (mapping && keymap) {
        // The mapping lists keycodesPerModifier codes for each of the eight modifiers in order:
        // Shift, Lock, Control, ...
        const int perModifier = mapping->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
        for (int i = 0; i < perModifier && !down; ++i) {
            const xcb_keycode_t code = codes[XCB_MAP_INDEX_CONTROL * perModifier + i];
            down = code != 0 && (keymap->keys[code / 8] & (1 << (code % 8)));
        }
    }
    std::free(mapping);
    std::free(keymap);
    return down;
}

// The X server of the application's display; when the host draws elsewhere (the offscreen
// platform) but runs on a display, that display's server, asked on a connection of its own.
bool controlKeyDownOnDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        return controlKeyDown(connection);
    // Only a display of this machine: a remote one that does not answer would hold the start.
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.startsWith(QLatin1Char(':')) && !display.startsWith(QLatin1String("unix:")))
        return false;
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    const bool down = !xcb_connection_has_error(own) && controlKeyDown(own);
    xcb_disconnect(own);
    return down;
}
#endif

} // namespace

Qt::KeyboardModifiers startModifiers() {
    Qt::KeyboardModifiers modifiers =
        QGuiApplication::queryKeyboardModifiers() | QGuiApplication::keyboardModifiers();
#ifdef OMRANE_REPORTHOST_XCB
    if (!modifiers.testFlag(Qt::ControlModifier) && controlKeyDownOnDisplay())
        modifiers |= Qt::ControlModifier;
#endif
    return modifiers;
}

} // namespace reporthost

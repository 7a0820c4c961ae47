#pragma once

#include <QVariant>
#include <QtGlobal>
#include <functional>

class QObject;

// Private window messages between the windows of a program, with their numbers. A posted
// message is delivered later on the target's thread, in the order posted; a sent message is a
// direct call that returns the handler's result. A target without a handler for the message
// ignores it (result 0).
//
//     ui::setMessageHandler(this, ui::WM_ACTIVATE_PAGE, [this](qintptr code, const QVariant&) {
//         OnActivatePage(int(code));
//         return qintptr(0);
//     });
//     ui::postMessage(mainWindow, ui::WM_ACTIVATE_PAGE, 2);
namespace ui {

inline constexpr int WM_RELOAD_LINE_PICTURE = 0x1410;
inline constexpr int WM_ACTIVATE_PAGE = 0x140A;
inline constexpr int WM_RESTORE_INSTANCE = 0x1412;
inline constexpr int WM_REPORT_ACTION = 0x8633;
inline constexpr int WM_ORDER_EDITOR_QUERY = 0x8B6F;
inline constexpr int WM_BUS_INCOMING = 0x8F57;
inline constexpr int WM_BUS_DISPATCH = 0x8F58;
inline constexpr int WM_FILE_OFFER_REPLY = 0x8F59;
inline constexpr int WM_MESSENGER_EVENT = 0x8F5A;
inline constexpr int WM_WORKFLOW_STEP = 0x8F5B;
inline constexpr int WM_PIECERATE_LOAD = 0x8F5C;
inline constexpr int WM_SEND_PROGRESS = 0x8F6A;

using MessageHandler = std::function<qintptr(qintptr wParam, const QVariant& lParam)>;

// Sets (or with an empty handler removes) the target's handler of one message. Call it on the
// target's thread; the handlers go with the target when it is destroyed.
void setMessageHandler(QObject* target, int message, MessageHandler handler);

// Safe from any thread; a message to a target without handlers, or destroyed before delivery, is
// dropped.
void postMessage(QObject* target, int message, qintptr wParam = 0, const QVariant& lParam = {});

// Runs the handler now and returns its result. From another thread it waits until the
// target's thread has run it (that thread must be running its event loop).
qintptr sendMessage(QObject* target, int message, qintptr wParam = 0, const QVariant& lParam = {});

} // namespace ui

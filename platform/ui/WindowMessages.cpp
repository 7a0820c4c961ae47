#include "WindowMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <memory>
#include <utility>

namespace ui {

namespace {

// A message sent from another thread: the sender waits on done until the handler has run or
// the event was dropped with its target.
struct PendingSend {
    QSemaphore done;
    qintptr result = 0;
};

QEvent::Type messageEventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class MessageEvent : public QEvent {
public:
    MessageEvent(int message, qintptr wParam, QVariant lParam, std::shared_ptr<PendingSend> send = {})
        : QEvent(messageEventType()), message(message), wParam(wParam), lParam(std::move(lParam)),
          send(std::move(send)) {}
    ~MessageEvent() override {
        if (send)
            send->done.release();
    }

    const int message;
    const qintptr wParam;
    const QVariant lParam;
    std::shared_ptr<PendingSend> send;
};

class MessageHub;

// Targets and their hubs, for the lookups of other threads.
struct Registry {
    QMutex mutex;
    QHash<const QObject*, MessageHub*> hubs;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Holds a target's handlers; a child of the target, so it lives on the target's thread and goes
// with it, taking the messages still queued for it along.
class MessageHub : public QObject {
public:
    explicit MessageHub(QObject* target) : QObject(target), target_(target) {
        QMutexLocker lock(&registry().mutex);
        registry().hubs.insert(target, this);
    }
    ~MessageHub() override {
        QMutexLocker lock(&registry().mutex);
        registry().hubs.remove(target_);
    }

    QHash<int, MessageHandler> handlers;

    qintptr dispatch(int message, qintptr wParam, const QVariant& lParam) {
        // A copy, so that a handler may replace or remove itself.
        MessageHandler handler = handlers.value(message);
        return handler ? handler(wParam, lParam) : 0;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != messageEventType())
            return QObject::event(event);
        auto* message = static_cast<MessageEvent*>(event);
        qintptr result = dispatch(message->message, message->wParam, message->lParam);
        if (message->send) {
            message->send->result = result;
            std::exchange(message->send, {})->done.release();
        }
        return true;
    }

private:
    const QObject* target_;
};

} // namespace

void setMessageHandler(QObject* target, int message, MessageHandler handler) {
    MessageHub* hub = nullptr;
    {
        QMutexLocker lock(&registry().mutex);
        hub = registry().hubs.value(target);
    }
    if (!hub) {
        if (!handler)
            return;
        hub = new MessageHub(target);
    }
    if (handler)
        hub->handlers.insert(message, std::move(handler));
    else
        hub->handlers.remove(message);
}

void postMessage(QObject* target, int message, qintptr wParam, const QVariant& lParam) {
    // Posting under the lock: the hub cannot leave the registry in between, and events posted
    // before it is destroyed are dropped with it.
    QMutexLocker lock(&registry().mutex);
    if (MessageHub* hub = registry().hubs.value(target))
        QCoreApplication::postEvent(hub, new MessageEvent(message, wParam, lParam));
}

qintptr sendMessage(QObject* target, int message, qintptr wParam, const QVariant& lParam) {
    // Only a message from another thread needs something to wait on; on the target's own thread
    // (the bus delivers every text this way) it is a plain call.
    std::shared_ptr<PendingSend> send;
    {
        QMutexLocker lock(&registry().mutex);
        MessageHub* hub = registry().hubs.value(target);
        if (!hub)
            return 0;
        if (hub->thread() == QThread::currentThread()) {
            lock.unlock();
            return hub->dispatch(message, wParam, lParam);
        }
        send = std::make_shared<PendingSend>();
        QCoreApplication::postEvent(hub, new MessageEvent(message, wParam, lParam, send),
                                    Qt::HighEventPriority);
    }
    send->done.acquire();
    return send->result;
}

} // namespace ui

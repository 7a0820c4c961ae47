#pragma once

#include <QMetaType>
#include <QString>

namespace lanpost {

// The lParam of WM_BUS_INCOMING: "<" + sender address + ">" + payload, and whether the text is
// this copy's own, come back from the network. A handler that wants only the text reads
// lParam.toString(); the conversion is registered with the type.
struct IncomingText {
    QString text;
    bool own = false;

    // Registers the type and its conversion to QString; done before the first delivery.
    static void registerType();
};

} // namespace lanpost

Q_DECLARE_METATYPE(lanpost::IncomingText)

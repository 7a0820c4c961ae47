#pragma once

#include <QString>
#include <QStringList>

#include "Attachment.h"

namespace load {

// The shared things every workstation books on: parts (with a colour for some), their
// suppliers, the finished-goods stores and products. The seed lays them down once.
struct SharedNames {
    static QStringList parts() { return {"P01", "P02", "P03", "P04", "P05", "P06"}; }
    static QStringList suppliers() { return {"S1", "S2", "S3"}; }
    static QStringList stores() { return {"A", "B"}; }
    static QStringList products() { return {"F01", "F02", "F03", "F04"}; }
    static QString process() { return QStringLiteral("电镀"); }
};

// One workstation: runs the core commands at random until untilMsecs (epoch) and writes each
// command's outcome to its journal. 0 when it ran to its end.
// forms: the families of records (LoadForms.h) whose forms it opens and saves besides.
int runWorkstation(int index, const db::ConnectionParams& main, qint64 untilMsecs, const QString& journalPath,
                   const QStringList& forms);

} // namespace load

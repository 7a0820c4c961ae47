#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "LoadJournal.h"

namespace db {
class Attachment;
}

namespace load {

// One check of the database after a run: its name and what it found broken (empty: it holds).
struct Check {
    QString name;
    QStringList problems;
    bool holds() const { return problems.isEmpty(); }
};

// Every check, from the database alone and from the journals against the database, on a
// connection of its own after every workstation has ended.
QList<Check> checkDatabase(db::Attachment& database, const QList<Entry>& journal);

} // namespace load

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "LoadJournal.h"

namespace db {
class Attachment;
class Transaction;
} // namespace db

namespace load {

// One check of the database after a run: its name and what it found broken (empty: it holds).
struct Check {
    QString name;
    QStringList problems;
    bool holds() const { return problems.isEmpty(); }
};

// The rows a statement of a check reads, each as its values.
QList<QVariantList> rows(db::Transaction& transaction, const QString& sql);

// Every check, from the database alone and from the journals against the database, on a
// connection of its own after every workstation has ended.
QList<Check> checkDatabase(db::Attachment& database, const QList<Entry>& journal);

} // namespace load

#pragma once

#include <QString>
#include <QStringList>

#include "Attachment.h"
#include "InfIni.h"
#include "Statement.h"
#include "Transaction.h"

// Rows a journey needs that other pages make (suppliers, parts), written into the office's main
// database before the journey walks on.
inline void addOfficeRows(const QString& home, const QStringList& statements) {
    const InfIni ini = InfIni::read(home + InfIni::fileName());
    db::ConnectionParams params;
    params.database = ini.value(QStringLiteral("svnamedata"));
    params.user = ini.credential(QStringLiteral("usnamedata"));
    params.password = ini.credential(QStringLiteral("uspwdata"));
    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    for (const QString& sql : statements) {
        db::Statement statement(transaction, sql);
        statement.execute();
    }
    transaction.commit();
}

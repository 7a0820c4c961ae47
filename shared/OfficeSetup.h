#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "Attachment.h"
#include "DatabaseSetup.h"

// Making an office complete: the main and the picture database, inf.ini, the settings rows the
// programs read, the administrator of the catalogue program and of the order program (one login
// for both), the report, print and spreadsheet templates the programs ask for by name and the
// workstation files with their defaults. Whatever the office has already is kept: a run over an
// office adds only what is missing and says what it added.
namespace officesetup {

struct AdministratorLogin {
    QString name;
    QString password; // only when the run made the administrator: it is stored as a hash only
};

// What one run did.
struct OfficeReport {
    AdministratorLogin administrator;
    bool administratorMade = false;
    QStringList added; // each thing added, named for the user ("fr3_files/order.fr3", "设置 xiaosoufei")

    // The lines a tool prints or shows: what was added, and the login when it was made.
    QString summary() const;
};

// The report templates a new office gets in fr3_files, by file name.
QStringList officeTemplates();

// Copies each office template into fr3_files of the folder unless a file of that name (in any
// letter case, in any sub-folder) is there already. Returns the names copied.
QStringList installTemplates(const QString& folder);

// Writes the workstation files that ship with the programs (print templates under 打印模板, the
// key maps list.txt and listbom.txt, 配件仓设置.txt, glinfo.txt, codemob.mob; texts in GBK) and
// the spreadsheet templates, each unless the folder holds a file of that name already (found
// without regard to letter case). Returns the paths written, relative to the folder.
QStringList installOfficeFiles(const QString& folder);

// The settings rows (fuzuxinxi) every office has, with the values a new office starts with.
const QList<QPair<QString, QString>>& settingDefaults();

// Adds the settings rows the main database lacks and the administrator of both programs when a
// program has none of that name; then the templates and workstation files into the folder.
OfficeReport completeOffice(const QString& folder, const db::ConnectionParams& mainDatabase);

// Makes what is missing in the folder. Without inf.ini: the two databases (embedded) beside it and
// inf.ini naming them. With inf.ini: the databases it names: a missing embedded file is created, a
// server database must answer its login (serverset --create makes those). Throws db::Error or
// std::runtime_error with the reason; nothing is made in a place no program opens.
OfficeReport makeOffice(const QString& folder, const QString& schemaDir = dbsetup::schemaFolder());

} // namespace officesetup

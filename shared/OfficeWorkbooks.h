#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace officesetup {

// A spreadsheet template a new office gets, written by code: the programs fill its "{...}" cells.
struct OfficeWorkbook {
    // Paths relative to the office folder under which the office may hold it already (an .xltx
    // of the same name counts); a new one is written under the first.
    QStringList alternatives;
    std::function<bool(const QString& path, QString* error)> write;
};

// The order document of the order editor (打印模板/excel) and the flow sheet the catalogue and
// the order program fill (打印模板/自定义/流程单1).
QList<OfficeWorkbook> officeWorkbooks();

} // namespace officesetup

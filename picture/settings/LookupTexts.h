#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace picture {

// The texts the type-ahead lists of the main window offer: part and product codes that begin with
// what was typed, names and specifications that contain it.
namespace lookuptexts {

enum Field {
    PartCode = 44,          // Edit44
    PartName = 45,          // Edit45
    PartSpecification = 46, // Edit46
    ProductCode = 69,       // Edit69
    ProductName = 70,       // Edit70
};

// At most 15 codes or 10 names or specifications, trimmed.
QStringList matches(db::Transaction& transaction, Field field, const QString& typed);

// A part of a new product part line: code and name of the parts whose code begins with the typed
// text (at most 25), and the class and specification of one part.
struct PartMatch {
    QString code;
    QString name;
};
QList<PartMatch> partsByCode(db::Transaction& transaction, const QString& typed);
struct PartClassAndSpecification {
    QString partClass;
    QString specification;
};
PartClassAndSpecification partClassAndSpecification(db::Transaction& transaction, const QString& code);

} // namespace lookuptexts

} // namespace picture

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace picture {

class Tdata2;

// The picture of a product or part in tupianb (picture database) as it is read, and its copy in
// the picture cache (PictureCache of shared/). PictureStore writes the table.
namespace materialpicture {

// The stored picture bytes of the code; empty when there is none. The picture database is opened
// when it is closed; a connection that fails raises db::Error.
QByteArray read(Tdata2& data, const QString& code);
// Writers kept for the products page and store: they go to PictureStore, the one writer of tupianb.
bool store(Tdata2& data, const QString& code, const QString& file);
void remove(Tdata2& data, const QStringList& codes);

} // namespace materialpicture

} // namespace picture

#include "materials/MaterialPicture.h"

#include "Statement.h"
#include "app/Tdata2.h"
#include "materials/PictureStore.h"

namespace picture {

namespace materialpicture {

QByteArray read(Tdata2& data, const QString& code) {
    if (!data.openPictureDatabase())
        return {};
    db::Statement row(data.IBTransaction2, QStringLiteral("select tupian from tupianb where bianh=:code"));
    row.setParam(QStringLiteral("code"), code);
    row.execute();
    const QByteArray bytes = row.next() ? row.value(0).toByteArray() : QByteArray();
    data.IBTransaction2.commitRetaining();
    return bytes;
}

bool store(Tdata2& data, const QString& code, const QString& file) {
    return PictureStore(data).store(code, file);
}

void remove(Tdata2& data, const QStringList& codes) {
    PictureStore(data).remove(codes);
}

} // namespace materialpicture

} // namespace picture

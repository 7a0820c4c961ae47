/*
 * Shows the picture found for a product or reference code in the shared viewer, with no file, line
 * or text tools, after refusing a blank code or a picture that cannot be read.
 */
#include "ordermgr/picview/PictureOpeners.h"

#include <QImage>

#include "ordermgr/picview/PictureViewer.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

namespace picview {

bool showCodePicture(QWidget* opener, OrderDataModule& data, const QString& code) {
    if (code.trimmed().isEmpty())
        return false;
    const QImage picture(GetPictureFile(data, code));
    if (picture.isNull())
        return false;
    PictureViewer::showPicture(opener, picture);
    return true;
}

} // namespace picview

} // namespace ordermgr

// 批量导出图片 (the batch export of pictures).
#pragma once

#include <QString>
#include <optional>

#include "picture/materials/MaterialPicture.h"

namespace picture {

class PictureDatabase;

// Writes the stored pictures of products or parts (tupianb) into a folder chosen by the user, one
// file per code, with one statement for all.
class PictureExport {
public:
    PictureExport(PictureDatabase& pictures, const QString& folder);

    // Writes the code's picture as <code>.jpg, or <code>(<price>).jpg with a price. The file
    // written; empty when the code has no picture or would not name a file. A file that cannot be
    // written raises an error naming it.
    QString write(const QString& code, const std::optional<QString>& price);

private:
    materialpicture::Reader reader_;
    QString folder_;
};

} // namespace picture

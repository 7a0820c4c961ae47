// 图片: picture files saved and named.
#pragma once

#include <QString>
#include <optional>

namespace picture {

// The names pictures are saved and exported under. A product or part code names a file only as
// the picture cache allows (picturecache::namesFile); where it does not, no name is proposed and
// nothing is written.
namespace picturefiles {

// The four "另存" entries of the picture menu.
enum class SaveVariant {
    Full,          // "另存－全": the code
    Short,         // "另存－简": the first 8 characters of the code
    FullWithPrice, // "另存全+单价": the code and the price in brackets
    ShortWithPrice // "另存简+单价": the first 8 characters and the price in brackets
};

// The name the save dialog proposes for the variant; empty when it would not name a file.
QString defaultName(SaveVariant variant, const QString& code, const QString& price);

// The name chosen in the save dialog as it is written: ".jpg" appended unless it ends in ".jpg"
// in any letter case (so "a.jpeg" becomes "a.jpeg.jpg").
QString jpegName(const QString& chosen);

// The file a batch export writes the code's picture to: folder + code + ".jpg", or with the price
// folder + code + "(" + price + ").jpg". Empty when the code or the price would not name a file.
QString exportFile(const QString& folder, const QString& code, const std::optional<QString>& price);

} // namespace picturefiles

} // namespace picture

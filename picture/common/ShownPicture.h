// 图片: the picture a page shows.
#pragma once

#include <QImage>
#include <QRect>

class QLabel;

namespace picture {

// The picture an image control of a page (Image2, Image3) shows, at its own size. The pages show
// a copy scaled to the control; a page that remembers the picture with the copy lets texts be
// written on it and copies be saved from it at the picture's size. Without a remembered picture
// the copy in the control is the picture.
namespace shownpicture {

// Remembers the picture with the copy the control shows now.
void remember(QLabel* image, const QImage& picture);
// The shown picture; null when the control shows none.
QImage picture(const QLabel* image);
// Where the copy lies within the control.
QRect shownRect(const QLabel* image);
// Shows the whole picture scaled into the control, its shape kept, and remembers it.
void show(QLabel* image, const QImage& picture);

} // namespace shownpicture

} // namespace picture

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// The emoticons of the messenger: the pictures 1.gif … 90.gif in the office's folder gif, each a
// small face of two frames, and gif.bmp, the sheet the picker shows with every face in its cell
// (nine to a row, ten rows, the picker's grid).
namespace officeemoticons {

constexpr int Count = 90;
constexpr int Columns = 9;
constexpr int Rows = 10;

// Writes the pictures the folder's gif lacks; the relative names written ("gif/1.gif").
QStringList install(const QString& officeFolder);

// An animated GIF of the frames (each of one size, with colours of the palette only; palette
// index 0 is transparent), looping, each frame shown for the delay in hundredths of a second.
QByteArray animatedGif(const QList<QImage>& frames, const QList<QRgb>& palette, int delay);

// The face of the number (1 … 90), frame 0 or 1, as an image of the palette's colours.
QImage face(int number, int frame);
const QList<QRgb>& palette();

} // namespace officeemoticons

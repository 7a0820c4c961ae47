/*
 * Draws the 90 emoticon faces and writes each one as a two-frame looping GIF, plus a BMP sheet
 * with every face in the picker's grid. face() paints on an RGB image with antialiasing off and
 * then maps the result to the 16-colour palette, so each pixel is one palette index. animatedGif()
 * turns such indexed frames into GIF89a bytes, and lzwData() with CodeWriter supplies each frame's
 * image data. install() writes only the files that the office's gif folder lacks.
 */
#include "OfficeEmoticons.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

#include "AppFolder.h"

namespace officeemoticons {

namespace {

constexpr int FaceSize = 24;
// The picker's cells: columns of 30 pixels; rows from 26, 52, 77, 103 … to 256.
constexpr int SheetWidth = 270;
constexpr int SheetHeight = 256;

// Takes row 0 … Rows: the tops of the ten rows and, at index Rows, the bottom of the last one, so
// a row is 26 or 25 pixels high.
int rowTop(int row) {
    static const int tops[] = {0, 26, 52, 77, 103, 129, 154, 180, 206, 231, 257};
    return tops[row];
}

// Codes of a fixed width of bits, lowest bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    // Puts the code above the bits still waiting, lowest bit first, and moves out each full byte;
    // at most 7 bits wait between calls.
    void put(int code, int width) {
        bits_ |= quint32(code) << filled_;
        filled_ += width;
        while (filled_ >= 8) {
            bytes_.append(char(bits_ & 0xFF));
            bits_ >>= 8;
            filled_ -= 8;
        }
    }
    QByteArray blocks() {
        // Flushes the last partial byte, then splits the bytes into sub-blocks, each led by its
        // length, and closes with a zero-length block: 391 bytes become blocks of 255 and 136,
        // then 0.
        if (filled_ > 0)
            bytes_.append(char(bits_ & 0xFF));
        filled_ = 0;
        QByteArray out;
        for (qsizetype at = 0; at < bytes_.size(); at += 255) {
            const QByteArray block = bytes_.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
        return out;
    }

private:
    QByteArray bytes_;
    quint32 bits_ = 0;
    int filled_ = 0;
};

void appendWord(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// The pixels as literal codes, a clear code before the table could make the codes wider: every
// decoder reads them, and a face of 24 × 24 needs no compression.
QByteArray lzwData(const QImage& frame, int depth) {
    // Worked for the 16-colour palette: depth 4 gives clear 16, end 17, codes of 5 bits and 12
    // literals between clears. The decoder's table starts at 18 and grows by one for each literal
    // after the first, so it reaches 29 and never 32, the size that would widen the codes.
    const int clear = 1 << depth;
    const int end = clear + 1;
    const int width = depth + 1;
    const int literalsPerClear = (1 << width) - clear - 4;
    CodeWriter codes;
    // Starting at the limit puts a clear code before the first pixel.
    int sinceClear = literalsPerClear;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (sinceClear == literalsPerClear) {
                codes.put(clear, width);
                sinceClear = 0;
            }
            codes.put(frame.pixelIndex(x, y), width);
            ++sinceClear;
        }
    }
    // A 24 × 24 frame gives 576 literals, 48 clear codes and this end code: 625 codes of 5 bits,
    // which is 391 bytes.
    codes.put(end, width);
    QByteArray out;
    // The image data opens with the minimum code size, which is the palette depth.
    out.append(char(depth));
    out.append(codes.blocks());
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Writes in place; a failure throws with the file's error text.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
}

} // namespace

const QList<QRgb>& palette() {
    static const QList<QRgb> colours{qRgb(255, 255, 255), // transparent
                                     qRgb(0, 0, 0),       qRgb(255, 214, 0),   qRgb(255, 140, 0),
                                     qRgb(230, 40, 40),   qRgb(255, 150, 190), qRgb(60, 180, 75),
                                     qRgb(50, 110, 230),  qRgb(120, 200, 255), qRgb(150, 80, 200),
                                     qRgb(150, 90, 40),   qRgb(160, 160, 160), qRgb(140, 0, 0),
                                     qRgb(0, 100, 40),    qRgb(250, 250, 250), qRgb(255, 245, 160)};
    return colours;
}

QImage face(int number, int frame) {
    const QList<QRgb>& colours = palette();
    QImage drawn(FaceSize, FaceSize, QImage::Format_RGB32);
    // Index 0, the transparent colour, fills the background.
    drawn.fill(colours[0]);
    QPainter painter(&drawn);
    // Without antialiasing every stroke is drawn in a palette colour, so no blended shades arise
    // for the conversion at the end to approximate.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int index = number - 1;
    // Ten colours of face, nine looks each: every number its own face.
    const QRgb skin = colours[2 + index % 10];
    painter.setPen(QPen(QColor(colours[1]), 1));
    painter.setBrush(QColor(skin));
    painter.drawEllipse(1, 1, FaceSize - 3, FaceSize - 3);
    // Example: number 23 gives index 22, skin colours[4] and look 2; colours 2 … 11 serve as
    // skins, and looks 0 … 8 cover numbers 1 … 90.
    const int look = (index / 10) % 9;
    const bool second = frame % 2 == 1;
    painter.setBrush(QColor(colours[1]));
    // Eyes: open, or shut on the second frame of the blinking looks.
    const bool blink = second && look % 3 == 0;
    // Looks 0, 3 and 6 blink on frame 1, look 4 keeps its eyes shut on both frames, and look 7 has
    // 3-pixel eyes.
    if (blink || look == 4) {
        painter.drawLine(6, 9, 9, 9);
        painter.drawLine(14, 9, 17, 9);
    } else {
        const int size = look == 7 ? 3 : 2;
        painter.drawRect(7, 8, size, size);
        painter.drawRect(15, 8, size, size);
    }
    // Brows on the later looks, so that no two looks are alike.
    if (look >= 5) {
        painter.drawLine(6, 5, 9, 6);
        painter.drawLine(14, 6, 17, 5);
    }
    // Mouth: its shape by the look, moving on the second frame of the others.
    painter.setBrush(Qt::NoBrush);
    // Only the looks that do not blink move the mouth, by 2 pixels on frame 1, so every look
    // changes between its two frames.
    const int open = second && look % 3 != 0 ? 2 : 0;
    switch (look % 4) {
    case 0:
        // Angles are in sixteenths of a degree, as QPainter::drawArc takes them: case 0 is an arc
        // from 200° over 140°, case 1 an arc from 20°, case 2 a line tilted by open, and the rest
        // a mouth filled with colours[12].
        painter.drawArc(6, 8, 12, 10 + open, 200 * 16, 140 * 16);
        break;
    case 1:
        painter.drawArc(6, 15, 12, 8 + open, 20 * 16, 140 * 16);
        break;
    case 2:
        painter.drawLine(8, 16 + open / 2, 16, 16 - open / 2);
        break;
    default:
        painter.setBrush(QColor(colours[12]));
        painter.drawEllipse(9, 14, 6, 4 + open);
        break;
    }
    painter.end();
    // ThresholdDither maps each pixel to one entry of the given colour table without a dither
    // pattern.
    return drawn.convertToFormat(QImage::Format_Indexed8, colours.toVector(), Qt::ThresholdDither);
}

QByteArray animatedGif(const QList<QImage>& frames, const QList<QRgb>& colours, int delay) {
    // 16 colours give depth 4 and a table of 16 entries; depth is at least 2, the smallest minimum
    // code size GIF allows.
    int depth = 1;
    while ((1 << depth) < colours.size())
        ++depth;
    depth = std::max(depth, 2);
    // Without frames the screen is 0 × 0, and the bytes hold only the header, the colour table,
    // the loop block and the trailer.
    const int width = frames.isEmpty() ? 0 : frames.first().width();
    const int height = frames.isEmpty() ? 0 : frames.first().height();
    QByteArray out("GIF89a");
    appendWord(out, width);
    appendWord(out, height);
    // Global colour table flag, then colour resolution and table size, both as depth − 1: 0xB3 for
    // depth 4.
    out.append(char(0x80 | ((depth - 1) << 4) | (depth - 1)));
    out.append('\0'); // background
    out.append('\0'); // aspect
    for (int i = 0; i < (1 << depth); ++i) {
        // Entries beyond the given colours are filled with black so that the table is 2^depth
        // long.
        const QRgb colour = colours.value(i, qRgb(0, 0, 0));
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Looping for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        // Graphic control extension for each frame: one byte with the disposal and the transparent
        // flag, the delay, transparent index 0, and a terminator.
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x08 | 0x01)); // back to the background after it, index 0 transparent
        appendWord(out, delay);
        out.append('\0');
        out.append('\0');
        // Image descriptor: at 0,0, the frame's size, no local colour table, not interlaced.
        out.append(',');
        appendWord(out, 0);
        appendWord(out, 0);
        appendWord(out, frame.width());
        appendWord(out, frame.height());
        out.append('\0');
        out.append(lzwData(frame, depth));
    }
    out.append(';');
    return out;
}

QStringList install(const QString& officeFolder) {
    const QString folderName = QStringLiteral("gif");
    // The folder is looked up with findFileIn; when the result is no folder, a folder named gif is
    // made under the office folder.
    QString folder = AppFolder::findFileIn(officeFolder, folderName);
    if (!QFileInfo(folder).isDir()) {
        folder = QDir(officeFolder).filePath(folderName);
        if (!QDir().mkpath(folder))
            throw std::runtime_error(("cannot make the folder " + folder).toStdString());
    }
    QStringList written;
    // A file counts as present under whatever path findFileIn gives for its name, and only the
    // files absent there are written.
    const auto missing = [&](const QString& name) {
        return !QFileInfo::exists(AppFolder::findFileIn(folder, name));
    };
    for (int number = 1; number <= Count; ++number) {
        const QString name = QStringLiteral("%1.gif").arg(number);
        if (!missing(name))
            continue;
        // Frames 0 and 1 with a delay of 50 hundredths: half a second for each frame.
        writeFile(QDir(folder).filePath(name),
                  animatedGif({face(number, 0), face(number, 1)}, palette(), 50));
        written << folderName + QLatin1Char('/') + name;
    }
    const QString sheetName = QStringLiteral("gif.bmp");
    if (missing(sheetName)) {
        QImage sheet(SheetWidth, SheetHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setPen(QColor(220, 220, 220));
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                // Example: row 1, column 0 is QRect(0, 26, 30, 26) with center (14, 38), so number
                // 10 is drawn at (3, 27).
                const QRect cell(column * 30, rowTop(row), 30, rowTop(row + 1) - rowTop(row));
                // Shrunk by one pixel so that the outline stays inside the cell's 30 pixels.
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
                const int number = column + 1 + Columns * row;
                painter.drawImage(cell.center() - QPoint(FaceSize / 2 - 1, FaceSize / 2 - 1),
                                  face(number, 0).convertToFormat(QImage::Format_RGB32));
            }
        }
        painter.end();
        if (!sheet.save(QDir(folder).filePath(sheetName), "BMP"))
            throw std::runtime_error(("cannot write " + QDir(folder).filePath(sheetName)).toStdString());
        written << folderName + QLatin1Char('/') + sheetName;
    }
    return written;
}

} // namespace officeemoticons

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace ordermgr {

// The font of a chat message, as its prefix "{" + font text + "}" carries it between the copies:
// name, character set, size in points, styles and colour.
struct MessageFont {
    QFont font;
    QColor colour = Qt::black;
};

// "宋体,1,12,[Bold|Italic],[clRed]": name, character set number (always 1, the default set:
// the copies all speak GBK), size in points, the styles Bold, Italic, Underline, Strikeout
// joined by "|", and the colour by its name (clRed) or, when it has none, as "$00BBGGRR".
QString FontToText(const MessageFont& font);

// Reads a font text back field by field into the font; fields that are missing or unreadable
// leave the font's value. Colour names are read without regard to case (clgreen); a number
// ("$0000FF", "0x0000FF" or decimal) is 0x00BBGGRR.
void TextToFont(const QString& text, MessageFont& font);

// The colour of a name or number as TextToFont reads it; invalid when it is neither.
QColor ColourFromText(const QString& text);
// The colour's name when it has one (clRed), else "$00BBGGRR".
QString ColourToText(const QColor& colour);

} // namespace ordermgr

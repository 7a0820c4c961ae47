/*
 * Converts a chat message's font and colour to and from the comma-separated font text carried
 * between copies, and colours to and from their names or numbers. TextToFont splits the text at
 * commas and reads each field through unbracketed and, for the colour, ColourFromText; FontToText
 * builds the same fields and writes the colour through ColourToText. Both colour directions go
 * through the 0x00BBGGRR layout via fromBgr and toBgr, and share the NamedColours table.
 */
#include "ordermgr/messenger/MessageFont.h"

#include <QStringList>
#include <array>

namespace ordermgr {

namespace {

// One entry of the name table; names are compared without regard to case on reading and written
// exactly as stored.
struct NamedColour {
    const char* name;
    quint32 bgr; // 0x00BBGGRR
};

// The named colours of the office's older copies; other colours travel as numbers.
constexpr std::array<NamedColour, 22> NamedColours{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};

// The low byte is red and the third byte blue, so 0x0000FF gives red 255, green 0, blue 0.
QColor fromBgr(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The reverse of fromBgr; alpha is dropped, so every colour comes out fully opaque.
quint32 toBgr(const QColor& colour) {
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

// The text between the brackets of "[...]", or the text itself without them.
QString unbracketed(const QString& field) {
    // Only one leading "[" and one trailing "]" are removed, each on its own, so "[Bold" and
    // "Bold]" both give "Bold".
    QString text = field.trimmed();
    if (text.startsWith(QLatin1Char('[')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(']')))
        text.chop(1);
    return text;
}

} // namespace

// Names are tried first, then numbers; a value that is empty or neither gives an invalid QColor,
// which callers treat as "no colour".
QColor ColourFromText(const QString& text) {
    const QString value = text.trimmed();
    for (const NamedColour& named : NamedColours)
        if (value.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return fromBgr(named.bgr);
    bool ok = false;
    qlonglong number = 0;
    if (value.startsWith(QLatin1Char('$')))
        number = value.mid(1).toLongLong(&ok, 16);
    else if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = value.mid(2).toLongLong(&ok, 16);
    else
        number = value.toLongLong(&ok, 10);
    // Numbers beyond 24 bits name system colours of the old desktop, which have no meaning here.
    if (!ok || number < 0 || number > 0xFFFFFF)
        return {};
    // "$030201", "0x030201" and "197121" all reach this line as 0x030201 and give red 1, green 2,
    // blue 3.
    return fromBgr(quint32(number));
}

// Two pairs of names share a value (clSilver and clLtGray, clGray and clDkGray); the table's first
// match wins, so those colours are always written as clSilver and clGray.
QString ColourToText(const QColor& colour) {
    const quint32 bgr = toBgr(colour);
    for (const NamedColour& named : NamedColours)
        if (named.bgr == bgr)
            return QLatin1String(named.name);
    // Eight hex digits, zero-padded, then uppercased: red 12, green 11, blue 10 gives 0x0A0B0C and
    // so "$000A0B0C".
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QString FontToText(const MessageFont& font) {
    QStringList styles;
    if (font.font.bold())
        styles << QStringLiteral("Bold");
    if (font.font.italic())
        styles << QStringLiteral("Italic");
    if (font.font.underline())
        styles << QStringLiteral("Underline");
    if (font.font.strikeOut())
        styles << QStringLiteral("Strikeout");
    // A font set by pixel size reports a point size of -1; 10 is written then, so the text always
    // holds a positive size.
    const int size = font.font.pointSize() > 0 ? font.font.pointSize() : 10;
    return QStringLiteral("%1,%2,%3,[%4],[%5]")
        .arg(font.font.family())
        .arg(1)
        .arg(size)
        .arg(styles.join(QLatin1Char('|')), ColourToText(font.colour));
}

// The character-set field is read past and never used; a font name that itself holds a comma
// shifts every later field.
void TextToFont(const QString& text, MessageFont& font) {
    // Name, character set and size end at a ","; the style list and the colour are bracketed.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.isEmpty())
        return;
    if (!fields.at(0).trimmed().isEmpty())
        font.font.setFamily(fields.at(0).trimmed());
    // Sizes outside 1 to 200 or not numbers leave the current point size.
    if (fields.size() > 2) {
        bool ok = false;
        const int size = fields.at(2).trimmed().toInt(&ok);
        if (ok && size > 0 && size <= 200)
            font.font.setPointSize(size);
    }
    // When the style field is present all four styles are set from it, so "[]" clears every style;
    // the match is by substring and case-insensitive.
    if (fields.size() > 3) {
        const QString styles = unbracketed(fields.at(3));
        font.font.setBold(styles.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
        font.font.setItalic(styles.contains(QLatin1String("Italic"), Qt::CaseInsensitive));
        font.font.setUnderline(styles.contains(QLatin1String("Underline"), Qt::CaseInsensitive));
        font.font.setStrikeOut(styles.contains(QLatin1String("Strikeout"), Qt::CaseInsensitive));
    }
    // An unreadable or out-of-range colour keeps the font's current colour rather than turning it
    // invalid.
    if (fields.size() > 4) {
        const QColor colour = ColourFromText(unbracketed(fields.at(4)));
        if (colour.isValid())
            font.colour = colour;
    }
}

} // namespace ordermgr

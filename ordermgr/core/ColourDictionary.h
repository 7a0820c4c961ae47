#pragma once

#include <QStringList>

namespace db {
class Statement;
}

namespace ordermgr {

// The colour names of the order documents: plating colours (fuzuxinxi rows bduse), paint
// colours (bqise) and stone colours (bzse), held as one list of three sections, each opened by
// "$" and closed by "#" followed by the section name.
class ColourDictionary {
public:
    bool isEmpty() const { return lines_.isEmpty(); }
    void load(db::Statement& statement);
    void setLines(const QStringList& lines) { lines_ = lines; }
    const QStringList& lines() const { return lines_; }

    // The first entry of the section that holds the piece, padded with blanks to 16 GBK bytes;
    // the piece itself when no entry holds it (an empty piece is held by none).
    QString lookup(const QString& section, const QString& piece) const;

    // A 7-character colour code as " " + plating + " " + paint + stone: characters 1-2 are the
    // plating colour, 3-4 the paint colour and 5-7 the stone colour.
    QString codeToText(const QString& colourCode) const;

private:
    QStringList lines_;
};

} // namespace ordermgr

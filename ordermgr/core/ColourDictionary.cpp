/*
 * Loads the plating, paint and stone colour names from fuzuxinxi into one list of marked sections,
 * and finds names in it. load reads the three row names in turn with one statement. lookup scans
 * one section between its "$" and "#" lines. codeToText splits a colour code and looks up each
 * piece in its own section.
 */
#include "ordermgr/core/ColourDictionary.h"

#include "Gbk.h"
#include "Statement.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

void ColourDictionary::load(db::Statement& statement) {
    const std::pair<const char*, QString> sections[] = {{"bduse", QStringLiteral("电镀色")},
                                                        {"bqise", QStringLiteral("油漆色")},
                                                        {"bzse", QStringLiteral("钻色")}};
    QStringList lines;
    for (const auto& [row, section] : sections) {
        lines.append('$' + section);
        // The statement is closed before each new query so it can be reused for the next row name.
        statement.close();
        statement.setSql("select text from fuzuxinxi where name = :name");
        statement.setParam("name", QString::fromLatin1(row));
        statement.execute();
        while (statement.next())
            lines.append(orders::TrimRight(statement.value(0).toString()));
        lines.append('#' + section);
    }
    statement.close();
    // lines_ is replaced only after all three queries, so a query that throws leaves the list as
    // it was.
    lines_ = lines;
}

QString ColourDictionary::lookup(const QString& section, const QString& piece) const {
    if (piece.isEmpty())
        return piece;
    const qsizetype start = lines_.indexOf('$' + section);
    if (start < 0)
        return piece;
    // The scan stops at the section's closing line, so a piece is never matched in a later
    // section. The first entry that contains the piece wins.
    for (qsizetype i = start + 1; i < lines_.size() && lines_.at(i) != '#' + section; ++i) {
        const QString& entry = lines_.at(i);
        if (entry.contains(piece)) {
            const int bytes = gbk::byteLength(entry);
            // Pads by GBK byte count, not by characters: an entry of 10 GBK bytes gets 6 blanks,
            // and one of 16 or more bytes is returned as it is.
            return bytes >= 16 ? entry : entry + QString(16 - bytes, ' ');
        }
    }
    return piece;
}

QString ColourDictionary::codeToText(const QString& colourCode) const {
    // For "AB12XYZ" the pieces are "AB", "12" and "XYZ". A shorter code gives short or empty
    // pieces, and an empty piece comes back unchanged.
    return ' ' + lookup(QStringLiteral("电镀色"), colourCode.mid(0, 2)) + ' ' +
           lookup(QStringLiteral("油漆色"), colourCode.mid(2, 2)) +
           lookup(QStringLiteral("钻色"), colourCode.mid(4, 3));
}

} // namespace ordermgr

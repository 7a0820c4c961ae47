/*
 * Lays prepared pages out as RTF paragraphs. write first gathers the font families of all text
 * items into one table and sets the paper size from the first page. It then groups each page's
 * text items into lines by their top edge and gives each item its own tab stop at its left edge.
 * Lines are spaced by the gap from the previous line's lowest bottom. rtfText is the single
 * escaping routine, and escape exposes it to other exporters.
 */
#include "RtfExport.h"

#include "ExportFile.h"

#include <QMap>
#include <cmath>

namespace report {
namespace {

// Multiplying a prepared-report length by this factor gives twips, at 1440 twips per inch.
constexpr double TwipsPerUnit = 1440.0 / PreparedReport::UnitsPerInch;

QString rtfText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\line ");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\tab ");
        else if (code < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(code));
    }
    return out;
}

} // namespace

QString RtfExport::escape(const QString& text) {
    return rtfText(text);
}

bool RtfExport::write(const PreparedReport& report, const QString& path, QString* error) {
    QStringList fonts;
    // Fonts come only from text items, in first-seen order; "Arial" keeps the table from being
    // empty when there are none.
    for (const auto& page : report.pages)
        for (const auto& item : page.items)
            if (item.kind == PreparedItem::Kind::Text && !fonts.contains(item.font.family()))
                fonts.append(item.font.family());
    if (fonts.isEmpty())
        fonts.append(QStringLiteral("Arial"));
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\n{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil\\fcharset134 %2;}")
                   .arg(i)
                   .arg(rtfText(QString(fonts.at(i)).remove(QLatin1Char(';'))));
    out += QStringLiteral("}\n");
    // Only the first page's size is written. Margins are zero because item positions are measured
    // from the paper edge.
    if (!report.pages.isEmpty()) {
        const QSizeF size = report.pages.first().size;
        out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
                   .arg(std::lround(size.width() * TwipsPerUnit))
                   .arg(std::lround(size.height() * TwipsPerUnit));
    }
    for (int p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            out += QStringLiteral("\\page\n");
        // Items are bucketed by lround(top / 4), so nearby tops share a line: tops 10 and 11 give
        // 3 and 3 (one line), while top 9 gives 2. QMap keeps the lines in top order.
        QMap<long, QList<const PreparedItem*>> lines;
        for (const auto& item : report.pages.at(p).items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                lines[std::lround(item.rect.top() / 4)].append(&item);
        double lastBottom = 0;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            auto& items = it.value();
            // A stable sort keeps page order among items with equal left edges.
            std::stable_sort(items.begin(), items.end(),
                             [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
            const double top = items.first()->rect.top();
            out += QStringLiteral("\\pard\\plain");
            // The space before a line is the gap from the previous line's bottom to the top of
            // this line's leftmost item. An overlapping line gets no space, and lastBottom starts
            // at 0 on each page.
            if (top > lastBottom)
                out += QStringLiteral("\\sb%1").arg(std::lround((top - lastBottom) * TwipsPerUnit));
            // One tab stop is written per item, in left-edge order, and each item begins with
            // \tab, so the nth item lands on the nth stop.
            for (const PreparedItem* item : items)
                out += QStringLiteral("\\tx%1").arg(std::lround(item->rect.left() * TwipsPerUnit));
            out += QLatin1Char(' ');
            for (const PreparedItem* item : items) {
                out += QStringLiteral("\\tab{\\f%1\\fs%2%3%4 %5}")
                           .arg(fonts.indexOf(item->font.family()))
                           .arg(std::lround(item->font.pointSizeF() * 2))
                           .arg(item->font.bold() ? QStringLiteral("\\b") : QString())
                           .arg(item->font.italic() ? QStringLiteral("\\i") : QString())
                           .arg(rtfText(item->text));
            }
            out += QStringLiteral("\\par\n");
            // The lowest bottom among the line's items is the reference for spacing the next line.
            double bottom = 0;
            for (const PreparedItem* item : items)
                bottom = std::max(bottom, item->rect.bottom());
            lastBottom = bottom;
        }
    }
    out += QStringLiteral("}\n");
    return ExportFile::write(path, out.toLatin1(), error);
}

} // namespace report

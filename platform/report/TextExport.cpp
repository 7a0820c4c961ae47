/*
 * Converts prepared pages into GBK text lines. Each non-empty text item is snapped to a character
 * cell, and its lines are placed on consecutive rows. Rows are then joined, with blank lines
 * filling the gaps between them. Items are sorted row by row and left to right before placement,
 * because put can only append to a row.
 */
#include "TextExport.h"

#include "ExportFile.h"
#include "Gbk.h"

#include <QMap>
#include <cmath>

namespace report {
namespace {

constexpr double CellWidth = PreparedReport::UnitsPerInch / 12;
constexpr double CellHeight = PreparedReport::UnitsPerInch / 6;

int displayWidth(const QString& text) {
    return gbk::byteLength(text);
}

// Appends text at the given column of a row. A shorter row is padded with spaces, so a width of 2
// at column 5 adds three. When an earlier text already runs past the column, one space separates
// the two and the new text moves right.
void put(QMap<int, QString>& rows, int row, int column, const QString& text) {
    QString& line = rows[row];
    // Columns count GBK bytes, so a Chinese character takes two.
    int width = displayWidth(line);
    if (width < column)
        line += QString(column - width, QLatin1Char(' '));
    else if (width > column && column > 0)
        line += QLatin1Char(' ');
    line += text;
}

} // namespace

bool TextExport::write(const PreparedReport& report, const QString& path, QString* error) {
    QString out;
    for (int p = 0; p < report.pages.size(); ++p) {
        QMap<int, QString> rows;
        QList<const PreparedItem*> texts;
        for (const auto& item : report.pages.at(p).items)
            if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty())
                texts.append(&item);
        // Items whose tops round to the same row are ordered by their left edge, and all others by
        // their top. The stable sort keeps page order for full ties.
        std::stable_sort(texts.begin(), texts.end(), [](auto* a, auto* b) {
            return std::lround(a->rect.top() / CellHeight) != std::lround(b->rect.top() / CellHeight)
                       ? a->rect.top() < b->rect.top()
                       : a->rect.left() < b->rect.left();
        });
        for (const PreparedItem* item : texts) {
            const int firstRow = int(std::lround(item->rect.top() / CellHeight));
            const int firstColumn = int(std::lround(item->rect.left() / CellWidth));
            // Every item is at least one cell wide, so even very narrow items have a span to align
            // against.
            const int span = std::max(1, int(std::lround(item->rect.width() / CellWidth)));
            const QStringList lines = QString(item->text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                QString line = lines.at(i);
                int column = firstColumn;
                const int width = displayWidth(line);
                // Alignment applies only when the line is narrower than the span. With a span of
                // 10 and a width of 4, right alignment shifts the text by 6 and centring shifts it
                // by 3.
                if (width < span) {
                    if (item->alignment & Qt::AlignRight)
                        column += span - width;
                    else if (item->alignment & Qt::AlignHCenter)
                        column += (span - width) / 2;
                }
                put(rows, firstRow + i, column, line);
            }
        }
        if (p > 0)
            out += QLatin1Char('\f');
        // Output starts at the first used row, so empty rows above the first text are not written.
        // Gaps between used rows become blank lines.
        int next = rows.isEmpty() ? 0 : rows.firstKey();
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
            while (next < it.key()) {
                out += QLatin1Char('\n');
                ++next;
            }
            out += it.value() + QLatin1Char('\n');
            ++next;
        }
    }
    return ExportFile::write(path, gbk::encode(out), error);
}

} // namespace report

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "CellSheet.h"

namespace grid {

// The order editor grid's own file of cells: every text of every cell (line breaks and Chinese
// kept) and the merged areas; pictures are not kept. Layout, all numbers unsigned big-endian:
//
//   8 bytes "GRIDCELL", u16 version (1), u16 0,
//   u32 columns, u32 rows, u32 merges,
//   merges × (u32 left, u32 top, u32 right, u32 bottom),
//   columns × rows × (u32 byte count, UTF-8 text), row by row,
//   u32 CRC-32 of every byte before it.
//
// Reading checks every count against the bytes left before it allocates, so a damaged, cut or
// foreign file is refused whole and never half read.
class CellFile {
public:
    static constexpr qsizetype MaxFileBytes = 64 * 1024 * 1024;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxRows = 200000;
    static constexpr qint64 MaxCells = 4000000;

    static QByteArray write(const CellSheet& sheet);
    // nullopt, with the reason in error, for anything that is not a whole cell file.
    static std::optional<CellSheet> read(const QByteArray& bytes, QString* error = nullptr);
};

} // namespace grid

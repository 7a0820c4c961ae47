#include "CellFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Arbitrary bytes as the order editor's cell file. A file that reads must come back the same
// after it is written again; a refused file is an answer, not a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto sheet = grid::CellFile::read(bytes, &error);
    if (!sheet)
        return 0;
    if (sheet->cells.size() != std::size_t(sheet->columns) * std::size_t(sheet->rows))
        std::abort(); // a sheet read must be whole
    for (const grid::GridRect& merge : sheet->merges)
        if (merge.left < 0 || merge.top < 0 || merge.right >= sheet->columns || merge.bottom >= sheet->rows)
            std::abort(); // and its merges inside it
    const auto again = grid::CellFile::read(grid::CellFile::write(*sheet), &error);
    if (!again || !(*again == *sheet))
        std::abort();
    return 0;
}

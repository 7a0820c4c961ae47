/*
 * Asks for a target file and format, then writes the grid's shown table through grid::gridexport.
 * Failures to write are logged and shown in a box here.
 */
#include "ordermgr/common/ExportGridToFile.h"

#include "Boxes.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "GridExport.h"

namespace ordermgr {

bool ExportGridToFile(const grid::DataGrid& grid, QWidget* parent, QString* written) {
    if (!grid.dataset() || !grid.dataset()->isOpen())
        return false;
    // Passed by pointer, so the dialog hands back the chosen filter; that filter decides the
    // format and the extension.
    int filterIndex = 1;
    const QString chosen = ui::saveFileName(QStringLiteral("导出数据"), grid::gridexport::dialogFilter(), {},
                                            &filterIndex, parent);
    if (chosen.isEmpty())
        return false;
    const grid::gridexport::Format format = grid::gridexport::formatOfFilter(filterIndex);
    const QString path = grid::gridexport::fileName(chosen, format);
    QString error;
    if (!grid::gridexport::write(grid.shownTable(), format, path, &error)) {
        qWarning("grid export to %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        ui::error(QStringLiteral("无法保存文件：") + path, {}, parent);
    } else if (written) {
        *written = path;
    }
    // Reached also after a failed write, which has already been reported.
    return true;
}

} // namespace ordermgr

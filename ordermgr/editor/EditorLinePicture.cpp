/*
 * Opens the picture viewer for the double-clicked line. It hands over the picture the line shows,
 * the cached file of the line's product code, and accessors into the grid and the line count.
 */
#include "ordermgr/editor/EditorLinePicture.h"

#include <QImage>

#include "OrderLinesGrid.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/picview/PictureViewer.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

void openLinePicture(OrderEditorWindow& editor, grid::OrderLinesGrid& linesGrid, OrderDataModule& data,
                     int row) {
    grid::OrderLinesGrid* grid = &linesGrid;
    const EditorColumns columns = editor.sheet().columns();
    const int line = OrderEditorSheet::CurrentEditorLine(row);
    const int first = OrderEditorSheet::firstRowOfLine(line);
    const QImage picture = grid->picture(columns.picture(), first);
    // A line whose picture column holds no image opens nothing.
    if (picture.isNull() || picture.width() <= 0)
        return;
    const PictureFolders folders = PictureFolders::find();
    // The default picture stands in for every code without one of its own: no line writes on it.
    auto ownPicture = [&data, folders](const QString& code) {
        // Any code whose file is the default picture gets the empty name.
        const QString file = GetPictureFile(data, code, false, folders);
        return file == folders.defaultPicture ? QString() : file;
    };
    EditorLines lines;
    lines.editor = &editor;
    lines.cell = [grid](int column, int cellRow) { return grid->cell(column, cellRow); };
    // The count is read each time the viewer calls, so lines added later are seen.
    lines.lineCount = [&editor] { return editor.sheet().lineCount(); };
    lines.columns = columns;
    lines.pictureFile = ownPicture;
    PictureViewer::showPicture(&editor, picture, ownPicture(grid->cell(columns.code(), first)), line, lines,
                               true);
}

} // namespace ordermgr

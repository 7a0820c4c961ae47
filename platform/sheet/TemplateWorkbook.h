#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace sheet {

// A workbook filled from a template: open() copies the template (.xltx or .xlsx) to the target
// file (.xlsx, a workbook of its own as a spreadsheet program makes one from a template) and reads
// its active sheet. Cell texts are read and written, pictures placed at a cell, and save() writes
// the target. Rows and columns count from 1, as a spreadsheet shows them; pixels are screen pixels
// at 96 per inch.
class TemplateWorkbook {
public:
    TemplateWorkbook();
    ~TemplateWorkbook();
    TemplateWorkbook(const TemplateWorkbook&) = delete;
    TemplateWorkbook& operator=(const TemplateWorkbook&) = delete;

    // False with error() when the template cannot be read or the target not written.
    bool open(const QString& templatePath, const QString& targetPath);
    const QString& error() const;
    const QString& targetPath() const;

    // The text a cell shows: its string, or its value as stored; empty for an empty cell.
    QString cellText(int row, int column) const;
    // Replaces the cell's content with the text (a line break "\n" stays in the text); the cell
    // keeps its format. An empty text empties the cell.
    void setCellText(int row, int column, const QString& text);

    // The width of a column in pixels.
    int columnWidth(int column) const;
    // The same in characters of the default font's digit width, as a spreadsheet program shows it
    // (the cell's margins not counted), and in points.
    double columnCharacters(int column) const;
    double columnPoints(int column) const;

    // The formula of a cell, without its "="; empty when the cell holds none.
    QString cellFormula(int row, int column) const;

    // Inserts count empty rows before the row at, as a spreadsheet program does: the rows from at
    // on, their cells, merged ranges and the pictures anchored there move down, and references to
    // them in formulas follow.
    void insertRows(int at, int count);

    // The pictures of the sheet's drawing: the cell of the top left corner and the size in pixels.
    struct Picture {
        int row = 0;
        int column = 0;
        int width = 0;
        int height = 0;
    };
    QList<Picture> pictures() const;

    // Places the picture (JPEG or PNG bytes) with its top left corner on the cell's, scaled to the
    // width with its proportions kept. False when the bytes are no picture.
    bool placePicture(int row, int column, const QByteArray& picture, int width);

    // Writes the target; false with error() when it could not.
    bool save();

    // "A", "B", .. "Z", "AA" ...
    static QString columnName(int column);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Opens the workbook with the desktop's spreadsheet program; false when there is none to open it.
bool openInSpreadsheetProgram(const QString& path);
// What the user is told when a workbook was written but nothing on the workstation opens it.
QString workbookKeptText(const QString& path);

} // namespace sheet

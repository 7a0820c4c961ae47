#pragma once

#include <QString>
#include <Qt>
#include <memory>

namespace sheet {

// A cell's font and layout for the writes of WorkbookWriter that take one: family and size in points
// (empty, 0: the workbook's default), bold, italic, wrapped text, and the horizontal alignment.
struct CellFont {
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool wrapped = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A new workbook written from nothing (libxlsxwriter): worksheets of texts and numbers, column
// widths, text wrapped where asked. The file is written beside the target and moved into place by
// close(), so a failed write leaves no half file and keeps an old one. Rows and columns count
// from 1, as a spreadsheet shows them.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // False when the workbook could not be started (close() then gives the error).
    bool isOpen() const;

    // A new worksheet, written to from now on (the first is added on the first write).
    void addWorksheet(const QString& name = {});
    // Width in characters of the default font.
    void setColumnWidth(int column, double characters);

    enum class TextStyle { Plain, Wrapped, Bold };
    void writeText(int row, int column, const QString& text, TextStyle style = TextStyle::Plain);
    // A number shown with the format ("0.00"; empty: general).
    void writeNumber(int row, int column, double value, const QString& numberFormat = {});
    // A text as a spreadsheet should hold it: a plain number (plainNumber) as a number shown with
    // as many decimals as the text has, anything else as text.
    void writeShown(int row, int column, const QString& text, TextStyle style = TextStyle::Plain);

    void writeText(int row, int column, const QString& text, const CellFont& font);
    void writeNumber(int row, int column, double value, const QString& numberFormat, const CellFont& font);
    // One cell over the range firstRow..lastRow, firstColumn..lastColumn holding the text.
    void mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                    const CellFont& font = {});
    // The height of a row in points.
    void setRowHeight(int row, double points);
    // Rows printed again at the top of every page.
    void repeatTitleRows(int firstRow, int lastRow);
    // The printed page's header and footer, in the spreadsheet's header codes ("&C&P/&N": page of
    // pages, centred); at most 255 characters each, a longer one is not set.
    void setHeaderFooter(const QString& header, const QString& footer);

    // Writes the file; false with error when it could not.
    bool close(QString* error = nullptr);

    // Whether a shown text is a plain number a spreadsheet may hold as one: an optional "-",
    // digits, an optional "." with digits, 15 characters at most, and no leading zero before
    // other digits (codes such as "0012" stay text).
    static bool plainNumber(const QString& text, double* value, int* decimals = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace sheet

#pragma once

#include <QString>
#include <memory>

namespace sheet {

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

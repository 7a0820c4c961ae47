/*
 * Tests exporting what a grid shows into text, CSV, HTML, RTF and Excel workbook files, reading
 * each file back with a small parser and comparing cell by cell. The fixture inserts three
 * suppliers whose names hold commas, quotes, angle brackets, an ampersand, braces and a backslash.
 * It lays out the grid with the company first, the amount masked to two decimals and the remark
 * hidden. shownTable takes the visible columns in order with their shown texts, and gridexport
 * writes them in a chosen format. Further tests cover row selections, extensions chosen by the
 * save dialog's filter, cancelled and failed exports, a string grid's table and which texts a
 * workbook stores as numbers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DataGrid.h"
#include "Dataset.h"
#include "Gbk.h"
#include "GridExport.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "WorkbookWriter.h"

namespace {

using grid::gridexport::Format;
using Rows = QList<QStringList>;

// Gives an empty array for a file that cannot be opened, so the comparison fails on the row count.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text exports are GBK lines ended by CR LF with cells split by tabs; empty lines are skipped.
Rows parseText(const QByteArray& bytes) {
    Rows rows;
    for (const QString& line : gbk::decode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

// Reads GBK CSV: a quoted field may hold commas and line breaks, CR is ignored, and a row is kept
// only when its line feed is read.
Rows parseCsv(const QByteArray& bytes) {
    const QString text = gbk::decode(bytes);
    Rows rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one quote character, so "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"')
                cell += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.append(cell), cell.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            row.append(cell), cell.clear();
            rows.append(row), row.clear();
        } else {
            cell += c;
        }
    }
    return rows;
}

// The texts of the table's cells, row by row, tags dropped and entities read.
Rows parseHtml(const QByteArray& bytes) {
    // HTML exports are read as UTF-8.
    const QString html = QString::fromUtf8(bytes);
    Rows rows;
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // Matches th or td cells with any attributes; without the dot-all option, a cell's text must
    // lie on one line.
    static const QRegularExpression cellPattern(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"));
    for (const auto& rowMatch : rowPattern.globalMatch(html)) {
        QStringList row;
        for (const auto& cellMatch : cellPattern.globalMatch(rowMatch.captured(1))) {
            QString text = cellMatch.captured(1);
            text.replace("&nbsp;", "").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
            // &amp; is replaced last, so an escaped "&amp;lt;" reads as "&lt;" and not as "<".
            text.replace("&#39;", "'").replace("&amp;", "&");
            row.append(text);
        }
        rows.append(row);
    }
    return rows;
}

// The texts of an RTF table: \cell ends a cell, \row a row, \uN? is a character.
Rows parseRtf(const QByteArray& bytes) {
    const QString rtf = QString::fromLatin1(bytes);
    Rows rows;
    QStringList row;
    QString cell;
    bool inCell = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf.at(i);
        if (c == '\\') {
            const QChar next = rtf.at(i + 1);
            // An escaped backslash or brace is a literal character of the cell.
            if (next == '\\' || next == '{' || next == '}') {
                cell += next, ++i;
                continue;
            }
            // A control word is a run of letters followed by an optional signed number.
            qsizetype end = i + 1;
            while (end < rtf.size() && rtf.at(end).isLetter())
                ++end;
            const QString word = rtf.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            while (numberEnd < rtf.size() && (rtf.at(numberEnd).isDigit() || rtf.at(numberEnd) == '-'))
                ++numberEnd;
            const int number = rtf.mid(end, numberEnd - end).toInt();
            i = numberEnd;
            // A space after the control word belongs to it and is consumed; any other character is
            // left for the next turn of the loop.
            if (i < rtf.size() && rtf.at(i) != ' ')
                --i; // the delimiter is part of what follows
            if (word == "u") {
                cell += QChar(ushort(qint16(number)));
                ++i; // the "?" stand-in
            } else if (word == "intbl") {
                // Only text after \intbl and before \cell is kept as cell text.
                inCell = true;
            } else if (word == "cell") {
                row.append(cell), cell.clear(), inCell = false;
            } else if (word == "row") {
                rows.append(row), row.clear();
            } else if (word == "line") {
                cell += '\n';
            }
        } else if (c == '{' || c == '}' || c == '\n') {
        } else if (inCell) {
            cell += c;
        }
    }
    return rows;
}

// Reads the workbook through a copy at the given path, one-based, taking three columns per row
// until a row's first cell is empty.
Rows parseWorkbook(const QString& path, const QString& copy) {
    sheet::TemplateWorkbook workbook;
    Rows rows;
    if (!workbook.open(path, copy)) {
        ADD_FAILURE() << workbook.error().toStdString();
        return rows;
    }
    for (int row = 1; !workbook.cellText(row, 1).isEmpty(); ++row) {
        QStringList cells;
        for (int column = 1; column <= 3; ++column)
            cells.append(workbook.cellText(row, column));
        rows.append(cells);
    }
    return rows;
}

// Numbers in a workbook are values: "1.50" is stored as 1.5 and shown with two decimals.
bool sameShown(const QString& shown, const QString& stored) {
    double value = 0;
    if (shown == stored)
        return true;
    // A shown "1.50" matches a stored "1.5" because plainNumber reads the shown text as 1.5.
    return sheet::WorkbookWriter::plainNumber(shown, &value) && stored.toDouble() == value;
}

class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment.open(office.mainParams());
        struct Supplier {
            const char* code;
            const char* company;
            double unpaid;
            const char* remark;
        };
        // Code 007 sorts before G1, so the exported rows come as 007, G1, G2.
        for (const Supplier& supplier : {Supplier{"G1", "甲, \"一号\" <b>&", 1.5, "x"},
                                         Supplier{"G2", "乙", 2, "y"},
                                         Supplier{"007", "{丙}\\下", 1234.567, "z"}}) {
            db::Statement statement(transaction, "insert into gysbiao(gysbn,gysgsm,wfk,beiz) values(?,?,?,?)");
            statement.setParam(0, QString::fromUtf8(supplier.code));
            statement.setParam(1, QString::fromUtf8(supplier.company));
            statement.setParam(2, supplier.unpaid);
            statement.setParam(3, QString::fromUtf8(supplier.remark));
            statement.execute();
        }
        suppliers.setSql("select gysbn,gysgsm,wfk,beiz from gysbiao order by gysbn");
        // What the page shows: the remark hidden, the company moved first, the amount masked.
        grid.addColumn("gysbn", "编号");
        grid.addColumn("gysgsm", "公司");
        grid.addColumn("wfk", "未付款")->setDisplayFormat("#0.00");
        grid.addColumn("beiz", "备注")->setVisible(false);
        // Moves the company column first, so exports must follow the grid's present order rather
        // than the order the columns were added in.
        grid.columnByTitle("公司")->setIndex(0);
        grid.setDataset(&suppliers);
        suppliers.open();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Excel leaves the switch and is read from a workbook copied to readback.xlsx in the temporary
    // folder.
    Rows readBack(Format format, const QString& file) {
        switch (format) {
        case Format::Text:
            return parseText(readAll(file));
        case Format::Csv:
            return parseCsv(readAll(file));
        case Format::Html:
            return parseHtml(readAll(file));
        case Format::Rtf:
            return parseRtf(readAll(file));
        case Format::Excel:
            break;
        }
        return parseWorkbook(file, path("readback.xlsx"));
    }

    void expectShown(Format format, const QString& file, const Rows& expected) {
        const Rows rows = readBack(format, file);
        // Row and cell counts are asserted first so the indexes below stay in range.
        ASSERT_EQ(rows.size(), expected.size()) << file.toStdString();
        for (int r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows.at(r).size(), expected.at(r).size()) << file.toStdString() << " row " << r;
            for (int c = 0; c < rows.at(r).size(); ++c)
                EXPECT_TRUE(sameShown(expected.at(r).at(c), rows.at(r).at(c)))
                    << file.toStdString() << " row " << r << " column " << c << ": "
                    << rows.at(r).at(c).toStdString() << " instead of " << expected.at(r).at(c).toStdString();
        }
    }

    TestOffice office;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    db::Dataset suppliers{transaction};
    grid::DataGrid grid;
    QTemporaryDir dir;

    const QStringList titles{"公司", "编号", "未付款"};
    // The mask shows 1234.567 as 1234.57.
    const QStringList row007{"{丙}\\下", "007", "1234.57"};
    const QStringList rowG1{"甲, \"一号\" <b>&", "G1", "1.50"};
    const QStringList rowG2{"乙", "G2", "2.00"};
};

// One file name per format, each with that format's extension.
const struct {
    Format format;
    const char* name;
} formats[] = {{Format::Text, "t.txt"},
               {Format::Csv, "t.csv"},
               {Format::Html, "t.htm"},
               {Format::Rtf, "t.rtf"},
               {Format::Excel, "t.xlsx"}};

TEST_F(GridExportTest, EachFormatHoldsTheShownTextsOfTheVisibleColumnsInOrder) {
    const grid::ShownTable table = grid.shownTable();
    EXPECT_EQ(table.titles, titles);
    for (const auto& entry : formats) {
        SCOPED_TRACE(entry.name);
        QString error;
        ASSERT_TRUE(grid::gridexport::write(table, entry.format, path(entry.name), &error)) << error.toStdString();
        expectShown(entry.format, path(entry.name), {titles, row007, rowG1, rowG2});
    }
    const QByteArray html = readAll(path("t.htm"));
    // The company's <b>& must be written as entities in the HTML.
    EXPECT_FALSE(html.contains("<b>&")) << "texts are escaped";
    EXPECT_TRUE(html.contains("&lt;b&gt;&amp;"));
}

TEST_F(GridExportTest, ASelectionOfRowsIsExportedAlone) {
    grid.setMultiRowSelect(true);
    // Selecting only the current row is not a selection, so all three rows are still exported.
    grid.selectRow(0);
    EXPECT_FALSE(grid.hasSelection()) << "the current row alone is no selection";
    EXPECT_EQ(grid.shownTable().rows.size(), 3);
    // Adding row 2 to the selection leaves rows 007 and G2.
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(grid.hasSelection());
    const grid::ShownTable table = grid.shownTable();
    for (const auto& entry : formats) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(grid::gridexport::write(table, entry.format, path(entry.name)));
        expectShown(entry.format, path(entry.name), {titles, row007, rowG2});
    }
}

TEST_F(GridExportTest, TheDialogsFilterGivesANameWithoutDotItsExtensionAndTheFileIsOpened) {
    // Filter positions 1 to 5 mean Excel, text, CSV, HTML and RTF; a chosen name that already has
    // an extension keeps it.
    const struct {
        int filterIndex;
        QString chosen;
        QString written;
        Format format;
    } cases[] = {
        {1, "清单", "清单.xlsx", Format::Excel},     {2, "清单", "清单.txt", Format::Text},
        {3, "清单", "清单.csv", Format::Csv},        {4, "清单", "清单.htm", Format::Html},
        {5, "清单", "清单.rtf", Format::Rtf},        {3, "清单.dat", "清单.dat", Format::Csv},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.written.toStdString());
        // A fresh responder and recorder per case keep answers and opened documents from mixing.
        ui::Responder responder;
        ui::Recorder recorder;
        // Answers the export dialog with the chosen path and filter position.
        responder.onFile("导出数据", path(entry.chosen), entry.filterIndex);
        ASSERT_TRUE(grid::gridexport::exportWithDialog(grid.shownTable()));
        expectShown(entry.format, path(entry.written), {titles, row007, rowG1, rowG2});
        // A successful export opens exactly the written file.
        ASSERT_EQ(recorder.documents().size(), 1);
        EXPECT_EQ(recorder.documents().first().toLocalFile(), path(entry.written));
        EXPECT_TRUE(responder.unexpected().isEmpty());
    }
    // Only the last path part is checked for an extension.
    EXPECT_EQ(grid::gridexport::fileName("/tmp/a.b/清单", Format::Csv), "/tmp/a.b/清单.csv")
        << "a dot in a folder's name is no extension";
}

TEST_F(GridExportTest, ACancelledOrFailedExportOpensNothingAndKeepsTheOldFile) {
    ui::Responder responder;
    ui::Recorder recorder;
    // An empty answer cancels the dialog; once makes the answer apply to one dialog only.
    responder.onFile("导出数据", "").once();
    EXPECT_FALSE(grid::gridexport::exportWithDialog(grid.shownTable()));

    // The folder does not exist, so the save fails and a message is answered with Ok.
    responder.onFile("导出数据", path("missing/清单"), 3).once().onMessage("无法保存文件", ui::Button::Ok);
    EXPECT_FALSE(grid::gridexport::exportWithDialog(grid.shownTable()));
    // The message names the file with the filter's extension added.
    EXPECT_TRUE(responder.wasShown("missing/清单.csv"));
    EXPECT_TRUE(recorder.documents().isEmpty());

    // A target that cannot be replaced (a folder of that name) stays as it was, and no
    // half-written file is left beside it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("kept.xlsx/inside"));
    EXPECT_FALSE(grid::gridexport::write(grid.shownTable(), Format::Excel, path("kept.xlsx")));
    EXPECT_FALSE(grid::gridexport::write(grid.shownTable(), Format::Csv, path("kept.xlsx")));
    EXPECT_TRUE(QDir(path("kept.xlsx/inside")).exists());
    // No file is left in the folder, not even a temporary one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(StringGridExport, TheTitleRowAndTheRowsOfAMultiCellSelection) {
    grid::StringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(5);
    // The single fixed row supplies the titles and is not exported as data.
    grid.setFixedRows(1);
    for (int column = 0; column < 3; ++column) {
        grid.setCell(column, 0, QString("T%1").arg(column));
        for (int row = 1; row < 5; ++row)
            grid.setCell(column, row, QString("%1,%2").arg(column).arg(row));
    }
    // A hidden column is left out of both the titles and the rows.
    grid.setColumnHidden(1, true);
    grid::ShownTable table = grid.shownTable();
    EXPECT_EQ(table.titles, QStringList({"T0", "T2"}));
    ASSERT_EQ(table.rows.size(), 4);
    EXPECT_EQ(table.rows.at(3), QStringList({"0,4", "2,4"}));

    // One current cell is not a selection, so all four data rows remain.
    grid.selectCell(0, 2);
    EXPECT_EQ(grid.shownTable().rows.size(), 4) << "one current cell is no selection";
    // A range covering rows 2 and 3 gives just those two rows.
    grid.selectRange({0, 2, 2, 3});
    table = grid.shownTable();
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows.at(0), QStringList({"0,2", "2,2"}));
}

TEST(WorkbookWriterNumbers, OnlyPlainNumbersBecomeNumbers) {
    const struct {
        const char* text;
        bool number;
        int decimals;
    } cases[] = {{"12", true, 0},     {"-1.50", true, 2}, {"0.5", true, 1},  {"0", true, 0},
                 {"007", false, 0},   {"1e5", false, 0},  {" 12", false, 0}, {"12.", false, 0},
                 {".5", false, 0},    {"1,234", false, 0}, {"1234567890123456", false, 0}, {"", false, 0},
                 {"１２", false, 0}};
    // decimals counts digits after the point: -1.50 gives 2. Leading zeros, exponents, spaces, a
    // bare point, thousands commas, sixteen digits, an empty string and full-width digits all stay
    // text.
    for (const auto& entry : cases) {
        double value = 0;
        int decimals = -1;
        EXPECT_EQ(sheet::WorkbookWriter::plainNumber(QString::fromUtf8(entry.text), &value, &decimals), entry.number)
            << entry.text;
        if (entry.number)
            EXPECT_EQ(decimals, entry.decimals) << entry.text;
    }
}

} // namespace

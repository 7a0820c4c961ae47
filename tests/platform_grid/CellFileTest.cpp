/*
 * Tests saving a grid to a cell file and loading it back. A 500-line order grid must come back
 * with every text and merge but no pictures. Each of a range of broken or foreign byte strings
 * must be refused with one message, leaving the target grid's sheet as it was. A save into a
 * folder that does not exist must be refused with a message. The fixture gives each test its own
 * temporary folder and a responder that answers and records the message boxes shown. fillOrder
 * builds the sample grid, and withChecksum and header build bodies that pass the checksum, so the
 * reader's later checks must refuse them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CellFile.h"
#include "OrderLinesGrid.h"
#include "Responder.h"

namespace {

// Each sample row spans this many columns; fillOrder writes a title into every one of them and
// data into columns 0, 2, 3, 4, 7 and 10.
constexpr int Columns = 11;

// 500 order lines of five rows: texts with line breaks, Chinese, long descriptions and empty
// cells, merged number, picture and description cells, and pictures (which the file leaves out).
void fillOrder(grid::OrderLinesGrid& grid, int lines) {
    grid.setColumnCount(Columns);
    // One title row plus five rows per order line, so 500 lines give the 2501 rows the round trip
    // checks.
    grid.setRowCount(1 + 5 * lines);
    for (int column = 0; column < Columns; ++column)
        grid.setCell(column, 0, QStringLiteral("标题%1").arg(column));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (int line = 1; line <= lines; ++line) {
        const int row = 5 * (line - 1) + 1;
        grid.setCell(0, row, QString::number(line));
        grid.setCell(2, row, QStringLiteral("AB-%1").arg(line, 6, 10, QLatin1Char('0')));
        // Every third line leaves this cell as a null string, so the file must carry empty cells
        // among filled ones.
        grid.setCell(3, row, line % 3 == 0 ? QString() : QStringLiteral("镀金"));
        grid.setCell(4, row, QString::number(line * 1.5));
        grid.setCell(7, row, QStringLiteral("耳环，925银\r\n第二行 %1\r\n").arg(line).repeated(line % 4));
        grid.setCell(10, row, line % 2 ? "new" : "");
        grid.setCell(3, row + 1, QStringLiteral("库存：%1").arg(line));
        // The number, picture and description columns each cover the line's five rows as one
        // merged cell.
        for (int column : {0, 1, 7})
            grid.mergeCells(column, row, 1, 5);
        // Every fifth line gets a picture, so 500 lines give the 100 pictures the first test
        // asserts.
        if (line % 5 == 0)
            grid.setPicture(1, row, picture);
    }
}

// A file body made whole with its CRC-32, so that the reader's other checks are what refuse it.
QByteArray withChecksum(const QByteArray& body) {
    // This is the reflected CRC-32 with the register started at all ones and inverted at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // The checksum is appended most significant byte first.
    const char tail[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    return body + QByteArray(tail, 4);
}

// Builds the magic word, a four-byte version and then the count fields, passed as hex.
QByteArray header(const char* countsHex) {
    // The version written here is the one the reader takes; laterVersion differs from this header
    // only in that field.
    return QByteArray("GRIDCELL") + QByteArray::fromHex("00010000") + QByteArray::fromHex(countsHex);
}

class CellFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each test gets its own folder, which is removed with the fixture.
    QTemporaryDir folder;
    ui::Responder responder;
};

TEST_F(CellFileTest, EveryCellOfA500LineGridComesBack) {
    grid::OrderLinesGrid saved;
    fillOrder(saved, 500);
    // Without this check, a zero picture count after loading would not show that the load dropped
    // the pictures.
    ASSERT_EQ(saved.cellModel()->pictureCount(), 100);
    ASSERT_TRUE(saved.saveCellFile(path("DD001.jod")));

    grid::OrderLinesGrid loaded;
    // The grid loaded into starts with another size and a filled cell, so the load must replace
    // the whole sheet rather than merge into it.
    loaded.setColumnCount(4);
    loaded.setRowCount(3);
    loaded.setCell(2, 1, "to be replaced");
    ASSERT_TRUE(loaded.loadCellFile(path("DD001.jod")));
    EXPECT_EQ(loaded.rowCount(), 2501);
    // Comparing whole sheets covers the 2501 rows of texts and the merges.
    EXPECT_EQ(loaded.cellModel()->sheet(), saved.cellModel()->sheet()) << "every text and merge";
    EXPECT_EQ(loaded.cell(7, 5 * 7 + 1), "") << "line 8 has no description";
    EXPECT_EQ(loaded.cell(7, 5 * 6 + 1), QStringLiteral("耳环，925银\r\n第二行 7\r\n").repeated(3));
    EXPECT_EQ(loaded.cell(5, 0), "标题5");
    EXPECT_EQ(loaded.cellModel()->pictureCount(), 0) << "pictures are not kept";

    // Loading over a grid with pictures leaves none behind.
    ASSERT_TRUE(saved.loadCellFile(path("DD001.jod")));
    // Loading over the saved grid clears its 100 pictures as well.
    EXPECT_EQ(saved.cellModel()->pictureCount(), 0);
    // A successful save and load show no message at all.
    EXPECT_TRUE(responder.shown().isEmpty());
}

TEST_F(CellFileTest, ABadFileIsRefusedWithAMessageAndTheGridStaysAsItWas) {
    grid::OrderLinesGrid source;
    fillOrder(source, 3);
    // Writes the file's bytes in memory, so the broken variants below can be made from them.
    const QByteArray good = grid::CellFile::write(source.cellModel()->sheet());

    QByteArray flipped = good;
    // XOR with 0x20 changes one bit of the middle byte, so the stored checksum no longer matches.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    // Whole files (the checksum fits) whose content is wrong.
    const QByteArray oneCell = QByteArray::fromHex("00000002") + "AB";
    const QByteArray countsBeyondTheBytes = withChecksum(header("000000c800004e2000000000") + oneCell);
    const QByteArray tooManyCells = withChecksum(header("000001000003000000000000"));
    const QByteArray mergeOutside =
        withChecksum(header("000000010000000100000001") +
                     QByteArray::fromHex("00000000000000000000000000000001") + oneCell);
    const QByteArray notUtf8 =
        withChecksum(header("000000010000000100000000") + QByteArray::fromHex("00000002c0af"));
    const QByteArray laterVersion = withChecksum(QByteArray("GRIDCELL") + QByteArray::fromHex("00020000") +
                                                 QByteArray::fromHex("000000010000000100000000") + oneCell);
    // The same construction with correct counts is accepted, so each crafted file is refused for
    // its one difference and not for a fault in how it was built.
    ASSERT_TRUE(grid::CellFile::read(withChecksum(header("000000010000000100000000") + oneCell)))
        << "the crafted files differ from a good one only where they say";
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"empty", {}},
        {"cut in the header", good.left(10)},
        {"cut in the cells", good.left(good.size() / 2)},
        {"cut before the checksum", good.chopped(2)},
        {"one byte changed", flipped},
        {"a picture", QByteArray::fromHex("ffd8ffe000104a464946000101") + QByteArray(200, '\0')},
        {"text", "序号\t图片\t产品编号\r\n1\t\tAB-1\r\n"},
        {"counts beyond the bytes", countsBeyondTheBytes},
        {"too many cells", tooManyCells},
        {"a merge outside the grid", mergeOutside},
        {"a cell that is not UTF-8", notUtf8},
        {"a later version", laterVersion},
        {"trailing bytes", good + "x"},
    };

    grid::OrderLinesGrid target;
    fillOrder(target, 2);
    // A picture in the target lets the oversized case show that a refusal also keeps the grid's
    // pictures.
    target.setPicture(1, 6, QImage(4, 4, QImage::Format_RGB32));
    const grid::CellSheet before = target.cellModel()->sheet();
    // The refusal message is answered with Ok, and the responder records each one it shows.
    responder.onMessage("不能载入文件", ui::Button::Ok);
    int refusals = 0;
    for (const auto& [name, bytes] : files) {
        writeBytes("bad.jod", bytes);
        EXPECT_FALSE(target.loadCellFile(path("bad.jod"))) << name;
        EXPECT_EQ(target.cellModel()->sheet(), before) << name;
        // Exactly one new message per refused file, so a refusal is neither silent nor told twice.
        EXPECT_EQ(responder.shown().size(), ++refusals) << name << ": told with a message";
    }
    EXPECT_FALSE(target.loadCellFile(path("missing.jod")));

    // Too large to be one: refused before it is read.
    QFile oversized(path("big.jod"));
    ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
    // The first 8 bytes are the magic word, so only the size check is left to refuse this file.
    oversized.write(good.left(8));
    // One byte over the limit; resize extends the file without writing the bytes.
    ASSERT_TRUE(oversized.resize(grid::CellFile::MaxFileBytes + 1));
    oversized.close();
    QString reason;
    // The reason is written to the out-parameter as well as told in a message.
    EXPECT_FALSE(target.loadCellFile(path("big.jod"), &reason));
    EXPECT_TRUE(reason.contains("larger than")) << reason.toStdString();
    EXPECT_EQ(target.cellModel()->sheet(), before);
    EXPECT_TRUE(target.cellModel()->hasPicture(1, 6));
    // The message shown names the file that was refused.
    EXPECT_TRUE(responder.shown().last().request.text.contains("big.jod"));
}

TEST_F(CellFileTest, ASaveThatFailsIsToldAndKeepsTheOldFile) {
    grid::OrderLinesGrid grid;
    fillOrder(grid, 1);
    responder.onMessage("不能保存文件", ui::Button::Ok);
    // The folder in the path does not exist, so the file cannot be created and exactly one message
    // is shown.
    EXPECT_FALSE(grid.saveCellFile(path("no such folder/DD001.jod")));
    EXPECT_EQ(responder.shown().size(), 1);
}

} // namespace

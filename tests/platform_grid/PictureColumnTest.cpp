/*
 * Tests the thumbnail cache that turns a cell's key into a scaled picture, and the grids that draw
 * those pictures. A PictureFolder writes JPEG or broken files into a temporary folder. It gives
 * the cache a resolver that maps a key to a file path and counts every request, so the tests can
 * prove each key is looked up only once. The cache tests check the scale divisor and that keys
 * without a picture, including those from a failing resolver, are remembered. The grid tests
 * scroll or repaint a StringGrid and a DataGrid over the cache, then read pixels back from a
 * grabbed viewport and check the colour and bold looks in the model's roles.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "DataGrid.h"
#include "Dataset.h"
#include "ImageBytes.h"
#include "Statement.h"
#include "StringGrid.h"
#include "TestOffice.h"
#include "ThumbnailCache.h"
#include "Transaction.h"

namespace {

// A folder of pictures named by code, and a resolver over it that counts what it is asked.
class PictureFolder {
public:
    // Writes a real JPEG at quality 100, so the decoded thumbnail's colour should stay within the
    // tolerance of near.
    void add(const QString& code, QSize size, const QColor& colour) {
        QFile file(dir.filePath(code + ".jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imageBytes(size, colour, "JPEG", 100));
    }
    // Writes text under a picture's file name, so the resolver finds a file and the cache must try
    // to decode it and fail.
    void addBroken(const QString& code) {
        QFile file(dir.filePath(code + ".jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture at all");
    }
    // The key is counted before the lookup, so asked also records keys with no file, and a missing
    // file yields an empty path. The lambda holds this, so the folder must outlive every cache
    // given the resolver.
    grid::ThumbnailCache::Resolver resolver() {
        return [this](const QString& key) {
            ++asked[key];
            const QString path = dir.filePath(key + ".jpg");
            return QFile::exists(path) ? path : QString();
        };
    }

    QTemporaryDir dir;
    // Requests per key, as the resolver received the key.
    QHash<QString, int> asked;
};

// Allows 24 per channel so that JPEG and scaling error still count as the expected colour.
bool near(QRgb shown, const QColor& expected) {
    return std::abs(qRed(shown) - expected.red()) < 24 && std::abs(qGreen(shown) - expected.green()) < 24 &&
           std::abs(qBlue(shown) - expected.blue()) < 24;
}

TEST(ThumbnailCache, AHalfAQuarterOrAnEighthByTheRowHeight) {
    const struct {
        int pictureHeight;
        int rowHeight;
        int divisor;
    } cases[] = {{40, 24, 2}, {47, 24, 2}, {48, 24, 4}, {95, 24, 4}, {96, 24, 8}, {2000, 24, 8}, {10, 1, 8}};
    for (const auto& entry : cases)
        EXPECT_EQ(grid::ThumbnailCache::scaleDivisor(entry.pictureHeight, entry.rowHeight), entry.divisor)
            << entry.pictureHeight << " in " << entry.rowHeight;

    PictureFolder folder;
    folder.add("A1", {200, 80}, Qt::red);
    grid::ThumbnailCache cache(folder.resolver());
    // 200x80 in a 24 row: 80 is at least 48 but under 96, so a quarter gives 50x20. In a 50 row,
    // 80 is under 100, so a half gives 100x40.
    EXPECT_EQ(cache.thumbnail("A1", 24).size(), QSize(50, 20));
    EXPECT_EQ(cache.thumbnail("A1", 50).size(), QSize(100, 40));
}

TEST(ThumbnailCache, EachKeyIsResolvedOnceAndAKeyWithoutPictureIsRemembered) {
    PictureFolder folder;
    folder.add("A1", {64, 48}, Qt::red);
    folder.addBroken("B2");
    grid::ThumbnailCache cache(folder.resolver());
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(cache.thumbnail("A1  ", 24).isNull()) << "trailing blanks of a fixed-width code do not count";
        EXPECT_TRUE(cache.thumbnail("B2", 24).isNull()) << "a file that is no picture";
        EXPECT_TRUE(cache.thumbnail("C3", 24).isNull()) << "no file";
        EXPECT_TRUE(cache.thumbnail("", 24).isNull());
    }
    // Trailing blanks are cut before the resolver is asked, and the empty key never reaches it.
    // Three passes still give one request per key.
    EXPECT_EQ(folder.asked, (QHash<QString, int>{{"A1", 1}, {"B2", 1}, {"C3", 1}}));
    // A1 and the broken B2 are each decoded once; C3 has no file, so there is nothing to decode.
    EXPECT_EQ(cache.decodes(), 2);
    EXPECT_EQ(cache.file("A1"), folder.dir.filePath("A1.jpg")) << "the file a double-click opens";
    EXPECT_EQ(cache.resolverCalls(), 3);

    // A picture database that fails shows no picture rather than ending the paint.
    grid::ThumbnailCache failing([](const QString&) -> QString { throw std::runtime_error("connection lost"); });
    // The thrown error is caught and remembered like a missing picture, so the second call does
    // not ask again.
    EXPECT_TRUE(failing.thumbnail("A1", 24).isNull());
    EXPECT_TRUE(failing.thumbnail("A1", 24).isNull());
    EXPECT_EQ(failing.resolverCalls(), 1);

    // A picture that came later is seen once the page says so.
    folder.add("C3", {64, 48}, Qt::blue);
    // forget drops the remembered miss, so the next thumbnail call asks the resolver a second time
    // and finds the new file.
    cache.forget("C3");
    EXPECT_FALSE(cache.thumbnail("C3", 24).isNull());
    EXPECT_EQ(folder.asked.value("C3"), 2);
}

// A long list over few codes, as the stock list: 2,000 rows, 300 codes, one in seven without
// picture. Scrolling through it all asks each code once and decodes each file once.
TEST(PictureColumn, ScrollingAStringGridAsksEachKeyOnce) {
    PictureFolder folder;
    // Codes that are multiples of 7 get no file: 0, 7 and so on up to 294, which makes 43 codes.
    for (int code = 0; code < 300; ++code)
        if (code % 7 != 0)
            folder.add(QString("P%1").arg(code), {48, 40}, Qt::red);
    auto cache = std::make_shared<grid::ThumbnailCache>(folder.resolver());

    grid::StringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(2001);
    grid.setFixedRows(1);
    grid.setCell(1, 0, "图片");
    for (int row = 1; row <= 2000; ++row) {
        grid.setCell(0, row, QString::number(row));
        // 37 and 300 share no factor, so rows 1 to 300 already reach every code once; the later
        // rows only repeat codes.
        grid.setCell(1, row, QString("P%1").arg((row * 37) % 300));
    }
    grid.setColumnPictures(1, cache);
    grid.setDefaultRowHeight(24);
    grid.resize(300, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QScrollBar* bar = grid.verticalScrollBar();
    // Half-page steps overlap, so every row is painted at least once, and repaint paints before
    // returning.
    for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep() / 2)) {
        bar->setValue(value);
        grid.viewport()->repaint();
    }
    // The stepping can stop short of the maximum, so the last page is painted explicitly.
    bar->setValue(bar->maximum());
    grid.viewport()->repaint();
    EXPECT_EQ(folder.asked.size(), 300);
    for (auto it = folder.asked.cbegin(); it != folder.asked.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // 257 decodes, one per code with a file; the 43 codes without a file are resolved but never
    // decoded.
    EXPECT_EQ(cache->decodes(), 300 - 43);

    // The picture sits at the cell's top left; its key is not written over it.
    bar->setValue(0);
    // Moves the current cell off the cell whose pixels are checked below.
    grid.selectCell(0, 5);
    const QImage shown = grid.viewport()->grab().toImage();
    // Column 1, grid row 1 shows P37, which has a picture because 37 is no multiple of 7.
    const QRect cell = grid.visualRect(grid.cellModel()->indexOf(1, 1));
    EXPECT_TRUE(near(shown.pixel(cell.topLeft() + QPoint(3, 3)), Qt::red));
    // 48x40 in a 24 row is under twice the height, so it is shown at a half, 24x20: y 18 is inside
    // it and y 22 is below it.
    EXPECT_TRUE(near(shown.pixel(cell.left() + 3, cell.top() + 18), Qt::red)) << "48x40 at a half: 20 high";
    EXPECT_FALSE(near(shown.pixel(cell.left() + 3, cell.top() + 22), Qt::red));
}

class DataGridPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment.open(office.mainParams());
        for (const char* code : {"A1", "B2", "C3"}) {
            db::Statement statement(transaction, "insert into gysbiao(gysbn,gysgsm,wfk) values(?,'x',?)");
            statement.setParam(0, QString::fromLatin1(code));
            statement.setParam(1, 1.25);
            statement.execute();
        }
        // img repeats gysbn, so the picture column's key is each supplier's code.
        suppliers.setSql("select gysbn,gysbn as img,wfk from gysbiao order by gysbn");
    }

    TestOffice office;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    db::Dataset suppliers{transaction};
};

TEST_F(DataGridPictureTest, APictureColumnAndARedBoldColumn) {
    PictureFolder folder;
    folder.add("A1", {48, 40}, Qt::blue);
    folder.add("C3", {48, 40}, Qt::blue);
    auto cache = std::make_shared<grid::ThumbnailCache>(folder.resolver());

    grid::DataGrid grid;
    grid.addColumn("gysbn", "编号");
    grid.addColumn("img", "图片")->setPictures(cache);
    grid::DataGridColumn* amount = grid.addColumn("wfk", "未付款");
    grid::CellLook look;
    look.textColour = Qt::red;
    look.bold = true;
    amount->setLook(look);
    grid.setRowHeight(24);
    grid.setDataset(&suppliers);
    suppliers.open();
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int pass = 0; pass < 3; ++pass)
        grid.viewport()->repaint();

    // B2 has no file but is still asked once, and the three repaints add no further requests.
    EXPECT_EQ(folder.asked, (QHash<QString, int>{{"A1", 1}, {"B2", 1}, {"C3", 1}}));
    const QImage shown = grid.viewport()->grab().toImage();
    // Model indexes take row then column, the opposite of the StringGrid's column-then-row cells.
    const QRect a1 = grid.visualRect(grid.model()->index(0, 1));
    const QRect b2 = grid.visualRect(grid.model()->index(1, 1));
    EXPECT_TRUE(near(shown.pixel(a1.topLeft() + QPoint(3, 3)), Qt::blue));
    EXPECT_FALSE(near(shown.pixel(b2.topLeft() + QPoint(3, 3)), Qt::blue));

    const QModelIndex cell = grid.model()->index(0, 2);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::FontRole).isValid()) << "other columns keep the grid's font";
    EXPECT_EQ(grid.shownTable().rows.at(0), QStringList({"A1", "A1", "1.25"})) << "a picture column exports its key";
}

TEST(StringGridColumnLook, ACellsOwnLookWinsOverItsColumns) {
    grid::StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(3);
    grid.setFixedRows(1);
    grid::CellLook column;
    column.textColour = Qt::red;
    column.bold = true;
    column.fontFamily = "Serif";
    grid.setColumnLook(1, column);
    grid::CellLook own;
    own.textColour = Qt::blue;
    grid.setCellLook(1, 2, own);
    const auto at = [&](int c, int r) { return grid.cellModel()->indexOf(c, r); };
    EXPECT_EQ(at(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The cell's own colour replaces the column's, while bold and the font family still come from
    // the column.
    EXPECT_EQ(at(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(at(1, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(at(1, 2).data(Qt::FontRole).value<QFont>().family(), "Serif");
    EXPECT_FALSE(at(0, 1).data(Qt::ForegroundRole).isValid());

    // Moving column 1 to position 0 carries its look along; the column shifted into position 1 has
    // none.
    grid.cellModel()->moveGridColumn(1, 0);
    EXPECT_EQ(grid.columnLook(0), column) << "the look moves with its column";
    EXPECT_TRUE(grid.columnLook(1).isPlain());
}

} // namespace

#include <gtest/gtest.h>

#include "PictureZoom.h"
#include "picture/pictures/PictureFiles.h"
#include "picture/pictures/PictureText.h"

using namespace picture;

namespace {

TEST(PictureFiles, SaveDialogNamesOfTheFourEntries) {
    using picturefiles::SaveVariant;
    struct Case {
        SaveVariant variant;
        const char* code;
        const char* price;
        const char* name;
    } cases[] = {
        {SaveVariant::Full, "AB12345678", "9.5", "AB12345678"},
        {SaveVariant::Short, "AB12345678", "9.5", "AB123456"},
        {SaveVariant::FullWithPrice, "AB12345678", "9.5", "AB12345678(9.5)"},
        {SaveVariant::ShortWithPrice, "AB12345678", "9.5", "AB123456(9.5)"},
        {SaveVariant::Short, "AB1", "", "AB1"},
        // A code or price that would name a path proposes no name.
        {SaveVariant::Full, "../AB", "1", ""},
        {SaveVariant::Full, "A/B", "1", ""},
        {SaveVariant::ShortWithPrice, "A\\B", "1", ""},
        {SaveVariant::FullWithPrice, "AB", "1/2", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturefiles::defaultName(c.variant, QString::fromUtf8(c.code), QString::fromUtf8(c.price)),
                  QString::fromUtf8(c.name))
            << c.code << " " << int(c.variant);
}

TEST(PictureFiles, ChosenNamesGetJpgUnlessTheyEndInIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/a", "/tmp/a.jpg"},
        {"/tmp/a.jpeg", "/tmp/a.jpeg.jpg"},
        {"/tmp/a.JPG", "/tmp/a.JPG"},
        {"/tmp/a.Jpg", "/tmp/a.Jpg"},
        {"/tmp/a.jpg", "/tmp/a.jpg"},
        {"/tmp/a.png", "/tmp/a.png.jpg"},
        {"/tmp/a.jpg.bak", "/tmp/a.jpg.bak.jpg"},
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(picturefiles::jpegName(chosen), written) << chosen;
}

TEST(PictureFiles, ExportFilesStayInTheFolder) {
    EXPECT_EQ(picturefiles::exportFile("/out", "P1 ", std::nullopt), "/out/P1.jpg");
    EXPECT_EQ(picturefiles::exportFile("/out/", "P1", QString("2.50")), "/out/P1(2.50).jpg");
    EXPECT_EQ(picturefiles::exportFile("/out", "../P1", std::nullopt), "");
    EXPECT_EQ(picturefiles::exportFile("/out", "P\\1", QString("1")), "");
    EXPECT_EQ(picturefiles::exportFile("/out", "", std::nullopt), "");
}

// The viewer's wheel: a picture of 400 × 300 centred in a window of 1000 × 800 (at 300, 250),
// turned away from the user twice, back three times, and a wide picture that does not fit.
TEST(PictureZoom, WheelStepsAndCaptions) {
    struct Step {
        bool away;
        QRect after;
        const char* caption;
    };
    const QSize window(1000, 800);
    QRect shown = picturezoom::centred(QSize(400, 300), window);
    ASSERT_EQ(shown, QRect(300, 250, 400, 300));
    const Step steps[] = {
        {true, QRect(260, 220, 480, 360), "1.2"},  // steps 40 and 30
        {true, QRect(212, 184, 576, 432), "1.4"},  // 48 and 36
        {false, QRect(212, 184, 460, 346), "1.1"}, // centred as it was, then 58 and 43 off; 1.15 lies below
        {false, QRect(270, 227, 368, 276), "0.9"}, // 46 and 35
        {false, QRect(316, 262, 294, 220), "0.7"}, // 37 and 28
    };
    for (const Step& step : steps) {
        shown = step.away ? picturezoom::enlarged(shown) : picturezoom::reduced(shown, window);
        EXPECT_EQ(shown, step.after) << step.caption;
        EXPECT_EQ(picturezoom::caption(shown.width(), 400), QStringLiteral("图片浏览 缩放：") + step.caption);
    }

    // Near the edges left and top stay where moving out would pass 0.
    EXPECT_EQ(picturezoom::enlarged(QRect(10, 100, 400, 300)), QRect(10, 70, 480, 360));
    EXPECT_EQ(picturezoom::enlarged(QRect(50, 20, 400, 300)), QRect(10, 20, 480, 360));
    // Wider than the window: only the direction in which it fits is centred.
    EXPECT_EQ(picturezoom::reduced(QRect(-100, 0, 1200, 300), window), QRect(-100, 250, 960, 240));
    EXPECT_EQ(picturezoom::caption(1000, 1000), QStringLiteral("图片浏览 缩放：1"));
}

TEST(PictureText, TextBoxPositionMapsToThePicture) {
    // The shown copy at half the picture's size, its top left at (500, 200) in the window.
    const QSize picture(800, 600);
    const QSize shown(400, 300);
    const QPoint offset(500, 200);
    EXPECT_EQ(picturetext::textPoint(QPoint(504, 200), offset, picture, shown), QPoint(0, 0));
    EXPECT_EQ(picturetext::textPoint(QPoint(544, 230), offset, picture, shown), QPoint(80, 60));
    // Rounded, not cut.
    EXPECT_EQ(picturetext::textPoint(QPoint(544, 230), offset, QSize(801, 601), shown), QPoint(80, 60));
    EXPECT_EQ(picturetext::textPoint(QPoint(544, 230), offset, QSize(403, 303), QSize(300, 300)),
              QPoint(54, 30));
    EXPECT_EQ(picturetext::pricePoint(QSize(100, 303)), QPoint(30, 242));
}

} // namespace

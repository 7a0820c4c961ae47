#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Gbk.h"
#include "ordermgr/common/PersonalSettings.h"
#include <QTemporaryDir>

using namespace ordermgr;

namespace {

// The program folder: a temporary OMRANE_HOME.
class Folder {
public:
    Folder() : previous_(qgetenv("OMRANE_HOME")) { qputenv("OMRANE_HOME", QFile::encodeName(home())); }
    ~Folder() {
        if (previous_.isNull())
            qunsetenv("OMRANE_HOME");
        else
            qputenv("OMRANE_HOME", previous_);
    }
    QString home() const { return dir_.path() + '/'; }
    QString path(const QString& name) const { return home() + name; }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

class PersonalSettingsTest : public ::testing::Test {
protected:
    Folder office;

    void write(const QString& name, const QString& text) {
        QFile file(office.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(text));
    }
    QString read(const QString& name) {
        QFile file(office.path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return gbk::decode(file.readAll());
    }
};

// Without the file every value takes its default; with it a flag is true only for "是", a missing
// start page keeps the one before and one that is no number is -1.
TEST_F(PersonalSettingsTest, LoadDefaultsAndFlags) {
    PersonalSettings settings;
    settings.StartModule = 4;
    settings.ShowAmounts = true;
    settings.load(PersonalSettings::filePath("none"));
    EXPECT_EQ(settings.StartModule, -1);
    EXPECT_TRUE(settings.ShowPictures);
    EXPECT_FALSE(settings.ShowAmounts);
    EXPECT_TRUE(settings.ShowMessenger);
    EXPECT_FALSE(settings.MessengerOnTop);
    EXPECT_TRUE(settings.CloseAfterFileSend);

    write("li.inf", "显示图片=是\r\n显示金额=yes\r\n通讯窗口固顶=是\r\n传文件后关闭=\r\n");
    settings.StartModule = 4;
    settings.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(settings.StartModule, 4);
    EXPECT_TRUE(settings.ShowPictures);
    EXPECT_FALSE(settings.ShowAmounts);
    EXPECT_FALSE(settings.ShowMessenger);
    EXPECT_TRUE(settings.MessengerOnTop);
    EXPECT_FALSE(settings.CloseAfterFileSend);

    for (const auto& [value, expected] :
         QList<QPair<QString, int>>{{"7", 7}, {"-1", -1}, {"x7", -1}, {"", -1}}) {
        write("li.inf", "启动模块=" + value + "\r\n");
        settings.StartModule = 4;
        settings.load(PersonalSettings::filePath("li"));
        EXPECT_EQ(settings.StartModule, expected) << value.toStdString();
    }
}

// Saving writes "是" or "no" and the page, and keeps every other line where it was.
TEST_F(PersonalSettingsTest, SaveKeepsOtherLines) {
    write("li.inf", "电话=123\r\n显示图片=是\r\n备注行没有等号\r\n启动模块=2\r\n");
    PersonalSettings settings;
    settings.load(PersonalSettings::filePath("li"));
    settings.ShowPictures = false;
    settings.StartModule = 8;
    ASSERT_TRUE(settings.save(PersonalSettings::filePath("li")));
    EXPECT_EQ(read("li.inf").split("\r\n"),
              QStringList({"电话=123", "显示图片=no", "备注行没有等号", "启动模块=8", "显示金额=no",
                           "显示通讯窗口=no", "通讯窗口固顶=no", "传文件后关闭=no", ""}));
}

// The personal information shares the file: an empty text leaves its name as the file has it,
// a given one replaces it or is added, and the settings' lines stay where they were.
TEST_F(PersonalSettingsTest, PersonalInformationKeepsWhatIsLeftEmpty) {
    PersonalInformation information;
    information.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(information.Values, QStringList(10));
    EXPECT_EQ(PersonalInformation::Keys.first(), "个人电子邮件");
    EXPECT_EQ(PersonalInformation::Keys.last(), "个人信息3");

    write("li.inf", "显示图片=是\r\n个人手机=139\r\n个人电子邮件=li@old\r\n");
    information.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(information.Values.at(0), "li@old");
    EXPECT_EQ(information.Values.at(3), "139");
    information.Values = QStringList(10);
    information.Values[0] = "li@new";
    information.Values[9] = "备注 = 三";
    ASSERT_TRUE(information.save(PersonalSettings::filePath("li")));
    EXPECT_EQ(read("li.inf").split("\r\n"),
              QStringList({"显示图片=是", "个人手机=139", "个人电子邮件=li@new", "个人信息3=备注 = 三", ""}));
    information.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(information.Values.at(9), "备注 = 三");
    PersonalSettings settings;
    settings.load(PersonalSettings::filePath("li"));
    EXPECT_TRUE(settings.ShowPictures);
}

// A user id that is not a plain file name still gets its own file inside the program folder.
// Information saved while the user has no file yet leaves the personal settings as they read
// without one: 显示图片, 显示通讯窗口 and 传文件后关闭 stay on.
TEST_F(PersonalSettingsTest, InformationIntoANewFileKeepsTheSettings) {
    PersonalInformation information;
    information.Values[0] = "li@new";
    ASSERT_TRUE(information.save(office.path("li.inf")));
    PersonalSettings settings;
    settings.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(settings.StartModule, -1);
    EXPECT_TRUE(settings.ShowPictures);
    EXPECT_FALSE(settings.ShowAmounts);
    EXPECT_TRUE(settings.ShowMessenger);
    EXPECT_FALSE(settings.MessengerOnTop);
    EXPECT_TRUE(settings.CloseAfterFileSend);
    PersonalInformation read;
    read.load(PersonalSettings::filePath("li"));
    EXPECT_EQ(read.Values[0], "li@new");
}

TEST_F(PersonalSettingsTest, UnsafeUserIdsStayInTheFolder) {
    const QString folder = QDir(office.home()).canonicalPath();
    QSet<QString> names;
    for (const QString& user : {"../outside", "a/b", "a%2Fb", "..", "c:\\x", "李\n明", "李明"}) {
        const QString path = PersonalSettings::filePath(user);
        EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath(), folder)
            << path.toStdString();
        names.insert(QFileInfo(path).fileName());
        PersonalSettings settings;
        settings.StartModule = 3;
        ASSERT_TRUE(settings.save(path)) << path.toStdString();
    }
    EXPECT_EQ(names.size(), 7);
    EXPECT_EQ(PersonalSettings::fileName("李明"), "李明.inf");
    EXPECT_EQ(PersonalSettings::fileName("../outside"), "..%2Foutside.inf");
    EXPECT_FALSE(QFile::exists(office.home() + "../outside.inf"));
}

// 重定位.txt: the parts-store flag and the simplified-order button.
TEST_F(PersonalSettingsTest, RelocationFile) {
    RelocationSettings none = RelocationSettings::read();
    EXPECT_FALSE(none.RelocateToPartsStore);
    EXPECT_TRUE(none.SimplifiedButtonVisible);

    struct Case {
        QString text;
        bool relocate, button;
    };
    for (const Case& c : QList<Case>{{"重定位到配件库=是\r\n简化按钮显示=是\r\n", true, true},
                                     {"重定位到配件库=否\r\n", false, false},
                                     {"简化按钮显示=是\r\n", false, true},
                                     {"", false, false}}) {
        write("重定位.txt", c.text);
        const RelocationSettings settings = RelocationSettings::read();
        EXPECT_EQ(settings.RelocateToPartsStore, c.relocate) << c.text.toStdString();
        EXPECT_EQ(settings.SimplifiedButtonVisible, c.button) << c.text.toStdString();
    }
}

} // namespace

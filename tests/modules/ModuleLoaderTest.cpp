/*
 * Tests picture::ReportModules, which loads report modules from the folder named by OMRANE_HOME.
 * Each test copies prebuilt test modules from OMRANE_TEST_MODULE_DIR into a temporary office
 * folder under the file names the loader asks for; the recording module appends one line per call
 * to module-calls.txt, and calls() reads those lines back. Notices from the loader reach the
 * notices list through the callback given to modules. mapped() scans /proc/self/maps to tell
 * whether a library is still loaded after a call.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "DbError.h"
#include "ErrorReporter.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/reports/ModuleLibrary.h"
#include "picture/reports/ReportModules.h"

namespace {

const QString StandIns = QStringLiteral(OMRANE_TEST_MODULE_DIR);

// Searches the whole maps text for the encoded path and returns false if the file cannot be
// opened, so the check only works where /proc exists.
bool mapped(const QString& file) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(file));
}

// An error handler that notes whether the module was still in the process when the error came.
class NotingHandler : public ui::ErrorReporter {
public:
    // The base is given a message function built from what() and an empty second callback.
    explicit NotingHandler(QString module)
        : ErrorReporter([](const std::exception& e) { return QString::fromUtf8(e.what()); }, [] {}),
          module_(std::move(module)) {}
    QStringList errors;
    bool moduleMappedWhenHandled = true;

protected:
    bool answer(const std::exception& error) override {
        // Sampled when the error reaches the handler, which tells whether the library was unloaded
        // before the error was handled.
        moduleMappedWhenHandled = mapped(module_);
        if (auto* database = dynamic_cast<const db::Error*>(&error))
            errors << database->message();
        else
            errors << QString::fromUtf8(error.what());
        return true;
    }

private:
    QString module_;
};

// The loader with stand-in modules placed in an office folder under the names of the modules
// they stand for; the stand-ins write each call into module-calls.txt there.
class ModuleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before OMRANE_HOME is pointed at the temporary office, and restored in TearDown.
        previousHome_ = qgetenv("OMRANE_HOME");
        qputenv("OMRANE_HOME", QFile::encodeName(office.path()));
    }
    void TearDown() override { qputenv("OMRANE_HOME", previousHome_); }

    void place(const QString& standIn, const QString& as) {
        // QFile::copy does not overwrite, so each target name must not exist yet.
        ASSERT_TRUE(QFile::copy(StandIns + '/' + standIn, office.filePath(as))) << as.toStdString();
    }
    QStringList calls() const {
        QFile log(office.filePath("module-calls.txt"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static QString pointer(const void* address) {
        // Hexadecimal without a prefix, matching how the lent pointers appear in the call log.
        return QString::number(reinterpret_cast<quintptr>(address), 16);
    }

    QTemporaryDir office;
    QByteArray previousHome_;
    picture::CatalogueDataModule data;
    QWidget window;
    QStringList notices;
    // Declared after data and window, whose transactions and window it borrows, so it is destroyed
    // before them.
    picture::ReportModules modules{data.IBTransaction1, data.IBTransaction2, &window,
                                   [this](const QString& text) { notices << text; }};
};

TEST_F(ModuleLoaderTest, EachModuleGetsTheEntryItsCallNeedsWithTheLentObjects) {
    place("recordingmodule.so", "catsummary.so");
    place("recordingmodule.so", "consigncost.so");
    place("workticketmodule.so", "workticket.so");
    // Each log line reads file|entry|four arguments|lent pointers|last value. catsummary gets
    // showreport, consigncost gets an entry named consigncost, and workticket's last value is the
    // second transaction instead of 0.
    modules.callModule("rir", "RIR", "rir", "rir", "catsummary.so");
    modules.callModule("consigncost", "rir", "RIR", "rir", "consigncost.so");
    modules.callModule("RIR", "单号", "rir", "<>'出库", "workticket.so");
    // The window followed by IBTransaction1, which is lent twice.
    const QString lent =
        pointer(&window) + '|' + pointer(&data.IBTransaction1) + '|' + pointer(&data.IBTransaction1);
    EXPECT_EQ(calls().join('\n').toStdString(),
              QStringList({"catsummary.so|showreport|rir|RIR|rir|rir|" + lent + "|0",
                           "consigncost.so|consigncost|consigncost|rir|RIR|rir|" + lent + "|0",
                           "workticket.so|showreport|RIR|单号|rir|<>'出库|" + lent + '|' +
                               pointer(&data.IBTransaction2)})
                  .join('\n')
                  .toStdString());
    EXPECT_TRUE(notices.isEmpty());
    // After every call the library is gone from the process.
    for (const char* file : {"catsummary.so", "consigncost.so", "workticket.so"})
        EXPECT_FALSE(mapped(office.filePath(file))) << file;
}

// Three failures: a file that is not there, a file that is not a shared object, and a library
// without the entry. The first two give the same notice and the third a different one; no call is
// logged and catsummary.so stays unmapped.
TEST_F(ModuleLoaderTest, AMissingModuleOrEntryIsNoticedAndNothingStaysLoaded) {
    place("entrylessmodule.so", "catsummary.so");
    place("recordingmodule.so", "broken.so");
    QFile broken(office.filePath("broken.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a shared object");
    broken.close();

    modules.callModule("rir", "RIR", "rir", "rir", "itemdetail.so");
    modules.callModule("rir", "RIR", "rir", "rir", "broken.so");
    modules.callModule("rir", "RIR", "rir", "rir", "catsummary.so");
    EXPECT_EQ(notices, QStringList({"该报表模块不存在！", "该报表模块不存在！", "定位函数错误！"}));
    EXPECT_FALSE(mapped(office.filePath("catsummary.so")));
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ModuleLoaderTest, ADatabaseErrorInsideAModuleReachesTheHandlerAfterTheUnload) {
    place("recordingmodule.so", "matprep.so");
    NotingHandler handler(office.filePath("matprep.so"));
    const bool ran =
        ui::ErrorReporter::guard([&] { modules.callModule("throw", "rir", "rir", "rir", "matprep.so"); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(handler.errors, QStringList{"模块内的数据库错误"});
    EXPECT_FALSE(handler.moduleMappedWhenHandled);
    EXPECT_EQ(calls().size(), 1);
}

TEST_F(ModuleLoaderTest, AboutAndDatabaseSettingsOfSorvanedll) {
    // Missing.
    modules.showModuleAbout();
    modules.showModuleDatabaseSettings();
    EXPECT_EQ(notices, QStringList({"加载动态库出错！", "该模块没有安装！"}));
    // Without the entries.
    notices.clear();
    place("entrylessmodule.so", "sorvanedll.so");
    modules.showModuleAbout();
    modules.showModuleDatabaseSettings();
    EXPECT_EQ(notices, QStringList({"函数没有找到", "定位函数错误！"}));
    // Present: the settings unchanged, then changed.
    notices.clear();
    // Removed first, since the copy below would not overwrite the entryless library.
    QFile::remove(office.filePath("sorvanedll.so"));
    place("recordingmodule.so", "sorvanedll.so");
    modules.showModuleAbout();
    modules.showModuleDatabaseSettings();
    // Only the settings call made with OMRANE_TEST_SETTINGS_CHANGED set adds a notice; the earlier
    // about and settings calls add none, though all three are logged.
    qputenv("OMRANE_TEST_SETTINGS_CHANGED", "1");
    modules.showModuleDatabaseSettings();
    qunsetenv("OMRANE_TEST_SETTINGS_CHANGED");
    EXPECT_EQ(notices, QStringList{"设置失败！"});
    EXPECT_EQ(calls(), QStringList({"sorvanedll.so|showabout", "sorvanedll.so|shujukuset",
                                    "sorvanedll.so|shujukuset"}));
}

} // namespace

/*
 * Tests the report host's free routines: collecting template names from a folder tree, choosing
 * the template to use, building a database name from an inf.ini value, turning a thrown error into
 * a message through RunGuarded, and reading the administrator password from the workstation
 * settings.
 */
#include "Responder.h"
#include "reporthost/CollectReportFiles.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporthost;

namespace {

// Makes an empty file after creating its parent folders; a failed ASSERT here returns only from
// this helper, not from the calling test.
void touch(const QString& path) {
    // section('/', 0, -2) keeps everything before the last slash, so ".../old/deeper/入库单.fr3"
    // gives ".../old/deeper".
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ReportHostRoutinesTest, CollectsTemplatesOfAllSubFolders) {
    QTemporaryDir dir;
    touch(dir.filePath("order.fr3"));
    touch(dir.filePath("notes.txt"));
    touch(dir.filePath("old/BOM档案.FR3"));
    touch(dir.filePath("old/deeper/入库单.fr3"));
    touch(dir.filePath("old/deeper/入库单.fr3.bak"));
    // The list starts non-empty to show that found names are appended and kept.fr3 stays.
    QStringList list{"kept.fr3"};

    const int seen = CollectReportFiles(dir.path(), list);

    // Sorting by code unit makes the check independent of the walk's order: "BOM…" sorts before
    // "kept" and "order", and the Chinese name comes last.
    list.sort();
    EXPECT_EQ(list, (QStringList{"BOM档案.FR3", "kept.fr3", "order.fr3", "入库单.fr3"}));
    // The expected 7 equals the five files made plus the two sub-folders old and old/deeper;
    // ".FR3" in capitals is listed, while .txt and .fr3.bak are not.
    EXPECT_EQ(seen, 7);
}

// The cases in order of priority: a requested name beats any ticks, a lone entry is taken
// unticked, otherwise the last ticked entry wins (c.fr3, not b.fr3), and nothing ticked or no
// entries gives an empty name.
TEST(ReportHostRoutinesTest, ChoosesTheTemplateToUse) {
    struct Case {
        const char* name;
        QString requested;
        QStringList entries;
        QList<bool> ticked;
        QString expected;
    };
    const Case cases[] = {
        {"requested name wins", "a.fr3", {"b.fr3", "c.fr3"}, {true, true}, "a.fr3"},
        {"a single entry needs no tick", "", {"b.fr3"}, {false}, "b.fr3"},
        {"last ticked in list order", "", {"b.fr3", "c.fr3", "d.fr3"}, {true, true, false}, "c.fr3"},
        {"nothing ticked", "", {"b.fr3", "c.fr3"}, {false, false}, ""},
        {"empty list", "", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectedReportName(c.requested, c.entries, c.ticked), c.expected);
    }
}

TEST(ReportHostRoutinesTest, DatabaseNamesOfInfIni) {
    const QString folder = "/opt/office/";
    const QPair<QString, QString> cases[] = {
        {"main.fdb", "127.0.0.1:/opt/office/main.fdb"},
        {"data/main.fdb", "127.0.0.1:/opt/office/data/main.fdb"},
        {"server:/srv/main.fdb", "server:/srv/main.fdb"},
        {"10.0.0.2/3051:main", "10.0.0.2/3051:main"},
        {"/srv/main.fdb", "/srv/main.fdb"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ReportHostDataModule::ReportDatabaseName(value, folder), expected) << value.toStdString();
    // A folder given without a trailing slash still gets one between it and the file name.
    EXPECT_EQ(ReportHostDataModule::ReportDatabaseName("main.fdb", "/opt/office"),
              "127.0.0.1:/opt/office/main.fdb");
}

// Answers are queued for both messages in the order they appear. RunGuarded returns false when the
// call throws and true when it returns; a "Function unknown" error naming GUIGEYUNSUAN becomes the
// version warning, while the table error is shown as its own text.
TEST(ReportHostRoutinesTest, MissingServerFunctionGetsTheVersionWarning) {
    ui::Responder responder;
    responder.onMessage("GUIGEYUNSUAN函数不存在", ui::Button::Ok).onMessage("Table unknown", ui::Button::Ok);

    EXPECT_FALSE(
        RunGuarded([] { throw std::runtime_error("Dynamic SQL Error\nFunction unknown\nGUIGEYUNSUAN"); }));
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("Table unknown\nNOSUCH"); }));
    EXPECT_TRUE(RunGuarded([] {}));

    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[0].request.text,
              "数据库版本与当前软件版本不一致，GUIGEYUNSUAN函数不存在，请联系软件供应商修正此问题。");
    EXPECT_EQ(responder.shown()[1].request.text, "Table unknown\nNOSUCH");
}

// The home variable points at an empty temporary folder: with no settings file the built-in
// default comes back, and once the file exists its value is used whole, comma included.
TEST(ReportHostRoutinesTest, AdminPasswordComesFromTheWorkstationSettings) {
    QTemporaryDir home;
    const QByteArray previous = qgetenv("OMRANE_HOME");
    qputenv("OMRANE_HOME", QFile::encodeName(home.path()));

    EXPECT_EQ(ReportHostDataModule::adminPassword(), "quillbaro");
    QFile settings(home.filePath("omrane.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[ReportHost]\nAdminPassword=s3cret,9\n");
    settings.close();
    EXPECT_EQ(ReportHostDataModule::adminPassword(), "s3cret,9");

    qputenv("OMRANE_HOME", previous);
}

/*
 * Checks the office's report templates. Each name a print request uses must be among
 * officeTemplates(). installTemplates copies them all into a fresh office folder under fr3_files,
 * where TemplateReader must read each one, and a second install copies nothing. A file the office
 * already has under the receipt template's name is never overwritten or duplicated, whether its
 * extension is in another letter case or it sits in a subfolder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "OfficeSetup.h"
#include "TemplateReader.h"

namespace {

// Gives an empty array when the file can't be opened, so a missing file never equals written
// content.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders first, so a path inside a nested subfolder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a void helper, ASSERT_TRUE returns from the helper only, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every print request of the programs names a template the office gets, and each reads as one.
TEST(OfficeTemplates, EveryTemplateIsInstalledAndReadsAsATemplate) {
    const QStringList named{"入库单.fr3",    "bom档案.fr3",    "bom档案-1.fr3", "bom档案-2.fr3",
                            "bom档案-3.fr3", "激光打条码.fr3", "通用条码.fr3",  "order.fr3",
                            "order2.fr3",    "liuchengdan.fr3"};
    for (const QString& name : named)
        EXPECT_TRUE(officesetup::officeTemplates().contains(name)) << name.toStdString();
    QTemporaryDir office;
    // installTemplates returns the names it installed, so on an empty folder that is the whole
    // list.
    EXPECT_EQ(officesetup::installTemplates(office.path()), officesetup::officeTemplates());
    for (const QString& name : officesetup::officeTemplates()) {
        QString error;
        const auto read = report::TemplateReader::readFile(office.filePath("fr3_files/" + name), &error);
        EXPECT_TRUE(read) << name.toStdString() << ": " << error.toStdString();
    }
    // A second run finds them there.
    EXPECT_TRUE(officesetup::installTemplates(office.path()).isEmpty());
}

TEST(OfficeTemplates, AnOfficesOwnTemplateIsNeverReplaced) {
    const struct {
        const char* path;
    } cases[] = {{"fr3_files/入库单.fr3"}, {"fr3_files/入库单.FR3"}, {"fr3_files/旧/入库单.fr3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QTemporaryDir office;
        const QString own = office.filePath(QString::fromUtf8(c.path));
        write(own, "<TfrxReport/>");
        // All three cases must skip the receipt template: the same name, an upper-case extension,
        // and a copy in a subfolder. The count below expects exactly one receipt file directly in
        // fr3_files when the office's own file is there (one slash in its path), and none when the
        // office's file is in the subfolder.
        EXPECT_FALSE(officesetup::installTemplates(office.path()).contains(QStringLiteral("入库单.fr3")));
        EXPECT_EQ(contents(own), QByteArray("<TfrxReport/>"));
        // No second receipt template beside the office's own.
        EXPECT_EQ(
            QDir(office.filePath("fr3_files")).entryList({QStringLiteral("入库单.*")}, QDir::Files).size(),
            QString::fromUtf8(c.path).count('/') == 1 ? 1 : 0);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "OfficeSetup.h"
#include "TemplateReader.h"

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every print request of the catalogue program names a template the office gets.
TEST(OfficeTemplates, TheReceiptTemplateIsInstalledAndReadsAsATemplate) {
    EXPECT_TRUE(officesetup::officeTemplates().contains(QStringLiteral("入库单.fr3")));
    QTemporaryDir office;
    EXPECT_EQ(officesetup::installTemplates(office.path()), officesetup::officeTemplates());
    QString error;
    const auto receipt = report::TemplateReader::readFile(office.filePath("fr3_files/入库单.fr3"), &error);
    EXPECT_TRUE(receipt) << error.toStdString();
    // A second run finds it there.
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
        EXPECT_FALSE(officesetup::installTemplates(office.path()).contains(QStringLiteral("入库单.fr3")));
        EXPECT_EQ(contents(own), QByteArray("<TfrxReport/>"));
        EXPECT_EQ(QDir(office.filePath("fr3_files")).entryList(QDir::Files).size(),
                  QString::fromUtf8(c.path).count('/') == 1 ? 1 : 0);
    }
}

} // namespace

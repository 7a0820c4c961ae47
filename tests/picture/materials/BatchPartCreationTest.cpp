/*
 * Tests batch part creation, both as BatchPartCreation::run with callbacks for the existence check
 * and the save, and through the batch window opened from the parts page. In SeparateCodes mode
 * each colour line pairs with a suffix line to build a new code from the shown part's code.
 * SingleCode mode adds the colours to the shown part instead. The window's default colour and
 * suffix lines live in the GBK files pl_add.txt and pl_add2.txt in the office folder. Saving needs
 * the parts write right and an unlocked template.
 */
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>

#include "AppFolder.h"
#include "Gbk.h"
#include "MaterialsFixture.h"
#include "picture/materials/BatchColoursWindow.h"
#include "picture/materials/BatchPartCreation.h"

using namespace picture;

namespace {

// The batch window the parts page opened ("批量创建").
BatchColoursWindow* batchWindow(PartsPage& parts) {
    // The batch window is found among the parts page's children by object name, so it exists only
    // after openBatchCreation. Otherwise the test fails and gets null.
    return control<BatchColoursWindow>(parts, "pl_add_Form");
}

class BatchPartCreationTest : public MaterialsFixture {
protected:
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(office.path(name));
        // The ASSERT only returns from this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(BatchPartCreationTest, CodesFromTheBaseAndTheSuffixes) {
    struct Case {
        const char* name;
        QString base;
        QStringList colours;
        QStringList suffixes;
        QStringList created;
        int problems;
    };
    // In the long-base case, the 17-character base is cut to its first 15 characters before any
    // suffix. That gives ABCDEFGHIJKLMNO plus RED (18 characters) and plus B (16 characters). In
    // the blank case the empty colour and its X are dropped and " 红 " still uses R. Each refused
    // line counts one problem while the other line is still created.
    const Case cases[] = {
        {"one code per colour", "AB-1", {"红", "蓝"}, {"R", "B"}, {"AB-1R", "AB-1B"}, 0},
        {"a long base is cut and stays cut",
         "ABCDEFGHIJKLMNOPQ",
         {"红", "蓝"},
         {"RED", "B"},
         {"ABCDEFGHIJKLMNORED", "ABCDEFGHIJKLMNOB"},
         0},
        {"blank colours are skipped", "A", {"", " 红 "}, {"X", "R"}, {"AR"}, 0},
        {"a suffix naming a path is refused", "A", {"红", "蓝"}, {"/../x", "B"}, {"AB"}, 1},
        {"a colour without a suffix", "A", {"红", "蓝"}, {"", "B"}, {"AB"}, 1},
        {"an over-long colour", "A", {"非常非常长的颜色", "蓝"}, {"R", "B"}, {"AB"}, 1},
        {"an existing code is left alone", "A", {"红", "蓝"}, {"X", "B"}, {"AB"}, 1},
    };
    for (const Case& c : cases) {
        QStringList saved;
        BatchPartCreation::Callbacks callbacks;
        // Only AX exists, so only the existing-code case is refused by this check.
        callbacks.exists = [](const QString& code) { return code == "AX"; };
        // Records what was saved, so the test can check that run saves exactly the codes it
        // reports.
        callbacks.save = [&](const QString& code, const QString&) { saved << code; };
        const BatchPartCreation::Report report = BatchPartCreation::run(
            c.base, c.colours, c.suffixes, BatchPartCreation::Mode::SeparateCodes, callbacks);
        EXPECT_EQ(saved, c.created) << c.name;
        EXPECT_EQ(report.created, c.created) << c.name;
        EXPECT_EQ(report.problems.size(), c.problems) << c.name << report.problems.join("; ").toStdString();
    }
}

TEST_F(BatchPartCreationTest, FileWithABadLineReportsItAndCreatesTheOthers) {
    addPart("A1", "红");
    showPart("A1");
    // The name typed on the page, not the stored 名称A1, becomes the name of each new part.
    control<QLineEdit>(parts, "Edit45")->setText("模版名称");
    writeFile("pl_add.txt", gbk::encode("金\r\n银色银色银色银色\r\n黑\r\n"));
    writeFile("pl_add2.txt", gbk::encode("G\r\nS\r\nK\r\n"));
    responder.onMessage("批量添加是以当前资料为模版的", ui::Button::Ok)
        .onMessage("是否确定批量创建资料？", ui::Button::Yes)
        .onMessage("以下各行没有创建", ui::Button::Ok);
    parts.openBatchCreation();
    ASSERT_TRUE(batchWindow(parts));
    // With both default files present, the window opens with CheckBox1 checked.
    EXPECT_TRUE(control<QCheckBox>(*batchWindow(parts), "CheckBox1")->isChecked());
    const BatchPartCreation::Report report = batchWindow(parts)->createParts();

    EXPECT_EQ(report.created, QStringList({"A1G", "A1K"}));
    ASSERT_EQ(report.problems.size(), 1);
    // The problem names the line by its number in the file.
    EXPECT_TRUE(report.problems.first().startsWith("第2行")) << report.problems.first().toStdString();
    EXPECT_TRUE(responder.wasShown("第2行"));
    EXPECT_EQ(text("select yans from ljxinxib where ljbh='A1K'"), "黑");
    EXPECT_EQ(text("select ljmc from ljxinxib where ljbh='A1G'"), "模版名称");
    EXPECT_EQ(count("select count(*) from ljxinxib where ljbh='A1S'"), 0);
}

TEST_F(BatchPartCreationTest, DifferentCountsOfColoursAndSuffixesCreateNothing) {
    addPart("A1");
    showPart("A1");
    // Two colours but one suffix: the mismatch box is shown and the table still holds only A1.
    responder.onMessage("批量添加", ui::Button::Ok).onMessage("颜色行与后缀行不一致。", ui::Button::Ok);
    parts.openBatchCreation();
    control<QListWidget>(*batchWindow(parts), "ListBox1")->clear();
    control<QListWidget>(*batchWindow(parts), "ListBox1")->addItems({"金", "黑"});
    control<QPlainTextEdit>(*batchWindow(parts), "Memo1")->setPlainText("G");
    batchWindow(parts)->createParts();
    EXPECT_TRUE(responder.wasShown("颜色行与后缀行不一致。"));
    EXPECT_EQ(count("select count(*) from ljxinxib"), 1);
}

TEST_F(BatchPartCreationTest, SavedDefaultsFollowTheMode) {
    addPart("A1");
    showPart("A1");
    responder.onMessage("批量添加", ui::Button::Ok);
    parts.openBatchCreation();
    BatchColoursWindow& form = *batchWindow(parts);
    control<QListWidget>(form, "ListBox1")->clear();
    control<QListWidget>(form, "ListBox1")->addItems({"金", "黑"});
    control<QPlainTextEdit>(form, "Memo1")->setPlainText("G\nK");
    control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    // With CheckBox1 checked in SeparateCodes mode, both files are written with the window's
    // lines.
    form.saveDefaults();
    EXPECT_EQ(BatchPartCreation::readLines(office.path("pl_add.txt")), QStringList({"金", "黑"}));
    EXPECT_EQ(BatchPartCreation::readLines(office.path("pl_add2.txt")), QStringList({"G", "K"}));
    form.setMode(BatchPartCreation::Mode::SingleCode);
    form.saveDefaults();
    // SingleCode mode has no suffixes, so saving removes pl_add2.txt.
    EXPECT_FALSE(QFile::exists(office.path("pl_add2.txt")));
    control<QCheckBox>(form, "CheckBox1")->setChecked(false);
    form.saveDefaults();
    // Unchecking CheckBox1 removes the colour file too.
    EXPECT_FALSE(QFile::exists(office.path("pl_add.txt")));
}

} // namespace

namespace {

TEST_F(BatchPartCreationTest, SingleCodeAddsTheColoursToTheShownPart) {
    addPart("A1", "红");
    showPart("A1");
    responder.onMessage("批量添加", ui::Button::Ok)
        .onMessage("是否确定批量创建资料？", ui::Button::Yes)
        .onMessage("颜色修改了", ui::Button::No);
    parts.openBatchCreation();
    BatchColoursWindow& form = *batchWindow(parts);
    form.setMode(BatchPartCreation::Mode::SingleCode);
    EXPECT_FALSE(control<QPlainTextEdit>(form, "Memo1")->isVisibleTo(&form)) << "no suffixes in this mode";
    control<QListWidget>(form, "ListBox1")->clear();
    control<QListWidget>(form, "ListBox1")->addItems({"金", "黑"});
    control<QPlainTextEdit>(form, "Memo1")->clear();
    const BatchPartCreation::Report report = form.createParts();
    // In this mode the report lists colours, not codes, and no new part row is added.
    EXPECT_EQ(report.created, QStringList({"金", "黑"}));
    EXPECT_EQ(MaterialStore(data.IBTransaction1).colourNames("A1"), QStringList({"金", "黑"}));
    EXPECT_EQ(count("select count(*) from ljxinxib"), 1);
    EXPECT_EQ(text("select yans from ljxinxib"), "红");
}

TEST_F(BatchPartCreationTest, PartsAreSavedOnlyWithTheRightAndAnOpenTemplate) {
    struct Case {
        const char* name;
        bool write;
        const char* lock;
        const char* refusal;
    };
    const Case cases[] = {
        {"without the parts write right", false, "开放", "您没有此权限或资料已经锁定！该操作被取消。"},
        {"from a locked template", true, "锁定", "您没有此权限或资料已经锁定！该操作被取消。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table with only A1.
        exec("delete from ljxinxib");
        addPart("A1", "红", QString::fromUtf8(c.lock));
        // Rights are reset in full before only the write right is changed.
        rights = allRights();
        rights.partsWrite = c.write;
        showPart("A1");
        ui::Responder answers;
        answers.onMessage("批量添加", ui::Button::Ok)
            .onMessage("是否确定批量创建资料？", ui::Button::Yes)
            .onMessage("以下各行没有创建", ui::Button::Ok);
        parts.openBatchCreation();
        control<QListWidget>(*batchWindow(parts), "ListBox1")->clear();
        control<QListWidget>(*batchWindow(parts), "ListBox1")->addItems({"金", "黑"});
        control<QPlainTextEdit>(*batchWindow(parts), "Memo1")->setPlainText("G\nK");
        const BatchPartCreation::Report report = batchWindow(parts)->createParts();
        EXPECT_TRUE(report.created.isEmpty());
        // Both lines are refused and the shared refusal notice is shown, leaving only the template
        // row.
        EXPECT_EQ(report.problems.size(), 2);
        EXPECT_EQ(notice(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count("select count(*) from ljxinxib"), 1);
    }
}

} // namespace

#include "ordermgr/workorder/WorkOrderDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "Gbk.h"
#include "OfficeSetup.h"
#include "Recorder.h"
#include "Responder.h"
#include "WorkOrderOffice.h"

namespace {

const QString Ring = "RING00000000001";
const QString Chain = "CHAIN0000000002";

// The work-order window over the templates a new office gets: the office tool's 工艺单.htm and
// key maps, not the test's own.
class OfficeWorkOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();
        for (const char* own : {"打印模板/中文/工艺单.htm", "打印模板/list.txt", "打印模板/listbom.txt"})
            QFile::remove(office.path(QString::fromUtf8(own)));
        officesetup::installOfficeFiles(office.office.home());
        office.exec("update rcinfo set rctext = '甲饰品有限公司' where rckey = 'main' and rcinteger = 1");
        office.order("W1");
        office.line("W1", Ring, 100, "个", "金色");
        office.line("W1", Chain, 20, "个");
        office.plans("W1", Ring);
        // The catalogue's parts and processes of the ring, for the kinds that read those.
        office.exec("insert into pjyyb (lineid, id, cpbh, pjbh, shul) values (1, 1, :c, 'PART-1', 2)",
                    {{"c", Ring}});
        office.exec("insert into gyyyb (lineid, id, cpbh, gymc) values (1, 1, :c, 'PLATING')", {{"c", Ring}});
        form = std::make_unique<WorkOrderDialog>(office.data);
        form->SetOrderId("W1");
        click("Button2");
        responder.onMessage("工艺单已保存到：", ui::Button::Ok);
    }

    void click(const char* name) {
        auto* button = form->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString openedDocument() {
        if (recorder.documents().isEmpty())
            return {};
        QFile file(recorder.documents().last().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? gbk::decode(file.readAll()) : QString();
    }

    WorkOrderOffice office;
    ui::Responder responder;
    ui::Recorder recorder;
    std::unique_ptr<WorkOrderDialog> form;
};

// Each of the five build buttons makes its work order from the shipped template: the company, the
// order, its lines with their quantities, and the planned parts and processes where the kind
// takes them.
TEST_F(OfficeWorkOrderTest, EveryBuildButtonFillsTheShippedTemplate) {
    const struct {
        const char* button;
        QList<int> selected;
        QStringList shown;
    } cases[] = {
        {"Button1", {}, {Ring, Chain, "PART-1"}},
        {"Button4", {}, {Ring, Chain, "PLATING"}},
        {"Button5", {}, {Ring, Chain, "PART-1", "PLATING"}},
        {"Button7", {1}, {Chain}},
        {"Button6", {0}, {Ring, "PART-1", "PLATING"}},
    };
    auto* list = form->findChild<QListWidget*>("ListBox1");
    ASSERT_TRUE(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        list->clearSelection();
        for (int row : c.selected)
            list->setCurrentRow(row, QItemSelectionModel::Select);
        const qsizetype opened = recorder.documents().size();
        click(c.button);
        ASSERT_EQ(recorder.documents().size(), opened + 1);
        const QString page = openedDocument();
        for (const QString& value : c.shown + QStringList{"甲饰品有限公司", "生产工艺单", "W1"})
            EXPECT_TRUE(page.contains(value)) << value.toStdString() << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains(QRegularExpression("\\{[^}<]*\\}"))) << page.toStdString();
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A template the user deleted is named, with its folder and how to make it again.
TEST_F(OfficeWorkOrderTest, ADeletedTemplateIsNamedWithItsFolder) {
    QFile::remove(office.path("打印模板/中文/工艺单.htm"));
    responder.onMessage("工艺单.htm", ui::Button::Ok);
    click("Button5");
    ASSERT_FALSE(responder.shown().isEmpty());
    const QString text = responder.shown().last().request.text;
    EXPECT_TRUE(text.contains("模板文件不存在：工艺单.htm")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(office.path("打印模板/中文")))) << text.toStdString();
    EXPECT_TRUE(text.contains("picture-office")) << text.toStdString();
    EXPECT_FALSE(text.contains("No such file")) << text.toStdString();
    EXPECT_TRUE(recorder.documents().isEmpty());
}

} // namespace

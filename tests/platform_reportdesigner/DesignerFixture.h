#pragma once

#include "DesignerDocument.h"
#include "ReportDesigner.h"
#include "TableDataSource.h"
#include "TemplateWriter.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A designer in a temporary office folder, with the datasets 表头 and 表体 and a template of a
// title band holding two memos and a master band over 表体 holding a field memo and a picture.
class DesignerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("OMRANE_HOME", home.path().toUtf8());
        auto head = std::make_shared<report::TableDataSource>(QStringList{"khmc"});
        head->appendRow({QStringLiteral("华丰饰品")});
        auto body = std::make_shared<report::TableDataSource>(QStringList{"cpbh", "sl"});
        body->appendRow({QStringLiteral("A-001"), 3});
        body->appendRow({QStringLiteral("B-002"), 5});
        dataSets.add(QStringLiteral("表头"), head);
        dataSets.add(QStringLiteral("表体"), body);
        designer = std::make_unique<report::ReportDesigner>();
        designer->setDataSets(&dataSets);
        designer->setPreviewHandler([this](const report::PreparedReport& prepared) { previewed = prepared; });
    }

    void TearDown() override { qunsetenv("OMRANE_HOME"); }

    report::DesignerDocument& doc() { return *designer->document(); }

    // The sample template, built through the designer and then taken as the starting point.
    void buildSample() {
        title = doc().addBand("TfrxReportTitle", 40);
        doc().addObject(title, "TfrxMemoView", QRectF(0, 0, 200, 20));
        doc().setText("Memo1", QStringLiteral("销售单 abc"));
        doc().addObject(title, "TfrxMemoView", QRectF(300, 10, 120, 20));
        doc().setText("Memo2", QStringLiteral("[表头.\"khmc\"]"));
        master = doc().addBand("TfrxMasterData", 24);
        doc().setProperty(master, "DataSetName", QStringLiteral("表体"));
        doc().addFieldMemo(master, QStringLiteral("表体"), "cpbh", QPointF(8, 2));
        doc().addObject(master, "TfrxPictureView", QRectF(400, 0, 40, 24));
        designer->setReportTemplate(doc().reportTemplate());
    }

    QByteArray saved() const { return report::TemplateWriter::write(designer->document()->reportTemplate()); }
    void trigger(const QString& name) {
        QAction* action = designer->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }

    QTemporaryDir home;
    report::DataSetList dataSets;
    std::unique_ptr<report::ReportDesigner> designer;
    report::PreparedReport previewed;
    QString title;
    QString master;
};

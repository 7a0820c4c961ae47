#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "DataGrid.h"
#include "Dataset.h"
#include "OfficeInfIni.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "app/MainWindowCommands.h"
#include "app/MainWindowLogin.h"
#include "app/PageTable.h"
#include "app/TForm1.h"
#include "app/TMDialoge.h"
#include "app/Tdata2.h"
#include "materials/MaterialRecord.h"
#include "materials/MaterialStore.h"
#include "materials/PartsPage.h"
#include "pictures/PictureMenu.h"
#include "pictures/ShownPicture.h"
#include "products/ProductEditor.h"
#include "products/ProductsPage.h"

using namespace picture;

// A test office with the program assembled by its own start-up on it and its main window shown,
// so that the pictures have their places on the screen. The user's rights are set in rights.
class PicturesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(started_) << "the program did not connect to the test office";
        form->Timer1->stop();
        form->Timer2->stop();
        form->LoginName = QStringLiteral("张三");
        rights = allRights();
        QObject::connect(form->MDialoge, &TMDialoge::noticeShown,
                         [this](const QString& text) { notices << text; });
        menu = form->findChild<PictureMenu*>();
        ASSERT_TRUE(menu);
        form->resize(1200, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        settle();
    }

    static picture::UserRights allRights() {
        picture::UserRights all;
        all.bkan = all.bxie = all.kkan = all.zkan = true;
        all.pjkan = all.partsWrite = all.partsLock = all.partsDelete = true;
        all.ProductEditable = true;
        return all;
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // A JPEG of the size, in one colour.
    static QByteArray jpeg(QSize size, QColor colour = Qt::white) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        return bytes;
    }
    void storePicture(const QString& code, const QByteArray& bytes) {
        data.openPictureDatabase();
        db::Statement insert(data.IBTransaction2, "insert into tupianb(bianh,tupian) values(:c,:p)");
        insert.setParams({{"c", code}, {"p", bytes}});
        insert.execute();
        data.IBTransaction2.commitRetaining();
    }
    QByteArray storedPicture(const QString& code) {
        data.openPictureDatabase();
        db::Statement row(data.IBTransaction2, "select tupian from tupianb where bianh=:c");
        row.setParam("c", code);
        row.execute();
        const QByteArray bytes = row.next() ? row.value(0).toByteArray() : QByteArray();
        row.close();
        data.IBTransaction2.commitRetaining();
        return bytes;
    }

    void addProduct(const QString& code, const QString& lock = QStringLiteral("开放")) {
        data.Sv_run_sql("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo) "
                        "values(:id,:code,:name,:lock,'张三',current_date,'金色','无漆','默认效果')",
                        {{"id", data.NextId()}, {"code", code}, {"name", "名" + code}, {"lock", lock}});
    }
    // The products page in view with the product shown.
    void showProduct(const QString& code) {
        form->PageControl1->setCurrentWidget(form->TabSheet5);
        form->WorkArea = workAreaOf(Page::Products);
        settle();
        form->TabSheet5->ActivateProductsPage();
        ASSERT_TRUE(form->TabSheet5->editor().productList().locate("cpbh", code)) << code.toStdString();
        form->TabSheet5->bomxianshi();
        settle();
    }

    void addPart(const QString& code, double standardCost, const QString& lock = QStringLiteral("开放")) {
        MaterialRecord record;
        record.ljbh = code;
        record.ljmc = QStringLiteral("名称") + code;
        record.leib = QStringLiteral("配件");
        record.kcdw = QStringLiteral("个");
        record.hsdw = QStringLiteral("个");
        record.yans = QStringLiteral("红");
        record.bzjj = 1;
        record.bzcb = standardCost;
        record.suxs = lock;
        record.jlrq = QDate::currentDate();
        MaterialStore(data).insert(record);
    }
    // The parts page in view with the whole list open and the part shown.
    void showPart(const QString& code) {
        form->PageControl1->setCurrentWidget(form->TabSheet7);
        form->WorkArea = workAreaOf(Page::Parts);
        settle();
        MaterialStore::openAll(parts().partsList());
        ASSERT_TRUE(parts().partsList().locate("ljbh", code)) << code.toStdString();
        parts().peijianxinxixianshi();
        settle();
    }

    PartsPage& parts() { return *form->TabSheet7; }
    QLabel* image(const char* name) { return form->findChild<QLabel*>(QLatin1String(name)); }
    QLineEdit* edit(const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); }
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last(); }

public:
    TestOffice office;
    ui::Responder responder;
    ui::Recorder recorder;

private:
    bool started_ = false;
    std::unique_ptr<TForm1> start() {
        EXPECT_TRUE(writeOfficeInfIni(office));
        std::unique_ptr<TForm1> made = TForm1::create(nullptr);
        started_ = made->FormShow();
        return made;
    }

public:
    std::unique_ptr<TForm1> form = start();
    Tdata2& data = *form->data2;
    picture::UserRights& rights = form->Login->Service.rights();
    PictureMenu* menu = nullptr;
    QStringList notices;
};

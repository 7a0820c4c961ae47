/*
 * Serves each report template that officesetup::installTemplates puts into a new office with the
 * request its program sends, and checks that the prepared pages show the rows inserted in SetUp.
 * SetUp writes inf.ini with the main and picture database paths and installs the templates. It
 * fills the main database with a firm name, product B1 with one part and one process line, order
 * D1 with one detail line, and two label rows under job key ws1, and it stores a generated JPEG
 * for B1 in the picture database. For each case, a fresh data module and window serve the request
 * under a Responder, so any box shown fails that case, while a PreviewCloser shuts the preview.
 */
#include "Attachment.h"
#include "InfIni.h"
#include "OfficeSetup.h"
#include "ReportRequest.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

using namespace reporthost;

namespace {

// Closes the preview shortly after it opens.
class PreviewCloser {
public:
    // The timer fires every 50 ms and closes whichever modal widget is active. It can fire only
    // while an event loop runs, such as the preview's own loop.
    PreviewCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        timer_.start(50);
    }

private:
    QTimer timer_;
};

// Draws a 40×40 red image and encodes it as JPG in memory, giving the picture query a real image
// to load.
QByteArray jpeg() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The report templates a new office gets, each served with the request its program sends: every
// one finds its datasets and shows the rows' values.
class OfficeReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InfIni::write(office.path("inf.ini"), {{"svname", office.path("main.fdb")},
                                                           {"svnamepic", office.path("picture.fdb")}}));
        officesetup::installTemplates(office.home());
        db::Attachment main;
        main.open(office.mainParams());
        db::Transaction transaction(main);
        // Every insert runs in one transaction, committed once after the loop; the rows are
        // visible to the report host only after that commit.
        for (const char* sql :
             {"insert into fuzuxinxi (name, text) values ('gsm', '甲饰品有限公司')",
              "insert into bombiao (id, cpbh, mingc, dalei, sming) values (1, 'B1', '胸针', '饰品', '镀金')",
              "insert into pjyyb (lineid, id, cpbh, pjbh, pjmc, shul, guige, danjia, cben) values (1, 1, "
              "'B1', "
              "'PJ-78', '扣', 3, '10*2', 0.5, 1.5)",
              "insert into gyyyb (lineid, id, cpbh, gymc, gyzy, gongjia) values (1, 1, 'B1', '焊接', '牢固', "
              "0.2)",
              "insert into ordertable (odid, cstid, cstnane, odywy) values ('D1', 'C1', '林小姐', '张三')",
              "insert into orderdtltable (id, cpid, cpmc, cpdw, cpdj, cpxj, cpms) values ('D1', 'B1', 5, "
              "'个', 2, "
              "10, '胸针五个')",
              "insert into CODEPRINT_TMP (cpbh, cpmc, dl, dj, JOBKEY) values ('B1', '胸针', '饰品', '12.50', "
              "'ws1')",
              "insert into CODEPRINT_TMP (cpbh, cpmc, dl, dj, JOBKEY) values ('RG-2', '戒指', '饰品', "
              "'8.00', "
              "'ws1')"}) {
            db::Statement statement(transaction, QString::fromUtf8(sql));
            statement.execute();
        }
        transaction.commit();
        // The picture table lives in the second database, so it needs its own attachment and
        // transaction.
        db::Attachment pictures;
        pictures.open(office.pictureParams());
        db::Transaction pictureTransaction(pictures);
        db::Statement picture(pictureTransaction, "insert into tupianb (bianh, tupian) values ('B1', :p)");
        picture.setParam("p", jpeg());
        picture.execute();
        pictureTransaction.commit();
    }

    // Views 1 to 3 are the product, its parts and its processes, each with a constant quantity
    // column of 2; the picture query selects B1's image.
    static QString bomRequest(const QString& name) {
        ReportRequest request(name, ReportRequest::PrintType::Preview);
        request.setView(1, "select bombiao.*,2 as sl from bombiao where cpbh='B1'");
        request.setView(
            2, "select pjyyb.*,GUIGEYUNSUAN(pjyyb.guige,2) as guige2,2 as sl from pjyyb where cpbh='B1'");
        request.setView(3, "select gyyyb.*,2 as sl from gyyyb where cpbh='B1'");
        request.setPicture("select * from tupianb where bianh='B1'");
        return request.text();
    }
    // The views are the order, its detail lines, and the parts and processes of every product on
    // that order.
    static QString orderRequest(const QString& name) {
        ReportRequest request(name, ReportRequest::PrintType::Preview);
        request.setView(1, "select * from ordertable where odid='D1'");
        request.setView(2, "select * from orderdtltable where id='D1'");
        request.setView(3,
                        "select * from pjyyb where cpbh in (select cpid from orderdtltable where id='D1')");
        request.setView(4,
                        "select * from gyyyb where cpbh in (select cpid from orderdtltable where id='D1')");
        return request.text();
    }
    // Like the BOM request, but tied to order D1 and product B1 with a constant quantity of 5; the
    // picture query is set between views 3 and 4.
    static QString processSheetRequest() {
        ReportRequest request("liuchengdan.fr3", ReportRequest::PrintType::Preview);
        request.setView(1, "select * from ordertable where odid='D1'");
        request.setView(2, "select * from orderdtltable where id='D1' and cpid='B1'");
        request.setView(
            3, "select pjyyb.*,guigeyunsuan(pjyyb.guige,5)as guige2,5 as ddsl from pjyyb where cpbh='B1'");
        request.setPicture("select * from tupianb where bianh='B1'");
        request.setView(4, "select gyyyb.* ,5 as ddsl from gyyyb where cpbh='B1'");
        return request.text();
    }
    // Both label templates read the two label rows of job ws1 through a single view.
    static QString labelRequest(const QString& name) {
        ReportRequest request(name, ReportRequest::PrintType::Preview);
        request.setView(1, "select * from CODEPRINT_TMP where JOBKEY='ws1'");
        return request.text();
    }

    TestOffice office;
};

TEST_F(OfficeReportsTest, EveryShippedTemplateShowsItsData) {
    // Every document but the labels carries the office's firm name on top.
    const QString firm = QStringLiteral("甲饰品有限公司");
    // Pairs each request with texts that must appear somewhere in its prepared pages.
    const struct {
        QString request;
        QStringList shown;
    } cases[] = {
        {bomRequest("bom档案.fr3"), {"产品BOM档案", "B1", "胸针", "PJ-78", "焊接", "第 1 页，共 1 页", firm}},
        {bomRequest("bom档案-1.fr3"), {"产品BOM成本表", "B1", "PJ-78", "1.50", firm}},
        {bomRequest("bom档案-2.fr3"), {"产品工序表", "焊接", "牢固", firm}},
        {bomRequest("bom档案-3.fr3"), {"产品图样与配件", "PJ-78", firm}},
        {orderRequest("order.fr3"), {"订  单", "D1", "林小姐", "胸针五个", "10.00", firm}},
        {orderRequest("order2.fr3"), {"D1", "胸针五个", "PJ-78", "焊接", firm}},
        {processSheetRequest(), {"生产流程单", "D1", "B1", "PJ-78", "15", "焊接", firm}},
        {labelRequest("激光打条码.fr3"), {"胸针", "戒指", "12.50", "8.00"}},
        {labelRequest("通用条码.fr3"), {"胸针", "戒指", "12.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        ReportHostDataModule data;
        data.openFromInfIni();
        ReportHostWindow form(data);
        ui::Responder responder;
        PreviewCloser closer;
        form.serveStartRequest({c.request});
        // Any box shown fails the case; the text of the first box is printed to explain why.
        EXPECT_TRUE(responder.shown().isEmpty()) << responder.shown().first().request.text.toStdString();
        QStringList texts;
        // The texts of all pages are joined with newlines, so a value may be found on any page.
        for (const report::PreparedPage& page : form.report().prepared().pages)
            texts << page.texts();
        const QString all = texts.join('\n');
        for (const QString& value : c.shown)
            EXPECT_TRUE(all.contains(value)) << value.toStdString() << "\n" << all.toStdString();
        // A page that says "no such" fails the case, since every template is expected to find its
        // datasets.
        EXPECT_FALSE(all.contains("no such")) << all.toStdString();
    }
}

} // namespace

#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "OfficeInfIni.h"
#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/NoticeBox.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/login/LoginService.h"

// A test office with the program assembled by its own start-up on it, logged in as "张三" with the
// rights each test sets in rights; the notices shown are collected.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(started_) << "the program did not connect to the test office";
        form->findChild<QTimer*>("Timer2")->stop();
        form->LoginName = QStringLiteral("张三");
        QObject::connect(form->noticeBox, &picture::NoticeBox::noticeShown,
                         [this](const QString& text) { notices << text; });
    }

public:
    TestOffice office;
    ui::Responder responder;
    ui::Recorder recorder;

private:
    bool started_ = false;
    std::unique_ptr<picture::CatalogueMainWindow> start() {
        EXPECT_TRUE(writeOfficeInfIni(office));
        std::unique_ptr<picture::CatalogueMainWindow> made = picture::CatalogueMainWindow::create(nullptr);
        started_ = made->startUp();
        return made;
    }

public:
    std::unique_ptr<picture::CatalogueMainWindow> form = start();
    picture::CatalogueDataModule& data = *form->data;
    picture::UserRights& rights = form->Login->Service.rights();
    QStringList notices;
};

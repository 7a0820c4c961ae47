#pragma once

#include <gtest/gtest.h>

#include "InfIni.h"
#include "TestSql.h"
#include "BoxPrompts.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/ConnectionSettings.h"
#include "picture/login/LoginService.h"

using namespace picture;

// The catalogue program's side of a written inf.ini: its data module connects both databases
// with the deciphered logins as the program's start does, and a user of the main database logs
// in through the login service.
inline void expectPictureLogsIn(const QString& infIniPath) {
    const ConnectionSettings connection = ConnectionSettings::fromInfIni(InfIni::read(infIniPath));
    db::ConnectionParams main;
    main.database = connection.MainDatabasePath;
    main.user = connection.MainUser;
    main.password = connection.MainPassword;
    db::ConnectionParams picture;
    picture.database = connection.PictureDatabasePath;
    picture.user = connection.PictureUser;
    picture.password = connection.PicturePassword;
    CatalogueDataModule data;
    data.connectMain(main);
    data.connectPicture(picture);
    EXPECT_TRUE(data.IBDatabase2.isOpen());
    testsql::exec(data.IBTransaction1,
                  "insert into YONGHUMING (NAME, PW, bkan) values (:name, :password, '是')",
                  {{"name", QStringLiteral("经理")}, {"password", QStringLiteral("口令1")}});
    userprompts::BoxPrompts prompts;
    picture::LoginService login(data.IBTransaction1, prompts);
    const picture::LoginCommandResult result = login.login(QStringLiteral("经理"), QStringLiteral("口令1"));
    EXPECT_TRUE(result.done) << result.notice.toStdString();
    EXPECT_EQ(login.LoginName(), QStringLiteral("经理"));
}

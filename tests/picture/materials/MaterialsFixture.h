#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "../app/ProgramFixture.h"
#include "TestSql.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/materials/MaterialStore.h"
#include "picture/materials/PartsPage.h"
#include "picture/suppliers/SuppliersPage.h"

using namespace picture;

// A control of a page or window, found by its object name as the user's documents name it.
template <class Control> Control* control(const QObject& owner, const char* name) {
    auto* found = owner.findChild<Control*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no control " << name << " in " << owner.objectName().toStdString();
    return found;
}

// A test office with the program assembled by its own start-up on it; the tests reach the parts
// and suppliers pages through the program's pages, router and menu entries. The user's rights
// are the session's, which each test sets in rights.
class MaterialsFixture : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        rights = allRights();
        NoticeBox::instance()->ShowNotice(QString());
    }

    static picture::UserRights allRights() {
        picture::UserRights all;
        all.pjkan = all.partsWrite = all.partsLock = all.partsDelete = true;
        all.cgkan = all.cgxie = all.kxie = true;
        return all;
    }

    // The page in view and the group of controls entered on it, as a click into the group sets them.
    void enter(int workArea, int subArea) {
        form->WorkArea = workArea;
        form->Commands->Areas.enter(workArea, workArea, subArea);
    }
    // The generic commands' menu entries by object name.
    static constexpr const char* NewEntry = "N16";           // "新建"
    static constexpr const char* CopyAsNewEntry = "N25";     // "复制并新建"
    static constexpr const char* SaveEntry = "N22";          // "保存"
    static constexpr const char* DeleteCurrentEntry = "N18"; // "删除当前"
    static constexpr const char* DeleteAllEntry = "N19";     // "删除全部"

    // A menu entry of the main window chosen (or its key pressed) in that group.
    void choose(const char* entryName, int workArea, int subArea) {
        enter(workArea, subArea);
        QAction* entry = form->findChild<QAction*>(entryName);
        ASSERT_NE(entry, nullptr) << entryName;
        entry->trigger();
    }

public:
    // The last notice shown, empty when none.
    QString notice() const { return notices.isEmpty() ? QString() : notices.last(); }

    void exec(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(data.IBTransaction1, sql, params);
    }
    QString text(const QString& sql, const QVariantMap& params = {}) {
        return testsql::value(data.IBTransaction1, sql, params).toString().trimmed();
    }
    int count(const QString& sql, const QVariantMap& params = {}) {
        return testsql::value(data.IBTransaction1, sql, params).toInt();
    }

protected:
    // A part in the table, shown on the page as the current row of the list.
    void addPart(const QString& code, const QString& colour = QStringLiteral("红"),
                 const QString& lock = "开放") {
        MaterialRecord record;
        record.ljbh = code;
        record.ljmc = QStringLiteral("名称") + code;
        record.leib = QStringLiteral("配件");
        record.kcdw = QStringLiteral("个");
        record.hsdw = QStringLiteral("个");
        record.yans = colour;
        record.bzjj = 2;
        record.bzcb = 2;
        record.zliang = 5;
        record.suxs = lock;
        record.jlrq = QDate::currentDate();
        MaterialStore store(data.IBTransaction1);
        store.insert(record);
    }

    void showPart(const QString& code) {
        MaterialStore::openList(parts.partsList(), {}, 30);
        ASSERT_TRUE(parts.partsList().locate("ljbh", code)) << code.toStdString();
        parts.showCurrentPart();
    }

public:
    PartsPage& parts = *form->partsPage();
    SuppliersPage& suppliers = *form->suppliersPage();
};

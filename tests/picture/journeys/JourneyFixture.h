#pragma once

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

#include "Attachment.h"
#include "DataGrid.h"
#include "InfIni.h"
#include "OfficeSetup.h"
#include "Recorder.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/PictureStartup.h"
#include "picture/common/NoticeBox.h"

using namespace picture;

// A user's road through the catalogue program: a fresh office made by the office tool, the
// program assembled by its own start-up, the administrator the office tool printed logging in
// through the login page. Steps go through keys, menu entries and clicks only; the database and
// the files are checked afterwards through an attachment of the test's own.
class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previousHome_ = qgetenv("OMRANE_HOME");
        qputenv("OMRANE_HOME", QFile::encodeName(home()));
        prepareOffice();
        // A journey that skips (no test server) ends here, as one that failed to prepare does.
        if (HasFatalFailure() || IsSkipped())
            return;
        // What the program writes to the temporary folder (the flow sheet) is this case's own:
        // cases run side by side and name their products alike.
        QDir().mkpath(home() + "tmp");
        qputenv("TMPDIR", QFile::encodeName(home() + "tmp"));
        startProgram();
    }

    void TearDown() override {
        if (form)
            form->closeWithoutQuestion();
        form.reset();
        checks_.reset();
        checkTransaction_.reset();
        checkAttachment_.reset();
        if (previousHome_.isNull())
            qunsetenv("OMRANE_HOME");
        else
            qputenv("OMRANE_HOME", previousHome_);
    }

    // The office tool's own routine makes the office over fresh databases of the schema; a journey
    // on a server overrides this.
    virtual void prepareOffice() {
        TestOffice::placeFreshDatabases(folder_.path());
        login = officesetup::makeOffice(folder_.path(), sourceSchemaFolder()).administrator;
    }

    void startProgram() {
        form = picturestartup::start();
        ASSERT_TRUE(form) << "the program did not start";
        form->findChild<QTimer*>("Timer2")->stop();
        form->show();
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        settle();
    }

    QString home() const { return folder_.path() + '/'; }

    // Lets posted messages, timers of 0 ms and queued focus changes run.
    static void settle(int milliseconds = 0) {
        QCoreApplication::processEvents();
        if (milliseconds > 0)
            QTest::qWait(milliseconds);
        QCoreApplication::processEvents();
    }

    template <class T> T* find(const char* name) const {
        T* found = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }

    // The login page: pick the user, type the password, press Enter.
    void logIn(const QString& name, const QString& password) {
        auto* users = find<QComboBox>("ComboBox7");
        auto* passwordEdit = find<QLineEdit>("mimaEdit1");
        ASSERT_TRUE(users && passwordEdit);
        const int index = users->findText(name);
        ASSERT_GE(index, 0) << "the login list does not hold " << name.toStdString();
        users->setCurrentIndex(index);
        passwordEdit->setFocus();
        typeText(passwordEdit, password);
        QTest::keyClick(passwordEdit, Qt::Key_Return);
        settle();
    }
    void logInAsAdministrator() { logIn(login.name, login.password); }

    // The main window back in front, as a user's click on it does (the notice box takes the front
    // whenever it shows).
    void activate() {
        if (QApplication::activeWindow() != form.get()) {
            QApplication::setActiveWindow(form.get());
            form->activateWindow();
            settle();
        }
    }

    // The row of a data grid holding the code in its first column, clicked as a user clicks it.
    void clickGridRow(const char* gridName, const QString& code) {
        auto* grid = find<grid::DataGrid>(gridName);
        ASSERT_TRUE(grid && grid->model());
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            if (cell.data().toString().trimmed() != code)
                continue;
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            settle();
            return;
        }
        FAIL() << gridName << " does not show " << code.toStdString();
    }

    // A key pressed where the focus is, as a user presses it.
    void press(const QKeySequence& keys) {
        activate();
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = form.get();
        QTest::keySequence(target, keys);
        settle();
    }
    void typeInto(const char* name, const QString& text) {
        auto* edit = find<QLineEdit>(name);
        ASSERT_TRUE(edit);
        activate();
        edit->setFocus();
        edit->selectAll();
        typeText(edit, text);
        settle();
    }
    // Latin text by keys; other text as an input method commits it, the way Chinese is typed.
    static void typeText(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(widget, QString(c));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(widget, &commit);
            }
        }
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button);
        activate();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // A page chosen by clicking its tab.
    void showPage(const QString& caption) {
        auto* pages = find<QTabWidget>("PageControl1");
        ASSERT_TRUE(pages);
        QTabBar* tabs = pages->tabBar();
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                index = i;
        ASSERT_GE(index, 0) << "no page " << caption.toStdString();
        activate();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        settle();
        ASSERT_EQ(pages->currentIndex(), index) << caption.toStdString() << " was not shown";
    }
    // Gives a control the focus as a click into it does (sets the work sub-area).
    void focus(const char* name) {
        auto* widget = find<QWidget>(name);
        ASSERT_TRUE(widget);
        activate();
        widget->setFocus(Qt::MouseFocusReason);
        settle();
    }

    // The context menu opened where the user stands and one of its entries chosen, by caption
    // path ("查看BOM表/重算全部产品价格"). Fails when the entry is missing or disabled.
    void chooseFromContextMenu(const QString& captionPath) {
        QMenu* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        ASSERT_TRUE(menu);
        QAction* entry = nullptr;
        for (const QString& caption : captionPath.split('/')) {
            ASSERT_TRUE(menu) << captionPath.toStdString() << ": no submenu before " << caption.toStdString();
            emit menu->aboutToShow();
            entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == caption)
                    entry = action;
            ASSERT_TRUE(entry) << "no menu entry " << caption.toStdString();
            ASSERT_TRUE(entry->isEnabled() && entry->isVisible())
                << caption.toStdString() << " is not offered";
            menu = entry->menu();
        }
        entry->trigger();
        settle();
    }

    // An entry picked from a drop-down box's list, as a click on it does.
    void choose(QComboBox* box, const QString& text) {
        ASSERT_TRUE(box);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << "no entry " << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }

    // A double click on a control, as the mouse gives it.
    void doubleClick(const char* name) {
        auto* widget = find<QWidget>(name);
        ASSERT_TRUE(widget);
        activate();
        QTest::mouseDClick(widget, Qt::LeftButton);
        settle();
    }

    // Runs the step while a timer waits for a modal window: the window's object name and title are
    // returned, and the window is closed as its user would close it (Escape).
    QString whileModal(const std::function<void()>& step) {
        QString seen;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->objectName() + ' ' + modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        closer.start();
        step();
        closer.stop();
        return seen;
    }

    QString lastNotice() const { return form->noticeBox ? form->noticeBox->text() : QString(); }

    // Checks run on an attachment of the test's own to the office's main database.
    QVariant value(const QString& sql) {
        db::Statement& statement = checks(sql);
        statement.execute();
        const QVariant result = statement.next() ? statement.value(0) : QVariant();
        statement.close();
        return result;
    }
    int count(const QString& sql) { return value(sql).toInt(); }
    // Rows a test needs before the user starts, written and committed on the test's attachment.
    void execute(const QString& sql) {
        db::Statement& statement = checks(sql);
        statement.execute();
        checks_.reset();
        checkTransaction_->commit();
    }

    // The office's database of the kind ("data", "pic") as its inf.ini names it.
    db::ConnectionParams officeDatabase(const QString& kind) const {
        const InfIni ini = InfIni::read(home() + InfIni::fileName());
        db::ConnectionParams params;
        params.database = ini.value(QStringLiteral("svname") + kind);
        params.user = ini.credential(QStringLiteral("usname") + kind);
        params.password = ini.credential(QStringLiteral("uspw") + kind);
        return params;
    }

    ui::Responder responder;
    ui::Recorder recorder;
    officesetup::AdministratorLogin login;
    std::unique_ptr<CatalogueMainWindow> form;

private:
    db::Statement& checks(const QString& sql) {
        if (!checkAttachment_) {
            checkAttachment_ = std::make_unique<db::Attachment>();
            checkAttachment_->open(officeDatabase(QStringLiteral("data")));
        }
        // A fresh transaction per check sees what the program committed meanwhile.
        checks_.reset();
        checkTransaction_ = std::make_unique<db::Transaction>(*checkAttachment_);
        checks_ = std::make_unique<db::Statement>(*checkTransaction_, sql);
        return *checks_;
    }

    QTemporaryDir folder_;
    QByteArray previousHome_;
    std::unique_ptr<db::Attachment> checkAttachment_;
    std::unique_ptr<db::Transaction> checkTransaction_;
    std::unique_ptr<db::Statement> checks_;
};

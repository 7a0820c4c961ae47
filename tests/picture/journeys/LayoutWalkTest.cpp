#include "LayoutWalk.h"
#include "JourneyFixture.h"
#include "QtTranslations.h"

#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <functional>

#include "picture/app/MainWindowCommands.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

namespace {

// Latin words the catalogue program's windows show on purpose: codes, units, file kinds and the
// names of products and makers.
const QStringList PictureLatin = {"BOM", "SQL", "Excel", "ID", "PDF", "jpg", "bmp", "png", "JPEG", "cm", "mm",
                                  "kg", "PCS", "Zebra", "TSC", "Omrane", "Zorvex", "RMB", "Ctrl", "Shift",
                                  "Alt", "Del", "Enter", "Esc", "Tab", "Ins", "F1", "V", "IP", "OK",
                                  // captions the catalogue's windows are given in Latin letters
                                  "web", "PictureView"};

// Where a user stands when opening the context menu: a page and its control with the focus.
struct Place {
    const char* page;
    const char* focus;
};
const Place Places[] = {{"产品资料", "Edit69"},    {"产品资料", "DBGridEh8"},    {"配件资料", "Edit44"},
                        {"配件资料", "DBGridEh7"}, {"供应商信息", "DBGridEh15"}, {"配件仓库", "DBGridEh12"}};

// Buttons of the pages that open a window of their own.
const Place PageButtons[] = {{"配件资料", "Button14"},       {"配件仓库", "Button23"},
                             {"配件仓库", "ReceiptsButton"}, {"配件仓库", "IssuesButton"},
                             {"配件仓库", "Button32"},       {"配件仓库", "Button34"}};

// Entries that end the session or the connection under the walk.
const QStringList LeftOut = {"N10", "N11", "N7"};

class PictureLayoutWalk : public JourneyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui::installChineseTranslations())
            << "Qt's Chinese translations are not installed (Debian package qt6-translations-l10n, "
               "scripts/deps.sh) in "
            << ui::qtTranslationsFolder().toStdString();
        JourneyTest::SetUp();
    }

    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,suxs) "
                "values('P1','扣','AB','CD','个',1,2.5,'开放')");
        execute("insert into bombiao(id,cpbh,mingc,lbie,jlz) values(1,'C1','发夹','开放','admin')");
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danjia,cben) values(1,'C1','P1','扣',2,2.5,5)");
        execute("insert into ljckb(pjbh,pjpm,shul) values('P1','扣',1)");
        // The report modules lie beside the program, so that their windows open from the menus.
        for (const char* module : {"catsummary.so", "multiout.so"}) {
            const QString built = QStringLiteral(OMRANE_BIN_DIR "/") + module;
            ASSERT_TRUE(QFile::exists(built)) << "build the module " << module << " first";
            ASSERT_TRUE(QFile::copy(built, home() + module));
        }
    }

    QList<QAction*> entries() const {
        QList<QAction*> found;
        QSet<QMenu*> seen;
        auto walk = [&](const QList<QAction*>& actions) { layoutwalk::collectEntries(actions, found, seen); };
        walk(form->menuBar()->actions());
        walk(form->quickToolBar()->actions());
        for (QMenu* menu : form->findChildren<QMenu*>())
            if (!seen.contains(menu)) {
                seen.insert(menu);
                walk(menu->actions());
            }
        return found;
    }
};

// The login page, every page at the small screen's size, every window a menu entry opens from the
// places a user stands, and the windows the pages' buttons open.
TEST_F(PictureLayoutWalk, EveryPageAndWindowFitsTheSmallScreenInChinese) {
    layoutwalk::Check check(PictureLatin);
    form->setGeometry(QRect(QPoint(0, 0), layoutwalk::SmallScreen));
    settle();
    QStringList findings = check(form.get());

    logInAsAdministrator();
    form->Settings->ViewLevel = 9;
    form->setGeometry(QRect(QPoint(0, 0), layoutwalk::SmallScreen));
    settle();
    QStringList pages;
    for (int i = 0; i < form->pageControl()->count(); ++i) {
        if (!form->pageControl()->isTabVisible(i))
            continue;
        showPage(form->pageControl()->tabText(i));
        settle(400);
        pages << form->pageControl()->tabText(i);
        findings << check(form.get());
    }
    EXPECT_GE(pages.size(), 5) << pages.join(' ').toStdString();

    layoutwalk::WindowWatcher watcher(check);
    watcher.leaveAlone(form.get());
    watcher.leaveAlone(form->noticeBox);
    ui::Responder anything;
    anything.onMessage(QString(), ui::Button::No)
        .onInputCancelled(QString())
        .onFile(QString(), QString())
        .onFiles(QString(), {})
        .onFont(QString(), std::nullopt)
        .onColour(QString(), std::nullopt);
    QSet<QAction*> chosen;
    for (const Place& place : Places) {
        showPage(QString::fromUtf8(place.page));
        settle(400);
        focus(place.focus);
        for (QAction* entry : entries()) {
            if (chosen.contains(entry) || LeftOut.contains(entry->objectName()))
                continue;
            for (QMenu* menu : form->findChildren<QMenu*>())
                emit menu->aboutToShow();
            if (!entry->isEnabled() || !entry->isVisible())
                continue;
            chosen.insert(entry);
            activate();
            entry->trigger();
            settle();
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != form.get() && window != form->noticeBox && window->isVisible())
                    window->close();
        }
    }

    // The windows the pages' own buttons open.
    const int seenByMenus = watcher.seen().size();
    for (const Place& place : PageButtons) {
        showPage(QString::fromUtf8(place.page));
        settle(400);
        auto* button = find<QAbstractButton>(place.focus);
        if (!button || !button->isVisible() || !button->isEnabled())
            continue;
        activate();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != form.get() && window != form->noticeBox && window->isVisible())
                window->close();
    }
    EXPECT_GE(watcher.seen().size(), seenByMenus + 3) << watcher.seen().join('\n').toStdString();
    findings << watcher.findings();
    EXPECT_GE(watcher.seen().size(), 5) << watcher.seen().join('\n').toStdString();
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

} // namespace

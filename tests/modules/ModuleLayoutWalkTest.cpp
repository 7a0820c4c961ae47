/*
 * Loads labelprint.so with Chinese Qt translations installed, calls showreport with the order
 * number it inserts, and lets a layoutwalk::WindowWatcher check the window the module shows
 * against the listed words. The test passes only if the watcher saw at least one window and
 * reported no findings. The office, the layout file and the rows are set up as in LabelPrintTest's
 * SetUp.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLibrary>

#include "Attachment.h"
#include "Gbk.h"
#include "LayoutWalk.h"
#include "QtTranslations.h"
#include "ReportModuleEntries.h"
#include "Responder.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// The label module's window, loaded and called as a program calls it (the other modules' windows
// are walked from the catalogue program's menus).
TEST(ModuleLayoutWalk, LabelWindowFitsTheSmallScreenInChinese) {
    // Installed before any window exists, so the label window is laid out with Qt's Chinese texts;
    // the test stops here if the translations are absent.
    ASSERT_TRUE(ui::installChineseTranslations())
        << "Qt's Chinese translations are not installed (qt6-translations-l10n) in "
        << ui::qtTranslationsFolder().toStdString();
    TestOffice office;
    QFile layout(office.path("codemob.mob"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write("^XA\r\n^FD%TM%^FS\r\n^XZ\r\n");
    layout.close();
    db::Attachment main;
    main.open(office.mainParams());
    db::Transaction transaction(main);
    transaction.start();
    db::Statement::executeImmediate(transaction,
                                    "insert into fuzuxinxi(name,text) values('tiaomaxishu','4')");
    db::Statement::executeImmediate(transaction, "insert into ORDERDTLTABLE(ID,CPID,CPMC,CPDW,CPDJ) "
                                                 "values('D2026-007','AB-00123',2,'DZ',24)");
    // commitRetaining leaves the transaction open so it can be lent to the module and committed at
    // the end.
    transaction.commitRetaining();

    QLibrary module(QStringLiteral(OMRANE_BIN_DIR "/labelprint.so"));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto entry = reinterpret_cast<ShowReportEntry>(module.resolve("showreport"));
    ASSERT_NE(entry, nullptr);
    ui::Responder responder;
    // Constructed before the call, so it is already in place while the module's window is open
    // during the blocking entry.
    layoutwalk::WindowWatcher watcher(
        layoutwalk::Check({"Zebra", "TSC", "DZ", "AB", "ZPL", "LPT", "USB", "PCS"}));
    db::Statement statement(transaction);
    const QByteArray argument = gbk::encode(QStringLiteral("D2026-007"));
    entry(nullptr, "rir", argument.constData(), "rir", "rir", nullptr, &statement);
    // An empty seen() means the window never appeared, which would make the empty findings
    // meaningless.
    EXPECT_FALSE(watcher.seen().isEmpty()) << "the label window did not show";
    EXPECT_TRUE(watcher.findings().isEmpty()) << watcher.findings().join('\n').toStdString();
    transaction.commit();
}

} // namespace

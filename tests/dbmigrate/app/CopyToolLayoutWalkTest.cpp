#include <gtest/gtest.h>

#include "LayoutWalk.h"
#include "QtTranslations.h"
#include "Responder.h"
#include "dbmigrate/app/CopyToolWindow.h"

namespace {

// The copy tool's one window as its start shows it, with Qt's texts in Chinese.
TEST(CopyToolLayoutWalk, TheWindowFitsTheSmallScreenInChinese) {
    ASSERT_TRUE(ui::installChineseTranslations())
        << "Qt's Chinese translations are not installed (qt6-translations-l10n) in "
        << ui::qtTranslationsFolder().toStdString();
    dbmigrate::CopyToolWindow form;
    form.show();
    QCoreApplication::processEvents();
    const QStringList findings = layoutwalk::Check({"Firebird", "fdb", "gdb"})(&form);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
}

} // namespace

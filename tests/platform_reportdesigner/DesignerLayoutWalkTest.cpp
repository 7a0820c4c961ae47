#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "DesignerCanvas.h"
#include "DesignerDocument.h"
#include "LayoutWalk.h"
#include "QtTranslations.h"
#include "ReportDesigner.h"

namespace {

// The designer in a window of the small screen's size, with its menus bound as the report host
// binds them: toolbars, panels and menus in Chinese, no toolbar running out of room.
TEST(DesignerLayoutWalk, ToolbarsPanelsAndMenusFitTheSmallScreenInChinese) {
    ASSERT_TRUE(ui::installChineseTranslations())
        << "Qt's Chinese translations are not installed (qt6-translations-l10n) in "
        << ui::qtTranslationsFolder().toStdString();
    QMainWindow host;
    auto* designer = new report::ReportDesigner(&host);
    host.setCentralWidget(designer);
    host.menuBar()->addMenu(QStringLiteral("文件"))->addAction(QStringLiteral("退出"));
    designer->bindDesignerMenu(host.menuBar());
    designer->action(QStringLiteral("New Report"))->trigger();
    host.setGeometry(QRect(QPoint(0, 0), layoutwalk::SmallScreen));
    host.show();
    QCoreApplication::processEvents();
    // The band and field names of a template are the report's own; the designer's texts are not.
    const QStringList findings =
        layoutwalk::Check({"Page", "Memo", "Band", "Data", "Title", "Report"})(&host);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    for (const QString& name : designer->actionNames()) {
        const QString text = designer->action(name)->text();
        EXPECT_TRUE(layoutwalk::englishWords(text, {}).isEmpty())
            << name.toStdString() << ": " << text.toStdString();
    }
}

} // namespace

#include "JourneyFixture.h"

#include <QFile>
#include <QMenuBar>
#include <QRadioButton>

using namespace picture;

namespace {

// The label clerk opens the barcode label form from the main menu "条码", once per printer kind,
// and from the product list's context menu, and closes it each time.
class LabelsJourney : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        // The office's label price coefficient, as the products page sets it.
        execute("update fuzuxinxi set text='4' where name='tiaomaxishu'");
        QFile layout(home() + "codemob.mob");
        ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
        layout.write("//cols=3\r\n^XA\r\n^FD%BH%|%TM%|%QTY%^FS\r\n^XZ\r\n");
    }

    // The form shown by the step: its name, title and chosen printer; it is closed with Escape.
    QString whileLabelForm(const std::function<void()>& step) {
        QString seen;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            seen = modal->objectName() + ' ' + modal->windowTitle();
            for (QRadioButton* printer : modal->findChildren<QRadioButton*>())
                if (printer->isChecked())
                    seen += ' ' + printer->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        user.start();
        step();
        user.stop();
        return seen;
    }

    // An entry of the main menu "条码" chosen.
    void chooseLabelEntry(const QString& caption) {
        QMenu* menu = nullptr;
        for (QAction* action : form->menuBar()->actions())
            if (action->text() == QStringLiteral("条码"))
                menu = action->menu();
        ASSERT_TRUE(menu);
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                entry = action;
        ASSERT_TRUE(entry && entry->isVisible() && entry->isEnabled()) << caption.toStdString();
        activate();
        entry->trigger();
        settle();
    }
};

TEST_F(LabelsJourney, EachPrinterKindOpensTheLabelFormWithThatPrinter) {
    logInAsAdministrator();
    for (const QString& printer : {QStringLiteral("斑马条码机"), QStringLiteral("TSC条码机"),
                                   QStringLiteral("激光打印机"), QStringLiteral("通用条码机")})
        EXPECT_EQ(whileLabelForm([&] { chooseLabelEntry(printer); }),
                  QStringLiteral("Form_codebar 打印条码 V 2.0 ") + printer);

    showPage(QStringLiteral("产品资料"));
    focus("Edit69");
    EXPECT_EQ(whileLabelForm([&] { chooseFromContextMenu(QStringLiteral("斑马条码机")); }),
              QStringLiteral("Form_codebar 打印条码 V 2.0 斑马条码机"));
    EXPECT_TRUE(responder.unexpected().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

} // namespace

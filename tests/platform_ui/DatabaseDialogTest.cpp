#include "Boxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Types into the open dialog once it shows, as a user would, and presses its Open button when it
// can be pressed; what the button allowed is kept.
class DialogTyping {
public:
    explicit DialogTyping(const QString& text) : text_(text) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { typeIntoTheDialog(); });
        timer_.start();
    }
    bool openWasEnabled() const { return openWasEnabled_; }

private:
    void typeIntoTheDialog() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer_.stop();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!edit || !buttons) {
            dialog->reject();
            return;
        }
        edit->clear();
        // As typed (insert() edits as keys do; the test's key clicks know no Chinese).
        edit->insert(text_);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        openWasEnabled_ = open && open->isEnabled();
        if (openWasEnabled_)
            open->click();
        else
            dialog->reject();
    }

    QString text_;
    QTimer timer_;
    bool openWasEnabled_ = false;
};

} // namespace

// The copy tool's open dialog takes a server's database as typed, though no such file is here, and
// a file of the folder as that file.
TEST(DatabaseDialog, AServersDatabaseIsTakenAsTypedAndAFileAsItsPath) {
    QTemporaryDir folder;
    QFile file(folder.filePath("main.fdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    struct Case {
        QString typed;
        QString chosen;
    } cases[] = {
        {"127.0.0.1/3155:/srv/office/main.fdb", "127.0.0.1/3155:/srv/office/main.fdb"},
        {"dbhost:/srv/office/主库.fdb", "dbhost:/srv/office/主库.fdb"},
        {folder.filePath("main.fdb"), folder.filePath("main.fdb")},
    };
    for (const Case& c : cases) {
        DialogTyping typing(c.typed);
        const QString chosen = ui::openDatabaseName(QStringLiteral("打开源数据库"));
        EXPECT_TRUE(typing.openWasEnabled()) << c.typed.toStdString();
        EXPECT_EQ(chosen, c.chosen) << c.typed.toStdString();
    }
    QDir::setCurrent(previous);
}

TEST(DatabaseDialog, ServerAddressesAreToldFromFiles) {
    struct Case {
        const char* name;
        bool server;
    } cases[] = {{"127.0.0.1:/db/main.fdb", true}, {"127.0.0.1/3050:/db/main.fdb", true},
                 {"host:main.fdb", true},          {"/home/office/main.fdb", false},
                 {"office/main.fdb", false},       {"/srv/a:b/main.fdb", false},
                 {"C:/office/main.fdb", false},    {"host:", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::isServerAddress(QString::fromUtf8(c.name)), c.server) << c.name;
}

#include "picture/app/PictureStartup.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "AppFolder.h"
#include "Boxes.h"
#include "InfIni.h"
#include "Launcher.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/StartupSplash.h"
#include "picture/login/LoginPage.h"

namespace picture {

namespace picturestartup {

std::unique_ptr<CatalogueMainWindow> start() {
    if (!QFile::exists(InfIni::filePath())) {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/serverset");
        if (!ui::startProgram(tool))
            ui::error(QStringLiteral("找不到 inf.ini，也无法启动服务器设置程序：%1").arg(tool));
        return nullptr;
    }
    auto* splash = new StartupSplash;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    std::unique_ptr<CatalogueMainWindow> form = CatalogueMainWindow::create(splash);
    if (!form->startUp()) {
        delete splash;
        return nullptr;
    }
    return form;
}

void showMainWindow(CatalogueMainWindow& form) {
    form.show();
    // The keys go to the main window, where the user types the password, also when a start-up
    // notice showed before it: on a desktop without a window manager nothing else makes the main
    // window the one that gets them. A new workstation (no cols1.dat) offers a user too.
    form.activateWindow();
    if (!form.loginPage()->userName().isEmpty())
        form.loginPage()->focusPassword();
}

int run() {
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<CatalogueMainWindow> form = start();
    if (!form)
        return 0;
    showMainWindow(*form);
    if (qEnvironmentVariable("OMRANE_REPORT_STARTUP") == QStringLiteral("1")) {
        QTimer::singleShot(0, form.get(), [&sinceStart] {
            std::fprintf(stderr,
                         "picture: main window shown at %lld ms since the epoch, %lld ms after start\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                         static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stderr);
        });
    }
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    return QApplication::exec();
}

} // namespace picturestartup

} // namespace picture

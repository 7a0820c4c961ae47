/*
 * Installs termination signal handling, sets up the application with Chinese translations and its
 * name, then shows the copy window and runs the event loop.
 */
#include <QApplication>

#include "QtTranslations.h"
#include "TerminationSignals.h"
#include "dbmigrate/app/CopyToolWindow.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("数据库迁移"));
    dbmigrate::CopyToolWindow form;
    form.show();
    return app.exec();
}

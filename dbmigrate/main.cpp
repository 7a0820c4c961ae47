#include <QApplication>

#include "QtTranslations.h"
#include "TForm1.h"
#include "TerminationSignals.h"

int main(int argc, char** argv) {
    TerminationSignals::install();
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    QApplication::setApplicationName(QStringLiteral("数据库迁移"));
    dbmigrate::TForm1 form;
    form.show();
    return app.exec();
}

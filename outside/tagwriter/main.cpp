#include <QApplication>

#include "Boxes.h"
#include "QtTranslations.h"
#include "TagJob.h"
#include "TagLayoutWindow.h"
#include "WorkstationSettings.h"

// tagwriter <label file>: prints every label of the file on the TSC printer ([Printers] TSC).
// tagwriter: the window that edits the label layout.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        tagwriter::TagLayoutWindow window;
        window.exec();
        return 0;
    }
    const QString printer = WorkstationSettings().value(QStringLiteral("Printers"), QStringLiteral("TSC"));
    QString error;
    if (printer.trimmed().isEmpty()) {
        ui::error(tagwriter::missingPrinterText(), QStringLiteral("tagwriter"));
        return 1;
    }
    if (!tagwriter::printLabelFile(arguments.at(1), tagwriter::loadLayout(), printer, &error)) {
        ui::error(error, QStringLiteral("tagwriter"));
        return 1;
    }
    return 0;
}

#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace ui {

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installChineseTranslations() {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" is the catalogue that pulls in the base, multimedia and the other modules' files.
    if (!translator->load(QStringLiteral("qt_zh_CN"), qtTranslationsFolder())) {
        delete translator;
        std::fprintf(stderr, "Qt's Chinese translations (qt_zh_CN.qm) are missing in %s\n",
                     qPrintable(qtTranslationsFolder()));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ui

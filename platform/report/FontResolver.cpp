/*
 * Maps template font names to installed font families and builds QFonts from a template's size and
 * style bits. family() caches each answer under a mutex. When a name is empty or not installed, it
 * substitutes one Chinese-capable fallback, which is picked once from a preferred list or else is
 * the first Simplified Chinese family.
 */
#include "FontResolver.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace report {
namespace {

QString chineseFallback() {
    // The lambda runs only once. If no Chinese family is installed it yields an empty string, and
    // family() then keeps the name it was given.
    static const QString fallback = [] {
        const QStringList preferred = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN"),
                                       QStringLiteral("Noto Sans CJK SC"),
                                       QStringLiteral("Noto Serif CJK SC")};
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : preferred)
            if (installed.contains(name))
                return name;
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? QString() : chinese.first();
    }();
    return fallback;
}

} // namespace

QString FontResolver::family(const QString& name) {
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return found.value();
    QString result = name;
    if (name.isEmpty() || !QFontDatabase::hasFamily(name)) {
        const QString fallback = chineseFallback();
        if (!fallback.isEmpty())
            result = fallback;
    }
    cache.insert(name, result);
    return result;
}

QFont FontResolver::font(const QString& familyName, double pointSize, int style) {
    QFont result(family(familyName));
    // A size of zero or less becomes 10 points.
    result.setPointSizeF(pointSize > 0 ? pointSize : 10);
    // Each bit is tested on its own, so style 5 gives bold and underline.
    result.setBold(style & 1);
    result.setItalic(style & 2);
    result.setUnderline(style & 4);
    result.setStrikeOut(style & 8);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

} // namespace report

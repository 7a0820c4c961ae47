#pragma once

#include <QFont>
#include <QString>

namespace report {

// Fonts named in templates made on other systems ("宋体", "黑体", "Arial") that are not installed
// here are drawn with an installed family that covers Chinese, so Chinese text never turns into
// empty boxes.
class FontResolver {
public:
    // A font for a template's Font.Name, size in points and Font.Style bits (1 bold, 2 italic,
    // 4 underline, 8 strike-out).
    static QFont font(const QString& family, double pointSize, int style);
    // The family used in place of name (name itself when installed).
    static QString family(const QString& name);
};

} // namespace report

#pragma once

#include "Boxes.h"

#include <QString>

// The notice for an entry whose feature is not there yet; every program shows the same words.
namespace ui {

inline const QString NotBuiltText = QStringLiteral("该功能尚未提供。");

inline void notBuilt(QWidget* parent = nullptr) {
    information(NotBuiltText, {}, parent);
}

} // namespace ui

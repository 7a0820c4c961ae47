#pragma once

#include <gtest/gtest.h>

#include <QObject>

// A control of a page, found by its object name as the user's documents name it.
template <class Control> Control* control(const QObject& owner, const char* name) {
    auto* found = owner.findChild<Control*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no control " << name << " in " << owner.objectName().toStdString();
    return found;
}

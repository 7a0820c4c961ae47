#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "StringGrid.h"

// The cell's editor while one is open, else the grid: where the keyboard's keys go.
inline QWidget* cellKeyTarget(grid::StringGrid* grid) {
    for (QLineEdit* editor : grid->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return grid;
}

// Types into a cell as the keyboard does, the grid's window in front: the cell chosen, F2 for its
// editor with the text selected, the keys (an empty text clears the cell; other than Latin text
// comes as an input method commits it), Enter.
inline void typeIntoCell(grid::StringGrid* grid, int column, int row, const QString& text) {
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    grid->setFocus();
    ASSERT_TRUE(grid->selectCell(column, row));
    QTest::keyClick(grid, Qt::Key_F2);
    settle();
    if (auto* editor = qobject_cast<QLineEdit*>(cellKeyTarget(grid))) {
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
    }
    for (const QChar c : text) {
        QWidget* target = cellKeyTarget(grid);
        if (c.unicode() < 0x80) {
            QTest::keyClicks(target, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(target, &commit);
        }
    }
    QTest::keyClick(cellKeyTarget(grid), Qt::Key_Return);
    settle();
}

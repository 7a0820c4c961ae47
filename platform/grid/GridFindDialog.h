#pragma once

#include <QDialog>

#include "GridFinder.h"

class QCheckBox;
class QLineEdit;

namespace grid {

class StringGrid;

// The find dialog, or the find and replace dialog, bound to one string grid. It stays open
// beside the grid; every found cell becomes the grid's current cell (through the grid's
// select rule).
class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    GridFindDialog(StringGrid* grid, bool withReplace);

    void setFindText(const QString& text);
    void setReplaceText(const QString& text);
    void setOptions(const GridFinder::Options& options);

    // The buttons: the next cell holding the text becomes current (false, after telling the
    // user, when none does); replace changes the current cell when it holds the text and goes
    // on to the next; replace all changes every cell and says how many.
    bool findNext();
    bool replace();
    int replaceAll();

signals:
    void cellReplaced(int column, int row, const QString& oldText);

private:
    GridFinder::Options options() const;
    void notFound();

    StringGrid* grid_;
    QLineEdit* findText_;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_;
    QCheckBox* wholeCell_;
};

} // namespace grid

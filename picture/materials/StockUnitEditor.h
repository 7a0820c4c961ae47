// kucundanwei.txt (the stock-unit list editor of the parts page).
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace picture {

// The editor of the stock-unit list "kucundanwei.txt": one unit per line, saved in GBK when the
// user confirms. The parts page reloads its unit box afterwards.
class StockUnitEditor : public QDialog {
    Q_OBJECT
public:
    explicit StockUnitEditor(const QString& path, QWidget* parent = nullptr);

    // The units as typed, blank lines left out.
    QStringList units() const;
    void setUnits(const QStringList& units);
    // Writes the file; a failure is reported to the user and leaves the dialog open.
    bool save();

private:
    QString path_;
    QPlainTextEdit* unitsEdit_;
};

} // namespace picture

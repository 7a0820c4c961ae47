/*
 * Edits the stock-unit list file as plain text, one unit per line, in a dialog that loads the list
 * on construction and writes it back on Save. The dialog closes only when the write succeeds; a
 * failed write is shown as a warning and the text stays for another try.
 */
#include "picture/materials/StockUnitEditor.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "Boxes.h"
#include "picture/materials/MaterialUnits.h"

namespace picture {

StockUnitEditor::StockUnitEditor(const QString& path, QWidget* parent) : QDialog(parent), path_(path) {
    setObjectName("StockUnitEditor");
    setWindowTitle(materialunits::UnitListFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("每行一个库存单位："), this));
    unitsEdit_ = new QPlainTextEdit(this);
    layout->addWidget(unitsEdit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QStringList units = materialunits::readUnitList(path_);
    // An empty list read from an existing file stays empty; only a file that does not exist yet
    // starts from the default units.
    if (units.isEmpty() && !QFile::exists(path_))
        units = materialunits::defaultUnits();
    setUnits(units);
    resize(260, 360);
}

QStringList StockUnitEditor::units() const {
    QStringList units;
    // Lines are trimmed and blank ones dropped, so the lines "a", "" and " b " give the units "a"
    // and "b".
    for (const QString& line : unitsEdit_->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty())
            units << line.trimmed();
    return units;
}

void StockUnitEditor::setUnits(const QStringList& units) {
    unitsEdit_->setPlainText(units.join('\n'));
}

bool StockUnitEditor::save() {
    QString error;
    if (materialunits::writeUnitList(path_, units(), &error))
        return true;
    ui::warning(QStringLiteral("无法保存%1：%2").arg(path_, error), {}, this);
    return false;
}

} // namespace picture

#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace labels {
class BarcodeLabelDialog;
enum class LabelPrinter;
} // namespace labels

namespace picture {

class CatalogueMainWindow;

// The main window's openers of the barcode label form: the menu "条码" with an entry per printer
// kind, and the context menu's Zebra entry. Each asks for a login first, makes the form once and
// shows it modally with its printer chosen.
class LabelOpeners : public QObject {
    Q_OBJECT
public:
    explicit LabelOpeners(CatalogueMainWindow& form);

    void openForZebra();
    void openForTsc();
    void openForLaser();
    void openForGeneralPrinter();

private:
    QMenu* labelMenu_ = nullptr;
    QAction *zebraEntry_ = nullptr, *tscEntry_ = nullptr, *laserEntry_ = nullptr,
            *generalPrinterEntry_ = nullptr;
    void open(labels::LabelPrinter printer);

    CatalogueMainWindow& form_;
    QPointer<labels::BarcodeLabelDialog> codebar_;
};

void setUpLabelOpeners(CatalogueMainWindow& form);

} // namespace picture

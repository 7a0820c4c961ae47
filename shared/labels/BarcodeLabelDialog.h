// 打印条码 V 2.0 (the barcode label dialog).
#pragma once

#include "LabelStore.h"
#include "ZebraJob.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;

namespace grid {
class StringGrid;
}

namespace labels {

// The printer a label job goes to.
enum class LabelPrinter { Zebra, Tsc, Laser, General };

// How a build of the form differs: the label module's build looks codes up only on Enter, always
// prices a picked code by the label price formula (strictly, without the manufacturing rate) and
// never stores a price back into the product.
struct CodebarOptions {
    bool moduleBuild = false;
};

// The barcode label form "打印条码 V 2.0": label rows typed or taken from an order, printed on
// the Zebra printer (raw jobs), the TSC printer (tagwriter with the label file) or through the
// report host (laser and general label templates reading CODEPRINT_TMP).
class BarcodeLabelDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the Zebra template codemob.mob of the office folder; throws std::runtime_error naming
    // the file when it cannot be read.
    BarcodeLabelDialog(db::Transaction& transaction, CodebarOptions options = {}, QWidget* parent = nullptr);
    ~BarcodeLabelDialog() override;

    void choosePrinter(LabelPrinter printer);
    LabelPrinter printer() const;
    // The order number field; loading its lines is loadOrderLines.
    void setOrderNumber(const QString& number);

    // What the form does, reachable by its controls and by callers.
    void loadOrderLines();
    void refreshLabelCount();
    void takeListedCode(const QString& code);
    void printAllRows();
    void designLabel();
    void printSelectedRow();
    void printAndRemoveFirstRow();
    void deleteSelectedRow();
    void deleteAllRows();

    QString statusText() const;
    QList<LabelRow> rows() const;
    void setRows(const QList<LabelRow>& rows);
    int compensation() const;

    // The TSC label file fr3_files/data.asc of the office folder.
    static QString tscFilePath();
    // The key of this form's rows in CODEPRINT_TMP.
    QString jobKey() const { return jobKey_; }
    // The pause between two Zebra rows, in milliseconds.
    void setZebraPause(int milliseconds) { zebraPause_ = milliseconds; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readPriceSettings();
    bool SingleRowPrintBM(int row);
    // false when the row's product is not there (nothing queued).
    bool QueueLabelRow(int row);
    void StartLabelJob();
    // false when nothing was printed (said to the user).
    bool printRowAlone(int row);
    // The laser, TSC and general labels are filled from the product: a row whose code names none
    // is said, and true returned.
    bool refuseRowWithoutProduct(int row);
    QString labelPrice(const QString& code);
    // Stores the rows' prices without a decimal point as their products' last label prices where the
    // user changed them; false when another workstation stored one since it was read (said, the
    // row read again on a yes).
    bool storeTypedPrices(const QList<int>& labelRows);
    void codeKeyPress(QChar& key);
    void gridKeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void gridKeyUp(int key);
    void showCodeList(const QStringList& codes, int below);
    void pause(int milliseconds);
    QString reportRequest(int printType) const;
    int rowQuantity(int row) const;

    LabelStore store_;
    CodebarOptions options_;
    ZebraTemplate layout_;
    LabelPriceSettings prices_;
    // The products' stored label prices as this form read them, by code (empty: none stored).
    QHash<QString, QString> shownStoredPrices_;
    QString jobKey_;
    int zebraPause_ = 1000;
    bool printing_ = false;

    grid::StringGrid* labelGrid_ = nullptr;
    QLineEdit* orderNumberEdit_ = nullptr;
    QPushButton* loadOrderButton_ = nullptr;
    QLineEdit* compensationEdit_ = nullptr;
    QSlider* compensationSlider_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QListWidget* codeList_ = nullptr;
    QRadioButton* zebraButton_ = nullptr;
    QRadioButton* tscButton_ = nullptr;
    QRadioButton* laserButton_ = nullptr;
    QRadioButton* generalPrinterButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* designButton_ = nullptr;
    QMenu* gridMenu_ = nullptr;
};

} // namespace labels

#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class DataGrid;
}

// The parts warehouse page "配件仓库" (TabSheet11): receipt and issue buttons and the stock grid.
class WarehousePage : public QWidget {
    Q_OBJECT
public:
    explicit WarehousePage(QWidget* parent = nullptr);

    QPushButton* Button5;       // part receipt "配件入库"
    QPushButton* Button11;      // blank receipt "毛胚入库"
    QPushButton* Button6;       // part issue "配件出库"
    QPushButton* Button28;      // blank issue "毛胚出库"
    QLabel* Label53;            // specification label
    QCheckBox* CheckBox18;      // "入库后打印"
    QLineEdit* Edit122;         // item of the per-item issue; not shown
    grid::DataGrid* DBGridEh12; // stock list
};

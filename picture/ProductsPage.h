#pragma once

#include <QWidget>

class QGroupBox;

// The products page "产品资料" (TabSheet5).
class ProductsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductsPage(QWidget* parent = nullptr);

    QGroupBox* GroupBox3; // the variant box; widens while the mouse is over it
};

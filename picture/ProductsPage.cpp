/*
 * Builds the products page: GroupBox3 sits at the top, and the stretch beneath keeps it at its
 * natural height.
 */
#include "ProductsPage.h"

#include <QGroupBox>
#include <QVBoxLayout>

ProductsPage::ProductsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet5");
    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName("GroupBox3");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox3);
    layout->addStretch();
}

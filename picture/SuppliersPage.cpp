/*
 * Only sets the object name TabSheet6 on an empty page.
 */
#include "SuppliersPage.h"

SuppliersPage::SuppliersPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet6");
}

/*
 * Only sets the object name TabSheet7 on an empty page.
 */
#include "PartsPage.h"

PartsPage::PartsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet7");
}

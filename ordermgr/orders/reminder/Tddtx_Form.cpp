/*
 * Builds an empty top-level window with the object name Tddtx_Form.
 */
#include "reminder/Tddtx_Form.h"

namespace ordermgr {

Tddtx_Form::Tddtx_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Tddtx_Form"));
}

} // namespace ordermgr

#pragma once

#include <QWidget>

namespace ordermgr {

// The order-reminder window, made hidden at the program's start and living as long as it. It
// shows nothing yet: what it reminds of comes with the simplified order view.
class Tddtx_Form : public QWidget {
    Q_OBJECT
public:
    explicit Tddtx_Form(QWidget* parent = nullptr);
};

} // namespace ordermgr

#pragma once

#include <QObject>

namespace ordermgr {

// Keeps the messenger usable while another window of the program is modal: every modal window
// or box that has an owner becomes modal to its owner's window only (the main window for the
// program's boxes and workflow windows), instead of to the whole program. Installed on the
// application by the messenger for as long as it lives; a modal window without an owner stays
// modal to the whole program.
class OwnerModality : public QObject {
    Q_OBJECT
public:
    explicit OwnerModality(QObject* parent = nullptr);
    ~OwnerModality() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ordermgr

#pragma once

#include <QDialog>

class QTextEdit;

namespace ordermgr {

class TForm1;

// The decision reports: each button shows what its analysis would tell; no data is read. Made on
// first use, owned by the main window and kept; shown maximised and modal.
class TForm20 : public QDialog {
    Q_OBJECT
public:
    static TForm20& open(TForm1& main);

    explicit TForm20(QWidget* parent);

    QTextEdit* RichEdit1 = nullptr;

private:
    void addButton(const char* name, const QString& caption, const QString& text, bool append = false);
};

} // namespace ordermgr

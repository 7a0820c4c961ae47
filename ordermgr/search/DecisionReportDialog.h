// 决策报表 (the decision report dialog).
#pragma once

#include <QDialog>

class QTextEdit;

namespace ordermgr {

class PageHost;

// The decision reports: each button shows what its analysis would tell; no data is read. Made on
// first use, owned by the main window and kept; shown maximised and modal.
class DecisionReportDialog : public QDialog {
    Q_OBJECT
public:
    static DecisionReportDialog& open(PageHost& main);

    explicit DecisionReportDialog(QWidget* parent);

private:
    void addButton(const char* name, const QString& caption, const QString& text, bool append = false);
    QTextEdit* reportText_ = nullptr;
};

} // namespace ordermgr

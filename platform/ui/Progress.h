#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QWidget;

namespace ui {

class ProgressDialog;

// A progress dialog while a long piece of work runs on the user-interface thread: the count done
// of the whole, a line of text, and the hourglass. It has no cancel button, and the window it
// belongs to takes no input meanwhile, so a command cannot be started twice; timers and other
// messages are processed as the work moves on. The dialog appears only when the work lasts longer
// than a moment and is repainted a few times a second, however often the work reports. With a
// Responder installed (tests) nothing is shown: the responder records what the dialog would show.
//
//     ui::Progress progress(QStringLiteral("重算全部产品价格"), QStringLiteral("已更新%1个"), total);
//     for (...) { ...; progress.setValue(done); }
class Progress {
public:
    // text: the line shown; "%1" stands for the count done and "%2" for the whole. maximum 0: the
    // whole is not known.
    Progress(const QString& caption, const QString& text, int maximum, QWidget* parent = nullptr);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void setMaximum(int maximum);
    // done of the whole are finished; the dialog follows when it is due for a repaint.
    void setValue(int done);
    int value() const { return value_; }
    int maximum() const { return maximum_; }
    // The line as it reads for the count done now.
    QString text() const;

    // How long the work may run before the dialog appears, and how often it repaints.
    static constexpr int ShowAfterMs = 400;
    static constexpr int RepaintEveryMs = 100;

private:
    void repaint();

    QString caption_;
    QString text_;
    int maximum_;
    int value_ = 0;
    QWidget* parent_;
    int record_ = -1; // the responder's record of this dialog
    QElapsedTimer started_;
    QElapsedTimer lastRepaint_;
    std::unique_ptr<ProgressDialog> dialog_;
    bool cursor_ = false;
};

} // namespace ui

// The message boxes of the programs, as their window-free page logic asks for them.
#pragma once

#include <memory>
#include <vector>

#include "UserPrompts.h"

namespace ui {
class WaitCursor;
}

namespace userprompts {

// UserPrompts answered by the program's message and input boxes (tests answer them through the
// box responder), its error reporter and its program starts.
class BoxPrompts : public UserPrompts {
public:
    BoxPrompts();
    ~BoxPrompts() override;

    using UserPrompts::askOkCancel;
    using UserPrompts::askYesNo;
    using UserPrompts::error;
    using UserPrompts::information;
    using UserPrompts::warning;

    void information(const QString& text, const QString& caption) override;
    void warning(const QString& text, const QString& caption) override;
    void error(const QString& text, const QString& caption) override;
    bool askYesNo(const QString& text, const QString& caption, Tone tone) override;
    bool askOkCancel(const QString& text, const QString& caption, Tone tone) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt) override;
    bool guard(const std::function<void()>& work) override;
    void setBusy(bool busy) override;
    void notBuilt() override;
    void openFile(const QString& path) override;
    bool tryOpenFile(const QString& path) override;
    bool startProgram(const QString& program) override;
    QString programPath(const QString& program) override;

private:
    std::vector<std::unique_ptr<ui::WaitCursor>> busy_;
};

} // namespace userprompts

// The questions and messages page logic puts to the user, without the windows that show them.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace userprompts {

// What the logic of a page asks of the user; the program's windows answer with their boxes (each
// program's BoxPrompts). A caption left empty is the program's name.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    virtual void information(const QString& text, const QString& caption) = 0;
    virtual void warning(const QString& text, const QString& caption) = 0;
    virtual void error(const QString& text, const QString& caption) = 0;
    // The icon of a question.
    enum class Tone { Question, Warning, Error };
    virtual bool askYesNo(const QString& text, const QString& caption, Tone tone) = 0;
    virtual bool askOkCancel(const QString& text, const QString& caption, Tone tone) = 0;
    // Nothing when the user cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt) = 0;
    // Runs the work; an error it raises is answered as the program answers errors (a lost
    // connection, a duplicate key ...). False then.
    virtual bool guard(const std::function<void()>& work) = 0;
    // A step that takes a while begins (true) or ends: the window shows the busy cursor.
    virtual void setBusy(bool busy) = 0;
    // The command's feature is not there yet: the user is told so.
    virtual void notBuilt() = 0;
    // The file opened in the desktop's program for it; a failure is told to the user.
    virtual void openFile(const QString& path) = 0;
    // The same, a failure left to the caller: false then.
    virtual bool tryOpenFile(const QString& path) = 0;
    // Starts a program (a relative name is taken in the program folder), not waited for; false
    // when it could not be started.
    virtual bool startProgram(const QString& program) = 0;
    // The path under which that program is looked for, for the message that it could not start.
    virtual QString programPath(const QString& program) = 0;

    void information(const QString& text) { information(text, {}); }
    void warning(const QString& text) { warning(text, {}); }
    void error(const QString& text) { error(text, {}); }
    bool askYesNo(const QString& text, const QString& caption = {}) {
        return askYesNo(text, caption, Tone::Question);
    }
    bool askOkCancel(const QString& text) { return askOkCancel(text, {}, Tone::Question); }
};

// The busy cursor while it lives.
class BusyWhile {
public:
    explicit BusyWhile(UserPrompts& prompts) : prompts_(prompts) { prompts_.setBusy(true); }
    ~BusyWhile() { prompts_.setBusy(false); }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    UserPrompts& prompts_;
};

} // namespace userprompts

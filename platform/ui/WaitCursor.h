#pragma once

// The hourglass while it lives: construct at the start of a long piece of work, and the normal
// cursor comes back however the work ends (return, exception). Guards nest.
namespace ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool active_ = false;
};

} // namespace ui

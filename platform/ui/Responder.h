#pragma once

#include "BoxAnswer.h"
#include "BoxRequest.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace ui {

// Answers the boxes of the seam in place of the user, for tests. Constructing one installs it
// until it is destroyed (the one installed before comes back then).
//
// A rule matches a box of its kind by the box's text, or by its caption (the text or the caption
// contains the pattern, or equals it with Match::Exact); rules are tried in the order they were
// added. A box no rule matches is a failure: it is recorded in unexpected(), reported to the
// failure handler, and answered as a user closing the box would (Cancel, No, nothing chosen).
//
//     ui::Responder responder;
//     responder.onMessage("真的要退出", ui::Button::Yes).onInput("个数", "3");
class Responder {
public:
    enum class Match { Substring, Exact };
    struct Shown {
        BoxRequest request;
        BoxAnswer answer;
        bool expected = true;
    };

    Responder();
    ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    static Responder* current();

    Responder& onMessage(const QString& pattern, Button answer, Match match = Match::Substring);
    // Text and password input boxes.
    Responder& onInput(const QString& pattern, const QString& answer, Match match = Match::Substring);
    Responder& onInputCancelled(const QString& pattern, Match match = Match::Substring);
    // Open, save and folder dialogs; an empty path cancels. filterIndex answers a save dialog.
    Responder& onFile(const QString& pattern, const QString& path, int filterIndex = 1,
                      Match match = Match::Substring);
    Responder& onFiles(const QString& pattern, const QStringList& paths, Match match = Match::Substring);
    Responder& onFont(const QString& pattern, std::optional<QFont> font, Match match = Match::Substring);
    Responder& onColour(const QString& pattern, std::optional<QColor> colour, Match match = Match::Substring);
    // The rule added last answers one box only.
    Responder& once();

    // Called by the seam.
    BoxAnswer answer(const BoxRequest& request);
    void beep() { ++beeps_; }

    // Every box asked so far, in order.
    const QList<Shown>& shown() const { return shown_; }
    bool wasShown(const QString& pattern, Match match = Match::Substring) const;
    // Descriptions of the boxes no rule answered.
    QStringList unexpected() const;
    int beeps() const { return beeps_; }

    // The progress dialogs (Progress.h) the program would have shown, in order; none is a failure.
    struct ProgressShown {
        QString caption;
        QString text; // the line as it read last
        int maximum = 0;
        int value = 0;
        int updates = 0; // counts reported
        bool finished = false;
    };
    const QList<ProgressShown>& progresses() const { return progresses_; }
    // Called by Progress; started returns the record's index.
    int progressStarted(const QString& caption, const QString& text, int maximum);
    void progressMoved(int index, const QString& text, int value, int maximum);
    void progressFinished(int index);

    // Called with a description of each unexpected box. Tests set it to fail the running test
    // (ADD_FAILURE); the default handler, if set, applies to every responder made afterwards.
    void setFailureHandler(std::function<void(const QString&)> handler) {
        failureHandler_ = std::move(handler);
    }
    static void setDefaultFailureHandler(std::function<void(const QString&)> handler);

private:
    enum class RuleKind { Message, Input, File, Font, Colour };
    struct Rule {
        RuleKind kind;
        QString pattern;
        Match match;
        BoxAnswer answer;
        bool once = false;
        bool used = false;
    };

    Responder& add(RuleKind kind, const QString& pattern, Match match, BoxAnswer answer);
    static RuleKind ruleKind(BoxKind kind);
    static bool matches(const QString& value, const QString& pattern, Match match);

    QList<Rule> rules_;
    QList<Shown> shown_;
    QList<ProgressShown> progresses_;
    int beeps_ = 0;
    std::function<void(const QString&)> failureHandler_;
    Responder* previous_ = nullptr;
};

} // namespace ui

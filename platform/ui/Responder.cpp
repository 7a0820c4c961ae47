/*
 * Answers box requests from rules in place of the user and records each box and progress dialog.
 * Installed responders form a stack through previous_, as recorders do. The on* helpers build a
 * BoxAnswer with only their own field set and append it as a rule. answer maps the box kind to a
 * rule kind and takes the first usable matching rule. A request that no rule matches gets a
 * dismissed answer, a warning and a call to the failure handler.
 */
#include "Responder.h"

#include <QtDebug>

namespace ui {

namespace {

Responder* installedResponder = nullptr;

std::function<void(const QString&)>& defaultFailureHandler() {
    // A function-local static, so the default handler exists before any responder does.
    static std::function<void(const QString&)> handler;
    return handler;
}

} // namespace

// The default handler is copied here, so changing it later does not affect responders that already
// exist.
Responder::Responder() : failureHandler_(defaultFailureHandler()), previous_(installedResponder) {
    installedResponder = this;
}

Responder::~Responder() {
    installedResponder = previous_;
}

Responder* Responder::current() {
    return installedResponder;
}

void Responder::setDefaultFailureHandler(std::function<void(const QString&)> handler) {
    defaultFailureHandler() = std::move(handler);
}

Responder& Responder::add(RuleKind kind, const QString& pattern, Match match, BoxAnswer answer) {
    rules_.append(Rule{kind, pattern, match, std::move(answer)});
    return *this;
}

Responder& Responder::onMessage(const QString& pattern, Button button, Match match) {
    BoxAnswer answer;
    answer.button = button;
    return add(RuleKind::Message, pattern, match, answer);
}

Responder& Responder::onInput(const QString& pattern, const QString& text, Match match) {
    BoxAnswer answer;
    answer.text = text;
    return add(RuleKind::Input, pattern, match, answer);
}

Responder& Responder::onInputCancelled(const QString& pattern, Match match) {
    // A default BoxAnswer has no text, which the input box reads as cancelled.
    return add(RuleKind::Input, pattern, match, BoxAnswer());
}

Responder& Responder::onFile(const QString& pattern, const QString& path, int filterIndex, Match match) {
    BoxAnswer answer;
    // An empty path leaves files empty, which means cancelled, but filterIndex is still set.
    if (!path.isEmpty())
        answer.files = QStringList{path};
    answer.filterIndex = filterIndex;
    return add(RuleKind::File, pattern, match, answer);
}

Responder& Responder::onFiles(const QString& pattern, const QStringList& paths, Match match) {
    BoxAnswer answer;
    answer.files = paths;
    return add(RuleKind::File, pattern, match, answer);
}

Responder& Responder::onFont(const QString& pattern, std::optional<QFont> font, Match match) {
    BoxAnswer answer;
    answer.font = std::move(font);
    return add(RuleKind::Font, pattern, match, answer);
}

Responder& Responder::onColour(const QString& pattern, std::optional<QColor> colour, Match match) {
    BoxAnswer answer;
    answer.colour = std::move(colour);
    return add(RuleKind::Colour, pattern, match, answer);
}

Responder& Responder::once() {
    // once marks only the rule added last; on an empty responder it does nothing.
    if (!rules_.isEmpty())
        rules_.last().once = true;
    return *this;
}

Responder::RuleKind Responder::ruleKind(BoxKind kind) {
    switch (kind) {
    case BoxKind::Message:
        return RuleKind::Message;
    case BoxKind::TextInput:
    case BoxKind::PasswordInput:
        return RuleKind::Input;
    case BoxKind::OpenFile:
    case BoxKind::OpenFiles:
    case BoxKind::SaveFile:
    case BoxKind::Folder:
        return RuleKind::File;
    case BoxKind::Font:
        return RuleKind::Font;
    case BoxKind::Colour:
        return RuleKind::Colour;
    }
    // This line is reached only for a value outside the enum.
    return RuleKind::Message;
}

bool Responder::matches(const QString& value, const QString& pattern, Match match) {
    // An empty text or caption never matches, whatever the pattern.
    if (value.isEmpty())
        return false;
    return match == Match::Exact ? value == pattern : value.contains(pattern);
}

BoxAnswer Responder::answer(const BoxRequest& request) {
    const RuleKind kind = ruleKind(request.kind);
    for (Rule& rule : rules_) {
        // used is set on every rule that answers, but only once rules are skipped for it; other
        // rules answer any number of boxes.
        if (rule.kind != kind || (rule.once && rule.used))
            continue;
        // Either the text or the caption can match; the pattern "quit" matches the text "Really
        // quit?" as a substring, but not with Exact.
        if (!matches(request.text, rule.pattern, rule.match) &&
            !matches(request.caption, rule.pattern, rule.match))
            continue;
        rule.used = true;
        shown_.append(Shown{request, rule.answer, true});
        return rule.answer;
    }
    BoxAnswer dismissed = BoxAnswer::dismissed(request);
    shown_.append(Shown{request, dismissed, false});
    const QString failure = QStringLiteral("Unexpected %1").arg(request.describe());
    qWarning().noquote() << failure;
    // The warning is always logged; the handler is optional.
    if (failureHandler_)
        failureHandler_(failure);
    return dismissed;
}

bool Responder::wasShown(const QString& pattern, Match match) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& shown) {
        // Unexpected boxes count here too, since every box asked is in shown_.
        return matches(shown.request.text, pattern, match) || matches(shown.request.caption, pattern, match);
    });
}

int Responder::progressStarted(const QString& caption, const QString& text, int maximum) {
    progresses_.append(ProgressShown{caption, text, maximum});
    // The index is the record's position; for the third progress dialog started, it is 2.
    return int(progresses_.size()) - 1;
}

void Responder::progressMoved(int index, const QString& text, int value, int maximum) {
    // An index out of range, including -1, is ignored.
    if (index < 0 || index >= progresses_.size())
        return;
    ProgressShown& shown = progresses_[index];
    shown.text = text;
    shown.value = value;
    shown.maximum = maximum;
    // updates counts every call to setValue, not the repaints.
    ++shown.updates;
}

void Responder::progressFinished(int index) {
    if (index >= 0 && index < progresses_.size())
        progresses_[index].finished = true;
}

QStringList Responder::unexpected() const {
    QStringList descriptions;
    for (const Shown& shown : shown_)
        if (!shown.expected)
            descriptions << shown.request.describe();
    return descriptions;
}

} // namespace ui

/*
 * Keeps a record's stored values and the user's edits apart. stored_ holds what was loaded or
 * saved, and typed_ holds only the columns whose typed value differs from the stored one under
 * sameValue. value and values lay the edits over the stored values. reload refreshes from the
 * database and keeps the edits only when the key is the same, and the saved overloads fold the
 * edits into stored_.
 */
#include "FormRecord.h"

void FormRecord::load(const QString& key, const QVariantMap& stored) {
    key_ = key;
    loaded_ = true;
    stored_ = stored;
    typed_.clear();
}

void FormRecord::clear() {
    key_.clear();
    loaded_ = false;
    stored_.clear();
    typed_.clear();
}

// Typing the stored value back removes the edit, so typed_ only ever holds real differences.
void FormRecord::type(const QString& column, const QVariant& value) {
    if (sameValue(value, stored_.value(column)))
        typed_.remove(column);
    else
        typed_.insert(column, value);
}

void FormRecord::dropTyping(const QString& column) {
    typed_.remove(column);
}

void FormRecord::dropTyping() {
    typed_.clear();
}

QVariant FormRecord::value(const QString& column) const {
    const auto typed = typed_.constFind(column);
    return typed != typed_.cend() ? *typed : stored_.value(column);
}

QVariantMap FormRecord::values() const {
    QVariantMap all = stored_;
    for (auto it = typed_.cbegin(); it != typed_.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

// If nothing was loaded or the key differs, every edit is dropped and reported by column name.
// Otherwise changedElsewhere compares only the columns in the new map against the old one. The
// edits are then replayed against the new values, so an edit that now equals the stored value
// disappears and is left out of typingKept.
FormRecord::Reloaded FormRecord::reload(const QString& key, const QVariantMap& stored) {
    Reloaded result;
    result.sameRecord = loaded_ && key == key_;
    if (!result.sameRecord) {
        result.typingDropped = typed_.keys();
        load(key, stored);
        return result;
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!sameValue(it.value(), stored_.value(it.key()))) {
            result.changedElsewhere = true;
            break;
        }
    const QVariantMap typed = typed_;
    load(key, stored);
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        type(it.key(), it.value());
        if (typed_.contains(it.key()))
            result.typingKept.append(it.key());
    }
    return result;
}

void FormRecord::saved(const QVariantMap& stored) {
    stored_ = stored;
    loaded_ = true;
    typed_.clear();
}

// The caller's map is not used here: the edits become the stored values directly.
void FormRecord::saved() {
    for (auto it = typed_.cbegin(); it != typed_.cend(); ++it)
        stored_.insert(it.key(), it.value());
    typed_.clear();
}

// Blank values (null, invalid, or whitespace-only text) equal each other and nothing else. Two
// values that are not strings compare as numbers, so int 3 equals double 3.0. If either is a
// string, they compare as text, so "3.0" and int 3 differ.
bool FormRecord::sameValue(const QVariant& a, const QVariant& b) {
    const auto blank = [](const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return true;
        const QString text = v.toString().trimmed();
        return text.isEmpty();
    };
    const bool blankA = blank(a), blankB = blank(b);
    if (blankA || blankB)
        return blankA && blankB;
    if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

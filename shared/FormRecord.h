// The record a form edits: its key, the values as loaded and what the user typed, field by field.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// One model for every page and window that edits a record. The form shows loaded() with typing()
// over it; a save writes typing() (or the whole record, compared with loaded()); a reload of the
// stored record keeps the typing only when it is the same record.
//
// Typing belongs to its record: reload() with another key drops it, so the window asks first
// (mustAskBeforeShowing) and offers save / drop / cancel.
class FormRecord {
public:
    // What a reload did with the form.
    struct Reloaded {
        bool sameRecord = false;       // the key shown before is the key read
        bool changedElsewhere = false; // the stored values differ from those loaded before
        QStringList typingKept;        // columns whose typing was given back over the stored values
        QStringList typingDropped;     // columns typed before a reload of another record
    };

    FormRecord() = default;

    // A record read for the form: the baseline, no typing. An empty key is "no record" (a new one).
    void load(const QString& key, const QVariantMap& stored);
    // The form shows nothing; typing is dropped.
    void clear();

    const QString& key() const { return key_; }
    bool isLoaded() const { return loaded_; }
    const QVariantMap& loaded() const { return stored_; }
    QVariant loadedValue(const QString& column) const { return stored_.value(column); }

    // The user typed a value into a field. Typing back the loaded value is no typing.
    void type(const QString& column, const QVariant& value);
    void dropTyping(const QString& column);
    void dropTyping();

    bool hasTyping() const { return !typed_.isEmpty(); }
    bool isTyped(const QString& column) const { return typed_.contains(column); }
    const QVariantMap& typing() const { return typed_; }
    QStringList typedColumns() const { return typed_.keys(); }
    // The value the form shows for a column: the typing, or else the loaded value.
    QVariant value(const QString& column) const;
    // Every loaded column with the typing over it.
    QVariantMap values() const;

    // Showing the record with this key would lose typing of another record: the window asks.
    bool mustAskBeforeShowing(const QString& key) const { return hasTyping() && key != key_; }

    // The stored record read again (page shown again, a notice of another workstation, standby's
    // return, a refused save). The same key keeps the typing over the new baseline; another key
    // drops it (the caller asked before, see mustAskBeforeShowing).
    Reloaded reload(const QString& key, const QVariantMap& stored);

    // A save went through: what is stored is the new baseline and nothing is typed.
    void saved(const QVariantMap& stored);
    // A save went through and wrote the typing: it becomes the baseline.
    void saved();

    // Two values the same for a form: both empty (null or blank text), equal as numbers when
    // neither is a text, or else equal as texts.
    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    QString key_;
    bool loaded_ = false;
    QVariantMap stored_;
    QVariantMap typed_;
};

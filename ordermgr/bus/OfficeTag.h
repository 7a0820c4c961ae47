#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ordermgr {

// The mark of an office on the bus. Copies of several offices can share one network segment (or
// one machine); each text carries its office's tag right after the code, and a copy drops texts
// of other offices before it reads them:
//
//     "$" + code + "$" + "#" + tag + "#" + payload
//
// The tag is 16 hex digits of an HMAC-SHA256 under the office key, so it is the same on every
// workstation of an office, is never typed, and gives nothing of the key away. The payload after
// it is what each code carried before (an administrator's payload keeps its signature).
class OfficeTag {
public:
    OfficeTag() = default;
    // The tag of the office key (OfficeKeyStore::busKeyName()).
    static OfficeTag fromKey(const QByteArray& officeKey);

    // An empty tag (a bus without an office database) marks nothing and takes every text.
    bool isEmpty() const { return tag_.isEmpty(); }
    const QString& text() const { return tag_; }

    // The payload as it goes out.
    QString mark(const QString& payload) const;
    // The payload of a text of this office; nullopt for a text without this tag.
    std::optional<QString> unmark(const QString& payload) const;

private:
    explicit OfficeTag(const QString& tag) : tag_(tag) {}

    QString tag_;
};

} // namespace ordermgr

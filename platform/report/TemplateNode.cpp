/*
 * Implements property access and tree editing for a template element. Properties are an ordered
 * list of pairs searched linearly, so setAttribute keeps file order. The typed getters parse the
 * attribute text and return the fallback when parsing fails. Child edits clamp or ignore bad
 * indices. The references they return point into children_ and stay valid only until that list
 * changes.
 */
#include "TemplateNode.h"

#include "DisplayFormat.h"

namespace report {

bool TemplateNode::hasAttribute(const QString& key) const {
    for (const auto& item : attributes_)
        if (item.first == key)
            return true;
    return false;
}

// A missing key gives the fallback; a key that is present with an empty value gives an empty
// string.
QString TemplateNode::attribute(const QString& key, const QString& fallback) const {
    for (const auto& item : attributes_)
        if (item.first == key)
            return item.second;
    return fallback;
}

// Empty or non-numeric text, after trimming, yields the fallback.
double TemplateNode::number(const QString& key, double fallback) const {
    bool ok = false;
    const double value = attribute(key).trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

// The integer parse comes first, then a double truncated toward zero: "12.7" gives 12, "-3.9"
// gives -3.
int TemplateNode::integer(const QString& key, int fallback) const {
    bool ok = false;
    const QString text = attribute(key).trimmed();
    const int value = text.toInt(&ok);
    if (ok)
        return value;
    const double real = text.toDouble(&ok);
    return ok ? int(real) : fallback;
}

// Accepts True and False in any case, and 1 and 0; any other text, such as "yes", gives the
// fallback.
bool TemplateNode::boolean(const QString& key, bool fallback) const {
    const QString text = attribute(key).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return fallback;
}

// Updates the first matching pair; an unknown key is appended at the end.
void TemplateNode::setAttribute(const QString& key, const QString& value) {
    for (auto& item : attributes_) {
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    attributes_.append({key, value});
}

void TemplateNode::setNumber(const QString& key, double value) {
    setAttribute(key, displayformat::plainNumber(value));
}

void TemplateNode::setBoolean(const QString& key, bool value) {
    setAttribute(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Removes every pair with this key.
void TemplateNode::removeAttribute(const QString& key) {
    attributes_.removeIf([&](const auto& item) { return item.first == key; });
}

TemplateNode& TemplateNode::appendChild(const TemplateNode& child) {
    children_.append(child);
    return children_.last();
}

// An index out of range is clamped: -1 inserts at the front, and one past the end appends.
TemplateNode& TemplateNode::insertChild(int index, const TemplateNode& child) {
    index = std::clamp(index, 0, int(children_.size()));
    children_.insert(index, child);
    return children_[index];
}

// An index out of range is ignored.
void TemplateNode::removeChild(int index) {
    if (index >= 0 && index < children_.size())
        children_.removeAt(index);
}

// The target is clamped to the last index, so moveChild(0, 99) with three children moves the child
// to index 2.
void TemplateNode::moveChild(int from, int to) {
    if (from < 0 || from >= children_.size())
        return;
    children_.move(from, std::clamp(to, 0, int(children_.size()) - 1));
}

// Only direct children are searched, and the first one with that class wins.
const TemplateNode* TemplateNode::child(const QString& className) const {
    for (const auto& item : children_)
        if (item.className() == className)
            return &item;
    return nullptr;
}

TemplateNode* TemplateNode::child(const QString& className) {
    for (auto& item : children_)
        if (item.className() == className)
            return &item;
    return nullptr;
}

// Preorder search: this node first, then each child's subtree in order, so a match in an earlier
// sibling wins.
const TemplateNode* TemplateNode::findByName(const QString& name) const {
    if (this->name() == name)
        return this;
    for (const auto& item : children_)
        if (const TemplateNode* found = item.findByName(name))
            return found;
    return nullptr;
}

TemplateNode* TemplateNode::findByName(const QString& name) {
    // The const_cast is sound because this overload is only reachable through a non-const node.
    return const_cast<TemplateNode*>(static_cast<const TemplateNode*>(this)->findByName(name));
}

void TemplateNode::setGeometry(double left, double top, double width, double height) {
    setNumber(QStringLiteral("Left"), left);
    setNumber(QStringLiteral("Top"), top);
    setNumber(QStringLiteral("Width"), width);
    setNumber(QStringLiteral("Height"), height);
}

} // namespace report

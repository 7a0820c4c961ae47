#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace report {

// One element of a template: its class name (the XML tag), its properties in file order, the
// elements under it in z-order and any character data. Every property and element the file
// holds is kept here, drawn or not, so a template read and written again is the same template.
class TemplateNode {
public:
    TemplateNode() = default;
    explicit TemplateNode(const QString& className) : className_(className) {}

    const QString& className() const { return className_; }
    void setClassName(const QString& className) { className_ = className; }

    // The object's Name property ("MasterData1", "Memo3").
    QString name() const { return attribute(QStringLiteral("Name")); }

    bool hasAttribute(const QString& key) const;
    QString attribute(const QString& key, const QString& fallback = QString()) const;
    double number(const QString& key, double fallback = 0) const;
    int integer(const QString& key, int fallback = 0) const;
    bool boolean(const QString& key, bool fallback = false) const;
    // Changes a property in place (its position in the file stays) or appends it.
    void setAttribute(const QString& key, const QString& value);
    void setNumber(const QString& key, double value);
    void setBoolean(const QString& key, bool value);
    void removeAttribute(const QString& key);
    const QList<QPair<QString, QString>>& attributes() const { return attributes_; }

    // Character data. Memo elements keep theirs exactly; elsewhere it is trimmed.
    static bool keepsWhiteSpace(const QString& className) {
        return className.startsWith(QLatin1String("Memo"));
    }
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    // Children in z-order: a later child is drawn over an earlier one.
    const QList<TemplateNode>& children() const { return children_; }
    QList<TemplateNode>& children() { return children_; }
    TemplateNode& appendChild(const TemplateNode& child);
    TemplateNode& insertChild(int index, const TemplateNode& child);
    void removeChild(int index);
    // Changes the z-order: the child at from goes to position to (bring to front: the last).
    void moveChild(int from, int to);
    const TemplateNode* child(const QString& className) const;
    TemplateNode* child(const QString& className);

    // Depth-first search by Name below (and including) this node.
    const TemplateNode* findByName(const QString& name) const;
    TemplateNode* findByName(const QString& name);

    // Geometry in the format's screen units (96 dpi pixels).
    double left() const { return number(QStringLiteral("Left")); }
    double top() const { return number(QStringLiteral("Top")); }
    double width() const { return number(QStringLiteral("Width")); }
    double height() const { return number(QStringLiteral("Height")); }
    void setGeometry(double left, double top, double width, double height);

    bool operator==(const TemplateNode& other) const = default;

private:
    QString className_;
    QList<QPair<QString, QString>> attributes_;
    QString text_;
    QList<TemplateNode> children_;
};

} // namespace report

#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace report {

// Functions the host offers to template expressions by name (letter case ignored), such as
// getfirstint. A registered function takes precedence over a built-in one of the same name.
class FunctionRegistry {
public:
    using Function = std::function<QVariant(const QVariantList& arguments)>;

    void add(const QString& name, Function function) {
        functions_.insert(name.toUpper(), std::move(function));
    }
    void remove(const QString& name) { functions_.remove(name.toUpper()); }
    const Function* find(const QString& name) const {
        const auto found = functions_.constFind(name.toUpper());
        return found == functions_.constEnd() ? nullptr : &found.value();
    }
    QStringList names() const { return functions_.keys(); }

private:
    QHash<QString, Function> functions_;
};

} // namespace report

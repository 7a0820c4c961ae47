// 登陆 (the login window): the recent users of User.txt.
#pragma once

#include <QString>
#include <QStringList>

namespace ordermgr {

// The recent login names of the workstation, User.txt in AppFolder: one name a line (GBK), the
// name of the last login first. The login window's user list is filled from it.
class RecentUsers {
public:
    static QString fileName() { return QStringLiteral("User.txt"); }
    // The name the list holds when the workstation has no User.txt yet.
    static QString firstStartName() { return QStringLiteral("rir"); }

    // The names of the file, blank lines left out; the one name "rir" when the file is missing.
    static QStringList load(const QString& path);

    // Where the name goes after a successful login. A name not in the list (compared without
    // regard to letter case) is put first; a name further down changes place with the first
    // one, so the old first name takes its place. Nothing changes when it already leads.
    struct Update {
        QStringList names;
        bool changed = false;
    };
    static Update afterLogin(const QStringList& names, const QString& name);

    // Replaces the file with the names (CR LF line ends); false with the reason in *error.
    static bool save(const QString& path, const QStringList& names, QString* error = nullptr);
};

} // namespace ordermgr

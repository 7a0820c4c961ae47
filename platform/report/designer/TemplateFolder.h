#pragma once

#include <QString>
#include <optional>

namespace report {

// The folder fr3_files of the workstation, and the names of templates in it. A name is relative
// to the folder; "\" separates folders as "/" does. A name that would lead out of the folder
// ("..", "../x.fr3", "a/../../x.fr3") is refused, so a name from a request or typed into a
// dialog never reads or writes a file elsewhere.
class TemplateFolder {
public:
    // fr3_files in the application folder.
    static QString path();

    // folder + name when the name stays inside the folder (a leading "/" is read as the
    // folder's own); nullopt when it leads out.
    static std::optional<QString> inside(const QString& folder, const QString& name);

    // The template file of that name: looked up without regard to case; a bare name not found
    // in the folder itself is looked for in its sub-folders, depth first in name order, as the
    // template list shows them. When there is no such file, inside(folder, name) so the caller
    // can say which file is missing; nullopt when the name leads out of the folder.
    static std::optional<QString> find(const QString& folder, const QString& name);
};

} // namespace report

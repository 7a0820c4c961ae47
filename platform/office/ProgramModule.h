#pragma once

#include <QString>

// Parts of the programs that few sessions use and that bring large libraries with them (the
// camera's multimedia and sound libraries, the script engine) are shared libraries of their own,
// loaded when first used, so that a program's start loads only what its first window needs. They
// lie beside the office's libraries, in the programs' folder.
namespace programmodule {

// The folder of the office's libraries, where the modules lie; ends in "/".
QString folder();

// The address of the entry named in the module file (a file name in folder()), the module loaded
// at the first call and kept until the process ends. Null when the module cannot be loaded or has
// no such entry; *error then says why, naming the file.
void* entry(const QString& file, const char* name, QString* error = nullptr);

} // namespace programmodule

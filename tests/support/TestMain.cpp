#include <QApplication>
#include <gtest/gtest.h>

#include "QtTranslations.h"
#include "Responder.h"
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The embedded engine looks for the system's character-set library (needed for GBK) by trying
// several hundred versioned names, newest format first, each through the loader's full search. A
// failed search maps and unmaps the loader's cache, and in a process with threads every unmap
// interrupts the other processors: about a second of processor time at each engine start, which
// every test case pays since each runs in a process of its own. The test programs answer those
// names from the library folders directly: a name that is there is opened by its path, one that is
// not fails at once. The engine finds the same library as before. Where no such library lies in
// those folders (it is reached only through the loader's configuration), every name takes the
// loader's own search as before.
namespace {

using OpenLibrary = void* (*)(const char*, int);

OpenLibrary systemOpen() {
    static const auto open = reinterpret_cast<OpenLibrary>(dlsym(RTLD_NEXT, "dlopen"));
    return open;
}

bool isCharacterSetLibrary(const char* name) {
    return name && !std::strchr(name, '/') &&
           (std::strncmp(name, "libicuuc.so.", 12) == 0 || std::strncmp(name, "libicui18n.so.", 14) == 0);
}

// The folders the loader searches by default, the C library's own first (it is the platform's
// library folder, /lib/x86_64-linux-gnu on Debian), after LD_LIBRARY_PATH.
std::vector<std::string> libraryFolders() {
    std::vector<std::string> folders;
    if (const char* paths = std::getenv("LD_LIBRARY_PATH")) {
        std::string list(paths);
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&std::fopen), &info) && info.dli_fname) {
        std::string libc(info.dli_fname);
        folders.push_back(libc.substr(0, libc.rfind('/')));
    }
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu", "/usr/local/lib", "/lib64", "/usr/lib64", "/lib", "/usr/lib"})
        folders.emplace_back(folder);
    return folders;
}

// The folders, when one of them holds the library under some version; empty otherwise.
const std::vector<std::string>& characterSetFolders() {
    static const std::vector<std::string> folders = [] {
        const std::vector<std::string> searched = libraryFolders();
        for (const std::string& folder : searched) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                if (entry.path().filename().string().starts_with("libicuuc.so."))
                    return searched;
        }
        return std::vector<std::string>();
    }();
    return folders;
}

} // namespace

extern "C" void* dlopen(const char* name, int mode) noexcept {
    if (!isCharacterSetLibrary(name) || characterSetFolders().empty())
        return systemOpen()(name, mode);
    std::string path;
    for (const std::string& folder : characterSetFolders()) {
        path = folder + '/' + name;
        if (::access(path.c_str(), F_OK) == 0)
            break;
    }
    // A path that is not there fails without the search and leaves the loader's message.
    return systemOpen()(path.c_str(), mode);
}

// Every test program runs with a real QApplication on the offscreen platform, so windows can be
// created and driven without a display. Its screen is the office's smallest, 1366 × 768, and Qt
// speaks Chinese as it does in the programs.
int main(int argc, char** argv) {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = "/tmp/omrane-runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    const QString screen = QFile::decodeName(runtime) + QStringLiteral("/offscreen-%1.json").arg(getpid());
    QFile config(screen);
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"windowFrameMargins": false, "screens": [{"name": "office", "x": 0, "y": 0,)"
                     R"( "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen));
    QApplication app(argc, argv);
    ui::installChineseTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    // A box that no rule of the test's responder answers fails the test.
    ui::Responder::setDefaultFailureHandler(
        [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // Programs a test starts inherit the platform setting, so the screen's file stays until the end.
    const int result = RUN_ALL_TESTS();
    QFile::remove(screen);
    return result;
}

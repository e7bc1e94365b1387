// Linked into every test program: before the test's main() runs, the program gets a home
// folder of its own and no XDG folders, so that nothing a test runs reads or writes the
// real user's configuration, cache or data, whether CTest starts it or a developer does.
// The home is home/<program> beside the program, which the build makes.

#include <QStandardPaths>
#include <QtGlobal>

#include <filesystem>

namespace {

const bool kPrivateHome = [] {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path home = program.parent_path() / "home" / program.filename();
    qputenv("HOME", home.c_str());
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();

} // namespace

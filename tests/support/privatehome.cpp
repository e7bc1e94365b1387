// Linked into every test program: before the test's main() runs, the program gets a home
// folder of its own and no XDG folders, so that nothing a test runs reads or writes the
// real user's configuration, cache or data, whether CTest starts it or a developer does.

#include <QStandardPaths>
#include <QtGlobal>

namespace {

const bool kPrivateHome = [] {
    qputenv("HOME", TARVEX_TEST_HOME);
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();

} // namespace

/*
 * Loads libpq when a server register first needs it, rather than at program start, by opening the
 * shared library and looking up each function the store calls. Loading happens once, in a
 * function-local static, and any failure is kept as text. Because of that, every call to libpq()
 * after a failure throws the same StoreError, and no call gets back a partly filled table of
 * functions.
 */
#include "libpq.h"

#include "store/storeerror.h"

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// A function that is not found leaves its pointer null and puts its name in missing. A later miss
// overwrites an earlier one, so only the last name is reported.
template <typename Function>
void resolve(void* library, const char* name, Function& function, QString& missing) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        missing = QString::fromLatin1(name);
}

// The library's functions, or why they are not there.
struct LoadedLibpq {
    // Every pointer starts out null.
    Libpq functions{};
    QString problem;

    LoadedLibpq() {
        // RTLD_NOW resolves all of the library's own references while loading, so an incomplete
        // install fails here rather than at its first call. RTLD_LOCAL keeps the library's symbols
        // out of the global namespace.
        void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror describes why the last dlopen failed.
            problem = QString::fromLocal8Bit(dlerror());
            return;
        }
        QString missing;
        resolve(library, "PQconnectStartParams", functions.connectStartParams, missing);
        resolve(library, "PQconnectPoll", functions.connectPoll, missing);
        resolve(library, "PQconnectionNeedsPassword", functions.connectionNeedsPassword, missing);
        resolve(library, "PQconsumeInput", functions.consumeInput, missing);
        resolve(library, "PQdb", functions.db, missing);
        resolve(library, "PQerrorMessage", functions.errorMessage, missing);
        resolve(library, "PQfinish", functions.finish, missing);
        resolve(library, "PQpingParams", functions.pingParams, missing);
        resolve(library, "PQsetErrorVerbosity", functions.setErrorVerbosity, missing);
        resolve(library, "PQsocket", functions.socket, missing);
        resolve(library, "PQstatus", functions.status, missing);
        resolve(library, "PQuser", functions.user, missing);
        resolve(library, "PQexec", functions.exec, missing);
        resolve(library, "PQexecParams", functions.execParams, missing);
        resolve(library, "PQsendQuery", functions.sendQuery, missing);
        resolve(library, "PQgetResult", functions.getResult, missing);
        resolve(library, "PQresultStatus", functions.resultStatus, missing);
        resolve(library, "PQresultErrorField", functions.resultErrorField, missing);
        resolve(library, "PQresultErrorMessage", functions.resultErrorMessage, missing);
        resolve(library, "PQntuples", functions.ntuples, missing);
        resolve(library, "PQnfields", functions.nfields, missing);
        resolve(library, "PQftype", functions.ftype, missing);
        resolve(library, "PQcmdTuples", functions.cmdTuples, missing);
        resolve(library, "PQgetvalue", functions.getvalue, missing);
        resolve(library, "PQgetlength", functions.getlength, missing);
        resolve(library, "PQgetisnull", functions.getisnull, missing);
        resolve(library, "PQclear", functions.clear, missing);
        // Even when only one function is missing, the whole library counts as unusable.
        if (!missing.isEmpty())
            problem = u"в libpq.so.5 нет функции %1"_s.arg(missing);
    }
};

} // namespace

const Libpq& libpq() {
    // A function-local static is initialised once, even with several threads, and the load happens
    // on the first call.
    static const LoadedLibpq loaded;
    // Throws on every call after a failed load, not only the first.
    if (!loaded.problem.isEmpty())
        throw StoreError(u"Не удалось загрузить библиотеку PostgreSQL (libpq, пакет libpq5): %1"_s.arg(loaded.problem));
    return loaded.functions;
}

} // namespace tarvex

/*
 * Builds a new register in memory through a RegisterStore, serializes the SQLite database into one
 * byte image, and writes that image through NewFile, which takes the name only if it is still
 * free. Any TarvexError while building becomes a StoreError naming the path. A name taken
 * meanwhile gives the same "already exists" message as the check at the start.
 */
#include "registercreation.h"

#include "common/devicewrite.h"
#include "common/newfile.h"
#include "sqliteconnection.h"
#include "store/registerstore.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

QString existsMessage(const QString& path) {
    return u"Файл базы данных уже существует, он не будет перезаписан: %1"_s.arg(path);
}

QString failureMessage(const QString& path, const QString& reason) {
    return u"Не удалось создать базу данных %1: %2"_s.arg(path, reason);
}

// The bytes of a register file holding what the store in memory holds.
struct FileImage {
    // Owns SQLite's buffer and releases it with sqlite3_free when the image goes.
    std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes{nullptr, sqlite3_free};
    qint64 size = 0;
};

FileImage imageOf(const SqliteConnection& store) {
    FileImage image;
    sqlite3_int64 size = 0;
    // With flags 0 SQLite copies the main database into a new buffer. A null result means it could
    // not allocate one.
    image.bytes.reset(sqlite3_serialize(store.handle(), "main", &size, 0));
    if (!image.bytes)
        throw StoreError(u"не хватает памяти"_s);
    image.size = size;
    return image;
}

} // namespace

void createRegister(const QString& path, const RegisterFill& fill) {
    // Spares building a register that could not take its name; the placing below decides.
    if (QFileInfo::exists(path))
        throw StoreError(existsMessage(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw StoreError(u"Не удалось создать каталог для базы данных: %1"_s.arg(folder));

    FileImage image;
    try {
        RegisterStore building;
        const SqliteConnection& memory = building.openInMemory(path);
        if (fill)
            fill(building);
        // The image is taken while building is still alive, because memory is a reference into it.
        image = imageOf(memory);
    } catch (const TarvexError& error) {
        throw StoreError(failureMessage(path, error.message()));
    }
    NewFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        writeFully(file, reinterpret_cast<const char*>(image.bytes.get()), image.size) &&
        file.commit(NewFile::Placing::KeepExisting))
        return;
    // The commit keeps an existing file. When another creator took the name first, this reports
    // the file as existing rather than as a failure.
    if (file.nameTaken())
        throw StoreError(existsMessage(path));
    throw StoreError(failureMessage(path, file.errorString()));
}

} // namespace tarvex

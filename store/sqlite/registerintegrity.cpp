#include "registerintegrity.h"

#include "sqliterefusal.h"

#include "common/devicewrite.h"
#include "common/newfile.h"
#include "common/regularfile.h"
#include "common/userfolders.h"
#include "sqlitestatement.h"
#include "store/enginerefusal.h"
#include "store/storeerror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// SQLite's check stops after this many findings: enough to see what is wrong, and a badly
// damaged file is not read to its end.
constexpr int kFindingsShown = 3;

// The header of an SQLite file: its page size, change counter and page count among others.
constexpr int kHeaderSize = 100;

// A file whose times are this close to the check may still be written within the same tick
// of a coarse file system clock (2 s on FAT) without its times changing: it is not remembered.
constexpr qint64 kTimeTickMs = 2000;

// What tells the file's bytes apart without reading them, as one line: the file itself
// (device and inode), its size, its last change of contents and of anything at all (the
// kernel sets the latter on every write, and no program can set it back), and SQLite's
// change counter, which every transaction that writes the file moves. Nothing when the
// register is in WAL mode or has a journal beside it (the file alone does not hold its
// contents then) or cannot be read.
std::optional<QByteArray> fileState(const QString& path, qint64* newestTimeMs = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    struct stat after {};
    if (::stat(name.constData(), &before) != 0)
        return std::nullopt;
    const QByteArray header = readRegularFile(path, kHeaderSize).bytes;
    if (::stat(name.constData(), &after) != 0 || header.size() != kHeaderSize || header[18] != 1 || header[19] != 1 ||
        QFileInfo::exists(path + u"-journal"_s) || QFileInfo::exists(path + u"-wal"_s))
        return std::nullopt;
    const auto line = [&header](const struct stat& st) {
        return QByteArray("tarvex-checked 1 ") + QByteArray::number(quint64(st.st_dev)) + ' ' +
               QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' +
               QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) +
               ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
               QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ' ' + header.mid(24, 4).toHex() + '\n';
    };
    if (line(before) != line(after)) // changed while it was read
        return std::nullopt;
    if (newestTimeMs)
        *newestTimeMs = std::max(qint64(after.st_mtim.tv_sec), qint64(after.st_ctim.tv_sec)) * 1000 +
                        std::max(after.st_mtim.tv_nsec, after.st_ctim.tv_nsec) / 1000000 + 1;
    return line(after);
}

// Where the state of a register file found intact is kept: the user's cache, one small
// file per register path. Empty without a cache folder (no HOME): nothing is remembered.
QString rememberedCheckPath(const QString& path) {
    const QString cache = userCacheHome();
    if (cache.isEmpty())
        return {};
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(path).absoluteFilePath()), QCryptographicHash::Sha256)
            .toHex();
    return cache + u"/tarvex/checked-registers/"_s + QString::fromLatin1(key);
}

// Anything but a regular file holding exactly the state (a pipe someone put there, say) is no memo.
bool checkedUnchanged(const QString& path, const QByteArray& state) {
    const QString memo = rememberedCheckPath(path);
    return !memo.isEmpty() && readRegularFile(memo, state.size() + 1).bytes == state;
}

// Remembers the state of a file found intact. Only a help: a file that cannot be written
// just means the next command checks the register again.
void rememberChecked(const QString& path, const QByteArray& state) {
    const QString memo = rememberedCheckPath(path);
    if (memo.isEmpty() || !QDir().mkpath(QFileInfo(memo).path()))
        return;
    NewFile file(memo);
    if (file.open(QIODevice::WriteOnly) && writeFully(file, state.constData(), state.size()))
        file.commit();
}

// How a damaged register is refused: what was found, and how to repair the file.
StoreError damagedRegister(const QString& path, const QString& finding) {
    const QFileInfo file(path);
    return StoreError(
        u"База данных %1 повреждена: %2. Файлы не записаны, прежние остались без "
        u"изменений. Верните последнюю резервную копию базы данных или восстановите её программой sqlite3: закройте "
        u"Tarvex и в каталоге %3 выполните\n"
        u"sqlite3 %4 .recover | sqlite3 %5-recovered.%6\n"
        u"(если sqlite3 не знает команды .recover, напишите вместо неё .dump), затем уберите повреждённый файл в "
        u"другое место и поставьте восстановленный на место %4."_s.arg(file.absoluteFilePath(), finding,
                                                                       file.absolutePath(), file.fileName(),
                                                                       file.completeBaseName(), file.suffix()));
}

quint32 bigEndian32(const QByteArray& bytes, int offset) {
    return quint32(quint8(bytes[offset])) << 24 | quint32(quint8(bytes[offset + 1])) << 16 |
           quint32(quint8(bytes[offset + 2])) << 8 | quint32(quint8(bytes[offset + 3]));
}

// What is wrong with the file's length, as the header tells it; empty when nothing is.
QString lengthFault(const QByteArray& header, qint64 length) {
    const quint32 storedPageSize = quint32(quint8(header[16])) << 8 | quint8(header[17]);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (pageSize < 512)
        return {}; // not a header SQLite would have opened
    if (length % pageSize != 0)
        return u"длина файла %1 байт не кратна размеру его страницы %2 байт: файл обрезан или дописан"_s.arg(length)
            .arg(pageSize);
    // The header's page count holds only where the writer kept it (its "valid for" counter matches
    // the change counter), and in WAL mode the file holds only part of the pages.
    const bool walMode = header[18] == 2 || header[19] == 2;
    const qint64 pages = bigEndian32(header, 28);
    if (walMode || pages == 0 || bigEndian32(header, 92) != bigEndian32(header, 24) || length == pages * pageSize)
        return {};
    return u"в файле %1 байт, а по его заголовку должно быть %2 (%3 страниц по %4 байт): файл %5"_s.arg(length)
        .arg(pages * pageSize)
        .arg(pages)
        .arg(pageSize)
        .arg(length < pages * pageSize ? u"обрезан"_s : u"дописан"_s);
}

// SQLite's own check of the whole file.
void checkWholeFile(sqlite3* handle, const QString& path) {
    sqlite3_stmt* check = nullptr;
    const QByteArray sql = "PRAGMA integrity_check(" + QByteArray::number(kFindingsShown) + ')';
    // SQLite reports damage as rows of the check's result; an error means the check could not run.
    const auto cannotCheck = [&] {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(check);
        return StoreError(u"Не удалось проверить базу данных %1: %2"_s.arg(path, reason));
    };
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &check, nullptr) != SQLITE_OK)
        throw cannotCheck();
    QStringList findings;
    int step;
    while ((step = sqlite3_step(check)) == SQLITE_ROW)
        findings << storedText(check, 0);
    // A page too broken to follow stops the check itself: that is damage found, not a check that could not run.
    if (step != SQLITE_DONE && sqliteRefusalOf(handle).cause == RefusalCause::Damaged)
        findings << QString::fromUtf8(sqlite3_errmsg(handle));
    else if (step != SQLITE_DONE)
        throw cannotCheck();
    sqlite3_finalize(check);
    if (findings != QStringList{u"ok"_s})
        throw damagedRegister(path, u"проверка SQLite нашла ошибки (%1)"_s.arg(findings.join(u"; "_s)));
}

// Ends the read transaction however the check ends.
struct EndRead {
    sqlite3* handle;
    ~EndRead() { sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr); }
};

} // namespace

void requireLengthAsPromised(sqlite3* handle, const QString& path) {
    const QString subject = u"базу данных "_s + path;
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw refusalError(RegisterTask::Read, sqliteRefusalOf(handle), subject);
    const EndRead end{handle};
    // The first read takes the shared lock (rolling back what an interrupted write left), so the
    // file stays as it is until the transaction ends.
    {
        const SqliteStatement first(handle, "PRAGMA schema_version", subject);
        if (sqlite3_step(first.get()) != SQLITE_ROW)
            throw refusalError(RegisterTask::Read, sqliteRefusalOf(handle), subject);
    }
    const RegularFileRead header = readRegularFile(path, kHeaderSize);
    struct stat status {};
    if (header.bytes.size() != kHeaderSize || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return; // SQLite reads the file; whatever keeps this check from reading it is not damage
    const QString fault = lengthFault(header.bytes, qint64(status.st_size));
    if (!fault.isEmpty())
        throw damagedRegister(path, fault);
}

void requireIntactRegister(sqlite3* handle, const QString& path) {
    requireLengthAsPromised(handle, path);
    // A file found intact and not changed since in any way is not read whole again.
    qint64 newestTimeMs = 0;
    const std::optional<QByteArray> state = fileState(path, &newestTimeMs);
    if (state && checkedUnchanged(path, *state))
        return;
    const qint64 checkStartMs = QDateTime::currentMSecsSinceEpoch();
    checkWholeFile(handle, path);
    if (state && newestTimeMs + kTimeTickMs < checkStartMs && fileState(path) == state)
        rememberChecked(path, *state);
}

} // namespace tarvex

#include "newfile.h"

#include "systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A name beside the target that no other writer picks: hidden, and short, so that it fits wherever the
// target's own name does.
QString spareNameBeside(const QString& path) {
    return QFileInfo(path).absolutePath() + u"/.tarvex-"_s + QUuid::createUuid().toString(QUuid::Id128) + u".new"_s;
}

// How the system names an open file without a name, for linkat().
QByteArray descriptorPath(int descriptor) {
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

bool lacksUnnamedFiles(int errorNumber) {
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

} // namespace

NewFile::NewFile(QString path)
    : m_path(std::move(path)) {}

NewFile::~NewFile() {
    discard();
}

bool NewFile::open(OpenMode mode) {
    if (isOpen() || !(mode & WriteOnly))
        return fail(EINVAL);
    const int access = (mode & ReadOnly) ? O_RDWR : O_WRONLY;
    m_nameTaken = false;
    const QByteArray target = encoded(m_path);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);

    // The system's umask applies to 0666, as for any file a program creates.
    int error = EOPNOTSUPP;
    if (::access("/proc/self/fd", F_OK) == 0) { // the way an unnamed file gets its name
        m_descriptor =
            ::open(encoded(QFileInfo(m_path).absolutePath()).constData(), O_TMPFILE | access | O_CLOEXEC, 0666);
        error = errno;
    }
    if (m_descriptor < 0) {
        if (!lacksUnnamedFiles(error))
            return fail(error);
        if (!openHiddenBeside(access))
            return false;
    }
    // A file that replaces another keeps its permissions, as an edit in place would.
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(m_descriptor, existing.st_mode & 07777);
    return QIODevice::open(mode | Unbuffered);
}

bool NewFile::openHiddenBeside(int access) {
    m_hiddenPath = spareNameBeside(m_path);
    m_descriptor = ::open(encoded(m_hiddenPath).constData(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
        m_hiddenPath.clear();
        return fail(errno);
    }
    return true;
}

void NewFile::close() {
    discard();
    QIODevice::close();
}

void NewFile::discard() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_hiddenPath.isEmpty())
        ::unlink(encoded(m_hiddenPath).constData());
    m_hiddenPath.clear();
}

bool NewFile::seek(qint64 position) {
    if (!QIODevice::seek(position))
        return false;
    return ::lseek(m_descriptor, position, SEEK_SET) == position || fail(errno);
}

qint64 NewFile::size() const {
    struct stat status {};
    return m_descriptor >= 0 && ::fstat(m_descriptor, &status) == 0 ? qint64(status.st_size) : 0;
}

qint64 NewFile::readData(char* data, qint64 maxSize) {
    ssize_t read;
    while ((read = ::read(m_descriptor, data, size_t(maxSize))) < 0 && errno == EINTR) {
    }
    if (read < 0)
        fail(errno);
    return read;
}

qint64 NewFile::writeData(const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_descriptor, data + done, size_t(size - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing and says nothing is a full disk.
            fail(written < 0 ? errno : ENOSPC);
            return -1;
        }
        done += written;
    }
    return done;
}

bool NewFile::commit(Placing placing) {
    if (!isOpen())
        return fail(EBADF);
    // Some file systems report a failed write only when the data is synced.
    bool placed = ::fsync(m_descriptor) == 0 || errno == EINVAL;
    if (!placed)
        fail(errno);
    else if (m_hiddenPath.isEmpty())
        placed = place(QString::fromLatin1(descriptorPath(m_descriptor)), true, placing);
    else
        placed = place(m_hiddenPath, false, placing);
    if (placed)
        m_hiddenPath.clear(); // it is the file's name now
    const QString reason = errorString();
    close();
    if (!placed)
        setErrorString(reason);
    return placed;
}

bool NewFile::place(const QString& from, bool fromDescriptor, Placing placing) {
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(m_path);
    // Gives the file a name of its own; linkat() follows the descriptor's link to the open file.
    const auto link = [&](const QByteArray& name) {
        return fromDescriptor ? ::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW)
                              : ::link(source.constData(), name.constData());
    };

    if (placing == Placing::Replace) {
        // rename() replaces what stands at the name in one step, a link itself rather than its target.
        QByteArray named = source;
        if (fromDescriptor) {
            named = encoded(spareNameBeside(m_path));
            if (link(named) != 0)
                return fail(errno);
        }
        if (::rename(named.constData(), target.constData()) == 0)
            return true;
        const int error = errno;
        if (fromDescriptor)
            ::unlink(named.constData());
        return fail(error);
    }

    // The name is taken only if free, decided by the file system in one step.
    if (link(target) == 0) {
        if (!fromDescriptor)
            ::unlink(source.constData());
        return true;
    }
    int error = errno;
    // File systems without hard links can still refuse to rename over a file.
    if (!fromDescriptor && (error == EPERM || error == EOPNOTSUPP)) {
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return true;
        error = errno;
    }
    m_nameTaken = error == EEXIST;
    return fail(error);
}

bool NewFile::fail(int errorNumber) {
    setErrorString(systemErrorText(errorNumber));
    return false;
}

} // namespace tarvex

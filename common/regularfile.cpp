/*
 * Reads a file through the system's own calls. The descriptor is opened without waiting and
 * checked with fstat() to be a regular file. It is then read in pieces of at most 64 KiB into one
 * byte array, until the end or the limit, and a Descriptor closes it on every return.
 */
#include "regularfile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace {

constexpr qint64 kPieceSize = 64 * 1024;

// Closes the descriptor however the read ends.
struct Descriptor {
    int number;
    ~Descriptor() {
        if (number >= 0)
            ::close(number);
    }
};

} // namespace

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes) {
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.number < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {RegularFileRead::Outcome::Missing};
        return {RegularFileRead::Outcome::Failed, {}, errno};
    }
    struct stat status {};
    if (::fstat(file.number, &status) != 0)
        return {RegularFileRead::Outcome::Failed, {}, errno};
    // A directory is reported with EISDIR; any other kind carries no error number.
    if (!S_ISREG(status.st_mode))
        return {RegularFileRead::Outcome::NotRegular, {}, S_ISDIR(status.st_mode) ? EISDIR : 0};

    RegularFileRead result{RegularFileRead::Outcome::Read};
    // The size from fstat() only reserves room. The loop reads until read() returns 0, so a file
    // whose size changes meanwhile is read to its actual end or to the limit.
    const qint64 wanted = maxBytes < 0 ? qint64(status.st_size) : std::min(maxBytes, qint64(status.st_size));
    result.bytes.reserve(wanted);
    while (maxBytes < 0 || result.bytes.size() < maxBytes) {
        // Each piece is capped by what is left of the limit: with maxBytes 100000, the first read
        // asks for 65536 and the second for 34464.
        const qint64 room = maxBytes < 0 ? kPieceSize : std::min(kPieceSize, maxBytes - result.bytes.size());
        const qsizetype had = result.bytes.size();
        result.bytes.resize(had + room);
        const ssize_t read = ::read(file.number, result.bytes.data() + had, size_t(room));
        // Drops the unused room of the piece, and all of it when read() failed.
        result.bytes.resize(had + std::max<ssize_t>(read, 0));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {RegularFileRead::Outcome::Failed, {}, errno};
        if (read == 0)
            break;
    }
    return result;
}

} // namespace tarvex

#pragma once

#include <QByteArray>
#include <QString>

namespace tarvex {

// What reading a file gave.
struct RegularFileRead {
    enum class Outcome {
        Read,       // bytes holds the file, or as much of it as was asked for
        Missing,    // nothing at the path
        NotRegular, // a folder, pipe, device or socket
        Failed,     // errorNumber says why
    };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes = {};
    int errorNumber = 0;
};

// Reads the regular file at `path`, at most `maxBytes` of it when that is not negative. The file is opened without
// waiting and looked at before anything is read, so a pipe put where a file is expected is reported, never waited on.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes = -1);

} // namespace tarvex

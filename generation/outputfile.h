#pragma once

#include "generationerror.h"

#include "common/newfile.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarvex {

// Stands between the writers and the output file when given: it passes on to the file
// what it accepts. Tests place one there that fails at a given byte, as a full disk does.
using DeviceFilter = std::function<std::unique_ptr<QIODevice>(QIODevice& file)>;

// "Не удалось записать файл <path>: <reason>": how a run reports a file it could not write.
QString fileNotWrittenMessage(const QString& path, const QString& reason);

// An output file written in full before it takes the target's name in commit(), so a
// failed or killed run leaves the previous file untouched and nothing else behind, and a
// link planted at the target is replaced, never written through. Every write reaches the
// system at once and is checked, so a failure carries the system's own reason and is never
// found out only after the file took its name.
class OutputFile {
public:
    // Throws GenerationError (fileNotWrittenMessage) when the file cannot be created:
    // a missing folder, no access, a folder at the target.
    explicit OutputFile(const QString& path, const DeviceFilter& filter = {});

    const QString& path() const { return m_path; }
    // What the writers write to: the file, or the filter standing before it.
    QIODevice& device() { return m_filter ? *m_filter : static_cast<QIODevice&>(m_file); }
    // Throws GenerationError when the bytes cannot all be written.
    void write(const QByteArray& bytes);
    // Throws GenerationError when the data cannot be made durable or put in place.
    void commit();
    // Ends the run with fileNotWrittenMessage; the target is untouched.
    [[noreturn]] void fail(const QString& reason) const;

private:
    QString m_path;
    NewFile m_file;
    std::unique_ptr<QIODevice> m_filter; // declared after the file it writes to
};

} // namespace tarvex

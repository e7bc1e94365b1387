/*
 * Opens the file a generation run writes and reports every way that can fail. The constructor
 * checks the target's folder, opens the file and optionally places a filter before it. write() and
 * commit() check each step, and every failure goes through fail(), which throws GenerationError
 * carrying the path and the system's reason.
 */
#include "outputfile.h"

#include "common/devicewrite.h"
#include "common/pathstatus.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

QString fileNotWrittenMessage(const QString& path, const QString& reason) {
    return u"Не удалось записать файл %1: %2"_s.arg(path, reason);
}

OutputFile::OutputFile(const QString& path, const DeviceFilter& filter)
    : m_path(path)
    , m_file(path) {
    // The folder is checked before the open, so a missing or unreachable folder gets its own
    // reason.
    const QString folder = QFileInfo(path).absolutePath();
    const PathStatus status = pathStatus(folder);
    switch (status.kind) {
    case PathStatus::Kind::Folder:
        break;
    // fail() never returns, so these cases need no break.
    case PathStatus::Kind::Unreachable:
        fail(u"нет доступа к каталогу %1: %2"_s.arg(folder, status.reason()));
    case PathStatus::Kind::Missing:
        fail(u"каталог %1 не найден"_s.arg(folder));
    case PathStatus::Kind::File:
    case PathStatus::Kind::OtherKind:
        fail(u"%1 не является каталогом"_s.arg(folder));
    }
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
    if (filter)
        m_filter = filter(m_file);
}

void OutputFile::write(const QByteArray& bytes) {
    // Goes through device(), so a filter sees every byte before the file.
    if (!writeFully(device(), bytes.constData(), bytes.size()))
        fail(device().errorString());
}

void OutputFile::commit() {
    if (!m_file.commit())
        fail(m_file.errorString());
}

void OutputFile::fail(const QString& reason) const {
    throw GenerationError(fileNotWrittenMessage(m_path, reason));
}

} // namespace tarvex

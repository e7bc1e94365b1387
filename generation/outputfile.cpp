#include "outputfile.h"

#include "common/devicewrite.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

QString fileNotWrittenMessage(const QString& path, const QString& reason) {
    return u"Не удалось записать файл %1: %2"_s.arg(path, reason);
}

OutputFile::OutputFile(const QString& path, const DeviceFilter& filter)
    : m_path(path)
    , m_file(path) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        fail(u"каталог %1 не найден"_s.arg(folder.filePath()));
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
    if (filter)
        m_filter = filter(m_file);
}

void OutputFile::write(const QByteArray& bytes) {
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

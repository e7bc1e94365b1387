#pragma once

#include "chunkeddeflate.h"
#include "xmlwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

class QIODevice;

namespace tarvex::xlsx {

// Writes a ZIP archive of deflated entries into a device in one pass. The data of an
// entry is deflated as it is written and its compressed bytes gather in memory until the
// entry ends, so the local header already carries the CRC-32 and sizes and the device
// need not seek.
class ZipWriter : public ByteSink {
public:
    ZipWriter(QIODevice& device, const QDateTime& entryTime);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The data of an entry goes through write() between these two.
    bool beginEntry(const QByteArray& utf8Name);
    bool write(const char* data, qsizetype size) override;
    bool endEntry();

    // Writes an entry compressed elsewhere (ChunkedDeflate), with no entry begun.
    bool writeDeflatedEntry(const QByteArray& utf8Name, const DeflatedData& data);

    // Writes the central directory and the end record.
    bool finish();

    QString errorString() const { return m_error; }

private:
    struct EntryRecord {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 headerOffset = 0;
    };

    bool writeDevice(const QByteArray& bytes);
    bool writeDevice(const char* data, qint64 size);
    bool flushDevice();
    bool fail(const QString& message);
    // Writes the local header and records the entry for the directory; its data follows.
    bool beginEntryData(EntryRecord entry, quint64 compressedSize);
    QByteArray localHeader(const EntryRecord& entry) const;
    QByteArray centralHeader(const EntryRecord& entry) const;

    QIODevice& m_device;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    quint64 m_offset = 0;     // where the device stands, with what is still unwritten
    std::string m_unwritten;  // for the device, gathered into large blocks
    ChunkedDeflate m_deflate; // the current entry's data
    std::vector<EntryRecord> m_entries;
    QByteArray m_currentName;
    QString m_error;
};

} // namespace tarvex::xlsx

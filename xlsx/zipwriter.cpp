/*
 * Writes a ZIP archive forward only. Each entry's data is compressed by ChunkedDeflate into
 * memory, then the local header is written with the final CRC-32 and sizes, followed by the
 * compressed pieces. finish appends the central directory, built from the recorded EntryRecords,
 * and the end record. All output passes through writeDevice, which gathers small writes into
 * blocks and advances m_offset as if they were already written, so recorded header offsets stay
 * correct. Calls run beginEntry, write and endEntry for each entry, or writeDeflatedEntry, then
 * finish. After the first error is stored, every later entry or finish call returns false.
 */
#include "zipwriter.h"

#include "common/devicewrite.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>

namespace tarvex::xlsx {

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndRecordSignature = 0x06054b50;
constexpr quint16 kVersion = 20; // 2.0: deflate
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint16 kDeflated = 8;
constexpr quint64 kMaxZip32 = std::numeric_limits<quint32>::max();
// The device is written unbuffered: headers and the pieces of streamed entries go in blocks of this size.
constexpr std::size_t kDeviceBlockSize = 256 * 1024;

// Little-endian fields, as every ZIP structure has them.
class FieldWriter {
public:
    explicit FieldWriter(QByteArray& out)
        : m_out(out) {}
    FieldWriter& u16(quint16 value) {
        const quint16 le = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char*>(&le), 2);
        return *this;
    }
    FieldWriter& u32(quint32 value) {
        const quint32 le = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char*>(&le), 4);
        return *this;
    }

private:
    QByteArray& m_out;
};

} // namespace

ZipWriter::ZipWriter(QIODevice& device, const QDateTime& entryTime)
    : m_device(device)
    , m_offset(quint64(device.pos())) {
    const QDate date = entryTime.date();
    const QTime time = entryTime.time();
    // DOS time keeps seconds halved: 14:37:09 is stored as (14 << 11) | (37 << 5) | 4 and reads
    // back as 14:37:08.
    m_dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    // The year is counted from 1980 in the top seven bits; qMax clamps earlier years to 1980
    // instead of shifting a negative value.
    m_dosDate = quint16((qMax(date.year() - 1980, 0) << 9) | (date.month() << 5) | date.day());
}

bool ZipWriter::fail(const QString& message) {
    // Only the first message is kept, because later failures usually follow from it.
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool ZipWriter::writeDevice(const char* data, qint64 size) {
    // Advanced before buffering, so m_offset counts bytes still held in m_unwritten.
    m_offset += quint64(size);
    // Example with a 256 KiB block: 200 KiB buffered plus 100 KiB reaches the limit, so the 200
    // KiB go out and the 100 KiB start a new buffer. A write of 300 KiB instead goes straight to
    // the device once the buffer is flushed.
    if (m_unwritten.size() + std::size_t(size) < kDeviceBlockSize) {
        m_unwritten.append(data, std::size_t(size));
        return true;
    }
    if (!flushDevice())
        return false;
    if (size >= qint64(kDeviceBlockSize))
        return writeFully(m_device, data, size) || fail(m_device.errorString());
    m_unwritten.assign(data, std::size_t(size));
    return true;
}

bool ZipWriter::flushDevice() {
    if (!writeFully(m_device, m_unwritten.data(), qint64(m_unwritten.size())))
        return fail(m_device.errorString());
    m_unwritten.clear();
    return true;
}

bool ZipWriter::writeDevice(const QByteArray& bytes) {
    return writeDevice(bytes.constData(), bytes.size());
}

// Sizes and CRC-32 are final here because the data is already compressed, so the general purpose
// flags set only the UTF-8 name bit and no data descriptor follows.
QByteArray ZipWriter::localHeader(const EntryRecord& entry) const {
    QByteArray header;
    FieldWriter(header)
        .u32(kLocalHeaderSignature)
        .u16(kVersion)
        .u16(kUtf8NameFlag)
        .u16(kDeflated)
        .u16(m_dosTime)
        .u16(m_dosDate)
        .u32(entry.crc)
        .u32(entry.compressedSize)
        .u32(entry.size)
        .u16(quint16(entry.name.size()))
        .u16(0); // no extra field
    return header + entry.name;
}

QByteArray ZipWriter::centralHeader(const EntryRecord& entry) const {
    QByteArray header;
    FieldWriter(header)
        .u32(kCentralHeaderSignature)
        .u16(kVersion) // made by
        .u16(kVersion) // needed
        .u16(kUtf8NameFlag)
        .u16(kDeflated)
        .u16(m_dosTime)
        .u16(m_dosDate)
        .u32(entry.crc)
        .u32(entry.compressedSize)
        .u32(entry.size)
        .u16(quint16(entry.name.size()))
        .u16(0) // extra field
        .u16(0) // comment
        .u16(0) // disk
        .u16(0) // internal attributes
        .u32(0) // external attributes
        .u32(entry.headerOffset);
    // headerOffset lets a reader find the local header this directory record describes.
    return header + entry.name;
}

bool ZipWriter::beginEntry(const QByteArray& utf8Name) {
    if (!m_error.isEmpty())
        return false;
    // Only remembers the name: the header cannot be written until the compressed size is known at
    // endEntry.
    m_currentName = utf8Name;
    return true;
}

bool ZipWriter::write(const char* data, qsizetype size) {
    if (!m_error.isEmpty())
        return false;
    return m_deflate.write(data, size) || fail(QStringLiteral("Deflate failed"));
}

bool ZipWriter::endEntry() {
    // Uses the default last = true, so the stream ends on a final block.
    const DeflatedData data = m_deflate.finish();
    return writeDeflatedEntry(m_currentName, data);
}

bool ZipWriter::writeDeflatedEntry(const QByteArray& utf8Name, const DeflatedData& data) {
    if (!m_error.isEmpty())
        return false;
    if (data.failed)
        return fail(QStringLiteral("Deflate failed"));
    // All size fields are 32-bit, with no ZIP64 records, so larger entries are refused.
    if (data.size > kMaxZip32)
        return fail(QStringLiteral("The entry %1 is too large").arg(QString::fromUtf8(utf8Name)));
    // compressedSize and headerOffset are left zero here; beginEntryData fills both.
    if (!beginEntryData({utf8Name, data.crc, 0, quint32(data.size), 0}, data.compressedSize()))
        return false;
    for (const std::string& piece : data.pieces) {
        if (!writeDevice(piece.data(), qint64(piece.size())))
            return false;
    }
    return true;
}

bool ZipWriter::beginEntryData(EntryRecord entry, quint64 compressedSize) {
    // The local header's offset must fit the 32-bit field of the central directory record, so this
    // is checked before the header is written.
    if (m_offset > kMaxZip32)
        return fail(QStringLiteral("The archive is too large"));
    if (compressedSize > kMaxZip32)
        return fail(QStringLiteral("The entry %1 is too large").arg(QString::fromUtf8(entry.name)));
    entry.compressedSize = quint32(compressedSize);
    entry.headerOffset = quint32(m_offset);
    if (!writeDevice(localHeader(entry)))
        return false;
    m_entries.push_back(entry);
    return true;
}

bool ZipWriter::finish() {
    if (!m_error.isEmpty())
        return false;
    // Includes bytes still buffered, so it is the position the directory will really have.
    const quint64 directoryOffset = m_offset;
    QByteArray directory;
    for (const EntryRecord& entry : m_entries)
        directory += centralHeader(entry);
    const qint64 directorySize = directory.size();
    // The end record stores the directory size and offset as 32-bit values, so both must fit.
    if (directoryOffset + quint64(directorySize) > kMaxZip32)
        return fail(QStringLiteral("The archive is too large"));
    FieldWriter(directory)
        .u32(kEndRecordSignature)
        .u16(0) // this disk
        .u16(0) // disk of the directory
        .u16(quint16(m_entries.size()))
        .u16(quint16(m_entries.size()))
        .u32(quint32(directorySize))
        .u32(quint32(directoryOffset))
        .u16(0); // no comment
    // The final flushDevice pushes out the last partial block; without it, the end of the archive
    // would stay in m_unwritten.
    return writeDevice(directory) && flushDevice();
}

} // namespace tarvex::xlsx

#pragma once

#include <QIODevice>
#include <QString>

namespace tarvex {

// A file that takes its name only once it is written whole. Its bytes go into a file without a name in the folder of
// the target (O_TMPFILE), so a process killed half way leaves nothing behind and a reader sees the previous file or
// the new one, never a part. commit() makes the bytes durable and then gives the file its name; a file not committed
// vanishes with the object. A link standing at the name is replaced like any file, as `mv` replaces it: nothing is
// ever written through a link, wherever it points.
//
// Where the file system has no unnamed files (FAT, some network shares) the bytes go into a hidden file beside the
// target, removed unless committed. Every failure leaves a reason in errorString(), in the user's words.
//
// Opened for reading too, and never committed, it holds bytes set aside for later and leaves nothing behind.
class NewFile : public QIODevice {
public:
    enum class Placing {
        Replace,      // whatever stands at the name is replaced
        KeepExisting, // a file at the name stays, and commit() fails with nameTaken()
    };

    explicit NewFile(QString path);
    ~NewFile() override;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const QString& path() const { return m_path; }

    // WriteOnly or ReadWrite, always unbuffered: every write reaches the system and is checked as it happens.
    // Fails when the folder is missing or may not be written, or a folder has the name.
    bool open(OpenMode mode) override;
    void close() override;
    bool seek(qint64 position) override;
    qint64 size() const override;

    // Syncs the bytes to the storage and names the file. Closes the device either way.
    bool commit(Placing placing = Placing::Replace);
    // After a failed commit(KeepExisting): another file had the name by then.
    bool nameTaken() const { return m_nameTaken; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int errorNumber);
    bool openHiddenBeside(int access);
    bool place(const QString& from, bool fromDescriptor, Placing placing);
    void discard();

    QString m_path;
    QString m_hiddenPath; // the visible temporary file, where there are no unnamed ones
    int m_descriptor = -1;
    bool m_nameTaken = false;
};

} // namespace tarvex

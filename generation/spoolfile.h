#pragma once

#include "common/newfile.h"

#include <QByteArray>

namespace tarvex {

class OutputFile;

// Bytes set aside in a file without a name beside an output, for text that must
// follow a part composed only once all of it is known. A failure ends the run as one
// of the output's own does; the temporary file goes when the spool does.
class SpoolFile {
public:
    // Throws GenerationError when the temporary file cannot be created.
    explicit SpoolFile(const OutputFile& output);

    void write(const QByteArray& bytes);
    // Appends everything set aside to the output, in pieces.
    void copyInto(OutputFile& output);

private:
    const OutputFile& m_output; // whose name the failures carry
    NewFile m_file;             // never committed: it goes with the spool
};

} // namespace tarvex

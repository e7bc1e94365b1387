/*
 * Builds an XLSX package as a ZIP archive in a single pass. writeEntry runs one part writer
 * between beginEntry and endEntry, writeEntries fixes the order of the parts, and the worksheet
 * entries come from a callback the caller supplies. The shared strings part follows the sheets,
 * which are given the same SharedStrings object. A false from any step ends the chain, and only
 * the first error message is reported.
 */
#include "package.h"

#include "packageentries.h"
#include "parts.h"
#include "sharedstrings.h"
#include "workbook.h"
#include "zipwriter.h"

#include <QIODevice>

namespace tarvex::xlsx {

namespace {

// Writes one entry whose data the part writer produces.
bool writeEntry(ZipWriter& zip, const QByteArray& name, const std::function<bool(ByteSink&)>& writePart) {
    // The && chain stops at the first false. Nothing reaches the device before endEntry, so a part
    // writer that fails never has its entry written.
    return zip.beginEntry(name) && writePart(zip) && zip.endEntry();
}

bool writeEntries(const Workbook& workbook, ZipWriter& zip, SharedStrings& sharedStrings,
                  const std::function<bool(ZipWriter&)>& writeSheets) {
    // Read once so that the workbook relationships and the content types number the same sheets, 1
    // to n.
    const int sheetCount = workbook.sheetCount();
    return writeEntry(zip, "xl/styles.xml", [&](ByteSink& s) { return writeStylesPart(workbook.styles(), s); }) &&
           writeEntry(zip, "_rels/.rels", [](ByteSink& s) { return writeRootRelationshipsPart(s); }) &&
           writeEntry(zip, "xl/_rels/workbook.xml.rels",
                      [&](ByteSink& s) { return writeWorkbookRelationshipsPart(sheetCount, s); }) &&
           writeSheets(zip) &&
           writeEntry(zip, "xl/sharedStrings.xml",
                      [&](ByteSink& s) { return writeSharedStringsPart(sharedStrings, s); }) &&
           writeEntry(zip, "xl/workbook.xml", [&](ByteSink& s) { return writeWorkbookPart(workbook, s); }) &&
           writeEntry(zip, "[Content_Types].xml", [&](ByteSink& s) { return writeContentTypesPart(sheetCount, s); }) &&
           writeEntry(zip, "docProps/app.xml", [](ByteSink& s) { return writeAppPropertiesPart(s); }) &&
           writeEntry(zip, "docProps/core.xml",
                      [&](ByteSink& s) { return writeCorePropertiesPart(workbook.creationTime(), s); }) &&
           zip.finish();
}

} // namespace

// errorMessage may be null. ZipWriter keeps only its first error; when it has recorded none, the
// device's error string is reported instead.
bool writePackageEntries(const Workbook& workbook, QIODevice& out, QString* errorMessage, SharedStrings& sharedStrings,
                         const std::function<bool(ZipWriter&)>& writeSheets) {
    // Every entry gets this moment as its DOS timestamp.
    ZipWriter zip(out, QDateTime::currentDateTime());
    if (writeEntries(workbook, zip, sharedStrings, writeSheets))
        return true;
    if (errorMessage)
        *errorMessage = zip.errorString().isEmpty() ? out.errorString() : zip.errorString();
    return false;
}

bool writePackage(const Workbook& workbook, QIODevice& out, QString* errorMessage) {
    // An empty workbook writes nothing to out and still counts as success.
    if (workbook.sheetCount() == 0)
        return true;
    // Each part is deflated as it is written: memory holds the model and the largest part compressed.
    SharedStrings sharedStrings;
    return writePackageEntries(workbook, out, errorMessage, sharedStrings, [&](ZipWriter& zip) {
        bool ok = true;
        for (int i = 0; ok && i < workbook.sheetCount(); ++i) {
            // Index i is stored as sheet(i + 1), e.g. i = 0 gives "xl/worksheets/sheet1.xml". This
            // is the name the workbook relationships and the content types point to.
            const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml";
            ok = writeEntry(zip, name, [&](ByteSink& s) {
                return writeSheetPart(*workbook.sheet(i), workbook.styles(), sharedStrings, s);
            });
        }
        return ok;
    });
}

} // namespace tarvex::xlsx

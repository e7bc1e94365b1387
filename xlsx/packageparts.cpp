/*
 * Writes the XML parts other than sheets, styles and shared strings: the root and workbook
 * relationship lists, the content types, the app and core properties, and the workbook part. Each
 * writer streams into a ByteSink through its own XmlWriter and returns the result of xml.finish().
 * The parts are tied together by numbering: worksheet k is relationship rId(k + 1) and target
 * worksheets/sheetk.xml, styles is rId1, and shared strings takes rId(n + 2) for n sheets. The
 * workbook part's r:id values and the content type overrides must keep that same numbering.
 */
#include "parts.h"

#include "common/trim.h"
#include "workbook.h"
#include "xmlwriter.h"

#include <QStringList>

namespace tarvex::xlsx {

namespace {

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kDocumentRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
// A relationship type is this namespace, a slash and a name, e.g. the namespace followed by
// "/styles".
const std::string kDocumentRelationshipType = std::string(kDocumentRelationshipsNamespace) + '/';
const std::string kCorePropertiesType = std::string(kPackageRelationshipsNamespace) + "/metadata/core-properties";

// numbered("rId", 3) gives "rId3"; numbered("worksheets/sheet", 2, ".xml") gives
// "worksheets/sheet2.xml".
std::string numbered(std::string_view prefix, int number, std::string_view suffix = {}) {
    std::string text(prefix);
    text += std::to_string(number);
    text += suffix;
    return text;
}

void writeRelationship(XmlWriter& xml, const std::string& id, const std::string& type, const std::string& target) {
    xml.begin("Relationship");
    xml.attribute("Id", id);
    xml.attribute("Type", type);
    xml.attribute("Target", target);
    xml.endEmpty();
}

// Leaves Relationships open; each caller adds its entries, then closes the element and finishes.
void beginRelationships(XmlWriter& xml) {
    xml.declaration();
    xml.begin("Relationships");
    xml.attribute("xmlns", kPackageRelationshipsNamespace);
    xml.endOpen();
}

// Used both for Default entries, keyed by Extension, and for Override entries, keyed by PartName.
void writeContentType(XmlWriter& xml, const char* element, const char* key, const std::string& value,
                      const char* contentType) {
    xml.begin(element);
    xml.attribute(key, value);
    xml.attribute("ContentType", contentType);
    xml.endEmpty();
}

// The names the sheets carry in the workbook part: trimmed, ";" for ":", "Sheet n" when
// empty, and made unique ignoring case.
QStringList sheetNames(const Workbook& workbook) {
    // Example: titles "Data", "data" and "" give "Data", "data (2)" and "Sheet 3". A generated
    // name can collide too: titles "Sheet 2" and "" give "Sheet 2" and "Sheet 2 (2)".
    QStringList names;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        // Trimming happens before the empty check, so a title of only blanks or control characters
        // also gets the "Sheet n" name.
        QString name = trimBlanksAndControls(workbook.sheet(i)->title()).toString().replace(u':', u';');
        if (name.isEmpty())
            name = QStringLiteral("Sheet %1").arg(i + 1);
        // The suffix is added to the unsuffixed name, so repeated clashes give "A (2)", then "A
        // (3)", never "A (2) (3)".
        const QString base = name;
        for (int number = 2; names.contains(name, Qt::CaseInsensitive); ++number)
            name = QStringLiteral("%1 (%2)").arg(base).arg(number);
        names.append(name);
    }
    return names;
}

} // namespace

bool writeRootRelationshipsPart(ByteSink& sink) {
    XmlWriter xml(sink);
    beginRelationships(xml);
    // These three ids are local to the root relationships and may repeat the ids in the workbook
    // relationships.
    writeRelationship(xml, "rId1", kDocumentRelationshipType + "officeDocument", "xl/workbook.xml");
    writeRelationship(xml, "rId2", kDocumentRelationshipType + "extended-properties", "docProps/app.xml");
    writeRelationship(xml, "rId3", kCorePropertiesType, "docProps/core.xml");
    xml.close("Relationships");
    return xml.finish();
}

bool writeWorkbookRelationshipsPart(int sheetCount, ByteSink& sink) {
    XmlWriter xml(sink);
    beginRelationships(xml);
    // styles takes rId1, so the sheet ids start at rId2.
    writeRelationship(xml, "rId1", kDocumentRelationshipType + "styles", "styles.xml");
    for (int k = 1; k <= sheetCount; ++k)
        writeRelationship(xml, numbered("rId", k + 1), kDocumentRelationshipType + "worksheet",
                          numbered("worksheets/sheet", k, ".xml"));
    // Takes the id after the last sheet: with 3 sheets, rId2 to rId4 are the sheets and rId5 is
    // the shared strings part.
    writeRelationship(xml, numbered("rId", sheetCount + 2), kDocumentRelationshipType + "sharedStrings",
                      "sharedStrings.xml");
    xml.close("Relationships");
    return xml.finish();
}

bool writeContentTypesPart(int sheetCount, ByteSink& sink) {
    XmlWriter xml(sink);
    xml.declaration();
    xml.begin("Types");
    xml.attribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    xml.endOpen();
    writeContentType(xml, "Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml");
    writeContentType(xml, "Default", "Extension", "xml", "application/xml");
    writeContentType(xml, "Default", "Extension", "png", "image/png");
    writeContentType(xml, "Default", "Extension", "jpeg", "image/jpeg");
    writeContentType(xml, "Default", "Extension", "wmf", "image/x-wmf");
    // These overrides must name the same sheet1 to sheetn entries that writePackage creates, or
    // those parts fall back to the xml Default type.
    for (int k = 1; k <= sheetCount; ++k)
        writeContentType(xml, "Override", "PartName", numbered("/xl/worksheets/sheet", k, ".xml"),
                         "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    writeContentType(xml, "Override", "PartName", "/xl/workbook.xml",
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    writeContentType(xml, "Override", "PartName", "/xl/styles.xml",
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    writeContentType(xml, "Override", "PartName", "/xl/sharedStrings.xml",
                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    writeContentType(xml, "Override", "PartName", "/docProps/app.xml",
                     "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    writeContentType(xml, "Override", "PartName", "/docProps/core.xml",
                     "application/vnd.openxmlformats-package.core-properties+xml");
    xml.close("Types");
    return xml.finish();
}

bool writeAppPropertiesPart(ByteSink& sink) {
    XmlWriter xml(sink);
    xml.declaration();
    xml.begin("Properties");
    xml.attribute("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    xml.attribute("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    xml.endOpen();
    xml.textElement("TotalTime", "0");
    xml.textElement("Application", "");
    xml.close("Properties");
    return xml.finish();
}

bool writeCorePropertiesPart(const QDateTime& created, ByteSink& sink) {
    // ISO form in UTC without fractions: 2024-12-09T07:05:33Z.
    const QByteArray time = created.toUTC().toString(Qt::ISODate).toUtf8();
    XmlWriter xml(sink);
    xml.declaration();
    xml.begin("cp:coreProperties");
    xml.attribute("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    xml.attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.attribute("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
    xml.attribute("xmlns:dcterms", "http://purl.org/dc/terms/");
    xml.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    xml.endOpen();
    // Both elements carry the same instant.
    for (const char* element : {"dcterms:created", "dcterms:modified"}) {
        xml.begin(element);
        xml.attribute("xsi:type", "dcterms:W3CDTF");
        xml.endWithText(element, std::string_view(time.constData(), std::size_t(time.size())));
    }
    xml.textElement("cp:revision", "1");
    xml.close("cp:coreProperties");
    return xml.finish();
}

bool writeWorkbookPart(const Workbook& workbook, ByteSink& sink) {
    XmlWriter xml(sink);
    xml.declaration();
    xml.begin("workbook");
    xml.attribute("xmlns", kMainNamespace);
    xml.attribute("xmlns:r", kDocumentRelationshipsNamespace);
    xml.endOpen();

    xml.begin("fileVersion");
    xml.attribute("appName", "Tarvex");
    xml.endEmpty();
    xml.begin("workbookPr");
    xml.attribute("backupFile", false);
    xml.attribute("showObjects", "all");
    xml.attribute("date1904", false);
    xml.endEmpty();
    xml.emptyElement("workbookProtection");

    xml.openElement("bookViews");
    xml.begin("workbookView");
    xml.attribute("activeTab", 0);
    xml.attribute("firstSheet", 0);
    xml.attribute("showHorizontalScroll", true);
    xml.attribute("showSheetTabs", true);
    xml.attribute("showVerticalScroll", true);
    xml.attribute("tabRatio", 600);
    xml.attribute("windowHeight", 8192);
    xml.attribute("windowWidth", 16384);
    xml.attribute("xWindow", 0);
    xml.attribute("yWindow", 0);
    xml.endEmpty();
    xml.close("bookViews");

    xml.openElement("sheets");
    // One name per sheet, in workbook order, so index i here is sheet i everywhere else.
    const QStringList names = sheetNames(workbook);
    for (int i = 0; i < names.size(); ++i) {
        xml.begin("sheet");
        xml.attribute("name", QStringView(names[i]));
        // sheetId counts from 1, and r:id is shifted by one for rId1 (styles): index 0 gives
        // sheetId 1 and rId2, which the workbook relationships map to worksheets/sheet1.xml.
        xml.attribute("sheetId", i + 1);
        xml.attribute("state", "visible");
        xml.attribute("r:id", numbered("rId", i + 2));
        xml.endEmpty();
    }
    xml.close("sheets");
    xml.emptyElement("definedNames");

    xml.begin("calcPr");
    xml.attribute("iterateCount", 100);
    xml.attribute("refMode", "A1");
    xml.attribute("iterate", false);
    xml.attribute("iterateDelta", "0.001");
    xml.endEmpty();
    xml.close("workbook");
    return xml.finish();
}

} // namespace tarvex::xlsx

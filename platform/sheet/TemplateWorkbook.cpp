/*
 * Fills a copy of a spreadsheet template. open copies the template to the target, opens the copy
 * as a zip package and reads the active sheet into rows of cells, keeping each cell's XML as it
 * was read. setCellText, insertRows and placePicture change that model: row insertions are
 * recorded, and formulas and range attributes follow them only at save or when a formula is asked
 * for, while new pictures wait as pending anchors. save writes the pending pictures, brings
 * formulas and ranges up to date, rebuilds the sheet from the text around its cell data plus the
 * rows, asks for recalculation on load and turns a template's content type into a workbook's.
 */
#include "TemplateWorkbook.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <vector>

#include "Launcher.h"
#include "ZipPackage.h"

namespace sheet {

namespace {

// Namespace of a relationships part's root, used when such a part has to be made from nothing.
const QString RelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// Base of the relationship types below, and the namespace bound to r: in the drawing element and
// the picture anchors written here.
const QString OfficeRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString DrawingType = OfficeRelationships + QStringLiteral("/drawing");
const QString ImageType = OfficeRelationships + QStringLiteral("/image");
const QString SharedStringsType = OfficeRelationships + QStringLiteral("/sharedStrings");
// Both content types are matched as plain text in [Content_Types].xml; save replaces the
// template's type with the workbook's.
const QString TemplateContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");
const QString WorkbookContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString DrawingContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.drawing+xml");
// EMU per pixel at 96 pixels per inch (914400 EMU per inch); drawing sizes are in EMU, so 100
// pixels are 952500.
constexpr int EmuPerPixel = 9525;
// Width of a column when the sheet gives neither the column's own width nor a default width.
constexpr int DefaultColumnPixels = 64;

// Name without its prefix, as the readers here run without namespace processing: "x:row" gives
// "row".
QString localName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(':');
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

// The prefix with its colon ("x:row" gives "x:") so written elements use the sheet's own prefix;
// empty when there is none.
QString prefixOf(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(':');
    return colon < 0 ? QString() : qualified.left(colon + 1).toString();
}

// In attributes, quotes, line feeds and tabs also become character references, because parsers
// normalise raw whitespace in attribute values. Carriage returns are always written as references
// so line-end normalisation keeps them.
QString escaped(const QString& text, bool attribute) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case '\r':
            out += QStringLiteral("&#13;");
            break;
        case '\n':
            out += attribute ? QStringLiteral("&#10;") : QStringLiteral("\n");
            break;
        case '\t':
            out += attribute ? QStringLiteral("&#9;") : QStringLiteral("\t");
            break;
        default:
            // Control characters have no place in XML 1.0 text.
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

// Attributes written back as read, each led by a space and keeping its qualified name, ready to
// follow an element name.
QString attributeText(const QXmlStreamAttributes& attributes) {
    QString text;
    for (const QXmlStreamAttribute& attribute : attributes)
        text += ' ' + attribute.qualifiedName().toString() + QStringLiteral("=\"") +
                escaped(attribute.value().toString(), true) + '"';
    return text;
}

// Matches by local name whatever the prefix, so "r:id" answers to "id"; empty when absent.
QString attributeValue(const QXmlStreamAttributes& attributes, const QString& local) {
    for (const QXmlStreamAttribute& attribute : attributes)
        if (localName(attribute.qualifiedName()) == local)
            return attribute.value().toString();
    return {};
}

// Replaces the first attribute with exactly this qualified name in place, or appends one.
void setAttribute(QXmlStreamAttributes& attributes, const QString& qualified, const QString& value) {
    for (QXmlStreamAttribute& attribute : attributes)
        if (attribute.qualifiedName() == qualified) {
            attribute = QXmlStreamAttribute(qualified, value);
            return;
        }
    attributes.append(qualified, value);
}

// Walks from the end so a removal does not shift entries still to be visited; every match is
// removed.
void removeAttribute(QXmlStreamAttributes& attributes, const QString& qualified) {
    for (qsizetype i = attributes.size() - 1; i >= 0; --i)
        if (attributes[i].qualifiedName() == qualified)
            attributes.remove(i);
}

// "B12" as column 2, row 12; false when it is no cell reference.
bool parseReference(const QString& reference, int& column, int& row) {
    // Letters form a base-26 number with A as 1: "AA3" gives 26 + 1 = 27 and row 3. Lowercase
    // letters are upper-cased first.
    column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    // At least one letter and a row above 0 are needed: "12" and "B0" both fail.
    bool ok = false;
    row = reference.mid(i).toInt(&ok);
    return column > 0 && ok && row > 0;
}

// The pixels of a column width given in characters of the default font's digit width.
int widthPixels(double characters) {
    // Example: 8.43 characters give floor((2158.08 + 18) / 256 * 7) = floor(59.50) = 59 pixels.
    constexpr double digit = 7;
    return int(std::floor((256 * characters + std::floor(128 / digit)) / 256 * digit));
}

// One Relationship element of a .rels part, with its attributes as written; the target is not
// resolved yet.
struct Relationship {
    QString id;
    QString type;
    QString target;
};

// Collects every Relationship element in document order; reading stops at the first XML error, and
// empty input gives an empty list.
QList<Relationship> readRelationships(const QByteArray& xml) {
    QList<Relationship> relationships;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        relationships.append(
            {a.value("Id").toString(), a.value("Type").toString(), a.value("Target").toString()});
    }
    return relationships;
}

// A relationship's target as a part name of the package, seen from the part in folder.
QString resolveTarget(const QString& folder, const QString& target) {
    // A leading slash names a part from the package root, so "/xl/a.xml" gives "xl/a.xml".
    // Otherwise the path is joined and cleaned: "../drawings/drawing1.xml" seen from
    // "xl/worksheets" gives "xl/drawings/drawing1.xml".
    if (target.startsWith('/'))
        return target.mid(1);
    return QDir::cleanPath(folder + '/' + target);
}

// "xl/worksheets/sheet1.xml" gives "xl/worksheets"; a part at the package root gives an empty
// folder.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a root part "a.xml" gives
// "_rels/a.xml.rels".
QString relationshipsPartOf(const QString& part) {
    const QString folder = folderOf(part);
    return (folder.isEmpty() ? QString() : folder + '/') + QStringLiteral("_rels/") +
           QFileInfo(part).fileName() + QStringLiteral(".rels");
}

// Adds a relationship to the relationships part's text and returns its id.
QString addRelationship(QByteArray& xml, const QString& type, const QString& target) {
    // An empty text gets a fresh Relationships root, so a caller may pass what reading an absent
    // part returned.
    QString text = QString::fromUtf8(xml);
    if (text.isEmpty())
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                              "xmlns=\"%1\"></Relationships>")
                   .arg(RelationshipsNamespace);
    // Takes the lowest free "rIdN": with rId1 and rId3 present, the new id is rId2.
    int number = 1;
    QStringList ids;
    for (const Relationship& relationship : readRelationships(text.toUtf8()))
        ids << relationship.id;
    while (ids.contains(QStringLiteral("rId%1").arg(number)))
        ++number;
    const QString id = QStringLiteral("rId%1").arg(number);
    const QString element = QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>")
                                .arg(id, escaped(type, true), escaped(target, true));
    // Inserted before the root's end tag, so the element becomes the root's last child.
    const qsizetype close = text.lastIndexOf(QStringLiteral("</Relationships>"));
    if (close >= 0) {
        text.insert(close, element);
    } else {
        // An empty element: <Relationships .../>.
        const qsizetype selfClosing = text.lastIndexOf(QStringLiteral("/>"));
        // Opens the self-closing root and places the new element inside it.
        text.replace(selfClosing, 2, '>' + element + QStringLiteral("</Relationships>"));
    }
    xml = text.toUtf8();
    return id;
}

// Rows inserted into the sheet: count rows before the row at.
struct RowInsertion {
    // First row that moves; it and every row after it move down by count.
    int at = 0;
    int count = 0;
};

// A row number after the insertions, made one after the other.
int shiftedRow(int row, const std::vector<RowInsertion>& insertions) {
    // Insertions apply in order, each to the row as already moved: with {5, 2} then {3, 1}, row 6
    // becomes 8 and then 9.
    for (const RowInsertion& insertion : insertions)
        if (row >= insertion.at)
            row += insertion.count;
    return row;
}

// The cell references of a formula or a range list moved down by count rows from row at on.
// References to other sheets ("Sheet2!A5") and names that look like references but are followed
// by "(" (functions) are left alone.
QString shiftedReferences(const QString& text, const std::vector<RowInsertion>& insertions) {
    // Groups 1 and 3 keep "$" anchors. The lookbehind rejects a match glued to a name, a number, a
    // sheet separator or a quote, and the lookahead rejects one followed by a word character, "("
    // or "!". Example: "SUM(A5:$B$10)" with insertion {6, 3} gives "SUM(A5:$B$13)".
    static const QRegularExpression reference(
        QStringLiteral("(?<![A-Za-z0-9_.!$'\"\\]])(\\$?)([A-Z]{1,3})(\\$?)([0-9]+)(?![A-Za-z0-9_(!])"));
    QString out;
    qsizetype from = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int row = match.captured(4).toInt();
        // Text between matches is copied unchanged; from ends after the last match, so the tail is
        // appended after the loop.
        out += text.mid(from, match.capturedStart() - from);
        out += match.captured(1) + match.captured(2) + match.captured(3) +
               QString::number(shiftedRow(row, insertions));
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

// The values of the range attributes (ref, sqref) of an XML text moved down as shiftedReferences
// does.
QString shiftedRangeAttributes(const QString& xml, const std::vector<RowInsertion>& insertions) {
    // Matches ref="..." and sqref="..." anywhere in the text, such as a merged range ref="A5:C5".
    // The leading whitespace keeps names that merely end in "ref" out.
    static const QRegularExpression attribute(QStringLiteral("(\\s(?:ref|sqref)=\")([^\"]*)\""));
    QString out;
    qsizetype from = 0;
    auto it = attribute.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += xml.mid(from, match.capturedStart() - from);
        out += match.captured(1) + shiftedReferences(match.captured(2), insertions) + '"';
        from = match.capturedEnd();
    }
    return out + xml.mid(from);
}

// A cell element as read with its own reference (the r attribute of its start tag) replaced.
QString withOwnReference(const QString& raw, const QString& reference) {
    // Only the value of the start tag's r attribute changes; the rest of the element, formula
    // included, stays as read. Text without an r attribute is returned unchanged.
    static const QRegularExpression own(QStringLiteral("^(<(?:\\w+:)?c\\s[^>]*?\\br=\")([^\"]*)\""));
    const QRegularExpressionMatch match = own.match(raw);
    if (!match.hasMatch())
        return raw;
    QString out = raw;
    out.replace(match.capturedStart(2), match.capturedLength(2), reference);
    return out;
}

// A cell element as read, its formulas and its own reference moved as shiftedReferences does.
QString shiftedCellElement(const QString& raw, const std::vector<RowInsertion>& insertions) {
    // For each f element, its start tag's range attributes (a shared formula's ref) and its text
    // are moved; everything between f elements is copied unchanged.
    static const QRegularExpression formula(QStringLiteral("(<(?:\\w+:)?f(?:\\s[^>]*)?>)([^<]*)(</)"));
    QString out;
    qsizetype from = 0;
    auto it = formula.globalMatch(raw);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += raw.mid(from, match.capturedStart() - from);
        out += shiftedRangeAttributes(match.captured(1), insertions) +
               shiftedReferences(match.captured(2), insertions) + match.captured(3);
        from = match.capturedEnd();
    }
    out += raw.mid(from);
    // The cell's own reference, in its start tag.
    static const QRegularExpression own(QStringLiteral("^(<(?:\\w+:)?c\\s[^>]*?\\br=\")([^\"]*)\""));
    // The cell's own reference is moved on the rebuilt text: r="B7" with insertion {5, 2} becomes
    // r="B9".
    const QRegularExpressionMatch match = own.match(out);
    if (match.hasMatch())
        out.replace(match.capturedStart(2), match.capturedLength(2),
                    shiftedReferences(match.captured(2), insertions));
    return out;
}

// Reads length bytes from at as one unsigned big-endian number, so bytes 01 2C give 300; the
// caller has checked that the bytes exist.
quint32 bigEndian(const QByteArray& bytes, qsizetype at, int length) {
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The format and size of a JPEG or PNG from its header, read here: a document places a picture for
// every line, and an image reader looks for its format among all of Qt's image plugins each time.
// False for anything else, which the image reader then looks at.
bool pictureHeader(const QByteArray& bytes, QByteArray& format, QSize& size) {
    // A PNG's first chunk must be IHDR, whose width and height are four bytes each, at offsets 16
    // and 20.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature)) {
        if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR")
            return false;
        format = "png";
        size = QSize(int(bigEndian(bytes, 16, 4)), int(bigEndian(bytes, 20, 4)));
        return true;
    }
    // A JPEG starts with FF D8. Its segments are then walked, each an FF marker followed, for most
    // markers, by a two-byte length.
    if (bytes.size() < 4 || quint8(bytes.at(0)) != 0xFF || quint8(bytes.at(1)) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes.at(at)) != 0xFF)
            return false;
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so the next segment starts at at
        // + 2 + length.
        const qsizetype length = qsizetype(bigEndian(bytes, at + 2, 2));
        // A frame header, of any of the coding processes: precision, height, width.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // In a frame header the height is two bytes at at + 5 and the width two bytes at at + 7;
        // QSize takes the width first.
        if (frame) {
            if (length < 7 || at + 9 > bytes.size())
                return false;
            format = "jpeg";
            size = QSize(int(bigEndian(bytes, at + 7, 2)), int(bigEndian(bytes, at + 5, 2)));
            return true;
        }
        // End of image, start of scan, or a length too short to advance: no frame header is found,
        // and the loop cannot stay in place.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

} // namespace

// Hidden state of a TemplateWorkbook. The sheet is held as beforeData, the rows map keyed by
// current row number, and afterData, which sheetXml joins again.
struct TemplateWorkbook::Data {
    struct Cell {
        // The cell's start-tag attributes, used only when a changed cell is written anew.
        QXmlStreamAttributes attributes;
        QString raw;     // the element as read; written back while unchanged
        QString text;    // what the cell shows
        QString formula; // its formula as read, without "="
        // Set by setCellText; a changed cell is written from text alone, without its type, value
        // or formula.
        bool changed = false;
        size_t insertionsFollowed = 0; // of Data::insertions, in raw and formula
    };
    struct Row {
        QXmlStreamAttributes attributes;
        // Keyed by column number, so cells are written in column order whatever order they were
        // read or added in.
        std::map<int, Cell> cells;
        // Set when setCellText adds a cell; the row's spans attribute is then left out when
        // written.
        bool cellAdded = false;
        int readNumber = 0; // the row's number in the template; 0 for a new row
    };
    // A picture placed since the last save: its anchor is written into the drawing by save().
    struct PendingPicture {
        // Row and column are 1-based like the sheet's; the anchor is written with both minus one.
        int row = 0, column = 0;
        // Size in EMU, from the requested width and the picture's aspect ratio.
        qint64 cx = 0, cy = 0;
        // The media part holding the picture's bytes, already written into the package.
        QString media;
    };
    // One col element: the columns first to last inclusive and their width in characters.
    struct ColumnWidth {
        int first = 0, last = 0;
        double width = 0;
    };

    // The target copy's zip package; parts are read from it and written to it, and save writes it
    // out.
    ZipPackage package;
    QString error;
    // Where the filled workbook goes; open copies the template here first.
    QString target;
    // The active sheet's part name; it stays empty until a workbook has been read, which
    // insertRows, placePicture and save check.
    QString sheetPart;
    QString sheetPrefix; // "x:" when the sheet's elements carry a prefix
    QString beforeData;  // the sheet up to the data, its start tag included
    QString afterData;   // from the data's end tag on
    // The rows inserted since the sheet was read. A document inserts rows for every line: the
    // formulas and the ranges of beforeData and afterData follow all of them at once when they are
    // next read or written, each keeping count of the insertions it follows already.
    std::vector<RowInsertion> insertions;
    // How many of the insertions the range attributes in beforeData and afterData already follow.
    size_t rangesFollowed = 0;
    QSet<QString> contentTypeExtensions; // extensions known to have their Default content type
    // Keyed by the row's current number; insertRows re-keys nodes without copying them.
    std::map<int, Row> rows;
    // The cells read with a formula: the only ones an insertion of rows rewrites. The rows' nodes
    // keep their cells in place when they move, so the pointers stay good.
    std::vector<Cell*> formulaCells;
    // Shared strings in index order; a cell of type "s" shows the entry at its value.
    QStringList sharedStrings;
    QList<ColumnWidth> widths;
    double defaultWidth = 0; // characters; 0 when the sheet does not say
    QString drawingPart;     // the sheet's drawing, once it has one
    // Whether save must rebuild the sheet's XML.
    bool sheetChanged = false;
    // Set when the types part names the template content type; save replaces it once.
    bool wasTemplate = false;
    QList<PendingPicture> pending;
    // Last number given to a media part here; placePicture skips numbers the package already uses.
    int mediaNumber = 0;

    // Records the message for error() and returns false, so callers can return its result
    // directly.
    bool fail(const QString& text) {
        error = text;
        return false;
    }
    bool readWorkbook();
    void readSharedStrings(const QString& part);
    bool readSheet(const QString& xml);
    // The insertions a formula cell or the ranges do not follow yet.
    std::vector<RowInsertion> insertionsAfter(size_t followed) const {
        // followed counts from the start of the list: with three insertions and followed 1, the
        // last two are returned.
        return {insertions.begin() + qsizetype(followed), insertions.end()};
    }
    void followInsertions();
    QString sheetXml() const;
    QString uniquePart(const QString& pattern) const;
    void addContentType(const QString& extension, const QString& contentType, const QString& overridePart);
    QString ensureDrawing();
    void recalculateOnLoad();
    void writePendingPictures();
};

// Follows the workbook's relationships to the active sheet, the shared strings and the sheet's
// drawing, then parses the sheet. Fails when the workbook part, its sheets or the active sheet's
// part are missing.
bool TemplateWorkbook::Data::readWorkbook() {
    const QByteArray types = package.read(QStringLiteral("[Content_Types].xml"));
    // A plain text search; the types part is not parsed.
    wasTemplate = QString::fromUtf8(types).contains(TemplateContentType);
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray workbook = package.read(workbookPart);
    if (workbook.isEmpty())
        return fail(QStringLiteral("%1: no workbook inside").arg(package.path()));
    QStringList sheetIds;
    int activeTab = 0;
    QXmlStreamReader reader(workbook);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader.qualifiedName());
        // activeTab is a 0-based index into the sheet elements in document order, 0 when absent. A
        // sheet's relationship id is read by local name, so r:id is found whatever its prefix.
        if (name == QLatin1String("workbookView"))
            activeTab = attributeValue(reader.attributes(), QStringLiteral("activeTab")).toInt();
        else if (name == QLatin1String("sheet"))
            sheetIds << attributeValue(reader.attributes(), QStringLiteral("id"));
    }
    if (sheetIds.isEmpty())
        return fail(QStringLiteral("%1: the workbook has no sheet").arg(package.path()));
    // An activeTab beyond the last sheet falls back to the first sheet.
    const QString sheetId = sheetIds.value(activeTab, sheetIds.first());
    for (const Relationship& relationship :
         readRelationships(package.read(relationshipsPartOf(workbookPart)))) {
        if (relationship.id == sheetId)
            sheetPart = resolveTarget(QStringLiteral("xl"), relationship.target);
        // The shared strings are read here, before readSheet, so cells of type "s" can take their
        // text.
        if (relationship.type == SharedStringsType)
            readSharedStrings(resolveTarget(QStringLiteral("xl"), relationship.target));
    }
    // Also fails when no relationship had the sheet's id, which leaves sheetPart empty.
    if (sheetPart.isEmpty() || !package.contains(sheetPart))
        return fail(QStringLiteral("%1: the active sheet is missing").arg(package.path()));
    for (const Relationship& relationship : readRelationships(package.read(relationshipsPartOf(sheetPart))))
        if (relationship.type == DrawingType)
            drawingPart = resolveTarget(folderOf(sheetPart), relationship.target);
    return readSheet(QString::fromUtf8(package.read(sheetPart)));
}

// Each si element starts a new string, and the text of each t inside it, rich-text runs included,
// is appended to it. A t before any si is ignored.
void TemplateWorkbook::Data::readSharedStrings(const QString& part) {
    QXmlStreamReader reader(package.read(part));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader.qualifiedName());
        if (name == QLatin1String("si"))
            sharedStrings.append(QString());
        else if (name == QLatin1String("rPh"))
            reader.skipCurrentElement(); // the reading aid above the text is no part of it
        else if (name == QLatin1String("t") && !sharedStrings.isEmpty())
            sharedStrings.last() += reader.readElementText();
    }
}

// Parses the sheet and splits it at sheetData: the text up to its start tag goes to beforeData,
// the text from its end tag on goes to afterData, and the rows and cells in between go into rows.
// Column widths and the default width come from elements before sheetData.
bool TemplateWorkbook::Data::readSheet(const QString& xml) {
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    qint64 dataStart = -1;
    Row* row = nullptr;
    int rowNumber = 0;
    int columnNumber = 0;
    while (!reader.atEnd()) {
        // Offset before the token, so a cell's raw text can be cut from its start tag to the end
        // of its end tag.
        const qint64 before = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement &&
            localName(reader.qualifiedName()) == QLatin1String("sheetData")) {
            // The offset after the end tag, so afterData begins just after "</sheetData>".
            afterData = xml.mid(reader.characterOffset());
            // A self-closing <sheetData/> leaves its tag in beforeData; it is opened here, because
            // sheetXml always writes "</sheetData>".
            if (beforeData.endsWith(QStringLiteral("/>"))) {
                beforeData.chop(2);
                beforeData += '>';
            }
            break;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = localName(reader.qualifiedName());
        // Before sheetData, only col and sheetFormatPr are read; everything else stays as text in
        // beforeData.
        if (dataStart < 0) {
            if (name == QLatin1String("sheetData")) {
                dataStart = before;
                // The prefix, such as "x:", is kept so new rows and cells use it too.
                sheetPrefix = prefixOf(reader.qualifiedName());
                beforeData = xml.left(reader.characterOffset());
            } else if (name == QLatin1String("col")) {
                const QXmlStreamAttributes a = reader.attributes();
                widths.append({a.value("min").toInt(), a.value("max").toInt(), a.value("width").toDouble()});
            } else if (name == QLatin1String("sheetFormatPr")) {
                defaultWidth = reader.attributes().value("defaultColWidth").toDouble();
            }
            continue;
        }
        if (name == QLatin1String("row")) {
            const QXmlStreamAttributes a = reader.attributes();
            const int number = a.value("r").toInt();
            // A row without an r attribute takes the previous row's number plus one, and the first
            // such row is row 1.
            rowNumber = number > 0 ? number : rowNumber + 1;
            // A row number read twice reuses one entry: its cells merge and the later attributes
            // win.
            row = &rows[rowNumber];
            row->readNumber = rowNumber;
            row->attributes = a;
            // r is set explicitly, so a row read without one gets its number when written.
            setAttribute(row->attributes, QStringLiteral("r"), QString::number(rowNumber));
            columnNumber = 0;
        } else if (name == QLatin1String("c") && row) {
            Cell cell;
            cell.attributes = reader.attributes();
            int column = 0, cellRow = 0;
            // A cell without a usable r takes the column after the previous cell in its row.
            if (!parseReference(cell.attributes.value("r").toString(), column, cellRow))
                column = columnNumber + 1;
            columnNumber = column;
            const QString type = cell.attributes.value("t").toString();
            QString value, inlineText;
            // The cell's own elements: the value, an inline string, a formula.
            int depth = 1;
            bool inPhonetic = false;
            // The cell's children are read here with a depth count, so unknown elements are passed
            // over and the loop ends at the cell's end tag. readElementText consumes an element's
            // end tag, which is why depth drops at once after it.
            while (depth > 0 && !reader.atEnd()) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::StartElement) {
                    ++depth;
                    const QString innerName = localName(reader.qualifiedName());
                    if (innerName == QLatin1String("rPh"))
                        inPhonetic = true;
                    else if (innerName == QLatin1String("v")) {
                        value = reader.readElementText();
                        --depth;
                    } else if (innerName == QLatin1String("f")) {
                        cell.formula = reader.readElementText();
                        --depth;
                    } else if (innerName == QLatin1String("t")) {
                        if (!inPhonetic)
                            inlineText += reader.readElementText();
                        else
                            reader.skipCurrentElement();
                        --depth;
                    }
                } else if (inner == QXmlStreamReader::EndElement) {
                    --depth;
                    if (localName(reader.qualifiedName()) == QLatin1String("rPh"))
                        inPhonetic = false;
                }
            }
            // The shared string index comes from the value, and an index out of range gives an
            // empty text. A boolean shows "TRUE" only for the value "1", otherwise "FALSE".
            if (type == QLatin1String("s"))
                cell.text = sharedStrings.value(value.toInt());
            else if (type == QLatin1String("inlineStr"))
                cell.text = inlineText;
            else if (type == QLatin1String("b"))
                cell.text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                cell.text = value;
            // The element from its start tag to its end tag exactly as in the file, so unchanged
            // cells are written back unchanged.
            cell.raw = xml.mid(before, reader.characterOffset() - before);
            Cell& stored = row->cells[column];
            // When a column is read twice in one row, the later cell replaces the stored one in
            // place. The stored cell's address stays the same, so a formula cell already listed is
            // not pushed again.
            const bool listed = !stored.formula.isEmpty(); // a cell read twice is listed once
            stored = cell;
            if (!listed && !stored.formula.isEmpty())
                formulaCells.push_back(&stored);
        }
    }
    // An XML error stops the loop and is reported with the part's name.
    if (reader.hasError())
        return fail(QStringLiteral("%1: %2 in %3").arg(package.path(), reader.errorString(), sheetPart));
    if (dataStart < 0)
        return fail(QStringLiteral("%1: the sheet %2 has no cells element").arg(package.path(), sheetPart));
    return true;
}

// Joins beforeData, the rows in number order and afterData. Unchanged cells are written from their
// raw text, changed ones anew.
QString TemplateWorkbook::Data::sheetXml() const {
    const QString p = sheetPrefix;
    QString xml = beforeData;
    for (const auto& [number, row] : rows) {
        QXmlStreamAttributes attributes = row.attributes;
        // The span hint would no longer cover the new cells.
        if (row.cellAdded)
            removeAttribute(attributes, QStringLiteral("spans"));
        // Every row is written with its attributes, even one without cells.
        xml += '<' + p + QStringLiteral("row") + attributeText(attributes) + '>';
        for (const auto& [column, cell] : row.cells) {
            if (!cell.changed) {
                // A cell moved by inserted rows names its new place.
                xml += number == row.readNumber
                           ? cell.raw
                           : withOwnReference(cell.raw, columnName(column) + QString::number(number));
                continue;
            }
            // A changed cell keeps its other attributes but loses its type and its formula, and
            // becomes an inline string: text "A&B" in C4 gives <c r="C4" ... t="inlineStr"><is><t
            // xml:space="preserve">A&amp;B</t></is></c>.
            QXmlStreamAttributes cellAttributes = cell.attributes;
            removeAttribute(cellAttributes, QStringLiteral("t"));
            setAttribute(cellAttributes, QStringLiteral("r"), columnName(column) + QString::number(number));
            // An empty text writes an empty cell that keeps its attributes.
            if (cell.text.isEmpty()) {
                xml += '<' + p + 'c' + attributeText(cellAttributes) + QStringLiteral("/>");
                continue;
            }
            xml += '<' + p + 'c' + attributeText(cellAttributes) + QStringLiteral(" t=\"inlineStr\"><") + p +
                   QStringLiteral("is><") + p + QStringLiteral("t xml:space=\"preserve\">") +
                   escaped(cell.text, false) + QStringLiteral("</") + p + QStringLiteral("t></") + p +
                   QStringLiteral("is></") + p + QStringLiteral("c>");
        }
        xml += QStringLiteral("</") + p + QStringLiteral("row>");
    }
    // The end tag carries the same prefix as the sheet's other elements.
    xml += QStringLiteral("</") + p + QStringLiteral("sheetData>") + afterData;
    return xml;
}

// Fills %1 with 1, 2 and so on until the name is not in the package: "xl/drawings/drawing%1.xml"
// gives drawing2.xml when drawing1.xml exists.
QString TemplateWorkbook::Data::uniquePart(const QString& pattern) const {
    for (int number = 1;; ++number) {
        const QString part = pattern.arg(number);
        if (!package.contains(part))
            return part;
    }
}

// With an extension, adds a Default element; with an empty extension, an Override for
// overridePart. Extensions are compared without regard to case and remembered, so the types part
// is searched at most once per extension.
void TemplateWorkbook::Data::addContentType(const QString& extension, const QString& contentType,
                                            const QString& overridePart) {
    if (!extension.isEmpty() && contentTypeExtensions.contains(extension.toLower()))
        return;
    const QString part = QStringLiteral("[Content_Types].xml");
    QString types = QString::fromUtf8(package.read(part));
    QString element;
    if (!extension.isEmpty()) {
        contentTypeExtensions.insert(extension.toLower());
        // The template's types part may already have a Default for the extension.
        static const QRegularExpression defaults(QStringLiteral("<Default\\s[^>]*Extension=\"([^\"]*)\""));
        auto it = defaults.globalMatch(types);
        while (it.hasNext())
            if (it.next().captured(1).compare(extension, Qt::CaseInsensitive) == 0)
                return;
        element =
            QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>").arg(extension, contentType);
    } else {
        element =
            QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(overridePart, contentType);
    }
    // Inserted before the root's end tag; the whole part is read and written on each call.
    types.insert(types.lastIndexOf(QStringLiteral("</Types>")), element);
    package.write(part, types.toUtf8());
}

// Returns the sheet's drawing part, making one on first need: an empty drawing part, its
// content-type override, a relationship from the sheet and a drawing element in the sheet's XML.
QString TemplateWorkbook::Data::ensureDrawing() {
    if (!drawingPart.isEmpty())
        return drawingPart;
    drawingPart = uniquePart(QStringLiteral("xl/drawings/drawing%1.xml"));
    package.write(
        drawingPart,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<xdr:wsDr "
                       "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"></xdr:wsDr>")
            .toUtf8());
    addContentType({}, DrawingContentType, drawingPart);
    const QString relationshipsPart = relationshipsPartOf(sheetPart);
    QByteArray relationships = package.read(relationshipsPart);
    // The target is relative to the sheet part's folder, and the drawing part made here always
    // lies in xl/drawings.
    const QString id = addRelationship(relationships, DrawingType,
                                       QStringLiteral("../drawings/") + QFileInfo(drawingPart).fileName());
    package.write(relationshipsPart, relationships);
    // The drawing element stands before the sheet's later elements, as the format orders them.
    const QString element =
        '<' + sheetPrefix +
        QStringLiteral("drawing xmlns:r=\"%1\" r:id=\"%2\"/>").arg(OfficeRelationships, id);
    // Without any of the later elements, the element goes before the last end tag in afterData,
    // which is the worksheet's own.
    qsizetype at = afterData.lastIndexOf(QStringLiteral("</"));
    // Only afterData is searched, since these elements come after sheetData in the sheet. The
    // earliest one found wins.
    for (const char* later : {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
                              "controls", "webPublishItems", "tableParts", "extLst"}) {
        const QRegularExpression start('<' + QRegularExpression::escape(sheetPrefix) + QLatin1String(later) +
                                       QStringLiteral("[\\s/>]"));
        const qsizetype found = afterData.indexOf(start);
        if (found >= 0 && found < at)
            at = found;
    }
    // The element declares xmlns:r itself, so it holds whether or not the sheet's root binds r.
    afterData.insert(at, element);
    // The sheet must be rewritten for the new element to reach the package.
    sheetChanged = true;
    return drawingPart;
}

// The formulas' stored results may be out of date once cells changed or rows moved: the
// spreadsheet program is asked to work them out again when it opens the workbook.
void TemplateWorkbook::Data::recalculateOnLoad() {
    // Any fullCalcOnLoad already in the workbook, whatever its value, leaves the part as it is.
    const QString part = QStringLiteral("xl/workbook.xml");
    QString workbook = QString::fromUtf8(package.read(part));
    if (workbook.isEmpty() || workbook.contains(QStringLiteral("fullCalcOnLoad")))
        return;
    static const QRegularExpression calculation(QStringLiteral("<((?:\\w+:)?calcPr)(\\s|/|>)"));
    const QRegularExpressionMatch match = calculation.match(workbook);
    if (match.hasMatch()) {
        // The attribute goes right after the calcPr element's name, before its other attributes.
        workbook.insert(match.capturedEnd(1), QStringLiteral(" fullCalcOnLoad=\"1\""));
    } else {
        static const QRegularExpression root(QStringLiteral("</((?:\\w+:)?)workbook>"));
        const QRegularExpressionMatch end = root.match(workbook);
        if (!end.hasMatch())
            return;
        // calcPr comes late among the workbook's elements: before those that may follow it.
        qsizetype at = end.capturedStart();
        // The new element uses the root's prefix, such as "x:" for </x:workbook>.
        for (const char* later :
             {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing",
              "fileRecoveryPr", "webPublishObjects", "extLst"}) {
            const qsizetype found = workbook.indexOf('<' + end.captured(1) + QLatin1String(later));
            if (found >= 0 && found < at)
                at = found;
        }
        workbook.insert(at, '<' + end.captured(1) + QStringLiteral("calcPr fullCalcOnLoad=\"1\"/>"));
    }
    package.write(part, workbook.toUtf8());
}

// Brings every formula cell and the range attributes up to all recorded insertions, each from the
// count it already follows, so no insertion is applied twice.
void TemplateWorkbook::Data::followInsertions() {
    for (Cell* cell : formulaCells) {
        if (cell->formula.isEmpty() || cell->insertionsFollowed == insertions.size())
            continue;
        const std::vector<RowInsertion> behind = insertionsAfter(cell->insertionsFollowed);
        // A changed cell's raw text is no longer written, so only its formula is moved.
        if (!cell->changed)
            cell->raw = shiftedCellElement(cell->raw, behind);
        cell->formula = shiftedReferences(cell->formula, behind);
        cell->insertionsFollowed = insertions.size();
    }
    // Merged ranges, the used range and the like name their cells in ref and sqref attributes.
    if (rangesFollowed < insertions.size()) {
        const std::vector<RowInsertion> behind = insertionsAfter(rangesFollowed);
        beforeData = shiftedRangeAttributes(beforeData, behind);
        afterData = shiftedRangeAttributes(afterData, behind);
        rangesFollowed = insertions.size();
    }
}

TemplateWorkbook::TemplateWorkbook() : d(std::make_unique<Data>()) {}
// The destructor is defined here, where Data is complete, as unique_ptr needs.
TemplateWorkbook::~TemplateWorkbook() = default;

// Each call starts from fresh state, so a workbook can be opened again. The template is copied
// over the target and only the copy is edited; on failure error() is set and sheetPart stays
// empty.
bool TemplateWorkbook::open(const QString& templatePath, const QString& targetPath) {
    d = std::make_unique<Data>();
    d->target = targetPath;
    if (!QFileInfo::exists(templatePath))
        return d->fail(QStringLiteral("%1: no such file").arg(templatePath));
    if (QFileInfo::exists(targetPath) && !QFile::remove(targetPath))
        return d->fail(QStringLiteral("%1: cannot be replaced").arg(targetPath));
    if (!QFile::copy(templatePath, targetPath))
        return d->fail(QStringLiteral("%1: cannot be written").arg(targetPath));
    // A copy of a read-only template is read-only too; the owner is given write permission so the
    // package can be saved.
    QFile::setPermissions(targetPath, QFile::permissions(targetPath) | QFileDevice::WriteOwner);
    if (!d->package.open(targetPath))
        return d->fail(d->package.error());
    return d->readWorkbook();
}

const QString& TemplateWorkbook::error() const {
    return d->error;
}

const QString& TemplateWorkbook::targetPath() const {
    return d->target;
}

// Row and column are 1-based; a missing row or cell gives an empty text.
QString TemplateWorkbook::cellText(int row, int column) const {
    const auto rowIt = d->rows.find(row);
    if (rowIt == d->rows.end())
        return {};
    const auto cellIt = rowIt->second.cells.find(column);
    return cellIt == rowIt->second.cells.end() ? QString() : cellIt->second.text;
}

// A row or column below 1 is ignored. A new row gets an r attribute, and a new cell marks its row
// so the span hint is dropped when written.
void TemplateWorkbook::setCellText(int row, int column, const QString& text) {
    if (row < 1 || column < 1)
        return;
    auto rowIt = d->rows.find(row);
    if (rowIt == d->rows.end()) {
        rowIt = d->rows.emplace(row, Data::Row{}).first;
        rowIt->second.attributes.append(QStringLiteral("r"), QString::number(row));
    }
    Data::Row& target = rowIt->second;
    auto cellIt = target.cells.find(column);
    if (cellIt == target.cells.end()) {
        target.cellAdded = true;
        cellIt = target.cells.emplace(column, Data::Cell{}).first;
    }
    cellIt->second.text = text;
    cellIt->second.changed = true;
    d->sheetChanged = true;
}

// The first col range that holds the column with a positive width wins; otherwise the sheet's
// default width is used, otherwise 64 pixels.
int TemplateWorkbook::columnWidth(int column) const {
    for (const Data::ColumnWidth& width : d->widths)
        if (column >= width.first && column <= width.last && width.width > 0)
            return widthPixels(width.width);
    return d->defaultWidth > 0 ? widthPixels(d->defaultWidth) : DefaultColumnPixels;
}

// Example: 64 pixels give (64 - 5) / 7 = 8.428..., cut down to 8.42 characters.
double TemplateWorkbook::columnCharacters(int column) const {
    // A column's pixels hold the digits and five pixels of margins and grid line.
    constexpr double digit = 7;
    const double characters = (columnWidth(column) - 5) / digit;
    return characters > 0 ? std::floor(characters * 100) / 100 : 0;
}

double TemplateWorkbook::columnPoints(int column) const {
    // Pixels to points at 96 to 72: 64 pixels give 48 points.
    return columnWidth(column) * 72.0 / 96.0;
}

// Empty for a cell set by setCellText, as its formula will not be written. For other cells, the
// references are moved by the insertions not yet followed without storing the result, so the call
// stays const.
QString TemplateWorkbook::cellFormula(int row, int column) const {
    const auto rowIt = d->rows.find(row);
    if (rowIt == d->rows.end())
        return {};
    const auto cellIt = rowIt->second.cells.find(column);
    if (cellIt == rowIt->second.cells.end() || cellIt->second.changed)
        return {};
    const Data::Cell& cell = cellIt->second;
    return cell.insertionsFollowed == d->insertions.size()
               ? cell.formula
               : shiftedReferences(cell.formula, d->insertionsAfter(cell.insertionsFollowed));
}

// Records an insertion of count rows before row at. The rows map's keys and the pending pictures
// move at once, and the drawing's anchors are rewritten now; formulas and ranges follow later.
// Ignored when at or count is below 1 or no workbook has been read.
void TemplateWorkbook::insertRows(int at, int count) {
    if (at < 1 || count < 1 || d->sheetPart.isEmpty())
        return;
    // A cell's own reference is written when the sheet is; the formulas and ranges follow later.
    d->insertions.push_back({at, count});
    // The rows from at on take their new numbers, the last first, so that no number is taken twice;
    // the nodes move with their cells as they are.
    std::vector<int> moving;
    // lower_bound gives the first row numbered at or higher.
    for (auto it = d->rows.lower_bound(at); it != d->rows.end(); ++it)
        moving.push_back(it->first);
    // Highest first: with rows 5 and 6 and count 1, row 6 becomes 7 before row 5 becomes 6, so
    // insert never meets a key that is taken.
    for (auto number = moving.rbegin(); number != moving.rend(); ++number) {
        // extract keeps the node, so the pointers in formulaCells to its cells stay good.
        auto node = d->rows.extract(*number);
        node.key() += count;
        setAttribute(node.mapped().attributes, QStringLiteral("r"), QString::number(node.key()));
        d->rows.insert(std::move(node));
    }
    d->sheetChanged = true;
    // Pending anchors are not in the drawing yet, so they move here and are untouched by the
    // rewrite below.
    for (Data::PendingPicture& picture : d->pending)
        if (picture.row >= at)
            picture.row += count;
    if (d->drawingPart.isEmpty() || !d->package.contains(d->drawingPart))
        return;
    // The drawing counts rows from 0; an anchor at or below the first inserted row moves, so a
    // picture that spans the place grows as it does in a spreadsheet program.
    const QString drawing = QString::fromUtf8(d->package.read(d->drawingPart));
    // Every row element in the drawing moves, in from and to alike, so a two-cell anchor that
    // spans the place grows.
    static const QRegularExpression anchorRow(QStringLiteral("(<(\\w+:)?row>)(\\d+)(</(\\w+:)?row>)"));
    QString out;
    qsizetype from = 0;
    auto it = anchorRow.globalMatch(drawing);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int row = match.captured(3).toInt();
        out += drawing.mid(from, match.capturedStart() - from);
        // Drawing rows are 0-based: with at = 5, anchors at row 4 (sheet row 5) and below move by
        // count.
        out += match.captured(1) + QString::number(row >= at - 1 ? row + count : row) + match.captured(4);
        from = match.capturedEnd();
    }
    out += drawing.mid(from);
    d->package.write(d->drawingPart, out.toUtf8());
}

// Reads the drawing's anchors in order, each with its 1-based from cell and its size in pixels,
// then adds the pending pictures. An anchor without from keeps row and column 0.
QList<TemplateWorkbook::Picture> TemplateWorkbook::pictures() const {
    QList<Picture> found;
    if (d->drawingPart.isEmpty())
        return found;
    QXmlStreamReader reader(d->package.read(d->drawingPart));
    bool inFrom = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement && name == QLatin1String("from"))
            inFrom = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (name == QLatin1String("oneCellAnchor") || name == QLatin1String("twoCellAnchor") ||
            name == QLatin1String("absoluteAnchor"))
            found.append(Picture{});
        else if (found.isEmpty())
            continue;
        else if (name == QLatin1String("from"))
            inFrom = true;
        else if (inFrom && name == QLatin1String("col"))
            found.last().column = reader.readElementText().toInt() + 1;
        else if (inFrom && name == QLatin1String("row"))
            found.last().row = reader.readElementText().toInt() + 1;
        else if (name == QLatin1String("ext") && found.last().width == 0) {
            // Only the first ext inside an anchor with a nonzero cx sets the size; later ones,
            // such as the picture's transform size, are skipped. 952500 EMU give 100 pixels, and
            // any remainder is dropped.
            found.last().width = int(reader.attributes().value("cx").toLongLong() / EmuPerPixel);
            found.last().height = int(reader.attributes().value("cy").toLongLong() / EmuPerPixel);
        }
    }
    for (const Data::PendingPicture& picture : d->pending)
        found.append(
            {picture.row, picture.column, int(picture.cx / EmuPerPixel), int(picture.cy / EmuPerPixel)});
    return found;
}

// Writes the picture's bytes into a new media part and records a pending anchor at the 1-based row
// and column, with the given width in pixels. Returns false for anything but a JPEG or PNG of
// known size, for bad arguments, or when no workbook has been read.
bool TemplateWorkbook::placePicture(int row, int column, const QByteArray& picture, int width) {
    QByteArray format;
    QSize size;
    // QImageReader only looks at the bytes when the header could not be read here.
    if (!pictureHeader(picture, format, size)) {
        QBuffer buffer;
        buffer.setData(picture);
        QImageReader reader(&buffer);
        format = reader.format().toLower();
        size = reader.size();
    }
    if ((format != "jpeg" && format != "jpg" && format != "png") || size.isEmpty() || width <= 0 || row < 1 ||
        column < 1 || d->sheetPart.isEmpty())
        return false;
    const QString extension = format == "png" ? QStringLiteral("png") : QStringLiteral("jpeg");
    Data::PendingPicture pending;
    pending.row = row;
    pending.column = column;
    pending.cx = qint64(width) * EmuPerPixel;
    // The height keeps the aspect ratio: a 400 x 300 picture at width 200 gives 150 pixels, so cx
    // is 1905000 and cy is 1428750 EMU.
    pending.cy = qint64(std::lround(double(width) * size.height() / size.width())) * EmuPerPixel;
    // The drawing and its relationship exist before save, so there is a drawing to write the
    // anchors into.
    d->ensureDrawing();
    // Numbers the package already uses, such as the template's own images, are skipped.
    do
        pending.media = QStringLiteral("xl/media/image%1.").arg(++d->mediaNumber) + extension;
    while (d->package.contains(pending.media));
    d->package.write(pending.media, picture);
    // The extension's content type is registered at most once per extension.
    d->addContentType(extension, QStringLiteral("image/") + extension, {});
    // The anchors go into the drawing when the workbook is saved: rows inserted meanwhile move them.
    d->pending.append(pending);
    return true;
}

// Writes all pending anchors into the drawing and their image relationships into the drawing's
// relationships part, then clears the list; save calls it before the sheet is written.
void TemplateWorkbook::Data::writePendingPictures() {
    if (pending.isEmpty())
        return;
    const QString relationshipsPart = relationshipsPartOf(drawingPart);
    QByteArray relationships = package.read(relationshipsPart);
    if (relationships.isEmpty())
        relationships =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                           "xmlns=\"%1\"></Relationships>")
                .arg(RelationshipsNamespace)
                .toUtf8();
    QSet<QString> ids;
    for (const Relationship& relationship : readRelationships(relationships))
        ids.insert(relationship.id);
    QByteArray drawingXml = package.read(drawingPart);
    // New shape ids start above the highest id attribute in the drawing, so they do not clash with
    // existing shapes; an empty drawing starts at 1.
    int shapeId = 1;
    static const QRegularExpression shapeIds(QStringLiteral("\\sid=\"(\\d+)\""));
    auto it = shapeIds.globalMatch(QString::fromUtf8(drawingXml));
    while (it.hasNext())
        shapeId = qMax(shapeId, it.next().captured(1).toInt() + 1);
    // A document places hundreds of pictures: their elements are put together as UTF-8 once, each
    // from its fixed pieces, and go into the two parts in one insertion each.
    const QByteArray imageType = escaped(ImageType, true).toUtf8();
    const QByteArray officeRelationships = OfficeRelationships.toUtf8();
    QByteArray elements, anchors;
    elements.reserve(pending.size() * 160);
    anchors.reserve(pending.size() * 1100);
    // Relationship ids are chosen like addRelationship's, the lowest free rIdN, and kept in ids
    // across the loop so no two pictures share one.
    int number = 1;
    for (const PendingPicture& picture : pending) {
        while (ids.contains(QStringLiteral("rId%1").arg(number)))
            ++number;
        const QByteArray id = "rId" + QByteArray::number(number);
        ids.insert(QString::fromLatin1(id));
        elements +=
            "<Relationship Id=\"" + id + "\" Type=\"" + imageType + "\" Target=\"" +
            escaped(QStringLiteral("../media/") + QFileInfo(picture.media).fileName(), true).toUtf8() +
            "\"/>";
        const QByteArray cx = QByteArray::number(picture.cx);
        const QByteArray cy = QByteArray::number(picture.cy);
        const QByteArray shape = QByteArray::number(shapeId++);
        // The anchor declares its own prefixes, whatever the drawing's root uses.
        anchors += "<xdr:oneCellAnchor "
                   "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"";
        anchors += officeRelationships;
        anchors += "\"><xdr:from><xdr:col>";
        // Columns and rows are written 0-based: a picture at row 3, column 2 gets col 1 and row 2.
        anchors += QByteArray::number(picture.column - 1);
        anchors += "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>";
        anchors += QByteArray::number(picture.row - 1);
        anchors += "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"";
        anchors += cx + "\" cy=\"" + cy;
        anchors += "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"";
        anchors += shape + "\" name=\"Picture " + shape;
        anchors +=
            "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
            "<a:blip r:embed=\"";
        anchors += id;
        anchors += "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
                   "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"";
        anchors += cx + "\" cy=\"" + cy;
        anchors += "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
                   "<xdr:clientData/></xdr:oneCellAnchor>";
    }
    const qsizetype closeRelationships = relationships.lastIndexOf("</Relationships>");
    if (closeRelationships >= 0) {
        relationships.insert(closeRelationships, elements);
    } else {
        // An empty element: <Relationships .../>.
        const qsizetype selfClosing = relationships.lastIndexOf("/>");
        relationships.replace(selfClosing, 2, '>' + elements + "</Relationships>");
    }
    // The anchors go before the last end tag, which is the drawing root's.
    drawingXml.insert(drawingXml.lastIndexOf("</"), anchors);
    package.write(relationshipsPart, relationships);
    package.write(drawingPart, drawingXml);
    pending.clear();
}

// Pending anchors are written first. Formulas and ranges then follow the insertions, and only
// after that is the sheet rebuilt, because sheetXml writes raw cells and ranges as they stand.
bool TemplateWorkbook::save() {
    if (d->sheetPart.isEmpty())
        return d->fail(QStringLiteral("no workbook is open"));
    d->writePendingPictures();
    d->followInsertions();
    if (d->sheetChanged) {
        // Only a changed sheet is rewritten; otherwise its part stays as read.
        d->package.write(d->sheetPart, d->sheetXml().toUtf8());
        d->recalculateOnLoad();
    }
    if (d->wasTemplate) {
        // A workbook made from a template is a workbook, which an .xlsx must say it is.
        const QString part = QStringLiteral("[Content_Types].xml");
        QString types = QString::fromUtf8(d->package.read(part));
        // The template's content type is swapped as text for the workbook's; wasTemplate is
        // cleared so a second save does not repeat it.
        types.replace(TemplateContentType, WorkbookContentType);
        d->package.write(part, types.toUtf8());
        d->wasTemplate = false;
    }
    // sheetChanged stays set on failure, so a later save rebuilds the sheet again.
    if (!d->package.save())
        return d->fail(d->package.error());
    d->sheetChanged = false;
    return true;
}

// Bijective base 26: 1 gives "A", 26 gives "Z", 27 gives "AA", 28 gives "AB"; 0 or less gives an
// empty name.
QString TemplateWorkbook::columnName(int column) {
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

bool openInSpreadsheetProgram(const QString& path) {
    // Its callers say in their own words that no spreadsheet program is there.
    return ui::openFile(path, ui::OpenFailure::LeftToCaller);
}

// The path is shown with the platform's own separators.
QString workbookKeptText(const QString& path) {
    return QStringLiteral("工作簿已保存：\n%1\n这台电脑没有能打开它的表格程序，请用表格程序打开这个文件。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace sheet

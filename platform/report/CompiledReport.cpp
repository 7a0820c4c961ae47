/*
 * Turns a parsed report template into compiled pages of bands and drawable objects. compile parses
 * the report variables, then runs compilePage once per report page. compilePage compiles every
 * known band class with compileBand, which turns each child node into a CompiledObject through
 * compileObject and collects the aggregate calls its expressions contain. compilePage then sorts
 * the bands by vertical position, links child bands by name, records the single-instance bands,
 * and nests the data bands into a DataNode tree that carries each band's header, group headers and
 * footers. Finally compile records whether any object refers to the total page count.
 */
#include "CompiledReport.h"

#include "Barcode.h"
#include "FontResolver.h"
#include "PreparedReport.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace report {
namespace {

// This value is the default passed to colorValue when an object has neither Fill.BackColor nor
// Color, so such an object gets an invalid QColor, meaning no fill.
constexpr int NoColor = 0x1FFFFFFF; // the format's "no colour"

// Only class names in this table are compiled as bands; compilePage skips every other child of a
// page.
const QHash<QString, BandType>& bandTypes() {
    static const QHash<QString, BandType> types = {
        {QStringLiteral("TfrxReportTitle"), BandType::ReportTitle},
        {QStringLiteral("TfrxReportSummary"), BandType::ReportSummary},
        {QStringLiteral("TfrxPageHeader"), BandType::PageHeader},
        {QStringLiteral("TfrxPageFooter"), BandType::PageFooter},
        {QStringLiteral("TfrxMasterData"), BandType::MasterData},
        {QStringLiteral("TfrxDetailData"), BandType::DetailData},
        {QStringLiteral("TfrxSubdetailData"), BandType::SubdetailData},
        {QStringLiteral("TfrxGroupHeader"), BandType::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), BandType::GroupFooter},
        {QStringLiteral("TfrxColumnHeader"), BandType::ColumnHeader},
        {QStringLiteral("TfrxColumnFooter"), BandType::ColumnFooter},
        {QStringLiteral("TfrxHeader"), BandType::Header},
        {QStringLiteral("TfrxFooter"), BandType::Footer},
        {QStringLiteral("TfrxChild"), BandType::Child},
        {QStringLiteral("TfrxOverlay"), BandType::Overlay},
    };
    return types;
}

// A colour property: colour numbers (0x00BBGGRR), negative system colours, or names.
QColor colorValue(const QString& text, bool forText) {
    // Colour names are matched after lowercasing, so "clRed" and "CLRED" both give red. A name
    // that is not listed falls back to the same default as an empty value.
    static const QHash<QString, QColor> names = {
        {QStringLiteral("clblack"), Qt::black},
        {QStringLiteral("clwhite"), Qt::white},
        {QStringLiteral("clred"), QColor(255, 0, 0)},
        {QStringLiteral("clgreen"), QColor(0, 128, 0)},
        {QStringLiteral("clblue"), QColor(0, 0, 255)},
        {QStringLiteral("clgray"), QColor(128, 128, 128)},
        {QStringLiteral("clsilver"), QColor(192, 192, 192)},
        {QStringLiteral("clyellow"), QColor(255, 255, 0)},
        {QStringLiteral("clnavy"), QColor(0, 0, 128)},
        {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
    };
    const QString trimmed = text.trimmed();
    // An empty value gives black for text and an invalid QColor, meaning no fill, for backgrounds.
    if (trimmed.isEmpty())
        return forText ? QColor(Qt::black) : QColor();
    bool ok = false;
    // A decimal value is read first; a "$" prefix switches to hex. Worked example: "255" gives
    // QColor(255, 0, 0), while "$FF0000" puts 0xFF in the third byte and gives blue.
    qlonglong value = trimmed.toLongLong(&ok);
    if (!ok) {
        if (trimmed.startsWith(QLatin1Char('$')))
            value = trimmed.mid(1).toLongLong(&ok, 16);
        if (!ok) {
            const QString lower = trimmed.toLower();
            if (lower == QLatin1String("clnone"))
                return QColor();
            return names.value(lower, forText ? QColor(Qt::black) : QColor());
        }
    }
    if (value == NoColor)
        return QColor();
    if (value < 0) // a system colour: window text is black, a window background is left unfilled
        return forText ? QColor(Qt::black) : QColor();
    // The low byte is red, the next green and the third blue; any higher bits are ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A plain integer is taken as the bit set unchanged. Otherwise each style name found anywhere in
// the text sets its bit, so "[fsBold,fsItalic]" gives 3.
int styleBits(const QString& text) {
    bool ok = false;
    const int bits = text.trimmed().toInt(&ok);
    if (ok)
        return bits;
    int result = 0;
    if (text.contains(QLatin1String("fsBold")))
        result |= 1;
    if (text.contains(QLatin1String("fsItalic")))
        result |= 2;
    if (text.contains(QLatin1String("fsUnderline")))
        result |= 4;
    if (text.contains(QLatin1String("fsStrikeOut")))
        result |= 8;
    return result;
}

// A numeric value keeps only its low four bits, so 31 becomes 15. Otherwise each side name found
// in the text adds that side's PreparedItem frame flag.
int frameBits(const QString& text) {
    bool ok = false;
    const int bits = text.trimmed().toInt(&ok);
    if (ok)
        return bits & 15;
    int result = 0;
    if (text.contains(QLatin1String("ftLeft")))
        result |= PreparedItem::FrameLeft;
    if (text.contains(QLatin1String("ftRight")))
        result |= PreparedItem::FrameRight;
    if (text.contains(QLatin1String("ftTop")))
        result |= PreparedItem::FrameTop;
    if (text.contains(QLatin1String("ftBottom")))
        result |= PreparedItem::FrameBottom;
    return result;
}

// Unknown and empty styles both draw solid lines.
int penStyle(const QString& style) {
    if (style == QLatin1String("fsDash"))
        return Qt::DashLine;
    if (style == QLatin1String("fsDot"))
        return Qt::DotLine;
    if (style == QLatin1String("fsDashDot"))
        return Qt::DashDotLine;
    if (style == QLatin1String("fsDashDotDot"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

// A property looked up on the object, then its band, then its page (fonts are inherited).
QString inherited(const QString& key, const TemplateNode& object, const TemplateNode* band,
                  const TemplateNode* page) {
    // The first holder that has the key wins, even if its value is empty. Band and page may be
    // null; when no holder has the key the result is an empty string.
    if (object.hasAttribute(key))
        return object.attribute(key);
    if (band && band->hasAttribute(key))
        return band->attribute(key);
    if (page && page->hasAttribute(key))
        return page->attribute(key);
    return QString();
}

QFont fontOf(const TemplateNode& object, const TemplateNode* band, const TemplateNode* page) {
    QString family = inherited(QStringLiteral("Font.Name"), object, band, page);
    // With no family set on the object, band or page, the font falls back to Arial.
    if (family.isEmpty())
        family = QStringLiteral("Arial");
    // Font.Size wins when positive. Otherwise Font.Height is read as pixels and converted to
    // points at 96 dpi: a height of -13 gives 13 × 72 / 96 = 9.75 pt. A missing or zero height
    // gives 10 pt, and the result is clamped to 1–400 pt.
    double size = inherited(QStringLiteral("Font.Size"), object, band, page).toDouble();
    if (size <= 0) {
        const double height = inherited(QStringLiteral("Font.Height"), object, band, page).toDouble();
        size = height != 0 ? std::fabs(height) * 72.0 / 96.0 : 10.0;
    }
    return FontResolver::font(family, std::clamp(size, 1.0, 400.0),
                              styleBits(inherited(QStringLiteral("Font.Style"), object, band, page)));
}

// Older files keep memo text as UTF-8 bytes, one character per byte.
QString memoUtf8(const QString& text) {
    // A character above 0xFF cannot be one byte of UTF-8, so such text is already real Unicode and
    // is returned unchanged.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    // Converting to Latin-1 recovers the original bytes one for one. The pair 0xC3 0xA9, read as
    // "Ã©", decodes to "é". If decoding produces a replacement character, the text was not UTF-8
    // and is kept as it was.
    const QByteArray bytes = text.toLatin1();
    const QString decoded = QString::fromUtf8(bytes);
    return decoded.contains(QChar::ReplacementCharacter) ? text : decoded;
}

QString memoTextOf(const TemplateNode& node) {
    // Text sources are tried in a fixed order: the Text attribute, then a Memo.UTF8W child, a
    // Memo.UTF8 child, and then the Memo attributes. Only the Memo.UTF8 forms go through byte
    // decoding.
    if (node.hasAttribute(QStringLiteral("Text")))
        return node.attribute(QStringLiteral("Text"));
    if (const TemplateNode* memo = node.child(QStringLiteral("Memo.UTF8W")))
        return memo->text();
    if (const TemplateNode* memo = node.child(QStringLiteral("Memo.UTF8")))
        return memoUtf8(memo->text());
    if (node.hasAttribute(QStringLiteral("Memo.UTF8W")))
        return node.attribute(QStringLiteral("Memo.UTF8W"));
    if (node.hasAttribute(QStringLiteral("Memo.UTF8")))
        return memoUtf8(node.attribute(QStringLiteral("Memo.UTF8")));
    if (node.hasAttribute(QStringLiteral("Memo.Text")))
        return node.attribute(QStringLiteral("Memo.Text"));
    const QString dataSet = node.attribute(QStringLiteral("DataSetName"));
    const QString field = node.attribute(QStringLiteral("DataField"));
    // A memo with no text but with both a data set and a field prints that field, written as a
    // bracketed expression such as [Orders."Name"].
    if (!dataSet.isEmpty() && !field.isEmpty())
        return QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
    return QString();
}

// Embedded picture data: hex of a length-prefixed class name, then (for most classes) a
// 4-byte size and the image file bytes.
QImage embeddedPicture(const QString& hex) {
    // Fewer than two bytes cannot hold a name length plus any data, so a null image is returned.
    const QByteArray data = QByteArray::fromHex(hex.toLatin1());
    if (data.size() < 2)
        return {};
    // The first byte gives the length of the class name that follows; body starts after the name.
    const int nameLength = quint8(data.at(0));
    const QByteArray body = data.mid(1 + nameLength);
    QImage image;
    if (image.loadFromData(body))
        return image;
    // If the body does not load as an image, loading is retried after skipping a 4-byte size
    // prefix. If that also fails, a null QImage is returned.
    if (body.size() > 4 && image.loadFromData(body.mid(4)))
        return image;
    return {};
}

void collectAggregates(CompiledBand& band, const MemoText& text) {
    for (const auto& segment : text.segments()) {
        if (!segment.isExpression)
            continue;
        const auto calls = segment.expression.aggregates();
        if (calls.isEmpty())
            continue;
        band.aggregates.append(calls);
        band.aggregateOwners.append(segment.expression);
    }
}

// The object is always returned, but *ok is false for an unsupported class or an invisible node,
// and compileBand then drops it. Properties shared by every kind are read first; the kind-specific
// branch may overwrite some of them, such as font, colour, alignment and gap.
CompiledObject compileObject(const TemplateNode& node, const TemplateNode& band, const TemplateNode& page,
                             bool* ok) {
    CompiledObject object;
    *ok = true;
    const QString& type = node.className();
    object.name = node.name();
    object.rect = QRectF(node.left(), node.top(), node.width(), node.height());
    const QString stretch = node.attribute(QStringLiteral("StretchMode"));
    // smActualHeight, smActualHeightFloat and AutoStretch all select Actual, and smMaxHeight
    // selects Maximum. Any other mode leaves the default from CompiledObject.
    if (stretch == QLatin1String("smActualHeight") || stretch == QLatin1String("smActualHeightFloat") ||
        node.boolean(QStringLiteral("AutoStretch")))
        object.stretch = CompiledObject::Stretch::Actual;
    else if (stretch == QLatin1String("smMaxHeight"))
        object.stretch = CompiledObject::Stretch::Maximum;
    // A missing ShiftMode counts as shifting; only an explicit smDontShift turns it off.
    object.shiftsDown = node.attribute(QStringLiteral("ShiftMode")) != QLatin1String("smDontShift");
    // The angle is brought into 0–359 and rounded down to a multiple of 90. Worked examples: -45 →
    // 315 → 270, and 100 → 90.
    object.rotation = ((node.integer(QStringLiteral("Rotation")) % 360 + 360) % 360) / 90 * 90;
    object.frameSides = frameBits(node.attribute(QStringLiteral("Frame.Typ")));
    object.frameWidth = node.number(QStringLiteral("Frame.Width"), 1);
    object.frameColor = colorValue(node.attribute(QStringLiteral("Frame.Color")), true);
    object.penStyle = penStyle(node.attribute(QStringLiteral("Frame.Style")));
    // Fill.BackColor takes precedence over Color. When neither is present, the NoColor default
    // makes colorValue return an invalid colour, so nothing is filled.
    object.fill = colorValue(node.hasAttribute(QStringLiteral("Fill.BackColor"))
                                 ? node.attribute(QStringLiteral("Fill.BackColor"))
                                 : node.attribute(QStringLiteral("Color"), QString::number(NoColor)),
                             false);
    object.font = fontOf(node, &band, &page);
    object.color = colorValue(inherited(QStringLiteral("Font.Color"), node, &band, &page), true);

    if (type == QLatin1String("TfrxMemoView") || type == QLatin1String("TfrxSysMemoView") ||
        type == QLatin1String("TfrxDMPMemoView")) {
        object.kind = CompiledObject::Kind::Memo;
        const QString text = memoTextOf(node);
        // With expressions disabled, the whole text prints literally, brackets included.
        if (!node.boolean(QStringLiteral("AllowExpressions"), true)) {
            object.text = MemoText::literal(text);
        } else {
            // The default "[,]" splits into "[" and "]". A value that does not split into exactly
            // two parts falls back to MemoText's own default delimiters.
            const QStringList delimiters =
                node.attribute(QStringLiteral("ExpressionDelimiters"), QStringLiteral("[,]"))
                    .split(QLatin1Char(','));
            object.text = delimiters.size() == 2 ? MemoText::parse(text, delimiters.at(0), delimiters.at(1))
                                                 : MemoText::parse(text);
        }
        const QString hAlign = node.attribute(QStringLiteral("HAlign"));
        const QString vAlign = node.attribute(QStringLiteral("VAlign"));
        // Without HAlign or VAlign attributes, the text is aligned top-left.
        int align = Qt::AlignLeft;
        if (hAlign == QLatin1String("haRight"))
            align = Qt::AlignRight;
        else if (hAlign == QLatin1String("haCenter"))
            align = Qt::AlignHCenter;
        else if (hAlign == QLatin1String("haBlock"))
            align = Qt::AlignJustify;
        if (vAlign == QLatin1String("vaCenter"))
            align |= Qt::AlignVCenter;
        else if (vAlign == QLatin1String("vaBottom"))
            align |= Qt::AlignBottom;
        else
            align |= Qt::AlignTop;
        object.alignment = align;
        object.wordWrap = node.boolean(QStringLiteral("WordWrap"), true);
        object.gap = QPointF(node.number(QStringLiteral("GapX"), 2), node.number(QStringLiteral("GapY"), 1));
        object.formatKind = TextFormatter::kindFromName(node.attribute(QStringLiteral("DisplayFormat.Kind")));
        object.formatString = node.attribute(QStringLiteral("DisplayFormat.FormatStr"));
        // A Text format kind that still carries a format string is treated as Numeric, so the
        // string is applied rather than ignored.
        if (object.formatKind == TextFormatter::Kind::Text && !object.formatString.isEmpty())
            object.formatKind = TextFormatter::Kind::Numeric;
        object.hideZeros = node.boolean(QStringLiteral("HideZeros"));
        // Highlight settings are read only when there is a non-blank condition. The highlight fill
        // is always set, and is invalid when Highlight.Color is absent. The highlight text colour
        // and style stay at their defaults unless their attributes exist.
        const QString highlight = node.attribute(QStringLiteral("Highlight.Condition")).trimmed();
        if (!highlight.isEmpty()) {
            object.highlightCondition = Expression::parse(highlight);
            if (node.hasAttribute(QStringLiteral("Highlight.Font.Color")))
                object.highlightColor =
                    colorValue(node.attribute(QStringLiteral("Highlight.Font.Color")), true);
            object.highlightFill = colorValue(node.attribute(QStringLiteral("Highlight.Color")), false);
            if (node.hasAttribute(QStringLiteral("Highlight.Font.Style")))
                object.highlightStyle = styleBits(node.attribute(QStringLiteral("Highlight.Font.Style")));
        }
    } else if (type == QLatin1String("TfrxPictureView")) {
        object.kind = CompiledObject::Kind::Picture;
        object.dataSet = node.attribute(QStringLiteral("DataSetName"));
        object.dataField = node.attribute(QStringLiteral("DataField"));
        object.keepAspectRatio = node.boolean(QStringLiteral("KeepAspectRatio"), true);
        // An embedded picture and a FileLink can both be set on one object; which one is used at
        // print time is decided elsewhere.
        if (node.hasAttribute(QStringLiteral("Picture.PropData")))
            object.image = embeddedPicture(node.attribute(QStringLiteral("Picture.PropData")));
        if (node.hasAttribute(QStringLiteral("FileLink")))
            object.fileLink = MemoText::parse(node.attribute(QStringLiteral("FileLink")));
    } else if (type == QLatin1String("TfrxLineView")) {
        object.kind = CompiledObject::Kind::Line;
        object.diagonal = node.boolean(QStringLiteral("Diagonal"));
    } else if (type == QLatin1String("TfrxShapeView")) {
        object.kind = CompiledObject::Kind::Shape;
        const QString shape = node.attribute(QStringLiteral("Shape"));
        if (shape == QLatin1String("skRoundRectangle"))
            object.shape = CompiledObject::ShapeKind::RoundRectangle;
        else if (shape == QLatin1String("skEllipse"))
            object.shape = CompiledObject::ShapeKind::Ellipse;
        else if (shape == QLatin1String("skDiagonal1"))
            object.shape = CompiledObject::ShapeKind::Diagonal1;
        else if (shape == QLatin1String("skDiagonal2"))
            object.shape = CompiledObject::ShapeKind::Diagonal2;
    } else if (type == QLatin1String("TfrxCheckBoxView")) {
        object.kind = CompiledObject::Kind::CheckBox;
        object.checked = node.boolean(QStringLiteral("Checked"));
        // The check state comes from Expression, or else from a "<DataSet."Field">" reference
        // built from the data binding. It is stored in barcodeExpression, and the barcode branch
        // below fills the same field the same way.
        QString expression = node.attribute(QStringLiteral("Expression")).trimmed();
        const QString dataSet = node.attribute(QStringLiteral("DataSetName"));
        const QString field = node.attribute(QStringLiteral("DataField"));
        if (expression.isEmpty() && !dataSet.isEmpty() && !field.isEmpty())
            expression = QStringLiteral("<%1.\"%2\">").arg(dataSet, field);
        if (!expression.isEmpty())
            object.barcodeExpression = Expression::parse(expression);
        const QString style = node.attribute(QStringLiteral("CheckStyle"));
        // Cross styles get ✕ and csPlus gets "+"; every other style, including a missing one, gets
        // ✔.
        object.checkMark =
            style == QLatin1String("csCross") || style == QLatin1String("csLineCross")
                ? QStringLiteral("\u2715")
                : (style == QLatin1String("csPlus") ? QStringLiteral("+") : QStringLiteral("\u2714"));
        // A missing CheckColor reads as 0, which colorValue turns into black.
        object.color = colorValue(node.attribute(QStringLiteral("CheckColor"), QStringLiteral("0")), true);
        object.alignment = Qt::AlignCenter;
        object.gap = QPointF(0, 0);
        object.wordWrap = false;
        // The mark's font is sized from the box height in pixels: 60% of it, converted to points
        // at 96 dpi, but never below 4. For example, a height of 20 gives 9 pt.
        object.font = FontResolver::font(QStringLiteral("DejaVu Sans"),
                                         std::max(4.0, node.height() * 0.6 * 72 / 96), 0);
    } else if (type == QLatin1String("TfrxBarCodeView") || type == QLatin1String("TfrxBarcode2DView")) {
        object.kind = CompiledObject::Kind::Barcode;
        // A missing BarType defaults to QR for the 2D class and Code 39 otherwise. An unrecognised
        // type gives symbology 0, which Barcode::make later reports as an unknown barcode type.
        object.barType = node.attribute(QStringLiteral("BarType"), type == QLatin1String("TfrxBarcode2DView")
                                                                       ? QStringLiteral("bcCodeQR")
                                                                       : QStringLiteral("bcCode39"));
        object.symbology = Barcode::symbologyFor(object.barType);
        object.calcCheckSum = node.boolean(QStringLiteral("CalcCheckSum"));
        object.showText = node.boolean(QStringLiteral("ShowText"), true);
        object.dataSet = node.attribute(QStringLiteral("DataSetName"));
        object.dataField = node.attribute(QStringLiteral("DataField"));
        QString expression = node.attribute(QStringLiteral("Expression")).trimmed();
        if (expression.isEmpty() && !object.dataSet.isEmpty() && !object.dataField.isEmpty())
            expression = QStringLiteral("<%1.\"%2\">").arg(object.dataSet, object.dataField);
        // When there is neither an Expression nor a data binding, the barcode data comes from the
        // Text attribute, parsed as memo text.
        if (!expression.isEmpty())
            object.barcodeExpression = Expression::parse(expression);
        else
            object.text = MemoText::parse(node.attribute(QStringLiteral("Text")));
        // Only the node's own attributes are checked, so a font size inherited from the band or
        // page does not prevent the 8 pt default. The inherited family is kept, and the style is
        // reset to 0.
        if (!node.hasAttribute(QStringLiteral("Font.Height")) &&
            !node.hasAttribute(QStringLiteral("Font.Size")))
            object.font = FontResolver::font(object.font.family(), 8, 0);
    } else {
        *ok = false; // kept in the template, not drawn
    }
    if (!node.boolean(QStringLiteral("Visible"), true))
        *ok = false;
    return object;
}

CompiledBand compileBand(const TemplateNode& node, const TemplateNode& page, BandType type) {
    CompiledBand band;
    band.type = type;
    band.name = node.name();
    band.left = node.left();
    band.top = node.top();
    // A negative height is clamped to 0; the remaining values default to one row, one column and
    // printing on the first and last page.
    band.height = std::max(0.0, node.height());
    band.visible = node.boolean(QStringLiteral("Visible"), true);
    band.dataSet = node.attribute(QStringLiteral("DataSetName"));
    band.rowCount = node.integer(QStringLiteral("RowCount"), 1);
    band.startNewPage = node.boolean(QStringLiteral("StartNewPage"));
    band.printOnFirstPage = node.boolean(QStringLiteral("PrintOnFirstPage"), true);
    band.printOnLastPage = node.boolean(QStringLiteral("PrintOnLastPage"), true);
    band.reprintOnNewPage = node.boolean(QStringLiteral("ReprintOnNewPage"));
    band.printIfEmpty = node.boolean(QStringLiteral("PrintIfDetailEmpty"));
    band.printOnTop = node.boolean(QStringLiteral("PrintOnTop"));
    band.keepTogether = node.boolean(QStringLiteral("KeepTogether"));
    // The column count is clamped to 1–100, so 0 or a missing value gives a single column.
    band.columns = std::clamp(node.integer(QStringLiteral("Columns"), 1), 1, 100);
    band.columnWidth = node.number(QStringLiteral("ColumnWidth"));
    band.columnGap = node.number(QStringLiteral("ColumnGap"));
    band.childName = node.attribute(QStringLiteral("Child"));
    // Condition is parsed whenever the attribute exists, even if it is blank, while Filter and
    // OutlineText are parsed only when they are non-blank.
    if (node.hasAttribute(QStringLiteral("Condition")))
        band.condition = Expression::parse(node.attribute(QStringLiteral("Condition")));
    if (!node.attribute(QStringLiteral("Filter")).trimmed().isEmpty())
        band.filter = Expression::parse(node.attribute(QStringLiteral("Filter")));
    // Wrapping the outline in brackets makes the whole text one expression: OutlineText Name
    // becomes [Name].
    if (!node.attribute(QStringLiteral("OutlineText")).trimmed().isEmpty())
        band.outline = MemoText::parse(QLatin1Char('[') + node.attribute(QStringLiteral("OutlineText")) +
                                       QLatin1Char(']'));
    for (const TemplateNode& child : node.children()) {
        bool ok = false;
        // Objects are compiled against the band node and page node, so font properties missing on
        // an object are inherited from them.
        CompiledObject object = compileObject(child, node, page, &ok);
        if (!ok)
            continue;
        collectAggregates(band, object.text);
        // Aggregates in a barcode or check box expression are collected like memo ones, so the
        // band sees them too.
        if (object.barcodeExpression.isValid() && !object.barcodeExpression.aggregates().isEmpty()) {
            band.aggregates.append(object.barcodeExpression.aggregates());
            band.aggregateOwners.append(object.barcodeExpression);
        }
        band.objects.append(object);
    }
    return band;
}

// The level fixes how data bands nest: a band opens under the nearest open band with a lower
// level. Every non-data band gets 0.
int dataLevel(BandType type) {
    switch (type) {
    case BandType::MasterData:
        return 1;
    case BandType::DetailData:
        return 2;
    case BandType::SubdetailData:
        return 3;
    default:
        return 0;
    }
}

void compilePage(const TemplateNode& node, CompiledPage& page) {
    // Missing sizes default to A4 (210×297 mm). If either dimension is not positive, both are
    // reset to A4.
    double width = node.number(QStringLiteral("PaperWidth"), 210);
    double height = node.number(QStringLiteral("PaperHeight"), 297);
    if (width <= 0 || height <= 0) {
        width = 210;
        height = 297;
    }
    const bool landscape = node.attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    // The two sides are swapped when the orientation disagrees with the shape: a landscape page
    // given as 210×297 becomes 297×210. A square page is never swapped.
    if (landscape != (width > height))
        std::swap(width, height);
    // Each paper dimension is capped at 5000 mm before conversion to layout units.
    page.paper = QSizeF(PreparedReport::millimetresToUnits(std::min(width, 5000.0)),
                        PreparedReport::millimetresToUnits(std::min(height, 5000.0)));
    page.leftMargin = PreparedReport::millimetresToUnits(node.number(QStringLiteral("LeftMargin"), 10));
    page.rightMargin = PreparedReport::millimetresToUnits(node.number(QStringLiteral("RightMargin"), 10));
    page.topMargin = PreparedReport::millimetresToUnits(node.number(QStringLiteral("TopMargin"), 10));
    page.bottomMargin = PreparedReport::millimetresToUnits(node.number(QStringLiteral("BottomMargin"), 10));
    page.titleBeforeHeader = node.boolean(QStringLiteral("TitleBeforeHeader"), true);
    // Page columns are clamped to 1–20. Each position comes from its line in ColumnPositions.Text,
    // or else from i × ColumnWidth: a width of 90 with no listed positions gives 0, 90 and 180 mm
    // for three columns.
    const int columns = std::clamp(node.integer(QStringLiteral("Columns"), 1), 1, 20);
    if (columns > 1) {
        const double width = node.number(QStringLiteral("ColumnWidth"));
        const QStringList positions =
            node.attribute(QStringLiteral("ColumnPositions.Text"))
                .split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
        for (int i = 0; i < columns; ++i) {
            bool ok = false;
            const double position = positions.value(i).trimmed().toDouble(&ok);
            page.columnPositions.append(PreparedReport::millimetresToUnits(ok ? position : i * width));
        }
    }

    for (const TemplateNode& child : node.children()) {
        const auto found = bandTypes().constFind(child.className());
        if (found == bandTypes().constEnd())
            continue;
        page.bands.push_back(compileBand(child, node, found.value()));
    }
    // Assignment works in top-to-bottom order, not file order; the stable sort keeps file order
    // among bands at the same top.
    QList<CompiledBand*> ordered;
    for (auto& band : page.bands)
        ordered.append(&band);
    std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->top < b->top; });
    // The link goes to a band of type Child whose name equals the Child attribute. With several
    // matches, the last one in sorted order wins.
    for (auto* band : ordered)
        if (!band->childName.isEmpty())
            for (auto* other : ordered)
                if (other != band && other->name == band->childName && other->type == BandType::Child)
                    band->child = other;

    // Data bands nest by level; a header, group headers above and footers below a data band
    // belong to it, the innermost group footer coming first.
    QList<DataNode*> stack; // open data nodes by level
    CompiledBand* pendingHeader = nullptr;
    QList<CompiledBand*> pendingGroups;
    DataNode* lastNode = nullptr;
    // Headers and group headers wait in pending variables until the next data band claims them. If
    // no data band follows, they are left unattached. For single-instance bands such as the title
    // or page header, a later band of the same type replaces an earlier one.
    for (auto* band : ordered) {
        switch (band->type) {
        case BandType::ReportTitle:
            page.title = band;
            break;
        case BandType::ReportSummary:
            page.summary = band;
            break;
        case BandType::PageHeader:
            page.pageHeader = band;
            break;
        case BandType::PageFooter:
            page.pageFooter = band;
            break;
        case BandType::ColumnHeader:
            page.columnHeader = band;
            break;
        case BandType::ColumnFooter:
            page.columnFooter = band;
            break;
        case BandType::Header:
            pendingHeader = band;
            break;
        case BandType::GroupHeader:
            pendingGroups.append(band);
            break;
        case BandType::MasterData:
        case BandType::DetailData:
        case BandType::SubdetailData: {
            page.nodes.push_back(DataNode());
            DataNode* dataNode = &page.nodes.back();
            dataNode->band = band;
            dataNode->level = dataLevel(band->type);
            dataNode->header = pendingHeader;
            pendingHeader = nullptr;
            // Group headers are stored in top-to-bottom order, so the last group in the list is
            // the innermost one.
            for (auto* group : pendingGroups)
                dataNode->groups.append({group, nullptr});
            pendingGroups.clear();
            // Open nodes at the same or a deeper level are closed first. Worked example: Master,
            // Detail, Master makes the second Master a root, while Master, Detail, Detail makes
            // the two Details siblings. A Detail with no open Master above it becomes a root.
            while (!stack.isEmpty() && stack.last()->level >= dataNode->level)
                stack.removeLast();
            if (stack.isEmpty())
                page.roots.append(dataNode);
            else
                stack.last()->children.append(dataNode);
            stack.append(dataNode);
            lastNode = dataNode;
            break;
        }
        case BandType::GroupFooter: {
            // The innermost group of the nearest data band that still lacks a footer.
            for (int i = int(stack.size()) - 1; i >= 0; --i) {
                bool placed = false;
                auto& groups = stack[i]->groups;
                // Groups are scanned from the innermost outward and data bands from the deepest
                // outward, so the first footer goes to the innermost group. A footer that finds no
                // group lacking one is dropped.
                for (int g = int(groups.size()) - 1; g >= 0; --g) {
                    if (!groups[g].footer) {
                        groups[g].footer = band;
                        placed = true;
                        break;
                    }
                }
                if (placed)
                    break;
            }
            break;
        }
        case BandType::Footer:
            // A footer placed above every data band is ignored.
            if (lastNode) {
                // The footer belongs to the nearest open data band without one.
                DataNode* owner = lastNode;
                for (int i = int(stack.size()) - 1; i >= 0; --i) {
                    if (!stack[i]->footer) {
                        owner = stack[i];
                        break;
                    }
                }
                owner->footer = band;
            }
            break;
        case BandType::Overlay:
            page.overlay = band;
            break;
        // Child bands are not placed here; they are reached only through the child link set above.
        case BandType::Child:
            break;
        }
    }
}

} // namespace

// Variables are parsed first, then one page is compiled for each report page. Finally the result
// is flagged if any object needs the total page count.
CompiledReport CompiledReport::compile(const ReportTemplate& report) {
    CompiledReport compiled;
    compiled.title = report.reportName();
    if (const TemplateNode* variables = report.root().child(QStringLiteral("Variables"))) {
        for (const TemplateNode& item : variables->children()) {
            const QString name = item.attribute(QStringLiteral("Name"));
            // Entries with an empty name, a name starting with a space, or no Value attribute are
            // skipped. Names are stored in upper case, and each Value is parsed as an expression.
            if (name.isEmpty() || name.startsWith(QLatin1Char(' ')) ||
                !item.hasAttribute(QStringLiteral("Value")))
                continue;
            compiled.variables.insert(name.toUpper(),
                                      Expression::parse(item.attribute(QStringLiteral("Value"))));
        }
    }
    for (const TemplateNode* pageNode : report.reportPages()) {
        // The page is appended first and compiled in place, so compilePage fills the element that
        // stays in compiled.pages.
        compiled.pages.emplace_back();
        compilePage(*pageNode, compiled.pages.back());
    }
    // The flag becomes true if any kept object's memo text or expression uses the total page
    // count.
    for (auto& page : compiled.pages)
        for (auto& band : page.bands)
            for (auto& object : band.objects)
                if (object.text.usesTotalPages() || object.barcodeExpression.usesTotalPages())
                    compiled.usesTotalPages = true;
    return compiled;
}

// Names are compared case-insensitively. The first match in page order and band file order is
// returned, and null if no band matches.
CompiledBand* CompiledReport::findBand(const QString& name) {
    for (auto& page : pages)
        for (auto& band : page.bands)
            if (band.name.compare(name, Qt::CaseInsensitive) == 0)
                return &band;
    return nullptr;
}

} // namespace report

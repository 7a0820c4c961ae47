/*
 * Collects a report's layout through chained setters and turns it, in build, into one template
 * page of stacked bands: title, column captions, the detail band bound to the dataset, summary and
 * page footer. Each band is placed below the one before it. Column widths in millimetres are
 * converted to template units and added up to give horizontal positions. Every text box gets a
 * unique name from one counter shared by all bands. The setters only store values, so the order
 * they are called in does not matter.
 */
#include "BandedReportBuilder.h"

#include "DisplayFormat.h"
#include "PreparedReport.h"

namespace report {
namespace {

double units(double mm) {
    return PreparedReport::millimetresToUnits(mm);
}

// Right wins over centre when both flags are set; any other alignment, justify included, gives
// left.
QString alignmentName(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return QStringLiteral("haRight");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("haCenter");
    return QStringLiteral("haLeft");
}

} // namespace

BandedReportBuilder::BandedReportBuilder(const QString& dataSetName) : dataSet_(dataSetName) {}

// The sides are stored as given; build takes the longer side as the width when landscape is set.
BandedReportBuilder& BandedReportBuilder::setPaper(double widthMm, double heightMm, bool landscape) {
    paperWidth_ = widthMm;
    paperHeight_ = heightMm;
    landscape_ = landscape;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setMargins(double leftMm, double topMm, double rightMm,
                                                     double bottomMm) {
    left_ = leftMm;
    top_ = topMm;
    right_ = rightMm;
    bottom_ = bottomMm;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setFont(const QString& family, double pointSize) {
    fontFamily_ = family;
    fontSize_ = pointSize;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setGrid(bool framed) {
    grid_ = framed;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addTitle(const QString& text, double pointSize, bool bold) {
    title_.append({text, pointSize, bold, Qt::AlignHCenter});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addTitleLine(const QString& text, double pointSize,
                                                       Qt::Alignment alignment) {
    title_.append({text, pointSize, false, alignment});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addColumn(const Column& column) {
    columns_.append(column);
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addSummaryLine(const QString& text, Qt::Alignment alignment) {
    summary_.append({text, 0, false, alignment});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setPageFooter(const QString& left, const QString& right) {
    footerLeft_ = left;
    footerRight_ = right;
    return *this;
}

// With the dataset "数据" and the name pjbh this gives <数据."pjbh">.
QString BandedReportBuilder::field(const QString& name) const {
    return QStringLiteral("<%1.\"%2\">").arg(dataSet_, name);
}

// The total runs over the band named by detailBandName, the one build creates for the rows; the
// mask goes inside single quotes.
QString BandedReportBuilder::sum(const QString& name, const QString& mask) const {
    return QStringLiteral("[FormatFloat('%1', SUM(%2,%3))]").arg(mask, field(name), detailBandName());
}

// Zero or a negative size means the builder's font size; the size times 96/72, times 1.5, rounded
// up: 10 points gives 20 and 16 points gives 32.
double BandedReportBuilder::lineHeight(double pointSize) const {
    return std::ceil((pointSize > 0 ? pointSize : fontSize_) * 96.0 / 72.0 * 1.5);
}

// Each text box takes the builder's font family, is always centred vertically and gets a frame
// only when asked; a size of zero or less uses the builder's font size.
TemplateNode BandedReportBuilder::memo(const QString& name, double left, double top, double width,
                                       double height, const QString& text, double pointSize, bool bold,
                                       Qt::Alignment alignment, bool framed) const {
    TemplateNode node(QStringLiteral("TfrxMemoView"));
    node.setAttribute(QStringLiteral("Name"), name);
    node.setGeometry(left, top, width, height);
    node.setAttribute(QStringLiteral("Font.Name"), fontFamily_);
    node.setNumber(QStringLiteral("Font.Size"), pointSize > 0 ? pointSize : fontSize_);
    node.setAttribute(QStringLiteral("Font.Style"), bold ? QStringLiteral("1") : QStringLiteral("0"));
    if (framed)
        node.setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("15"));
    node.setAttribute(QStringLiteral("HAlign"), alignmentName(alignment));
    node.setAttribute(QStringLiteral("VAlign"), QStringLiteral("vaCenter"));
    node.setAttribute(QStringLiteral("Text"), text);
    return node;
}

ReportTemplate BandedReportBuilder::build() const {
    ReportTemplate result;
    // With landscape the longer side becomes the width whatever order setPaper got: the default
    // 210 × 297 turns into 297 × 210.
    const double width = landscape_ ? std::max(paperWidth_, paperHeight_) : paperWidth_;
    const double height = landscape_ ? std::min(paperWidth_, paperHeight_) : paperHeight_;
    TemplateNode page = ReportTemplate::makePage(QStringLiteral("Page1"), width, height, 10);
    page.setNumber(QStringLiteral("LeftMargin"), left_);
    page.setNumber(QStringLiteral("TopMargin"), top_);
    page.setNumber(QStringLiteral("RightMargin"), right_);
    page.setNumber(QStringLiteral("BottomMargin"), bottom_);
    if (landscape_)
        page.setAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    // The width between the side margins, in template units; on default portrait paper with 10 mm
    // margins that is 190 mm.
    const double bodyWidth = units(width - left_ - right_);
    double top = 0;
    int serial = 0;
    // One counter serves all stems, so two title lines and one column give Memo1, Memo2, Caption3,
    // Cell4, and no name repeats on the page.
    auto nextName = [&](const char* stem) {
        return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(++serial);
    };
    // Bands stack in call order: each starts at the running top, which then moves down by the
    // band's height plus a gap of 10.
    auto addBand = [&](const QString& className, const QString& name, double bandHeight) -> TemplateNode& {
        TemplateNode band(className);
        band.setAttribute(QStringLiteral("Name"), name);
        band.setGeometry(0, top, bodyWidth, bandHeight);
        top += bandHeight + 10;
        return page.appendChild(band);
    };
    auto addLines = [&](TemplateNode& band, const QList<Line>& lines) {
        // Lines sit one under another from the band's top, each as tall as its own font needs.
        double y = 0;
        for (const Line& line : lines) {
            const double lineUnits = lineHeight(line.pointSize);
            band.appendChild(memo(nextName("Memo"), 0, y, bodyWidth, lineUnits, line.text, line.pointSize,
                                  line.bold, line.alignment, false));
            y += lineUnits;
        }
    };

    // The band holds all its lines plus 4: a 16-point title and a default 10-point line give 32 +
    // 20 + 4 = 56.
    if (!title_.isEmpty()) {
        double bandHeight = 0;
        for (const Line& line : title_)
            bandHeight += lineHeight(line.pointSize);
        addLines(addBand(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle"), bandHeight + 4),
                 title_);
    }
    const double rowHeight = lineHeight(0);
    if (!columns_.isEmpty()) {
        TemplateNode& captions =
            addBand(QStringLiteral("TfrxColumnHeader"), QStringLiteral("ColumnHeader"), rowHeight);
        double x = 0;
        for (const Column& column : columns_) {
            captions.appendChild(memo(nextName("Caption"), x, 0, units(column.widthMm), rowHeight,
                                      column.caption, 0, true, Qt::AlignHCenter, grid_));
            x += units(column.widthMm);
        }
    }
    // The detail band is added even when there are no columns; DataSetName ties it to the
    // dataset's rows.
    TemplateNode& detail = addBand(QStringLiteral("TfrxMasterData"), detailBandName(), rowHeight);
    detail.setAttribute(QStringLiteral("DataSetName"), dataSet_);
    detail.setAttribute(QStringLiteral("Stretched"), QStringLiteral("True"));
    double x = 0;
    for (const Column& column : columns_) {
        TemplateNode cell =
            memo(nextName("Cell"), x, 0, units(column.widthMm), rowHeight,
                 QStringLiteral("[%1]").arg(field(column.field)), 0, false, column.alignment, grid_);
        // A mask makes the cell's display format numeric; without one the value is shown as it
        // comes.
        if (!column.format.isEmpty()) {
            cell.setAttribute(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkNumeric"));
            cell.setAttribute(QStringLiteral("DisplayFormat.FormatStr"), column.format);
        }
        cell.setAttribute(QStringLiteral("WordWrap"),
                          column.wrap ? QStringLiteral("True") : QStringLiteral("False"));
        // Every cell of a row takes the height of the tallest, so the grid stays closed.
        cell.setAttribute(QStringLiteral("StretchMode"),
                          column.wrap ? QStringLiteral("smActualHeight") : QStringLiteral("smMaxHeight"));
        detail.appendChild(cell);
        x += units(column.widthMm);
    }
    // The summary's height counts every line at the default row height plus 4, since summary lines
    // carry no size of their own.
    if (!summary_.isEmpty())
        addLines(addBand(QStringLiteral("TfrxReportSummary"), QStringLiteral("ReportSummary"),
                         summary_.size() * rowHeight + 4),
                 summary_);
    // The footer is always present, its two texts splitting the body width into equal halves.
    TemplateNode& footer = addBand(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter"), rowHeight);
    footer.appendChild(
        memo(nextName("Memo"), 0, 0, bodyWidth / 2, rowHeight, footerLeft_, 0, false, Qt::AlignLeft, false));
    footer.appendChild(memo(nextName("Memo"), bodyWidth / 2, 0, bodyWidth / 2, rowHeight, footerRight_, 0,
                            false, Qt::AlignRight, false));
    // The page joins the template only after all its bands are filled.
    result.root().appendChild(page);
    return result;
}

} // namespace report

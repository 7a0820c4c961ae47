#include "BandedReportBuilder.h"

#include "DisplayFormat.h"
#include "PreparedReport.h"

namespace report {
namespace {

double units(double mm) {
    return PreparedReport::millimetresToUnits(mm);
}

QString alignmentName(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return QStringLiteral("haRight");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("haCenter");
    return QStringLiteral("haLeft");
}

} // namespace

BandedReportBuilder::BandedReportBuilder(const QString& dataSetName) : m_dataSet(dataSetName) {}

BandedReportBuilder& BandedReportBuilder::setPaper(double widthMm, double heightMm, bool landscape) {
    m_paperWidth = widthMm;
    m_paperHeight = heightMm;
    m_landscape = landscape;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setMargins(double leftMm, double topMm, double rightMm,
                                                     double bottomMm) {
    m_left = leftMm;
    m_top = topMm;
    m_right = rightMm;
    m_bottom = bottomMm;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setFont(const QString& family, double pointSize) {
    m_fontFamily = family;
    m_fontSize = pointSize;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setGrid(bool framed) {
    m_grid = framed;
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addTitle(const QString& text, double pointSize, bool bold) {
    m_title.append({text, pointSize, bold, Qt::AlignHCenter});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addTitleLine(const QString& text, double pointSize,
                                                       Qt::Alignment alignment) {
    m_title.append({text, pointSize, false, alignment});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addColumn(const Column& column) {
    m_columns.append(column);
    return *this;
}

BandedReportBuilder& BandedReportBuilder::addSummaryLine(const QString& text, Qt::Alignment alignment) {
    m_summary.append({text, 0, false, alignment});
    return *this;
}

BandedReportBuilder& BandedReportBuilder::setPageFooter(const QString& left, const QString& right) {
    m_footerLeft = left;
    m_footerRight = right;
    return *this;
}

QString BandedReportBuilder::field(const QString& name) const {
    return QStringLiteral("<%1.\"%2\">").arg(m_dataSet, name);
}

QString BandedReportBuilder::sum(const QString& name, const QString& mask) const {
    return QStringLiteral("[FormatFloat('%1', SUM(%2,%3))]").arg(mask, field(name), detailBandName());
}

double BandedReportBuilder::lineHeight(double pointSize) const {
    return std::ceil((pointSize > 0 ? pointSize : m_fontSize) * 96.0 / 72.0 * 1.5);
}

TemplateNode BandedReportBuilder::memo(const QString& name, double left, double top, double width,
                                       double height, const QString& text, double pointSize, bool bold,
                                       Qt::Alignment alignment, bool framed) const {
    TemplateNode node(QStringLiteral("TfrxMemoView"));
    node.setAttribute(QStringLiteral("Name"), name);
    node.setGeometry(left, top, width, height);
    node.setAttribute(QStringLiteral("Font.Name"), m_fontFamily);
    node.setNumber(QStringLiteral("Font.Size"), pointSize > 0 ? pointSize : m_fontSize);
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
    const double width = m_landscape ? std::max(m_paperWidth, m_paperHeight) : m_paperWidth;
    const double height = m_landscape ? std::min(m_paperWidth, m_paperHeight) : m_paperHeight;
    TemplateNode page = ReportTemplate::makePage(QStringLiteral("Page1"), width, height, 10);
    page.setNumber(QStringLiteral("LeftMargin"), m_left);
    page.setNumber(QStringLiteral("TopMargin"), m_top);
    page.setNumber(QStringLiteral("RightMargin"), m_right);
    page.setNumber(QStringLiteral("BottomMargin"), m_bottom);
    if (m_landscape)
        page.setAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
    const double bodyWidth = units(width - m_left - m_right);
    double top = 0;
    int serial = 0;
    auto nextName = [&](const char* stem) {
        return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(++serial);
    };
    auto addBand = [&](const QString& className, const QString& name, double bandHeight) -> TemplateNode& {
        TemplateNode band(className);
        band.setAttribute(QStringLiteral("Name"), name);
        band.setGeometry(0, top, bodyWidth, bandHeight);
        top += bandHeight + 10;
        return page.appendChild(band);
    };
    auto addLines = [&](TemplateNode& band, const QList<Line>& lines) {
        double y = 0;
        for (const Line& line : lines) {
            const double lineUnits = lineHeight(line.pointSize);
            band.appendChild(memo(nextName("Memo"), 0, y, bodyWidth, lineUnits, line.text, line.pointSize,
                                  line.bold, line.alignment, false));
            y += lineUnits;
        }
    };

    if (!m_title.isEmpty()) {
        double bandHeight = 0;
        for (const Line& line : m_title)
            bandHeight += lineHeight(line.pointSize);
        addLines(addBand(QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle"), bandHeight + 4),
                 m_title);
    }
    const double rowHeight = lineHeight(0);
    if (!m_columns.isEmpty()) {
        TemplateNode& captions =
            addBand(QStringLiteral("TfrxColumnHeader"), QStringLiteral("ColumnHeader"), rowHeight);
        double x = 0;
        for (const Column& column : m_columns) {
            captions.appendChild(memo(nextName("Caption"), x, 0, units(column.widthMm), rowHeight,
                                      column.caption, 0, true, Qt::AlignHCenter, m_grid));
            x += units(column.widthMm);
        }
    }
    TemplateNode& detail = addBand(QStringLiteral("TfrxMasterData"), detailBandName(), rowHeight);
    detail.setAttribute(QStringLiteral("DataSetName"), m_dataSet);
    detail.setAttribute(QStringLiteral("Stretched"), QStringLiteral("True"));
    double x = 0;
    for (const Column& column : m_columns) {
        TemplateNode cell =
            memo(nextName("Cell"), x, 0, units(column.widthMm), rowHeight,
                 QStringLiteral("[%1]").arg(field(column.field)), 0, false, column.alignment, m_grid);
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
    if (!m_summary.isEmpty())
        addLines(addBand(QStringLiteral("TfrxReportSummary"), QStringLiteral("ReportSummary"),
                         m_summary.size() * rowHeight + 4),
                 m_summary);
    TemplateNode& footer = addBand(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter"), rowHeight);
    footer.appendChild(
        memo(nextName("Memo"), 0, 0, bodyWidth / 2, rowHeight, m_footerLeft, 0, false, Qt::AlignLeft, false));
    footer.appendChild(memo(nextName("Memo"), bodyWidth / 2, 0, bodyWidth / 2, rowHeight, m_footerRight, 0,
                            false, Qt::AlignRight, false));
    result.root().appendChild(page);
    return result;
}

} // namespace report

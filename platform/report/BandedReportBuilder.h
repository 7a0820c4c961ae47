#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QString>

namespace report {

// Builds a banded report in code, for the report modules: title lines on the first page,
// column captions on every page, one detail band over a dataset, summary lines after the
// data and a page footer. The result is an ordinary template, rendered, previewed, printed
// and exported by the same engine (and it can be saved as .fr3 and edited in the designer).
//
//     BandedReportBuilder builder("数据");
//     builder.addTitle("时段分类汇总", 20).addTitleLine("2026-01-01 至 2026-01-31");
//     builder.addColumn({"编号", "pjbh", 30}).addColumn({"金额", "zong", 25, Qt::AlignRight, "0.00"});
//     builder.addSummaryLine("总计：[COUNT(Detail)]款  总额：" + BandedReportBuilder::sum("zong", "0.00"));
//     report.setReportTemplate(builder.build());
class BandedReportBuilder {
public:
    struct Column {
        QString caption;
        QString field;
        double widthMm = 25;
        Qt::Alignment alignment = Qt::AlignLeft;
        QString format;    // a number mask ("0.##", "#,##0.00"); empty: the value as it is
        bool wrap = false; // several lines in the cell, the row growing to hold them
    };

    explicit BandedReportBuilder(const QString& dataSetName);

    BandedReportBuilder& setPaper(double widthMm, double heightMm, bool landscape = false);
    BandedReportBuilder& setMargins(double leftMm, double topMm, double rightMm, double bottomMm);
    BandedReportBuilder& setFont(const QString& family, double pointSize);
    BandedReportBuilder& setGrid(bool framed); // frames around captions and cells (default on)

    // Texts may hold bracketed expressions: [Date], [Page#], [SUM(<数据."zong">,Detail)].
    BandedReportBuilder& addTitle(const QString& text, double pointSize = 16, bool bold = true);
    BandedReportBuilder& addTitleLine(const QString& text, double pointSize = 0,
                                      Qt::Alignment alignment = Qt::AlignLeft);
    BandedReportBuilder& addColumn(const Column& column);
    BandedReportBuilder& addSummaryLine(const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
    // The default footer is "[Date] [Time]" on the left and "第[Page#]页 共[TotalPages#]页" on the right.
    BandedReportBuilder& setPageFooter(const QString& left, const QString& right);

    ReportTemplate build() const;

    // "[FormatFloat('0.00', SUM(<数据."zong">,Detail))]": a total of a field over the detail band.
    QString sum(const QString& field, const QString& mask = QStringLiteral("0.##")) const;
    QString field(const QString& name) const; // "<数据."name">"
    static QString detailBandName() { return QStringLiteral("Detail"); }

private:
    struct Line {
        QString text;
        double pointSize = 0;
        bool bold = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    TemplateNode memo(const QString& name, double left, double top, double width, double height,
                      const QString& text, double pointSize, bool bold, Qt::Alignment alignment,
                      bool framed) const;
    double lineHeight(double pointSize) const;

    QString dataSet_;
    double paperWidth_ = 210, paperHeight_ = 297;
    bool landscape_ = false;
    double left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
    QString fontFamily_ = QStringLiteral("宋体");
    double fontSize_ = 10;
    bool grid_ = true;
    QList<Line> title_;
    QList<Column> columns_;
    QList<Line> summary_;
    QString footerLeft_ = QStringLiteral("[Date] [Time]");
    QString footerRight_ = QStringLiteral("第[Page#]页 共[TotalPages#]页");
};

} // namespace report

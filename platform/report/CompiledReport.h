#pragma once

#include "Expression.h"
#include "MemoText.h"
#include "ReportTemplate.h"
#include "TextFormatter.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <deque>

namespace report {

// A template digested for rendering: every band and object with its properties read once,
// every text parsed once. Only the renderer uses it.
enum class BandType {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    MasterData,
    DetailData,
    SubdetailData,
    GroupHeader,
    GroupFooter,
    ColumnHeader,
    ColumnFooter,
    Header,
    Footer,
    Child,
    Overlay
};

struct CompiledObject {
    enum class Kind { Memo, Picture, Line, Shape, Barcode, CheckBox };
    enum class Stretch { None, Actual, Maximum };
    enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Diagonal1, Diagonal2 };

    Kind kind = Kind::Memo;
    QString name;
    QRectF rect; // relative to the band
    Stretch stretch = Stretch::None;
    bool shiftsDown = true;
    int rotation = 0; // 0, 90, 180, 270
    // memo
    MemoText text;
    QFont font;
    QColor color = Qt::black;
    QColor fill;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    QPointF gap{2, 1};
    TextFormatter::Kind formatKind = TextFormatter::Kind::Text;
    QString formatString;
    bool hideZeros = false;
    Expression highlightCondition;
    QColor highlightColor = Qt::red;
    QColor highlightFill;
    int highlightStyle = -1; // font style bits, -1 to keep the memo's
    // frame, line and shape outline
    int frameSides = 0;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    int penStyle = Qt::SolidLine;
    bool diagonal = false;
    ShapeKind shape = ShapeKind::Rectangle;
    // picture
    QString dataSet;
    QString dataField;
    QImage image;
    MemoText fileLink;
    bool keepAspectRatio = false;
    // barcode
    int symbology = 0;
    QString barType;
    Expression barcodeExpression;
    bool calcCheckSum = false;
    bool showText = true;
    // check box: ticked by its expression (barcodeExpression) or by Checked
    bool checked = false;
    QString checkMark;
};

struct CompiledBand {
    BandType type = BandType::MasterData;
    QString name;
    double left = 0;
    double height = 0;
    double top = 0; // design position, orders the bands
    bool visible = true;
    QList<CompiledObject> objects;
    QString dataSet;
    int rowCount = 1;
    Expression condition; // group header
    Expression filter;    // data band
    MemoText outline;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;
    bool printIfEmpty = false;
    bool printOnTop = false;
    bool keepTogether = false;
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    CompiledBand* child = nullptr;
    QString childName;
    QList<const AggregateCall*> aggregates; // used in this band's texts
    QList<Expression> aggregateOwners;      // keep the trees of those calls alive

    bool isData() const {
        return type == BandType::MasterData || type == BandType::DetailData ||
               type == BandType::SubdetailData;
    }
};

struct CompiledGroup {
    CompiledBand* header = nullptr;
    CompiledBand* footer = nullptr;
};

struct DataNode {
    CompiledBand* band = nullptr;
    CompiledBand* header = nullptr;
    CompiledBand* footer = nullptr;
    QList<CompiledGroup> groups; // outermost first
    QList<DataNode*> children;
    int level = 0;
};

struct CompiledPage {
    QSizeF paper; // page units
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    bool titleBeforeHeader = true;
    QList<double> columnPositions; // page columns: left edges from the left margin, page units
    std::deque<CompiledBand> bands;
    std::deque<DataNode> nodes;
    QList<DataNode*> roots;
    CompiledBand* title = nullptr;
    CompiledBand* summary = nullptr;
    CompiledBand* pageHeader = nullptr;
    CompiledBand* pageFooter = nullptr;
    CompiledBand* columnHeader = nullptr;
    CompiledBand* columnFooter = nullptr;
    CompiledBand* overlay = nullptr; // on every page, under the rest or (printOnTop) over it
};

struct CompiledReport {
    std::deque<CompiledPage> pages;
    QHash<QString, Expression> variables; // upper-case name -> expression
    bool usesTotalPages = false;
    QString title;

    static CompiledReport compile(const ReportTemplate& report);
    CompiledBand* findBand(const QString& name);
};

} // namespace report

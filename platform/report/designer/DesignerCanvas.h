#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace report {

class DesignerDocument;
class TemplateNode;

// The page as the designer draws it: the paper, the bands stacked with their titles, the objects
// with the selection's handles, the grid and the guides. The mouse selects, moves and resizes
// objects and bands and places the object of the chosen tool; a double click (or editSelected)
// edits a memo's text in place; a field dropped from the data tree becomes a memo bound to it.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* FieldMimeType = "application/x-omrane-report-field";

    explicit DesignerCanvas(DesignerDocument* document, QWidget* parent = nullptr);

    // The class of object the next click places ("TfrxMemoView"), or empty for selecting.
    void setTool(const QString& className) { tool_ = className; }
    const QString& tool() const { return tool_; }
    void setGridSize(double size);
    double gridSize() const { return grid_; }

    void setGuidesVisible(bool visible);
    bool guidesVisible() const { return showGuides_; }
    void addHorizontalGuide(double y);
    void addVerticalGuide(double x);
    void clearGuides();
    const QList<double>& horizontalGuides() const { return horizontalGuides_; }
    const QList<double>& verticalGuides() const { return verticalGuides_; }

    // In-place text editing of the selected memo; finishEditing keeps the text as one change.
    bool editSelected();
    QPlainTextEdit* inPlaceEditor() const { return editor_; }
    void finishEditing();
    void cancelEditing();

    // Canvas position of an object's or band's rectangle (page units, no zoom).
    QRectF canvasRect(const QString& name) const;
    // The band (or dialog page) under a canvas point, and the point in its coordinates.
    QString holderAt(QPointF point, QPointF* local = nullptr) const;
    double leftOffset() const;
    // A field from the data tree dropped at a canvas point: the new memo's name, or empty when
    // the point is on no band.
    QString dropField(QPointF point, const class QMimeData* data);
    QSize sizeHint() const override;

signals:
    void toolUsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    QString objectAt(QPointF point) const;
    QString bandEdgeAt(QPointF point) const;
    double snap(double value) const;
    void paintObject(class QPainter& painter, const TemplateNode& node, const QRectF& rect) const;
    void updateSize();

    DesignerDocument* document_;
    QString tool_;
    double grid_ = 4;
    bool showGuides_ = true;
    QList<double> horizontalGuides_;
    QList<double> verticalGuides_;
    Drag drag_ = Drag::None;
    QPointF pressAt_;
    QPointF dragAt_;
    QString dragged_;
    QPointer<QPlainTextEdit> editor_;
    QString edited_;
};

} // namespace report

#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>

namespace report {

// The rectangle a node's geometry gives, in its band's coordinates.
QRectF rectOf(const TemplateNode& node);

// The template the designer edits, with everything the designer's commands do to it. Every
// change is one step of the undo history, which keeps whole copies of the template (with the
// page shown, the selection and the file name), so undo gives back exactly what was there.
// Objects are addressed by their Name, which the designer keeps unique in the template.
class DesignerDocument : public QObject {
    Q_OBJECT
public:
    enum class Alignment {
        Left,
        Right,
        Top,
        Bottom,
        HorizontalCentre,
        VerticalCentre,
        SameWidth,
        SameHeight
    };

    // The gap above every band on the canvas, where its title is drawn (page units).
    static constexpr double BandGap = 20;
    static constexpr int MaximumSteps = 500;

    explicit DesignerDocument(QObject* parent = nullptr);

    const ReportTemplate& reportTemplate() const { return state_.report; }
    // Takes another template as one undoable step (open, new report).
    void replaceTemplate(const ReportTemplate& report, const QString& fileName);
    // Starts afresh with that template: no history, nothing modified.
    void reset(const ReportTemplate& report, const QString& fileName);
    const QString& fileName() const { return state_.fileName; }
    void setFileName(const QString& fileName) { state_.fileName = fileName; }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Report and dialog pages, in file order.
    QList<const TemplateNode*> pages() const;
    int currentPageIndex() const { return state_.page; }
    void setCurrentPageIndex(int index);
    const TemplateNode* currentPage() const;
    bool isDialogPage(const TemplateNode& page) const;
    // Paper and printable width of a report page in page units (a dialog page: its own width).
    static double paperWidth(const TemplateNode& page);
    static double printableWidth(const TemplateNode& page);

    // The bands of the current page from top to bottom.
    QList<const TemplateNode*> bands() const;
    const TemplateNode* find(const QString& name) const;
    // The band (or dialog page) holding the object of that name.
    const TemplateNode* parentOf(const QString& name) const;

    QString addPage();
    QString addDialogPage();
    bool deleteCurrentPage();
    // Adds a band of that class where its kind belongs (headers above data, footers below).
    QString addBand(const QString& className, double height = 20);
    bool setBandHeight(const QString& band, double height);
    // Moves a band up (negative) or down among the page's bands.
    bool moveBand(const QString& band, int steps);
    // Places an object in a band (or on a dialog page); rect is relative to the band.
    QString addObject(const QString& parent, const QString& className, const QRectF& rect);
    // A memo bound to a dataset field, showing [dataset."field"].
    QString addFieldMemo(const QString& parent, const QString& dataSet, const QString& field, QPointF at);

    bool setGeometry(const QString& name, const QRectF& rect);
    bool moveSelection(double dx, double dy);
    bool align(Alignment alignment);
    bool group();
    bool ungroup();
    bool bringToFront();
    bool sendToBack();
    bool setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    bool setProperty(const QString& name, const QString& key, const QString& value);
    bool removeProperty(const QString& name, const QString& key);
    // The same property of every selected object, as one change.
    bool setSelectionProperty(const QString& key, const QString& value);
    bool rename(const QString& name, const QString& newName);
    bool deleteSelection();
    bool copy();
    bool cut();
    bool paste();
    bool hasClipboard() const { return !clipboard_.isEmpty(); }

    // Page paper and margins in mm; the orientation follows from width and height.
    bool setPageSettings(double paperWidth, double paperHeight, double left, double top, double right,
                         double bottom);
    // Report variables (name, expression) and styles by name; datasets the report uses.
    QList<QPair<QString, QString>> variables() const;
    bool setVariable(const QString& name, const QString& value);
    QStringList styles() const;
    bool addStyle(const QString& name);
    QStringList usedDataSets() const;
    bool setUsedDataSets(const QStringList& names);

    // Memos of the whole report whose text holds what; the next one after the selection is
    // selected (and its page shown). False when none holds it.
    bool findNext(const QString& what);
    int replaceAll(const QString& what, const QString& with);

    const QStringList& selection() const { return state_.selection; }
    void select(const QStringList& names);
    // Selecting one grouped object selects its whole group.
    void selectWithGroup(const QString& name, bool add);
    void selectAll();

    bool canUndo() const { return !undo_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }
    void undo();
    void redo();

    QString uniqueName(const QString& prefix) const;
    static bool isDrawnObject(const TemplateNode& node);

signals:
    void changed();
    void selectionChanged();
    void pageChanged();

private:
    struct State {
        ReportTemplate report;
        int page = 0;
        QStringList selection;
        QString fileName;
    };

    template <typename Change> bool edit(Change change);
    TemplateNode* currentPageNode();
    TemplateNode* findNode(const QString& name);
    TemplateNode* parentNode(const QString& name);
    QList<TemplateNode*> selectedNodes();
    void restackBands(TemplateNode& page, QList<QString> order = {});
    void restore(const State& state);

    State state_;
    QList<State> undo_;
    QList<State> redo_;
    QList<TemplateNode> clipboard_;
    bool modified_ = false;
};

} // namespace report

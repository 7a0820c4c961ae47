#pragma once

#include "DataSetList.h"
#include "FunctionRegistry.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QDockWidget;
class QMenuBar;
class QScrollArea;
class QTabBar;
class QToolBar;

namespace report {

class DataTree;
class DesignerCanvas;
class DesignerDocument;
class DesignerRuler;
class ObjectInspector;
class ReportTree;

// The report designer: a page canvas with rulers and guides, the toolbars Standard, Text, Frame
// and Alignment Palette, and the panels Object Inspector, Data Tree and Report Tree. Every
// command is a QAction whose objectName and text are the command's name ("Save as...",
// "Bring to Front"), so a host can put them into its own menus (bindDesignerMenu).
//
//     report::ReportDesigner designer;
//     designer.setDataSets(&report.dataSets());
//     designer.openFile(path);
//     designer.bindDesignerMenu(window.menuBar());
class ReportDesigner : public QMainWindow {
    Q_OBJECT
public:
    using PreviewHandler = std::function<void(const PreparedReport&)>;

    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    DesignerDocument* document() const { return document_; }
    DesignerCanvas* canvas() const { return canvas_; }
    ObjectInspector* objectInspector() const { return inspector_; }
    DataTree* dataTree() const { return dataTree_; }
    ReportTree* reportTree() const { return reportTree_; }
    QToolBar* toolBar(const QString& name) const;
    DesignerRuler* horizontalRuler() const { return horizontalRuler_; }

    // The designer's command of that name, or null.
    QAction* action(const QString& name) const;
    // What the user reads for the command of that name.
    static QString caption(const QString& name);
    QStringList actionNames() const { return actionOrder_; }

    // Puts the commands into the menus 文件, 编辑, 报表, 视图 of a menu bar (made when missing),
    // ahead of what those menus already hold.
    void bindDesignerMenu(QMenuBar* menuBar);

    // The datasets shown in the data tree and used by the preview.
    void setDataSets(const DataSetList* dataSets);
    void setFunctions(const FunctionRegistry* functions) { functions_ = functions; }
    // Shows the pages of a preview; by default the preview window, modal.
    void setPreviewHandler(PreviewHandler handler) { previewHandler_ = std::move(handler); }

    // The folder templates are opened from and saved into.
    static QString reportFolder();
    // Starts designing that template (no undo history); the file name is where Save writes.
    void setReportTemplate(const ReportTemplate& report, const QString& fileName = {});
    // Opens a template as one undoable step; a refused file is reported and nothing changes.
    bool openFile(const QString& path);
    bool saveFile(const QString& path);

    void newReport();
    void newPage();
    void newDialog();
    void askNew();
    void askOpen();
    bool save();
    bool askSaveAs();
    void preview();
    void askPageSettings();
    void editSelected();
    void askFind();
    void askReplace();
    void findNext();
    void askData();
    void askVariables();
    void askStyles();
    void askOptions();

private:
    QAction* addCommand(const QString& name, std::function<void()> run, const QKeySequence& shortcut = {});
    QAction* addToggle(const QString& name, std::function<void(bool)> run, bool checked = true);
    void buildActions();
    void buildWidgets();
    void buildToolBars();
    void updatePageTabs();
    void updateActions();
    void toggleFontStyle(int bit);
    std::optional<double> askNumber(const QString& caption, const QString& prompt, double current);

    DesignerDocument* document_ = nullptr;
    DesignerCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    DesignerRuler* horizontalRuler_ = nullptr;
    DesignerRuler* verticalRuler_ = nullptr;
    QWidget* rulerCorner_ = nullptr;
    QTabBar* pageTabs_ = nullptr;
    ObjectInspector* inspector_ = nullptr;
    DataTree* dataTree_ = nullptr;
    ReportTree* reportTree_ = nullptr;
    QHash<QString, QDockWidget*> docks_;
    QHash<QString, QToolBar*> toolBars_;
    QHash<QString, QAction*> actions_;
    QStringList actionOrder_;
    DataSetList noDataSets_;
    const DataSetList* dataSets_ = &noDataSets_;
    const FunctionRegistry* functions_ = nullptr;
    PreviewHandler previewHandler_;
    QString lastFind_;
};

} // namespace report

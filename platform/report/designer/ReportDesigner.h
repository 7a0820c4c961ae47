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

    DesignerDocument* document() const { return m_document; }
    DesignerCanvas* canvas() const { return m_canvas; }
    ObjectInspector* objectInspector() const { return m_inspector; }
    DataTree* dataTree() const { return m_dataTree; }
    ReportTree* reportTree() const { return m_reportTree; }
    QToolBar* toolBar(const QString& name) const;
    DesignerRuler* horizontalRuler() const { return m_horizontalRuler; }

    // The designer's command of that name, or null.
    QAction* action(const QString& name) const;
    QStringList actionNames() const { return m_actionOrder; }

    // Puts the commands into the menus 文件, 编辑, 报表, 视图 of a menu bar (made when missing),
    // ahead of what those menus already hold.
    void bindDesignerMenu(QMenuBar* menuBar);

    // The datasets shown in the data tree and used by the preview.
    void setDataSets(const DataSetList* dataSets);
    void setFunctions(const FunctionRegistry* functions) { m_functions = functions; }
    // Shows the pages of a preview; by default the preview window, modal.
    void setPreviewHandler(PreviewHandler handler) { m_previewHandler = std::move(handler); }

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

    DesignerDocument* m_document = nullptr;
    DesignerCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    DesignerRuler* m_horizontalRuler = nullptr;
    DesignerRuler* m_verticalRuler = nullptr;
    QWidget* m_rulerCorner = nullptr;
    QTabBar* m_pageTabs = nullptr;
    ObjectInspector* m_inspector = nullptr;
    DataTree* m_dataTree = nullptr;
    ReportTree* m_reportTree = nullptr;
    QHash<QString, QDockWidget*> m_docks;
    QHash<QString, QToolBar*> m_toolBars;
    QHash<QString, QAction*> m_actions;
    QStringList m_actionOrder;
    DataSetList m_noDataSets;
    const DataSetList* m_dataSets = &m_noDataSets;
    const FunctionRegistry* m_functions = nullptr;
    PreviewHandler m_previewHandler;
    QString m_lastFind;
};

} // namespace report

/*
 * Builds the report designer window around a DesignerDocument: the canvas in a scroll area with
 * rulers and page tabs, three dockable panels, and a named QAction for every command. Commands are
 * stored by English name in actions_ and looked up by that name when toolbars and the host's menus
 * are built, so widgets must come first, then actions, then toolbars. Each command runs its
 * document call or prompt and then refreshes enabled states, while document signals keep the page
 * tabs, the title and the actions current. Templates are read and written through TemplateReader
 * and TemplateWriter, with relative save names placed inside the template folder.
 */
#include "ReportDesigner.h"

#include "Boxes.h"
#include "DataTree.h"
#include "DesignerCanvas.h"
#include "DesignerDocument.h"
#include "DesignerRuler.h"
#include "ObjectInspector.h"
#include "PreviewWindow.h"
#include "ReportRenderer.h"
#include "ReportTree.h"
#include "TemplateFolder.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace report {

namespace {

const QString TemplateFilter = QStringLiteral("报表模板 (*.fr3)|*.fr3");

// The commands keep their English names as object names (the host's menus and the tests find
// them so); what the user reads is the caption.
const QHash<QString, QString>& commandCaptions() {
    // Built once, on the first call, and shared by every later lookup.
    static const QHash<QString, QString> captions{{"New...", "新建..."},
                                                  {"New Report", "新建报表"},
                                                  {"New Page", "新建页"},
                                                  {"New Dialog", "新建对话框"},
                                                  {"Open...", "打开..."},
                                                  {"Save", "保存"},
                                                  {"Save as...", "另存为..."},
                                                  {"Preview", "预览"},
                                                  {"Page settings...", "页面设置..."},
                                                  {"Undo", "撤销"},
                                                  {"Redo", "重做"},
                                                  {"Cut", "剪切"},
                                                  {"Copy", "复制"},
                                                  {"Paste", "粘贴"},
                                                  {"Delete", "删除"},
                                                  {"Delete Page", "删除页"},
                                                  {"Select All", "全选"},
                                                  {"Group", "组合"},
                                                  {"Ungroup", "取消组合"},
                                                  {"Edit", "编辑文字..."},
                                                  {"Find", "查找..."},
                                                  {"Replace", "替换..."},
                                                  {"Find Next", "查找下一个"},
                                                  {"Bring to Front", "置于顶层"},
                                                  {"Send to Back", "置于底层"},
                                                  {"Data...", "数据集..."},
                                                  {"Variables...", "变量..."},
                                                  {"Styles...", "样式..."},
                                                  {"Options...", "选项..."},
                                                  {"Standard", "标准"},
                                                  {"Text", "文字"},
                                                  {"Frame", "边框"},
                                                  {"Alignment Palette", "对齐"},
                                                  {"Object Inspector", "对象属性"},
                                                  {"Data Tree", "数据树"},
                                                  {"Report Tree", "报表树"},
                                                  {"Rulers", "标尺"},
                                                  {"Guides", "参考线"},
                                                  {"Delete Guides", "删除参考线"},
                                                  {"Insert Memo", "插入文本"},
                                                  {"Insert Picture", "插入图片"},
                                                  {"Insert Line", "插入线条"},
                                                  {"Insert Rectangle", "插入矩形"},
                                                  {"Insert Barcode", "插入条码"},
                                                  {"Band Up", "栏上移"},
                                                  {"Band Down", "栏下移"},
                                                  {"Bold", "粗体"},
                                                  {"Italic", "斜体"},
                                                  {"Underline", "下划线"},
                                                  {"Text Left", "左对齐"},
                                                  {"Text Centre", "居中"},
                                                  {"Text Right", "右对齐"},
                                                  {"Frame All", "四边框"},
                                                  {"Frame None", "无边框"},
                                                  {"Frame Width", "边框宽度"},
                                                  {"Align Left Edges", "左边对齐"},
                                                  {"Align Right Edges", "右边对齐"},
                                                  {"Align Tops", "顶端对齐"},
                                                  {"Align Bottoms", "底端对齐"},
                                                  {"Centre Horizontally", "水平居中"},
                                                  {"Centre Vertically", "垂直居中"},
                                                  {"Same Width", "同宽"},
                                                  {"Same Height", "同高"},
                                                  {"Report Title", "报表标题"},
                                                  {"Report Summary", "报表合计"},
                                                  {"Page Header", "页眉"},
                                                  {"Page Footer", "页脚"},
                                                  {"Header", "表头"},
                                                  {"Footer", "表尾"},
                                                  {"Master Data", "主数据"},
                                                  {"Detail Data", "明细数据"},
                                                  {"Subdetail Data", "子明细数据"},
                                                  {"Group Header", "分组头"},
                                                  {"Group Footer", "分组尾"},
                                                  {"Column Header", "栏头"},
                                                  {"Column Footer", "栏尾"},
                                                  {"Child", "子栏"}};
    return captions;
}

} // namespace

// Falls back to the name itself, so a command without an entry still shows its English name.
QString ReportDesigner::caption(const QString& name) {
    return commandCaptions().value(name, name);
}

namespace {

struct BandKind {
    const char* name;
    const char* className;
};

// Pairs each band command's name with the template class passed to addBand. The array order is
// also the order of the Insert Band drop-down menu.
const BandKind BandKinds[] = {
    {"Report Title", "TfrxReportTitle"},
    {"Report Summary", "TfrxReportSummary"},
    {"Page Header", "TfrxPageHeader"},
    {"Page Footer", "TfrxPageFooter"},
    {"Header", "TfrxHeader"},
    {"Footer", "TfrxFooter"},
    {"Master Data", "TfrxMasterData"},
    {"Detail Data", "TfrxDetailData"},
    {"Subdetail Data", "TfrxSubdetailData"},
    {"Group Header", "TfrxGroupHeader"},
    {"Group Footer", "TfrxGroupFooter"},
    {"Column Header", "TfrxColumnHeader"},
    {"Column Footer", "TfrxColumnFooter"},
    {"Child", "TfrxChild"},
};

} // namespace

ReportDesigner::ReportDesigner(QWidget* parent) : QMainWindow(parent) {
    // Qt::Widget lets this main window sit inside a host window as an ordinary child instead of
    // opening as a top-level window.
    setWindowFlags(Qt::Widget);
    document_ = new DesignerDocument(this);
    // Widgets come first because the commands capture docks_ and canvas_. Toolbars come last
    // because they look commands up by name.
    buildWidgets();
    buildActions();
    buildToolBars();
    // A change can add, remove or rename pages, sets the modified marker in the title and alters
    // the undo history, so both refreshes run.
    connect(document_, &DesignerDocument::changed, this, [this] {
        updatePageTabs();
        updateActions();
    });
    connect(document_, &DesignerDocument::pageChanged, this, &ReportDesigner::updatePageTabs);
    connect(document_, &DesignerDocument::selectionChanged, this, &ReportDesigner::updateActions);
    // The first refresh makes the tabs, title and enabled states match the document as
    // constructed, before any signal arrives.
    updatePageTabs();
    updateActions();
}

ReportDesigner::~ReportDesigner() = default;

QString ReportDesigner::reportFolder() {
    return TemplateFolder::path();
}

void ReportDesigner::buildWidgets() {
    auto* centre = new QWidget(this);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    pageTabs_ = new QTabBar(centre);
    pageTabs_->setObjectName(QStringLiteral("PageTabs"));
    // The canvas is created without a parent; setWidget gives it to the scroll area.
    canvas_ = new DesignerCanvas(document_);
    scroll_ = new QScrollArea(centre);
    scroll_->setWidget(canvas_);
    // Not resizable, so the canvas keeps its own size and the scroll area scrolls it; the rulers
    // follow those scroll offsets.
    scroll_->setWidgetResizable(false);
    horizontalRuler_ = new DesignerRuler(Qt::Horizontal, centre);
    verticalRuler_ = new DesignerRuler(Qt::Vertical, centre);
    rulerCorner_ = new QWidget(centre);
    // 24 by 20 matches the vertical ruler's width and the horizontal ruler's height, filling the
    // square where they meet.
    rulerCorner_->setFixedSize(24, 20);
    // Row 0 holds the page tabs across both columns, row 1 the corner and the horizontal ruler,
    // and row 2 the vertical ruler and the canvas.
    grid->addWidget(pageTabs_, 0, 0, 1, 2);
    grid->addWidget(rulerCorner_, 1, 0);
    grid->addWidget(horizontalRuler_, 1, 1);
    grid->addWidget(verticalRuler_, 2, 0);
    grid->addWidget(scroll_, 2, 1);
    setCentralWidget(centre);

    // Each ruler follows its own scroll bar, so its marks move with the canvas.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalRuler_,
            &DesignerRuler::setScroll);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, verticalRuler_,
            &DesignerRuler::setScroll);
    // A click on the horizontal ruler gives an x position and therefore a vertical guide; the
    // vertical ruler gives a horizontal guide.
    connect(horizontalRuler_, &DesignerRuler::guideRequested, canvas_, &DesignerCanvas::addVerticalGuide);
    connect(verticalRuler_, &DesignerRuler::guideRequested, canvas_, &DesignerCanvas::addHorizontalGuide);
    // updatePageTabs blocks this bar's signals, so only tab changes made elsewhere reach here. An
    // index of -1 comes when the bar has no tabs and is ignored.
    connect(pageTabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            document_->setCurrentPageIndex(index);
    });

    inspector_ = new ObjectInspector(document_);
    dataTree_ = new DataTree;
    reportTree_ = new ReportTree(document_);
    // The inspector docks on the left and the two trees on the right. Each dock is named and kept
    // in docks_ under its English name, which the view toggles use to find it.
    const QList<QPair<QString, QWidget*>> panels = {{QStringLiteral("Object Inspector"), inspector_},
                                                    {QStringLiteral("Data Tree"), dataTree_},
                                                    {QStringLiteral("Report Tree"), reportTree_}};
    for (const auto& [name, widget] : panels) {
        auto* dock = new QDockWidget(caption(name), this);
        dock->setObjectName(name);
        dock->setWidget(widget);
        addDockWidget(name == QLatin1String("Object Inspector") ? Qt::LeftDockWidgetArea
                                                                : Qt::RightDockWidgetArea,
                      dock);
        docks_.insert(name, dock);
    }
    // Called only to create the status bar before saveFile and askReplace post their messages to
    // it.
    statusBar();
}

QAction* ReportDesigner::addCommand(const QString& name, std::function<void()> run,
                                    const QKeySequence& shortcut) {
    // The name is the key in actions_ and the object name; the caption is only what the user
    // reads.
    auto* action = new QAction(caption(name), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // These shortcuts fire only while focus is inside the designer, so they do not compete
        // with the host window's own shortcuts.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // After every command the enabled states are refreshed, even when the command emitted no
    // document signal. An empty run, as used by toggles and insert tools, only refreshes.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (run)
            run();
        updateActions();
    });
    // The action is added to the window itself, so its shortcut works even when it sits in no menu
    // or visible toolbar.
    addAction(action);
    actions_.insert(name, action);
    actionOrder_.append(name);
    return action;
}

QAction* ReportDesigner::addToggle(const QString& name, std::function<void(bool)> run, bool checked) {
    // The toggle is registered through addCommand for its naming and lookup. Its triggered handler
    // is then dropped and replaced by toggled, so a setChecked from code acts exactly like a
    // click.
    auto* action = addCommand(name, {});
    action->setCheckable(true);
    action->setChecked(checked);
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::toggled, this, [run = std::move(run)](bool on) { run(on); });
    return action;
}

void ReportDesigner::buildActions() {
    DesignerDocument* doc = document_;
    addCommand(QStringLiteral("New..."), [this] { askNew(); });
    addCommand(
        QStringLiteral("New Report"), [this] { newReport(); }, QKeySequence::New);
    addCommand(QStringLiteral("New Page"), [this] { newPage(); });
    addCommand(QStringLiteral("New Dialog"), [this] { newDialog(); });
    addCommand(
        QStringLiteral("Open..."), [this] { askOpen(); }, QKeySequence::Open);
    addCommand(
        QStringLiteral("Save"), [this] { save(); }, QKeySequence::Save);
    addCommand(QStringLiteral("Save as..."), [this] { askSaveAs(); });
    addCommand(
        QStringLiteral("Preview"), [this] { preview(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    addCommand(QStringLiteral("Page settings..."), [this] { askPageSettings(); });
    addCommand(
        QStringLiteral("Undo"), [doc] { doc->undo(); }, QKeySequence::Undo);
    addCommand(
        QStringLiteral("Redo"), [doc] { doc->redo(); }, QKeySequence::Redo);
    addCommand(
        QStringLiteral("Cut"), [doc] { doc->cut(); }, QKeySequence::Cut);
    addCommand(
        QStringLiteral("Copy"), [doc] { doc->copy(); }, QKeySequence::Copy);
    addCommand(
        QStringLiteral("Paste"), [doc] { doc->paste(); }, QKeySequence::Paste);
    addCommand(
        QStringLiteral("Delete"), [doc] { doc->deleteSelection(); }, QKeySequence::Delete);
    // deleteCurrentPage returns false when the page may not go, and the user is told why with a
    // warning.
    addCommand(QStringLiteral("Delete Page"), [doc] {
        if (!doc->deleteCurrentPage())
            ui::warning(tr("报表至少要有一个报表页，此页不能删除。"));
    });
    addCommand(
        QStringLiteral("Select All"), [doc] { doc->selectAll(); }, QKeySequence::SelectAll);
    addCommand(
        QStringLiteral("Group"), [doc] { doc->group(); }, QKeySequence(Qt::CTRL | Qt::Key_G));
    addCommand(
        QStringLiteral("Ungroup"), [doc] { doc->ungroup(); }, QKeySequence(Qt::CTRL | Qt::Key_U));
    addCommand(QStringLiteral("Edit"), [this] { editSelected(); });
    addCommand(
        QStringLiteral("Find"), [this] { askFind(); }, QKeySequence::Find);
    addCommand(
        QStringLiteral("Replace"), [this] { askReplace(); }, QKeySequence::Replace);
    addCommand(
        QStringLiteral("Find Next"), [this] { findNext(); }, QKeySequence::FindNext);
    addCommand(QStringLiteral("Bring to Front"), [doc] { doc->bringToFront(); });
    addCommand(QStringLiteral("Send to Back"), [doc] { doc->sendToBack(); });
    addCommand(QStringLiteral("Data..."), [this] { askData(); });
    addCommand(QStringLiteral("Variables..."), [this] { askVariables(); });
    addCommand(QStringLiteral("Styles..."), [this] { askStyles(); });
    addCommand(QStringLiteral("Options..."), [this] { askOptions(); });
    // The bar is looked up each time the toggle fires, because toolbars are built only after these
    // actions exist.
    for (const QString& name : {QStringLiteral("Standard"), QStringLiteral("Text"), QStringLiteral("Frame"),
                                QStringLiteral("Alignment Palette")})
        addToggle(name, [this, name](bool on) {
            if (QToolBar* bar = toolBar(name))
                bar->setVisible(on);
        });
    for (const QString& name :
         {QStringLiteral("Object Inspector"), QStringLiteral("Data Tree"), QStringLiteral("Report Tree")}) {
        addToggle(name, [this, name](bool on) { docks_.value(name)->setVisible(on); });
        // A panel closed by its own button unticks its command.
        connect(docks_.value(name), &QDockWidget::visibilityChanged, this, [this, name](bool visible) {
            // This is ignored while the designer is hidden or the dock floats. A dock tabbed
            // behind another reports visible false but is not hidden, so its command stays ticked;
            // only a closed dock unticks it.
            if (isVisible() && !docks_.value(name)->isFloating())
                action(name)->setChecked(visible || !docks_.value(name)->isHidden());
        });
    }
    // The corner widget is hidden and shown with the rulers, so no empty square is left behind.
    addToggle(QStringLiteral("Rulers"), [this](bool on) {
        horizontalRuler_->setVisible(on);
        verticalRuler_->setVisible(on);
        rulerCorner_->setVisible(on);
    });
    addToggle(QStringLiteral("Guides"), [this](bool on) { canvas_->setGuidesVisible(on); });
    addCommand(QStringLiteral("Delete Guides"), [this] { canvas_->clearGuides(); });

    // Commands of the toolbars beyond the menu's.
    const QList<QPair<QString, QString>> tools = {
        {QStringLiteral("Insert Memo"), QStringLiteral("TfrxMemoView")},
        {QStringLiteral("Insert Picture"), QStringLiteral("TfrxPictureView")},
        {QStringLiteral("Insert Line"), QStringLiteral("TfrxLineView")},
        {QStringLiteral("Insert Rectangle"), QStringLiteral("TfrxShapeView")},
        {QStringLiteral("Insert Barcode"), QStringLiteral("TfrxBarCodeView")}};
    // Insert tools are checkable. Ticking one arms the canvas to place that class. Unticking
    // clears the canvas tool only when it is still that class, so unticking an older tool leaves a
    // newer one armed.
    for (const auto& [name, className] : tools) {
        QAction* tool = addCommand(name, {});
        tool->setCheckable(true);
        connect(tool, &QAction::toggled, this, [this, className = className](bool on) {
            if (on)
                canvas_->setTool(className);
            else if (canvas_->tool() == className)
                canvas_->setTool({});
        });
    }
    // Once the canvas has placed an object, every insert tool is unticked. Each untick runs the
    // toggled handler above, which clears the canvas tool.
    connect(canvas_, &DesignerCanvas::toolUsed, this, [this, tools] {
        for (const auto& tool : tools)
            action(tool.first)->setChecked(false);
    });
    // One command per band kind, each adding a band of addBand's default height.
    for (const BandKind& kind : BandKinds) {
        const QString className = QString::fromLatin1(kind.className);
        addCommand(QString::fromLatin1(kind.name), [doc, className] { doc->addBand(className); });
    }
    // Finds the band to move from a single selection: the selected band, or the band holding the
    // selected object. Anything else, including an object on a dialog page, gives an empty name.
    auto selectedBand = [doc]() -> QString {
        if (doc->selection().size() != 1)
            return {};
        const TemplateNode* node = doc->find(doc->selection().first());
        if (node && ReportTemplate::isBand(*node))
            return node->name();
        const TemplateNode* parent = node ? doc->parentOf(node->name()) : nullptr;
        return parent && ReportTemplate::isBand(*parent) ? parent->name() : QString();
    };
    addCommand(QStringLiteral("Band Up"), [doc, selectedBand] { doc->moveBand(selectedBand(), -1); });
    addCommand(QStringLiteral("Band Down"), [doc, selectedBand] { doc->moveBand(selectedBand(), 1); });

    addCommand(QStringLiteral("Bold"), [this] { toggleFontStyle(1); });
    addCommand(QStringLiteral("Italic"), [this] { toggleFontStyle(2); });
    addCommand(QStringLiteral("Underline"), [this] { toggleFontStyle(4); });
    // Each of these writes one property value to every selected object as a single change.
    addCommand(QStringLiteral("Text Left"), [doc] { doc->setSelectionProperty("HAlign", "haLeft"); });
    addCommand(QStringLiteral("Text Centre"), [doc] { doc->setSelectionProperty("HAlign", "haCenter"); });
    addCommand(QStringLiteral("Text Right"), [doc] { doc->setSelectionProperty("HAlign", "haRight"); });
    addCommand(QStringLiteral("Frame All"),
               [doc] { doc->setSelectionProperty("Frame.Typ", "[ftLeft,ftRight,ftTop,ftBottom]"); });
    addCommand(QStringLiteral("Frame None"), [doc] { doc->setSelectionProperty("Frame.Typ", "[]"); });
    // The prompt starts at 1 whatever the current width is, and it accepts values from 0 to 5000.
    addCommand(QStringLiteral("Frame Width"), [this] {
        if (auto width = askNumber(caption(QStringLiteral("Frame Width")), tr("边框宽度"), 1))
            document_->setSelectionProperty(QStringLiteral("Frame.Width"), QString::number(*width));
    });
    // Each alignment command passes its Alignment to align() for the current selection.
    const QList<QPair<QString, DesignerDocument::Alignment>> alignments = {
        {QStringLiteral("Align Left Edges"), DesignerDocument::Alignment::Left},
        {QStringLiteral("Align Right Edges"), DesignerDocument::Alignment::Right},
        {QStringLiteral("Align Tops"), DesignerDocument::Alignment::Top},
        {QStringLiteral("Align Bottoms"), DesignerDocument::Alignment::Bottom},
        {QStringLiteral("Centre Horizontally"), DesignerDocument::Alignment::HorizontalCentre},
        {QStringLiteral("Centre Vertically"), DesignerDocument::Alignment::VerticalCentre},
        {QStringLiteral("Same Width"), DesignerDocument::Alignment::SameWidth},
        {QStringLiteral("Same Height"), DesignerDocument::Alignment::SameHeight}};
    for (const auto& [name, alignment] : alignments)
        addCommand(name, [doc, alignment = alignment] { doc->align(alignment); });
}

void ReportDesigner::buildToolBars() {
    // Builds a bar from command names, where an empty name gives a separator, and records the bar
    // under its English name for toolBar().
    auto makeBar = [this](const QString& name, const QStringList& commands) {
        auto* bar = new QToolBar(caption(name), this);
        bar->setObjectName(name);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const QString& command : commands) {
            if (command.isEmpty())
                bar->addSeparator();
            else
                bar->addAction(action(command));
        }
        addToolBar(Qt::TopToolBarArea, bar);
        toolBars_.insert(name, bar);
        // Re-ticking only feeds the bar's own state back through its toggle's setVisible, which
        // then changes nothing.
        connect(bar, &QToolBar::visibilityChanged, this, [this, name](bool visible) {
            // Only a bar the user closed follows back into the toggle; a hidden designer
            // hides its bars too.
            if (isVisible())
                action(name)->setChecked(visible);
        });
        return bar;
    };
    QToolBar* standard =
        makeBar(QStringLiteral("Standard"),
                {QStringLiteral("New Report"), QStringLiteral("Open..."), QStringLiteral("Save"),
                 QStringLiteral("Preview"), QString(), QStringLiteral("Undo"), QStringLiteral("Redo"),
                 QString(), QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                 QStringLiteral("Delete"), QString(), QStringLiteral("Insert Memo"),
                 QStringLiteral("Insert Picture"), QStringLiteral("Insert Line"),
                 QStringLiteral("Insert Rectangle"), QStringLiteral("Insert Barcode")});
    // The band commands are gathered in a drop-down button on the Standard bar. InstantPopup opens
    // it on a plain click.
    auto* bandMenu = new QMenu(this);
    for (const BandKind& kind : BandKinds)
        bandMenu->addAction(action(QString::fromLatin1(kind.name)));
    auto* bandButton = new QToolButton(standard);
    bandButton->setText(tr("插入栏"));
    bandButton->setObjectName(QStringLiteral("Insert Band"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    standard->addWidget(bandButton);
    standard->addAction(action(QStringLiteral("Band Up")));
    standard->addAction(action(QStringLiteral("Band Down")));
    // The remaining bars start on a new row below Standard.
    addToolBarBreak();
    makeBar(QStringLiteral("Text"),
            {QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"), QString(),
             QStringLiteral("Text Left"), QStringLiteral("Text Centre"), QStringLiteral("Text Right")});
    makeBar(QStringLiteral("Frame"),
            {QStringLiteral("Frame All"), QStringLiteral("Frame None"), QStringLiteral("Frame Width")});
    makeBar(QStringLiteral("Alignment Palette"),
            {QStringLiteral("Align Left Edges"), QStringLiteral("Align Right Edges"),
             QStringLiteral("Align Tops"), QStringLiteral("Align Bottoms"),
             QStringLiteral("Centre Horizontally"), QStringLiteral("Centre Vertically"),
             QStringLiteral("Same Width"), QStringLiteral("Same Height"), QString(),
             QStringLiteral("Bring to Front"), QStringLiteral("Send to Back"), QStringLiteral("Group"),
             QStringLiteral("Ungroup")});
}

QToolBar* ReportDesigner::toolBar(const QString& name) const {
    return toolBars_.value(name);
}

// Gives null for a name that was never registered.
QAction* ReportDesigner::action(const QString& name) const {
    return actions_.value(name);
}

void ReportDesigner::bindDesignerMenu(QMenuBar* menuBar) {
    // Reuses a host menu whose title matches once '&' accelerator markers are removed; otherwise a
    // new menu is appended.
    auto menuNamed = [menuBar](const QString& title) {
        for (QAction* item : menuBar->actions())
            if (item->menu() && item->text().remove(QLatin1Char('&')) == title)
                return item->menu();
        return menuBar->addMenu(title);
    };
    // Every command is inserted before the menu's first existing item, which keeps the given order
    // ahead of the host's entries. A separator then divides the two groups; an empty menu gets no
    // separator.
    auto fill = [this](QMenu* menu, const QStringList& names) {
        QAction* before = menu->actions().value(0);
        for (const QString& name : names) {
            if (name.isEmpty())
                menu->insertSeparator(before);
            else
                menu->insertAction(before, action(name));
        }
        if (before)
            menu->insertSeparator(before);
    };
    fill(menuNamed(QStringLiteral("文件")),
         {QStringLiteral("New..."), QStringLiteral("New Report"), QStringLiteral("New Page"),
          QStringLiteral("New Dialog"), QString(), QStringLiteral("Open..."), QStringLiteral("Save"),
          QStringLiteral("Save as..."), QString(), QStringLiteral("Preview"),
          QStringLiteral("Page settings...")});
    fill(menuNamed(QStringLiteral("编辑")), {QStringLiteral("Undo"),
                                             QStringLiteral("Redo"),
                                             QString(),
                                             QStringLiteral("Cut"),
                                             QStringLiteral("Copy"),
                                             QStringLiteral("Paste"),
                                             QStringLiteral("Delete"),
                                             QStringLiteral("Delete Page"),
                                             QStringLiteral("Select All"),
                                             QString(),
                                             QStringLiteral("Group"),
                                             QStringLiteral("Ungroup"),
                                             QStringLiteral("Edit"),
                                             QString(),
                                             QStringLiteral("Find"),
                                             QStringLiteral("Replace"),
                                             QStringLiteral("Find Next"),
                                             QString(),
                                             QStringLiteral("Bring to Front"),
                                             QStringLiteral("Send to Back")});
    fill(menuNamed(QStringLiteral("报表")), {QStringLiteral("Data..."), QStringLiteral("Variables..."),
                                             QStringLiteral("Styles..."), QStringLiteral("Options...")});
    // The Toolbars submenu goes to the top of View first, and fill then inserts its commands above
    // it. The result is the panel and ruler commands, a separator, Options, a separator, Toolbars,
    // and then the host's own items.
    QMenu* view = menuNamed(QStringLiteral("视图"));
    QMenu* toolbars = new QMenu(tr("工具栏"), view);
    toolbars->setObjectName(QStringLiteral("Toolbars"));
    for (const QString& name : {QStringLiteral("Standard"), QStringLiteral("Text"), QStringLiteral("Frame"),
                                QStringLiteral("Alignment Palette")})
        toolbars->addAction(action(name));
    view->insertMenu(view->actions().value(0), toolbars);
    fill(view, {QStringLiteral("Object Inspector"), QStringLiteral("Data Tree"),
                QStringLiteral("Report Tree"), QStringLiteral("Rulers"), QStringLiteral("Guides"),
                QStringLiteral("Delete Guides"), QString(), QStringLiteral("Options...")});
}

void ReportDesigner::setDataSets(const DataSetList* dataSets) {
    // A null list is replaced by noDataSets_, so dataSets_ is never null when preview dereferences
    // it.
    dataSets_ = dataSets ? dataSets : &noDataSets_;
    dataTree_->setDataSets(dataSets_);
}

void ReportDesigner::setReportTemplate(const ReportTemplate& report, const QString& fileName) {
    // reset clears the undo history, unlike openFile, which makes opening an undoable step.
    document_->reset(report, fileName);
}

void ReportDesigner::updatePageTabs() {
    // Signals are blocked so the removals and setCurrentIndex below do not echo through
    // currentChanged back into setCurrentPageIndex.
    const QSignalBlocker blocker(pageTabs_);
    const auto pages = document_->pages();
    // Existing tabs are reused: surplus ones are removed from the end, the rest are retitled and
    // missing ones are appended. For example, 3 tabs and 2 pages leave tabs 0 and 1 with new
    // titles.
    while (pageTabs_->count() > pages.size())
        pageTabs_->removeTab(pageTabs_->count() - 1);
    for (int i = 0; i < pages.size(); ++i) {
        // Dialog pages carry a suffix so they stand apart from report pages.
        const QString title = document_->isDialogPage(*pages.at(i)) ? pages.at(i)->name() + tr(" (对话框)")
                                                                    : pages.at(i)->name();
        if (i < pageTabs_->count())
            pageTabs_->setTabText(i, title);
        else
            pageTabs_->addTab(title);
    }
    pageTabs_->setCurrentIndex(document_->currentPageIndex());
    // The horizontal ruler's 0 mark is read again from the canvas on every refresh, because the
    // current page may have changed.
    horizontalRuler_->setOrigin(canvas_->leftOffset());
    // The title is the bare file name, or a placeholder for an unnamed report, followed by " *"
    // while the report is modified.
    const QString file =
        document_->fileName().isEmpty() ? tr("未命名") : QFileInfo(document_->fileName()).fileName();
    setWindowTitle(file + (document_->isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::updateActions() {
    // Selection commands are enabled by any selection; Paste depends only on the clipboard.
    const bool selected = !document_->selection().isEmpty();
    action(QStringLiteral("Undo"))->setEnabled(document_->canUndo());
    action(QStringLiteral("Redo"))->setEnabled(document_->canRedo());
    for (const char* name : {"Cut", "Copy", "Delete", "Group", "Ungroup", "Bring to Front", "Send to Back"})
        action(QString::fromLatin1(name))->setEnabled(selected);
    action(QStringLiteral("Paste"))->setEnabled(document_->hasClipboard());
}

// Flips one Font.Style bit (1, 2 or 4, from Bold, Italic and Underline) of the first selected
// object and writes the result to the whole selection. With the first object at 3 and another at
// 0, Bold sets both to 2.
void ReportDesigner::toggleFontStyle(int bit) {
    if (document_->selection().isEmpty())
        return;
    const TemplateNode* first = document_->find(document_->selection().first());
    const int style = first ? first->integer(QStringLiteral("Font.Style")) : 0;
    document_->setSelectionProperty(QStringLiteral("Font.Style"), QString::number(style ^ bit));
}

void ReportDesigner::newReport() {
    // Replacing the template is one undoable step. The new report is then marked modified, so it
    // counts as unsaved.
    document_->replaceTemplate(ReportTemplate::createEmpty(), QString());
    document_->setModified(true);
}

void ReportDesigner::newPage() {
    document_->addPage();
}

void ReportDesigner::newDialog() {
    document_->addDialogPage();
}

void ReportDesigner::askNew() {
    // The answer is trimmed and must be one of three exact words; anything else is answered with a
    // warning.
    const auto choice = ui::inputText(caption(QStringLiteral("New...")), tr("新建什么？报表、页 或 对话框"),
                                      tr("报表"), this);
    if (!choice)
        return;
    const QString what = choice->trimmed();
    if (what == tr("报表"))
        newReport();
    else if (what == tr("页"))
        newPage();
    else if (what == tr("对话框"))
        newDialog();
    else
        ui::warning(tr("不能新建\"%1\"：请填 报表、页 或 对话框。").arg(what), {}, this);
}

bool ReportDesigner::openFile(const QString& path) {
    QString error;
    // A failed read leaves the document untouched and shows the reader's error with the path in
    // native form.
    const auto report = TemplateReader::readFile(path, &error);
    if (!report) {
        ui::error(tr("报表模板 %1 打不开：%2").arg(QDir::toNativeSeparators(path), error), {}, this);
        return false;
    }
    // Opening is one undoable step and makes path the document's file name.
    document_->replaceTemplate(*report, path);
    return true;
}

void ReportDesigner::askOpen() {
    const QString path =
        ui::openFileName(caption(QStringLiteral("Open...")), TemplateFilter, reportFolder(), this);
    if (!path.isEmpty())
        openFile(path);
}

bool ReportDesigner::saveFile(const QString& path) {
    QString target = path;
    // A name without a suffix gets .fr3, so orders becomes orders.fr3.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".fr3");
    // A typed name goes into the template folder, and never out of it.
    if (QFileInfo(target).isRelative()) {
        // TemplateFolder::inside gives nothing for a relative name that would land outside the
        // folder, and then the save is refused. An absolute path is used as chosen.
        const std::optional<QString> inside = TemplateFolder::inside(reportFolder(), target);
        if (!inside) {
            ui::error(
                tr("报表模板只能保存在 %1 之内：%2").arg(QDir::toNativeSeparators(reportFolder()), path), {},
                this);
            return false;
        }
        target = *inside;
    }
    // Missing folders on the way to the target are created before writing.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString error;
    if (!TemplateWriter::writeFile(document_->reportTemplate(), target, &error)) {
        ui::error(tr("报表模板没有保存到 %1：%2").arg(QDir::toNativeSeparators(target), error), {}, this);
        return false;
    }
    // The file name and modified flag change only after a successful write. updatePageTabs is
    // called here because these setters emit no signal, so the title would otherwise stay stale.
    document_->setFileName(target);
    document_->setModified(false);
    updatePageTabs();
    // The message is shown for five seconds.
    statusBar()->showMessage(tr("已保存 %1").arg(QDir::toNativeSeparators(target)), 5000);
    return true;
}

bool ReportDesigner::save() {
    // A report that has no file name yet goes through Save As.
    return document_->fileName().isEmpty() ? askSaveAs() : saveFile(document_->fileName());
}

bool ReportDesigner::askSaveAs() {
    const QString start = document_->fileName().isEmpty() ? reportFolder() : document_->fileName();
    // The folder is created so the dialog can open in it.
    QDir().mkpath(reportFolder());
    const QString path =
        ui::saveFileName(caption(QStringLiteral("Save as...")), TemplateFilter, start, nullptr, this);
    // Cancelling gives an empty path and therefore false.
    return !path.isEmpty() && saveFile(path);
}

void ReportDesigner::preview() {
    // The template is rendered with the host's datasets and functions. When the host sets
    // previewHandler_, it receives the result instead of the modal preview window.
    ReportRenderer renderer(document_->reportTemplate(), *dataSets_, functions_);
    const PreparedReport prepared = renderer.render();
    if (previewHandler_) {
        previewHandler_(prepared);
        return;
    }
    PreviewWindow window(prepared, this);
    window.exec();
}

std::optional<double> ReportDesigner::askNumber(const QString& caption, const QString& prompt,
                                                double current) {
    const auto answer = ui::inputText(caption, prompt, QString::number(current), this);
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const double value = answer->trimmed().toDouble(&ok);
    // Values from 0 to 5000 inclusive are accepted. Cancelling returns nullopt silently, while a
    // non-number or an out-of-range value first shows a warning.
    if (!ok || value < 0 || value > 5000) {
        ui::warning(tr("\"%1\" 不是 0 到 5000 之间的数。").arg(*answer), caption, this);
        return std::nullopt;
    }
    return value;
}

void ReportDesigner::askPageSettings() {
    const TemplateNode* page = document_->currentPage();
    // Dialog pages have no paper, and without a current page there is nothing to set.
    if (!page || document_->isDialogPage(*page)) {
        ui::warning(tr("对话框页没有纸张设置。"), {}, this);
        return;
    }
    const QString title = caption(QStringLiteral("Page settings..."));
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("PaperWidth"), tr("纸张宽度 (mm)")},
                                                   {QStringLiteral("PaperHeight"), tr("纸张高度 (mm)")},
                                                   {QStringLiteral("LeftMargin"), tr("左边距 (mm)")},
                                                   {QStringLiteral("TopMargin"), tr("上边距 (mm)")},
                                                   {QStringLiteral("RightMargin"), tr("右边距 (mm)")},
                                                   {QStringLiteral("BottomMargin"), tr("下边距 (mm)")}};
    QList<double> values;
    for (const auto& [key, prompt] : fields) {
        // This fallback is used when the page lacks the key: 210 for the width, 297 for the height
        // and 10 for each margin.
        const double fallback =
            key.startsWith(QLatin1String("Paper")) ? (key == QLatin1String("PaperWidth") ? 210 : 297) : 10;
        const auto value = askNumber(title, prompt, page->number(key, fallback));
        // Cancelling any of the six prompts abandons them all, and nothing is applied.
        if (!value)
            return;
        values.append(*value);
    }
    // values holds width, height, left, top, right and bottom in that order. At least 10 mm must
    // remain each way, so a width of 210 with margins of 100 and 105 leaves 5 and is refused.
    if (values[0] - values[2] - values[4] < 10 || values[1] - values[3] - values[5] < 10) {
        ui::warning(tr("边距太大：纸上不剩可打印的地方。"), title, this);
        return;
    }
    // All six values reach the document in a single call.
    document_->setPageSettings(values[0], values[1], values[2], values[3], values[4], values[5]);
}

void ReportDesigner::editSelected() {
    // The canvas gets the first chance to edit the selection in place. The text prompt is the
    // fallback, and only for a single drawn object.
    if (canvas_->editSelected())
        return;
    if (document_->selection().size() != 1)
        return;
    const QString name = document_->selection().first();
    const TemplateNode* node = document_->find(name);
    if (!node || !DesignerDocument::isDrawnObject(*node))
        return;
    if (const auto text = ui::inputText(caption(QStringLiteral("Edit")), tr("%1 的文字").arg(name),
                                        document_->text(name), this))
        document_->setText(name, *text);
}

void ReportDesigner::askFind() {
    // The prompt starts with the last search. Cancelling it or leaving it empty keeps lastFind_ as
    // it was.
    const auto what = ui::inputText(caption(QStringLiteral("Find")), tr("查找文字"), lastFind_, this);
    if (!what || what->isEmpty())
        return;
    lastFind_ = *what;
    findNext();
}

void ReportDesigner::findNext() {
    // With nothing searched yet, Find Next opens the prompt. askFind calls back here only with a
    // non-empty lastFind_, so the two never loop.
    if (lastFind_.isEmpty()) {
        askFind();
        return;
    }
    // The document selects the next match and shows its page itself.
    if (!document_->findNext(lastFind_))
        ui::information(tr("没有找到\"%1\"。").arg(lastFind_), caption(QStringLiteral("Find")), this);
}

void ReportDesigner::askReplace() {
    const auto what = ui::inputText(caption(QStringLiteral("Replace")), tr("查找文字"), lastFind_, this);
    if (!what || what->isEmpty())
        return;
    const auto with = ui::inputText(caption(QStringLiteral("Replace")), tr("替换为"), QString(), this);
    if (!with)
        return;
    // The search text is kept so that a later Find Next looks for the same text.
    lastFind_ = *what;
    const int count = document_->replaceAll(*what, *with);
    if (count == 0)
        ui::information(tr("没有找到\"%1\"。").arg(*what), caption(QStringLiteral("Replace")), this);
    else
        statusBar()->showMessage(tr("已替换 %1 处").arg(count), 5000);
}

void ReportDesigner::askData() {
    const auto answer =
        ui::inputText(caption(QStringLiteral("Data...")), tr("报表使用的数据集（以逗号分隔）"),
                      document_->usedDataSets().join(QLatin1Char(',')), this);
    if (!answer)
        return;
    QStringList names;
    // Splits on both ASCII and full-width commas, trims each name, drops blanks and keeps only the
    // first of any duplicates. For example, "a, b，a" gives a and b.
    for (const QString& name : answer->split(QRegularExpression(QStringLiteral("[,，]")), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty() && !names.contains(name.trimmed()))
            names.append(name.trimmed());
    document_->setUsedDataSets(names);
}

void ReportDesigner::askVariables() {
    const auto answer =
        ui::inputText(caption(QStringLiteral("Variables...")), tr("变量（名称=表达式）"), QString(), this);
    if (!answer)
        return;
    // Splits at the first '=', so the expression may contain more: "x=a=b" sets x to "a=b".
    // indexOf gives -1 when there is no '=' and 0 for a leading one, and both are refused. An
    // empty expression is accepted.
    const int equals = int(answer->indexOf(QLatin1Char('=')));
    const QString name = answer->left(equals).trimmed();
    if (equals <= 0 || name.isEmpty()) {
        ui::warning(tr("请按 名称=表达式 填写变量，例如 合计=0。"), caption(QStringLiteral("Variables...")),
                    this);
        return;
    }
    document_->setVariable(name, answer->mid(equals + 1).trimmed());
}

void ReportDesigner::askStyles() {
    const auto answer =
        ui::inputText(caption(QStringLiteral("Styles...")), tr("新样式的名称"), QString(), this);
    if (!answer || answer->trimmed().isEmpty())
        return;
    // Names are compared after trimming, so " S " clashes with an existing style S.
    if (document_->styles().contains(answer->trimmed())) {
        ui::warning(tr("样式\"%1\"已经有了。").arg(answer->trimmed()), caption(QStringLiteral("Styles...")),
                    this);
        return;
    }
    document_->addStyle(answer->trimmed());
}

void ReportDesigner::askOptions() {
    // askNumber allows 0, so sizes below 1 are dropped here as well.
    if (auto size =
            askNumber(caption(QStringLiteral("Options...")), tr("网格大小（像素）"), canvas_->gridSize());
        size && *size >= 1)
        canvas_->setGridSize(*size);
}

} // namespace report

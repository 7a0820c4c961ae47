/*
 * Serves one report request in the host's main window. serveStartRequest takes the request from
 * the first argument or polls the request table through ReportTableFallback. ServeRequest then
 * stores it, runs its SELECT texts into the named report datasets and prints, previews or opens
 * the designer according to 打印类型, or only lists the templates when 打印组合 is 0. Printing and
 * previewing load the template by name, set the firm name, prepare it and report its problems. A
 * finished print or preview closes the window, and hostClosed is emitted at most once however the
 * window closes.
 */
#include "reporthost/ReportHostWindow.h"
#include "reporthost/StartModifiers.h"

#include "Boxes.h"
#include "DatasetModel.h"
#include "DesignerDocument.h"
#include "FirmName.h"
#include "Launcher.h"
#include "MissingTemplate.h"
#include "ParseReportRequest.h"
#include "ReportDesigner.h"
#include "TemplateFolder.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"
#include "reporthost/CollectReportFiles.h"
#include "reporthost/ReportHostDataModule.h"
#include "reporthost/ReportHostErrors.h"
#include "reporthost/ReportTableFallback.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace reporthost {

namespace {

const QString NoReportCaption = QStringLiteral("无可用报表");
// The report variable that holds the firm name; the office's templates print it on top.
const QString FirmNameVariable = QStringLiteral("公司名称");

} // namespace

// Builds two tabs: the embedded designer and the print page with its buttons and tickable template
// list. Every button runs its action through RunGuarded, so an exception becomes a box instead of
// leaving the slot.
ReportHostWindow::ReportHostWindow(ReportHostDataModule& data, QWidget* parent)
    : QMainWindow(parent), data_(data) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zorvex报表设计器-0826"));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    designerSheet_ = new QWidget;
    designerSheet_->setObjectName(QStringLiteral("designerSheet"));
    auto* designerLayout = new QVBoxLayout(designerSheet_);
    designerLayout->setContentsMargins(0, 0, 0, 0);
    designer_ = new report::ReportDesigner(designerSheet_);
    // Qt::Widget keeps the designer a child inside its tab instead of a window of its own.
    designer_->setWindowFlags(Qt::Widget);
    designerLayout->addWidget(designer_);

    printSheet_ = new QWidget;
    printSheet_->setObjectName(QStringLiteral("TabSheet1"));
    previewHint_ = new QLabel(
        QStringLiteral("仅预览选中的报表，如需预览设计中的报表，请点设计界面的预览按钮"), printSheet_);
    previewHint_->setObjectName(QStringLiteral("Label1"));
    previewHint_->setWordWrap(true);
    previewButton_ = new QPushButton(QStringLiteral("预览"), printSheet_);
    printButton_ = new QPushButton(QStringLiteral("打印"), printSheet_);
    designButton_ = new QPushButton(QStringLiteral("设计"), printSheet_);
    reportList_ = new QListWidget(printSheet_);
    previewButton_->setObjectName(QStringLiteral("Button1"));
    printButton_->setObjectName(QStringLiteral("Button2"));
    designButton_->setObjectName(QStringLiteral("Button3"));
    reportList_->setObjectName(QStringLiteral("CheckListBox1"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton_);
    buttons->addWidget(printButton_);
    buttons->addWidget(designButton_);
    buttons->addStretch();
    auto* printLayout = new QVBoxLayout(printSheet_);
    printLayout->addWidget(previewHint_);
    printLayout->addLayout(buttons);
    printLayout->addWidget(reportList_);

    pages_->addTab(designerSheet_, QStringLiteral("报表设计"));
    pages_->addTab(printSheet_, QStringLiteral("打印"));
    // Set before the currentChanged connection below, so this switch does not prepare the
    // designer.
    pages_->setCurrentWidget(printSheet_);
    setCentralWidget(pages_);
    buildMenu();

    resize(900, 600);
    // Centres the window on the free area: for 900x600 on a 1920x1040 area, the centres (959,519)
    // and (449,299) give the top-left (510,220).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(previewButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { previewSelected(); }); });
    connect(printButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { printSelected(); }); });
    connect(designButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { designSelected(); }); });
    // Preparation happens only on a real change to the designer's tab; when the designer is
    // already current, nothing is prepared again.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (pages_->currentWidget() == designerSheet_)
            prepareDesigner();
    });

    // The report script may ask getfirstint(sql); the host answers 0 and runs nothing.
    report_.functions().add(QStringLiteral("getfirstint"), [](const QVariantList& arguments) {
        const QString sql = arguments.value(0).toString();
        Q_UNUSED(sql);
        return QVariant(0);
    });
}

ReportHostWindow::~ReportHostWindow() = default;

// The menus stay on a hidden bar until prepareDesigner binds the designer's menu into the bar and
// shows it.
void ReportHostWindow::buildMenu() {
    const QStringList titles{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("报表"),
                             QStringLiteral("视图"), QStringLiteral("帮助")};
    for (const QString& title : titles)
        designerMenus_ << menuBar()->addMenu(title);
    QAction* exit = designerMenus_.first()->addAction(QStringLiteral("退出"));
    // Closing this way goes through closeEvent and so emits hostClosed.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // Help has nothing to offer here.
    designerMenus_.last()->menuAction()->setVisible(false);
    menuBar()->setVisible(false);
}

QString ReportHostWindow::reportFolder() {
    return report::TemplateFolder::path();
}

int ReportHostWindow::tableReads() const {
    // The fallback exists only when the request came from the table.
    return fallback_ ? fallback_->reads() : 0;
}

void ReportHostWindow::serveStartRequest(const QStringList& arguments) {
    // An empty first argument counts as no argument.
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        ServeRequest(ParseReportRequest(arguments.first(), startModifiers()));
        return;
    }
    // Kept as a member because it answers later from its timer; ServeRequest then runs from
    // finished, after this method has returned.
    fallback_ = std::make_unique<ReportTableFallback>(data_.requestTable);
    connect(fallback_.get(), &ReportTableFallback::finished, this, [this] {
        // The error is shown first, and whatever fields were read are still served.
        if (!fallback_->error().isEmpty())
            ShowUnhandledError(fallback_->error());
        ServeRequest(fallback_->fields());
    });
    fallback_->start();
}

void ReportHostWindow::ServeRequest(const ReportRequestFields& request) {
    // Stored first because every step below, and later the buttons, read request_ instead of the
    // argument.
    request_ = request;
    const bool handled = RunGuarded([this] {
        if (request_.combination == 0) {
            FillReportList();
            show();
            return;
        }
        // Runs before the switch; a thrown error skips every output and goes to RunGuarded.
        OpenReportDatasets();
        switch (request_.printType) {
        case 0:
            PrintOrPreview(Output::Print);
            break;
        case 1:
            PrintOrPreview(Output::Preview);
            break;
        // The list is filled so that SelectedReportName can fall back to its only or ticked entry
        // when the request names no template.
        case 2:
            FillReportList();
            show();
            designSelected();
            break;
        default:
            show();
            break;
        }
    });
    // After a caught error the box has been shown; showing the window leaves the user a way to go
    // on or close the host.
    if (!handled)
        show();
    // Emitted in every case, also after a failure.
    emit requestServed();
}

// Every dataset is registered with the report, even without a SELECT, so templates see all nine
// names; those without one are only disabled. Failures leave by exception, so the result is always
// true.
bool ReportHostWindow::OpenReportDatasets() {
    const QList<ReportHostDataModule::ReportDataset> datasets = data_.reportDatasets();
    report::DataSetList& sets = report_.dataSets();
    for (const ReportHostDataModule::ReportDataset& named : datasets) {
        db::Dataset* dataset = named.dataset;
        sets.addModel(named.name, dataset->model());
        const QString select = request_.select(named.name);
        if (select.isEmpty()) {
            sets.setEnabled(named.name, false);
            continue;
        }
        // Checked only for datasets that will be read; an unconnected host fails on the first of
        // them, which aborts the whole request.
        RequireConnection(*dataset);
        // Closed first so that a dataset opened by an earlier request runs the new text.
        dataset->close();
        dataset->setSql(select);
        dataset->open();
        sets.setEnabled(named.name, true);
    }
    return true;
}

void ReportHostWindow::FillReportList() {
    QStringList names;
    // Only the names are used; being bare, two same-named templates in different sub-folders are
    // listed twice.
    CollectReportFiles(reportFolder(), names);
    reportList_->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, reportList_);
        // Every entry is tickable and starts unticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QString ReportHostWindow::SelectedReportName() const {
    QStringList entries;
    QList<bool> ticked;
    for (int i = 0; i < reportList_->count(); ++i) {
        entries << reportList_->item(i)->text();
        ticked << (reportList_->item(i)->checkState() == Qt::Checked);
    }
    // A template name in the request overrides any tick.
    return reporthost::SelectedReportName(request_.templateName, entries, ticked);
}

void ReportHostWindow::previewSelected() {
    PrintOrPreview(Output::Preview);
}

void ReportHostWindow::printSelected() {
    PrintOrPreview(Output::Print);
}

void ReportHostWindow::PrintOrPreview(Output output) {
    QString name = request_.templateName;
    // With a requested name the list is not consulted at all.
    if (name.isEmpty()) {
        if (reportList_->count() == 0) {
            // Shown before the box so the box has a visible parent.
            show();
            ui::warning(output == Output::Preview ? QStringLiteral("请先设计报表，目前没有可预览的报表文件")
                                                  : QStringLiteral("请先设计报表，目前没有可打印的报表文件"),
                        NoReportCaption, this);
            return;
        }
        name = SelectedReportName();
        if (name.isEmpty()) {
            show();
            ui::warning(QStringLiteral("请先选择报表，目前没有选中报表文件"), NoReportCaption, this);
            return;
        }
    }
    // On failure the list is refilled and the window stays open, so the host does not end.
    if (!LoadAndPrepare(name)) {
        // The window stays, so the user can pick another template.
        FillReportList();
        show();
        return;
    }
    if (output == Output::Preview)
        PreviewPrepared();
    else
        PrintPrepared();
    // Reached after PreviewPrepared or PrintPrepared returns, including after a print error box.
    finishServing();
}

bool ReportHostWindow::LoadAndPrepare(const QString& name) {
    // The list shows bare names, also of templates in sub-folders; those are found there.
    const std::optional<QString> found = report::TemplateFolder::find(reportFolder(), name);
    if (!found) {
        ui::warning(
            QStringLiteral("报表文件必须在 %1 之内：%2").arg(QDir::toNativeSeparators(reportFolder()), name),
            NoReportCaption, this);
        return false;
    }
    const QString path = *found;
    // A path that exists but is not a regular file gets the missing-template text too.
    if (!QFileInfo(path).isFile()) {
        ui::warning(
            missingtemplate::text(path, missingtemplate::Kind::Report, QStringLiteral("报表文件不存在")),
            NoReportCaption, this);
        return false;
    }
    QString error;
    if (!report_.load(path, &error)) {
        ui::warning(QStringLiteral("报表文件无法读取：%1\n%2").arg(path, error), NoReportCaption, this);
        return false;
    }
    // Set only after a successful load, so the designer is handed the last template that actually
    // loaded.
    templatePath_ = path;
    ui::WaitCursor wait;
    // The firm name is read through the main transaction before prepare, so the prepared pages
    // carry it.
    report_.setVariable(FirmNameVariable, firmname::read(data_.mainTransaction));
    report_.prepare();
    TellTemplateProblems();
    return true;
}

void ReportHostWindow::TellTemplateProblems() {
    const QStringList& problems = report_.prepared().problems;
    if (problems.isEmpty())
        return;
    // Example: 14 problems list the first 10 lines, then a tail with the total 14.
    constexpr int ProblemsListed = 10;
    // Opened by hand, the host has no request and so no data: the template's fields are empty.
    const QString intro = request_.combination == 0
                              ? QStringLiteral("报表“%1”没有调用程序提供的数据，以下内容留空：\n\n")
                              : QStringLiteral("报表“%1”中以下内容取不到数据，这些位置留空：\n\n");
    QString text = intro.arg(QFileInfo(templatePath_).fileName());
    text += problems.mid(0, ProblemsListed).join(QLatin1Char('\n'));
    if (problems.size() > ProblemsListed)
        text += QStringLiteral("\n……（共 %1 处）").arg(problems.size());
    // Parented only when visible, so a box during a hidden print or preview is not tied to an
    // unseen window.
    ui::warning(text, QStringLiteral("注意"), isVisible() ? this : nullptr);
}

void ReportHostWindow::PreviewPrepared() {
    report_.showPreview(isVisible() ? this : nullptr);
}

void ReportHostWindow::PrintPrepared() {
    // A workstation without a printer gets a PDF in the office's pdf folder; the user is told
    // where it is before the host ends, and the desktop's viewer is asked to open it.
    const QString name = request_.templateName.isEmpty() ? SelectedReportName() : request_.templateName;
    QString pdf;
    QString error;
    if (!report_.printOrKeepPdf(name, isVisible() ? this : nullptr, &pdf, &error)) {
        ui::error(QStringLiteral("打印失败：%1").arg(error));
        return;
    }
    // A PDF path counts only when the file really exists.
    if (!pdf.isEmpty() && QFileInfo(pdf).isFile()) {
        lastPdf_ = pdf;
        // A PDF asked for by the caller is only written. The user of a workstation without a
        // printer has been told where the file is, so a viewer that does not come adds no box
        // that would keep the host from ending.
        if (qEnvironmentVariableIsEmpty("OMRANE_PRINT_TO_PDF"))
            ui::openFile(pdf, ui::OpenFailure::LeftToCaller);
    }
}

bool ReportHostWindow::showsDesigner() const {
    return pages_->currentWidget() == designerSheet_;
}

QString ReportHostWindow::designedFile() const {
    return designer_->document()->fileName();
}

void ReportHostWindow::designSelected() {
    const QString name = SelectedReportName();
    // With no name chosen the designer opens with whatever template was loaded before.
    if (!name.isEmpty())
        LoadAndPrepare(name);
    // Switching tabs emits currentChanged, which calls prepareDesigner; if the designer is already
    // current, nothing is prepared.
    pages_->setCurrentWidget(designerSheet_);
}

void ReportHostWindow::prepareDesigner() {
    // The template chosen last is the one designed; Save writes back to its file.
    if (!templatePath_.isEmpty() && templatePath_ != designedPath_) {
        designedPath_ = templatePath_;
        designer_->setReportTemplate(report_.reportTemplate(), templatePath_);
    }
    // The rest is done once: datasets, functions, menu binding and maximising.
    if (designerShown_)
        return;
    designerShown_ = true;
    ui::WaitCursor wait;
    designer_->setDataSets(&report_.dataSets());
    designer_->setFunctions(&report_.functions());
    designer_->bindDesignerMenu(menuBar());
    // Also shows a window that was still hidden.
    ui::showMaximised(this);
    menuBar()->setVisible(true);
}

// close normally emits through closeEvent already; closed_ keeps the direct call from emitting
// hostClosed a second time.
void ReportHostWindow::finishServing() {
    close();
    emitClosed();
}

void ReportHostWindow::emitClosed() {
    if (closed_)
        return;
    closed_ = true;
    emit hostClosed();
}

void ReportHostWindow::closeEvent(QCloseEvent* event) {
    // The base decides first; a refused close leaves the host running and emits nothing.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emitClosed();
}

} // namespace reporthost

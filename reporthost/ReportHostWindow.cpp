#include "ReportHostWindow.h"

#include "Boxes.h"
#include "CollectReportFiles.h"
#include "DatasetModel.h"
#include "FirmName.h"
#include "Launcher.h"
#include "MissingTemplate.h"
#include "ParseReportRequest.h"
#include "ReportDesigner.h"
#include "ReportHostDataModule.h"
#include "ReportHostErrors.h"
#include "ReportTableFallback.h"
#include "TemplateFolder.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"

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

ReportHostWindow::ReportHostWindow(ReportHostDataModule& data, QWidget* parent)
    : QMainWindow(parent), data_(data) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zorvex报表设计器-0826"));

    PageControl1 = new QTabWidget(this);
    DesignerSheet = new QWidget;
    auto* designerLayout = new QVBoxLayout(DesignerSheet);
    designerLayout->setContentsMargins(0, 0, 0, 0);
    Designer = new report::ReportDesigner(DesignerSheet);
    Designer->setWindowFlags(Qt::Widget);
    designerLayout->addWidget(Designer);

    TabSheet1 = new QWidget;
    Label1 = new QLabel(QStringLiteral("仅预览选中的报表，如需预览设计中的报表，请点设计界面的预览按钮"),
                        TabSheet1);
    Label1->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("预览"), TabSheet1);
    Button2 = new QPushButton(QStringLiteral("打印"), TabSheet1);
    Button3 = new QPushButton(QStringLiteral("设计"), TabSheet1);
    CheckListBox1 = new QListWidget(TabSheet1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch();
    auto* printLayout = new QVBoxLayout(TabSheet1);
    printLayout->addWidget(Label1);
    printLayout->addLayout(buttons);
    printLayout->addWidget(CheckListBox1);

    PageControl1->addTab(DesignerSheet, QStringLiteral("报表设计"));
    PageControl1->addTab(TabSheet1, QStringLiteral("打印"));
    PageControl1->setCurrentWidget(TabSheet1);
    setCentralWidget(PageControl1);
    buildMenu();

    resize(900, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button3Click(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == DesignerSheet)
            DesignerSheetShow();
    });

    // The report script may ask getfirstint(sql); the host answers 0 and runs nothing.
    report_.functions().add(QStringLiteral("getfirstint"), [](const QVariantList& arguments) {
        const QString sql = arguments.value(0).toString();
        Q_UNUSED(sql);
        return QVariant(0);
    });
}

ReportHostWindow::~ReportHostWindow() = default;

void ReportHostWindow::buildMenu() {
    const QStringList titles{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("报表"),
                             QStringLiteral("视图"), QStringLiteral("帮助")};
    for (const QString& title : titles)
        designerMenus_ << menuBar()->addMenu(title);
    QAction* exit = designerMenus_.first()->addAction(QStringLiteral("退出"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // Help has nothing to offer here.
    designerMenus_.last()->menuAction()->setVisible(false);
    menuBar()->setVisible(false);
}

QString ReportHostWindow::reportFolder() {
    return report::TemplateFolder::path();
}

int ReportHostWindow::tableReads() const {
    return fallback_ ? fallback_->reads() : 0;
}

void ReportHostWindow::FormShow(const QStringList& arguments) {
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        ServeRequest(ParseReportRequest(arguments.first(), QGuiApplication::queryKeyboardModifiers()));
        return;
    }
    fallback_ = std::make_unique<ReportTableFallback>(data_.ADOtmp);
    connect(fallback_.get(), &ReportTableFallback::finished, this, [this] {
        if (!fallback_->error().isEmpty())
            ApplicationEvents1Exception(fallback_->error());
        ServeRequest(fallback_->fields());
    });
    fallback_->start();
}

void ReportHostWindow::ServeRequest(const ReportRequestFields& request) {
    request_ = request;
    const bool handled = RunGuarded([this] {
        if (request_.combination == 0) {
            FillReportList();
            show();
            return;
        }
        OpenReportDatasets();
        switch (request_.printType) {
        case 0:
            PrintOrPreview(Output::Print);
            break;
        case 1:
            PrintOrPreview(Output::Preview);
            break;
        case 2:
            FillReportList();
            show();
            Button3Click();
            break;
        default:
            show();
            break;
        }
    });
    if (!handled)
        show();
    emit requestServed();
}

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
        dataset->close();
        dataset->setSql(select);
        dataset->open();
        sets.setEnabled(named.name, true);
    }
    return true;
}

void ReportHostWindow::FillReportList() {
    QStringList names;
    CollectReportFiles(reportFolder(), names);
    CheckListBox1->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QString ReportHostWindow::SelectedReportName() const {
    QStringList entries;
    QList<bool> ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        entries << CheckListBox1->item(i)->text();
        ticked << (CheckListBox1->item(i)->checkState() == Qt::Checked);
    }
    return reporthost::SelectedReportName(request_.templateName, entries, ticked);
}

void ReportHostWindow::Button1Click() {
    PrintOrPreview(Output::Preview);
}

void ReportHostWindow::Button2Click() {
    PrintOrPreview(Output::Print);
}

void ReportHostWindow::PrintOrPreview(Output output) {
    QString name = request_.templateName;
    if (name.isEmpty()) {
        if (CheckListBox1->count() == 0) {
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
    templatePath_ = path;
    ui::WaitCursor wait;
    report_.setVariable(FirmNameVariable, firmname::read(data_.IBTransaction1));
    report_.prepare();
    return true;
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
    if (!pdf.isEmpty() && QFileInfo(pdf).isFile()) {
        lastPdf_ = pdf;
        // A PDF asked for by the caller is only written. The user of a workstation without a
        // printer has been told where the file is, so a viewer that does not come adds no box
        // that would keep the host from ending.
        if (qEnvironmentVariableIsEmpty("OMRANE_PRINT_TO_PDF"))
            ui::openFile(pdf, ui::OpenFailure::LeftToCaller);
    }
}

void ReportHostWindow::Button3Click() {
    const QString name = SelectedReportName();
    if (!name.isEmpty())
        LoadAndPrepare(name);
    PageControl1->setCurrentWidget(DesignerSheet);
}

void ReportHostWindow::DesignerSheetShow() {
    // The template chosen last is the one designed; Save writes back to its file.
    if (!templatePath_.isEmpty() && templatePath_ != designedPath_) {
        designedPath_ = templatePath_;
        Designer->setReportTemplate(report_.reportTemplate(), templatePath_);
    }
    if (designerShown_)
        return;
    designerShown_ = true;
    ui::WaitCursor wait;
    Designer->setDataSets(&report_.dataSets());
    Designer->setFunctions(&report_.functions());
    Designer->bindDesignerMenu(menuBar());
    ui::showMaximised(this);
    menuBar()->setVisible(true);
}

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
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emitClosed();
}

} // namespace reporthost

/*
 * A modal dialog that shows one report, rendered from an HTML template into an HTML view, with
 * buttons for language, page setup, preview, print and template editing. Each showing posts
 * message 1 to render in Chinese; a render with auto-print then posts message 2 to print.
 * RenderReport finds the template from the report kind and renders it through HtmlTemplates over
 * the data module, keeping the template it read for printing and editing. A missing template opens
 * new.htm in design mode and remembers the wanted path for saving. "pic:" links never navigate;
 * they open a picture outside the view.
 */
#include "ordermgr/report/ReportWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "HtmlView.h"
#include "Launcher.h"
#include "PictureCache.h"
#include "ReportPrinter.h"
#include "WaitCursor.h"
#include "WindowMessages.h"
#include "WindowPlacement.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/report/DataModuleTemplateSource.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/report/ReportKinds.h"

namespace ordermgr {

namespace {

const QString TemplateFolder = QStringLiteral("打印模板");

// Whether path lies inside folder (both as they are on disk, links followed).
bool isInside(const QString& path, const QString& folder) {
    // canonicalFilePath is empty for a file that does not exist, so a missing path or folder is
    // never inside. The '/' added keeps a sibling such as "打印模板2/a.jpg" from passing as inside
    // "打印模板".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty() &&
           canonicalPath.startsWith(canonicalFolder + '/');
}

// A "pic:" link names a picture of the cache or of the templates, nothing else.
bool isShowablePicture(const QString& path) {
    // Suffixes are compared in lower case, so "A.JPG" passes too.
    static const QStringList pictures{"jpg", "jpeg", "png", "bmp", "gif"};
    const QFileInfo file(path);
    if (!file.isFile() || !pictures.contains(file.suffix().toLower()))
        return false;
    return isInside(path, picturecache::folder()) || isInside(path, AppFolder::findFile(TemplateFolder));
}

} // namespace

ReportWindow::ReportWindow(OrderDataModule& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("报表"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(toolbar);
    const auto add = [&](const QString& name, const QString& caption, void (ReportWindow::*handler)()) {
        toolbar->addWidget(addButton(name, caption, handler));
    };
    add(QStringLiteral("ToolButton1"), QStringLiteral("中文"), &ReportWindow::renderChinese);
    add(QStringLiteral("ToolButton2"), QStringLiteral("英文"), &ReportWindow::renderEnglish);
    add(QStringLiteral("ToolButton9"), QStringLiteral("页面设置"), &ReportWindow::pageSetup);
    add(QStringLiteral("ToolButton4"), QStringLiteral("分页预览"), &ReportWindow::printPreview);
    add(QStringLiteral("ToolButton5"), QStringLiteral("打印"), &ReportWindow::printReport);
    add(QStringLiteral("ToolButton7"), QStringLiteral("编辑模板"), &ReportWindow::editTemplate);
    add(QStringLiteral("ToolButton8"), QStringLiteral("保存模板"), &ReportWindow::saveTemplate);

    pageView_ = new htmlview::HtmlView(this);
    pageView_->setObjectName(QStringLiteral("WebBrowser1"));
    // Returning false from the filter keeps the view on its page.
    pageView_->setLinkFilter([this](const QUrl& url) { return allowNavigation(url); });
    layout->addWidget(pageView_, 1);
    // The blank page until the report is rendered.
    pageView_->setHtml(QString());

    // Only actions 1 (render in Chinese) and 2 (print) do anything; every action answers 0.
    ui::setMessageHandler(this, ui::WM_REPORT_ACTION, [this](qintptr action, const QVariant&) {
        if (action == 1)
            RenderReport(QStringLiteral("中文"));
        else if (action == 2)
            printReport();
        return qintptr(0);
    });
}

ReportWindow::~ReportWindow() = default;

QToolButton* ReportWindow::addButton(const QString& name, const QString& caption,
                                     void (ReportWindow::*handler)()) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void ReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing: a window coming back from the task bar keeps its page.
    if (!renderPosted_) {
        renderPosted_ = true;
        ui::postMessage(this, ui::WM_REPORT_ACTION, 1);
    }
}

void ReportWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide, such as minimising, keeps the flag so the page is not rendered again; a
    // hide by the program clears it for the next showing.
    if (!event->spontaneous())
        renderPosted_ = false;
}

void ReportWindow::closeEvent(QCloseEvent* event) {
    // Design mode is left before closing, so the next showing starts in normal view.
    if (pageView_->designMode())
        pageView_->setDesignMode(false);
    QDialog::closeEvent(event);
}

void ReportWindow::RenderReport(const QString& language) {
    // An unknown kind leaves the view as it is.
    const std::optional<ordermgr::ReportKind> kind = reportKind(reportKind_);
    if (!kind)
        return;
    // A named template is looked up per language; for kind 2 in "英文" that is 打印模板/英文/订单.htm.
    QString path = templatePath_;
    if (!kind->templateName.isEmpty())
        path = AppFolder::findFile(TemplateFolder + '/' + language + '/' + kind->templateName);
    else if (!path.isEmpty() && !QDir::isAbsolutePath(path))
        // A custom template named from the program's folder is found there like the others.
        path = AppFolder::findFile(path);
    // newTemplate_ may stay empty here when no path was known; saveTemplate then starts from the
    // view's file or the last template.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (ui::question(QStringLiteral("打印模板不存在，是否创建？"), QString(), ui::Buttons::YesNo,
                         ui::Icon::Warning, this) != ui::Button::Yes)
            return;
        const QString start = AppFolder::findFile(TemplateFolder + QStringLiteral("/new.htm"));
        if (QFileInfo(start).isFile())
            pageView_->openFile(start);
        pageView_->setDesignMode(true);
        newTemplate_ = path;
        return;
    }

    ui::WaitCursor hourglass;
    // Holding Ctrl while the render starts fetches the pictures again from the database instead of
    // using cached copies.
    const bool refresh = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    DataModuleTemplateSource source(data_, refresh);
    HtmlTemplates templates(source);
    QString page;
    try {
        const QVariantMap params = reportKindParams(reportId_);
        page = kind->bom ? templates.RenderBomTemplate(path, reportId_, kind->masterSql, kind->processSql,
                                                       kind->partSql, params)
                         : templates.RenderTemplate(path, kind->masterSql, kind->detailSql, kind->firstSubSql,
                                                    kind->secondSubSql, params);
    } catch (const TemplateError& e) {
        // The template the render read is kept even when it failed, so 编辑模板 can open it.
        lastTemplate_ = templates.lastTemplate();
        ui::error(e.message(), QString(), this);
        return;
    } catch (const db::Error& e) {
        // On a database failure the page shown before stays as it was.
        ui::error(errortext::databaseFailure(e), QString(), this);
        return;
    }
    lastTemplate_ = templates.lastTemplate();
    // A successful render drops any pending new template and leaves design mode before the page is
    // set.
    newTemplate_.clear();
    if (pageView_->designMode())
        pageView_->setDesignMode(false);
    pageView_->setHtml(page);
    // Printing is posted rather than called, so it runs from the message loop after this render
    // has returned.
    if (autoPrint_)
        ui::postMessage(this, ui::WM_REPORT_ACTION, 2);
}

void ReportWindow::renderChinese() {
    RenderReport(QStringLiteral("中文"));
}

void ReportWindow::renderEnglish() {
    RenderReport(QStringLiteral("英文"));
}

void ReportWindow::pageSetup() {
    pageView_->pageSetup();
}

void ReportWindow::printPreview() {
    pageView_->printPreview();
}

void ReportWindow::printReport() {
    QString printedTo;
    QString error;
    bool noPrinter = false;
    // With no printer the view still reports success, and printedTo names where the output went,
    // which the user is told.
    if (pageView_->print(&printedTo, &error, lastTemplate_, &noPrinter)) {
        lastPrintedTo_ = printedTo;
        if (noPrinter)
            ui::information(report::ReportPrinter::noPrinterText(printedTo), QStringLiteral("提示"), this);
        return;
    }
    // A failure that leaves error empty shows nothing; any other shows a fixed text instead of
    // error itself.
    if (!error.isEmpty())
        ui::error(QStringLiteral("打印功能当前不可用，请联系管理员。"), QString(), this);
}

void ReportWindow::editTemplate() {
    // Only a template read by a render can be edited; before the first render there is none.
    if (lastTemplate_.isEmpty() || !QFileInfo(lastTemplate_).isFile()) {
        ui::error(QStringLiteral("模板文件不存在。"), QString(), this);
        return;
    }
    QString error;
    if (!pageView_->openFile(lastTemplate_, &error)) {
        ui::error(error, QString(), this);
        return;
    }
    pageView_->setDesignMode(true);
}

void ReportWindow::saveTemplate() {
    // The save dialog starts at the pending new template, else the file open in the view, else the
    // last rendered template.
    QString start = !newTemplate_.isEmpty() ? newTemplate_ : pageView_->filePath();
    if (start.isEmpty())
        start = lastTemplate_;
    const QString path = ui::saveFileName(QStringLiteral("保存模板"), QStringLiteral("网页|*.htm;*.html"),
                                          start, nullptr, this);
    if (path.isEmpty())
        return;
    QString error;
    if (!pageView_->saveAs(path, &error)) {
        ui::error(error, QString(), this);
        return;
    }
    newTemplate_.clear();
}

bool ReportWindow::allowNavigation(const QUrl& url) {
    // Percent-encoding is undone so a path with Chinese characters or spaces matches the file on
    // disk.
    const QString address = QUrl::fromPercentEncoding(url.toEncoded());
    if (!address.startsWith(QStringLiteral("pic:"), Qt::CaseInsensitive))
        return true;
    // For example "pic:打印模板\a.jpg" becomes "打印模板/a.jpg", which is then looked up in AppFolder.
    QString path = address.mid(4);
    path.replace('\\', '/');
    if (!QDir::isAbsolutePath(path))
        path = AppFolder::findFile(path);
    if (isShowablePicture(path))
        ui::openFile(path);
    // Even a picture that is shown opens outside the view; the view never follows a "pic:" link.
    return false;
}

void ShowReport(OrderDataModule& data, int kind, const QString& reportId, bool autoPrint,
                const QString& templatePath, QWidget* parent) {
    // Every setter runs before exec, so the render that showEvent posts sees the kind, id and
    // template path; the window is destroyed when the dialog returns.
    ReportWindow window(data, parent);
    window.SetReportKind(kind);
    window.SetReportId(reportId);
    window.SetAutoPrint(autoPrint);
    window.SetTemplatePath(templatePath);
    ui::maximise(&window);
    window.exec();
}

} // namespace ordermgr

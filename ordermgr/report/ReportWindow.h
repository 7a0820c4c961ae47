// 报表 (the report window).
#pragma once

#include <QDialog>
#include <QString>

class QToolButton;
class QUrl;

namespace htmlview {
class HtmlView;
}

namespace ordermgr {

class OrderDataModule;

// The report window "报表": a template of the report kind filled from the database and shown in
// the HTML view, from which it is previewed, set up, printed, or edited as a template. Callers set
// the kind, the id (and the auto-print flag, or the template path of kind 100) and show it
// maximised and modally (ShowReport); showing it renders the report in Chinese.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(OrderDataModule& data, QWidget* parent = nullptr);
    ~ReportWindow() override;

    void SetReportKind(int kind) { reportKind_ = kind; }
    void SetReportId(const QString& id) { reportId_ = id; }
    void SetAutoPrint(bool autoPrint) { autoPrint_ = autoPrint; }
    void SetTemplatePath(const QString& path) { templatePath_ = path; }
    int ReportKind() const { return reportKind_; }

    // Renders the current kind with the templates of the language folder (中文, 英文).
    void RenderReport(const QString& language);
    // Where the last print went (a printer's name or a PDF file), empty before.
    QString lastPrintedTo() const { return lastPrintedTo_; }
    // The template file the last render read.
    QString lastTemplate() const { return lastTemplate_; }

    void renderChinese(); // 中文
    void renderEnglish(); // 英文
    void pageSetup();     // 页面设置
    void printPreview();  // 分页预览
    void printReport();   // 打印
    void editTemplate();  // 编辑模板
    void saveTemplate();  // 保存模板
    // A link the user follows: "pic:" opens the picture file after it (inside temp or 打印模板,
    // a picture by its extension) with the desktop and is not followed. True lets the view go on.
    bool allowNavigation(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& caption, void (ReportWindow::*handler)());

    OrderDataModule& data_;
    htmlview::HtmlView* pageView_;
    int reportKind_ = 0;
    QString reportId_;
    bool autoPrint_ = false;
    QString templatePath_;
    QString lastTemplate_;
    // The template a missing-template question chose to create, for "保存模板".
    QString newTemplate_;
    QString lastPrintedTo_;
    bool renderPosted_ = false;
};

// Opens the report window for a kind and id, maximised and modal; the print and report commands
// of the program's pages call this.
void ShowReport(OrderDataModule& data, int kind, const QString& reportId, bool autoPrint = false,
                const QString& templatePath = {}, QWidget* parent = nullptr);

} // namespace ordermgr

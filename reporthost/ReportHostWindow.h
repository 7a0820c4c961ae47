// Zorvex报表设计器-0826 (the report host's main window).
#pragma once

#include "Report.h"
#include "ReportRequestFields.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
namespace report {
class ReportDesigner;
}

namespace reporthost {

class ReportHostDataModule;
class ReportTableFallback;

// The report host's main window: takes the request, runs its SELECT texts into the report
// datasets and prints, previews or designs the template; without a request it lists the
// templates of fr3_files for the user to choose.
class ReportHostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportHostWindow(ReportHostDataModule& data, QWidget* parent = nullptr);
    ~ReportHostWindow() override;

    // Takes the request from the first argument or, when there is none or it is empty, from
    // reportinfoh, and serves it. Emits requestServed() when done (later, on the table path).
    void serveStartRequest(const QStringList& arguments);
    // Runs the SELECT texts and acts by 打印类型; 打印组合 0 shows the template list.
    void ServeRequest(const ReportRequestFields& request);

    void FillReportList();
    QString SelectedReportName() const;
    void previewSelected(); // 预览
    void printSelected();   // 打印
    void designSelected();  // 设计

    const ReportRequestFields& request() const { return request_; }
    report::Report& report() { return report_; }
    // Reads of reportinfoh made for this start (0 when the request came as an argument).
    int tableReads() const;
    // The PDF written in place of printing when no printer exists, else empty.
    const QString& lastPdf() const { return lastPdf_; }

    // The folder of the templates: fr3_files in AppFolder.
    static QString reportFolder();

    // Whether the designer's page is the one shown.
    bool showsDesigner() const;
    // The file of the template in the designer.
    QString designedFile() const;

signals:
    void requestServed();
    // The host is done (print or preview finished, or the window was closed).
    void hostClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Output { Preview, Print };

    void buildMenu();
    void prepareDesigner();
    bool OpenReportDatasets();
    void PrintOrPreview(Output output);
    // Loads the template of fr3_files and prepares it; false after telling the user why not.
    bool LoadAndPrepare(const QString& name);
    void PreviewPrepared();
    // Faults of the template met while preparing (a dataset the request did not give, a field it
    // lacks): told in one box; the report leaves their places empty.
    void TellTemplateProblems();
    void PrintPrepared();
    void finishServing();
    void emitClosed();

    ReportHostDataModule& data_;
    report::Report report_;
    ReportRequestFields request_;
    std::unique_ptr<ReportTableFallback> fallback_;
    QList<QMenu*> designerMenus_;
    bool designerShown_ = false;
    QString lastPdf_;
    QString templatePath_;
    QString designedPath_;
    bool closed_ = false;

    QTabWidget* pages_;
    QWidget* designerSheet_;
    report::ReportDesigner* designer_;
    QWidget* printSheet_;
    QLabel* previewHint_;
    QPushButton* previewButton_;
    QPushButton* printButton_;
    QPushButton* designButton_;
    QListWidget* reportList_;
};

} // namespace reporthost

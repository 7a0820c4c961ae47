#pragma once

#include "PreparedReport.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report {

class PageView;

// The preview of a prepared report: pages at a zoom, page navigation, find, the outline (or a
// page list when the report has none), page setup, print, open and save of prepared reports,
// export and close. The buttons' work is also offered as plain calls.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Renders the report again for a new page layout (from the page setup dialog); empty when
    // it could not.
    using Reprepare = std::function<std::optional<PreparedReport>(const QPageLayout& layout)>;

    explicit PreviewWindow(const PreparedReport& report, QWidget* parent = nullptr);

    void setReprepare(Reprepare reprepare) { reprepare_ = std::move(reprepare); }
    const PreparedReport& report() const { return report_; }
    void setReport(const PreparedReport& report);

    int currentPage() const { return currentPage_; } // 0-based
    void goToPage(int page);
    void setZoom(double zoom);
    double zoom() const;
    void fitWidth();
    void fitPage();
    // Marks and shows the next text holding what (from the last found place on); false when
    // there is none further.
    bool findNext(const QString& what);

    bool openPrepared(const QString& path, QString* error = nullptr);
    bool savePrepared(const QString& path, QString* error = nullptr) const;
    bool exportTo(const QString& path, QString* error = nullptr) const;
    bool applyPageLayout(const QPageLayout& layout);

    QTreeWidget* outlineTree() const { return outline_; }

private:
    void buildOutline();
    void updatePageControls();
    void printReport();
    void askOpen();
    void askSave();
    void askExport();
    void askPageSetup();
    void scrolled();

    PreparedReport report_;
    Reprepare reprepare_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLineEdit* findText_ = nullptr;
    int currentPage_ = 0;
    int findPage_ = 0;
    int findItem_ = -1;
    QString lastFind_;
};

} // namespace report

/*
 * Preview dialog: a toolbar for print, open, save, export, page setup, zoom, page navigation, find
 * and the outline, over a splitter with the outline tree beside a scroll area holding a PageView.
 * The dialog owns its copy report_, and the view points at that copy, so every new report passes
 * through setReport. currentPage_ is moved by navigation, which sets the scroll bar, and follows
 * the user's scrolling through scrolled, which asks the view which page is at the top. findPage_,
 * findItem_ and lastFind_ persist between finds so that repeating a search continues after the
 * last hit.
 */
#include "PreviewWindow.h"

#include "Boxes.h"
#include "PageView.h"
#include "Report.h"
#include "ReportPrinter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
// Label and pattern pairs separated by "|"; the order of the patterns matches the suffixes list in
// askExport.
const char* const ExportFilter =
    "PDF 文件|*.pdf|网页|*.html|Excel 工作簿|*.xlsx|RTF 文档|*.rtf|文本文件|*.txt";
const char* const PreparedFilter = "预览文件|*.omrp";
} // namespace

PreviewWindow::PreviewWindow(const PreparedReport& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("预览")
                                          : QStringLiteral("预览 - %1").arg(report.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("打印"), this, &PreviewWindow::printReport);
    toolbar->addAction(QStringLiteral("打开"), this, &PreviewWindow::askOpen);
    toolbar->addAction(QStringLiteral("保存"), this, &PreviewWindow::askSave);
    toolbar->addAction(QStringLiteral("导出"), this, &PreviewWindow::askExport);
    toolbar->addAction(QStringLiteral("页面设置"), this, &PreviewWindow::askPageSetup);
    toolbar->addSeparator();
    zoomBox_ = new QComboBox(toolbar);
    zoomBox_->setEditable(false);
    for (int percent : {25, 50, 75, 100, 150, 200, 300})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // The negative values mark the two fit entries; the activated handler turns them into a
    // computed zoom, so setZoom never receives them.
    zoomBox_->addItem(QStringLiteral("适合宽度"), -1.0);
    zoomBox_->addItem(QStringLiteral("整页"), -2.0);
    // Index 3 is the 100% entry, matching PageView's initial zoom of 1.
    zoomBox_->setCurrentIndex(3);
    toolbar->addWidget(zoomBox_);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const double value = zoomBox_->itemData(index).toDouble();
        if (value == -1.0)
            fitWidth();
        else if (value == -2.0)
            fitPage();
        else
            setZoom(value);
    });
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("第一页"), this, [this] { goToPage(0); });
    toolbar->addAction(QStringLiteral("上一页"), this, [this] { goToPage(currentPage_ - 1); });
    pageBox_ = new QSpinBox(toolbar);
    toolbar->addWidget(pageBox_);
    pageCount_ = new QLabel(toolbar);
    toolbar->addWidget(pageCount_);
    // The spin box counts from 1 and goToPage from 0; goToPage clamps any out-of-range number.
    connect(pageBox_, &QSpinBox::editingFinished, this, [this] { goToPage(pageBox_->value() - 1); });
    toolbar->addAction(QStringLiteral("下一页"), this, [this] { goToPage(currentPage_ + 1); });
    toolbar->addAction(QStringLiteral("最后一页"), this, [this] { goToPage(report_.pageCount() - 1); });
    toolbar->addSeparator();
    findText_ = new QLineEdit(toolbar);
    findText_->setPlaceholderText(QStringLiteral("查找内容"));
    findText_->setMaximumWidth(160);
    toolbar->addWidget(findText_);
    // An empty search does nothing; a search with no hit says so in a message.
    auto find = [this] {
        if (!findNext(findText_->text()) && !findText_->text().isEmpty())
            ui::information(QStringLiteral("没有找到“%1”").arg(findText_->text()), QStringLiteral("查找"),
                            this);
    };
    toolbar->addAction(QStringLiteral("查找"), this, find);
    connect(findText_, &QLineEdit::returnPressed, this, find);
    QAction* outlineAction = toolbar->addAction(QStringLiteral("大纲"));
    outlineAction->setCheckable(true);
    outlineAction->setChecked(true);
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    outline_ = new QTreeWidget(this);
    outline_->setHeaderHidden(true);
    outline_->setMaximumWidth(260);
    connect(outlineAction, &QAction::toggled, outline_, &QWidget::setVisible);
    // Each tree item holds its page under UserRole and its top in page units under UserRole + 1;
    // the scroll bar is set after goToPage so that the entry's own position replaces the page-top
    // position goToPage chose.
    connect(outline_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int page = item->data(0, Qt::UserRole).toInt();
        const double top = item->data(0, Qt::UserRole + 1).toDouble();
        goToPage(page);
        scroll_->verticalScrollBar()->setValue(view_->pagePosition(page, top).y());
    });
    // A single click does the same as activation, so one click jumps to the entry.
    connect(outline_, &QTreeWidget::itemClicked, outline_, &QTreeWidget::itemActivated);

    // Created without a parent: setWidget gives ownership to the scroll area.
    view_ = new PageView;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Every scroll, by hand or by code, passes through scrolled to keep the page number in step.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(outline_);
    splitter->addWidget(scroll_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter);

    // Passing report_ itself lets setReport skip the copy and only set up the view, outline and
    // controls.
    setReport(report_);
}

void PreviewWindow::setReport(const PreparedReport& report) {
    // Copied into the member so that the view's pointer stays valid after the caller's report is
    // gone; the address check skips copying report_ onto itself.
    if (&report != &report_)
        report_ = report;
    view_->setReport(&report_);
    // A new report starts at its first page and restarts any search.
    currentPage_ = 0;
    findPage_ = 0;
    findItem_ = -1;
    buildOutline();
    updatePageControls();
}

void PreviewWindow::buildOutline() {
    outline_->clear();
    // With no outline the tree lists one entry per page, each pointing at its top.
    if (report_.outline.isEmpty()) {
        for (int i = 0; i < report_.pageCount(); ++i) {
            auto* item = new QTreeWidgetItem(outline_, {QStringLiteral("第 %1 页").arg(i + 1)});
            item->setData(0, Qt::UserRole, i);
            item->setData(0, Qt::UserRole + 1, 0.0);
        }
        return;
    }
    QList<QTreeWidgetItem*> parents;
    for (const auto& entry : report_.outline) {
        // The level is held to at most one deeper than the current chain, and the chain is cut
        // back to it; levels 0, 1, 1, 0 give A, A > B, A > C, D, and a jump from 0 to 3 nests only
        // one deeper.
        const int level = std::clamp(entry.level, 0, int(parents.size()));
        parents = parents.mid(0, level);
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(outline_, {entry.text})
                                       : new QTreeWidgetItem(parents.last(), {entry.text});
        item->setData(0, Qt::UserRole, entry.page);
        item->setData(0, Qt::UserRole + 1, entry.top);
        parents.append(item);
    }
}

void PreviewWindow::updatePageControls() {
    const int pages = report_.pageCount();
    pageBox_->blockSignals(true);
    // With no pages the box shows 0 of 0; otherwise it runs from 1 to the page count.
    pageBox_->setRange(pages ? 1 : 0, std::max(pages, 0));
    pageBox_->setValue(pages ? currentPage_ + 1 : 0);
    pageBox_->blockSignals(false);
    pageCount_->setText(QStringLiteral(" / %1 ").arg(pages));
}

void PreviewWindow::goToPage(int page) {
    if (report_.pages.isEmpty())
        return;
    currentPage_ = std::clamp(page, 0, report_.pageCount() - 1);
    // Six pixels of desk are kept above the page; scrolled adds the same 6 back, so pageAt lands
    // on this same page and does not move currentPage_.
    scroll_->verticalScrollBar()->setValue(view_->pagePosition(currentPage_).y() - 6);
    updatePageControls();
}

void PreviewWindow::scrolled() {
    const int page = view_->pageAt(scroll_->verticalScrollBar()->value() + 6);
    if (page != currentPage_) {
        currentPage_ = page;
        updatePageControls();
    }
}

void PreviewWindow::setZoom(double zoom) {
    // Taken before the zoom because relayout moves every page; goToPage then scrolls back to that
    // page's top.
    const int page = currentPage_;
    view_->setZoom(zoom);
    goToPage(page);
}

double PreviewWindow::zoom() const {
    return view_->zoom();
}

void PreviewWindow::fitWidth() {
    if (report_.pages.isEmpty())
        return;
    // Page width in pixels at zoom 1; 30 pixels are left for the two Gaps and some room; a
    // viewport of 830 and a page of 793.7 units at 96 dpi give 800 / 793.7, about 1.008.
    const double pageWidth =
        report_.pages.at(currentPage_).size.width() * logicalDpiX() / PreparedReport::UnitsPerInch;
    setZoom((scroll_->viewport()->width() - 30) / pageWidth);
}

void PreviewWindow::fitPage() {
    if (report_.pages.isEmpty())
        return;
    const QSizeF size = report_.pages.at(currentPage_).size * (logicalDpiX() / PreparedReport::UnitsPerInch);
    // The smaller of the two ratios, so the whole current page fits both across and down.
    setZoom(std::min((scroll_->viewport()->width() - 30) / size.width(),
                     (scroll_->viewport()->height() - 30) / size.height()));
}

bool PreviewWindow::findNext(const QString& what) {
    if (what.isEmpty())
        return false;
    // A different text starts from the current page; the same text again continues after the last
    // hit.
    if (what != lastFind_) {
        lastFind_ = what;
        findPage_ = currentPage_;
        findItem_ = -1;
    }
    for (int page = findPage_; page < report_.pageCount(); ++page) {
        const auto& items = report_.pages.at(page).items;
        // On the page of the last hit the search resumes after it; later pages start at their
        // first item. Matching is a case-insensitive substring test on text items only.
        for (int i = page == findPage_ ? findItem_ + 1 : 0; i < items.size(); ++i) {
            if (items.at(i).kind == PreparedItem::Kind::Text &&
                items.at(i).text.contains(what, Qt::CaseInsensitive)) {
                findPage_ = page;
                findItem_ = i;
                view_->setHighlight(page, items.at(i).rect);
                currentPage_ = page;
                // Scrolls so the centre of the found item is visible with 50 pixels across and 80
                // down around it.
                scroll_->ensureVisible(view_->pagePosition(page, items.at(i).rect.center().y()).x(),
                                       view_->pagePosition(page, items.at(i).rect.center().y()).y(), 50, 80);
                updatePageControls();
                return true;
            }
        }
    }
    // Start over from the first page at the next search.
    findPage_ = 0;
    findItem_ = -1;
    return false;
}

bool PreviewWindow::openPrepared(const QString& path, QString* error) {
    // Loaded into a local report first, so a failed open leaves the shown report unchanged.
    PreparedReport opened;
    if (!PreparedReport::load(path, &opened, error))
        return false;
    setReport(opened);
    return true;
}

bool PreviewWindow::savePrepared(const QString& path, QString* error) const {
    return report_.save(path, error);
}

bool PreviewWindow::exportTo(const QString& path, QString* error) const {
    return Report::exportReport(report_, Report::formatForFile(path), path, error);
}

bool PreviewWindow::applyPageLayout(const QPageLayout& layout) {
    // reprepare_ is the callback that lays the report out again for a page layout; without it page
    // setup cannot take effect.
    if (!reprepare_)
        return false;
    auto prepared = reprepare_(layout);
    // An empty result from the callback means the new layout could not be prepared, and the
    // current report stays.
    if (!prepared)
        return false;
    setReport(*prepared);
    return true;
}

void PreviewWindow::printReport() {
    QString error;
    // A failure with no error text shows no message.
    if (!ReportPrinter::printWithDialog(report_, this, &error) && !error.isEmpty())
        ui::error(QStringLiteral("打印失败：%1").arg(error), QStringLiteral("打印"), this);
}

void PreviewWindow::askOpen() {
    const QString path =
        ui::openFileName(QStringLiteral("打开预览文件"), QString::fromUtf8(PreparedFilter), {}, this);
    QString error;
    if (!path.isEmpty() && !openPrepared(path, &error))
        ui::error(QStringLiteral("无法打开：%1").arg(error), QStringLiteral("打开"), this);
}

void PreviewWindow::askSave() {
    QString path = ui::saveFileName(QStringLiteral("保存预览文件"), QString::fromUtf8(PreparedFilter), {},
                                    nullptr, this);
    if (path.isEmpty())
        return;
    // The extension is added when missing, whatever case the user typed it in.
    if (!path.endsWith(QLatin1String(".omrp"), Qt::CaseInsensitive))
        path += QStringLiteral(".omrp");
    QString error;
    if (!savePrepared(path, &error))
        ui::error(QStringLiteral("无法保存：%1").arg(error), QStringLiteral("保存"), this);
}

void PreviewWindow::askExport() {
    // Filter numbers count from 1, so 1 is the first filter in ExportFilter and maps to
    // suffixes[0].
    int filterIndex = 1;
    QString path =
        ui::saveFileName(QStringLiteral("导出"), QString::fromUtf8(ExportFilter), {}, &filterIndex, this);
    if (path.isEmpty())
        return;
    static const QStringList suffixes = {QStringLiteral(".pdf"), QStringLiteral(".html"),
                                         QStringLiteral(".xlsx"), QStringLiteral(".rtf"),
                                         QStringLiteral(".txt")};
    // An index outside the list falls back to the first suffix.
    const QString suffix = suffixes.value(filterIndex - 1, suffixes.first());
    // The suffix is added only when the path resolves to the PDF format yet does not end in
    // ".pdf".
    if (Report::formatForFile(path) == Report::Format::Pdf &&
        !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += suffix;
    QString error;
    if (!exportTo(path, &error))
        ui::error(QStringLiteral("导出失败：%1").arg(error), QStringLiteral("导出"), this);
}

void PreviewWindow::askPageSetup() {
    if (!reprepare_) {
        ui::information(QStringLiteral("这份报表不能重新排版。"), QStringLiteral("页面设置"), this);
        return;
    }
    QPrinter printer;
    if (!report_.pages.isEmpty()) {
        // The first page's size in millimetres; a page wider than tall is given to QPageSize
        // upright, by transposing, and the orientation carries the turn.
        const QSizeF size = report_.pages.at(0).size * (25.4 / PreparedReport::UnitsPerInch);
        const bool landscape = size.width() > size.height();
        // FuzzyMatch lets a size close to a standard paper be taken as that paper in the dialog;
        // the margins start at 10 mm on each side.
        printer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size,
                                                    QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    QPageSetupDialog dialog(&printer, this);
    // Only an accepted dialog lays the report out again, and a failed relayout is reported while
    // the current pages stay.
    if (dialog.exec() == QDialog::Accepted && !applyPageLayout(printer.pageLayout()))
        ui::error(QStringLiteral("无法按新的页面设置排版。"), QStringLiteral("页面设置"), this);
}

} // namespace report

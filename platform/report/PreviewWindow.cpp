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
const char* const ExportFilter =
    "PDF 文件|*.pdf|网页|*.html|Excel 工作簿|*.xlsx|RTF 文档|*.rtf|文本文件|*.txt";
const char* const PreparedFilter = "预览文件|*.omrp";
} // namespace

PreviewWindow::PreviewWindow(const PreparedReport& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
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
    m_zoomBox = new QComboBox(toolbar);
    m_zoomBox->setEditable(false);
    for (int percent : {25, 50, 75, 100, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_zoomBox->addItem(QStringLiteral("适合宽度"), -1.0);
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    m_zoomBox->setCurrentIndex(3);
    toolbar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double value = m_zoomBox->itemData(index).toDouble();
        if (value == -1.0)
            fitWidth();
        else if (value == -2.0)
            fitPage();
        else
            setZoom(value);
    });
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("第一页"), this, [this] { goToPage(0); });
    toolbar->addAction(QStringLiteral("上一页"), this, [this] { goToPage(m_currentPage - 1); });
    m_pageBox = new QSpinBox(toolbar);
    toolbar->addWidget(m_pageBox);
    m_pageCount = new QLabel(toolbar);
    toolbar->addWidget(m_pageCount);
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { goToPage(m_pageBox->value() - 1); });
    toolbar->addAction(QStringLiteral("下一页"), this, [this] { goToPage(m_currentPage + 1); });
    toolbar->addAction(QStringLiteral("最后一页"), this, [this] { goToPage(m_report.pageCount() - 1); });
    toolbar->addSeparator();
    m_findText = new QLineEdit(toolbar);
    m_findText->setPlaceholderText(QStringLiteral("查找内容"));
    m_findText->setMaximumWidth(160);
    toolbar->addWidget(m_findText);
    auto find = [this] {
        if (!findNext(m_findText->text()) && !m_findText->text().isEmpty())
            ui::information(QStringLiteral("没有找到“%1”").arg(m_findText->text()), QStringLiteral("查找"),
                            this);
    };
    toolbar->addAction(QStringLiteral("查找"), this, find);
    connect(m_findText, &QLineEdit::returnPressed, this, find);
    QAction* outlineAction = toolbar->addAction(QStringLiteral("大纲"));
    outlineAction->setCheckable(true);
    outlineAction->setChecked(true);
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    m_outline = new QTreeWidget(this);
    m_outline->setHeaderHidden(true);
    m_outline->setMaximumWidth(260);
    connect(outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);
    connect(m_outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int page = item->data(0, Qt::UserRole).toInt();
        const double top = item->data(0, Qt::UserRole + 1).toDouble();
        goToPage(page);
        m_scroll->verticalScrollBar()->setValue(m_view->pagePosition(page, top).y());
    });
    connect(m_outline, &QTreeWidget::itemClicked, m_outline, &QTreeWidget::itemActivated);

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::scrolled);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter);

    setReport(m_report);
}

void PreviewWindow::setReport(const PreparedReport& report) {
    if (&report != &m_report)
        m_report = report;
    m_view->setReport(&m_report);
    m_currentPage = 0;
    m_findPage = 0;
    m_findItem = -1;
    buildOutline();
    updatePageControls();
}

void PreviewWindow::buildOutline() {
    m_outline->clear();
    if (m_report.outline.isEmpty()) {
        for (int i = 0; i < m_report.pageCount(); ++i) {
            auto* item = new QTreeWidgetItem(m_outline, {QStringLiteral("第 %1 页").arg(i + 1)});
            item->setData(0, Qt::UserRole, i);
            item->setData(0, Qt::UserRole + 1, 0.0);
        }
        return;
    }
    QList<QTreeWidgetItem*> parents;
    for (const auto& entry : m_report.outline) {
        const int level = std::clamp(entry.level, 0, int(parents.size()));
        parents = parents.mid(0, level);
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(m_outline, {entry.text})
                                       : new QTreeWidgetItem(parents.last(), {entry.text});
        item->setData(0, Qt::UserRole, entry.page);
        item->setData(0, Qt::UserRole + 1, entry.top);
        parents.append(item);
    }
}

void PreviewWindow::updatePageControls() {
    const int pages = m_report.pageCount();
    m_pageBox->blockSignals(true);
    m_pageBox->setRange(pages ? 1 : 0, std::max(pages, 0));
    m_pageBox->setValue(pages ? m_currentPage + 1 : 0);
    m_pageBox->blockSignals(false);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(pages));
}

void PreviewWindow::goToPage(int page) {
    if (m_report.pages.isEmpty())
        return;
    m_currentPage = std::clamp(page, 0, m_report.pageCount() - 1);
    m_scroll->verticalScrollBar()->setValue(m_view->pagePosition(m_currentPage).y() - 6);
    updatePageControls();
}

void PreviewWindow::scrolled() {
    const int page = m_view->pageAt(m_scroll->verticalScrollBar()->value() + 6);
    if (page != m_currentPage) {
        m_currentPage = page;
        updatePageControls();
    }
}

void PreviewWindow::setZoom(double zoom) {
    const int page = m_currentPage;
    m_view->setZoom(zoom);
    goToPage(page);
}

double PreviewWindow::zoom() const {
    return m_view->zoom();
}

void PreviewWindow::fitWidth() {
    if (m_report.pages.isEmpty())
        return;
    const double pageWidth =
        m_report.pages.at(m_currentPage).size.width() * logicalDpiX() / PreparedReport::UnitsPerInch;
    setZoom((m_scroll->viewport()->width() - 30) / pageWidth);
}

void PreviewWindow::fitPage() {
    if (m_report.pages.isEmpty())
        return;
    const QSizeF size =
        m_report.pages.at(m_currentPage).size * (logicalDpiX() / PreparedReport::UnitsPerInch);
    setZoom(std::min((m_scroll->viewport()->width() - 30) / size.width(),
                     (m_scroll->viewport()->height() - 30) / size.height()));
}

bool PreviewWindow::findNext(const QString& what) {
    if (what.isEmpty())
        return false;
    if (what != m_lastFind) {
        m_lastFind = what;
        m_findPage = m_currentPage;
        m_findItem = -1;
    }
    for (int page = m_findPage; page < m_report.pageCount(); ++page) {
        const auto& items = m_report.pages.at(page).items;
        for (int i = page == m_findPage ? m_findItem + 1 : 0; i < items.size(); ++i) {
            if (items.at(i).kind == PreparedItem::Kind::Text &&
                items.at(i).text.contains(what, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = i;
                m_view->setHighlight(page, items.at(i).rect);
                m_currentPage = page;
                m_scroll->ensureVisible(m_view->pagePosition(page, items.at(i).rect.center().y()).x(),
                                        m_view->pagePosition(page, items.at(i).rect.center().y()).y(), 50,
                                        80);
                updatePageControls();
                return true;
            }
        }
    }
    // Start over from the first page at the next search.
    m_findPage = 0;
    m_findItem = -1;
    return false;
}

bool PreviewWindow::openPrepared(const QString& path, QString* error) {
    PreparedReport opened;
    if (!PreparedReport::load(path, &opened, error))
        return false;
    setReport(opened);
    return true;
}

bool PreviewWindow::savePrepared(const QString& path, QString* error) const {
    return m_report.save(path, error);
}

bool PreviewWindow::exportTo(const QString& path, QString* error) const {
    return Report::exportReport(m_report, Report::formatForFile(path), path, error);
}

bool PreviewWindow::applyPageLayout(const QPageLayout& layout) {
    if (!m_reprepare)
        return false;
    auto prepared = m_reprepare(layout);
    if (!prepared)
        return false;
    setReport(*prepared);
    return true;
}

void PreviewWindow::printReport() {
    QString error;
    if (!ReportPrinter::printWithDialog(m_report, this, &error) && !error.isEmpty())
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
    if (!path.endsWith(QLatin1String(".omrp"), Qt::CaseInsensitive))
        path += QStringLiteral(".omrp");
    QString error;
    if (!savePrepared(path, &error))
        ui::error(QStringLiteral("无法保存：%1").arg(error), QStringLiteral("保存"), this);
}

void PreviewWindow::askExport() {
    int filterIndex = 1;
    QString path =
        ui::saveFileName(QStringLiteral("导出"), QString::fromUtf8(ExportFilter), {}, &filterIndex, this);
    if (path.isEmpty())
        return;
    static const QStringList suffixes = {QStringLiteral(".pdf"), QStringLiteral(".html"),
                                         QStringLiteral(".xlsx"), QStringLiteral(".rtf"),
                                         QStringLiteral(".txt")};
    const QString suffix = suffixes.value(filterIndex - 1, suffixes.first());
    if (Report::formatForFile(path) == Report::Format::Pdf &&
        !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += suffix;
    QString error;
    if (!exportTo(path, &error))
        ui::error(QStringLiteral("导出失败：%1").arg(error), QStringLiteral("导出"), this);
}

void PreviewWindow::askPageSetup() {
    if (!m_reprepare) {
        ui::information(QStringLiteral("这份报表不能重新排版。"), QStringLiteral("页面设置"), this);
        return;
    }
    QPrinter printer;
    if (!m_report.pages.isEmpty()) {
        const QSizeF size = m_report.pages.at(0).size * (25.4 / PreparedReport::UnitsPerInch);
        const bool landscape = size.width() > size.height();
        printer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size,
                                                    QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !applyPageLayout(printer.pageLayout()))
        ui::error(QStringLiteral("无法按新的页面设置排版。"), QStringLiteral("页面设置"), this);
}

} // namespace report

/*
 * Reads the warehouse page's key-value layout file and applies it to the page. It sets button
 * visibility and captions, the specification label, the stock grid's row height and, for each
 * column title found as a key, a comma-separated spec parsed by ParseColumnSpec. A value that is
 * not a number is caught for that entry alone and turned into a problem text, so the remaining
 * entries are still applied. Columns are applied over several passes because moving one column's
 * index shifts the others.
 */
#include "picture/warehouse/WarehouseLayout.h"

#include <QLabel>
#include <QPushButton>

#include "ConversionError.h"
#include "DataGrid.h"
#include "Gbk.h"
#include "KeyValueFile.h"
#include "picture/warehouse/WarehousePage.h"

namespace picture {

namespace warehouselayout {

namespace {

// Captions are cut to this many GBK bytes by gbk::limit.
constexpr int CaptionBytes = 18;
// Moves made by one pass over the columns settle in the next.
constexpr int ColumnPasses = 5;

// Parses the trimmed text as an int. On failure it throws ConversionError naming the text and what
// it was for, which callers turn into a problem line.
int wholeNumber(const QString& text, const QString& what) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("\"%1\" 不是有效的整数（%2）").arg(text, what));
    return number;
}

// An empty result, e.g. from an empty field, keeps whatever caption is already set, so a set
// caption is never empty.
void setCaption(ColumnSpec& spec, const QString& text) {
    const QString caption = gbk::limit(text, CaptionBytes);
    if (!caption.isEmpty())
        spec.caption = caption;
}

} // namespace

ColumnSpec ParseColumnSpec(const QString& value) {
    ColumnSpec spec;
    const QStringList fields = value.split(',');
    // Counts commas. For example "是,3,80" splits into three fields and closed is 2, so visibility
    // and position are read, while the width field, with no comma after it, is ignored.
    const int closed = int(fields.size()) - 1; // fields followed by a comma
    if (closed >= 1)
        spec.visible = fields[0] == QStringLiteral("是");
    if (closed >= 2)
        spec.position = wholeNumber(fields[1], QStringLiteral("列位置"));
    if (closed >= 3)
        spec.width = wholeNumber(fields[2], QStringLiteral("列宽"));
    if (closed >= 4) {
        // The fourth field sets the caption, then everything after the fourth comma, rejoined with
        // commas, replaces it when non-empty. "是,1,60,名称," keeps 名称, since the rest is empty;
        // "是,1,60,a,b,c" ends with "b,c".
        setCaption(spec, fields[3]);
        setCaption(spec, fields.mid(4).join(','));
    }
    return spec;
}

QStringList LoadWarehouseLayout(const QString& path, WarehousePage& page) {
    const KeyValueFile file = KeyValueFile::read(path);
    QStringList problems;
    // A missing file is not a problem: the page stays as designed and no texts are returned.
    if (!file.exists())
        return problems;
    // Any value other than 是 hides the button it governs.
    const auto isYes = [&](const char* key) {
        return file.value(QString::fromUtf8(key)) == QStringLiteral("是");
    };
    page.blankReceiptButton_->setVisible(isYes("毛胚入库显示"));
    page.receiptButton_->setVisible(isYes("配件入库显示"));
    page.receiptButton_->setText(file.value(QStringLiteral("配件入库按钮")));
    page.blankIssueButton_->setVisible(isYes("毛胚出库显示"));
    page.issueButton_->setVisible(isYes("配件出库显示"));
    page.issueButton_->setText(file.value(QStringLiteral("配件出库按钮")));
    const QString specificationCaption = file.value(QStringLiteral("规格标签"));
    if (!specificationCaption.isEmpty())
        page.specificationCaption_->setText(specificationCaption);

    grid::DataGrid& stock = *page.stockGrid_;
    const QString rowHeightKey = QStringLiteral("列高");
    if (file.contains(rowHeightKey)) {
        try {
            const int height = wholeNumber(file.value(rowHeightKey), rowHeightKey);
            // A height of zero or less leaves the designed row height.
            if (height > 0)
                stock.setRowHeight(height);
        } catch (const ConversionError& error) {
            problems << QStringLiteral("%1：%2").arg(rowHeightKey, error.message());
        }
    }

    QStringList failedColumns;
    // Columns are walked from last to first, and the whole walk is repeated ColumnPasses times. A
    // column whose spec failed to parse is skipped in later passes, so its problem is reported
    // once.
    for (int pass = 0; pass < ColumnPasses; ++pass) {
        for (int i = stock.columnCount() - 1; i >= 0; --i) {
            grid::DataGridColumn* column = stock.column(i);
            const QString title = column->title();
            if (!file.contains(title) || failedColumns.contains(title))
                continue;
            ColumnSpec spec;
            try {
                spec = ParseColumnSpec(file.value(title));
            } catch (const ConversionError& error) {
                failedColumns << title;
                problems << QStringLiteral("%1：%2").arg(title, error.message());
                continue;
            }
            column->setVisible(spec.visible);
            // Positions in the file count from 1 and grid indexes from 0. A spec with no position
            // field gives index 0.
            column->setIndex(spec.position - 1);
            // A positive width fixes the column: minimum and maximum are both set to it, so it
            // cannot be resized.
            if (spec.width > 0) {
                column->setMinimumWidth(spec.width);
                column->setMaximumWidth(spec.width);
                column->setWidth(spec.width);
            }
            if (spec.caption)
                column->setTitle(*spec.caption);
        }
    }
    return problems;
}

} // namespace warehouselayout

} // namespace picture

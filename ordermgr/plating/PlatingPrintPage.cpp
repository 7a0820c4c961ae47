/*
 * Builds the printable HTML list of a plating document and writes it to a file as GBK text.
 * PlatingPrintPage assembles the whole page as one string: a paragraph with shop, number and the
 * given date, a fixed table head, then one table row for each grid row that holds any text.
 * WritePlatingPrintPage takes that string, encodes it and hands the bytes to gbktextfile::replace
 * for the file.
 */
#include "ordermgr/plating/PlatingPrintPage.h"

#include <QUrl>

#include "DisplayFormat.h"
#include "Gbk.h"
#include "GbkTextFile.h"

namespace ordermgr {

namespace {

// Trims before escaping, so spaces around a cell never reach the page.
QString html(const QString& text) {
    return text.trimmed().toHtmlEscaped();
}

// A row counts as filled when any of columns 1 to 13 holds non-blank text. Column 0, the line
// number, is not looked at, so a numbered but otherwise empty row is left out of the print.
bool isFilled(const QStringList& row) {
    for (int column = platingcolumn::ProcessSheet; column < platingcolumn::Count; ++column)
        if (!row.value(column).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

QString PlatingPrintPage(const QString& shop, const QString& number, const QDate& today,
                         const PlatingRows& rows,
                         const std::function<QString(const QString& code)>& pictureFile) {
    using namespace platingcolumn;
    QString page;
    page += "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
            "<title>电镀送镀清单</title></head><body>\n";
    page += "<p>电镀厂:" + html(shop) + " 单据号：" + html(number) + " 送镀时间：" +
            displayformat::formatDate(today) + "</p>\n";
    page +=
        "<table border=\"1\" cellspacing=\"0\" bordercolor=\"#000000\" style=\"border-collapse:collapse\" "
        "width=\"680\">\n";
    page += "<tr><td>流程单号</td><td>配件编号</td><td>图片</td><td>送镀数</td><td>收回数</td>"
            "<td width=\"180\">备注</td></tr>\n";
    for (const QStringList& row : rows) {
        if (!isFilled(row))
            continue;
        // The picture is looked up by the trimmed part code and turned into an encoded file URL.
        // That URL is escaped once more for the src attribute.
        const QString picture = pictureFile(row.value(Part).trimmed());
        const QString source = QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded());
        page += "<tr><td>" + html(row.value(ProcessSheet)) + "</td><td>" + html(row.value(Part)) +
                "</td><td><img src=\"" + source.toHtmlEscaped() + "\"></td><td>" + html(row.value(Sent)) +
                "</td><td>" + html(row.value(Received)) + "</td><td>" + html(row.value(Remark)) +
                "</td></tr>\n";
    }
    page += "</table></body></html>\n";
    return page;
}

bool WritePlatingPrintPage(const QString& path, const QString& page, QString* error) {
    return gbktextfile::replace(path, gbk::encode(page), error);
}

} // namespace ordermgr

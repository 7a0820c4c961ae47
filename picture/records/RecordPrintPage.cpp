/*
 * Writes the printable page of one record as HTML lines: a product with its parts and processes
 * multiplied by a typed quantity, a supplier, or a part. head opens the page and a first table,
 * one of the row builders fills it, and tail closes the last table and the page, so the three are
 * joined in that order. productRows closes and reopens tables itself for its part and process
 * sections. Cost figures pass through CostOrHidden so a user without the cost right sees "隐藏" in
 * their place.
 */
#include "picture/records/RecordPrintPage.h"

#include <QUrl>
#include <cmath>

#include "DisplayFormat.h"
#include "picture/records/ReportPage.h"

namespace picture::recordprint {

namespace {

using reportpage::html;

// Every table of the page shares this opening, so each section gets the same width and border.
const QString TableStart =
    QStringLiteral("<table style=\"WORD-BREAK: break-all; BORDER-COLLAPSE: collapse\" "
                   "width=710 border=1 cellspacing=0 cellpadding=0 borderColor=\"#A8A8A8\">");

QString image(const QString& file, int width) {
    // A record without a picture leaves its cell empty: an image of no source is drawn by the
    // browser as a broken picture.
    if (file.isEmpty())
        return QString();
    // The local path becomes an encoded file URL (spaces and non-ASCII percent-encoded), then is
    // escaped for the attribute.
    const QString source = QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
    return QStringLiteral("<img src=\"") + source.toHtmlEscaped() + QStringLiteral("\" width=") +
           QString::number(width) + QStringLiteral(">");
}

QString plain(double value) {
    return displayformat::plainNumber(value);
}

QString money(double value) {
    return displayformat::formatNumber(value, QStringLiteral("0.00"));
}

// Each value is trimmed and escaped as it goes into one complete row.
QString valueRow(const QStringList& values) {
    QStringList escaped;
    for (const QString& value : values)
        escaped << html(value);
    return QStringLiteral("<tr><td>") + escaped.join(QStringLiteral("</td><td>")) +
           QStringLiteral("</td></tr>");
}

} // namespace

// Applied only to the cost cells; quantities and times stay visible whatever the right.
QString CostOrHidden(const QString& value, bool costRight) {
    return costRight ? value : HiddenText;
}

// A cancelled box counts as its preset "1"; an emptied box gives no quantity and so no page.
std::optional<Quantity> readQuantity(const std::optional<QString>& answer) {
    const QString typed = answer.value_or(QStringLiteral("1"));
    if (typed.isEmpty())
        return std::nullopt;
    // Text that is not a whole number, such as "2.5", keeps its typed text for display but
    // multiplies by 1.
    bool whole = false;
    const int n = typed.trimmed().toInt(&whole);
    return Quantity{typed, whole ? n : 1};
}

QStringList head() {
    return {
        QStringLiteral("<HTML><HEAD><TITLE>打印</TITLE><meta http-equiv=Content-Type content=\"text/html; "
                       "charset=gb2312\"></HEAD><BODY>"),
        TableStart};
}

QStringList tail() {
    return {QStringLiteral("</table><center>***报表结束***</center></body></html>")};
}

// Three sections: the product's own row with its total cost times n, then the parts and then the
// processes, each line scaled by n.
QStringList productRows(const Product& product, const Quantity& quantity, bool costRight) {
    const int n = quantity.n;
    QStringList lines;
    lines << QStringLiteral("<tr><td>编号</td><td>名称</td><td>条码价</td><td>说明</td> </tr>");
    // These five list entries form one table row spread over five lines of the file.
    lines << QStringLiteral("<tr><td>") + html(product.code)
          << QStringLiteral("</td><td>") + html(product.name)
          << QStringLiteral("</td><td>") + html(product.barcodePrice)
          << QStringLiteral("</td><td>") + html(product.remark) << QStringLiteral("</td> </tr>");
    // The total cost is stored as text; a text that is not a number reads as 0.
    const double totalCost = product.totalCost.trimmed().toDouble();
    lines << QStringLiteral("<tr><td>本单数量") + html(quantity.typed) + QStringLiteral("个</td><td>总额") +
                 CostOrHidden(money(totalCost * n), costRight) + QStringLiteral("</td><td>元</td><td>") +
                 image(product.picture, 320) + QStringLiteral("</td></tr>");

    lines << QStringLiteral("</table>") + TableStart +
                 QStringLiteral(
                     "<tr><td>图片</td><td>配件编号</td><td>名称</td><td>规格</td><td>数量</td><td>单位</"
                     "td><td>单价</td><td>总量</td><td>总额</td> </tr>");
    for (const PartLine& line : product.parts) {
        // Totals use the quantity rounded to a whole number while the quantity cell shows it
        // unrounded: quantity 2.5 rounds to 3, so with n 4 and price 1.5 the row shows 12 in all
        // and 18.00.
        const double whole = std::round(line.quantity);
        lines << QStringLiteral("<tr><td>") + image(line.picture, 120) + QStringLiteral("</td><td>") +
                     QStringList{
                         html(line.code),          html(line.name),
                         html(line.specification), plain(line.quantity),
                         html(line.unit),          CostOrHidden(plain(line.price), costRight),
                         plain(whole * n),         CostOrHidden(money(whole * line.price * n), costRight)}
                         .join(QStringLiteral("</td><td>")) +
                     QStringLiteral("</td> </tr>");
    }

    lines << QStringLiteral("</table>") + TableStart +
                 QStringLiteral(
                     "<tr><td>工序名称</td><td>工价</td><td>总价</td><td>耗时（分钟）</td><td>总时间（分钟）"
                     "</td><td>工序注意事项</td></tr>");
    // Minutes are widened to 64 bits before multiplying by n, so a large count cannot overflow
    // int.
    for (const ProcessLine& line : product.processes)
        lines << QStringLiteral("<tr><td>") +
                     QStringList{html(line.name),
                                 CostOrHidden(plain(line.price), costRight),
                                 CostOrHidden(money(line.price * n), costRight),
                                 QString::number(line.minutes),
                                 QString::number(qint64(line.minutes) * n),
                                 html(line.notes)}
                         .join(QStringLiteral("</td><td>")) +
                     QStringLiteral("</td></tr>");
    return lines;
}

QStringList supplierRows(const Supplier& s) {
    QStringList lines;
    lines << QStringLiteral("<tr><td>供应商编号</td><td>") + html(s.code) +
                 QStringLiteral("</td><td>姓名</td><td>") + html(s.contact) +
                 QStringLiteral("</td><td>公司名</td><td>") + html(s.company) +
                 QStringLiteral("</td><td>国家</td><td>") + html(s.country) + QStringLiteral("</td> </tr>");
    lines << QStringLiteral("<tr><td>手机</td><td>") + html(s.mobile) +
                 QStringLiteral("</td><td>电话</td><td>") + html(s.telephone) +
                 QStringLiteral("</td><td>电邮</td><td>") + html(s.mail) +
                 QStringLiteral("</td><td>传真</td><td>") + html(s.fax) + QStringLiteral("</td> </tr>");
    // Long texts each take a row of their own, the caption plus a seven-column span, matching the
    // eight cells of the two rows above.
    const std::pair<const char*, const QString*> spans[] = {{"网址", &s.web},
                                                            {"公司地址", &s.address},
                                                            {"银行帐号", &s.bank},
                                                            {"货物列表", &s.goods},
                                                            {"备注", &s.remark}};
    for (const auto& [caption, value] : spans)
        lines << QStringLiteral("<tr><td>") + QString::fromUtf8(caption) +
                     QStringLiteral("</td><td colspan=\"7\">") + html(*value) + QStringLiteral("</td> </tr>");
    return lines;
}

// The picture cell spans six rows at the right of the first rows; the value rows line up under
// their caption rows.
QStringList partRows(const Part& p) {
    return {QStringLiteral("<tr><td>配件编号</td><td>配件名称</td><td>规格</td><td rowspan=6>") +
                image(p.picture, 320) + QStringLiteral("</td></tr>"),
            valueRow({p.code, p.name, p.specification}),
            QStringLiteral("<tr><td>大类</td><td>子类</td><td>重量</td></tr>"),
            valueRow({p.category, p.subcategory, p.weight}),
            QStringLiteral("<tr><td>库存单位</td><td>使用单位</td><td>换算率</td></tr>"),
            valueRow({p.stockUnit, p.usageUnit, p.conversion}),
            QStringLiteral("<tr><td>颜色</td><td>属性一</td><td>属性二</td><td>不良率</td></tr>"),
            valueRow({p.colour, p.attribute1, p.attribute2, p.defectRate}),
            QStringLiteral("<tr><td>入库价</td><td>调节价</td><td>单个成本</td><td>质量等级</td></tr>"),
            valueRow({p.receiptPrice, p.adjustedPrice, p.unitCost, p.grade}),
            QStringLiteral("<tr><td>供应商</td><td>供方编号</td><td>供方料号</td><td>经济批量</td></tr>"),
            valueRow({p.supplier, p.supplierCode, p.supplierNumber, p.batch}),
            QStringLiteral("<tr><td>备注</td><td colspan=\"3\">") + html(p.remark) +
                QStringLiteral("</td></tr>")};
}

} // namespace picture::recordprint

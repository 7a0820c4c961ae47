#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace picture {

// The record shown on the main window's page as the printable page h.htm: a product with its
// lines for a typed quantity, a supplier, or a part. Texts are given as the page shows them;
// picture files are local paths (empty: no picture).
namespace recordprint {

const QString HiddenText = QStringLiteral("隐藏");

// The value, or "隐藏" for a user without the cost right.
QString CostOrHidden(const QString& value, bool costRight);

// The typed quantity: nothing when the box was emptied (no page); the text as typed and the
// multiplier n, 1 when it is no whole number. A cancelled box gives its preset "1".
struct Quantity {
    QString typed;
    int n = 1;
};
std::optional<Quantity> readQuantity(const std::optional<QString>& answer);

struct PartLine {
    QString picture, code, name, specification, unit;
    double quantity = 0, price = 0;
};
struct ProcessLine {
    QString name, notes;
    double price = 0;
    int minutes = 0;
};
struct Product {
    QString picture, code, name, barcodePrice, remark, totalCost;
    std::vector<PartLine> parts;
    std::vector<ProcessLine> processes;
};
struct Supplier {
    QString code, contact, company, country, mobile, telephone, mail, fax, web, address, bank, goods, remark;
};
struct Part {
    QString picture, code, name, specification, category, subcategory, weight, stockUnit, usageUnit,
        conversion, colour, attribute1, attribute2, defectRate, receiptPrice, adjustedPrice, unitCost, grade,
        supplier, supplierCode, supplierNumber, batch, remark;
};

QStringList head();
QStringList tail();
QStringList productRows(const Product& product, const Quantity& quantity, bool costRight);
QStringList supplierRows(const Supplier& supplier);
QStringList partRows(const Part& part);

} // namespace recordprint

} // namespace picture

#include <QByteArray>
#include <QTimer>

#include <exception>

#include "Boxes.h"
#include "Gbk.h"
#include "ReportModuleEntries.h"
#include "Statement.h"
#include "BarcodeLabelDialog.h"

namespace {

// The window's modal results as callers of the module read them.
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;

labels::LabelPrinter printerFor(const QString& text) {
    if (text == QStringLiteral("斑马"))
        return labels::LabelPrinter::Zebra;
    if (text == QStringLiteral("TSC"))
        return labels::LabelPrinter::Tsc;
    if (text == QStringLiteral("激光"))
        return labels::LabelPrinter::Laser;
    return labels::LabelPrinter::General;
}

bool isPrinterWord(const QString& text) {
    return text == QStringLiteral("斑马") || text == QStringLiteral("TSC") || text == QStringLiteral("激光");
}

} // namespace

// The label form on the caller's statement: b is an order number whose lines are loaded, or a
// printer kind ("斑马", "TSC", "激光"; any other text the general label printer), or "rir" for
// neither. Returns the window's modal result: 2 (cancel) when closed with the close box.
extern "C" int showreport(QWidget* window, const char*, const char* b, const char*, const char*, db::Dataset*,
                          db::Statement* statement) {
    if (!statement)
        return ResultCancel;
    const QString text = b ? gbk::decode(QByteArray(b)) : QString();
    try {
        labels::CodebarOptions options;
        options.moduleBuild = true;
        labels::BarcodeLabelDialog form(statement->transaction(), options, window);
        form.choosePrinter(printerFor(text));
        // A printer word is no order number; looking it up would only report a missing order.
        if (!text.isEmpty() && text != QStringLiteral("rir") && !isPrinterWord(text)) {
            form.setOrderNumber(text);
            QTimer::singleShot(0, &form, [&form] { form.loadOrderLines(); });
        }
        return form.exec() == QDialog::Accepted ? ResultOk : ResultCancel;
    } catch (const std::exception& error) {
        ui::error(QString::fromUtf8(error.what()), QString(), window);
        return ResultCancel;
    }
}

// The shape callers call it by.
static_assert(std::is_same_v<decltype(&showreport), ShowReportEntry>);

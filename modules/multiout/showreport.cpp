#include <QByteArray>
#include <cstdlib>
#include <cstring>

#include "Gbk.h"
#include "ReportModuleEntries.h"
#include "Statement.h"
#include "modules/multiout/StockOutDialog.h"

namespace {

QString text(const char* gbkText) {
    return gbkText ? gbk::decode(QByteArray(gbkText)) : QString();
}

} // namespace

// The entry the catalogue program calls for a multi-item issue. *result receives the items to
// issue, allocated with malloc (the caller frees them), or null when nothing is to be issued.
// The warehouse and the query are not used; the dialog reads on the statement's transaction.
extern "C" void showreport(char** result, QWidget* window, int stockKind, const char*,
                           const char* destination, const char* operatorName, const char* documentNumber,
                           db::Dataset*, db::Statement* statement) {
    if (!result)
        return;
    *result = nullptr;
    if (!statement)
        return;
    multiout::IssueCall call;
    call.stockKind = stockKind;
    call.destination = text(destination);
    call.operatorName = text(operatorName);
    call.documentNumber = text(documentNumber);
    QByteArray items;
    {
        multiout::StockOutDialog form(window, call, statement->transaction());
        form.exec();
        items = gbk::encode(form.stockOutItems());
    }
    if (items.isEmpty())
        return;
    char* copy = static_cast<char*>(std::malloc(size_t(items.size()) + 1));
    if (!copy)
        return;
    std::memcpy(copy, items.constData(), size_t(items.size()) + 1);
    *result = copy;
}

// The shape the program calls it by.
static_assert(std::is_same_v<decltype(&showreport), StockOutEntry>);

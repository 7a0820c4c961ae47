#pragma once

#include <QString>
#include <QStringList>

namespace picture {

// The five fee rates in percent (whole numbers) that the cost formulas use, kept in the settings
// rows zhizaofei, guanlifei, caiwufei, xiaosoufei and shuiwufei.
struct FeeRates {
    int manufacturing = 0;
    int management = 0;
    int finance = 0;
    int sales = 0;
    int tax = 0;

    // The settings rows in the order the settings page shows the rates.
    static QStringList rowNames() {
        return {QStringLiteral("zhizaofei"), QStringLiteral("guanlifei"), QStringLiteral("caiwufei"),
                QStringLiteral("xiaosoufei"), QStringLiteral("shuiwufei")};
    }

    // The rate kept in the row, or null for a row that holds no rate.
    int* byRowName(const QString& name) {
        const int index = rowNames().indexOf(name);
        int* const rates[] = {&manufacturing, &management, &finance, &sales, &tax};
        return index < 0 ? nullptr : rates[index];
    }
};

} // namespace picture

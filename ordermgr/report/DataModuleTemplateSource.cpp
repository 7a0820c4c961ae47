/*
 * Supplies HtmlTemplates with rows, company values, picture paths and label prices from the order
 * data module. Master and detail queries share one statement, and sub-section queries use a
 * second; both are built on the module's IBTransaction3. Each query re-prepares its statement,
 * copies every row out and closes it again. Picture paths are cached per code for the life of the
 * source, and finish commits the transaction once a page is filled.
 */
#include "ordermgr/report/DataModuleTemplateSource.h"

#include "DbError.h"
#include "Statement.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

DataModuleTemplateSource::DataModuleTemplateSource(OrderDataModule& data, bool refreshPictures)
    : data_(data), rows_(data.IBTransaction3), subSections_(data.IBTransaction3),
      prices_(data.IBTransaction3), refreshPictures_(refreshPictures), pictureLookup_(data) {}

TemplateRows DataModuleTemplateSource::query(Query statement, const QString& sql, const QVariantMap& params) {
    // Only SubSection goes to the second statement. Master and Detail both use rows_, so a detail
    // query replaces the master's result, which is why each result is fully copied into
    // TemplateRows before returning.
    db::Statement& run = statement == Query::SubSection ? subSections_ : rows_;
    run.close();
    run.setSql(sql);
    // Parameters bound for the previous SQL are dropped so that they cannot leak into this one.
    run.clearParams();
    // Each query binds the values it names; a page's queries share one set.
    for (const QString& name : run.paramNames())
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                run.setParam(name, it.value());
    run.execute();
    QStringList columns;
    for (int i = 0; i < run.columnCount(); ++i)
        columns << run.columnName(i);
    QList<QVariantList> rows;
    while (run.next()) {
        std::vector<QVariant> row = run.takeRow();
        rows.append(QVariantList(std::make_move_iterator(row.begin()), std::make_move_iterator(row.end())));
    }
    // Closing here frees the statement for the next query, including one issued while this
    // result's rows are still being filled into the page.
    run.close();
    return TemplateRows(columns, std::move(rows));
}

QString DataModuleTemplateSource::companyInfo(const QString& value) {
    return data_.CompanyInfoValue(value);
}

QString DataModuleTemplateSource::pictureFile(const QString& code) {
    // A code already looked up returns its cached path, so even a refreshing source fetches each
    // picture at most once.
    const auto known = pictures_.constFind(code);
    if (known != pictures_.cend())
        return *known;
    const QString path = pictureLookup_.file(code, refreshPictures_);
    pictures_.insert(code, path);
    return path;
}

double DataModuleTemplateSource::priceByCostFormula(const QString& productCode, double netCost,
                                                    double addedValue) {
    // Cost and added value are narrowed to float for LabelPrices.
    return prices_.byCostFormula(productCode, float(netCost), float(addedValue));
}

void DataModuleTemplateSource::finish() {
    try {
        data_.IBTransaction3.commit();
    } catch (const db::Error&) {
        // The page is read; a failed commit of a read leaves nothing to keep.
    }
}

} // namespace ordermgr

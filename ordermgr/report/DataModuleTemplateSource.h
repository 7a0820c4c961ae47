// 报表 (the templates' rows, read over the main connection).
#pragma once

#include <QHash>

#include "Statement.h"
#include "ordermgr/core/LabelPrices.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/report/PictureFile.h"

namespace ordermgr {

class OrderDataModule;

// Templates filled over the data module's main connection: master and detail rows on one statement
// of the source, sub-sections on another (prepared once for all rows of a page), pictures through
// GetPictureFile, the main transaction committed when the page is done.
class DataModuleTemplateSource : public TemplateSource {
public:
    // refreshPictures: fetch every picture from the server again (Ctrl held).
    explicit DataModuleTemplateSource(OrderDataModule& data, bool refreshPictures = false);

    TemplateRows query(Query statement, const QString& sql, const QVariantMap& params) override;
    QString companyInfo(const QString& value) override;
    QString pictureFile(const QString& code) override;
    double priceByCostFormula(const QString& productCode, double netCost, double addedValue) override;
    void finish() override;

private:
    OrderDataModule& data_;
    db::Statement rows_;
    db::Statement subSections_;
    LabelPrices prices_;
    bool refreshPictures_;
    PictureLookup pictureLookup_;
    QHash<QString, QString> pictures_;
};

} // namespace ordermgr

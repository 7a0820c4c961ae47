#pragma once

#include <QHash>

#include "report/HtmlTemplates.h"
#include "report/PictureFile.h"

namespace ordermgr {

class OrderDataModule;

// Templates filled from the data module: master and detail rows on IBSQL2, sub-sections on IBSQL3
// (prepared once for all rows of a page), pictures through GetPictureFile, the main transaction
// committed (retaining) when the page is done.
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
    bool refreshPictures_;
    PictureFolders folders_;
    QHash<QString, QString> pictures_;
};

} // namespace ordermgr

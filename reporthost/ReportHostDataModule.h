// DataModule3 (the report host's data module).
#pragma once

#include "Attachment.h"
#include "Dataset.h"
#include "Transaction.h"

#include <QList>
#include <QObject>
#include <QString>

namespace reporthost {

// The report host's connections and report datasets. Both transactions are read-only: the host
// runs the callers' SELECT texts as they stand, so they can read but never change a database.
class ReportHostDataModule : public QObject {
    Q_OBJECT
public:
    struct ReportDataset {
        QString name; // the name templates use
        db::Dataset* dataset;
    };

    explicit ReportHostDataModule(QObject* parent = nullptr);
    ~ReportHostDataModule() override;

    // Reads inf.ini (svname, svnamepic) and connects both databases. Throws std::runtime_error
    // when inf.ini is missing; a failed connection shows its box and leaves the module
    // unconnected.
    void openFromInfIni();
    // Connects main then picture database; false after showing the box of a failure.
    bool ConnectReportDatabases();

    // The address a database name of inf.ini stands for: "host:path" and absolute paths as they
    // are; a bare file name is served by the local server from the program's folder.
    static QString ReportDatabaseName(const QString& value, const QString& appFolder);
    // The server administrator's password, [ReportHost] AdminPassword of omrane.ini.
    static QString adminPassword();

    // The nine report datasets in the order they are opened: 表头 表体 孙体 图片 视图 视图2..视图5.
    QList<ReportDataset> reportDatasets();

    db::Attachment mainDatabase;    // main database
    db::Attachment pictureDatabase; // picture database
    db::Transaction mainTransaction{mainDatabase, db::Transaction::Mode::ReadOnly};
    db::Transaction pictureTransaction{pictureDatabase, db::Transaction::Mode::ReadOnly};

    db::Dataset headerData{mainTransaction};     // 表头
    db::Dataset bodyData{mainTransaction};       // 表体
    db::Dataset subBodyData{mainTransaction};    // 孙体
    db::Dataset pictureData{pictureTransaction}; // 图片
    db::Dataset viewData{mainTransaction};       // 视图
    db::Dataset viewData2{mainTransaction};
    db::Dataset viewData3{mainTransaction};
    db::Dataset viewData4{mainTransaction};
    db::Dataset viewData5{mainTransaction};
    db::Dataset requestTable{mainTransaction}; // reads reportinfoh

private:
    db::ConnectionParams mainParams_;
    db::ConnectionParams pictureParams_;
};

} // namespace reporthost

/*
 * Holds the report host's two database connections and names its report datasets. openFromInfIni
 * reads the two database names from inf.ini, turns each into a connection address with the
 * administrator login, and hands them to ConnectReportDatabases. That method opens the main
 * attachment and starts its transaction before the picture ones, and a database error there is
 * shown in a box instead of being thrown. reportDatasets pairs each name a template uses with a
 * dataset member; 图片 uses the picture transaction and the others the main one.
 */
#include "reporthost/ReportHostDataModule.h"

#include "AppFolder.h"
#include "Boxes.h"
#include "DbError.h"
#include "ErrorText.h"
#include "InfIni.h"
#include "WorkstationSettings.h"

#include <QFileInfo>
#include <stdexcept>

namespace reporthost {

namespace {

const QString ConnectFailedText = QStringLiteral("数据库连接出错,请重新连接!");

db::ConnectionParams reportConnection(const QString& database) {
    db::ConnectionParams params;
    params.database = ReportHostDataModule::ReportDatabaseName(database, AppFolder::path());
    params.user = QStringLiteral("SYSDBA");
    params.password = ReportHostDataModule::adminPassword();
    return params;
}

} // namespace

ReportHostDataModule::ReportHostDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule3"));
}

// Members end in reverse order: datasets, then the transactions (rolled back), then the
// connections.
ReportHostDataModule::~ReportHostDataModule() = default;

QString ReportHostDataModule::ReportDatabaseName(const QString& value, const QString& appFolder) {
    if (value.contains(':') || QFileInfo(value).isAbsolute())
        return value;
    QString folder = appFolder;
    // Adds the separator only when it is missing, so "/opt/app/" does not give a double slash.
    if (!folder.endsWith('/'))
        folder += '/';
    return QStringLiteral("127.0.0.1:") + folder + value;
}

// When the workstation settings lack the key, the built-in default is returned.
QString ReportHostDataModule::adminPassword() {
    return WorkstationSettings().value(QStringLiteral("ReportHost"), QStringLiteral("AdminPassword"),
                                       QStringLiteral("quillbaro"));
}

void ReportHostDataModule::openFromInfIni() {
    const InfIni ini = InfIni::read();
    // Nothing is connected when the file is missing; the caller gets the exception with the file's
    // path.
    if (!ini.exists())
        throw std::runtime_error(QStringLiteral("找不到设置文件 %1").arg(InfIni::filePath()).toStdString());
    mainParams_ = reportConnection(ini.value(QStringLiteral("svname")));
    pictureParams_ = reportConnection(ini.value(QStringLiteral("svnamepic")));
    // The result is not needed here: a failure has already shown its box, and RequireConnection
    // tells the user again when a dataset is read.
    ConnectReportDatabases();
}

bool ReportHostDataModule::ConnectReportDatabases() {
    try {
        mainDatabase.open(mainParams_);
        mainTransaction.start();
        // When the picture database fails, the main attachment and its transaction are already
        // open while false is returned.
        pictureDatabase.open(pictureParams_);
        pictureTransaction.start();
        return true;
    } catch (const db::Error& error) {
        ui::warning(ConnectFailedText + '\n' + errortext::databaseFailure(error), QStringLiteral("注意"));
        return false;
    }
}

// Built anew on each call; the pointers refer to this module's members and live only as long as
// the module.
QList<ReportHostDataModule::ReportDataset> ReportHostDataModule::reportDatasets() {
    return {{QStringLiteral("表头"), &headerData},  {QStringLiteral("表体"), &bodyData},
            {QStringLiteral("孙体"), &subBodyData}, {QStringLiteral("图片"), &pictureData},
            {QStringLiteral("视图"), &viewData},    {QStringLiteral("视图2"), &viewData2},
            {QStringLiteral("视图3"), &viewData3},  {QStringLiteral("视图4"), &viewData4},
            {QStringLiteral("视图5"), &viewData5}};
}

} // namespace reporthost

#include "ReportHostDataModule.h"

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
    if (!folder.endsWith('/'))
        folder += '/';
    return QStringLiteral("127.0.0.1:") + folder + value;
}

QString ReportHostDataModule::adminPassword() {
    return WorkstationSettings().value(QStringLiteral("ReportHost"), QStringLiteral("AdminPassword"),
                                       QStringLiteral("quillbaro"));
}

void ReportHostDataModule::DataModuleCreate() {
    const InfIni ini = InfIni::read();
    if (!ini.exists())
        throw std::runtime_error(QStringLiteral("找不到设置文件 %1").arg(InfIni::filePath()).toStdString());
    mainParams_ = reportConnection(ini.value(QStringLiteral("svname")));
    pictureParams_ = reportConnection(ini.value(QStringLiteral("svnamepic")));
    ConnectReportDatabases();
}

bool ReportHostDataModule::ConnectReportDatabases() {
    try {
        IBDatabase1.open(mainParams_);
        IBTransaction1.start();
        IBDatabase2.open(pictureParams_);
        IBTransaction2.start();
        return true;
    } catch (const db::Error& error) {
        ui::warning(ConnectFailedText + '\n' + errortext::databaseFailure(error), QStringLiteral("注意"));
        return false;
    }
}

QList<ReportHostDataModule::ReportDataset> ReportHostDataModule::reportDatasets() {
    return {{QStringLiteral("表头"), &adobiaotou}, {QStringLiteral("表体"), &ADObiaoti},
            {QStringLiteral("孙体"), &ADODsunti},  {QStringLiteral("图片"), &ADOpic},
            {QStringLiteral("视图"), &ADOshitu},   {QStringLiteral("视图2"), &ADOshitu2},
            {QStringLiteral("视图3"), &ADOshitu3}, {QStringLiteral("视图4"), &ADOshitu4},
            {QStringLiteral("视图5"), &ADOshitu5}};
}

} // namespace reporthost

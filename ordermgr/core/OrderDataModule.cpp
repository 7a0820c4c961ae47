#include "ordermgr/core/OrderDataModule.h"

#include "AppFolder.h"
#include "ConversionError.h"
#include "DbError.h"
#include "EmbeddedEngine.h"
#include "Gbk.h"
#include "InfIni.h"
#include "OwnThread.h"
#include "PasswordHash.h"
#include "Statement.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/core/UserTable.h"

namespace ordermgr {

using orders::TrimRight;

namespace {

// The company information names by rcinfo row number.
const QList<QPair<int, QString>>& companyInfoRows() {
    static const QList<QPair<int, QString>> rows = {
        {1, "公司名称"},      {2, "网址"},         {3, "传真号码"},     {5, "公司地址"},
        {6, "电话号码"},      {7, "电子邮件"},     {8, "银行帐号"},     {9, "公司英文名"},
        {10, "公司英文地址"}, {11, "自定义信息1"}, {12, "自定义信息2"}, {13, "自定义信息3"},
        {14, "自定义信息4"},  {15, "自定义信息5"}, {16, "自定义信息6"}};
    return rows;
}

} // namespace

OrderDataModule::OrderDataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule7"));
    pictureIdleTimer_.setSingleShot(true);
    pictureIdleTimer_.setInterval(PictureIdleMilliseconds);
    connect(&pictureIdleTimer_, &QTimer::timeout, this, &OrderDataModule::IBDatabase1picIdleTimer);
}

OrderDataModule::~OrderDataModule() {
    // What the transactions hold was written by the program's own routines: keep it.
    for (db::Transaction* transaction : {&IBTransaction1, &IBTransaction3}) {
        try {
            if (transaction->isActive())
                transaction->end();
        } catch (const db::Error&) {
            transaction->abandon();
        }
    }
}

// --- Connections ---

void OrderDataModule::SetExeFolder(const QString& folder) {
    exeFolder_ = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

QString OrderDataModule::exeFolder() const {
    return exeFolder_.isEmpty() ? AppFolder::path() : exeFolder_;
}

int OrderDataModule::OpenDatabases(int kind) {
    if (kind != 1 && kind != 3)
        return 0;
    const bool picture = kind == 1;
    db::Attachment& database = picture ? IBDatabase1pic : IBDatabase3ord;
    db::Transaction& transaction = picture ? IBTransaction1 : IBTransaction3;
    lastConnectionError_.clear();
    try {
        if (picture)
            ClosePictureDatabase(1);
        else if (database.isOpen()) {
            if (transaction.isActive())
                transaction.end();
            database.close();
        }
        // The parameters come from the file as it is now, so credentials written by the set-up
        // tool since the last opening are the only ones used.
        const db::ConnectionParams params = connectionParams(picture);
        std::unique_ptr<db::Attachment> attachedAhead = picture ? nullptr : takeMainAttachedAhead(params);
        if (attachedAhead)
            database.takeOver(*attachedAhead);
        else
            database.open(params);
        transaction.start();
    } catch (const ConversionError& e) {
        lastConnectionError_ = QStringLiteral("inf.ini: %1").arg(e.message());
        return 0;
    } catch (const db::Error& e) {
        if (transaction.isActive())
            transaction.abandon();
        if (database.isOpen())
            database.abandon();
        lastConnectionError_ = e.message();
        return 0;
    }
    if (picture) {
        pictureDbOpen_ = true;
        pictureIdleTimer_.start();
    }
    return 1;
}

db::ConnectionParams OrderDataModule::connectionParams(bool picture) const {
    const InfIni ini = InfIni::read(AppFolder::findFileIn(exeFolder(), InfIni::fileName()));
    db::ConnectionParams params;
    params.database = ini.profileValue(picture ? "svnamepic" : "svname", QStringLiteral("null"));
    params.user = ini.credential(picture ? "usnamepic" : "usname");
    params.password = ini.credential(picture ? "uspwpic" : "uspw");
    return params;
}

void OrderDataModule::attachMainDatabaseAhead(const QString& user) {
    if (IBDatabase3ord.isOpen() || mainAhead_)
        return;
    auto ahead = std::make_shared<MainAttachAhead>();
    try {
        ahead->params = connectionParams(false);
    } catch (const ConversionError&) {
        return; // the login reports it
    }
    ahead->user = user;
    // The engine's set-up touches the environment: done here, before a second thread runs.
    db::EmbeddedEngine::prepare();
    const auto attach = [ahead] {
        try {
            auto attachment = std::make_unique<db::Attachment>();
            attachment->open(ahead->params);
            // The first statement of a connection also loads the engine's descriptions of the
            // tables it names: the login's first read is the user's row.
            try {
                db::Transaction transaction(*attachment, db::Transaction::Mode::ReadOnly);
                transaction.start();
                ahead->userRow = UserTable(transaction).find(ahead->user);
                transaction.commit();
            } catch (const db::Error&) {
                // Only a head start: the login's own read meets whatever this met.
            }
            ahead->attachment = std::move(attachment);
        } catch (...) {
            ahead->error = std::current_exception();
        }
        ahead->done = true;
    };
    // Without a thread of its own, the attach is made when the login takes the connection.
    mainAheadRun_ = ownthread::start(attach);
    mainAhead_ = std::move(ahead);
}

namespace {

bool sameConnection(const db::ConnectionParams& a, const db::ConnectionParams& b) {
    return a.database == b.database && a.user == b.user && a.password == b.password && a.charset == b.charset;
}

} // namespace

bool OrderDataModule::mainConnectionAtHand() const {
    if (!mainAhead_ || !mainAhead_->done || !mainAhead_->attachment)
        return false;
    try {
        return sameConnection(mainAhead_->params, connectionParams(false));
    } catch (const ConversionError&) {
        return false;
    }
}

void OrderDataModule::compareAhead(const QString& user, const QString& password) {
    comparisonAhead_.reset();
    // Whichever connection the login then takes, the outcome stands for this hash and password.
    if (!mainAhead_ || !mainAhead_->done || mainAhead_->user != user || !mainAhead_->userRow)
        return;
    const QString stored = mainAhead_->userRow->storedPassword;
    if (passwordhash::isHash(stored))
        comparisonAhead_ = ComparisonAhead{user, stored, password, startComparison(stored, password)};
}

std::future<bool> OrderDataModule::startComparison(const QString& stored, const QString& password) {
    return ownthread::start([stored, password] { return passwordhash::matches(stored, password); });
}

std::unique_ptr<db::Attachment> OrderDataModule::takeMainAttachedAhead(const db::ConnectionParams& params) {
    if (!mainAhead_)
        return nullptr;
    const std::shared_ptr<MainAttachAhead> ahead = std::exchange(mainAhead_, nullptr);
    const bool same = sameConnection(ahead->params, params);
    const bool waited = !ahead->done;
    mainAheadRun_.wait();
    mainAheadRun_ = {};
    if (ahead->error) {
        // The user waited for this very attempt: its failure is the answer. One that failed a
        // while ago, or for what inf.ini named before, is tried again.
        if (same && waited)
            std::rethrow_exception(ahead->error);
        return nullptr;
    }
    // Another database or login in inf.ini since: that connection closes as it goes.
    return same ? std::move(ahead->attachment) : nullptr;
}

void OrderDataModule::ClosePictureDatabase(int kind) {
    if (kind == 0 || kind == 1) {
        pictureIdleTimer_.stop();
        try {
            if (IBTransaction1.isActive())
                IBTransaction1.end();
            IBDatabase1pic.close();
        } catch (const db::Error&) {
            IBTransaction1.abandon();
            IBDatabase1pic.abandon();
        }
    }
    pictureDbOpen_ = false;
}

bool OrderDataModule::UsePictureDatabase() {
    if (!IBDatabase1pic.isOpen() && OpenDatabases(1) != 1)
        return false;
    pictureDbOpen_ = true;
    pictureIdleTimer_.start();
    return true;
}

void OrderDataModule::setPictureIdleInterval(int milliseconds) {
    pictureIdleTimer_.setInterval(milliseconds);
}

void OrderDataModule::IBDatabase1picIdleTimer() {
    ClosePictureDatabase(1);
}

// --- Login, users, settings ---

bool OrderDataModule::CheckLogin(const QString& user, const QString& password) {
    const std::unique_ptr<PendingLogin> login = beginLogin(user, password);
    return finishLogin(*login);
}

std::unique_ptr<PendingLogin> OrderDataModule::beginLogin(const QString& user, const QString& password) {
    auto login = std::make_unique<PendingLogin>();
    login->user_ = user;
    login->password_ = password;
    login->row_ = UserTable(IBTransaction3).find(user);
    if (!login->row_)
        return login;
    const QString stored = login->row_->storedPassword;
    // A comparison started ahead counts only for the row as it stands now; one against another
    // hash is waited for here and dropped.
    std::optional<ComparisonAhead> ahead = std::exchange(comparisonAhead_, std::nullopt);
    if (ahead && ahead->user == user && ahead->stored == stored && ahead->password == password) {
        login->hashMatches_ = std::move(ahead->matches);
    } else if (passwordhash::isHash(stored)) {
        ahead.reset();
        login->hashMatches_ = startComparison(stored, password);
    } else
        login->olderRowMatches_ = UserTable::passwordMatches(stored, password, &login->legacy_);
    // Only read here: the settings take effect, and their warning shows, once the password matched.
    login->settingsRows_ = readSystemSettingsRows();
    return login;
}

bool OrderDataModule::finishLogin(PendingLogin& login) {
    if (!login.row_)
        return false;
    const bool matched = login.hashMatches_.valid() ? login.hashMatches_.get() : login.olderRowMatches_;
    if (!matched)
        return false;

    const SystemSettings settings = systemSettingsFrom(login.settingsRows_);
    UserTable::Row row = *login.row_;
    if (login.legacy_) {
        // The older form becomes a hash only while the row still holds what was compared: a
        // password changed meanwhile elsewhere stays, and the one typed no longer logs in.
        UserTable users(IBTransaction3);
        const bool hashed =
            users.replacePassword(login.user_, login.row_->storedPassword, login.password_) > 0;
        IBTransaction3.commit();
        if (!hashed)
            return false;
        if (const std::optional<UserTable::Row> rewritten = users.find(login.user_))
            row = *rewritten;
    }
    currentUserId_ = login.user_;
    rights_ = row.rights;
    currentUserRow_ = row;
    settings_ = settings;
    return true;
}

QList<SystemSettings::Row> OrderDataModule::readSystemSettingsRows() {
    QList<SystemSettings::Row> rows;
    {
        db::Statement read(
            IBTransaction3,
            QStringLiteral("select rcinteger, rctext, rcflag from rcinfo where rckey = 'main'"));
        read.execute();
        while (read.next())
            rows.append({read.value(0).toInt(), read.value(1).toString(), read.value(2).toString()});
    }
    IBTransaction3.commit();
    return rows;
}

SystemSettings OrderDataModule::systemSettingsFrom(const QList<SystemSettings::Row>& rows) {
    QStringList bad;
    SystemSettings settings = SystemSettings::fromRows(rows, &bad);
    if (!bad.isEmpty() && settingsWarning_)
        settingsWarning_(QStringLiteral("系统设置中以下项目不是数字，已使用默认值：") +
                         bad.join(QStringLiteral("，")));
    return settings;
}

void OrderDataModule::LoadSystemSettings() {
    settings_ = systemSettingsFrom(readSystemSettingsRows());
}

void OrderDataModule::setFlag(int number, bool on) {
    switch (number) {
    case 1111:
        settings_.TransferApprovalRequired = on;
        break;
    case 1112:
        settings_.AllowPublicChat = on;
        break;
    case 1113:
        settings_.AllowPrivateChat = on;
        break;
    case 1114:
        settings_.AllowFileTransfer = on;
        break;
    default:
        break;
    }
}

// --- Session caches ---

QString OrderDataModule::CompanyInfoValue(const QString& templateKey) {
    if (!companyInfoLoaded_) {
        QMap<int, QString> texts;
        {
            db::Statement read(IBTransaction3,
                               QStringLiteral("select rcinteger, rctext from rcinfo where rckey = 'main'"));
            read.execute();
            while (read.next())
                texts.insert(read.value(0).toInt(), TrimRight(read.value(1).toString()));
        }
        IBTransaction3.commit();
        for (const auto& [number, name] : companyInfoRows())
            companyInfo_.insert(name, texts.value(number));
        companyInfoLoaded_ = true;
    }
    const QString prefix = QStringLiteral("<公司>");
    if (!templateKey.startsWith(prefix))
        return QString();
    return companyInfo_.value(gbk::limit(templateKey.mid(prefix.size()), 128));
}

QString OrderDataModule::ColourCodeToText(const QString& colourCode) {
    if (colours_.isEmpty()) {
        db::Statement read(IBTransaction3);
        colours_.load(read);
        IBTransaction3.commit();
    }
    return colours_.codeToText(colourCode);
}

} // namespace ordermgr

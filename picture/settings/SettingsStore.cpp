#include "settings/SettingsStore.h"

#include "ConversionError.h"
#include "settings/SettingsTexts.h"
#include "app/Tdata2.h"

namespace picture {

SettingsStore::SettingsStore(Tdata2& data) : data_(data) {}

void SettingsStore::tianjiafuzhuxinxi(const QString& name, const QString& text) {
    data_.Sv_run_sql(QStringLiteral("INSERT INTO fuzuxinxi(name,text) VALUES(:hh1,:hh2)"),
                     {{QStringLiteral("hh1"), name}, {QStringLiteral("hh2"), text}});
}

std::optional<QString> SettingsStore::readSetting(const QString& name) {
    db::Statement& select = data_.IBSQL2;
    select.close();
    select.setSql(QStringLiteral("select text from fuzuxinxi where name=:jb1"));
    select.setParam(QStringLiteral("jb1"), name);
    select.execute();
    if (!select.next())
        return std::nullopt;
    const QString text = select.value(0).toString();
    select.close();
    return text;
}

QString SettingsStore::ReadFuzuText(const QString& name) {
    return readSetting(name).value_or(QString());
}

QList<SettingsStore::SettingValue> SettingsStore::readRows(const QString& name) {
    db::Statement& select = data_.IBSQL2;
    select.close();
    select.setSql(QStringLiteral("select name,text from fuzuxinxi where name=:jb1"));
    select.setParam(QStringLiteral("jb1"), name);
    select.execute();
    QList<SettingValue> rows;
    while (select.next())
        rows.append({select.value(0).toString(), select.value(1).toString()});
    return rows;
}

QStringList SettingsStore::readList(const QString& name) {
    QStringList texts;
    for (const SettingValue& row : readRows(name))
        texts.append(row.second);
    return texts;
}

void SettingsStore::shancufuzhuxinxi(const QString& name, const QString& text) {
    data_.shancufuzhuxinxi(name, text);
}

void SettingsStore::deleteEmptyEntries(const QString& name) {
    data_.Sv_run_sql(QStringLiteral("delete from fuzuxinxi where name=:kh1 and (text is null or text='')"),
                     {{QStringLiteral("kh1"), name}});
}

void SettingsStore::writeSetting(const QString& name, const QString& text) {
    storeSetting(name, text);
    data_.IBTransaction1.commitRetaining();
}

void SettingsStore::storeSetting(const QString& name, const QString& text) {
    db::Statement& update = data_.IBSQL3;
    update.close();
    update.setSql(QStringLiteral("update fuzuxinxi set text=:hk1 where name=:hk2"));
    update.setParam(QStringLiteral("hk1"), text);
    update.setParam(QStringLiteral("hk2"), name);
    update.execute();
    if (update.rowsAffected() > 0)
        return;
    // A new office has none of these rows yet; the value would otherwise be lost unnoticed.
    update.close();
    update.setSql(QStringLiteral("INSERT INTO fuzuxinxi(name,text) VALUES(:hh1,:hh2)"));
    update.setParam(QStringLiteral("hh1"), name);
    update.setParam(QStringLiteral("hh2"), text);
    update.execute();
}

QList<QPair<QString, QString>> SettingsStore::companyFields() {
    return {
        {QStringLiteral("gsm"), QStringLiteral("公司名：")},
        {QStringLiteral("gsdz"), QStringLiteral("地址：")},
        {QStringLiteral("frdb"), QStringLiteral("法人代表：")},
        {QStringLiteral("ydong"), QStringLiteral("移动：")},
        {QStringLiteral("dianha"), QStringLiteral("电话1：")},
        {QStringLiteral("dianhb"), QStringLiteral("电话2：")},
        {QStringLiteral("czen"), QStringLiteral("传真：")},
        {QStringLiteral("dyou"), QStringLiteral("电邮：")},
        {QStringLiteral("wzi"), QStringLiteral("网址：")},
        {QStringLiteral("bzu"), QStringLiteral("图片标签：")},
        {QStringLiteral("hdzh"), QStringLiteral("帐号：")},
        {QStringLiteral("zhizaofei"), QStringLiteral("制费系数％")},
        {QStringLiteral("guanlifei"), QStringLiteral("管理费率％")},
        {QStringLiteral("caiwufei"), QStringLiteral("财务费率％")},
        {QStringLiteral("xiaosoufei"), QStringLiteral("销售费率％")},
        {QStringLiteral("shuiwufei"), QStringLiteral("税务费率％")},
    };
}

void SettingsStore::zhonghexinxibaocun(const QList<SettingValue>& values, FeeRates& rates) {
    // The rates are checked before anything is written, so a typing error in one of them leaves
    // the stored information as it was instead of half saved.
    FeeRates saved = rates;
    const auto fields = companyFields();
    for (const SettingValue& value : values) {
        int* rate = saved.byRowName(value.first);
        if (!rate)
            continue;
        QString caption;
        for (const auto& field : fields)
            if (field.first == value.first)
                caption = field.second;
        try {
            *rate = settingstexts::ParseWholeNumber(value.second);
        } catch (const ConversionError&) {
            throw ConversionError(QStringLiteral("%1 必须是整数：“%2”").arg(caption, value.second));
        }
    }
    try {
        for (const auto& field : fields)
            for (const SettingValue& value : values)
                if (value.first == field.first)
                    storeSetting(value.first, value.second);
        data_.IBTransaction1.commitRetaining();
    } catch (...) {
        data_.IBTransaction1.rollbackRetaining();
        throw;
    }
    rates = saved;
}

} // namespace picture

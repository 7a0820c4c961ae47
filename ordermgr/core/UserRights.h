#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace ordermgr {

// The seven rights lists of an order program user, in the column order of musertable (MCK
// browse, MSR enter, MXG modify, MSC delete, MSH audit, MDY print, MGL manage). A list is a run
// of module names, each followed by ";".
class UserRights {
public:
    static constexpr int Count = 7;

    UserRights() = default;
    explicit UserRights(const std::array<QString, Count>& lists) : lists_(lists) {}

    // The rights names "浏览", "录入", "修改", "删除", "审核", "打印", "管理"; -1 for any other.
    static int indexOfRight(const QString& right);
    static QStringList rightNames();
    static QStringList columnNames(); // MCK .. MGL

    // Whether the list names the module. Names are compared whole: a right on "二次抛光" grants
    // nothing on "抛光", and a name without its closing ";" is no entry.
    static bool listHasModule(const QString& list, const QString& module);

    bool has(const QString& module, const QString& right) const;

    const QString& list(int index) const { return lists_.at(index); }
    const std::array<QString, Count>& lists() const { return lists_; }

    // The exchange text of the users tab: the seven lists, each followed by "!!".
    QString rightsText() const;
    // Reads an exchange text; missing parts are empty lists.
    static UserRights fromRightsText(const QString& text);

private:
    std::array<QString, Count> lists_;
};

} // namespace ordermgr

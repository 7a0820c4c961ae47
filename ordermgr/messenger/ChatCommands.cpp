/*
 * Carries out the messenger's input line and menu items on behalf of the window. sendInput sorts
 * an input into a sum, a lunar date, a product search or chat; chat then sends over the BusSender
 * to the entry selected in the OnlineList, or to everybody, as the MessengerBus flags allow.
 * Search results come back as numbered Link: lines, which OpenProductLink turns into a report
 * through the MessengerHost. Rights are asked of the BusHost, and all boxes and lines go through
 * the MessengerView.
 */
#include "ordermgr/messenger/ChatCommands.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "ErrorText.h"
#include "ordermgr/bus/BusCodes.h"
#include "ordermgr/bus/BusHost.h"
#include "ordermgr/bus/BusSender.h"
#include "ordermgr/bus/MessengerBus.h"
#include "ordermgr/bus/MessengerView.h"
#include "ordermgr/bus/OnlineList.h"
#include "ordermgr/calendar/CnDate.h"
#include "ordermgr/core/PlainRoutines.h"
#include "ordermgr/messenger/ChatText.h"
#include "ordermgr/messenger/MessengerHost.h"
#include "ordermgr/messenger/ProductCodeSearch.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace ordermgr {

namespace {

const QString NoReason = QStringLiteral("没有说明。");
const QString ChatForbidden = QStringLiteral("禁止发言");
const QString AdminModule = QStringLiteral("系统设置");
const QString ManageRight = QStringLiteral("管理");

} // namespace

// Only references are kept, so the host, view, bus, online list and sender must outlive this
// object. The messenger host and the product search are set later and may stay null.
ChatCommands::ChatCommands(BusHost& host, MessengerView& view, MessengerBus& bus, OnlineList& online,
                           BusSender& sender)
    : host_(host), view_(view), bus_(bus), online_(online), sender_(sender) {}

int ChatCommands::selectedUser() const {
    const int selected = online_.selected();
    // Entry 0 stands for everybody. A selection below 1, or at or past the list's count, also
    // gives 0, so chat falls back to the public channel.
    return selected >= 1 && selected < online_.count() ? selected : 0;
}

bool ChatCommands::sendInput(const QString& input, const MessageFont& font, bool chosenFont) {
    if (input.isEmpty())
        return false;
    // This is checked before the prefixes, so an input such as D:1+2= is treated as a sum, not a
    // date.
    if (input.endsWith(QLatin1Char('='))) {
        evaluate(input);
        return true;
    }
    if (input.startsWith(QLatin1String("D:"), Qt::CaseInsensitive)) {
        // At most ten characters after the prefix are taken. The display format is tried first,
        // then year-month-day with one-digit months and days allowed.
        const QString text = input.mid(2, 10);
        QDate date = displayformat::parseDate(text);
        if (!date.isValid())
            date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
        if (!date.isValid()) {
            // Kept in the input line, to be put right.
            view_.warn(QStringLiteral("“") + text +
                           QStringLiteral("”不是日期，请按“D:年-月-日”输入，例如 D:2009-01-26。"),
                       QStringLiteral("日期有误"), MessengerView::BoxOwner::Messenger);
            return false;
        }
        view_.AppendPrivateLine(text + QStringLiteral("相应的农历为：") + YearStemName(date) +
                                ZodiacName(date) + LunarDateText(date));
        return true;
    }
    if (input.startsWith(QLatin1String("F:"), Qt::CaseInsensitive)) {
        // The prefix counts toward the seven, so the key needs at least five characters; a longer
        // key is cut to 18 by the call below.
        if (input.size() < 7) {
            view_.warn(QStringLiteral("为防止返回太多的结果，请至少输入5位以上关键字。"),
                       QStringLiteral("关键字太少"), MessengerView::BoxOwner::Messenger);
            return false;
        }
        SearchProductsIfAllowed(input.mid(2, 18));
        return true;
    }
    chat(AddFontPrefix(input, font, chosenFont));
    return true;
}

void ChatCommands::evaluate(const QString& input) {
    // The sum is what stands before the "=".
    const QString expression = input.chopped(1);
    // Any std::exception from the evaluation is shown as ？（无法计算） after the input, in place of a
    // result.
    try {
        view_.AppendPrivateLine(input + orders::EvalPercentExpression(expression));
    } catch (const std::exception&) {
        view_.AppendPrivateLine(input + QStringLiteral("？（无法计算）"));
    }
}

void ChatCommands::chat(const QString& text) {
    const int user = selectedUser();
    if (user >= 1) {
        // A refused message is neither sent nor echoed into a pane; the warning names the kind of
        // chat the administrator switched off.
        if (!bus_.flags().privateChat) {
            view_.warn(QStringLiteral("管理员禁止了你的私人聊天。"), ChatForbidden,
                       MessengerView::BoxOwner::Messenger);
            return;
        }
        sender_.send(online_.OnlineEntryAddress(user), BUS_PRIVATE_CHAT, text);
        view_.ShowPrivateMessage(QStringLiteral("我对") + online_.OnlineEntryName(user) +
                                 QStringLiteral("说：") + text);
        return;
    }
    if (!bus_.flags().publicChat) {
        view_.warn(QStringLiteral("管理员禁止公共发言。"), ChatForbidden, MessengerView::BoxOwner::Messenger);
        return;
    }
    sender_.broadcast(BUS_PUBLIC_CHAT, text);
    view_.ShowPublicMessage(QStringLiteral("我对大家说：") + text);
}

void ChatCommands::SearchProductsIfAllowed(const QString& key) {
    // Any one of these eleven module and right pairs is enough; the loop stops at the first one
    // the user holds.
    static const std::array<std::pair<const char*, const char*>, 11> rights{{
        {"订单录入", "管理"},
        {"订单录入", "浏览"},
        {"订单录入", "录入"},
        {"转单", "浏览"},
        {"转单", "录入"},
        {"转单", "管理"},
        {"工序管理", "浏览"},
        {"工序管理", "录入"},
        {"工序管理", "管理"},
        {"订单状态", "浏览"},
        {"订单状态", "管理"},
    }};
    for (const auto& [module, right] : rights) {
        if (host_.hasRight(QString::fromUtf8(module), QString::fromUtf8(right))) {
            SearchProductCodes(key);
            return;
        }
    }
    view_.ShowPrivateMessage(QStringLiteral("系统提示：权限不足，不能搜索。"));
}

void ChatCommands::SearchProductCodes(const QString& key) {
    if (!search_)
        return;
    QStringList codes;
    try {
        // The busy indicator lives only inside this block, so it ends before the results are
        // formatted or the error box appears.
        const std::unique_ptr<MessengerView::Busy> hourglass = view_.busy();
        codes = search_->SearchProductCodes(key);
    } catch (const db::Error& error) {
        qWarning("The product search failed: %s", qUtf8Printable(error.message()));
        view_.warn(QStringLiteral("搜索产品失败：") + errortext::databaseFailure(error),
                   QStringLiteral("搜索"), MessengerView::BoxOwner::Messenger);
        return;
    }
    QString lines;
    for (int i = 0; i < codes.size(); ++i)
        lines += QString::number(i + 1) + QStringLiteral("  Link:") + codes.at(i) + QLatin1Char('\n');
    QString heading = QStringLiteral("搜索") + key + QStringLiteral("找到了") +
                      QString::number(codes.size()) + QStringLiteral("条记录");
    // A count equal to ProductCodeSearch::MaxRows means the search may have stopped at its limit,
    // so the heading warns.
    if (codes.size() == ProductCodeSearch::MaxRows)
        heading += QStringLiteral("，注意：最多返回50条");
    view_.ShowPrivateMessage(heading + QLatin1Char('\n') + lines);
}

void ChatCommands::OpenProductLink(const QString& link) {
    if (messengerHost_ && messengerHost_->reportWindowShowing()) {
        view_.inform(QStringLiteral("一个报表已经在显示中，请先关闭后再进行此操作。"),
                     QStringLiteral("报表已存在"), MessengerView::BoxOwner::Messenger);
        return;
    }
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // The code is whatever follows the first colon, at most 18 characters: Link:ABC gives ABC.
    // With no colon, indexOf gives -1 and the text is taken from its start.
    const QString code = link.mid(colon + 1, 18);
    const int module = host_.currentModule();
    // Only modules 2 to 5 show a product report, numbered 200 plus the module; module 3, for
    // example, asks for report 203.
    if (module >= 2 && module <= 5) {
        if (messengerHost_)
            messengerHost_->showProductReport(200 + module, code);
        return;
    }
    view_.ShowPrivateMessage(QStringLiteral(
        "{宋体,1,12,[Bold],[clRed]}系统提示：仅使用“订单录入”“转单”“订单状态”“工序管理”时能查看产品资料。"));
}

bool ChatCommands::mayAdminister() const {
    return host_.hasRight(AdminModule, ManageRight);
}

void ChatCommands::sendAdministratorSwitch(int code) {
    const int user = selectedUser();
    if (user < 1 || !mayAdminister())
        return;
    if (!sender_.send(online_.OnlineEntryAddress(user), code, NoReason)) {
        qWarning("The administrator's code %d was not sent: %s", code, qUtf8Printable(sender_.lastError()));
        view_.warn(QStringLiteral("指令未能发出。"), QStringLiteral("管理"),
                   MessengerView::BoxOwner::Messenger);
    }
}

void ChatCommands::kickSelected() {
    const int user = selectedUser();
    if (user < 1 || !mayAdminister())
        return;
    const QString name = online_.OnlineEntryName(user);
    // Name and address are taken before the question, so the close goes to the entry that was
    // selected when the question was asked.
    const QString address = online_.OnlineEntryAddress(user);
    if (!view_.confirm(QStringLiteral("真的踢出") + name + QStringLiteral("吗？"), QStringLiteral("踢人")))
        return;
    if (!sender_.send(address, BUS_REMOTE_CLOSE, NoReason)) {
        qWarning("The remote close was not sent: %s", qUtf8Printable(sender_.lastError()));
        view_.warn(QStringLiteral("指令未能发出。"), QStringLiteral("踢人"),
                   MessengerView::BoxOwner::Messenger);
    }
}

} // namespace ordermgr

#include "warehouse/PartsIssue.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

#include "Attachment.h"
#include "DbError.h"
#include "SlipCounter.h"
#include "Statement.h"
#include "Transaction.h"
#include "suppliers/ShortageStore.h"
#include "warehouse/ReceiptBooking.h"
#include "FormFields.h"

namespace picture {

namespace {

// The counter kind of parts issues.
const QString IssueSlipKind = QStringLiteral("ljck");

// A quantity for a message: at most six significant digits, so that 3.006 - 3 reads 0.006.
QString quantityText(double value) {
    return QString::number(value, 'g', 6);
}

QString itemText(const IssueItem& item) {
    return item.colour.isEmpty() ? item.code : item.code + ';' + item.colour;
}

} // namespace

QList<IssueItem> parseStockOutItems(const QString& text) {
    QList<IssueItem> items;
    QString rest = text;
    while (!rest.isEmpty()) {
        IssueItem item;
        const qsizetype caret = rest.indexOf('^');
        const QString head = caret < 0 ? rest : rest.left(caret);
        rest = caret < 0 ? QString() : rest.mid(caret + 1);
        const qsizetype at = rest.indexOf('@');
        item.quantity = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at + 1);
        const qsizetype semicolon = head.indexOf(';');
        item.code = semicolon < 0 ? head : head.left(semicolon);
        item.colour = semicolon < 0 ? QString() : head.mid(semicolon + 1);
        items.append(item);
    }
    return items;
}

QString IssueSummary::notice() const {
    QString text = QStringLiteral("出库完毕！本单出库：%1 款。").arg(booked);
    if (!failure.isEmpty())
        text += QStringLiteral("\n一个错误，意外的错误。请重试一下：") + failure;
    for (const QString& refusal : refusals)
        text += '\n' + refusal;
    return text;
}

PartsIssue::PartsIssue(db::Attachment& mainDatabase) : database_(mainDatabase) {}

QString PartsIssue::shortageText(double missing) {
    return QStringLiteral("库存数量不足，欠：") + quantityText(missing) + QStringLiteral(" 系统将终止出货操作！");
}

QString PartsIssue::drawIssueNumber(db::Transaction& transaction, const QDate& day) {
    const int serial = SlipCounter::next(transaction, IssueSlipKind, day, [&] {
        // Numbers handed out before the counter knew the day.
        db::Statement count(transaction, "select count(distinct ckdh) from ckckb where ckrq = :kh1");
        count.setParam("kh1", day);
        count.execute();
        return count.next() ? count.value(0).toInt() : 0;
    });
    return SlipCounter::number(day, serial);
}

QString PartsIssue::drawIssueNumber(const QDate& day) {
    db::Transaction transaction(database_);
    return transaction.run([&] { return drawIssueNumber(transaction, day); }, db::Transaction::End::Commit);
}

void PartsIssue::updateStockRecord(db::Transaction& transaction, int stockRecordId, double unitPrice,
                                   double quantity, double blankQuantity) {
    db::Statement update(transaction,
                         "update ljckb set beiyong5=beiyong5-mpshul+:kh5,beiyong6=beiyong6-shul+:kh6,shul= :sh,"
                         "zong= :zo,mpshul=:mpshul where id=:idh");
    update.setParams({{"kh5", blankQuantity},
                      {"kh6", quantity},
                      {"sh", quantity},
                      {"zo", quantity * unitPrice},
                      {"mpshul", blankQuantity},
                      {"idh", stockRecordId}});
    update.execute();
    db::Statement floor(transaction, "update ljckb set beiyong5=0 where id=:idh and beiyong5<0");
    floor.setParam("idh", stockRecordId);
    floor.execute();
    db::Statement floor6(transaction, "update ljckb set beiyong6=0 where id=:idh and beiyong6<0");
    floor6.setParam("idh", stockRecordId);
    floor6.execute();
}

ItemOutcome PartsIssue::issueItem(const IssueHeader& header, const IssueItem& item) {
    ItemOutcome outcome;
    const QString quantityTyped = item.quantity.trimmed();
    const std::optional<double> requested = fieldnumbers::parseNumber(quantityTyped);
    if (quantityTyped.isEmpty() || !requested || *requested < 0) {
        outcome.kind = ItemOutcome::Kind::InvalidQuantity;
        outcome.message = QStringLiteral("配件") + itemText(item) + QStringLiteral("：无效的出库数量，请重新输入。");
        return outcome;
    }
    if (*requested == 0) {
        outcome.kind = ItemOutcome::Kind::ZeroQuantity;
        outcome.message =
            QStringLiteral("配件") + itemText(item) + QStringLiteral("出库数量为零，被忽略，请到时检查一下。");
        return outcome;
    }
    if (header.applicant.trimmed().isEmpty()) {
        outcome.kind = ItemOutcome::Kind::NoApplicant;
        outcome.message = NoApplicantText;
        return outcome;
    }
    const double q = *requested;
    const bool blanks = header.stockKind == Blanks;

    for (int attempt = 1;; ++attempt) {
        db::Transaction transaction(database_);
        try {
            return transaction.run(
                [&] {
                    // The record is held until the item is booked: a second workstation issuing
                    // from it waits for this one.
                    db::Statement stock(transaction,
                                        "select id,shul,danj,mpshul,pjbh,pjpm,kcdw,dalei,zilei from ljckb "
                                        "where pjbh= :kh1 and coalesce(BLGDD,'')= :kh2 order by id rows 1 "
                                        "for update with lock");
                    stock.setParam("kh1", item.code);
                    stock.setParam("kh2", stockColourKey(item.colour));
                    stock.execute();
                    const bool exists = stock.next();
                    const int id = exists ? stock.value(0).toInt() : 0;
                    const double shul = exists ? stock.value(1).toDouble() : 0;
                    const double price = exists ? stock.value(2).toDouble() : 0;
                    const double mpshul = exists ? stock.value(3).toDouble() : 0;
                    const QVariantList record =
                        exists ? QVariantList{stock.value(4), stock.value(5), stock.value(6), stock.value(7),
                                              stock.value(8)}
                               : QVariantList{};
                    stock.close();
                    const double available = blanks ? mpshul : shul;
                    const double other = blanks ? shul : mpshul;
                    if (q > available && q - available > Tolerance) {
                        ItemOutcome refused;
                        refused.kind = ItemOutcome::Kind::Shortage;
                        refused.shortage = q - available;
                        refused.message = QStringLiteral("配件") + itemText(item) + QStringLiteral("：") +
                                          shortageText(refused.shortage);
                        return refused;
                    }
                    const double remaining = q >= available ? 0 : available - q;

                    db::Statement insert(
                        transaction,
                        "insert into ckckb(ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,sfsh,shz,sysl,slbm,lldh,"
                        "yclldh,ckbz,leib,zlei) values (:hh1,:hh2,:hh3,:hh4,:hh5,:hh6,:hh7,:hh8,:hh9,:hh10,"
                        ":hh11,:hh12,:hh13,:hh14,:hh15,:hh16,:hh17,:hh18)");
                    const QVariantList values{header.number,
                                              record.value(0).toString().trimmed(),
                                              record.value(1),
                                              header.date,
                                              q,
                                              record.value(2),
                                              price,
                                              q * price,
                                              header.userName,
                                              QStringLiteral("ss"),
                                              QStringLiteral("ss"),
                                              remaining,
                                              header.applicant,
                                              QStringLiteral("kkk"),
                                              blanks ? QStringLiteral("m") : QStringLiteral("p"),
                                              header.remark,
                                              record.value(3),
                                              record.value(4)};
                    for (int i = 0; i < values.size(); ++i)
                        insert.setParam(QStringLiteral("hh%1").arg(i + 1), values[i]);
                    insert.execute();

                    if (q >= available && other < EmptyQuantity) {
                        db::Statement remove(transaction, "delete from ljckb where id= :kh1");
                        remove.setParam("kh1", id);
                        remove.execute();
                    } else {
                        updateStockRecord(transaction, id, price, blanks ? other : remaining,
                                          blanks ? remaining : other);
                    }
                    return ItemOutcome{};
                },
                db::Transaction::End::Commit);
        } catch (const db::Error& error) {
            if (!error.isLockConflict() || attempt >= MaxAttempts)
                throw;
        }
        QThread::msleep(40 * attempt + QRandomGenerator::global()->bounded(40));
    }
}

IssueSummary PartsIssue::issueAll(const IssueHeader& header, const QList<IssueItem>& items) {
    IssueSummary summary;
    for (const IssueItem& item : items) {
        try {
            const ItemOutcome outcome = issueItem(header, item);
            if (outcome.kind == ItemOutcome::Kind::Issued)
                ++summary.booked;
            else
                summary.refusals.append(outcome.message);
        } catch (const db::Error& error) {
            summary.failure = QStringLiteral("配件") + itemText(item) + QStringLiteral("：") + error.message();
            break;
        }
    }
    return summary;
}

QList<WithheldRow> PartsIssue::withheldStock() {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    db::Statement rows(transaction,
                       "select id,pjbh,BLGDD,shul,beiyong6 from LJCKB where beiyong6>0 order by id");
    rows.execute();
    QList<WithheldRow> result;
    while (rows.next())
        result.append({rows.value(0).toInt(), rows.value(1).toString().trimmed(), rows.value(2).toString(),
                       rows.value(3).toDouble(), rows.value(4).toDouble()});
    rows.close();
    transaction.commit();
    return result;
}

std::optional<QString> PartsIssue::convertWithheld(const QList<Deduction>& deductions) {
    QList<QPair<int, double>> taken;
    for (const Deduction& deduction : deductions) {
        const QString typed = deduction.text.trimmed();
        if (typed.isEmpty() || typed == QLatin1String("0"))
            continue;
        const std::optional<double> d = fieldnumbers::parseNumber(typed);
        const QString name = deduction.row.code +
                             (deduction.row.colour.trimmed().isEmpty() ? QString() : ' ' + deduction.row.colour);
        if (!d || *d < 0)
            return name + QStringLiteral("：抵扣数“") + typed + QStringLiteral("”不是有效的数字。");
        if (*d > deduction.row.withheld + EmptyQuantity)
            return name + QStringLiteral("：抵扣数大于预扣值") + quantityText(deduction.row.withheld) + "。";
        if (*d > deduction.row.stock + EmptyQuantity)
            return name + QStringLiteral("：抵扣数大于库存数") + quantityText(deduction.row.stock) + "。";
        taken.append({deduction.row.id, *d});
    }
    db::Transaction transaction(database_);
    transaction.run(
        [&] {
            db::Statement update(transaction,
                                 "update LJCKB set beiyong6=beiyong6-:d,shul=shul-:d,zong=(shul-:d)*danj "
                                 "where id=:id");
            for (const auto& [id, d] : taken) {
                update.setParams({{"d", d}, {"id", id}});
                update.execute();
            }
        },
        db::Transaction::End::Commit);
    return std::nullopt;
}

void PartsIssue::deleteShortage(const QString& partCode) {
    ShortageStore(database_).remove(partCode);
}

} // namespace picture

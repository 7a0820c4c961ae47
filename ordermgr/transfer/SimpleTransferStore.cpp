/*
 * Reads the simple transfer's data through four statements that are prepared in the constructor on
 * one transaction and reused by rebinding their parameters. lines turns one order's result rows
 * into SimpleTransferRow grids, while parts and templates collect per-code lookups of the kind
 * SheetPage takes. endRead commits the transaction. Each read closes its statement before binding
 * and again after fetching, so the reads can repeat in any order.
 */
#include "ordermgr/transfer/SimpleTransferStore.h"

#include "DisplayFormat.h"
#include "PartsStock.h"
#include "ordermgr/core/PlainRoutines.h"

namespace ordermgr {

using namespace simplecol;

namespace {

// A null date column gives an empty cell rather than a formatted default date.
QString dateText(const QVariant& value) {
    return value.isNull() ? QString() : displayformat::formatDate(value.toDate());
}

QString trimmed(const db::Statement& statement, int column) {
    return orders::TrimRight(statement.value(column).toString());
}

} // namespace

// partsMode picks the lines statement once, here, and lines uses it again to decide how Mould and
// BlankStock are filled.
SimpleTransferStore::SimpleTransferStore(db::Transaction& transaction, bool partsMode)
    : transaction_(transaction), partsMode_(partsMode), linesQuery_(transaction, linesSql(partsMode)),
      partsQuery_(transaction, QStringLiteral("select pjbh, shul from pjyyb where cpbh = :code")),
      templatesOfProduct_(transaction, QStringLiteral("select id from MUBANMINGXI where CPBH = :ck1")),
      templateProducts_(transaction, QStringLiteral("select cpbh, sl from MUBANMINGXI where id = :ck1")) {}

// Both branches yield the same columns at 10 to 12, so lines reads them by position in either
// mode. Outside parts mode the first two are a null and 0, and the third sums TB_CPZKB over the
// product.
QString SimpleTransferStore::linesSql(bool partsMode) {
    QString sql = QStringLiteral(
        "select ORDERTABLE.ODID, ORDERTABLE.CSTNANE, ORDERTABLE.ODZDRQ, ORDERTABLE.ODJHRQ, "
        "ORDERDTLTABLE.CPID, "
        "ORDERDTLTABLE.CPMC, ORDERDTLTABLE.CPDW, ORDERDTLTABLE.CPID2, ORDERDTLTABLE.kuozhan10, "
        "ORDERDTLTABLE.KUOZHAN9, ");
    if (partsMode)
        // One stock record per part and colour in stock: the line's colour picks it.
        sql +=
            QStringLiteral(
                "LJXINXIB.SUXT, LJCKB.MPSHUL, LJCKB.SHUL from ORDERTABLE inner join ORDERDTLTABLE on "
                "ORDERTABLE.odid = ORDERDTLTABLE.id left join LJXINXIB on LJXINXIB.LJBH = ORDERDTLTABLE.CPID "
                "left join LJCKB on LJCKB.PJBH = ORDERDTLTABLE.CPID and coalesce(LJCKB.BLGDD, '') = "
                "coalesce(ORDERDTLTABLE.CPID2, '') and ") +
            stock::inStockCondition(QStringLiteral("LJCKB")) + QStringLiteral(" ");
    else
        sql += QStringLiteral(
            "cast(null as varchar(1)) as SUXT, 0 as MPSHUL, (select sum(FB_SL) from TB_CPZKB where FB_CPH = "
            "ORDERDTLTABLE.CPID) as SHUL from ORDERTABLE inner join ORDERDTLTABLE on ORDERTABLE.odid = "
            "ORDERDTLTABLE.id ");
    return sql + QStringLiteral("where ORDERTABLE.ODID = :id order by ORDERDTLTABLE.INTID");
}

QList<SimpleTransferRow> SimpleTransferStore::lines(const QString& order,
                                                    const std::function<void(int)>& rowRead) {
    // Closed first, so a statement left open by an earlier call can run again with the new
    // parameter.
    linesQuery_.close();
    linesQuery_.setParam(QStringLiteral("id"), order);
    linesQuery_.execute();
    QList<SimpleTransferRow> rows;
    // The rows are read as the client leaves them and only the cells the grid shows are decoded;
    // the header's cells are the same on every line of the order and are decoded once.
    const auto text = [this](int column) {
        return orders::TrimRight(linesQuery_.cellValue(column).toString());
    };
    const auto count = [this](int column) { return countText(linesQuery_.cellValue(column).toDouble()); };
    QString orderId, customer, orderDate, deliveryDate;
    bool first = true;
    // Statement columns map to grid columns: 4 to Code, 5 to Quantity, 6 to Unit, 7 to Colour, 10
    // to Mould, 11 to BlankStock, 12 to FinishedStock, 8 to Blanks and 9 to Finished.
    while (linesQuery_.fetchRaw()) {
        if (first) {
            orderId = text(0);
            customer = text(1);
            orderDate = dateText(linesQuery_.cellValue(2));
            deliveryDate = dateText(linesQuery_.cellValue(3));
            first = false;
        }
        SimpleTransferRow row;
        row.reserve(Count);
        row << QString() << orderId << customer << orderDate << deliveryDate;
        row << text(4) << count(5) << text(6) << text(7);
        // Outside parts mode, Mould stays empty and BlankStock is "0", whatever the statement
        // returns for those columns.
        row << (partsMode_ ? text(10) : QString());
        row << (partsMode_ ? count(11) : QStringLiteral("0"));
        row << count(12) << count(8) << count(9);
        rows << std::move(row);
        // The callback gets the running count: 1 after the first row, 2 after the second.
        if (rowRead)
            rowRead(int(rows.size()));
    }
    linesQuery_.close();
    return rows;
}

QMap<QString, QList<ProductPart>> SimpleTransferStore::parts(const QStringList& codes) {
    QMap<QString, QList<ProductPart>> parts;
    for (const QString& code : codes) {
        // A repeated code is looked up once. A code with no parts still gets an empty list,
        // because its entry is created before the query runs.
        if (parts.contains(code))
            continue;
        QList<ProductPart>& uses = parts[code];
        partsQuery_.close();
        partsQuery_.setParam(QStringLiteral("code"), code);
        partsQuery_.execute();
        while (partsQuery_.next())
            uses.append({trimmed(partsQuery_, 0), partsQuery_.value(1).toDouble()});
        partsQuery_.close();
    }
    return parts;
}

QMap<QString, QList<ProductTemplate>> SimpleTransferStore::templates(const QStringList& codes) {
    QMap<QString, QList<ProductTemplate>> templates;
    // Shared across all codes of the call, so a template holding several requested products is
    // queried only once.
    QMap<int, QList<std::pair<QString, int>>> products; // each template read once
    for (const QString& code : codes) {
        if (templates.contains(code))
            continue;
        QList<ProductTemplate>& found = templates[code];
        QList<int> ids;
        templatesOfProduct_.close();
        templatesOfProduct_.setParam(QStringLiteral("ck1"), code);
        templatesOfProduct_.execute();
        while (templatesOfProduct_.next()) {
            const int id = templatesOfProduct_.value(0).toInt();
            // A template listing the product on several rows is kept once, in the order it was
            // first seen.
            if (!ids.contains(id))
                ids << id;
        }
        templatesOfProduct_.close();
        for (int id : ids) {
            if (!products.contains(id)) {
                QList<std::pair<QString, int>>& list = products[id];
                templateProducts_.close();
                templateProducts_.setParam(QStringLiteral("ck1"), id);
                templateProducts_.execute();
                while (templateProducts_.next())
                    list.append({trimmed(templateProducts_, 0), templateProducts_.value(1).toInt()});
                templateProducts_.close();
            }
            found.append({id, products.value(id)});
        }
    }
    return templates;
}

void SimpleTransferStore::endRead() {
    transaction_.commit();
}

} // namespace ordermgr

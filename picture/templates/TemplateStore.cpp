/*
 * Reads and writes the template tables MUBAN and MUBANMINGXI through one shared transaction. The
 * list dataset is made on first use and reopened by openList for the window's grid; the other
 * methods run statements of their own. Writes that touch stored rows compare what the window
 * showed with what is stored. Updates and deletes of a line carry the shown quantity in their
 * where clause and give db::requireRecordWritten a probe, a new line is first checked for
 * existence, and a whole template's lines are read under lock before it is deleted. Conflicts are
 * thrown as db::RecordConflict named by recordName.
 */
#include "picture/templates/TemplateStore.h"

#include <QMap>

#include "Dataset.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"

#include <algorithm>

namespace picture {

namespace {

// ks counts a template's lines and ZS sums their SL through correlated subqueries; a template with
// no lines gets ks 0 and a null ZS.
const QString ListSql = QStringLiteral(
    "select MUBAN.*,(select count(MUBANMINGXI.ID)from MUBANMINGXI where MUBANMINGXI.ID=MUBAN.id)as ks,"
    "(select sum(MUBANMINGXI.SL)from MUBANMINGXI where MUBANMINGXI.ID=MUBAN.id)as ZS from MUBAN");
const QString InsertLineSql = QStringLiteral("insert into MUBANMINGXI(ID,CPBH,SL)values(:kh0,:kh1,:kh2)");

} // namespace

TemplateStore::TemplateStore(db::Transaction& transaction) : transaction_(transaction) {}

TemplateStore::~TemplateStore() = default;

// Made on first use and kept for the store's life, so a grid bound to it stays bound while
// openList swaps the SQL.
db::Dataset& TemplateStore::list() {
    if (!list_)
        list_ = std::make_unique<db::Dataset>(transaction_);
    return *list_;
}

void TemplateStore::openList(ListKind kind, const QString& search) {
    db::Dataset& templates = list();
    templates.close();
    switch (kind) {
    case ListKind::Newest:
        templates.setSql(ListSql + QStringLiteral(" order by JLSJ desc rows 10"));
        break;
    case ListKind::All:
        templates.setSql(ListSql);
        break;
    case ListKind::Search:
        // Because of the inner join, a template with no lines is never found, not even by its
        // name, and a template matching by name appears once for each of its lines.
        templates.setSql(ListSql +
                         QStringLiteral(" join MUBANMINGXI on MUBAN.id=MUBANMINGXI.id where "
                                        "MUBANMINGXI.CPBH containing :text or MUBAN.MBMC containing :text"));
        templates.setParam(QStringLiteral("text"), search);
        break;
    }
    templates.open();
}

// "" or "  " gives 1, " 3 " gives 3, "-2" gives -2, and "2.5" or "3x" give nothing.
std::optional<int> TemplateStore::quantityOf(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const int quantity = text.toInt(&ok);
    return ok ? std::optional<int>(quantity) : std::nullopt;
}

QList<TemplateStore::Line> TemplateStore::lines(int templateId) {
    db::Statement select(transaction_, QStringLiteral("select CPBH,SL from MUBANMINGXI where id=:id"));
    select.setParam(QStringLiteral("id"), templateId);
    select.execute();
    QList<Line> found;
    while (select.next())
        found.append({select.value(0).toString().trimmed(), select.value(1).toInt()});
    return found;
}

void TemplateStore::insertLines(int templateId, const QList<Line>& lines) {
    // One statement is re-bound and executed for each line; an empty list inserts nothing.
    db::Statement insert(transaction_, InsertLineSql);
    for (const Line& line : lines) {
        insert.setParam(QStringLiteral("kh0"), templateId);
        insert.setParam(QStringLiteral("kh1"), line.code);
        insert.setParam(QStringLiteral("kh2"), line.quantity);
        insert.execute();
    }
}

// A new template's id from the generator every table's ids come from, committed at once so that
// another workstation never gets the same one.
int TemplateStore::nextId() {
    db::Statement next(transaction_, QStringLiteral("select gen_id(newid,1) from RDB$DATABASE rows 1"));
    next.execute();
    // Without a row the id is 0, the same value the window uses for no template shown.
    const int id = next.next() ? next.value(0).toInt() : 0;
    next.close();
    // The commit comes before addTemplate starts its own unit of work, so the header and lines are
    // inserted in a run of their own after the id is taken.
    transaction_.commit();
    return id;
}

int TemplateStore::addTemplate(const Header& header, const QList<Line>& lines) {
    const int id = nextId();
    // The header and its lines are written in one run, the header first and then each line with
    // the new id.
    transaction_.run([&] {
        db::Statement insert(
            transaction_,
            QStringLiteral("insert into MUBAN(ID,MBMC,YAMU,DABAN,SMING)values(:kh0,:kh1,:kh2,:kh3,:kh4)"));
        insert.setParam(QStringLiteral("kh0"), id);
        insert.setParam(QStringLiteral("kh1"), header.name);
        insert.setParam(QStringLiteral("kh2"), header.pressingMaster);
        insert.setParam(QStringLiteral("kh3"), header.patternMaster);
        insert.setParam(QStringLiteral("kh4"), header.remark);
        insert.execute();
        insertLines(id, lines);
    });
    return id;
}

QString TemplateStore::recordName(const QString& name) {
    return QStringLiteral("模板 ") + name.trimmed();
}

void TemplateStore::saveLines(int templateId, const QString& name, const QList<Line>& lines,
                              const QList<Line>& shown) {
    // record names the template in every conflict, and a line conflict adds the product code to
    // it.
    const QString record = recordName(name);
    const auto conflict = [&](db::RecordConflict::Kind kind, const QString& code) {
        throw db::RecordConflict(kind, record + QStringLiteral(" 的产品 ") + code);
    };
    transaction_.run([&] {
        // The header is checked first, so when the template is gone no line is looked at.
        db::Statement header(transaction_, QStringLiteral("select count(*) from MUBAN where id=:id"));
        header.setParam(QStringLiteral("id"), templateId);
        header.execute();
        if (!header.next() || header.value(0).toInt() == 0)
            throw db::RecordConflict(db::RecordConflict::Kind::Deleted, record);
        header.close();
        // The update matches only while SL still holds the shown quantity; "is not distinct from"
        // also matches when both are null.
        db::Statement update(transaction_,
                             QStringLiteral("update MUBANMINGXI set SL=:kh2 where id=:kh0 and CPBH=:kh1 and "
                                            "SL is not distinct from :was"));
        db::Statement exists(transaction_,
                             QStringLiteral("select count(*) from MUBANMINGXI where id=:kh0 and CPBH=:kh1"));
        // exists is closed before and after each use, so it can be re-run for every code in the
        // loop and inside the probe.
        const auto stored = [&](const QString& code) {
            exists.close();
            exists.setParam(QStringLiteral("kh0"), templateId);
            exists.setParam(QStringLiteral("kh1"), code);
            exists.execute();
            const bool found = exists.next() && exists.value(0).toInt() > 0;
            exists.close();
            return found;
        };
        for (const Line& line : lines) {
            // Lines are matched to the shown lines by code, the first match counting. Example:
            // with A:2 shown and A:3, B:1 typed, A is updated where SL is still 2, and B is
            // checked for and then inserted.
            const auto was = std::find_if(shown.cbegin(), shown.cend(),
                                          [&](const Line& s) { return s.code == line.code; });
            if (was == shown.cend()) {
                // A line the user added: another workstation may have added the code meanwhile.
                if (stored(line.code))
                    conflict(db::RecordConflict::Kind::Changed, line.code);
                insertLines(templateId, {line});
                continue;
            }
            // An unchanged quantity is not written, so another workstation's change to that line
            // is neither overwritten nor reported.
            if (was->quantity == line.quantity)
                continue;
            update.setParam(QStringLiteral("kh0"), templateId);
            update.setParam(QStringLiteral("kh1"), line.code);
            update.setParam(QStringLiteral("kh2"), line.quantity);
            update.setParam(QStringLiteral("was"), was->quantity);
            update.execute();
            // The probe reports whether the code is still stored for this template.
            db::requireRecordWritten(update, record + QStringLiteral(" 的产品 ") + line.code,
                                     [&] { return stored(line.code); });
        }
    });
}

void TemplateStore::deleteTemplate(int templateId, const QString& name, const QList<Line>& shown) {
    // The lines and their header go together: a header without its lines would be left otherwise.
    transaction_.run([&] {
        db::Statement header(transaction_,
                             QStringLiteral("select id from MUBAN where id=:id for update with lock"));
        header.setParam(QStringLiteral("id"), templateId);
        header.execute();
        if (!header.next())
            throw db::RecordConflict(db::RecordConflict::Kind::Deleted, recordName(name));
        header.close();
        // The header's lock keeps another workstation's save of the lines waiting; the lines as
        // stored must be those the window showed.
        db::Statement stored(transaction_, QStringLiteral("select CPBH,SL from MUBANMINGXI where id=:id "
                                                          "for update with lock"));
        stored.setParam(QStringLiteral("id"), templateId);
        stored.execute();
        // The maps make the comparison ignore row order; a code listed twice keeps one entry in
        // each map.
        QMap<QString, int> storedLines, shownLines;
        while (stored.next())
            storedLines.insert(stored.value(0).toString().trimmed(), stored.value(1).toInt());
        stored.close();
        for (const Line& line : shown)
            shownLines.insert(line.code, line.quantity);
        if (storedLines != shownLines)
            throw db::RecordConflict(db::RecordConflict::Kind::Changed, recordName(name));
        // The lines are deleted before their header.
        for (const QString& sql : {QStringLiteral("delete from MUBANMINGXI where id=:id"),
                                   QStringLiteral("delete from MUBAN where id=:id")}) {
            db::Statement remove(transaction_, sql);
            remove.setParam(QStringLiteral("id"), templateId);
            remove.execute();
        }
    });
}

void TemplateStore::deleteLine(int templateId, const QString& code, int shownQuantity) {
    transaction_.run([&] {
        // The delete matches only while SL still holds the shown quantity.
        db::Statement remove(transaction_,
                             QStringLiteral("delete from MUBANMINGXI where id=:id and CPBH=:code "
                                            "and SL is not distinct from :was"));
        remove.setParam(QStringLiteral("id"), templateId);
        remove.setParam(QStringLiteral("code"), code);
        remove.setParam(QStringLiteral("was"), shownQuantity);
        remove.execute();
        db::requireRecordWritten(remove, QStringLiteral("模板的产品 ") + code, [&] {
            db::Statement exists(
                transaction_, QStringLiteral("select count(*) from MUBANMINGXI where id=:id and CPBH=:code"));
            exists.setParam(QStringLiteral("id"), templateId);
            exists.setParam(QStringLiteral("code"), code);
            exists.execute();
            return exists.next() && exists.value(0).toInt() > 0;
        });
    });
}

// One entry per stored line holding the code: its template's name, trimmed, then " 数量:" and the
// quantity, each ending in a space; with no such line the text is empty.
QString TemplateStore::productHint(const QString& code) {
    db::Statement select(
        transaction_,
        QStringLiteral("select id,sl,(select MBMC from MUBAN where id=MUBANMINGXI.id) as mbmc from "
                       "MUBANMINGXI where CPBH=:code"));
    select.setParam(QStringLiteral("code"), code);
    select.execute();
    QString hint;
    while (select.next())
        hint += select.value(QStringLiteral("mbmc")).toString().trimmed() + QStringLiteral(" 数量:") +
                select.value(QStringLiteral("sl")).toString() + ' ';
    return hint;
}

} // namespace picture

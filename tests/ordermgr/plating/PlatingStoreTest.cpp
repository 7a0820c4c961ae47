#include "PlatingFixture.h"

namespace {

using namespace platingcolumn;

QStringList line(const QString& sheet, const QString& part, const QString& sent, const QString& remark = {}) {
    QStringList cells(Count);
    cells[ProcessSheet] = sheet;
    cells[Part] = part;
    cells[Sent] = sent;
    cells[Received] = sent;
    cells[Price] = "0.25";
    cells[ReceivedOn] = "2026-03-04";
    cells[Remark] = remark;
    return cells;
}

PlatingRows lines(int count, const QString& remark) {
    PlatingRows rows;
    for (int i = 1; i <= count; ++i)
        rows << line("A1" + QString::number(i), "P" + QString::number(i), QString::number(i * 10), remark);
    return rows;
}

class PlatingStoreTest : public PlatingTest {
protected:
    std::unique_ptr<PlatingStore> notes;
    std::unique_ptr<PlatingStore> lists;

    void SetUp() override {
        PlatingTest::SetUp();
        notes = std::make_unique<PlatingStore>(office.data.IBTransaction3, PlatingKind::DeliveryNote);
        lists = std::make_unique<PlatingStore>(office.data.IBTransaction3, PlatingKind::ProductionList);
    }
    void TearDown() override {
        notes.reset();
        lists.reset();
        PlatingTest::TearDown();
    }

    static PlatingStore::Save document(const QString& loaded, const QString& number, const QString& shop,
                                       const PlatingRows& rows) {
        PlatingStore::Save save;
        save.loadedNumber = loaded;
        save.number = number;
        save.header = true;
        save.lines = true;
        save.shop = shop;
        save.sent = QDate(2026, 3, 1);
        save.total = "120.5";
        save.rows = rows;
        return save;
    }

    // The document as another workstation reads it: the header's shop and each line's part code,
    // quantity sent and remark, "|"-joined.
    static QStringList readElsewhere(OtherWorkstation& other, const QString& number, PlatingKind kind) {
        QStringList found;
        db::Statement header(*other.transaction,
                             "select dianduchang from DIANDUH where id = :id and danjuleixing = :k");
        header.setParams({{"id", number}, {"k", int(kind)}});
        header.execute();
        found << (header.next() ? header.value(0).toString() : QString("<no header>"));
        db::Statement rows(*other.transaction,
                           "select xh, pjid, shuliang, beizhu from diandub where id = :id and "
                           "danjuleixing = :k order by xh");
        rows.setParams({{"id", number}, {"k", int(kind)}});
        rows.execute();
        while (rows.next())
            found << QStringList{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                                 rows.value(3).toString()}
                         .join('|');
        other.transaction->commit();
        return found;
    }
};

// A save that fails in the database (the remark of line 5 is longer than its column) names that
// row and leaves the stored header and lines as they were, as another workstation reads them; the
// same save with a remark that fits replaces the document.
TEST_F(PlatingStoreTest, FailedSaveLeavesTheStoredDocument) {
    ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(5, "旧"))).outcome, PlatingStore::Outcome::Saved);
    OtherWorkstation other(office.data);
    const QStringList stored = readElsewhere(other, "A1", PlatingKind::DeliveryNote);
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored.at(5), "5|P5|50|旧");

    PlatingRows changed = lines(6, "新");
    changed[4][Remark] = QString(300, QChar(u'长'));
    const PlatingStore::SaveResult failed = notes->save(document("A1", "A1", "新厂", changed));
    EXPECT_EQ(failed.outcome, PlatingStore::Outcome::Failed);
    EXPECT_EQ(failed.failedRow, 5);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(readElsewhere(other, "A1", PlatingKind::DeliveryNote), stored);
    EXPECT_EQ(notes->header("A1")->shop, "华美");

    changed[4][Remark] = "短";
    ASSERT_EQ(notes->save(document("A1", "A1", "新厂", changed)).outcome, PlatingStore::Outcome::Saved);
    const QStringList saved = readElsewhere(other, "A1", PlatingKind::DeliveryNote);
    ASSERT_EQ(saved.size(), 7);
    EXPECT_EQ(saved.at(0), "新厂");
    EXPECT_EQ(saved.at(5), "5|P5|50|短");
}

// The delivery note and the production list of one order are two documents: saved in turn, each
// reads back as it was saved, and loading gives each its own lines with their values.
TEST_F(PlatingStoreTest, DeliveryNoteAndProductionListOfOneOrderStayApart) {
    ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(2, "送"))).outcome, PlatingStore::Outcome::Saved);
    ASSERT_EQ(lists->save(document({}, "A1", "车间", lines(3, "产"))).outcome, PlatingStore::Outcome::Saved);
    PlatingStore::Save resaved = document("A1", "A1", "华美二", lines(1, "送二"));
    ASSERT_EQ(notes->save(resaved).outcome, PlatingStore::Outcome::Saved);

    OtherWorkstation other(office.data);
    EXPECT_EQ(readElsewhere(other, "A1", PlatingKind::DeliveryNote), QStringList({"华美二", "1|P1|10|送二"}));
    EXPECT_EQ(readElsewhere(other, "A1", PlatingKind::ProductionList),
              QStringList({"车间", "1|P1|10|产", "2|P2|20|产", "3|P3|30|产"}));

    const PlatingRows loaded = lists->lines("A1");
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(1).mid(1),
              QStringList({"A12", "P2", "", "20", "20", "0.25", "", "", "", "2026-03-04", "5", "", "产"}));
    const std::optional<PlatingHeader> header = notes->header("A1");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sent, QDate(2026, 3, 1));
    EXPECT_EQ(header->total, "120.50");
    EXPECT_FALSE(header->audited);
}

// Header and lines go under the one number: a document saved under a new number leaves its old
// number whole. A new document never replaces a stored one of the same number. Rows without a
// part code are skipped, and each stored line keeps its row number.
TEST_F(PlatingStoreTest, NumberChangesMoveTheWholeDocument) {
    PlatingRows rows = lines(3, "");
    rows[1] = QStringList(Count);
    ASSERT_EQ(notes->save(document({}, "A1", "华美", rows)).outcome, PlatingStore::Outcome::Saved);
    EXPECT_EQ(count("diandub where id = 'A1'"), 2);
    EXPECT_EQ(office.value("select list(xh) from diandub where id = 'A1'").toString(), "1,3");
    EXPECT_TRUE(office.value("select shoudaoshuliang from diandub where id = 'A1' and xh = 3").isValid());
    EXPECT_FALSE(office.value("select yanshouren from diandub where id = 'A1' and xh = 3").isValid());

    PlatingStore::Save moved = document("A1", "A1-B", "华美", rows);
    moved.lines = false; // only the number was typed
    moved.header = false;
    ASSERT_EQ(notes->save(moved).outcome, PlatingStore::Outcome::Saved);
    EXPECT_EQ(count("DIANDUH where id = 'A1'"), 0);
    EXPECT_EQ(count("diandub where id = 'A1'"), 0);
    EXPECT_EQ(count("DIANDUH where id = 'A1-B'"), 1);
    EXPECT_EQ(count("diandub where id = 'A1-B'"), 2);

    const PlatingStore::SaveResult clash = notes->save(document({}, "A1-B", "别家", lines(1, "")));
    EXPECT_EQ(clash.outcome, PlatingStore::Outcome::Failed);
    EXPECT_TRUE(clash.duplicate);
    EXPECT_EQ(notes->header("A1-B")->shop, "华美");
    EXPECT_EQ(count("diandub where id = 'A1-B'"), 2);
}

// The audit mark is set and cleared on the stored header only; a document stored as audited is
// not saved (under its own number or as the number another one moves to), so a save never clears
// the mark.
TEST_F(PlatingStoreTest, AuditedDocumentIsNotSaved) {
    EXPECT_EQ(notes->setAudited("A1", true), PlatingStore::AuditOutcome::NotStored);
    ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(2, ""))).outcome, PlatingStore::Outcome::Saved);
    ASSERT_EQ(notes->save(document({}, "A2", "华美", lines(1, ""))).outcome, PlatingStore::Outcome::Saved);
    ASSERT_EQ(notes->setAudited("A1", true), PlatingStore::AuditOutcome::Done);
    EXPECT_EQ(office.value("select shifoushenhe from DIANDUH where id = 'A1'").toString(), "是");
    EXPECT_TRUE(notes->header("A1")->audited);
    EXPECT_FALSE(lists->header("A1").has_value());

    EXPECT_EQ(notes->save(document("A1", "A1", "改", lines(1, ""))).outcome, PlatingStore::Outcome::Audited);
    EXPECT_EQ(notes->save(document("A2", "A1", "改", lines(1, ""))).outcome, PlatingStore::Outcome::Audited);
    EXPECT_EQ(notes->header("A1")->shop, "华美");
    EXPECT_EQ(count("diandub where id = 'A1'"), 2);
    EXPECT_EQ(count("diandub where id = 'A2'"), 1);

    ASSERT_EQ(notes->setAudited("A1", false), PlatingStore::AuditOutcome::Done);
    EXPECT_FALSE(office.value("select shifoushenhe from DIANDUH where id = 'A1'").isValid());
    EXPECT_EQ(notes->save(document("A1", "A1", "改", lines(1, ""))).outcome, PlatingStore::Outcome::Saved);
}

// A save from a window that showed the document before another workstation changed or deleted
// it writes nothing and says which; what the other one wrote stays. The document a save stored is
// what the next save of the same window is checked against.
TEST_F(PlatingStoreTest, SaveOverADocumentChangedOrDeletedElsewhere) {
    using Kind = db::RecordConflict::Kind;
    struct Case {
        const char* name;
        const char* elsewhere;
        bool storedWhenShown;
        std::optional<Kind> refused;
        QStringList stored; // afterwards, as readElsewhere gives it
    };
    const QStringList mine{"新厂", "1|P1|10|新"};
    const Case cases[] = {
        {"nothing elsewhere", "", true, {}, mine},
        {"a received quantity saved elsewhere",
         "update diandub set shoudaoshuliang = 50 where xh = 1",
         true,
         Kind::Changed,
         {"华美", "1|P1|10|旧", "2|P2|20|旧"}},
        {"the shop saved elsewhere",
         "update DIANDUH set dianduchang = '别家'",
         true,
         Kind::Changed,
         {"别家", "1|P1|10|旧", "2|P2|20|旧"}},
        {"deleted elsewhere",
         "delete from DIANDUH",
         true,
         Kind::Deleted,
         {"<no header>", "1|P1|10|旧", "2|P2|20|旧"}},
        {"stored elsewhere under the number shown as new",
         "",
         false,
         Kind::Changed,
         {"华美", "1|P1|10|旧", "2|P2|20|旧"}},
    };
    OtherWorkstation other(office.data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.exec("delete from diandub");
        other.exec("delete from DIANDUH");
        if (c.storedWhenShown)
            ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(2, "旧"))).outcome,
                      PlatingStore::Outcome::Saved);
        PlatingStore::Save save = document("A1", "A1", "新厂", lines(1, "新"));
        save.shown = notes->document("A1");
        if (!c.storedWhenShown)
            ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(2, "旧"))).outcome,
                      PlatingStore::Outcome::Saved);
        if (*c.elsewhere)
            other.exec(c.elsewhere);
        const PlatingStore::SaveResult result = notes->save(save);
        if (c.refused) {
            EXPECT_EQ(result.outcome, PlatingStore::Outcome::Conflict);
            ASSERT_TRUE(result.conflict);
            EXPECT_EQ(result.conflict->kind(), *c.refused);
            EXPECT_EQ(result.conflict->record(), "电镀录入单 A1");
        } else {
            EXPECT_EQ(result.outcome, PlatingStore::Outcome::Saved);
            EXPECT_EQ(result.stored, notes->document("A1"));
            save.shown = result.stored;
            save.lines = false;
            EXPECT_EQ(notes->save(save).outcome, PlatingStore::Outcome::Saved) << "the window saves again";
        }
        EXPECT_EQ(readElsewhere(other, "A1", PlatingKind::DeliveryNote), c.stored);
    }
}

// 审核 from a window that shows the document as it was before another workstation changed or
// deleted it marks nothing: nobody audits lines they have not seen.
TEST_F(PlatingStoreTest, AuditOfADocumentChangedOrDeletedElsewhere) {
    using Outcome = PlatingStore::AuditOutcome;
    struct Case {
        const char* name;
        const char* elsewhere;
        Outcome outcome;
        std::optional<db::RecordConflict::Kind> conflict;
    };
    const Case cases[] = {
        {"nothing elsewhere", "", Outcome::Done, {}},
        {"a line saved elsewhere", "update diandub set shoudaoshuliang = 50 where xh = 1", Outcome::Conflict,
         db::RecordConflict::Kind::Changed},
        {"deleted elsewhere", "delete from DIANDUH", Outcome::Conflict, db::RecordConflict::Kind::Deleted},
    };
    OtherWorkstation other(office.data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.exec("delete from diandub");
        other.exec("delete from DIANDUH");
        ASSERT_EQ(notes->save(document({}, "A1", "华美", lines(2, ""))).outcome,
                  PlatingStore::Outcome::Saved);
        const PlatingDocument shown = notes->document("A1");
        if (*c.elsewhere)
            other.exec(c.elsewhere);
        EXPECT_EQ(notes->setAudited("A1", true, shown), c.outcome);
        EXPECT_EQ(notes->lastConflict() ? std::optional(notes->lastConflict()->kind()) : std::nullopt,
                  c.conflict);
        EXPECT_EQ(count("DIANDUH where id = 'A1' and shifoushenhe = '是'"),
                  c.outcome == Outcome::Done ? 1 : 0);
    }
}

// 载入: the order's lines in their design order, 流程单 the order number followed by 1, 2, 3, the
// quantity as quantity sent, nothing received yet and no received date, the line's remark.
TEST_F(PlatingStoreTest, OrderLinesNumberTheProcessSheets) {
    addTransferredOrder("A7", {{"P1", "10", "金"}, {"P2", "25", ""}, {"P3", "3", "银"}});
    const PlatingRows rows = notes->orderLines("A7");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).mid(1),
              QStringList({"A71", "P1", "", "10", "0", "0", "0", "0", "0", "", "0", "", "金"}));
    EXPECT_EQ(rows.at(1).value(ProcessSheet), "A72");
    EXPECT_EQ(rows.at(2).value(ProcessSheet), "A73");
    EXPECT_EQ(rows.at(2).value(Part), "P3");
    EXPECT_FALSE(ValidatePlatingLines(rows, {}).has_value());
}

} // namespace

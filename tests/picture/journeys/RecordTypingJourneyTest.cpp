#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include "DataGrid.h"
#include "Dataset.h"
#include "JourneyFixture.h"
#include "picture/app/IdleStandby.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/materials/PartsPage.h"

namespace {

// A page whose list shows two records, newest first: the user edits the second.
struct EditingPage {
    const char* name;
    QString caption;
    QString otherCaption; // another page to show in between
    const char* grid;
    const char* codeField;
    const char* nameField;
    QString first;   // heads the list
    QString second;  // the record the user edits
    QString nameSql; // the stored name of a code (%1)
};

const EditingPage PartsList{"Parts",
                            QStringLiteral("配件资料"),
                            QStringLiteral("产品资料"),
                            "DBGridEh7",
                            "Edit44",
                            "Edit45",
                            QStringLiteral("AG-00123"),
                            QStringLiteral("AB-00001"),
                            QStringLiteral("select ljmc from ljxinxib where ljbh='%1'")};
const EditingPage ProductsList{"Products",
                               QStringLiteral("产品资料"),
                               QStringLiteral("配件资料"),
                               "DBGridEh10",
                               "Edit69",
                               "Edit70",
                               QStringLiteral("PA-10001"),
                               QStringLiteral("PB-10002"),
                               QStringLiteral("select mingc from bombiao where cpbh='%1'")};

void PrintTo(const EditingPage& page, std::ostream* out) {
    *out << page.name;
}

// How the page comes to read its record again while the typing waits in it.
enum class ReadAgain { PageShownAgain, Standby };

// The parts and the products page, each with two records in its list and a variant of the second
// product; the user edits the second record, never the one that heads the list.
class RecordTypingJourney : public JourneyTest {
protected:
    void SetUp() override {
        JourneyTest::SetUp();
        if (form)
            QObject::connect(form->noticeBox, &NoticeBox::noticeShown,
                             [this](const QString& text) { notices << text; });
    }

    void prepareOffice() override {
        JourneyTest::prepareOffice();
        for (const auto& [code, name, date] :
             {std::tuple{"AG-00123", "银链", "2026-12-01"}, std::tuple{"AB-00001", "金链", "2026-11-01"}})
            execute(QStringLiteral("insert into ljxinxib(ljbh,ljmc,kcdw,hsdw,hsl,yans,suxs,bzu,jlrq) "
                                   "values('%1','%2','个','个',1,'无色','开放','原备注','%3')")
                        .arg(QLatin1String(code), QString::fromUtf8(name), QLatin1String(date)));
        for (const auto& [id, code, name, date] : {std::tuple{1, "PA-10001", "耳环", "2026-12-01"},
                                                   std::tuple{2, "PB-10002", "手链", "2026-11-01"}})
            execute(QStringLiteral("insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,duse,qise,xiaoguo,zong) "
                                   "values(%1,'%2','%3','开放','%4','%5','无电镀','无漆','默认效果',2)")
                        .arg(id)
                        .arg(QLatin1String(code), QString::fromUtf8(name), login.name, QLatin1String(date)));
        execute(QStringLiteral("insert into bomyanse(id,duse,qise,xiaoguo,jingchengben,maskcode,jlz,bzu) "
                               "values(2,'金色','无漆','亮面',3,2,'%1','原备注')")
                    .arg(login.name));
        execute("insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danjia,cben,maskcode) "
                "values(2,'PB-10002','AG-00123','银链',2,1,2,2147483647)");
    }

    // The user looks at the screen before going on: the record display, which follows a list
    // 200 to 300 ms after it moved, has shown the list's row.
    static void look() { settle(400); }

    QString text(const char* name) {
        auto* edit = find<QLineEdit>(name);
        return edit ? edit->text().trimmed() : QString();
    }

    // The row of the list holding the code, clicked as a user clicks it.
    void clickListRow(const char* gridName, const QString& code) {
        activate();
        clickGridRow(gridName, code);
        look();
    }

    // The code of the list's current row: the row the grid highlights.
    QString listCode(const char* gridName) {
        auto* grid = find<grid::DataGrid>(gridName);
        if (!grid || !grid->dataset() || !grid->dataset()->isOpen() || grid->dataset()->currentRow() < 0)
            return {};
        const db::Dataset& list = *grid->dataset();
        const QString column =
            list.fieldIndex(QStringLiteral("cpbh")) >= 0 ? QStringLiteral("cpbh") : QStringLiteral("ljbh");
        return list.value(list.currentRow(), column).toString().trimmed();
    }

    QString storedName(const EditingPage& page, const QString& code) {
        return value(page.nameSql.arg(code)).toString().trimmed();
    }

    // The user walks away for longer than the standby idle time (set short here) and comes back:
    // the program's own idle timer drops the connections and, at the mouse's move, reconnects.
    void standbyAndBack() {
        IdleStandby& standby = form->Login->Standby;
        auto* timer = form->findChild<QTimer*>("Timer2");
        auto* panel = find<QGroupBox>("GroupBox13");
        ASSERT_TRUE(timer && panel);
        standby.setIdleLimit(300);
        timer->setInterval(50);
        timer->start();
        for (int i = 0; i < 60 && !panel->isVisible(); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(panel->isVisible()) << "no standby after the idle time";
        EXPECT_EQ(find<QLabel>("Label48")->text(), StandbyText);
        EXPECT_FALSE(form->ServerConnected);
        for (int i = 0; i < 60 && panel->isVisible(); ++i) {
            QTest::mouseMove(form.get(), QPoint(20 + i % 2, 20));
            QTest::qWait(50);
        }
        timer->stop();
        standby.setIdleLimit(0);
        ASSERT_FALSE(panel->isVisible()) << "the user's return did not end the standby";
        EXPECT_TRUE(form->ServerConnected);
        look();
    }

    void readAgain(const EditingPage& page, ReadAgain how) {
        switch (how) {
        case ReadAgain::PageShownAgain:
            showPage(page.otherCaption);
            look();
            showPage(page.caption);
            break;
        case ReadAgain::Standby:
            standbyAndBack();
            break;
        }
        look();
    }

    bool saidChangedElsewhere() const {
        for (const QString& notice : notices)
            if (notice.contains(QStringLiteral("已被其他工作站修改")))
                return true;
        return false;
    }

    void expectNoUnexpectedBox() {
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join('\n').toStdString();
    }

    QStringList notices;
};

class TypingComesBackOnItsRecord : public RecordTypingJourney,
                                   public ::testing::WithParamInterface<std::tuple<EditingPage, ReadAgain>> {
};

// The second record typed into, not saved; the page reads its record again: it comes back on that
// record, list row and fields in step, with the typing, still unsaved; Ctrl+S stores it there and
// nowhere else.
TEST_P(TypingComesBackOnItsRecord, AndIsSavedIntoIt) {
    const auto& [page, how] = GetParam();
    logInAsAdministrator();
    showPage(page.caption);
    look();
    clickListRow(page.grid, page.second);
    ASSERT_EQ(text(page.codeField), page.second);
    const QString typed = QStringLiteral("O'Brien链CCC");
    typeInto(page.nameField, typed);

    readAgain(page, how);
    EXPECT_EQ(text(page.codeField), page.second) << "the page came back on another record";
    EXPECT_EQ(listCode(page.grid), page.second) << "the list's row is not the record shown";
    EXPECT_EQ(text(page.nameField), typed) << "the typing is gone";
    EXPECT_FALSE(saidChangedElsewhere());

    focus(page.nameField);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    look();
    EXPECT_EQ(storedName(page, page.second), typed);
    EXPECT_NE(storedName(page, page.first), typed) << "the typing went into the list's first record";
    expectNoUnexpectedBox();
}

INSTANTIATE_TEST_SUITE_P(PagesAndReturns, TypingComesBackOnItsRecord,
                         ::testing::Combine(::testing::Values(PartsList, ProductsList),
                                            ::testing::Values(ReadAgain::PageShownAgain, ReadAgain::Standby)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ReadAgain::Standby ? "AfterStandby"
                                                                                   : "ShownAgain");
                         });

// A new record typed (F2), not saved, in no list yet: the page read again leaves it as typed,
// without a question, and Ctrl+S stores it as a new record.
TEST_P(TypingComesBackOnItsRecord, NewRecordStaysAsTyped) {
    const auto& [page, how] = GetParam();
    const QString storedSecond = storedName(page, page.second);
    logInAsAdministrator();
    showPage(page.caption);
    look();
    clickListRow(page.grid, page.second);
    focus(page.codeField);
    press(QKeySequence(Qt::Key_F2));
    typeInto(page.codeField, QStringLiteral("NEW-001"));
    typeInto(page.nameField, QStringLiteral("新饰品"));

    readAgain(page, how);
    EXPECT_EQ(text(page.codeField), QStringLiteral("NEW-001"));
    EXPECT_EQ(text(page.nameField), QStringLiteral("新饰品"));

    focus(page.nameField);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    look();
    EXPECT_EQ(storedName(page, QStringLiteral("NEW-001")), QStringLiteral("新饰品"));
    EXPECT_EQ(storedName(page, page.second), storedSecond) << "the new record went into the one shown before";
    expectNoUnexpectedBox();
}

class AnotherRecordUnderTyping : public RecordTypingJourney,
                                 public ::testing::WithParamInterface<EditingPage> {};

// Typing not saved and another row of the list clicked: the user is asked. Cancel stays on the
// record with its typing, the list back on its row; No shows the other record and drops the typing;
// Yes saves the typing into its own record, then shows the other.
TEST_P(AnotherRecordUnderTyping, AsksToSaveDropOrStay) {
    const EditingPage& page = GetParam();
    const QString question = QStringLiteral(" %1 的修改尚未保存，是否保存？").arg(page.second);
    const QString storedSecond = storedName(page, page.second);
    logInAsAdministrator();
    showPage(page.caption);
    look();
    clickListRow(page.grid, page.second);
    typeInto(page.nameField, QStringLiteral("留下"));

    responder.onMessage(question, ui::Button::Cancel).once();
    clickListRow(page.grid, page.first);
    EXPECT_TRUE(responder.wasShown(question));
    EXPECT_EQ(text(page.codeField), page.second);
    EXPECT_EQ(text(page.nameField), QStringLiteral("留下"));
    EXPECT_EQ(listCode(page.grid), page.second);

    responder.onMessage(question, ui::Button::No).once();
    clickListRow(page.grid, page.first);
    EXPECT_EQ(text(page.codeField), page.first);
    EXPECT_EQ(text(page.nameField), storedName(page, page.first));
    EXPECT_EQ(storedName(page, page.second), storedSecond) << "dropped typing was stored";

    clickListRow(page.grid, page.second);
    EXPECT_EQ(text(page.nameField), storedSecond) << "dropped typing came back";
    typeInto(page.nameField, QStringLiteral("保存"));
    responder.onMessage(question, ui::Button::Yes).once();
    clickListRow(page.grid, page.first);
    EXPECT_EQ(storedName(page, page.second), QStringLiteral("保存"));
    EXPECT_NE(storedName(page, page.first), QStringLiteral("保存"));
    EXPECT_EQ(text(page.codeField), page.first);
    EXPECT_EQ(listCode(page.grid), page.first);
    expectNoUnexpectedBox();
}

INSTANTIATE_TEST_SUITE_P(Pages, AnotherRecordUnderTyping, ::testing::Values(PartsList, ProductsList),
                         [](const auto& info) { return std::string(info.param.name); });

// Another workstation changed the part while this one's typing waited: shown again, the page gives
// the typing back over the stored part, shows the other change and says so.
TEST_F(RecordTypingJourney, PartChangedElsewhereComesBackWithTheTypingAndTheChange) {
    logInAsAdministrator();
    showPage(PartsList.caption);
    look();
    clickListRow(PartsList.grid, PartsList.second);
    typeInto("Edit45", QStringLiteral("新名"));
    auto* colour = find<QComboBox>("ComboBox3");
    ASSERT_TRUE(colour && colour->lineEdit());
    colour->lineEdit()->setFocus(Qt::MouseFocusReason);
    colour->lineEdit()->selectAll();
    typeText(colour->lineEdit(), QStringLiteral("红色"));
    execute("update ljxinxib set bzu='别处的备注' where ljbh='AB-00001'");

    readAgain(PartsList, ReadAgain::PageShownAgain);
    EXPECT_EQ(text("Edit44"), QStringLiteral("AB-00001"));
    EXPECT_EQ(text("Edit45"), QStringLiteral("新名"));
    EXPECT_EQ(text("Edit52"), QStringLiteral("别处的备注"));
    EXPECT_EQ(colour->currentText(), QStringLiteral("红色"));
    EXPECT_TRUE(saidChangedElsewhere());
    EXPECT_TRUE(form->partsPage()->saveEnabled()) << "the typing is no longer marked unsaved";

    // The part's own colour changed: "是" changes it in place.
    responder.onMessage(QStringLiteral("颜色修改了"), ui::Button::Yes).once();
    focus("Edit45");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(value("select ljmc || '/' || bzu || '/' || yans from ljxinxib where ljbh='AB-00001'")
                  .toString()
                  .trimmed(),
              QStringLiteral("新名/别处的备注/红色"));
    expectNoUnexpectedBox();
}

// A variant's remark saved: the page holds nothing unsaved. Shown again it comes back on the variant
// as stored, its costs and lines, and tells of no other workstation; F2 then starts a product with no
// variants and no last save of the previous one.
TEST_F(RecordTypingJourney, VariantSaveLeavesNothingUnsaved) {
    logInAsAdministrator();
    showPage(ProductsList.caption);
    look();
    clickListRow(ProductsList.grid, ProductsList.second);
    auto* variants = find<QListWidget>("ListBox7");
    auto* partLines = find<grid::DataGrid>("DBGridEh8");
    ASSERT_TRUE(variants && partLines);
    ASSERT_EQ(variants->count(), 2);
    activate();
    variants->setCurrentRow(1);
    settle();
    ASSERT_EQ(find<QComboBox>("ComboBox13")->currentText(), QStringLiteral("金色"));
    const QString total = text("Edit77");
    ASSERT_GT(partLines->model()->rowCount(), 0);

    typeInto("Edit81", QStringLiteral("新备注"));
    focus("Edit81");
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    look();
    ASSERT_EQ(value("select bzu from bomyanse where id=2 and duse='金色'").toString().trimmed(),
              QStringLiteral("新备注"));
    notices.clear();

    showPage(ProductsList.otherCaption);
    look();
    showPage(ProductsList.caption);
    look();
    EXPECT_FALSE(saidChangedElsewhere()) << notices.join('\n').toStdString();
    EXPECT_EQ(text("Edit69"), ProductsList.second);
    EXPECT_EQ(variants->currentRow(), 1);
    EXPECT_EQ(text("Edit81"), QStringLiteral("新备注"));
    EXPECT_EQ(text("Edit77"), total);
    EXPECT_GT(partLines->model()->rowCount(), 0) << "the line grids are empty";

    focus("Edit69");
    press(QKeySequence(Qt::Key_F2));
    EXPECT_EQ(variants->count(), 0) << "F2 keeps the previous product's variants";
    EXPECT_FALSE(find<QLabel>("Label138")->text().startsWith(QStringLiteral("更新：")))
        << find<QLabel>("Label138")->text().toStdString();
    expectNoUnexpectedBox();
}

} // namespace

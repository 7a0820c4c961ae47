#include <QAbstractItemView>
#include <QDateEdit>
#include <QLabel>
#include <QTest>

#include "../materials/MaterialsFixture.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/suppliers/SupplierStore.h"

using namespace picture;

namespace {

class SuppliersPageTest : public MaterialsFixture {
protected:
    void addSupplier(const QString& code, const QString& company, double unpaid = 0) {
        exec("insert into gysbiao(gysbn,gysgsm,wfk,ljjy,xyed,zdsj) values(:c,:g,:w,:w,1000,'2026-01-02')",
             {{"c", code}, {"g", company}, {"w", unpaid}});
    }

    void showSupplier(const QString& code) {
        suppliers.ActivateSuppliersPage();
        ASSERT_TRUE(suppliers.supplierList().locate("gysbn", code));
        suppliers.showCurrentSupplier();
    }
};

TEST_F(SuppliersPageTest, NewSupplierStartsTheReceiptCounter) {
    choose(NewEntry, 6, 2);
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit103")->text(), "B");
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit104")->text(), "张三");
    control<QLineEdit>(suppliers, "Edit89")->setText("G1");
    control<QLineEdit>(suppliers, "Edit91")->setText("甲公司");
    choose(SaveEntry, 6, 2);
    EXPECT_EQ(notice(), "保存成功！");
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='G1'"), 1000);
    EXPECT_EQ(text("select gysgsm from gysbiao where gysbn='G1'"), "甲公司");
}

TEST_F(SuppliersPageTest, SaveKeepsWhatReceiptsChangedMeanwhile) {
    addSupplier("G1", "甲公司", 100);
    showSupplier("G1");
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit102")->text(), "100");
    // A receipt on another workstation between showing and saving.
    CatalogueDataModule warehouse;
    warehouse.connectMain(office.mainParams());
    testsql::exec(warehouse.IBTransaction1,
                  "update gysbiao set wfk=wfk+50, ljjy=ljjy+50, xyed=xyed+1 where gysbn='G1'");

    control<QLineEdit>(suppliers, "Edit90")->setText("李四");
    choose(SaveEntry, 6, 2);
    EXPECT_EQ(text("select gysxm from gysbiao where gysbn='G1'"), "李四");
    EXPECT_EQ(count("select wfk from gysbiao where gysbn='G1'"), 150);
    EXPECT_EQ(count("select ljjy from gysbiao where gysbn='G1'"), 150);
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='G1'"), 1001);
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit102")->text(), "150")
        << "the page shows the saved row again";

    control<QLineEdit>(suppliers, "Edit102")->setText("0");
    choose(SaveEntry, 6, 2);
    EXPECT_EQ(count("select wfk from gysbiao where gysbn='G1'"), 0) << "a balance the user edits is written";
}

TEST_F(SuppliersPageTest, ChangedCodeInsertsANewSupplierAndLeavesTheOld) {
    addSupplier("G1", "甲公司", 100);
    exec("update gysbiao set xyed=1005 where gysbn='G1'");
    showSupplier("G1");
    choose(CopyAsNewEntry, 6, 2);
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit89")->text(), "G1-2");
    choose(SaveEntry, 6, 2);
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='G1-2'"), 1000);
    EXPECT_EQ(count("select xyed from gysbiao where gysbn='G1'"), 1005);
    EXPECT_EQ(count("select wfk from gysbiao where gysbn='G1'"), 100);
}

// 新建 (or 复制并新建) on a shown supplier, then its code typed: the save adds a supplier, so the
// taken code is refused and the stored supplier keeps its values; the list read again meanwhile
// leaves the typing of the new supplier.
TEST_F(SuppliersPageTest, ANewSupplierOfTheShownCodeIsRefusedNotWrittenOverIt) {
    for (const char* command : {NewEntry, CopyAsNewEntry}) {
        SCOPED_TRACE(command);
        exec("delete from gysbiao");
        addSupplier("G1", "甲公司");
        showSupplier("G1");
        choose(command, 6, 2);
        auto* code = control<QLineEdit>(suppliers, "Edit89");
        control<QLineEdit>(suppliers, "Edit90")->clear();
        QTest::keyClicks(control<QLineEdit>(suppliers, "Edit90"), "lisi");
        code->setText("G1");
        suppliers.ActivateSuppliersPage();
        EXPECT_EQ(control<QLineEdit>(suppliers, "Edit90")->text(), "lisi");
        ui::Responder answers;
        answers.onMessage("请检查编号是否重复", ui::Button::Ok);
        notices.clear();
        choose(SaveEntry, 6, 2);
        EXPECT_EQ(text("select coalesce(gysxm,'') || '/' || gysgsm from gysbiao"), "/甲公司");
        EXPECT_EQ(count("select count(*) from gysbiao"), 1);
        EXPECT_FALSE(notices.contains("保存成功！"));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_EQ(control<QLineEdit>(suppliers, "Edit90")->text(), "lisi") << "the typing stays";
    }
}

TEST_F(SuppliersPageTest, CommandsFollowTheRights) {
    struct Case {
        const char* name;
        bool write;
        std::function<void(SuppliersPage&)> command;
        const char* notice;
        const char* companyAfter; // "" when the row is gone
    };
    const auto save = [this](SuppliersPage& p) {
        control<QLineEdit>(p, "Edit91")->setText("乙公司");
        choose(SaveEntry, 6, 2);
    };
    const auto remove = [this](SuppliersPage&) { choose(DeleteCurrentEntry, 6, 3); };
    const Case cases[] = {
        {"save", true, save, "保存成功！", "乙公司"},
        {"save without the right", false, save, "您没有此权限！该操作被取消。", "甲公司"},
        {"delete", true, remove, "", ""},
        {"delete without the right", false, remove, "您没有此权限！该操作被取消。", "甲公司"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from gysbiao");
        addSupplier("G1", "甲公司");
        rights = {};
        rights.cgkan = true;
        rights.cgxie = c.write;
        showSupplier("G1");
        NoticeBox::instance()->ShowNotice(QString());
        ui::Responder answers;
        answers.onMessage("真的要删除该记录吗？", ui::Button::Yes);
        c.command(suppliers);
        EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(text("select gysgsm from gysbiao where gysbn='G1'"), QString::fromUtf8(c.companyAfter));
    }
}

TEST_F(SuppliersPageTest, SearchFindsByAnyTextColumn) {
    addSupplier("G1", "甲公司");
    addSupplier("G2", "Acme");
    suppliers.searchCommand("acm");
    ASSERT_EQ(suppliers.supplierList().rowCount(), 1);
    EXPECT_EQ(control<QLineEdit>(suppliers, "Edit89")->text(), "G2");
    rights.cgkan = false;
    suppliers.searchCommand("甲");
    EXPECT_EQ(notice(), "您没有此权限！该操作被取消。");
}

TEST_F(SuppliersPageTest, PartNumbersAddedAndRemoved) {
    addSupplier("G1", "甲公司");
    showSupplier("G1");
    responder.onInput("请输入要添加的料号", "X-100");
    suppliers.editGoodsNumbers(false);
    EXPECT_EQ(notice(), "添加成功！");
    EXPECT_EQ(text("select gysmc from gyslhdzb where gysbh='G1' and gyslh='X-100'"), "甲公司");
    suppliers.editGoodsNumbers(false);
    EXPECT_EQ(notice(), "该内容已经存在！");

    control<QComboBox>(suppliers, "edit92")->setCurrentText("X-100");
    suppliers.editGoodsNumbers(true);
    EXPECT_EQ(notice(), "请求的操作执行成功！");
    EXPECT_EQ(count("select count(*) from gyslhdzb"), 0);

    // A number the table does not hold (another workstation removed it) is not reported as removed.
    suppliers.editGoodsNumbers(false);
    exec("delete from gyslhdzb");
    control<QComboBox>(suppliers, "edit92")->setCurrentText("X-100");
    suppliers.editGoodsNumbers(true);
    EXPECT_NE(notice(), "请求的操作执行成功！");
    EXPECT_EQ(control<QComboBox>(suppliers, "edit92")->findText("X-100"), -1);
}

TEST_F(SuppliersPageTest, MailAndWebAddressesOpenOnlyAsSuch) {
    struct Case {
        const char* mail;
        const char* web;
        QStringList opened;
    };
    const Case cases[] = {
        {"a@b.cn", "", {"mailto:a@b.cn"}},
        {"", "www.example.com", {"http://www.example.com"}},
        {"", "https://example.com/x", {"https://example.com/x"}},
        {"", "file:///etc/passwd", {}},
        {"", "/usr/bin/xterm", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        ui::Recorder opened;
        control<QLineEdit>(suppliers, "Edit97")->setText(c.mail);
        control<QLineEdit>(suppliers, "Edit100")->setText(c.web);
        suppliers.writeMail();
        suppliers.openWebAddress();
        QStringList urls;
        for (const QUrl& url : opened.documents())
            urls << url.toString();
        EXPECT_EQ(urls, c.opened) << c.mail << c.web;
    }
}

TEST_F(SuppliersPageTest, PartsPageBindsASupplierPartNumber) {
    addPart("A1");
    addSupplier("G1", "同名公司");
    addSupplier("G2", "同名公司");
    addSupplier("G3", "丙公司");
    SupplierStore store(data.IBTransaction1);
    store.addPartNumber("G1", "同名公司", "N-1");
    store.addPartNumber("G3", "丙公司", "C-7");
    showPart("A1");

    // Two suppliers under one company name cannot be told apart by the name.
    parts.chooseSupplierCompany();
    control<QComboBox>(parts, "ComboBox27")->setCurrentText("同名公司");
    responder.onMessage("能提供这配件吗", ui::Button::Ok);
    parts.bindChosenCompany();
    EXPECT_TRUE(notice().startsWith("提示：公司名相同的供应商已经存在"));

    // A supplier without numbers.
    responder.onInput("请输入要添加的供应商编号", "G2").once();
    parts.addSupplierCode();
    EXPECT_EQ(notice(), "错误，该供应商没有提供料号！！请咨询采购人员！");

    // Typing the code works; the list stays within the page.
    parts.resize(1000, 300);
    parts.show();
    QCoreApplication::processEvents();
    responder.onInput("请输入要添加的供应商编号", "G1").once();
    parts.addSupplierCode();
    ASSERT_TRUE(control<QListWidget>(parts, "PartNumberList"));
    ASSERT_EQ(control<QListWidget>(parts, "PartNumberList")->count(), 2);
    EXPECT_TRUE(parts.rect().contains(control<QListWidget>(parts, "PartNumberList")->geometry()))
        << control<QListWidget>(parts, "PartNumberList")->geometry().y();
    parts.bindChosenPartNumber(control<QListWidget>(parts, "PartNumberList")->item(1));
    EXPECT_EQ(notice(), "绑定成功！");
    EXPECT_EQ(text("select wfbh from gyslhdzb where gysbh='G1' and gyslh='N-1'"), "A1");
    EXPECT_EQ(control<QComboBox>(parts, "edit51")->currentText(), "N-1");

    // A number deleted on another workstation since the list was shown is not bound.
    responder.onInput("请输入要添加的供应商编号", "G1").once();
    parts.addSupplierCode();
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "delete from gyslhdzb where gyslh='N-1'");
    parts.bindChosenPartNumber(control<QListWidget>(parts, "PartNumberList")->item(1));
    EXPECT_EQ(notice(), "供应商 G1 的料号 N-1 已被其他工作站删除，没有绑定。");

    // Choosing the company with one supplier offers its numbers.
    parts.chooseSupplierCompany();
    control<QComboBox>(parts, "ComboBox27")->setCurrentText("丙公司");
    parts.bindChosenCompany();
    EXPECT_EQ(control<QComboBox>(parts, "ComboBox18")->currentText(), "G3");
    EXPECT_EQ(control<QListWidget>(parts, "PartNumberList")->item(1)->text(), "C-7");
}

// A number is bound only while it is bound as the list showed it: another workstation's bind (or
// unbind) made since is kept, and the user is told what the number is bound to now.
TEST_F(SuppliersPageTest, APartNumberBoundElsewhereSinceTheListIsNotBoundAgain) {
    addPart("A1");
    addPart("B1");
    addSupplier("G1", "甲公司");
    SupplierStore(data.IBTransaction1).addPartNumber("G1", "甲公司", "N-1");
    exec("update gyslhdzb set wfbh='A1' where gyslh='N-1'");
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    struct Case {
        const char* elsewhere; // committed after the list was shown
        const char* told;      // in the warning
        const char* stored;    // wfbh afterwards
    };
    const Case cases[] = {
        {"update gyslhdzb set wfbh='B1' where gyslh='N-1'", "现在绑定的是配件 B1", "B1"},
        {"update gyslhdzb set wfbh=null where gyslh='N-1'", "现在未绑定任何配件", ""},
    };
    showPart("A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        exec("update gyslhdzb set wfbh='A1' where gyslh='N-1'");
        control<QComboBox>(parts, "ComboBox18")->clear();
        responder.onInput("请输入要添加的供应商编号", "G1").once();
        parts.addSupplierCode();
        testsql::exec(other.IBTransaction1, c.elsewhere);
        ui::Responder answers;
        answers.onMessage("在列出之后已被其他工作站重新绑定", ui::Button::Ok);
        parts.bindChosenPartNumber(control<QListWidget>(parts, "PartNumberList")->item(1));
        EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.told)));
        EXPECT_NE(notice(), "绑定成功！");
        EXPECT_EQ(text("select coalesce(wfbh,'') from gyslhdzb where gyslh='N-1'"),
                  QString::fromUtf8(c.stored));
    }
}

// The company list drops down on a double click of the supplier company field and stays down;
// the notice that asks for a double click on the part-number list leaves the list free.
TEST_F(SuppliersPageTest, TheCompanyListOpensDownAndTheNoticeLeavesThePartNumberListFree) {
    addPart("A1");
    addSupplier("G1", "甲公司");
    SupplierStore(data.IBTransaction1).addPartNumber("G1", "甲公司", "N-1");
    form->pageControl()->setCurrentWidget(&parts);
    form->resize(1200, 800);
    form->show();
    QCoreApplication::processEvents();
    showPart("A1");

    auto* company = control<QComboBox>(parts, "edit48");
    // A double click as the window system gives it: click, double click, and its release, which goes
    // to a popup open by then.
    QTest::mouseClick(company->lineEdit(), Qt::LeftButton);
    QTest::mouseDClick(company->lineEdit(), Qt::LeftButton);
    QWidget* popup = QApplication::activePopupWidget();
    QTest::mouseRelease(popup ? popup : company->lineEdit(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* choice = control<QComboBox>(parts, "ComboBox27");
    EXPECT_TRUE(choice->isVisible());
    EXPECT_TRUE(choice->view()->isVisible()) << "dropped down";
    choice->hidePopup();
    choice->hide();

    responder.onInput("请输入要添加的供应商编号", "G1");
    parts.addSupplierCode();
    auto* numbers = control<QListWidget>(parts, "PartNumberList");
    ASSERT_TRUE(numbers && numbers->isVisible());
    const QRect list(numbers->mapToGlobal(QPoint(0, 0)), numbers->size());
    // The notice where the list shows, as a centred notice is on a small screen.
    NoticeBox::instance()->move(list.topLeft());
    numbers->hide();
    control<QComboBox>(parts, "ComboBox18")->clear();
    parts.addSupplierCode();
    ASSERT_TRUE(NoticeBox::instance()->isVisible());
    EXPECT_FALSE(NoticeBox::instance()->frameGeometry().intersects(list));
}

// The warehouse's supplier picker and the settings load read the same entries: by code, without
// the blanks a name or a code was typed with at its end, a leading blank kept.
TEST_F(SuppliersPageTest, PickerEntriesByCodeWithoutTrailingBlanks) {
    addSupplier("G2  ", "乙公司 ");
    addSupplier("G1", " 甲公司");
    const QStringList expected{" 甲公司 ^ G1", "乙公司 ^ G2"};
    EXPECT_EQ(SupplierStore(data.IBTransaction1).pickerEntries(), expected);
    ASSERT_TRUE(form->Settings);
    form->Settings->LoadWarehouseLookups();
    EXPECT_EQ(form->Settings->SupplierEntries, expected);
}

} // namespace

namespace {

// Parts and suppliers are saved field by field: a save from a form shown before another
// workstation's save writes only what its user changed, and is refused where both changed one
// field; a save or delete of a record deleted meanwhile writes nothing. Each case through the
// page's commands, the other workstation on a connection of its own.
TEST_F(SuppliersPageTest, SavesFromAStaleFormWriteOnlyTheirChangesAndNothingOverADeletedRecord) {
    struct Case {
        const char* what;
        const char* elsewhere;
        int field;           // the page's control the user types into: 0 part name, 1 supplier contact
        const char* command; // the menu entry: save or delete current
        const char* box;     // the box the user reads, empty for none
        const char* check;
        const char* expected;
    };
    const Case cases[] = {
        {"part: another column changed", "update ljxinxib set bzu='from-copy2'", 0, SaveEntry, "",
         "select ljmc || '/' || bzu from ljxinxib", "我的名称/from-copy2"},
        {"part: the same column changed", "update ljxinxib set ljmc='from-copy2'", 0, SaveEntry,
         "配件 A1 已被其他工作站修改。本次保存没有写入任何数据。", "select ljmc from ljxinxib", "from-copy2"},
        {"part: deleted, saved", "delete from ljxinxib", 0, SaveEntry, "配件 A1 已被其他工作站删除。",
         "select count(*) from ljxinxib", "0"},
        {"part: deleted, deleted", "delete from ljxinxib", 0, DeleteCurrentEntry,
         "配件 A1 已被其他工作站删除。", "select count(*) from ljxinxib", "0"},
        {"supplier: another column changed", "update gysbiao set gysgsm='from-copy2'", 1, SaveEntry, "",
         "select gysxm || '/' || gysgsm from gysbiao", "我的名称/from-copy2"},
        {"supplier: the same column changed", "update gysbiao set gysxm='from-copy2'", 1, SaveEntry,
         "供应商 G1 已被其他工作站修改。本次保存没有写入任何数据。", "select gysxm from gysbiao",
         "from-copy2"},
        {"supplier: deleted, saved", "delete from gysbiao", 1, SaveEntry, "供应商 G1 已被其他工作站删除。",
         "select count(*) from gysbiao", "0"},
        {"supplier: deleted, deleted", "delete from gysbiao", 1, DeleteCurrentEntry,
         "供应商 G1 已被其他工作站删除。", "select count(*) from gysbiao", "0"},
    };
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from ljxinxib");
        exec("delete from gysbiao");
        ui::Responder answers;
        answers.onMessage("真的要删除", ui::Button::Yes).onMessage("您真的要删除吗", ui::Button::Yes);
        if (*c.box)
            answers.onMessage(QString::fromUtf8(c.box),
                              c.command == SaveEntry ? ui::Button::No : ui::Button::Ok);
        const bool part = c.field == 0;
        if (part) {
            addPart("A1");
            showPart("A1");
            control<QLineEdit>(parts, "Edit45")->setText("我的名称");
        } else {
            addSupplier("G1", "甲公司");
            showSupplier("G1");
            control<QLineEdit>(suppliers, "Edit90")->setText("我的名称");
        }
        testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));
        notices.clear();
        choose(c.command, part ? 7 : 6, c.command == SaveEntry ? 2 : (part ? 2 : 3));
        EXPECT_EQ(text(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
        if (*c.box) {
            EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.box)));
            EXPECT_NE(notice(), "保存成功！");
        }
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
    }
}

// The page shown again reads the supplier again: what the user typed stays, and the user hears that
// another workstation saved the supplier meanwhile.
TEST_F(SuppliersPageTest, ReadingTheListAgainKeepsWhatTheUserTyped) {
    addSupplier("G1", "甲公司");
    showSupplier("G1");
    auto* contact = control<QLineEdit>(suppliers, "Edit90");
    QTest::keyClicks(contact, "typed");
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "update gysbiao set gysgsm='from-copy2'");

    suppliers.ActivateSuppliersPage();
    EXPECT_EQ(contact->text(), "typed");
    EXPECT_TRUE(notice().contains("供应商 G1 已被其他工作站修改")) << notice().toStdString();
    choose(SaveEntry, 6, 2);
    EXPECT_EQ(text("select gysxm || '/' || gysgsm from gysbiao"), "typed/from-copy2");
}

} // namespace

namespace {

// A code longer than its column (24 bytes where 18 fit) was stored with "保存成功！"; a name with a
// character GBK lacks as "?". Both are refused naming the field, and nothing is written.
TEST_F(SuppliersPageTest, ValuesTheirColumnsCannotHoldAreRefusedByField) {
    const struct {
        const char* name;
        QString code;
        QString company;
        QString refusal;
    } cases[] = {
        {"24 bytes", QStringLiteral("供应商编号一二三四五六七"), "甲公司",
         "供应商编号最多18个字节（一个汉字算两个字节），现有24个字节，从“五”起放不下。"},
        {"emoticon", "G9", QString::fromUtf8("甲公司😀"),
         QString::fromUtf8("公司名含有数据库无法保存的字符“😀”")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(NewEntry, 6, 2);
        control<QLineEdit>(suppliers, "Edit89")->setText(c.code);
        control<QLineEdit>(suppliers, "Edit91")->setText(c.company);
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        choose(SaveEntry, 6, 2);
        EXPECT_TRUE(responder.wasShown(c.refusal));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        EXPECT_NE(notice(), "保存成功！");
        EXPECT_EQ(count("select count(*) from gysbiao"), 0);
    }
}

} // namespace

namespace {

// Deletes and part numbers from a suppliers page shown before another workstation's change: a
// supplier is deleted only while it holds what the list showed, a number added meanwhile is not
// added again; nothing is written and the supplier is named.
TEST_F(SuppliersPageTest, CommandsOnAStaleSupplierWriteNothingAndNameIt) {
    struct Case {
        const char* what;
        const char* elsewhere; // committed after the supplier was listed
        const char* command;   // a menu entry, or empty: a part number added
        const char* box;       // what the user reads, empty for a notice
        ui::Button answer;
        const char* told; // the notice, empty for none
        const char* check;
        const char* expected;
    };
    const char* suppliersLeft = "select list(trim(gysbn)) from (select gysbn from gysbiao order by gysbn)";
    const Case cases[] = {
        {"delete: a receipt booked meanwhile", "update gysbiao set wfk=wfk+50 where gysbn='G1'",
         DeleteCurrentEntry, "供应商 G1 已被其他工作站修改。本次删除没有删除任何数据。", ui::Button::No, "",
         suppliersLeft, "G1,G2"},
        {"delete all: one changed", "update gysbiao set beiz='x' where gysbn='G2'", DeleteAllEntry,
         "供应商 G2 已被其他工作站修改。本次删除没有删除任何数据。", ui::Button::No, "", suppliersLeft,
         "G1,G2"},
        {"delete all: one deleted", "delete from gysbiao where gysbn='G2'", DeleteAllEntry,
         "供应商 G2 已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok, "", suppliersLeft, "G1"},
        {"part number: added meanwhile",
         "insert into gyslhdzb(gysbh,gysmc,gyslh) values('G1','甲公司','N-9')", "", "", ui::Button::Ok,
         "供应商 G1 的料号 N-9 已被其他工作站添加，本次没有添加。", "select count(*) from gyslhdzb", "1"},
        {"part number: the supplier deleted meanwhile", "delete from gysbiao where gysbn='G1'", "", "",
         ui::Button::Ok, "供应商 G1 已被其他工作站删除，料号没有添加。", "select count(*) from gyslhdzb",
         "0"},
    };
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from gysbiao");
        exec("delete from gyslhdzb");
        addSupplier("G1", "甲公司");
        addSupplier("G2", "乙公司");
        showSupplier("G1");
        testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));
        notices.clear();
        ui::Responder answers;
        answers.onMessage("真的要删除该记录吗", ui::Button::Yes)
            .onMessage("您要删除全部供应商", ui::Button::Yes)
            .onMessage("再次提醒您", ui::Button::Yes)
            .onInput("请输入要添加的料号", "N-9");
        if (*c.box)
            answers.onMessage(QString::fromUtf8(c.box), c.answer);
        if (*c.command)
            choose(c.command, 6, 3);
        else
            suppliers.editGoodsNumbers(false);
        if (*c.box)
            EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.box)));
        if (*c.told)
            EXPECT_EQ(notice(), QString::fromUtf8(c.told));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_EQ(text(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }
}

} // namespace

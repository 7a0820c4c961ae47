/*
 * Tests that Save, DeleteCurrent and CopyAndNew, run through the program's CommandRouter with an
 * area and sub-area, reach the parts and suppliers pages' routines only when the rights allow.
 * Each case resets both tables, sets rights, shows A1 and activates the suppliers page. It then
 * types a new part name and a new supplier contact, so a refused command can be checked for having
 * written neither.
 */
#include "MaterialsFixture.h"
#include "picture/commands/CommandRouter.h"

using namespace picture;

namespace {

using picture::Command;
using Outcome = picture::CommandRouter::Outcome;

// The generic commands reach the pages' routines through the program's router, which checks the
// rights.
class MaterialCommandsTest : public MaterialsFixture {
protected:
    void SetUp() override {
        MaterialsFixture::SetUp();
        addPart("A1");
        exec("insert into gysbiao(gysbn,gysgsm,xyed) values('G1','甲公司',1000)");
    }

public:
    picture::CommandRouter& router = form->Commands->Router;
};

TEST_F(MaterialCommandsTest, CommandsOfThePartsAndSuppliersAreas) {
    struct Case {
        const char* name;
        Command command;
        int area, subArea;
        bool withRights;
        Outcome outcome;
        std::function<bool(MaterialCommandsTest&)> done;
    };
    // Each predicate checks the routine's effect in the database or on the page.
    const auto partGone = [](MaterialCommandsTest& t) {
        return t.count("select count(*) from ljxinxib") == 0;
    };
    const auto supplierGone = [](MaterialCommandsTest& t) {
        return t.count("select count(*) from gysbiao") == 0;
    };
    const auto partRenamed = [](MaterialCommandsTest& t) {
        return t.text("select ljmc from ljxinxib") == "新名";
    };
    const auto supplierSaved = [](MaterialCommandsTest& t) {
        return t.text("select gysxm from gysbiao") == "新联系人" && t.notices.contains("保存成功！");
    };
    const auto codeCopied = [](MaterialCommandsTest& t) {
        // Copy and new puts a derived code, A1-2, in the code field.
        return control<QLineEdit>(t.parts, "Edit44")->text() == "A1-2";
    };
    // In these cases area 7 routes to the parts page and area 6 to the suppliers page. The
    // sub-area picks the command's group of controls within that page.
    const Case cases[] = {
        {"save a part", Command::Save, 7, 1, true, Outcome::RoutineDone, partRenamed},
        {"save a part without the right", Command::Save, 7, 1, false, Outcome::NoRight, nullptr},
        {"delete a part", Command::DeleteCurrent, 7, 2, true, Outcome::RoutineDone, partGone},
        {"delete a part without the right", Command::DeleteCurrent, 7, 2, false, Outcome::NoRight, nullptr},
        {"copy a part", Command::CopyAndNew, 7, 1, true, Outcome::RoutineDone, codeCopied},
        {"save a supplier", Command::Save, 6, 2, true, Outcome::RoutineDone, supplierSaved},
        {"save a supplier without the right", Command::Save, 6, 2, false, Outcome::NoRight, nullptr},
        {"delete a supplier", Command::DeleteCurrent, 6, 3, true, Outcome::RoutineDone, supplierGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from ljxinxib");
        exec("delete from gysbiao");
        addPart("A1");
        exec("insert into gysbiao(gysbn,gysgsm,xyed) values('G1','甲公司',1000)");
        // A default UserRights grants nothing, so the router must answer NoRight.
        rights = c.withRights ? allRights() : picture::UserRights{};
        showPart("A1");
        suppliers.ActivateSuppliersPage();
        control<QLineEdit>(parts, "Edit45")->setText("新名");
        control<QLineEdit>(suppliers, "Edit90")->setText("新联系人");
        notices.clear();
        ui::Responder answers;
        // Any delete confirmation is answered Yes, so only the rights decide whether a delete
        // happens.
        answers.onMessage("删除", ui::Button::Yes);
        EXPECT_EQ(router.run(c.command, c.area, c.subArea), c.outcome);
        if (c.done)
            EXPECT_TRUE(c.done(*this));
        else
            EXPECT_EQ(count("select count(*) from ljxinxib where ljmc='新名'") +
                          count("select count(*) from gysbiao where gysxm='新联系人'"),
                      0)
                << "nothing changed";
    }
}

} // namespace

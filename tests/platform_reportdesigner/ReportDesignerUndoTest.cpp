/*
 * Checks that every command in the case table changes the saved template bytes, that Undo brings
 * back exactly the bytes from before the command, and that Redo brings back exactly the bytes from
 * after it. A second test checks that commands which only view or navigate leave both the template
 * and the undo history untouched. A third checks that several Undo steps go back in reverse order
 * and that a new change empties the redo list. Each case arranges its selection through the
 * document and queues answers on a Responder, keyed by prompt text, before the command runs.
 */
#include "DesignerCanvas.h"
#include "DesignerFixture.h"
#include "Responder.h"

#include <QPlainTextEdit>
#include <QToolBar>
#include <functional>

// Every command that changes the template is undone exactly and redone the same.
namespace {

// One row of the table: the action is triggered by name, before runs ahead of the first snapshot,
// and after runs between the command and the second snapshot.
struct Case {
    const char* action;
    // before gets the document, the responder that answers the command's prompts, and the path of
    // the empty template written at the start of the test.
    std::function<void(report::DesignerDocument&, ui::Responder&, const QString& otherFile)> before;
    // Empty for every case except the in-place edit, whose text has to be typed and committed
    // after the action has opened the editor.
    std::function<void(report::ReportDesigner&)> after;
};

} // namespace

class UndoTest : public DesignerFixture {};

TEST_F(UndoTest, UndoRestoresTheTemplateExactlyAndRedoRepeatsTheChange) {
    using Doc = report::DesignerDocument;
    // Setup for commands that act on the sample as built and ask nothing.
    auto none = [](Doc&, ui::Responder&, const QString&) {};
    auto selectMemo1 = [](Doc& doc, ui::Responder&, const QString&) { doc.select({"Memo1"}); };
    auto selectTitleMemos = [](Doc& doc, ui::Responder&, const QString&) { doc.select({"Memo1", "Memo2"}); };
    // Delete and Edit each appear twice with different setups, so SCOPED_TRACE alone does not tell
    // the two rows apart in a failure message.
    const QList<Case> cases = {
        {"New Report", none, {}},
        {"New Page", none, {}},
        {"New Dialog", none, {}},
        {"New...", [](Doc&, ui::Responder& r, const QString&) { r.onInput("新建什么", "页"); }, {}},
        {"Open...", [](Doc&, ui::Responder& r, const QString& other) { r.onFile("打开", other); }, {}},
        {"Page settings...",
         [](Doc&, ui::Responder& r, const QString&) {
             // onInput returns the responder, so the answers chain; the six page-settings prompts
             // are split across two statements.
             r.onInput("纸张宽度", "297").onInput("纸张高度", "210").onInput("左边距", "15");
             r.onInput("上边距", "5").onInput("右边距", "15").onInput("下边距", "5");
         },
         {}},
        {"Cut", selectMemo1, {}},
        {"Paste", [](Doc& doc, ui::Responder&, const QString&) { doc.select({"Memo3"}); }, {}},
        {"Delete", selectMemo1, {}},
        {"Delete", [](Doc& doc, ui::Responder&, const QString&) { doc.select({"MasterData1"}); }, {}},
        {"Delete Page", [](Doc& doc, ui::Responder&, const QString&) { doc.addPage(); }, {}},
        {"Group", selectTitleMemos, {}},
        {"Ungroup",
         [](Doc& doc, ui::Responder&, const QString&) {
             // The group is made through the document before the baseline snapshot, so Undo is
             // expected to restore the grouped state and not the original separate memos.
             doc.select({"Memo1", "Memo2"});
             doc.group();
         },
         {}},
        {"Edit", selectMemo1,
         [](report::ReportDesigner& designer) {
             // The Edit action on a selected memo must have opened an in-place editor;
             // finishEditing commits the new text as the change being undone.
             ASSERT_NE(designer.canvas()->inPlaceEditor(), nullptr);
             designer.canvas()->inPlaceEditor()->setPlainText("合计：[SUM(<表体.\"sl\">)]");
             designer.canvas()->finishEditing();
         }},
        {"Edit",
         [](Doc& doc, ui::Responder& r, const QString&) {
             // The barcode object is added before the snapshot, so only the edit of its value,
             // answered by the responder, counts as the command's change.
             doc.addObject("MasterData1", "TfrxBarCodeView", QRectF(200, 0, 120, 24));
             r.onInput("BarCode1", "A-001");
         },
         {}},
        {"Replace",
         [](Doc&, ui::Responder& r, const QString&) { r.onInput("查找", "abc").onInput("替换为", "xyz"); },
         {}},
        {"Bring to Front", selectMemo1, {}},
        {"Send to Back", [](Doc& doc, ui::Responder&, const QString&) { doc.select({"Memo2"}); }, {}},
        {"Data...", [](Doc&, ui::Responder& r, const QString&) { r.onInput("数据集", "表头，表体"); }, {}},
        {"Variables...", [](Doc&, ui::Responder& r, const QString&) { r.onInput("变量", "合计=1+2"); }, {}},
        {"Styles...", [](Doc&, ui::Responder& r, const QString&) { r.onInput("样式", "标题"); }, {}},
        {"Master Data", none, {}},
        {"Page Footer", none, {}},
        {"Band Up", [](Doc& doc, ui::Responder&, const QString&) { doc.select({"MasterData1"}); }, {}},
        {"Bold", selectMemo1, {}},
        {"Text Centre", selectTitleMemos, {}},
        {"Frame All", selectTitleMemos, {}},
        {"Align Left Edges", selectTitleMemos, {}},
        {"Same Height",
         [](Doc& doc, ui::Responder&, const QString&) {
             doc.select({"Memo3", "Picture1"});
         },
         {}},
    };

    // Open needs a second template on disk, so an empty one is written once and shared by every
    // case.
    const QString other = home.filePath("other.fr3");
    ASSERT_TRUE(report::TemplateWriter::writeFile(report::ReportTemplate::createEmpty(), other));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A fresh designer and sample for each case, so no case inherits another case's history,
        // clipboard or selection.
        designer = std::make_unique<report::ReportDesigner>();
        buildSample();
        ui::Responder responder;
        c.before(doc(), responder, other);
        // Paste needs something on the clipboard, so the selected Memo3 is copied first; the
        // second test shows that Copy does not change the template.
        if (QString(c.action) == "Paste")
            trigger("Copy");
        const QByteArray before = saved();
        trigger(c.action);
        if (c.after)
            c.after(*designer);
        const QByteArray after = saved();
        // Without a real change, the Undo and Redo checks below would pass even for a command that
        // does nothing.
        EXPECT_NE(after, before) << "the command changed nothing";
        trigger("Undo");
        EXPECT_EQ(saved(), before);
        trigger("Redo");
        EXPECT_EQ(saved(), after);
        // Every prompt the command raised must have been matched by an answer queued in before.
        EXPECT_TRUE(responder.unexpected().isEmpty());
    }
}

TEST_F(UndoTest, CommandsThatOnlyLookLeaveTheTemplateAndTheHistoryAlone) {
    buildSample();
    ui::Responder responder;
    // Answers the Find prompt and the grid setting in the options dialog; the checks after the
    // loop read back their effect.
    responder.onInput("查找", "khmc").onInput("网格", "8");
    for (const char* name : {"Copy", "Select All", "Find", "Find Next", "Preview", "Options...", "Rulers",
                             "Guides", "Delete Guides", "Standard", "Text", "Frame", "Alignment Palette",
                             "Object Inspector", "Data Tree", "Report Tree"}) {
        SCOPED_TRACE(name);
        const QByteArray before = saved();
        trigger(name);
        EXPECT_EQ(saved(), before);
        // The template bytes and the empty undo stack are both checked after each command, so a
        // command that pushed an undo step which left the bytes unchanged would still fail.
        EXPECT_FALSE(doc().canUndo());
    }
    EXPECT_EQ(doc().selection(), QStringList{"Memo2"}); // found twice, the same memo
    // The answer of 8 given to the options dialog took effect, even though nothing in the template
    // changed.
    EXPECT_EQ(designer->canvas()->gridSize(), 8);
    // Triggering Standard once leaves that toolbar hidden.
    EXPECT_FALSE(designer->toolBar("Standard")->isVisibleTo(designer.get()));
}

TEST_F(UndoTest, UndoOfSeveralStepsWalksBackInOrder) {
    buildSample();
    const QByteArray start = saved();
    doc().select({"Memo1"});
    doc().moveSelection(4, 8);
    const QByteArray moved = saved();
    doc().setText("Memo1", "x");
    doc().addPage();
    // Three changes were made after the move, counting setText and addPage but not the selection;
    // two Undos go back to the moved state.
    trigger("Undo");
    trigger("Undo");
    EXPECT_EQ(saved(), moved);
    trigger("Undo");
    EXPECT_EQ(saved(), start);
    // With the whole history undone, the Undo action itself is disabled.
    EXPECT_FALSE(designer->action("Undo")->isEnabled());
    doc().setText("Memo1", "y"); // a new change drops what could be redone
    EXPECT_FALSE(doc().canRedo());
}

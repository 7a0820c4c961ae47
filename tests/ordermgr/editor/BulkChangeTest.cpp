/*
 * Checks the bulk-change text reader and the set-code helpers as plain functions, then runs
 * BatchModify, the set-price commands, UndoLastStep and the editor clipboard on an
 * OrderEditorSheet over a StringGridModel. Each fixture test writes lines into the first row of
 * each line, snapshots the whole grid, runs one command and compares columns. It then undoes until
 * nothing is left and requires every cell outside the marker column to match the first snapshot.
 * Any message box that is not expected fails the test through the responder's failure handler.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "Attachment.h"
#include "Responder.h"
#include "StringGridModel.h"
#include "Transaction.h"
#include "ordermgr/editor/BatchModify.h"
#include "ordermgr/editor/BulkChangeText.h"
#include "ordermgr/editor/EditorClipboard.h"
#include "ordermgr/editor/EditorUndo.h"
#include "ordermgr/editor/OrderEditorSheet.h"
#include "ordermgr/editor/SetPrices.h"

// Bulk changes, set prices, undo and the clipboard of cells over the editor's grid model, without
// a window or a database: the sheet's store is never asked.
namespace {

using namespace ordermgr;

// Grid column indexes; the Marker column holds the key of a changed line, its stored code or
// "new".
constexpr int Code = 2, Quantity = 4, Unit = 5, Price = 6, Description = 7, Customer = 8, SetCodes = 9,
              Marker = 10;

// Lines are numbered from 1; a grid cell at (col, row) sits at snapshot index 1 + row *
// ColumnCount + col.
int rowOf(int line) {
    return OrderEditorSheet::firstRowOfLine(line);
}

class BulkChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Turns any message box that no rule answers into a test failure.
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        sheet.resetGrid();
        // A read-only sheet refuses every command, as the undo test shows at its end.
        sheet.setEditable(true);
    }

    // The lines, each given as column → text; the first row of every line is written.
    void lines(const QList<QMap<int, QString>>& lines) {
        // Lines are only ever added here, so callers reset the grid before writing fewer lines.
        while (sheet.lineCount() < lines.size())
            sheet.AddEditorLine();
        for (int line = 1; line <= lines.size(); ++line)
            for (auto it = lines.at(line - 1).cbegin(); it != lines.at(line - 1).cend(); ++it)
                cells.setCell(it.key(), rowOf(line), it.value());
    }
    QString at(int column, int line) const { return cells.cell(column, rowOf(line)); }
    QStringList column(int column) const {
        QStringList texts;
        for (int line = 1; line <= sheet.lineCount(); ++line)
            texts << at(column, line);
        return texts;
    }
    // Every cell of the grid, to compare whole grids.
    QStringList snapshot() const {
        // The row count comes first, so grids of different sizes never compare equal.
        QStringList all{QString::number(cells.gridRowCount())};
        for (int row = 0; row < cells.gridRowCount(); ++row)
            for (int col = 0; col < cells.gridColumnCount(); ++col)
                all << cells.cell(col, row);
        return all;
    }
    // The cells of the columns over the first rows of the lines.
    static grid::GridRect select(int left, int right, int firstLine, int lastLine) {
        // Spans from the first row of firstLine to the first row of lastLine.
        return grid::GridRect{left, rowOf(firstLine), right, rowOf(lastLine)};
    }
    bulkchange::Outcome modify(const grid::GridRect& selection, int current, const QString& text) {
        // current is the column of the current cell, which tells the command how to read the text.
        return bulkchange::BatchModify(sheet, selection, current, text);
    }
    // Returns false once there is nothing to undo, which ends the while (undo()) loops.
    bool undo() { return editorundo::UndoLastStep(sheet, {}); }

    ui::Responder responder;
    // Members are built in declaration order, so each reference handed on names an object already
    // built.
    db::Attachment attachment;
    db::Transaction transaction{attachment};
    OrderLineStore store{transaction};
    grid::StringGridModel cells;
    OrderEditorSheet sheet{cells, store, EditorColumns{}};
};

// What a typed text asks for.
TEST(BulkChangeTextTest, ReadsTruncationFillOperationsAndPlainValues) {
    using namespace bulkchange;
    // "$X/6" asks for a cut to 6 characters, "$x" without a length gives 8, and any other letter
    // is ignored.
    const auto truncation = std::get<Truncate>(read("$X/6"));
    EXPECT_EQ(truncation.length, 6);
    EXPECT_EQ(std::get<Truncate>(read("$x")).length, 8);
    EXPECT_TRUE(std::holds_alternative<Ignored>(read("$Y/6")));

    // "A-/5@2^4:X" gives prefix "A-", start 5, step 2, width 4 and suffix "X", so the first text
    // is "A-0005X".
    const auto fill = std::get<NumberedFill>(read("A-/5@2^4:X"));
    EXPECT_EQ(fill.prefix, "A-");
    EXPECT_EQ(fill.suffix, "X");
    EXPECT_EQ(fill.text(fill.start), "A-0005X");
    EXPECT_EQ(fill.step, 2);
    const auto defaults = std::get<NumberedFill>(read("K:"));
    EXPECT_EQ(defaults.text(defaults.start), "K001");
    // A "-" after "@" makes the step -1.
    EXPECT_EQ(std::get<NumberedFill>(read("K/-@-:")).step, -1);
    // ":" and the twelve characters of the suffix leave the text together; the rest is prefix.
    const auto longSuffix = std::get<NumberedFill>(read("P:ABCDEFGHIJKLMN"));
    EXPECT_EQ(longSuffix.suffix, "ABCDEFGHIJKL");
    EXPECT_EQ(longSuffix.prefix, "PMN");
    // A width past what a cell holds is bounded.
    EXPECT_EQ(std::get<NumberedFill>(read("^99999999999:")).text(1).size(), NumberedFill::MaxWidth);

    // Only the first operator and operand are read; "+2" is kept as the remainder for the next
    // step.
    const auto chained = std::get<Operation>(read("*0.7+2"));
    EXPECT_EQ(chained.op, u'*');
    EXPECT_EQ(chained.operand, "0.7");
    EXPECT_EQ(chained.remainder, "+2");
    EXPECT_FALSE(std::get<Operation>(read("+abc")).valid());
    EXPECT_FALSE(std::get<Operation>(read("/0")).valid());
    EXPECT_FALSE(std::get<Operation>(read("*1.2.3")).valid());
    // Text without a leading operator reads as a valid plain value that is not a number.
    const auto plain = std::get<Operation>(read("红色 一号"));
    EXPECT_TRUE(plain.op.isNull());
    EXPECT_TRUE(plain.valid());
    EXPECT_FALSE(plain.value);
    // Three hundred "+" signs leave a remainder cut to MaxRemainder.
    EXPECT_EQ(std::get<Operation>(read(QString(300, u'+'))).remainder.size(), Operation::MaxRemainder);
}

TEST(BulkChangeTextTest, SetCodesAndTheirPrices) {
    using namespace bulkchange;
    // Each code is cut to 6 characters and keeps its parenthesised price.
    EXPECT_EQ(truncateSetCodes("ABCDEFGH(1.5) IJKLMNOP", 6), "ABCDEF(1.5) IJKLMN");
    EXPECT_EQ(removeSetPrices("A(1) B(2)"), "A B");
    EXPECT_EQ(removeSetPrices("A(1) B(x"), "A B(x"); // an unclosed parenthesis is no price
    // Only closed parentheses holding a number count, so "B(x)" is skipped.
    EXPECT_EQ(setPrices("A(1) B(x) C(2.5)"), QList<double>({1, 2.5}));
    // The numeric price becomes 1+2 written with two decimals; "B(x)" and the bare "C" are left as
    // they are.
    EXPECT_EQ(applySetPrice("A(1) B(x) C", u'+', 2, "2"), "A(3.00) B(x) C");
    EXPECT_EQ(applySetPrice("A B", u'*', 2, "2"), "A B(2)");
    // A null operator sets every numeric price to the value.
    EXPECT_EQ(applySetPrice("A(1) B(4)", QChar(), 7, "7"), "A(7.00) B(7.00)");
    // Codes without a price take the callback's text, and "B(2)" keeps its own.
    EXPECT_EQ(appendSetPrices("A B(2) C", [](const QString& code) { return code + "$"; }),
              "A(A$) B(2) C(C$)");
}

// The edge cases of the bulk change, each on a fresh grid of three lines.
TEST_F(BulkChangeTest, EdgeCases) {
    struct Case {
        const char* name;
        QString text;
        grid::GridRect selection;
        int current;
        QMap<int, QStringList> expected; // column → the lines' texts
        // Cases that list no outcome expect Operated.
        bulkchange::Outcome outcome = bulkchange::Outcome::Operated;
    };
    const QList<Case> cases{
        {"+10 on quantities and prices",
         "+10",
         select(Quantity, Price, 1, 3),
         Quantity,
         {{Quantity, {"15", "10", "13"}}, {Price, {"12.5", "11", "10"}}, {Unit, {"Pc", "Pc", "Pc"}}}},
        {"*0.7 then +2",
         "*0.7+2",
         select(Quantity, Price, 1, 3),
         Quantity,
         {{Quantity, {"5.5", "2.7", "4.1"}}, {Price, {"3.75", "2.7", "2.7"}}}},
        {"numbered fill",
         "A-/5@2^4:X",
         select(Customer, Customer, 1, 3),
         Customer,
         {{Customer, {"A-0005X", "A-0007X", "A-0009X"}}},
         bulkchange::Outcome::Changed},
        {"set codes cut",
         "$X/6",
         select(Code, SetCodes, 1, 3),
         Code,
         {{SetCodes, {"ABCDEF(1.5) IJKLMN", "C(3)", "D"}}},
         bulkchange::Outcome::Changed},
        {"plain number",
         "7",
         select(Code, SetCodes, 2, 2),
         Code,
         {{Code, {"A1", "7", "A3"}},
          {Quantity, {"5", "7", "3"}},
          {Unit, {"Pc", "7", "Pc"}},
          {Price, {"2.5", "7", ""}},
          {Description, {"d1", "7", "d3"}},
          {SetCodes, {"ABCDEFGH(1.5) IJKLMNOP", "C(7.00)", "D"}}}},
        {"plain text leaves numbers",
         "Pcs",
         select(Quantity, Unit, 1, 3),
         Unit,
         {{Quantity, {"5", "", "3"}}, {Unit, {"Pcs", "Pcs", "Pcs"}}}},
        {"set prices by an operator",
         "+2",
         select(SetCodes, SetCodes, 1, 3),
         SetCodes,
         {{SetCodes, {"ABCDEFGH(3.50) IJKLMNOP", "C(5.00)", "D(2)"}}}},
        {"a division by 0 changes nothing",
         "/0",
         select(Quantity, SetCodes, 1, 3),
         Quantity,
         {{Quantity, {"5", "", "3"}}, {SetCodes, {"ABCDEFGH(1.5) IJKLMNOP", "C(3)", "D"}}},
         bulkchange::Outcome::Refused},
        {"an operand that is no number",
         "+x1",
         select(Quantity, Price, 1, 3),
         Quantity,
         {{Quantity, {"5", "", "3"}}},
         bulkchange::Outcome::Refused},
        {"a $ text that is no truncation",
         "$Y",
         select(Code, SetCodes, 1, 3),
         Code,
         {{SetCodes, {"ABCDEFGH(1.5) IJKLMNOP", "C(3)", "D"}}},
         bulkchange::Outcome::Nothing},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sheet.resetGrid();
        sheet.undoStack().clear();
        lines({{{Code, "A1"},
                {Quantity, "5"},
                {Unit, "Pc"},
                {Price, "2.5"},
                {Description, "d1"},
                {SetCodes, "ABCDEFGH(1.5) IJKLMNOP"}},
               {{Code, "A2"}, {Unit, "Pc"}, {Price, "1"}, {Description, "d2"}, {SetCodes, "C(3)"}},
               {{Code, "A3"}, {Quantity, "3"}, {Unit, "Pc"}, {Description, "d3"}, {SetCodes, "D"}}});
        if (test.outcome == bulkchange::Outcome::Refused)
            responder.onMessage("数字非法，不能运算。", ui::Button::Ok).once();
        const QStringList before = snapshot();
        EXPECT_EQ(modify(test.selection, test.current, test.text), test.outcome);
        for (auto it = test.expected.cbegin(); it != test.expected.cend(); ++it)
            EXPECT_EQ(column(it.key()), it.value()) << "column " << it.key();
        if (test.outcome == bulkchange::Outcome::Refused || test.outcome == bulkchange::Outcome::Nothing) {
            // A refused text or one that asks for nothing changes no cell and pushes no undo step.
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(sheet.undoStack().isEmpty());
            continue;
        }
        // Whatever changed is marked for saving and comes back by 上一步 (the chained change by two).
        EXPECT_TRUE(sheet.saveEnabled());
        const QStringList changed = snapshot();
        for (int line = 1; line <= 3; ++line) {
            bool differs = false;
            for (int col = Code; col < Marker; ++col)
                differs |= changed.at(1 + rowOf(line) * EditorColumns::ColumnCount + col) !=
                           before.at(1 + rowOf(line) * EditorColumns::ColumnCount + col);
            if (differs)
                EXPECT_EQ(at(Marker, line), QString("A%1").arg(line)) << "line " << line << " not marked";
        }
        while (undo()) {
        }
        const QStringList after = snapshot();
        for (int i = 1; i < after.size(); ++i)
            if ((i - 1) % EditorColumns::ColumnCount != Marker)
                ASSERT_EQ(after.at(i), before.at(i)) << "cell " << i;
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A text into non-empty set-code cells asks first; "No to all" keeps the rest without asking,
// "Yes to all" sets it; empty cells take the text at once.
TEST_F(BulkChangeTest, TextIntoSetCodesAsksUnlessToAll) {
    const QString question = "在非空的成套编号字段更改到了一个文本值";
    for (const auto& [answer, expected] : {std::pair{ui::Button::NoToAll, QStringList{"A(1)", "B", "SET"}},
                                           std::pair{ui::Button::YesToAll, QStringList{"SET", "SET", "SET"}},
                                           std::pair{ui::Button::No, QStringList{"A(1)", "B", "SET"}}}) {
        ui::Responder answers;
        // A Responder made inside the loop, so each answer starts with a fresh record of the boxes
        // shown.
        answers.onMessage(question, answer);
        sheet.resetGrid();
        lines({{{SetCodes, "A(1)"}}, {{SetCodes, "B"}}, {{SetCodes, ""}}});
        modify(select(SetCodes, SetCodes, 1, 3), SetCodes, "SET");
        EXPECT_EQ(column(SetCodes), expected);
        const int asked = int(answers.shown().size());
        // No asks again for the second non-empty cell, so it asks twice; either "to all" answer
        // asks once.
        EXPECT_EQ(asked, answer == ui::Button::No ? 2 : 1);
    }
}

// Undo after a bulk change: every cell back in one step, one history line per cell.
TEST_F(BulkChangeTest, UndoTakesABulkChangeBackInOneStep) {
    lines({{{Quantity, "1"}, {Price, "2"}}, {{Quantity, "3"}}, {{Price, "4"}}});
    const QStringList before = snapshot();
    ASSERT_EQ(modify(select(Quantity, Price, 1, 3), Quantity, "+10"), bulkchange::Outcome::Operated);
    // The whole bulk change is recorded as one history line.
    ASSERT_EQ(sheet.history().size(), 1);
    EXPECT_TRUE(sheet.history().last().endsWith(" 选中部分修改：+10"));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sheet.undoStack().isEmpty());
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(QStringList({at(Quantity, line), at(Price, line)}),
                  QStringList(
                      {before.at(1 + rowOf(line) * 11 + Quantity), before.at(1 + rowOf(line) * 11 + Price)}));
    // The selection's nine cells, each told.
    ASSERT_EQ(sheet.history().size(), 1 + 9);
    // Exactly one restore line reports column 4 going back to 1.
    EXPECT_EQ(std::count_if(sheet.history().cbegin(), sheet.history().cend(),
                            [](const QString& line) { return line.endsWith(" 列4行1:11恢复为 1"); }),
              1);
    sheet.setEditable(false);
    sheet.undoStack() << "4,1:9";
    EXPECT_FALSE(undo()); // a read-only editor undoes nothing
}

// Every set-price command on three lines: what it changes, and 上一步 bringing the grid back
// exactly. Line 1 has a price and two priced codes, line 2 no price, line 3 a price and codes
// without numeric prices; lines 1 and 2 are selected.
TEST_F(BulkChangeTest, SetPriceCommandsAndTheirUndo) {
    struct Case {
        const char* name;
        QStringList prices;
        QStringList setCodes;
        QString history;
    };
    const QStringList prices{"10", "", "4"};
    const QStringList codes{"A(1) B(2.5)", "C(3) F", "D E(x)"};
    const QList<Case> cases{
        {"N20", {"13.50", "", "4"}, codes, "所有成套价格累加到主价格"},
        {"N19", {"13.50", "", "4"}, {"A B", "C(3) F", "D E"}, "累加到主价格同时清空成套价"},
        {"N24", {"13.50", "", "4"}, codes, "选中行累加到主价格"},
        {"N23", {"13.50", "", "4"}, {"A B", "C(3) F", "D E(x)"}, "选中行累加并清空"},
        {"N26", {"6.50", "", "4"}, codes, "所有主价格减去成套单价"},
        {"N34", {"6.50", "", "4"}, {"A B", "C(3) F", "D E"}, "减去成套单价并清空"},
        {"N27", {"6.50", "", "4"}, codes, "选中行减去成套单价"},
        {"N36", {"6.50", "", "4"}, {"A B", "C(3) F", "D E(x)"}, "选中行减去成套单价并清空"},
        {"N29", prices, {"A B", "C F", "D E"}, "清空全部成套单价"},
        {"N30", prices, {"A B", "C F", "D E(x)"}, "清空选中行成套单价"},
        {"N32", prices, {"A(1) B(2.5)", "C(3) F(F5)", "D(D5) E(x)"}, {}},
        {"N33", prices, {"A(1) B(2.5)", "C(3) F(F5)", "D E(x)"}, {}},
    };
    // The price a code with no price is given by N32 and N33, such as "F5" for F.
    const auto price = [](const QString& code) { return code + "5"; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sheet.resetGrid();
        sheet.undoStack().clear();
        sheet.history().clear();
        sheet.setSaveEnabled(false);
        lines({{{Code, "A1"}, {Price, prices[0]}, {SetCodes, codes[0]}},
               {{Code, "A2"}, {Price, prices[1]}, {SetCodes, codes[1]}},
               {{Code, "A3"}, {Price, prices[2]}, {SetCodes, codes[2]}}});
        const QStringList before = snapshot();
        const QList<int> selected = bulkchange::selectedLineRows(sheet, select(Code, Code, 1, 2));
        // N32 and N33 have no command entry, so the else branch runs FillSetPrices for them.
        if (const setprices::Command* command = setprices::command(test.name)) {
            ui::Responder answers;
            // Each command asks its own question once; Yes lets it run.
            answers.onMessage(QString::fromUtf8(command->question), ui::Button::Yes);
            EXPECT_TRUE(setprices::Run(sheet, *command,
                                       command->selectedOnly ? selected : setprices::allLineRows(sheet)));
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_EQ(answers.shown().first().request.caption, "提示");
        } else {
            EXPECT_TRUE(setprices::FillSetPrices(
                sheet, QString(test.name) == "N32" ? setprices::allLineRows(sheet) : selected, price));
        }
        EXPECT_EQ(column(Price), test.prices);
        EXPECT_EQ(column(SetCodes), test.setCodes);
        EXPECT_TRUE(sheet.saveEnabled());
        // N32 and N33 check no history text.
        if (!test.history.isEmpty())
            EXPECT_TRUE(sheet.history().value(0).endsWith(" " + test.history))
                << sheet.history().value(0).toStdString();
        ASSERT_TRUE(undo());
        EXPECT_TRUE(sheet.undoStack().isEmpty()) << "one step takes the whole command back";
        const QStringList after = snapshot();
        // The marker column is skipped; every other cell must match the first snapshot.
        for (int i = 1; i < after.size(); ++i)
            if ((i - 1) % EditorColumns::ColumnCount != Marker)
                ASSERT_EQ(after.at(i), before.at(i)) << "cell " << i;
    }
    // No keeps everything.
    ui::Responder answers;
    answers.onMessage("删除全部的成套单价", ui::Button::No);
    const QStringList before = snapshot();
    // Run returns false when the question is answered No.
    EXPECT_FALSE(setprices::Run(sheet, *setprices::command("N29"), setprices::allLineRows(sheet)));
    EXPECT_EQ(snapshot(), before);
}

// A block copied from lines 3 and 4 and pasted into line 7 of seven lands in lines 7 and 8; a
// description with line breaks arrives whole; a foreign clipboard text is ignored.
TEST_F(BulkChangeTest, CopyAndPasteBlocksOfLines) {
    QList<QMap<int, QString>> seven;
    for (int line = 1; line <= 7; ++line)
        seven << QMap<int, QString>{{Code, QString("C%1").arg(line)}, {Quantity, QString::number(line)}};
    seven[2][Description] = "第一行\n第二行\\n字面";
    lines(seven);
    const QString copied = editorclipboard::copyText(sheet, select(Code, Marker, 3, 4));
    EXPECT_TRUE(copied.startsWith("ADV_copy_$\n$term\n"));
    // The real line break in the description adds no newline to the count, so copyText writes it
    // in another form.
    EXPECT_EQ(copied.count(u'\n'), 1 + 1 + 2 * 8); // eight data columns a line, no marker
    ASSERT_TRUE(editorclipboard::paste(sheet, copied, rowOf(7) + 2, {}));
    EXPECT_EQ(sheet.lineCount(), 8);
    EXPECT_EQ(column(Code), QStringList({"C1", "C2", "C3", "C4", "C5", "C6", "C3", "C4"}));
    EXPECT_EQ(at(Description, 7), "第一行\n第二行\\n字面");
    EXPECT_EQ(at(Marker, 7), "C7"); // the line keeps its stored code as the key of its change
    EXPECT_EQ(at(Marker, 8), "new");
    // Two lines of eight columns give 16 history lines.
    EXPECT_EQ(sheet.history().size(), 16);
    EXPECT_TRUE(sheet.saveEnabled());
    ASSERT_TRUE(undo());
    EXPECT_EQ(at(Code, 7), "C7");
    EXPECT_EQ(at(Code, 8), "");

    const QStringList before = snapshot();
    // Text without the header, or with the header in lower case, is refused and changes nothing.
    EXPECT_FALSE(editorclipboard::paste(sheet, "2,1:X\n$term", 1, {}));
    EXPECT_FALSE(editorclipboard::paste(sheet, "adv_copy_$\n2,1:X", 1, {}));
    EXPECT_EQ(snapshot(), before);

    // Cut: the cells emptied as one step, the text the same as a copy.
    const QString cut = editorclipboard::cut(sheet, select(Code, Quantity, 1, 1));
    // The header and "$term" come first, then one "column,row:text" entry per cell, including the
    // empty column 3, then a closing "$term".
    EXPECT_EQ(cut, "ADV_copy_$\n$term\n2,1:C1\n3,1:\n4,1:1\n$term");
    EXPECT_EQ(at(Code, 1), "");
    ASSERT_TRUE(undo());
    EXPECT_EQ(at(Code, 1), "C1");
    EXPECT_EQ(at(Quantity, 1), "1");
}

} // namespace

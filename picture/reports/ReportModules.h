#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace db {
class Transaction;
}

namespace picture {

// The calls of the report modules and the outside modules from the main window: the loader
// callModule, the rows of the stock menus that call a module, and the about box and
// database settings of sorvanedll.
class ReportModules {
public:
    // What a stock menu entry passes as C: nothing of the shown stock row, or one of its columns.
    enum class RowValue { None, PartCode, Class, Subclass };
    struct MenuRow {
        const char* objectName;
        const char* caption;
        const char* module; // file name in the programs' folder
        const char* a;
        const char* b;
        const char* c;
        const char* d;
        RowValue rowValue = RowValue::None; // replaces c
        bool commitAfter = false;           // commit of the main transaction afterwards
    };
    static const QList<MenuRow>& menuTable();

    // mainTransaction and pictureTransaction: where the query and statements lent to a module
    // work. window: the parent of the modules' windows. notice: where refusals go.
    ReportModules(db::Transaction& mainTransaction, db::Transaction& pictureTransaction, QWidget* window,
                  std::function<void(const QString&)> notice);

    // Loads the module, calls its entry (showreport; consigncost when A is "consigncost";
    // workticket.so with the picture statement as well) and unloads it. The module is lent a
    // query and a statement on the main transaction (and workticket.so a statement on the picture
    // transaction), made for the call, so nothing a module leaves open outlives it. An error
    // raised inside the module goes on to the caller after the unload.
    void callModule(const QString& a, const QString& b, const QString& c, const QString& d,
                    const QString& file);
    // The call of a row of the menu table; rowValue is the shown stock row's column it names.
    void runMenuRow(const MenuRow& row, const QString& rowValue = {});

    void showModuleAbout();            // about
    void showModuleDatabaseSettings(); // database settings

    static constexpr const char* MissingModuleText = "该报表模块不存在！";
    static constexpr const char* MissingEntryText = "定位函数错误！";

private:
    db::Transaction& mainTransaction_;
    db::Transaction& pictureTransaction_;
    QWidget* window_;
    std::function<void(const QString&)> notice_;
};

} // namespace picture

#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace db {
class Transaction;
class Dataset;
} // namespace db

namespace picture {

// The product templates (MUBAN) and their lines (MUBANMINGXI): named sets of product codes with
// quantities. This store is the one writer of both tables; each command is one unit of work.
class TemplateStore {
public:
    explicit TemplateStore(db::Transaction& transaction);
    ~TemplateStore();

    struct Header {
        QString name;           // MBMC
        QString pressingMaster; // YAMU 压模师
        QString patternMaster;  // DABAN 打版师
        QString remark;         // SMING
    };
    struct Line {
        QString code;
        int quantity = 1;
    };

    // The template list with its counts (款数 ks, 总数 zs): the 10 newest, all, or the templates
    // whose name or one of whose product codes contains the text (one row per line that does).
    enum class ListKind { Newest, All, Search };
    db::Dataset& list();
    void openList(ListKind kind, const QString& search = {});

    // A quantity as typed: empty is 1; nothing when the text is no whole number.
    static std::optional<int> quantityOf(const QString& typed);

    // The template's lines in the order stored.
    QList<Line> lines(int templateId);
    // A new template with its lines; returns its id.
    int addTemplate(const Header& header, const QList<Line>& lines);
    // Each line of the window that showed the lines shown: the quantity of a code the template
    // holds is changed, another code is added. Only the lines the user changed or added
    // are written, each while it still holds what was shown. A template deleted meanwhile, a line
    // another workstation changed, deleted or added too: nothing is written and db::RecordConflict
    // names the template (name: what the window calls it).
    void saveLines(int templateId, const QString& name, const QList<Line>& lines, const QList<Line>& shown);
    // The template and its lines, together, while its stored lines, read under lock in the same
    // unit, are those shown; a line changed, added or deleted elsewhere: db::RecordConflict
    // (changed), a template already gone: db::RecordConflict (deleted); nothing is deleted.
    void deleteTemplate(int templateId, const QString& name, const QList<Line>& shown);
    // The line while it holds the quantity shown; changed: db::RecordConflict (changed), gone:
    // db::RecordConflict (deleted).
    void deleteLine(int templateId, const QString& code, int shownQuantity);
    // What a conflict calls the template: "模板 name".
    static QString recordName(const QString& name);

    // The templates that hold the product: "name 数量:n " for each.
    QString productHint(const QString& code);

private:
    void insertLines(int templateId, const QList<Line>& lines);
    int nextId();

    db::Transaction& transaction_;
    std::unique_ptr<db::Dataset> list_;
};

} // namespace picture

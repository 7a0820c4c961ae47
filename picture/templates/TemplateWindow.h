// 模板编辑 (the template window).
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "RecordConflictPrompt.h"
#include "picture/templates/TemplateStore.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace grid {
class DataGrid;
class StringGrid;
} // namespace grid

namespace db {
class RecordConflict;
}

namespace picture {

// The template window "模板编辑": the template list (the 10 newest, all, or found by a product
// code or name) and the editing grids of one template, its header (名称, 压模师, 打版师, 备注) and
// its lines (产品编号, 内含数量). Not modal; made once and shown again.
class TemplateWindow : public QWidget {
    Q_OBJECT
public:
    explicit TemplateWindow(TemplateStore& store, QWidget* parent = nullptr);

    void showNewest();
    void showAllTemplates(); // "显示全部"
    void findTemplates();    // "查找"
    void showClickedTemplate();
    void addTemplate();       // "添加模版"
    void saveTemplate();      // "修改保存"
    void deleteTemplate();    // "删除模版"
    void deleteProductLine(); // "删除产品"

    // The template the editing grids show; 0 before one is clicked.
    int shownTemplateId() const { return shownTemplateId_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearLines();
    // The shown template's lines as stored, into the grid and as the baseline of the next save.
    void showStoredLines();
    // The line rows that hold a code; nothing (the user told) when a quantity is no whole number.
    std::optional<QList<TemplateStore::Line>> readLines();
    void run(const std::function<void()>& work);
    // A write found the template changed or gone elsewhere; nothing was written. The user is told
    // and may have the template shown again as stored.
    void answerConflict(const db::RecordConflict& conflict,
                        userprompts::ConflictCommand command = userprompts::ConflictCommand::Save);

    TemplateStore& store_;
    int shownTemplateId_ = 0;
    // The shown template's name and lines as loaded (or last saved).
    QString shownName_;
    QList<TemplateStore::Line> shownLines_;
    QGroupBox *listGroup_, *editGroup_;
    grid::DataGrid* templateList_;
    grid::StringGrid *headerGrid_, *lineGrid_;
    QLineEdit* searchEdit_;
    QPushButton *saveButton_, *deleteTemplateButton_, *deleteProductButton_, *showAllButton_, *findButton_,
        *addTemplateButton_;
};

} // namespace picture

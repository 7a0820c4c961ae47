// 查找 (the search window).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <functional>

#include "picture/search/SearchBuilder.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace picture {

// The search window "查找": filters the list of the products, suppliers, parts or warehouse page
// by a keyword in every text column, by one column with an operator, or by combined conditions.
// It is made on first use and kept; it hides after a search.
class SearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit SearchWindow(QWidget* parent = nullptr);

    // The searched list, its table and, opened from a column title, the column's field.
    QPointer<db::Dataset> SearchDataset;
    QString SearchTable;
    QString SearchField;
    // The record display of the main window, off while a list reopens.
    std::function<void(bool)> recordDisplay;
    // Notices of the window (ShowNotice).
    std::function<void(const QString&)> notice;

    // Keyword mode (the toolbar) or column mode (a column title, with its title and shown text).
    void prepareKeywordMode();
    void prepareColumnMode(const QString& title, bool fixedText, const QString& shownText);
    // True once a search failed in the window itself: the opener releases it.
    bool failed() const { return failed_; }

    void searchExact();        // exact search
    void searchFuzzy();        // fuzzy search
    void showAdvanced();       // advanced mode
    void addCondition();       // add a condition
    void searchByConditions(); // search now
    void clearConditions();    // clear the conditions

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* modeLabel_;
    QLineEdit *valueEdit_, *upperValueEdit_, *conditionValueEdit_;
    QComboBox *operatorBox_, *upperOperatorBox_, *conjunctionBox_, *conditionOperatorBox_,
        *conditionFieldBox_;
    QToolButton* exactSearchButton_;
    QPushButton *advancedButton_, *addConditionButton_, *searchNowButton_, *clearButton_, *fuzzySearchButton_;
    QCheckBox* padCodeBox_;
    QGroupBox* conditionsGroup_;
    QListWidget* conditionList_;

    bool keywordMode() const { return modeLabel_->text() == search::KeywordCaption; }
    search::SearchBuilder builder() const;
    void show(const search::Query& query);
    // Runs a search: a refused search and a value the field cannot take are said in the
    // window's notice, other database errors go to the error handler, any other failure is the
    // window's own and gives its notice.
    void run(const std::function<void()>& work);
    void operatorBoxLeft(QComboBox* box);

    QList<search::Condition> conditions_;
    // The values of the search last sent, as typed.
    QStringList searchedValues_;
    bool failed_ = false;
    QPoint dragStart_;
};

} // namespace picture

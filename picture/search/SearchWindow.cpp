/*
 * A search dialog over one list. The opener sets SearchDataset, SearchTable and, for a column,
 * SearchField, then calls prepareKeywordMode or prepareColumnMode; the label text those leave
 * decides keyword mode. Buttons and the Enter keys caught in eventFilter run their action through
 * run(), which turns refusals, unreadable values and other failures into notices. Each action
 * builds a fresh SearchBuilder, and show() records the bound values before calling showResult.
 * Exact and fuzzy searches hide the window on success, while the advanced mode keeps a list of
 * checked conditions and stays open.
 */
#include "picture/search/SearchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Boxes.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorReporter.h"

namespace picture {

namespace {

// Height of the single-line modes; showAdvanced triples it to fit the condition group.
constexpr int SimpleHeight = 88;

// Letters typed into the value field become capitals.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always accepts and upper-cases the whole text. It is set on valueEdit_ only, not on the
    // upper bound or the condition value.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QComboBox* operatorBox(QWidget* parent, const char* name, const QStringList& entries) {
    // Editable, so any text can be typed; checkedOperator refuses what is not listed, and
    // eventFilter restores index 0 when a box is left blank.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(entries);
    return box;
}

} // namespace

SearchWindow::SearchWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("Form3");
    setWindowTitle(QStringLiteral("查找"));

    modeLabel_ = new QLabel(search::KeywordCaption, this);
    modeLabel_->setObjectName("Label1");
    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName("Edit1");
    valueEdit_->setValidator(new UpperCaseValidator(valueEdit_));
    operatorBox_ = operatorBox(this, "ComboBox1", search::operators());
    upperOperatorBox_ = operatorBox(this, "ComboBox2", search::operators());
    upperValueEdit_ = new QLineEdit(this);
    upperValueEdit_->setObjectName("Edit2");
    exactSearchButton_ = new QToolButton(this);
    exactSearchButton_->setObjectName("Image1");
    exactSearchButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    exactSearchButton_->setToolTip(QStringLiteral("精确匹配，区分大小写。"));
    fuzzySearchButton_ = new QPushButton(QStringLiteral("模糊搜索"), this);
    fuzzySearchButton_->setObjectName("Button5");
    fuzzySearchButton_->setToolTip(QStringLiteral("模糊匹配，不区分大小写，不完整都行。"));
    // Inside a dialog, an auto-default button would be clicked by Enter in an edit; with it off,
    // Enter there is left to eventFilter.
    fuzzySearchButton_->setAutoDefault(false);
    padCodeBox_ = new QCheckBox(QStringLiteral("自动补杠零"), this);
    padCodeBox_->setObjectName("CheckBox1");
    advancedButton_ = new QPushButton(QStringLiteral("高级搜索！"), this);
    advancedButton_->setObjectName("Button1");
    advancedButton_->setAutoDefault(false);

    conditionsGroup_ = new QGroupBox(QStringLiteral("高级搜索条件组合"), this);
    conditionsGroup_->setObjectName("GroupBox1");
    conjunctionBox_ = operatorBox(conditionsGroup_, "ComboBox3", search::conjunctions());
    conditionFieldBox_ = new QComboBox(conditionsGroup_);
    conditionFieldBox_->setObjectName("ComboBox5");
    conditionOperatorBox_ = operatorBox(conditionsGroup_, "ComboBox4", search::operators());
    conditionValueEdit_ = new QLineEdit(conditionsGroup_);
    conditionValueEdit_->setObjectName("Edit3");
    addConditionButton_ = new QPushButton(QStringLiteral("添加搜索条件"), conditionsGroup_);
    addConditionButton_->setObjectName("Button2");
    conditionList_ = new QListWidget(conditionsGroup_);
    conditionList_->setObjectName("ListBox1");
    searchNowButton_ = new QPushButton(QStringLiteral("立即搜索"), conditionsGroup_);
    searchNowButton_->setObjectName("Button3");
    clearButton_ = new QPushButton(QStringLiteral("清空"), conditionsGroup_);
    clearButton_->setObjectName("Button4");
    for (QPushButton* button : {addConditionButton_, searchNowButton_, clearButton_})
        button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(modeLabel_);
    top->addWidget(operatorBox_);
    top->addWidget(valueEdit_, 1);
    top->addWidget(upperOperatorBox_);
    top->addWidget(upperValueEdit_, 1);
    top->addWidget(exactSearchButton_);
    top->addWidget(fuzzySearchButton_);
    auto* second = new QHBoxLayout;
    second->addWidget(padCodeBox_);
    second->addStretch(1);
    second->addWidget(advancedButton_);
    auto* group = new QGridLayout(conditionsGroup_);
    group->addWidget(conjunctionBox_, 0, 0);
    group->addWidget(conditionFieldBox_, 0, 1);
    group->addWidget(conditionOperatorBox_, 0, 2);
    group->addWidget(conditionValueEdit_, 0, 3);
    group->addWidget(addConditionButton_, 0, 4);
    group->addWidget(conditionList_, 1, 0, 1, 4);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(searchNowButton_);
    buttons->addWidget(clearButton_);
    buttons->addStretch(1);
    group->addLayout(buttons, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(conditionsGroup_, 1);
    // The window starts in its single-line form; only showAdvanced shows the group.
    conditionsGroup_->hide();

    // Actions that can throw go through run(); clearing only empties local lists, so it is
    // connected directly.
    connect(exactSearchButton_, &QToolButton::clicked, this, [this] { run([this] { searchExact(); }); });
    connect(fuzzySearchButton_, &QPushButton::clicked, this, [this] { run([this] { searchFuzzy(); }); });
    connect(advancedButton_, &QPushButton::clicked, this, [this] { run([this] { showAdvanced(); }); });
    connect(addConditionButton_, &QPushButton::clicked, this, [this] { run([this] { addCondition(); }); });
    connect(searchNowButton_, &QPushButton::clicked, this, [this] { run([this] { searchByConditions(); }); });
    connect(clearButton_, &QPushButton::clicked, this, &SearchWindow::clearConditions);
    // The keyboard path of the advanced mode: and/or, field, operator, keyword.
    connect(conjunctionBox_, &QComboBox::activated, conditionFieldBox_,
            [this] { conditionFieldBox_->setFocus(); });
    connect(conditionFieldBox_, &QComboBox::activated, conditionOperatorBox_,
            [this] { conditionOperatorBox_->setFocus(); });
    connect(conditionOperatorBox_, &QComboBox::activated, conditionValueEdit_,
            [this] { conditionValueEdit_->setFocus(); });
    // Combo boxes are watched for being left blank and edits for Enter. conditionFieldBox_ is
    // watched too, but eventFilter skips the blank check for it.
    for (QComboBox* box :
         {operatorBox_, upperOperatorBox_, conjunctionBox_, conditionOperatorBox_, conditionFieldBox_})
        box->installEventFilter(this);
    for (QLineEdit* edit : {valueEdit_, upperValueEdit_, conditionValueEdit_})
        edit->installEventFilter(this);
    resize(560, SimpleHeight);
}

// Setting the label to KeywordCaption is what makes keywordMode() true. The operator boxes hide
// because a keyword search takes none, and the advanced button is off.
void SearchWindow::prepareKeywordMode() {
    modeLabel_->setText(search::KeywordCaption);
    fuzzySearchButton_->setEnabled(true);
    operatorBox_->hide();
    upperOperatorBox_->hide();
    upperValueEdit_->hide();
    conditionsGroup_->hide();
    advancedButton_->setEnabled(false);
    resize(width(), SimpleHeight);
}

void SearchWindow::prepareColumnMode(const QString& title, bool fixedText, const QString& shownText) {
    modeLabel_->setText(title);
    operatorBox_->show();
    // A fixed-text column gets one "=" comparison and allows fuzzy search. Any other column starts
    // as a range, ">" and "<" around the shown text, with fuzzy search off.
    if (fixedText) {
        operatorBox_->setCurrentText(QStringLiteral("="));
        upperOperatorBox_->hide();
        upperValueEdit_->hide();
        fuzzySearchButton_->setEnabled(true);
    } else {
        operatorBox_->setCurrentText(QStringLiteral(">"));
        upperOperatorBox_->setCurrentText(QStringLiteral("<"));
        upperOperatorBox_->show();
        upperValueEdit_->show();
        fuzzySearchButton_->setEnabled(false);
    }
    // Both values start from the cell's trimmed text, so an unedited range compares the field with
    // that value on both sides.
    valueEdit_->setText(shownText.trimmed());
    upperValueEdit_->setText(shownText.trimmed());
    conditionsGroup_->hide();
    advancedButton_->setEnabled(true);
    resize(width(), SimpleHeight);
}

search::SearchBuilder SearchWindow::builder() const {
    // A QPointer reads null once the list is deleted, so the search is refused instead of touching
    // a dead object. Built per search, so the fields are the list's current ones.
    if (!SearchDataset)
        throw search::SearchRefused("no list to search", QStringLiteral("没有可查询的列表。"));
    return search::SearchBuilder(SearchTable, SearchDataset->fieldNames());
}

void SearchWindow::show(const search::Query& query) {
    searchedValues_.clear();
    // QVariantMap iterates by key, so for many conditions the order is a1, a10, a2; a fuzzy value
    // keeps its added % signs. Filled before showResult so that a conversion error can name the
    // values.
    for (const QVariant& value : query.params)
        searchedValues_ << value.toString();
    search::showResult(*SearchDataset, query, recordDisplay);
}

void SearchWindow::searchExact() {
    if (keywordMode()) {
        // With no field to compare in keyword mode, the exact button runs the keyword search.
        searchFuzzy();
        return;
    }
    const QString op = operatorBox_->currentText();
    // The upper bound counts only while the range widgets show and the first operator is not "=":
    // choosing "=" sends a single comparison.
    const bool range = op != QStringLiteral("=") && upperValueEdit_->isVisibleTo(this);
    show(builder().exact(SearchField, op, valueEdit_->text(),
                         range ? upperOperatorBox_->currentText() : QString(),
                         range ? upperValueEdit_->text() : QString()));
    // Reached only if show() returned; a failed search leaves the window open unless run() hides
    // it itself.
    hide();
}

void SearchWindow::searchFuzzy() {
    // Only texts shorter than eight characters, the length of a padded code such as AG-00123, are
    // rewritten, and the edit then shows what is searched.
    if (padCodeBox_->isChecked() && valueEdit_->text().size() < 8)
        valueEdit_->setText(search::Sv_autoBL(valueEdit_->text()));
    // Built before textFieldsOf, so a missing list is refused before SearchDataset is
    // dereferenced.
    const search::SearchBuilder searching = builder();
    if (keywordMode())
        show(searching.keyword(search::textFieldsOf(SearchDataset->transaction(), SearchTable),
                               valueEdit_->text()));
    else
        show(searching.fuzzy(SearchField, valueEdit_->text()));
    hide();
}

void SearchWindow::showAdvanced() {
    // The field box is refilled from the list each time, and the condition starts from the value
    // typed on the first line.
    resize(width(), SimpleHeight * 3);
    conditionsGroup_->show();
    conditionFieldBox_->clear();
    if (SearchDataset)
        conditionFieldBox_->addItems(SearchDataset->fieldNames());
    advancedButton_->setEnabled(false);
    conjunctionBox_->setCurrentText(QStringLiteral("and"));
    conditionFieldBox_->setCurrentIndex(conditionFieldBox_->count() > 0 ? 0 : -1);
    conditionOperatorBox_->setCurrentText(QStringLiteral(">"));
    conditionValueEdit_->setText(valueEdit_->text());
}

void SearchWindow::addCondition() {
    if (conditionValueEdit_->text().isEmpty()) {
        ui::information(search::EmptyKeywordText, {}, this);
        return;
    }
    // The default operator== compares all four parts, so the same field and value with another
    // operator counts as a new condition.
    const search::Condition condition{conjunctionBox_->currentText(), conditionFieldBox_->currentText(),
                                      conditionOperatorBox_->currentText(), conditionValueEdit_->text()};
    if (conditions_.contains(condition)) {
        ui::information(search::DuplicateConditionText, {}, this);
        return;
    }
    // Checked now, so that the list holds only conditions the search takes.
    builder().advanced({condition});
    conditions_ << condition;
    conditionList_->addItem(condition.text());
}

void SearchWindow::searchByConditions() {
    // With no conditions nothing happens and no notice is given.
    if (conditions_.isEmpty())
        return;
    show(builder().advanced(conditions_));
}

void SearchWindow::clearConditions() {
    conditions_.clear();
    conditionList_->clear();
}

// SearchRefused derives from std::runtime_error, so its clause must precede the std::exception
// one, which would otherwise treat a refusal as the window's failure.
void SearchWindow::run(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::Error& error) {
        // A date or number the server cannot read in the typed text: the window stays to correct it.
        if (!error.isConversionError())
            ui::ErrorReporter::report(std::current_exception());
        else if (notice)
            notice(search::ValueMismatchText.arg(searchedValues_.join(QStringLiteral("”、“"))));
    } catch (const search::SearchRefused& refused) {
        // A field, operator or table the window does not take: nothing reaches the server.
        if (notice)
            notice(refused.userText());
    } catch (const std::exception&) {
        // Only failures that are neither database errors nor refusals mark the window failed and
        // hide it. Without a notice function these cases are silent.
        failed_ = true;
        if (notice)
            notice(search::FailedText);
        hide();
    }
}

// A blank box goes back to its first entry, "=" for an operator box or "and" for the conjunction
// box, and takes the focus again.
void SearchWindow::operatorBoxLeft(QComboBox* box) {
    if (!box->currentText().trimmed().isEmpty())
        return;
    ui::information(search::EmptyOperatorText, {}, this);
    box->setCurrentIndex(0);
    box->setFocus();
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QComboBox*>(watched);
    // conditionFieldBox_ holds field names, not operators, so leaving it runs no check.
    if (box && event->type() == QEvent::FocusOut && box != conditionFieldBox_)
        operatorBoxLeft(box);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With the range hidden, Enter in the first value runs the fuzzy search, or the
            // keyword search in keyword mode; in range mode Enter there is left to the dialog.
            if (watched == valueEdit_ && !upperValueEdit_->isVisibleTo(this)) {
                run([this] { searchFuzzy(); });
                // Returning true consumes the key, so no other handler sees this Enter.
                return true;
            }
            if (watched == upperValueEdit_) {
                run([this] { searchExact(); });
                return true;
            }
            if (watched == conditionValueEdit_) {
                run([this] { addCondition(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchWindow::mousePressEvent(QMouseEvent* event) {
    // The cursor's offset from the frame's top-left is kept, so the window follows the drag
    // without jumping.
    if (event->button() == Qt::LeftButton)
        dragStart_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void SearchWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragStart_);
    QDialog::mouseMoveEvent(event);
}

} // namespace picture

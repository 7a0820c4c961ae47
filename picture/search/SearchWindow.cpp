#include "search/SearchWindow.h"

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

constexpr int SimpleHeight = 88;

// Letters typed into the value field become capitals.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QComboBox* operatorBox(QWidget* parent, const char* name, const QStringList& entries) {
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

    Label1 = new QLabel(search::KeywordCaption, this);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setValidator(new UpperCaseValidator(Edit1));
    ComboBox1 = operatorBox(this, "ComboBox1", search::operators());
    ComboBox2 = operatorBox(this, "ComboBox2", search::operators());
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Image1 = new QToolButton(this);
    Image1->setObjectName("Image1");
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Image1->setToolTip(QStringLiteral("精确匹配，区分大小写。"));
    Button5 = new QPushButton(QStringLiteral("模糊搜索"), this);
    Button5->setObjectName("Button5");
    Button5->setToolTip(QStringLiteral("模糊匹配，不区分大小写，不完整都行。"));
    Button5->setAutoDefault(false);
    CheckBox1 = new QCheckBox(QStringLiteral("自动补杠零"), this);
    CheckBox1->setObjectName("CheckBox1");
    Button1 = new QPushButton(QStringLiteral("高级搜索！"), this);
    Button1->setObjectName("Button1");
    Button1->setAutoDefault(false);

    GroupBox1 = new QGroupBox(QStringLiteral("高级搜索条件组合"), this);
    GroupBox1->setObjectName("GroupBox1");
    ComboBox3 = operatorBox(GroupBox1, "ComboBox3", search::conjunctions());
    ComboBox5 = new QComboBox(GroupBox1);
    ComboBox5->setObjectName("ComboBox5");
    ComboBox4 = operatorBox(GroupBox1, "ComboBox4", search::operators());
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName("Edit3");
    Button2 = new QPushButton(QStringLiteral("添加搜索条件"), GroupBox1);
    Button2->setObjectName("Button2");
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName("ListBox1");
    Button3 = new QPushButton(QStringLiteral("立即搜索"), GroupBox1);
    Button3->setObjectName("Button3");
    Button4 = new QPushButton(QStringLiteral("清空"), GroupBox1);
    Button4->setObjectName("Button4");
    for (QPushButton* button : {Button2, Button3, Button4})
        button->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addWidget(Edit1, 1);
    top->addWidget(ComboBox2);
    top->addWidget(Edit2, 1);
    top->addWidget(Image1);
    top->addWidget(Button5);
    auto* second = new QHBoxLayout;
    second->addWidget(CheckBox1);
    second->addStretch(1);
    second->addWidget(Button1);
    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(ComboBox3, 0, 0);
    group->addWidget(ComboBox5, 0, 1);
    group->addWidget(ComboBox4, 0, 2);
    group->addWidget(Edit3, 0, 3);
    group->addWidget(Button2, 0, 4);
    group->addWidget(ListBox1, 1, 0, 1, 4);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch(1);
    group->addLayout(buttons, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(GroupBox1, 1);
    GroupBox1->hide();

    connect(Image1, &QToolButton::clicked, this, [this] { run([this] { Image1Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { run([this] { Button5Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { run([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { run([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { run([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, &SearchWindow::Button4Click);
    // The keyboard path of the advanced mode: and/or, field, operator, keyword.
    connect(ComboBox3, &QComboBox::activated, ComboBox5, [this] { ComboBox5->setFocus(); });
    connect(ComboBox5, &QComboBox::activated, ComboBox4, [this] { ComboBox4->setFocus(); });
    connect(ComboBox4, &QComboBox::activated, Edit3, [this] { Edit3->setFocus(); });
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        box->installEventFilter(this);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        edit->installEventFilter(this);
    resize(560, SimpleHeight);
}

void SearchWindow::prepareKeywordMode() {
    Label1->setText(search::KeywordCaption);
    Button5->setEnabled(true);
    ComboBox1->hide();
    ComboBox2->hide();
    Edit2->hide();
    GroupBox1->hide();
    Button1->setEnabled(false);
    resize(width(), SimpleHeight);
}

void SearchWindow::prepareColumnMode(const QString& title, bool fixedText, const QString& shownText) {
    Label1->setText(title);
    ComboBox1->show();
    if (fixedText) {
        ComboBox1->setCurrentText(QStringLiteral("="));
        ComboBox2->hide();
        Edit2->hide();
        Button5->setEnabled(true);
    } else {
        ComboBox1->setCurrentText(QStringLiteral(">"));
        ComboBox2->setCurrentText(QStringLiteral("<"));
        ComboBox2->show();
        Edit2->show();
        Button5->setEnabled(false);
    }
    Edit1->setText(shownText.trimmed());
    Edit2->setText(shownText.trimmed());
    GroupBox1->hide();
    Button1->setEnabled(true);
    resize(width(), SimpleHeight);
}

search::SearchBuilder SearchWindow::builder() const {
    if (!SearchDataset)
        throw search::SearchRefused("no list to search", QStringLiteral("没有可查询的列表。"));
    return search::SearchBuilder(SearchTable, SearchDataset->fieldNames());
}

void SearchWindow::show(const search::Query& query) {
    searchedValues_.clear();
    for (const QVariant& value : query.params)
        searchedValues_ << value.toString();
    search::showResult(*SearchDataset, query, recordDisplay);
}

void SearchWindow::Image1Click() {
    if (keywordMode()) {
        Button5Click();
        return;
    }
    const QString op = ComboBox1->currentText();
    const bool range = op != QStringLiteral("=") && Edit2->isVisibleTo(this);
    show(builder().exact(SearchField, op, Edit1->text(), range ? ComboBox2->currentText() : QString(),
                         range ? Edit2->text() : QString()));
    hide();
}

void SearchWindow::Button5Click() {
    if (CheckBox1->isChecked() && Edit1->text().size() < 8)
        Edit1->setText(search::Sv_autoBL(Edit1->text()));
    const search::SearchBuilder searching = builder();
    if (keywordMode())
        show(searching.keyword(search::textFieldsOf(SearchDataset->transaction(), SearchTable),
                               Edit1->text()));
    else
        show(searching.fuzzy(SearchField, Edit1->text()));
    hide();
}

void SearchWindow::Button1Click() {
    resize(width(), SimpleHeight * 3);
    GroupBox1->show();
    ComboBox5->clear();
    if (SearchDataset)
        ComboBox5->addItems(SearchDataset->fieldNames());
    Button1->setEnabled(false);
    ComboBox3->setCurrentText(QStringLiteral("and"));
    ComboBox5->setCurrentIndex(ComboBox5->count() > 0 ? 0 : -1);
    ComboBox4->setCurrentText(QStringLiteral(">"));
    Edit3->setText(Edit1->text());
}

void SearchWindow::Button2Click() {
    if (Edit3->text().isEmpty()) {
        ui::information(search::EmptyKeywordText, {}, this);
        return;
    }
    const search::Condition condition{ComboBox3->currentText(), ComboBox5->currentText(),
                                      ComboBox4->currentText(), Edit3->text()};
    if (conditions_.contains(condition)) {
        ui::information(search::DuplicateConditionText, {}, this);
        return;
    }
    // Checked now, so that the list holds only conditions the search takes.
    builder().advanced({condition});
    conditions_ << condition;
    ListBox1->addItem(condition.text());
}

void SearchWindow::Button3Click() {
    if (conditions_.isEmpty())
        return;
    show(builder().advanced(conditions_));
}

void SearchWindow::Button4Click() {
    conditions_.clear();
    ListBox1->clear();
}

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
        failed_ = true;
        if (notice)
            notice(search::FailedText);
        hide();
    }
}

void SearchWindow::operatorBoxLeft(QComboBox* box) {
    if (!box->currentText().trimmed().isEmpty())
        return;
    ui::information(search::EmptyOperatorText, {}, this);
    box->setCurrentIndex(0);
    box->setFocus();
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QComboBox*>(watched);
    if (box && event->type() == QEvent::FocusOut && box != ComboBox5)
        operatorBoxLeft(box);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1 && !Edit2->isVisibleTo(this)) {
                run([this] { Button5Click(); });
                return true;
            }
            if (watched == Edit2) {
                run([this] { Image1Click(); });
                return true;
            }
            if (watched == Edit3) {
                run([this] { Button2Click(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchWindow::mousePressEvent(QMouseEvent* event) {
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

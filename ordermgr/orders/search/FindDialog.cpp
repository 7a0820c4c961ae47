/*
 * The find dialog keeps one instance per host window; of() makes it on first use, and open() sets
 * the mode before showing it. Each show relabels the date fields for the mode and swaps the
 * placeholder dates for a range running from the end of last month to today. Every edit or
 * checkbox click re-decides whether the find button is enabled. The button, or Enter in the
 * keyword box, reads and checks a SearchRequest. It then passes conditions built from that request
 * to the customer page, the docked order editor or the order list.
 */
#include "search/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "OrderDataModule.h"
#include "common/OwnedWindows.h"
#include "common/PageHost.h"
#include "customers/CustomersPage.h"
#include "orderentry/OrderEntryPage.h"
#include "orderentry/OrderHeaderSheet.h"
#include "search/SearchQuery.h"

namespace ordermgr {
namespace {

// These are placeholder texts set at construction. FormShow replaces them only while the fields
// still hold them, so dates the user typed survive later showings.
const QString StartDesign = QStringLiteral("2006-02-12");
const QString EndDesign = QStringLiteral("2006-06-16");

} // namespace

FindDialog& FindDialog::of(PageHost& main) {
    // The object name given here matches the one the constructor sets.
    return ownedWindow<FindDialog>(main.hostWindow(), QStringLiteral("TForm10"), main, &main.hostWindow());
}

FindDialog& FindDialog::open(PageHost& main, int mode) {
    FindDialog& form = of(main);
    form.SetSearchMode(mode);
    // The mode is set before showing, because FormShow, run from showEvent, reads it for the date
    // labels.
    return showInFront(form);
}

FindDialog::FindDialog(PageHost& main, QWidget* parent) : QDialog(parent), main_(main), data_(main.data()) {
    setObjectName("TForm10");
    setWindowTitle(QStringLiteral("查找对话框"));
    // While the dialog is open, the rest of the program takes no input.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("关键字："), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // The filter lets Enter in the keyword box run the search directly.
    Edit1->installEventFilter(this);
    layout->addWidget(Edit1, 0, 1, 1, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("全字匹配"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("仅搜索文本字段"), this);
    CheckBox2->setObjectName("CheckBox2");
    // Text-only is on by default. While it is off, typing may bring up the date hint, and
    // keywordAllowed is stricter.
    CheckBox2->setChecked(true);
    layout->addWidget(CheckBox1, 1, 1);
    layout->addWidget(CheckBox2, 1, 2);
    CheckBox3 = new QCheckBox(QStringLiteral("限定日期"), this);
    CheckBox3->setObjectName("CheckBox3");
    layout->addWidget(CheckBox3, 2, 0);
    Label2 = new QLabel(QStringLiteral("更新日期大于等于"), this);
    Label2->setObjectName("Label2");
    Edit2 = new QLineEdit(StartDesign, this);
    Edit2->setObjectName("Edit2");
    Label3 = new QLabel(QStringLiteral("更新日期小于等于"), this);
    Label3->setObjectName("Label3");
    Edit3 = new QLineEdit(EndDesign, this);
    Edit3->setObjectName("Edit3");
    layout->addWidget(Label2, 3, 0);
    layout->addWidget(Edit2, 3, 1);
    layout->addWidget(Label3, 4, 0);
    layout->addWidget(Edit3, 4, 1);
    CheckBox4 = new QCheckBox(QStringLiteral("查找产品编号在订单"), this);
    CheckBox4->setObjectName("CheckBox4");
    layout->addWidget(CheckBox4, 5, 0, 1, 2);
    Label4 = new QLabel(
        QStringLiteral("在此搜索日期，可能需要两位月份两位日期，不足的补零，例如：2006-02  或者 2006-02-08"),
        this);
    Label4->setObjectName("Label4");
    Label4->setStyleSheet(QStringLiteral("color: red"));
    Label4->setWordWrap(true);
    // Two lines at most; the window grows to the hint's height when it shows.
    Label4->setMinimumWidth(Label4->fontMetrics().horizontalAdvance(Label4->text()) / 2 + 24);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Hidden until Edit1Change decides to show it.
    Label4->hide();
    layout->addWidget(Label4, 6, 0, 1, 3);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    find->setObjectName("BitBtn1");
    // Not auto-default, so Enter reaches the button only through Edit1KeyPress, which checks the
    // enabled state.
    find->setAutoDefault(false);
    // Disabled until there is a keyword or the date limit is checked.
    find->setEnabled(false);
    BitBtn1 = find;
    layout->addWidget(BitBtn1, 7, 2);

    connect(Edit1, &QLineEdit::textChanged, this, &FindDialog::Edit1Change);
    // Toggling text-only re-checks both the button and the date hint.
    connect(CheckBox2, &QCheckBox::clicked, this, &FindDialog::Edit1Change);
    connect(CheckBox1, &QCheckBox::clicked, this, &FindDialog::CheckBox1Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &FindDialog::CheckBox3Click);
    connect(BitBtn1, &QAbstractButton::clicked, this, &FindDialog::BitBtn1Click);
}

void FindDialog::showEvent(QShowEvent* event) {
    // FormShow runs on every show, including each reopen through open().
    QDialog::showEvent(event);
    FormShow();
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return and Enter both become the carriage return that Edit1KeyPress expects, and the
            // event is consumed.
            Edit1KeyPress('\r');
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FindDialog::FormShow() {
    const bool orders = mode_ == Orders;
    Label2->setText(orders ? QStringLiteral("下单日期大于等于") : QStringLiteral("更新日期大于等于"));
    Label3->setText(orders ? QStringLiteral("下单日期小于等于") : QStringLiteral("更新日期小于等于"));
    const QDate today = QDate::currentDate();
    if (Edit2->text() == StartDesign)
        Edit2->setText(displayformat::formatDate(today.addDays(-today.day())));
    if (Edit3->text() == EndDesign)
        Edit3->setText(displayformat::formatDate(today));
    Edit1->setFocus();
}

void FindDialog::Edit1Change() {
    // A date limit alone is enough to search; without it, a keyword is needed.
    BitBtn1->setEnabled(CheckBox3->isChecked() || !Edit1->text().isEmpty());
    // The hint is reconsidered only when non-text fields are searched. When dateHintShown returns
    // no value, the hint keeps its current visibility.
    if (!CheckBox2->isChecked())
        if (const std::optional<bool> shown = dateHintShown(Edit1->text()))
            Label4->setVisible(*shown);
}

void FindDialog::Edit1KeyPress(QChar key) {
    // Ignored while the button is disabled, so Enter cannot start a search with nothing to search
    // for.
    if (key == '\r' && BitBtn1->isEnabled())
        BitBtn1Click();
}

void FindDialog::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        // Whole-word search forces text-only on and locks it until whole-word is cleared.
        CheckBox2->setChecked(true);
        CheckBox2->setEnabled(false);
    } else {
        CheckBox2->setEnabled(true);
    }
    // Re-evaluated here because setChecked on CheckBox2 emits no clicked signal.
    Edit1Change();
}

void FindDialog::CheckBox3Click() {
    Edit1Change();
}

bool FindDialog::readRequest(SearchRequest& request) {
    request.keyword = Edit1->text();
    request.wholeWord = CheckBox1->isChecked();
    request.textOnly = CheckBox2->isChecked();
    request.user = data_.CurrentUserId();
    // An empty keyword skips this check, which lets a date-only search through.
    if (!request.keyword.isEmpty() && !keywordAllowed(request.keyword, request.textOnly)) {
        ui::warning(QStringLiteral("要搜索中文，请勾选“仅搜索文本字段”选择框，否则关键字只能使用数字或日期。"
                                   "如果要搜索制单日期，也可勾选“限定日期”项"),
                    {}, this);
        return false;
    }
    if (CheckBox3->isChecked()) {
        // Both dates are checked before either is stored. The first invalid one gets focus and
        // stops the search.
        for (QLineEdit* edit : {Edit2, Edit3}) {
            if (!displayformat::parseDate(edit->text().trimmed()).isValid()) {
                ui::warning(QStringLiteral("日期“%1”不是有效的日期，请按“年-月-日”填写。").arg(edit->text()),
                            {}, this);
                edit->setFocus();
                return false;
            }
        }
        // The dates reach the request only while the limit is checked; otherwise from and to keep
        // SearchRequest's defaults.
        request.from = displayformat::parseDate(Edit2->text().trimmed());
        request.to = displayformat::parseDate(Edit3->text().trimmed());
    }
    return true;
}

void FindDialog::BitBtn1Click() {
    SearchRequest request;
    if (!readRequest(request))
        return;
    // Users with the customer-management right get conditions.all, and everyone else gets
    // conditions.own.
    if (mode_ == Customers) {
        const SearchConditions conditions = customerSearch(request);
        if (CustomersPage* page = CustomersPage::of(main_))
            page->showSearch(data_.HasRight(QStringLiteral("客户管理"), QStringLiteral("管理"))
                                 ? conditions.all
                                 : conditions.own);
        // The dialog is accepted even when no customer page exists.
        accept();
        return;
    }
    OrderEntryPage* page = OrderEntryPage::of(main_);
    // A product-code search sends its results to the docked order editor, with a caption ending in
    // the keyword.
    if (CheckBox4->isChecked()) {
        // The window stays open for the next code.
        if (page)
            page->ShowOrderEditorDocked(productCodeSearch(request),
                                        QStringLiteral("查找产品编号：") + request.keyword);
        return;
    }
    // Every other search fills the order list on the order entry sheet.
    if (page)
        page->sheet().FillOrderList(orderSearch(request));
    accept();
}

} // namespace ordermgr

/*
 * Runs the find dialog: a keyword with whole-word and text-only options, an optional date range
 * and, for orders, a product-code search. Edits and checks call keywordChanged to keep the find
 * button and the date hint up to date. Return in the keyword box and the find button both reach
 * find, which turns the controls into a SearchRequest through readRequest and hands the result to
 * the host page. Each show resets the date captions to the mode and replaces date defaults the
 * user has not touched with ones taken from today.
 */
#include "ordermgr/search/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Boxes.h"
#include "DisplayFormat.h"
#include "ordermgr/common/OwnedWindows.h"
#include "ordermgr/common/PageHost.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/search/SearchQuery.h"

namespace ordermgr {
namespace {

// These are the texts the date boxes start with; reload replaces a box only while it still holds
// its text, so dates the user typed survive a later show.
const QString StartDesign = QStringLiteral("2006-02-12");
const QString EndDesign = QStringLiteral("2006-06-16");

} // namespace

FindDialog& FindDialog::of(PageHost& main) {
    return ownedWindow<FindDialog>(main.hostWindow(), QStringLiteral("TForm10"), main, &main.hostWindow());
}

FindDialog& FindDialog::open(PageHost& main, int mode) {
    FindDialog& form = of(main);
    form.SetSearchMode(mode);
    return showInFront(form);
}

FindDialog::FindDialog(PageHost& main, QWidget* parent) : QDialog(parent), main_(main), data_(main.data()) {
    setObjectName("TForm10");
    setWindowTitle(QStringLiteral("查找对话框"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("关键字："), this), 0, 0);
    keywordEdit_ = new QLineEdit(this);
    keywordEdit_->setObjectName("Edit1");
    // The filter lets eventFilter catch Return and Enter before the line edit or the dialog
    // handles them.
    keywordEdit_->installEventFilter(this);
    layout->addWidget(keywordEdit_, 0, 1, 1, 2);
    wholeWordCheck_ = new QCheckBox(QStringLiteral("全字匹配"), this);
    wholeWordCheck_->setObjectName("CheckBox1");
    textOnlyCheck_ = new QCheckBox(QStringLiteral("仅搜索文本字段"), this);
    textOnlyCheck_->setObjectName("CheckBox2");
    textOnlyCheck_->setChecked(true);
    layout->addWidget(wholeWordCheck_, 1, 1);
    layout->addWidget(textOnlyCheck_, 1, 2);
    datesCheck_ = new QCheckBox(QStringLiteral("限定日期"), this);
    datesCheck_->setObjectName("CheckBox3");
    layout->addWidget(datesCheck_, 2, 0);
    fromLabel_ = new QLabel(QStringLiteral("更新日期大于等于"), this);
    fromLabel_->setObjectName("Label2");
    fromEdit_ = new QLineEdit(StartDesign, this);
    fromEdit_->setObjectName("Edit2");
    toLabel_ = new QLabel(QStringLiteral("更新日期小于等于"), this);
    toLabel_->setObjectName("Label3");
    toEdit_ = new QLineEdit(EndDesign, this);
    toEdit_->setObjectName("Edit3");
    layout->addWidget(fromLabel_, 3, 0);
    layout->addWidget(fromEdit_, 3, 1);
    layout->addWidget(toLabel_, 4, 0);
    layout->addWidget(toEdit_, 4, 1);
    productCodeCheck_ = new QCheckBox(QStringLiteral("查找产品编号在订单"), this);
    productCodeCheck_->setObjectName("CheckBox4");
    layout->addWidget(productCodeCheck_, 5, 0, 1, 2);
    // Two lines broken where the example starts: the window's least size is the hint's whole
    // height when it shows (a wrapped label's height would not count in it).
    dateHintLabel_ = new QLabel(
        QStringLiteral(
            "在此搜索日期，可能需要两位月份两位日期，不足的补零，\n例如：2006-02  或者 2006-02-08"),
        this);
    dateHintLabel_->setObjectName("Label4");
    dateHintLabel_->setStyleSheet(QStringLiteral("color: red"));
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Hidden at start; only keywordChanged shows it, and only while text-only is unchecked.
    dateHintLabel_->hide();
    layout->addWidget(dateHintLabel_, 6, 0, 1, 3);
    auto* find = new QPushButton(QStringLiteral("查找"), this);
    find->setObjectName("BitBtn1");
    find->setAutoDefault(false);
    // Disabled until keywordChanged sees a keyword or the date limit; with autoDefault off, Return
    // in the dialog does not press it on its own.
    find->setEnabled(false);
    findButton_ = find;
    layout->addWidget(findButton_, 7, 2);

    connect(keywordEdit_, &QLineEdit::textChanged, this, &FindDialog::keywordChanged);
    connect(textOnlyCheck_, &QCheckBox::clicked, this, &FindDialog::keywordChanged);
    connect(wholeWordCheck_, &QCheckBox::clicked, this, &FindDialog::wholeWordToggled);
    connect(datesCheck_, &QCheckBox::clicked, this, &FindDialog::datesToggled);
    connect(findButton_, &QAbstractButton::clicked, this, &FindDialog::find);
}

void FindDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    reload();
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keywordEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or Enter is consumed here, so it searches only when the find button is enabled
        // and never reaches the dialog's own key handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            keywordKeyPress('\r');
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FindDialog::reload() {
    const bool orders = mode_ == Orders;
    fromLabel_->setText(orders ? QStringLiteral("下单日期大于等于") : QStringLiteral("更新日期大于等于"));
    toLabel_->setText(orders ? QStringLiteral("下单日期小于等于") : QStringLiteral("更新日期小于等于"));
    const QDate today = QDate::currentDate();
    if (fromEdit_->text() == StartDesign)
        fromEdit_->setText(displayformat::formatDate(today.addDays(-today.day())));
    if (toEdit_->text() == EndDesign)
        toEdit_->setText(displayformat::formatDate(today));
    keywordEdit_->setFocus();
}

void FindDialog::keywordChanged() {
    // Either a date limit or a keyword is enough to search; with neither, the button stays off.
    findButton_->setEnabled(datesCheck_->isChecked() || !keywordEdit_->text().isEmpty());
    if (!textOnlyCheck_->isChecked())
        if (const std::optional<bool> shown = dateHintShown(keywordEdit_->text()))
            dateHintLabel_->setVisible(*shown);
}

void FindDialog::keywordKeyPress(QChar key) {
    if (key == '\r' && findButton_->isEnabled())
        find();
}

void FindDialog::wholeWordToggled() {
    // Whole-word forces text-only on and locks it; unchecking whole-word unlocks it but leaves it
    // checked.
    if (wholeWordCheck_->isChecked()) {
        textOnlyCheck_->setChecked(true);
        textOnlyCheck_->setEnabled(false);
    } else {
        textOnlyCheck_->setEnabled(true);
    }
    keywordChanged();
}

void FindDialog::datesToggled() {
    keywordChanged();
}

bool FindDialog::readRequest(SearchRequest& request) {
    request.keyword = keywordEdit_->text();
    request.wholeWord = wholeWordCheck_->isChecked();
    request.textOnly = textOnlyCheck_->isChecked();
    request.user = data_.CurrentUserId();
    // An empty keyword skips this check, so a date-only search goes through.
    if (!request.keyword.isEmpty() && !keywordAllowed(request.keyword, request.textOnly)) {
        ui::warning(QStringLiteral("要搜索中文，请勾选“仅搜索文本字段”选择框，否则关键字只能使用数字或日期。"
                                   "如果要搜索制单日期，也可勾选“限定日期”项"),
                    {}, this);
        return false;
    }
    if (datesCheck_->isChecked()) {
        // Both dates are checked before either is stored; the first bad one is focused and the
        // request is refused.
        for (QLineEdit* edit : {fromEdit_, toEdit_}) {
            if (!displayformat::parseDate(edit->text().trimmed()).isValid()) {
                ui::warning(QStringLiteral("日期“%1”不是有效的日期，请按“年-月-日”填写。").arg(edit->text()),
                            {}, this);
                edit->setFocus();
                return false;
            }
        }
        // Dates are read only with the limit on; otherwise from and to keep whatever SearchRequest
        // starts with.
        request.from = displayformat::parseDate(fromEdit_->text().trimmed());
        request.to = displayformat::parseDate(toEdit_->text().trimmed());
    }
    return true;
}

void FindDialog::find() {
    SearchRequest request;
    if (!readRequest(request))
        return;
    if (mode_ == Customers) {
        const SearchConditions conditions = customerSearch(request);
        // Users with the 管理 right of 客户管理 get the all conditions, and others get the own ones.
        main_.showFoundCustomers(data_.HasRight(QStringLiteral("客户管理"), QStringLiteral("管理"))
                                     ? conditions.all
                                     : conditions.own);
        accept();
        return;
    }
    // This is reached only in orders mode, since customer mode has already returned.
    if (productCodeCheck_->isChecked()) {
        // The window stays open for the next code.
        main_.showFoundOrderLines(productCodeSearch(request),
                                  QStringLiteral("查找产品编号：") + request.keyword);
        return;
    }
    main_.showFoundOrders(request);
    accept();
}

} // namespace ordermgr

/*
 * Builds the decision-report window: a column of buttons beside a read-only text box, where each
 * button's click writes a fixed description into the box and no data is read. open fetches the
 * host's kept window and shows it maximised in front. The constructor lays out the widgets and
 * registers each button through addButton, which needs the button column to be the first item of
 * the top layout.
 */
#include "ordermgr/search/DecisionReportDialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "WindowPlacement.h"
#include "ordermgr/common/OwnedWindows.h"
#include "ordermgr/common/PageHost.h"

namespace ordermgr {

// Returns the window ownedWindow gives for the host window under the same object name the
// constructor sets, then shows it maximised and raises it above the other windows.
DecisionReportDialog& DecisionReportDialog::open(PageHost& main) {
    DecisionReportDialog& form =
        ownedWindow<DecisionReportDialog>(main.hostWindow(), QStringLiteral("TForm20"), &main.hostWindow());
    ui::showMaximised(&form);
    form.raise();
    return form;
}

DecisionReportDialog::DecisionReportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm20");
    setWindowTitle(QStringLiteral("决策报表"));
    setWindowModality(Qt::ApplicationModal);
    // The button column must be added before the text box, because addButton finds it as item 0 of
    // this layout.
    auto* layout = new QHBoxLayout(this);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    reportText_ = new QTextEdit(this);
    reportText_->setObjectName("RichEdit1");
    reportText_->setReadOnly(true);
    layout->addWidget(reportText_, 1);
    const QStringList diagnosis = {QStringLiteral("异常诊断"),
                                   QStringLiteral("客户未付款超过指定时间的"),
                                   QStringLiteral("客户未付款超过指定数额的"),
                                   QStringLiteral("订单延期交货超过指定时间的"),
                                   QStringLiteral("订单已完成，没发货，超过指定时间的"),
                                   QStringLiteral("客户超过指定时间没有下单的"),
                                   QStringLiteral("库存数量超过警界线的"),
                                   QStringLiteral("库龄超过指定时间的"),
                                   QStringLiteral("更多……")};
    addButton("Button1", QStringLiteral("异常诊断"), diagnosis.join('\n'));
    auto* parameters = new QPushButton(QStringLiteral("异常参数"), this);
    parameters->setObjectName("Button2");
    buttons->addWidget(parameters);
    addButton("Button3", QStringLiteral("客户区域分布"),
              QStringLiteral("显示客户在全球的分布情况和累计下单总额"));
    // Only this button passes append, so its text goes below what the box already holds instead of
    // replacing it.
    addButton("Button4", QStringLiteral("客户订货排名"), QStringLiteral("显示客户累计订货额从高到低排名"),
              true);
    addButton("Button5", QStringLiteral("业务员销售排名"), QStringLiteral("业务员的业绩排名"));
    addButton("Button6", QStringLiteral("客户订货产品趋势"),
              QStringLiteral("显示客户随着时间的推移对产品偏好的变化"));
    addButton("Button7", QStringLiteral("库存趋势分析"),
              QStringLiteral("显示随时间变化，配件的库存发生了哪些变化"));
    addButton("Button8", QStringLiteral("客户订货时间趋势"),
              QStringLiteral("显示客户随时间变化而产生的订货额变化"));
    addButton("Button9", QStringLiteral("客户订货综合分析"), QStringLiteral("综合上述两项联合分析"));
    addButton("Button10", QStringLiteral("客户利润率排名"),
              QStringLiteral("显示不同客户对公司做出的利率贡献"));
    addButton("Button11", QStringLiteral("更多分析"), QStringLiteral("可以添加更多的分析功能"));
    buttons->addStretch();
}

void DecisionReportDialog::addButton(const char* name, const QString& caption, const QString& text,
                                     bool append) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // The text and the append flag are captured by value, so each button keeps its own text after
    // the constructor's locals are gone.
    connect(button, &QAbstractButton::clicked, this, [this, text, append] {
        if (append)
            reportText_->append(text);
        else
            reportText_->setPlainText(text);
    });
    static_cast<QBoxLayout*>(static_cast<QBoxLayout*>(layout())->itemAt(0)->layout())->addWidget(button);
}

} // namespace ordermgr

/*
 * Lets the user edit the four stored cost formulas in a dialog. The constructor reads the stored
 * rows once into shownRows_, and each field shows its stored text or the default. Save runs check
 * (length first, then forbidden words), asks for confirmation, and then passes both the typed
 * texts and shownRows_ to CostStore::replaceStoredFormulas. If that throws RecordConflict, the
 * fields are merged with a fresh read and the dialog stays open.
 */
#include "picture/products/FormulaEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Boxes.h"
#include "CostFormulas.h"
#include "RecordConflict.h"
#include "picture/products/CostStore.h"

namespace picture {

namespace {

// The words one formula may not contain and the warning shown when it does. Rules[i] belongs to
// field i, which holds formula kind i+1.
struct Rule {
    QStringList forbidden;
    const char* warning;
};

// The order must match the labels in the constructor: 制造费, 净成本, 总成本, 条码价.
const Rule Rules[4] = {
    {{QStringLiteral("制造费"), QStringLiteral("净成本"), QStringLiteral("总成本")},
     "制造费公式内不能含有 制造费 净成本 总成本 这几个关键字"},
    {{QStringLiteral("净成本"), QStringLiteral("条码价"), QStringLiteral("总成本")},
     "净成本公式内不能含有 条码价 净成本 总成本 这几个关键字"},
    {{QStringLiteral("总成本")}, "总成本公式内不能含有 总成本 关键字，且 人工费 配件费 不一定可靠"},
    {{QStringLiteral("条码价")}, "条码价公式内不能含有 条码价 关键字，且 人工费 配件费可能不可靠"},
};

// The formula as the rows store it; the default where none is stored, as the settings load it.
QString storedText(const QStringList& rows, int kind) {
    const QString stored = costformulas::StoredFormulaText(rows, kind);
    // Whitespace-only stored text counts as none, so "  " shows the default formula for that kind.
    return stored.trimmed().isEmpty() ? costformulas::DefaultCostFormula(kind) : stored;
}

} // namespace

FormulaEditor::FormulaEditor(CostStore& store, QWidget* parent)
    : QDialog(parent), store_(store), shownRows_(store.storedFormulaRows()) {
    setObjectName("FormulaEditor");
    setWindowTitle(QStringLiteral("编辑成本公式"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QGridLayout(this);
    const QString labels[4] = {QStringLiteral("制造费  "), QStringLiteral("净成本  "),
                               QStringLiteral("总成本  "), QStringLiteral("条码价  ")};
    for (int i = 0; i < 4; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QStringLiteral("Formula%1").arg(i + 1));
        fields_[i]->setFixedWidth(300);
        // A longer text would be cut when the settings are next loaded.
        fields_[i]->setMaxLength(costformulas::StoredFormulaLength);
        // The kind is i+1, so field 0 shows formula kind 1.
        fields_[i]->setText(storedText(shownRows_, i + 1));
        layout->addWidget(new QLabel(labels[i], this), i, 0);
        layout->addWidget(fields_[i], i, 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons, 4, 0, 1, 2);
    // The dialog closes only when save returns true. A failed check, a cancelled confirmation or a
    // conflict keeps it open with the typed texts.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(400, 230);
}

// The length is checked over all four formulas before any word. An over-long fourth formula
// therefore reports the length, even when the first contains a forbidden word. value(i) gives an
// empty text for a missing entry, so a shorter list passes for those.
std::optional<QString> FormulaEditor::check(const QStringList& formulas) {
    for (int i = 0; i < 4; ++i)
        if (formulas.value(i).size() > costformulas::StoredFormulaLength)
            return QStringLiteral("公式最多允许 %1 个字符。").arg(costformulas::StoredFormulaLength);
    // The first hit wins, in field order and then word order.
    for (int i = 0; i < 4; ++i)
        for (const QString& word : Rules[i].forbidden)
            if (formulas.value(i).contains(word))
                return QString::fromUtf8(Rules[i].warning);
    return std::nullopt;
}

QStringList FormulaEditor::formulas() const {
    QStringList texts;
    for (const QLineEdit* field : fields_)
        texts << field->text();
    return texts;
}

bool FormulaEditor::save() {
    const QStringList texts = formulas();
    if (const auto warning = check(texts)) {
        ui::warning(*warning, QStringLiteral("确定"), this);
        return false;
    }
    if (!ui::askOkCancel(QStringLiteral("确定覆盖原先的公式？"), {}, ui::Icon::Question, this))
        return false;
    try {
        // The shown rows go along with the texts. The catch below treats a RecordConflict as
        // nothing written, and its message tells the user so.
        store_.replaceStoredFormulas(texts, shownRows_);
    } catch (const db::RecordConflict& conflict) {
        // Read again: a formula left as shown takes the one stored now, one typed stays, and
        // saving once more replaces the formulas stored now.
        const QStringList stored = store_.storedFormulaRows();
        for (int i = 0; i < 4; ++i)
            if (fields_[i]->text() == storedText(shownRows_, i + 1))
                fields_[i]->setText(storedText(stored, i + 1));
        // A further save now compares against the rows stored at this moment.
        shownRows_ = stored;
        ui::warning(conflict.message() + QStringLiteral("本次保存没有写入任何数据。"), {}, this);
        return false;
    }
    ui::information(QStringLiteral("公式保存成功。"), {}, this);
    return true;
}

} // namespace picture

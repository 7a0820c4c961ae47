// 产品资料 (the products page's variant commands: 排除, 共享, 独占).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "picture/core/UserRights.h"
#include "picture/products/VariantStore.h"

class QMenu;

namespace picture {

class CostCommands;
class ProductEditor;
class ProductsPage;

// The colour variants on the products page: choosing one in the variant list, adding and
// changing them from the product save, the "共享"/"独占" box pairs for new lines, and the
// exclude, share and exclusive commands on the focused line's mask.
class VariantCommands : public QObject {
    Q_OBJECT
public:
    VariantCommands(ProductsPage& page, db::Transaction& transaction, CostCommands& costs,
                    std::function<picture::UserRights()> rights, std::function<QString()> loginName,
                    QObject* parent = nullptr);

    // Sets the page's variant hooks and connects the variant list.
    void attach();
    // Adds "排除", "共享" and "独占" to a menu; subArea gives the focused lines (2 parts, 3 processes).
    void addMenuItems(QMenu* menu, std::function<int()> subArea);

    // Shows the variant of the list's current item.
    void showChosenVariant();
    // Shows the variant at the row of the variant list (0 the base): its key, remark, dates,
    // net cost, costs and lines; only then is it the chosen one.
    void chooseVariant(int row);
    void InsertVariant();
    void UpdateVariant();
    // subArea 2: the focused part line, 3: the focused process line.
    void excludeLine(int subArea);       // exclude
    void shareLine(int subArea);         // share
    void makeLineExclusive(int subArea); // exclusive

    // Where notices go; the notice box unless set.
    std::function<void(const QString&)> notice;

private:
    enum class MaskCommand { Exclude, Share, Exclusive };
    void changeLineMask(MaskCommand command, int subArea);
    void say(const QString& text);
    picture::UserRights rights() const;
    QStringList shownKey() const;
    void showTotalAndLabelPrice(double addedValue);

    ProductsPage& page_;
    ProductEditor& editor_;
    CostCommands& costs_;
    std::function<picture::UserRights()> rights_;
    std::function<QString()> loginName_;
    VariantStore store_;
};

} // namespace picture

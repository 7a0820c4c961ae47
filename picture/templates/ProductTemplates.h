#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace db {
class Transaction;
}

namespace picture {

class TemplateStore;
class TemplateWindow;

// The product templates of the products page: the template window, made on first use and shown
// again (not modal), and the hint of the label "模板…" that names the templates holding a product.
class ProductTemplates : public QObject {
    Q_OBJECT
public:
    // window: the window the template window belongs to.
    ProductTemplates(db::Transaction& transaction, QWidget* window, QObject* parent = nullptr);
    ~ProductTemplates() override;

    TemplateStore& store() { return *store_; }
    void openTemplateWindow();
    // "name 数量:n " for each template that holds the product.
    QString hint(const QString& code);

private:
    std::unique_ptr<TemplateStore> store_;
    QPointer<QWidget> window_;
    QPointer<TemplateWindow> form_;
};

} // namespace picture

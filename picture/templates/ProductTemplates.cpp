/*
 * Owns the template store on the shared transaction and a single template window, which is made on
 * first open with the given window as parent and then reused; hint passes straight through to the
 * store.
 */
#include "picture/templates/ProductTemplates.h"

#include "Transaction.h"
#include "picture/templates/TemplateStore.h"
#include "picture/templates/TemplateWindow.h"

namespace picture {

ProductTemplates::ProductTemplates(db::Transaction& transaction, QWidget* window, QObject* parent)
    : QObject(parent), store_(std::make_unique<TemplateStore>(transaction)), window_(window) {}

ProductTemplates::~ProductTemplates() {
    // form_ is a QPointer, so when the parent window has already destroyed the template window
    // this deletes null and does nothing.
    delete form_;
}

void ProductTemplates::openTemplateWindow() {
    if (!form_)
        form_ = new TemplateWindow(*store_, window_);
    form_->show();
    form_->raise();
    form_->activateWindow();
}

QString ProductTemplates::hint(const QString& code) {
    return store_->productHint(code);
}

} // namespace picture

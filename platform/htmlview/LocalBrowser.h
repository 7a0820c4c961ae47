#pragma once

#include <QTextBrowser>

namespace htmlview {

// The text browser of the view with resources limited to local files.
class LocalBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit LocalBrowser(QWidget* parent = nullptr);

    void setBaseFolder(const QString& folder) { baseFolder_ = folder; }
    const QString& baseFolder() const { return baseFolder_; }

    // The local file a page address names, or empty when it names none (another scheme, a host).
    QString localPath(const QUrl& url) const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString baseFolder_;
};

} // namespace htmlview

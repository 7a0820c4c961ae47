// The lines of 生产消息 (the production messages tab).
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "ordermgr/prodmsg/ProductionMessageStore.h"

namespace ordermgr {

// The lines of the tab 生产消息, newest first: each keeps the message it shows. Listed rows stay as
// fetched until a line is shown or its message asked for, so listing all of a large scinfo costs
// the fetch and little more; a line added or received keeps the text it came with.
class ProductionMessageList : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The listed rows in place of every line.
    void reset(db::DatasetRows listed);
    void clear();
    // A line on top.
    void prepend(const QString& text, const ProductionMessage& message);
    void remove(int row);

    const ProductionMessage& message(int row) const;
    QString text(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Line {
        int listed = -1; // its row of listed_; -1 for a line that came with its text
        QString text;    // a line's own text
        // The message, made from the listed row the first time it is asked for.
        mutable std::unique_ptr<ProductionMessage> message;
    };

    db::DatasetRows listed_;
    std::vector<Line> lines_;
};

} // namespace ordermgr

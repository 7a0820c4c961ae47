#pragma once

#include <QWidget>

// The suppliers page "供应商信息" (TabSheet6).
class SuppliersPage : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersPage(QWidget* parent = nullptr);
};

// 个人信息 (the personal information dialog).
#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QLineEdit;

namespace ordermgr {

class PageHost;

// "个人信息": the user's ten personal texts, kept in his personal settings file. Made on first use,
// owned by the main window and kept; shown without blocking the main window.
class PersonalInfoDialog : public QDialog {
    Q_OBJECT
public:
    static PersonalInfoDialog& open(PageHost& main);

    PersonalInfoDialog(PageHost& main, QWidget* parent);

    void reload();
    void save();    // 保存
    void discard(); // 放弃

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString settingsPath() const;

    PageHost& main_;
    // Edit1 .. Edit10, one per personal text in the order of PersonalInformation::Keys.
    QList<QLineEdit*> edits_;
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* discardButton_ = nullptr;
};

} // namespace ordermgr

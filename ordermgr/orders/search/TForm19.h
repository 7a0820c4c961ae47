#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QLineEdit;

namespace ordermgr {

class TForm1;

// "个人信息": the user's ten personal texts, kept in his personal settings file. Made on first use,
// owned by the main window and kept; shown without blocking the main window.
class TForm19 : public QDialog {
    Q_OBJECT
public:
    static TForm19& open(TForm1& main);

    TForm19(TForm1& main, QWidget* parent);

    void FormShow();
    void Button1Click(); // 保存
    void Button2Click(); // 放弃

    // Edit1 .. Edit10, one per personal text in the order of PersonalInformation::Keys.
    QList<QLineEdit*> edits;
    QAbstractButton* Button1 = nullptr;
    QAbstractButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString settingsPath() const;

    TForm1& main_;
};

} // namespace ordermgr

#pragma once

#include "ui/services.h"

#include <QWidget>

#include <string_view>

class QLabel;
class QPushButton;
class TColorDialog;
class TMemo;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Tests give stand-ins for the services.
    explicit TForm1(form1::Services services = {}, QWidget *parent = nullptr);

    // The text marked at the last mouse release over the box (Selection);
    // the box's SelectedText() is what is marked now.
    const QString &selection() const { return Selection; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The control of the layout with that name.
    template <typename Widget> Widget *Child(const char *name) const
    {
        return findChild<Widget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }

    void Memo1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button10Click();
    void ApplyColor(std::string_view code);

    TMemo *Memo1;
    QPushButton *Button10;
    QLabel *Label2;
    QLabel *Label1;
    TColorDialog *ColorDialog1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;

    form1::OccurrenceFinder findOccurrences_;
    // Set at each mouse release over the box (Memo1MouseUp), not as the
    // marking changes: the box's SelectedText() is what is marked now.
    QString Selection;
};

#pragma once

#include "ui/MultilangForm.h"

class QLabel;
class QPushButton;
class TUser;

// The about box: the program's version, the credits and a link to the web
// site.
class TAboutForm : public TMultilangForm {
    Q_OBJECT

public:
    TAboutForm(TUser* user, QWidget* owner);
    ~TAboutForm() override;

    void acCloseExecute();
    void lbSiteClick();

protected:
    void LanguageUpdated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFixedTexts();

    TUser* User;
    QLabel* imBackground = nullptr;
    QLabel* imClose = nullptr;
    QPushButton* lsbOK = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbText = nullptr;
    QLabel* lbSite = nullptr;
};

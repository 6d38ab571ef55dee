#pragma once

#include "app/InfoTexts.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace brelova {

class ShadowLabel;

// The about box: which family the program belongs to, that it is still being worked on, and
// where to send remarks. Borderless and modal; "&OK" is its only way out.
class frmInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmInfo(const InfoTexts& texts, QWidget* parent = nullptr);

    // The two text blocks, lines joined by CR LF.
    static QString programText(const InfoTexts& texts);
    static QString familyText(const InfoTexts& texts);

    QWidget* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    ShadowLabel* Label1 = nullptr;
    ShadowLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    // Escape does not close the box: "&OK" is the only way out.
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace brelova

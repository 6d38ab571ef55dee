#pragma once

#include "common/PageFrame.h"

namespace brelova {

class frm_MDI;
class ShadowLabel;

// The start page: who works and with which rights. Filled once, at its first activation after
// the login has handed over the user's name and rights.
class frmBalank : public PageFrame
{
    Q_OBJECT
public:
    explicit frmBalank(frm_MDI& main, QWidget* parent = nullptr);

    void activate() override;

    ShadowLabel* LabKto = nullptr;    // "Kto pracuje: "
    ShadowLabel* LabUziv = nullptr;   // the user's name
    ShadowLabel* LabPrava = nullptr;  // "Práva užívateľa:"
    ShadowLabel* LabZoznam = nullptr; // the Tags of the enabled navigation buttons

private:
    frm_MDI& m_main;
    bool m_filled = false;
};

} // namespace brelova

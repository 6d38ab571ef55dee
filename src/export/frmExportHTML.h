#pragma once

#include "common/PageFrame.h"
#include "export/ExportSettings.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelova::exporting {

// The export page: the nine settings of the catalogue export in their boxes (kept in
// ExportHTML.inf), the file dialogs for template and target, the colour palette, the help
// frame about the template's marker line, and "&Export". With the main window's
// automatic-export flag set it exports at loading and at every activation.
class frmExportHTML : public PageFrame
{
    Q_OBJECT
public:
    explicit frmExportHTML(MainWindowState& state, QWidget* parent = nullptr);
    ~frmExportHTML() override;

    void activate() override;
    // Unload: writes the settings file.
    void closing() override;

    // The catalogue export with the settings in the boxes; true when the pages were written.
    bool Export();
    // The settings as the boxes hold them.
    Settings settings() const;

    // A click on swatch i (0..19) of the palette.
    void P_Click(int i);
    // The two "..." buttons: template (open dialog) and target (save dialog).
    void cmdSablona_Click();
    void cmdCiel_Click();

    // The text and colour of swatch i.
    static QString swatchText(int i);
    int paletteTarget() const { return m_target; }

    std::array<QLineEdit*, kSettingCount> Text1{};
    std::array<QWidget*, 20> P{};
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text2 = nullptr; // the marker line in the help frame
    QPushButton* cmdSablona = nullptr;
    QPushButton* cmdCiel = nullptr;
    QPushButton* cmdPomoc = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showPalette(int n);
    void hidePalette();
    void paintBox(int n, const QColor* back, const QColor* text);
    void upperCaseColours();
    QString dialogFolder(int box) const;
    void unload();

    int m_target = 0;
    bool m_unloaded = false;
};

} // namespace brelova::exporting

#pragma once

#include <string>

namespace behaviour {

// The main window's controls the behaviour reads and writes, by their names in the window.
enum class Control {
    F_Main, // the window itself: its bare surface is clicked
    L_Title,
    RB_Check,
    RB_Calc,
    E_Checksum,
    L_InputCheckSum,
    E_FileName,
    B_OpenFile,
    L_FileName,
    B_Check,
    B_Close,
    I_Match,
    I_NoMatch,
    E_FileHash,
    L_Result,
    CB_Upcase,
    I_NotHashMd5,
    L_NotHashMd5,
    B_Copy,
    Label3, // the caption above E_FileHash
};

// The controls are the model: the behaviour keeps none of their state and reads them afresh
// through this interface, which each front-end implements on its own widgets. A setter only
// shows the new state: it raises no event back into the behaviour, which runs the cascades that
// follow a change itself. Called on the window's thread only.
class MainControls {
  public:
    virtual ~MainControls() = default;

    // The text of an edit field (E_*), or the caption of a label (L_*) or button (B_Check).
    virtual std::u16string Text(Control control) const = 0;
    virtual void SetText(Control control, const std::u16string& text) = 0;
    // Whether a radio button is the selected one, or the check box ticked (RB_*, CB_Upcase).
    virtual bool Checked(Control control) const = 0;
    // Selecting a radio button unselects the other one.
    virtual void SetChecked(Control control, bool checked) = 0;
    virtual bool Enabled(Control control) const = 0;
    // A disabled E_Checksum also takes the window's own ground colour, an enabled one the fields'.
    virtual void SetEnabled(Control control, bool enabled) = 0;
    virtual bool Visible(Control control) const = 0;
    virtual void SetVisible(Control control, bool visible) = 0;
    // The hint shown over a control (E_Checksum): empty for none. A front-end shows it only
    // while the control's text is wider than the control, the text being then seen whole there.
    virtual std::u16string ToolTip(Control control) const = 0;
    virtual void SetToolTip(Control control, const std::u16string& text) = 0;
};

} // namespace behaviour
